// Tile collision: the per-tile settings from script with their warnings,
// the polygon geometry, a layer-wide polygon cut into cells, the bodies a
// collision query finds (against a brute-force walk of every cell), lazy
// placement once per tick, objects colliding with tiles in a running scene,
// and picking cells from world points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "k2dTileTestSupport.h"

namespace
{
// Shared setup: a 4 by 4 layer with 16-unit cells, and its object id as text so that tests can
// build script calls on it. Tests that need other dimensions make their own layer and leave mLayer
// alone.
class K2DTileCollisionTest : public K2DTileFixture
{
protected:
   k2dTileLayer* mLayer = nullptr;
   std::string mId;

   void SetUp() override
   {
      K2DTileFixture::SetUp();
      mLayer = makeLayer(4, 4, 16.0f);
      mId = mLayer->getIdString();
   }

   void TearDown() override
   {
      // Script functions belong to the console, not to the fixture, so the logging handler that
      // the falling-object test defines would still be there for later tests. Redefining it with
      // an empty body removes its effect, and does so before the base class tears down.
      Con::evaluate("function TileFaller::onCollision(%this, %a, %b, %c, %d, %e, %f, %g) {}");
      K2DTileFixture::TearDown();
   }

   // `method` is the method name with its argument list, such as "getTileCollision(1, 1)". The
   // return value comes back as the text script would see.
   std::string call(const std::string& method) { return eval(mId + "." + method); }

   /// Places a layer so that its top-left corner is at `topLeft`.
   static void place(k2dTileLayer* layer, const k2dVector& topLeft, F32 rotation = 0.0f)
   {
      // One cell has to cover exactly one tile size in the world, so the size is count times tile
      // size. Positions are centres, hence the half size added below: a 4 by 4 layer of 16-unit
      // cells placed at (100, 50) is 64 by 64 and centred on (132, 82). A rotation turns it about
      // that centre, so `topLeft` names the corner before turning.
      const k2dVector size(layer->getTileCountX() * layer->getTileSize().x,
                           layer->getTileCountY() * layer->getTileSize().y);
      layer->setSize(size);
      layer->setPosition(topLeft + size * 0.5f);
      layer->setRotation(rotation);
      layer->updateSpatialConfig(true);
   }

   /// Fills every cell with a static tile.
   static void fill(k2dTileLayer* layer)
   {
      // A failed ASSERT leaves this helper but not the calling test, and it compiles here because
      // the helper returns void.
      for (U32 x = 0; x < layer->getTileCountX(); ++x)
         for (U32 y = 0; y < layer->getTileCountY(); ++y)
            ASSERT_TRUE(layer->setStaticTile(x, y, "pairMap", 0));
   }

   // The geometry functions take the engine's Vector, which is filled from the braces point by
   // point.
   static Vector<k2dVector> poly(std::initializer_list<k2dVector> points)
   {
      Vector<k2dVector> out;
      for (const k2dVector& p : points)
         out.push_back(p);
      return out;
   }
};

// What getTileCollision() returns for a newly placed tile: the active flag, the x and y scale, the
// vertex count, then an x y pair for each vertex. The default polygon is the full square from -1
// to +1. The trailing space counts, because the text is compared whole.
const char* const gFreshTile =
   "0 1.000000 1.000000 4 -1.000000 -1.000000 1.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 ";

//------------------------------------------------------------------ per-tile settings

TEST_F(K2DTileCollisionTest, PerTileSettingsFromScript)
{
   ASSERT_TRUE(mLayer->setStaticTile(1, 1, "pairMap", 0));
   struct Case
   {
      const char* call;
      const char* result;
      const char* warning;   ///< null: none
   };
   // The rows run in order on one tile and build on each other, so they can't be shuffled. For
   // example "1 1 0.125" sets both scales to 0.125, the rejected scales after it must leave that
   // alone, and the next getTileCollision row checks it. Only cell (1, 1) holds a tile: (0, 0) is
   // empty and (9, 0) lies outside, and the getter answers both with an empty string and no
   // warning, while the setters warn.
   const Case cases[] = {
      {"getTileCollision(1, 1)", gFreshTile, nullptr},
      {"getTileCollision(\"1 1\")", gFreshTile, nullptr},
      {"getTileCollision(0, 0)", "", nullptr},
      {"getTileCollision(9, 0)", "", nullptr},
      {"setTileCollisionScale(1, 1, 0.5)", "1", nullptr},
      {"getTileCollision(1, 1)",
       "0 0.500000 0.500000 4 -1.000000 -1.000000 1.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 ", nullptr},
      {"setTileCollisionScale(\"1 1\", \"0.25 0.75\")", "1", nullptr},
      {"getTileCollision(1, 1)",
       "0 0.250000 0.750000 4 -1.000000 -1.000000 1.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 ", nullptr},
      {"setTileCollisionScale(\"1 1 0.5 0.25\")", "1", nullptr},
      {"setTileCollisionScale(\"1 1 0.125\")", "1", nullptr},
      {"setTileCollisionScale(1, 1, 0)", "0",
       "k2dTileLayer::setTileCollisionScale() - Collision Scales must be greater than zero! '0.000000,0.000000'."},
      {"setTileCollisionScale(1, 1, 1.5)", "0",
       "k2dTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '1.500000,1.500000'."},
      {"setTileCollisionScale(1, 1, 0.5, 2)", "0",
       "k2dTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '0.500000,2.000000'."},
      {"getTileCollision(1, 1)",
       "0 0.125000 0.125000 4 -1.000000 -1.000000 1.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 ", nullptr},
      {"setTileCollisionScale(\"1 1\")", "0", "k2dTileLayer::setTileCollisionScale() - Invalid number of parameters!"},
      {"setTileCollisionScale(\"1 1\", \"1 1 1\")", "0",
       "k2dTileLayer::setTileCollisionScale() - Invalid number of parameters!"},
      {"setTileCollisionScale(1, 1)", "0", "k2dTileLayer::setTileCollisionScale() - Invalid number of parameters!"},
      {"setTileCollisionScale(0, 0, 0.5)", "0", "k2dTileLayer::setTileCollisionScale() - Empty Tile Position! (0, 0)"},
      {"setTileCollisionScale(4, 0, 0.5)", "0",
       "k2dTileLayer::setTileCollisionScale() - Invalid Tile Position! (4, 0)"},
      {"setTileCollisionActive(1, 1, true)", "1", nullptr},
      {"setTileCollisionActive(1, 1)", "0", "k2dTileLayer::setTileCollisionActive() - Invalid number of parameters!"},
      {"setTileCollisionActive(\"0 0\", true)", "0",
       "k2dTileLayer::setTileCollisionActive() - Empty Tile Position! (0, 0)"},
      {"setTileCollisionActive(0, 7, true)", "0",
       "k2dTileLayer::setTileCollisionActive() - Invalid Tile Position! (0, 7)"},
      {"setTileCollisionPolyPrimitive(1, 1, 65)", "0",
       "k2dTileLayer::setTileCollisionPolyPrimitive() - Cannot generate a 65 edged collision polygon.  Maximum is 64!"},
      {"setTileCollisionPolyPrimitive(1, 1, 0)", "0",
       "k2dTileLayer::setTileCollisionPolyPrimitive() - Invalid Polygon Edge Count '0' (>1)."},
      {"getTileCollision(1, 1)",
       "1 0.125000 0.125000 4 -1.000000 -1.000000 1.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 ", nullptr},
      {"setTileCollisionPolyPrimitive(\"0 0\", 3)", "0",
       "k2dTileLayer::setTileCollisionPolyPrimitive() - Empty Tile Position! (0, 0)"},
      {"setTileCollisionPolyPrimitive(\"1 1\", 3)", "1", nullptr},
   };
   for (const Case& c : cases)
   {
      // A new capture for each row, so a warning from one call can't satisfy or spoil the check of
      // the next.
      ConsoleCapture capture;
      const std::string result = call(c.call);
      EXPECT_EQ(result, c.result) << c.call;
      // The text after << is evaluated only when the expectation fails, so lines[0] is read only
      // if there is a line.
      if (c.warning)
         EXPECT_TRUE(hasLine(capture, c.warning)) << c.call;
      else
         EXPECT_TRUE(capture.lines.empty()) << c.call << ": " << capture.lines[0].text;
   }
   // Word 3, counting from 0, is the vertex count, which the last row of the table changed from 4
   // to 3.
   EXPECT_EQ(eval("getWord(" + mId + ".getTileCollision(1, 1), 3)"), "3");
   // The triangle is the regular primitive's.
   const Vector<k2dVector>& basis = mLayer->getTileBody(1, 1)->getCollisionPolyBasis();
   // ASSERT rather than EXPECT, since the loop below indexes three vertices.
   ASSERT_EQ(basis.size(), 3u);
   for (U32 k = 0; k < 3; ++k)
   {
      // The first vertex sits at 180 degrees and the others follow at steps of 120: (-1, 0), (0.5,
      // -0.866), (0.5, 0.866). Start and winding are both part of what is checked.
      const double angle = M_PI + k * 2.0 * M_PI / 3.0;
      EXPECT_NEAR(basis[k].x, std::cos(angle), 1e-5);
      EXPECT_NEAR(basis[k].y, std::sin(angle), 1e-5);
   }
}

TEST_F(K2DTileCollisionTest, CustomPolygonFormsAndWarnings)
{
   ASSERT_TRUE(mLayer->setStaticTile(2, 1, "pairMap", 0));
   // The tail of the getTileCollision() text, from the vertex count on.
   const std::string triangle = "3 -1.000000 -1.000000 1.000000 -1.000000 0.000000 0.500000 ";
   // The three point forms, and both position forms, of one triangle.
   const char* const forms[] = {
      "setTileCollisionPolyCustom(2, 1, 3, -1, -1, 1, -1, 0, 0.5)",
      "setTileCollisionPolyCustom(\"2 1\", 3, \"-1 -1\", \"1 -1\", \"0 0.5\")",
      "setTileCollisionPolyCustom(2, 1, 3, \"-1 -1 1 -1 0 0.5\")",
   };
   for (const char* form : forms)
   {
      // Back to four edges before each form, so that a form which does nothing can't pass on the
      // triangle left by the one before.
      ASSERT_TRUE(mLayer->setTileCollisionPolyPrimitive(2, 1, 4));
      ConsoleCapture capture;
      EXPECT_EQ(call(form), "1") << form;
      EXPECT_TRUE(capture.lines.empty()) << form;
      const std::string text = mLayer->getTileCollision(2, 1);
      // Cuts off the flag and both scales. In "0 1.000000 1.000000 3 ..." the search from index 2
      // finds the space after the first scale, the outer search the space after the second, and
      // the text one past that begins with the vertex count.
      EXPECT_EQ(text.substr(text.find(' ', text.find(' ', 2) + 1) + 1), triangle) << form;
   }

   const std::string prefix = "k2dTileLayer::setTileCollisionPolyCustom() - ";
   struct Case
   {
      const char* call;
      std::string warning;
   };
   // Loose numbers are counted as items, two for each vertex, so three vertices expect 6; quoted
   // pairs are counted as vertices. The bad vertex is named counting from 0, so the second pair is
   // vertex '1'. With an empty or absent point list the message carries the edge count 0 and not
   // the 3 that was passed. Where two points are out of range, the expected message names the
   // first of them.
   const Case cases[] = {
      {"setTileCollisionPolyCustom(2, 1, 3, -1, -1, 1, -1, 0)", prefix + "Invalid Custom Polygon Items '5'; expected '6'!"},
      {"setTileCollisionPolyCustom(2, 1, 3, \"-1 -1\", \"1 -1\")", prefix + "Invalid Custom Polygon '2'; expected '3'!"},
      {"setTileCollisionPolyCustom(2, 1, 3, \"-1 -1\", \"1 -1 0\", \"0 0\")", prefix + "Invalid vertex found at vertex '1'"},
      {"setTileCollisionPolyCustom(2, 1, 3, \"-1 -1 1 -1 0\")", prefix + "Invalid Custom Polygon Items '5'; expected '6'!"},
      {"setTileCollisionPolyCustom(2, 1, 3, \"\")", prefix + "Invalid Polygon Edge Count '0' (>0)."},
      {"setTileCollisionPolyCustom(2, 1, 0, \"0 0\")", prefix + "Invalid Polygon Edge Count '0' (>0)."},
      {"setTileCollisionPolyCustom(2, 1, 65, \"0 0\")", prefix + "Cannot generate a 65 edged collision polygon.  Maximum is 64!"},
      {"setTileCollisionPolyCustom(2, 1, 3)", prefix + "Invalid Polygon Edge Count '0' (>0)."},
      {"setTileCollisionPolyCustom(2, 1, 3, \"-1 -1\", \"1.5 -1\", \"0 2\")",
       prefix + "Invalid Polygon Coordinate range; Must be -1 to +1! '(1.500000,-1.000000)'"},
      {"setTileCollisionPolyCustom(\"2 1 0\", 3, \"-1 -1\", \"1 -1\", \"0 0.5\")", prefix + "Invalid number of parameters!"},
      {"setTileCollisionPolyCustom(3, 3, 3, \"-1 -1\", \"1 -1\", \"0 0.5\")", prefix + "Empty Tile Position! (3, 3)"},
      {"setTileCollisionPolyCustom(3, 4, 3, \"-1 -1\", \"1 -1\", \"0 0.5\")", prefix + "Invalid Tile Position! (3, 4)"},
   };
   // The starting polygon has four vertices while most rows ask for three, so a rejected call that
   // still changed the tile would show in the count.
   ASSERT_TRUE(mLayer->setTileCollisionPolyPrimitive(2, 1, 4));
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_EQ(call(c.call), "0") << c.call;
      EXPECT_TRUE(hasLine(capture, c.warning)) << c.call << " -> " << (capture.lines.empty() ? "" : capture.lines[0].text);
      // Checked after each row: a refused polygon must leave the previous one in place.
      EXPECT_EQ(mLayer->getTileBody(2, 1)->getCollisionPolyBasis().size(), 4u) << c.call;
   }
}

//------------------------------------------------------------------ geometry

TEST_F(K2DTileCollisionTest, LineAndPointGeometry)
{
   struct LineCase
   {
      k2dVector p1, p2, p3, p4;
      S32 result;
      k2dVector point;
   };
   // The result is 1 for a crossing, 0 for none and -1 when both segments lie on one line. In the
   // last row the full lines meet at (1.5, 1.5), but the first segment ends at (1, 1), so it
   // counts as no crossing.
   const LineCase lines[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},        // crossing
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, 0, {}},            // parallel
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, -1, {}},           // on one line
      {{0, 0}, {2, 0}, {2, 0}, {2, 5}, 1, {2, 0}},        // touching at an end
      {{0, 0}, {1, 1}, {3, 0}, {0, 3}, 0, {}},            // would cross past the end
   };
   for (const LineCase& c : lines)
   {
      Vector<k2dVector> out;
      EXPECT_EQ(k2dTileLayer::getLineLineIntersection(c.p1, c.p2, c.p3, c.p4, out), c.result);
      // A point is added for a result of 1 alone; overlapping segments on one line add none.
      ASSERT_EQ(out.size(), c.result == 1 ? 1u : 0u);
      if (c.result == 1)
      {
         EXPECT_NEAR(out[0].x, c.point.x, 1e-6);
         EXPECT_NEAR(out[0].y, c.point.y, 1e-6);
      }
   }

   const Vector<k2dVector> square = poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
   struct PointCase
   {
      k2dVector point;
      bool inside;
   };
   // The crossing rule (a point on or left of an edge crossing its line
   // counts) takes the right edge and the edge of least y in, the left edge
   // and the edge of greatest y out.
   const PointCase points[] = {
      {{2, 2}, true}, {{5, 2}, false}, {{-1, 2}, false}, {{2, -1}, false},
      {{0, 2}, false}, {{2, 0}, true},  {{4, 2}, true},  {{2, 4}, false},
   };
   for (const PointCase& c : points)
      EXPECT_EQ(k2dTileLayer::getPointInPolygon(c.point, square), c.inside) << c.point.x << "," << c.point.y;

   Vector<k2dVector> out;
   // The segment rises by a third for each unit of x, so it enters the square at (0, 4/3) and
   // leaves at (4, 8/3), without meeting the two horizontal edges.
   EXPECT_EQ(k2dTileLayer::getLinePolygonIntersection({-1, 1}, {5, 3}, square, out), 2);
   ASSERT_EQ(out.size(), 2u);
}

TEST_F(K2DTileCollisionTest, RectanglePolygonCuts)
{
   // A tile's own polygon space, -1 to +1 on both axes. The last two arguments are width and
   // height, not the far corner.
   const RectF cell(-1.0f, -1.0f, 2.0f, 2.0f);
   // The cut may start at any vertex and run either way round, but neighbours must stay
   // neighbours, so this tries each start in both directions instead of sorting. Two empty rings
   // compare as different, because the loop never runs; the empty result is checked by its count
   // instead.
   auto sameRing = [](const Vector<k2dVector>& got, const std::vector<k2dVector>& want) {
      if (got.size() != want.size())
         return false;
      // The same points in either winding from any start.
      for (U32 start = 0; start < got.size(); ++start)
         for (S32 dir : {1, -1})
         {
            bool all = true;
            for (U32 i = 0; i < got.size() && all; ++i)
            {
               // Adding the size keeps the index from going below zero when walking backwards:
               // with 3 points, start 0 and i 2, it is (0 + 3 - 2) % 3 = 1.
               const k2dVector& g = got[(start + got.size() + dir * (S32)i) % got.size()];
               all = std::fabs(g.x - want[i].x) < 1e-5f && std::fabs(g.y - want[i].y) < 1e-5f;
            }
            if (all)
               return true;
         }
      return false;
   };

   // Inside: kept whole.
   Vector<k2dVector> out;
   EXPECT_EQ(k2dTileLayer::getRectPolygonIntersection(cell, poly({{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}), out), 3u);
   EXPECT_TRUE(sameRing(out, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}));

   // Containing the cell: its four corners.
   out.clear();
   // `out` is cleared before each further cut, so the vertices compared belong to this call alone.
   EXPECT_EQ(k2dTileLayer::getRectPolygonIntersection(cell, poly({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}), out), 4u);
   EXPECT_TRUE(sameRing(out, {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}));

   // Missing it: nothing.
   out.clear();
   EXPECT_EQ(k2dTileLayer::getRectPolygonIntersection(cell, poly({{2, 2}, {3, 2}, {3, 3}}), out), 0u);

   // A triangle poking through the right edge: its two inside vertices and
   // the two crossings of the right edge.
   out.clear();
   EXPECT_EQ(k2dTileLayer::getRectPolygonIntersection(cell, poly({{0, -0.5f}, {3, 0}, {0, 0.5f}}), out), 4u);
   // The upper and lower sides run from y -0.5 and +0.5 at x 0 to y 0 at x 3, so at x 1 a third of
   // the way is gone and they cross at -1/3 and +1/3.
   EXPECT_TRUE(sameRing(out, {{1, -1.0f / 3.0f}, {1, 1.0f / 3.0f}, {0, 0.5f}, {0, -0.5f}}));
   bool positive;
   // Needs the vertices in order around the outline; the same four points in a crossed order would
   // not be convex. The winding handed back in `positive` is not looked at.
   EXPECT_TRUE(k2dPhysics::isPolyConvex(out.size(), out.address(), positive));
}

TEST_F(K2DTileCollisionTest, LayerWidePolygonIsCutIntoCells)
{
   k2dTileLayer* layer = makeLayer(2, 1, 16.0f);
   fill(layer);
   // The whole layer is one -1 .. +1 square; the left cell is x -1 .. 0.
   const k2dVector inside[3] = {{-0.8f, -0.5f}, {-0.2f, -0.5f}, {-0.5f, 0.5f}};
   layer->setCollisionPolyCustom(3, inside);
   // The polygon doesn't reach the right cell, which must keep its default square and stay
   // inactive.
   EXPECT_EQ(std::string(layer->getTileCollision(1, 0)), gFreshTile);
   const std::string left = layer->getTileCollision(0, 0);
   // Giving a cell its part of the polygon also turns its collision on.
   EXPECT_EQ(left.substr(0, 2), "1 ");
   const Vector<k2dVector>& basis = layer->getTileBody(0, 0)->getCollisionPolyBasis();
   ASSERT_EQ(basis.size(), 3u);
   // Rounded and sorted so that neither the starting vertex, the winding nor float noise affects
   // the comparison.
   std::vector<std::pair<F32, F32>> got;
   for (const k2dVector& p : basis)
      got.emplace_back(std::round(p.x * 1000) / 1000, std::round(p.y * 1000) / 1000);
   std::sort(got.begin(), got.end());
   const std::vector<std::pair<F32, F32>> want = {{-0.6f, -0.5f}, {0.0f, 0.5f}, {0.6f, -0.5f}};
   ASSERT_EQ(got.size(), want.size());
   for (U32 i = 0; i < want.size(); ++i)
   {
      EXPECT_NEAR(got[i].first, want[i].first, 1e-4);
      EXPECT_NEAR(got[i].second, want[i].second, 1e-4);
   }

   // Across the shared edge: a rectangle from x -0.5 to +0.5 of the layer
   // is, in each cell, half the cell: the left cell from 0 to 1, the right
   // one from -1 to 0, with y -0.5 .. 0.5.
   fill(layer);
   // The right cell maps layer x to 2x - 1, so 0 to 0.5 becomes -1 to 0 there, while the left
   // cell's 2x + 1 turns -0.5 to 0 into 0 to 1.
   const k2dVector across[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
   layer->setCollisionPolyCustom(4, across);
   // Bounds of a cell's polygon with its vertex count as fifth value. The starting limits of 9 and
   // -9 lie outside the -1 to +1 range, so the first vertex replaces them.
   auto box = [&](U32 x) {
      F32 minX = 9, maxX = -9, minY = 9, maxY = -9;
      for (const k2dVector& p : layer->getTileBody(x, 0)->getCollisionPolyBasis())
      {
         minX = std::min(minX, p.x);
         maxX = std::max(maxX, p.x);
         minY = std::min(minY, p.y);
         maxY = std::max(maxY, p.y);
      }
      return std::vector<F32>{minX, maxX, minY, maxY, (F32)layer->getTileBody(x, 0)->getCollisionPolyBasis().size()};
   };
   const std::vector<F32> leftBox = box(0), rightBox = box(1);
   const std::vector<F32> wantLeft = {0, 1, -0.5f, 0.5f, 4}, wantRight = {-1, 0, -0.5f, 0.5f, 4};
   for (U32 i = 0; i < 5; ++i)
   {
      EXPECT_NEAR(leftBox[i], wantLeft[i], 1e-5) << i;
      EXPECT_NEAR(rightBox[i], wantRight[i], 1e-5) << i;
   }
   EXPECT_EQ(std::string(layer->getTileCollision(1, 0)).substr(0, 2), "1 ");

   // Empty cells reached by the polygon warn and stay empty.
   layer->clearTile(1, 0);
   ConsoleCapture capture;
   layer->setCollisionPolyCustom(4, across);
   // The layer-wide call goes through both per-tile steps for each cell it reaches, activation and
   // polygon, so one empty cell gives two warnings.
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setTileCollisionActive() - Empty Tile Position! (1, 0)"));
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setTileCollisionPolyCustom() - Empty Tile Position! (1, 0)"));
}

TEST_F(K2DTileCollisionTest, SceneObjectMethodReachesTheLayerWidePolygon)
{
   k2dTileLayer* layer = makeLayer(2, 1, 16.0f);
   fill(layer);
   // The same triangle as in the test above, this time as one string of six numbers from script.
   Con::evaluate((std::string(layer->getIdString()) + ".setCollisionPolyCustom(3, \"-0.8 -0.5 -0.2 -0.5 -0.5 0.5\");").c_str());
   // The flag 1 and the start of the scale 1.000000, which the polygon leaves at its default.
   EXPECT_EQ(std::string(layer->getTileCollision(0, 0)).substr(0, 4), "1 1.");
   EXPECT_EQ(layer->getTileBody(0, 0)->getCollisionPolyBasis().size(), 3u);
   EXPECT_EQ(std::string(layer->getTileCollision(1, 0)), gFreshTile);
}

//------------------------------------------------------------------ collision queries

/// The grid cells a query must find: every logical cell of the scrolled
/// layer whose quad overlaps the layer and the clipped area, tested
/// independently of the layer's own walk (separating axes).
std::vector<std::pair<U32, U32>> bruteForceCells(k2dTileLayer* layer, const RectF& area)
{
   std::vector<std::pair<U32, U32>> cells;
   // intersect() shrinks `clipped` in place to the part over the layer's world bounds, and returns
   // false if nothing is left.
   RectF clipped = area;
   if (!clipped.intersect(layer->getWorldClipRectangle()))
      return cells;
   const k2dVector size = layer->getParentPhysics().getSize();
   const k2dVector tile = layer->getTileSize();
   const F32 angle = layer->getParentPhysics().getRotation() * (F32)M_PI / 180.0f;
   // The layer's own x and y directions as unit vectors in the world. At 90 degrees they are (0,
   // 1) and (-1, 0).
   const k2dVector ax(std::cos(angle), std::sin(angle)), ay(-std::sin(angle), std::cos(angle));
   // World position of the layer's top-left corner: from the centre, half the width and half the
   // height back along the turned axes.
   const k2dVector origin = layer->getParentPhysics().getPosition() - ax * (size.x * 0.5f) - ay * (size.y * 0.5f);
   const k2dVector pan = layer->getPanPosition();
   const S32 countX = (S32)layer->getTileCountX(), countY = (S32)layer->getTileCountY();
   // Logical cells are numbered before wrapping and may be negative. The walk starts one before
   // the first cell in view and runs past the last: a pan of 21.5 over 16-unit cells gives
   // floor(1.34) - 1 = 0, and with 8 columns the loop covers 0 to 10. Spare cells are dropped by
   // the tests inside.
   const S32 firstX = (S32)std::floor(pan.x / tile.x) - 1, firstY = (S32)std::floor(pan.y / tile.y) - 1;
   for (S32 lx = firstX; lx <= firstX + countX + 2; ++lx)
      for (S32 ly = firstY; ly <= firstY + countY + 2; ++ly)
      {
         // Without wrap on an axis, nothing exists beyond the grid along it.
         if ((!layer->mWrapX && (lx < 0 || lx >= countX)) || (!layer->mWrapY && (ly < 0 || ly >= countY)))
            continue;
         // The cell's corner in the layer's unturned space after scrolling. With a pan of 21.5,
         // column 1 spans -5.5 to 10.5 and is kept, while column 0 ends at -5.5 and is skipped. A
         // cell that merely touches the border is skipped too.
         const F32 x0 = lx * tile.x - pan.x, y0 = ly * tile.y - pan.y;
         if (x0 + tile.x <= 0 || x0 >= size.x || y0 + tile.y <= 0 || y0 >= size.y)
            continue;
         k2dVector quad[4];
         const F32 xs[4] = {x0, x0 + tile.x, x0 + tile.x, x0}, ys[4] = {y0, y0, y0 + tile.y, y0 + tile.y};
         for (U32 i = 0; i < 4; ++i)
            quad[i] = origin + ax * xs[i] + ay * ys[i];
         const k2dVector rect[4] = {clipped.point, clipped.point + k2dVector(clipped.extent.x, 0),
                                    clipped.point + clipped.extent, clipped.point + k2dVector(0, clipped.extent.y)};
         bool separated = false;
         // Two rectangles are apart exactly when their projections are apart on one of their edge
         // directions, so the two world axes and the two layer axes are enough.
         for (const k2dVector& axis : {k2dVector(1, 0), k2dVector(0, 1), ax, ay})
         {
            F32 qa = 1e30f, qb = -1e30f, ra = 1e30f, rb = -1e30f;
            for (U32 i = 0; i < 4; ++i)
            {
               const F32 q = quad[i].x * axis.x + quad[i].y * axis.y;
               const F32 r = rect[i].x * axis.x + rect[i].y * axis.y;
               qa = std::min(qa, q), qb = std::max(qb, q), ra = std::min(ra, r), rb = std::max(rb, r);
            }
            // With <= a shared edge counts as apart, so touching an area is not overlapping it.
            separated = separated || qb <= ra || rb <= qa;
         }
         if (separated)
            continue;
         // C++ keeps the sign in %, so the count is added and the remainder taken again: with 8
         // columns, -1 becomes -1, then 7, and stays 7.
         const U32 gx = (U32)(((lx % countX) + countX) % countX), gy = (U32)(((ly % countY) + countY) % countY);
         k2dTileLayer::tTileObject* t = nullptr;
         // Empty cells and tiles with collision off are passed over, as the query must do.
         if (layer->getTileObject(gx, gy, t) && t && t->mCollisionActive)
            cells.emplace_back(gx, gy);
      }
   std::sort(cells.begin(), cells.end());
   return cells;
}

TEST_F(K2DTileCollisionTest, AreaQueriesFindTheActiveTilesUnderTheArea)
{
   k2dTileLayer* layer = makeLayer(8, 6, 16.0f);
   fill(layer);
   // No collision-active tile: nothing, whatever the area.
   place(layer, k2dVector(0, 0));
   // The area covers the whole 8 by 6 layer, so an empty result can come only from the tiles being
   // inactive.
   EXPECT_EQ(layer->getCollisionAreaPhysics(RectF(0, 0, 128, 96)).size(), 0u);

   // A fixed seed keeps the choice of active tiles the same from run to run; about two thirds of
   // them are switched on. The same generator feeds the areas below, so an extra draw here would
   // shift them all.
   std::mt19937 random(7);
   for (U32 x = 0; x < 8; ++x)
      for (U32 y = 0; y < 6; ++y)
         if (random() % 3)
            layer->setTileCollisionActive(x, y, true);
   // Off the layer: nothing.
   EXPECT_EQ(layer->getCollisionAreaPhysics(RectF(200, 0, 20, 20)).size(), 0u);

   // The query returns bodies, the brute-force walk returns cells; this map translates between
   // them. It is built once, so each tile must keep its body through all the setups.
   std::map<const k2dPhysics*, std::pair<U32, U32>> cellOf;
   for (U32 x = 0; x < 8; ++x)
      for (U32 y = 0; y < 6; ++y)
         cellOf[layer->getTileBody(x, y)] = {x, y};

   struct Setup
   {
      F32 rotation;
      k2dVector pan;
      bool wrapX, wrapY;
   };
   // Scrolling by whole and by broken cells, forwards and backwards, with each mix of wrap. The
   // turned setups scroll by whole 16-unit cells.
   const Setup setups[] = {
      {0, {0, 0}, false, false},       {0, {21.5f, -7.25f}, true, true}, {0, {21.5f, 9.0f}, false, false},
      {0, {-40.0f, 3.0f}, true, false}, {30, {0, 0}, false, false},      {30, {32.0f, -16.0f}, true, true},
      {30, {48.0f, 0}, false, true},    {-75, {16.0f, 16.0f}, true, false},
   };
   // The unturned layer covers 0 to 128 by 0 to 96, so these ranges give areas that miss it, hang
   // over an edge or lie inside.
   std::uniform_real_distribution<F32> spot(-60.0f, 180.0f), extent(1.0f, 70.0f);
   for (const Setup& setup : setups)
   {
      place(layer, k2dVector(0, 0), setup.rotation);
      layer->setPanPosition(setup.pan);
      layer->setWrap(setup.wrapX, setup.wrapY);
      for (U32 n = 0; n < 60; ++n)
      {
         const RectF area(spot(random), spot(random), extent(random), extent(random));
         std::vector<std::pair<U32, U32>> got;
         for (k2dPhysics* body : layer->getCollisionAreaPhysics(area))
         {
            // Must come before the lookup, because operator[] would quietly add an unknown body as
            // cell (0, 0).
            ASSERT_TRUE(cellOf.count(body));
            got.push_back(cellOf[body]);
         }
         // The query's order is not part of the check, so both lists are compared sorted.
         std::sort(got.begin(), got.end());
         EXPECT_EQ(got, bruteForceCells(layer, area))
            << "rotation " << setup.rotation << " pan " << setup.pan.x << "," << setup.pan.y << " area "
            << area.point.x << "," << area.point.y << " " << area.extent.x << "x" << area.extent.y;
      }
   }
}

TEST_F(K2DTileCollisionTest, BodiesArePlacedOncePerTick)
{
   k2dTileLayer* layer = makeLayer(4, 4, 16.0f);
   fill(layer);
   place(layer, k2dVector(100, 50));
   layer->setTileCollisionActive(2, 1, true);
   k2dPhysics* body = layer->getTileBody(2, 1);
   const RectF area(100, 50, 64, 64);

   // The query itself puts the body in place. Cell (2, 1) has its centre at 100 + 2.5 * 16 = 140
   // and 50 + 1.5 * 16 = 74.
   ASSERT_EQ(layer->getCollisionAreaPhysics(area).size(), 1u);
   EXPECT_TRUE(body->getPosition() == k2dVector(140, 74));
   // Moved away, queried again in the same tick: left where it is.
   body->setPosition(k2dVector(-5, -5));
   // Still one hit although the body is now far from the area: cells are found from the grid, not
   // from where their bodies stand.
   ASSERT_EQ(layer->getCollisionAreaPhysics(area).size(), 1u);
   EXPECT_TRUE(body->getPosition() == k2dVector(-5, -5));
   tick();
   ASSERT_EQ(layer->getCollisionAreaPhysics(area).size(), 1u);
   EXPECT_TRUE(body->getPosition() == k2dVector(140, 74));

   // The layer turned: the body takes the layer's rotation.
   place(layer, k2dVector(100, 50), 30.0f);
   // Needed for the turn to reach the body, which has already been placed in the current tick.
   tick();
   // Uses the layer's current world bounds, since the turned layer no longer fits the earlier
   // square.
   const Vector<k2dPhysics*>& turned = layer->getCollisionAreaPhysics(layer->getWorldClipRectangle());
   ASSERT_EQ(turned.size(), 1u);
   EXPECT_FLOAT_EQ(body->getRotation(), 30.0f);
}

TEST_F(K2DTileCollisionTest, ObjectsFallOntoCollisionActiveTiles)
{
   k2dTileLayer* layer = makeLayer(8, 1, 16.0f);
   fill(layer);
   place(layer, k2dVector(0, 100));
   // Columns 0 to 3 are solid, which is x 0 to 64; columns 4 to 7 stay open. The row spans y 100
   // to 116.
   for (U32 x = 0; x < 4; ++x)
      layer->setTileCollisionActive(x, 0, true);
   // The layer receives collisions and doesn't send them, the opposite of the fallers below, so
   // each contact is started by the falling box.
   layer->setCollisionActive(false, true);
   EXPECT_FALSE(layer->mCollisionSendAllowed);

   // Logs "receiver>other;" for each callback, which lets the checks below see who hit whom.
   Con::evaluate("function TileFaller::onCollision(%this, %a, %b, %c, %d, %e, %f, %g)"
                 "{ $log = $log @ %this.getId() @ \">\" @ %a @ \";\"; }");
   // An 8 by 8 box that starts 20 units above the tiles and moves down, towards greater y. The
   // class name is set before linkNamespaces() so that its callback resolves to
   // TileFaller::onCollision.
   auto faller = [&](F32 x) {
      k2dSceneObject* object = addBox(k2dVector(x, 80), k2dVector(8, 8));
      object->mUsesPhysics = true;
      object->setCollisionActive(true, false);
      object->setCollisionResponse(k2dPhysics::CLAMP);
      object->setClassNamespace("TileFaller");
      object->linkNamespaces();
      object->mCollisionCallback = true;
      object->setLinearVelocity(k2dVector(0, 200));
      return object;
   };
   // x 24 is over column 1, which is solid, and x 104 over column 6, which is open.
   k2dSceneObject* onSolid = faller(24);
   k2dSceneObject* onOpen = faller(104);
   for (U32 i = 0; i < 40; ++i)
      tick();
   // Stopped on the tiles' top edge (y 100), its bottom edge 4 below its centre.
   EXPECT_NEAR(onSolid->getParentPhysics().getPosition().y, 96.0f, 0.1f);
   // The callback names the layer as the other object, not a body of one of its tiles.
   EXPECT_NE(log().find(std::to_string(onSolid->getId()) + ">" + std::to_string(layer->getId()) + ";"), std::string::npos)
      << log();
   // Through the tiles whose collision is off.
   EXPECT_GT(onOpen->getParentPhysics().getPosition().y, 130.0f);
   // An id followed by ">" marks the object whose callback ran, so this shows the open-side box
   // had none.
   EXPECT_EQ(log().find(std::to_string(onOpen->getId()) + ">"), std::string::npos) << log();
}

//------------------------------------------------------------------ picking

TEST_F(K2DTileCollisionTest, PickingCellsFromWorldPoints)
{
   k2dTileLayer* layer = makeLayer(5, 4, 10.0f);
   place(layer, k2dVector(0, 0));
   const std::string id = layer->getIdString();
   // Takes the argument text as written, so the same helper covers two numbers, one quoted pair
   // and a wrong count.
   auto pick = [&](const std::string& args) { return eval(id + ".pickTile(" + args + ")"); };
   EXPECT_EQ(pick("35, 25"), "3 2");
   EXPECT_EQ(pick("\"35 25\""), "3 2");
   EXPECT_EQ(pick("0, 0"), "0 0");
   // The left and top edges belong to the grid and the right and bottom ones don't: 49.9 is still
   // column 4, while x 50 and y 40 find nothing.
   EXPECT_EQ(pick("49.9, 39.9"), "4 3");
   EXPECT_EQ(pick("50, 25"), "");
   EXPECT_EQ(pick("-1, 25"), "");
   EXPECT_EQ(pick("35, 40"), "");
   {
      ConsoleCapture capture;
      EXPECT_EQ(pick("35"), "");
      EXPECT_TRUE(hasLine(capture, "k2dTileLayer::pickTile() - Invalid number of parameters!"));
   }

   // Scrolled by one layer width: the same cell with wrap, none without.
   layer->setPanPosition(k2dVector(50, 0));
   // 35 + 50 = 85 is column 8, which wraps to 8 - 5 = 3; with wrap off, 8 lies outside the five
   // columns.
   layer->setWrap(true, false);
   EXPECT_EQ(pick("35, 25"), "3 2");
   layer->setWrap(false, false);
   EXPECT_EQ(pick("35, 25"), "");
   // Scrolled by one and a half cells with wrap: the cell one and a half on.
   layer->setWrap(true, false);
   layer->setPanPosition(k2dVector(15, 0));
   // 35 + 15 = 50 is column 5, which wraps to 0, and 2 + 15 = 17 is column 1.
   EXPECT_EQ(pick("35, 25"), "0 2");
   EXPECT_EQ(pick("2, 25"), "1 2");

   // Turned 90 degrees about its centre (25, 20): the grid's x axis points
   // down the world's y axis and its top-left corner is at (45, -5).
   layer->setPanPosition(k2dVector(0, 0));
   layer->setWrap(false, false);
   place(layer, k2dVector(0, 0), 90.0f);
   // For a world point, the grid x is its y + 5 and the grid y is 45 minus its x. So (44, -4)
   // gives (1, 1), cell 0 0, and (20, 30) gives (35, 25), cell 3 2.
   EXPECT_EQ(pick("44, -4"), "0 0");
   EXPECT_EQ(pick("44, 40"), "4 0");
   EXPECT_EQ(pick("6, -4"), "0 3");
   EXPECT_EQ(pick("20, 30"), "3 2");
   // Just past two edges of the turned grid: (35, 46) gives a grid x of 51, beyond the width of
   // 50, and (4, 20) a grid y of 41, beyond the height of 40.
   EXPECT_EQ(pick("35, 46"), "");
   EXPECT_EQ(pick("4, 20"), "");
}
}
