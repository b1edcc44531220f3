// The A* search on a path grid: its open list, node lists pinned for ties,
// failures, thinning, sampling and the debug markers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "K2D/k2dShapeVector.h"
#include "pathGridTestSupport.h"

namespace
{
// Adds one helper to the shared fixture, so a test can ask the grid for a path and get the object
// back instead of its id.
class PathAStar2dTest : public PathGridFixture
{
protected:
   // The grid hands back an id, with 0 meaning that no path was made; the fixture's path() turns
   // it into the object. Callers assert that the result is not null before they use it, and tests
   // about failure call the grid directly to see the 0.
   pathAStar2d* createPath(const k2dVector& start, const k2dVector& dest, bool cut = false, bool optimise = false)
   {
      return path(mGrid->createPath(start, dest, cut, optimise));
   }
};

// Pins the exact slot order as well as the top, because the order among equal costs decides which
// of several equally cheap routes a search returns. A change to how the heap breaks ties would
// alter the node lists pinned further down.
TEST(PathHeap2d, KeepsTheTieOrderOfItsRules)
{
   typedef Heap<pathAStar2d::Node, pathAStar2d::compareNodesDescending> NodeHeap;
   // The x position serves only as a tag that tells nodes of equal cost apart; the second value is
   // the cost that the heap compares.
   auto node = [](F32 tag, F32 f) { return pathAStar2d::Node{k2dVector(tag, 0.0f), f, 0.0f, 0.0f}; };
   NodeHeap heap(4);
   EXPECT_TRUE(heap.empty());
   heap.removeTop();   // nothing to remove
   EXPECT_EQ(0u, heap.size());

   // Equal costs keep their insertion places: the first stays on top.
   for (F32 tag : {1.0f, 2.0f, 3.0f})
      heap.insert(node(tag, 5.0f));
   EXPECT_EQ(1.0f, heap.top().mPosition.x);
   // A strictly smaller one rises to the top; an equal one stops below.
   heap.insert(node(4.0f, 4.0f));
   heap.insert(node(5.0f, 4.0f));
   EXPECT_EQ(4.0f, heap.top().mPosition.x);
   // Slots: 1 = tag 4, 2 = tag 5 (moved up past tag 1), 3 = tag 3, 4 = tag 2, 5 = tag 1.
   const F32 order[] = {4.0f, 5.0f, 3.0f, 2.0f, 1.0f};
   // Five nodes fill six slots because slot 0 holds no node. Counting from 1 puts the children of
   // slot k at 2k and 2k + 1, which is why the loop reads slots()[i + 1].
   ASSERT_EQ(6u, heap.slots().size());
   for (U32 i = 0; i < 5; ++i)
      EXPECT_EQ(order[i], heap.slots()[i + 1].mPosition.x) << i;

   // Removal: the last (tag 1, f 5) goes to slot 1 and sinks below the
   // smaller child tag 5 (f 4); between equal children the left is taken.
   heap.removeTop();
   EXPECT_EQ(5.0f, heap.top().mPosition.x);
   const F32 after[] = {5.0f, 1.0f, 3.0f, 2.0f};
   ASSERT_EQ(5u, heap.slots().size());
   for (U32 i = 0; i < 4; ++i)
      EXPECT_EQ(after[i], heap.slots()[i + 1].mPosition.x) << i;
   heap.removeTop();
   // tag 2 (last, f 5) to slot 1; children tag 1 and tag 3 tie at 5: it stays.
   EXPECT_EQ(2.0f, heap.top().mPosition.x);
   while (!heap.empty())
      heap.removeTop();
   // The unused slot 0 remains after the last node has gone, so emptiness means a slot count of 1,
   // not 0.
   EXPECT_EQ(1u, heap.slots().size());
}

// Checks the heap against a sorted list of the same costs. Only costs are compared, not tags,
// since nodes of equal cost may come out in an order that differs from their insertion.
TEST(PathHeap2d, PopsInCostOrderLikeASortedList)
{
   typedef Heap<pathAStar2d::Node, pathAStar2d::compareNodesDescending> NodeHeap;
   // The fixed seed repeats the same sequence on each run with a given standard library, so a
   // failure can be reproduced.
   std::mt19937 random(7);
   // There are just 21 possible costs for 300 nodes, so at least one cost occurs 15 times or more
   // and ties are certain to be exercised.
   std::uniform_int_distribution<int> cost(0, 20);
   NodeHeap heap;
   std::vector<F32> costs;
   for (int i = 0; i < 300; ++i)
   {
      const F32 f = (F32)cost(random);
      costs.push_back(f);
      heap.insert(pathAStar2d::Node{k2dVector((F32)i, 0.0f), f, 0.0f, 0.0f});
   }
   std::sort(costs.begin(), costs.end());
   for (F32 f : costs)
   {
      ASSERT_FALSE(heap.empty());
      EXPECT_EQ(f, heap.top().mCost);
      heap.removeTop();
   }
   EXPECT_TRUE(heap.empty());
}

// One search and its pinned result. Each string in rows is a line of tiles from y = 0 down, with x
// as the position in the string: '#' is blocked, a digit is a weight, and '.' or a tile left out
// is free.
struct GoldenRow
{
   const char* label;
   std::vector<std::string> rows;
   k2dVector start, dest;
   bool cut, optimise, noDiagonals;
   // Counts moves, which is one less than the path's nodes when the search succeeds. The
   // destination has a node of its own but does not appear in coords: the run from x 0.5 to 3.5
   // has 3 steps and lists 0.5, 1.5 and 2.5.
   U32 steps;
   const char* coords;
   // The geometric length of the route. Weights influence which route is chosen but do not enter
   // this number.
   F32 distance;
};

TEST_F(PathAStar2dTest, GoldenNodeLists)
{
   const F32 d = 1.414214f;
   // Start and destination share tile (3, 3), so the route steps out to (3.5, 2.5) and back. The
   // first leg runs from the exact start (3.2, 3.7), giving 0.3 across and 1.2 up, or about 1.237;
   // the leg back adds 1.
   const F32 oneTile = std::sqrt(0.3f * 0.3f + 1.2f * 1.2f) + 1.0f;
   // Each row isolates one rule. For example, weight 9 at tile (3, 0) is worth a detour of two
   // diagonals, 4 + 2 * 1.414 = 6.83 long, but as the destination it cannot be avoided and the
   // length stays 3. With tile (6, 0) blocked, the diagonal from (7, 0) to (6, 1) would cut its
   // corner, so the route takes two straight moves instead.
   const std::vector<GoldenRow> table = {
      {"free run", {}, {0.5f, 0.5f}, {3.5f, 0.5f}, false, false, false, 3,
       "0.500000 0.500000 1.500000 0.500000 2.500000 0.500000", 3.0f},
      {"free run optimised", {}, {0.5f, 0.5f}, {3.5f, 0.5f}, false, true, false, 1, "0.500000 0.500000", 3.0f},
      {"one tile", {}, {3.2f, 3.7f}, {3.5f, 3.5f}, false, false, false, 2, "3.200000 3.700000 3.500000 2.500000",
       oneTile},
      {"block without cut corners", {"", ".#"}, {0.5f, 0.5f}, {2.5f, 2.5f}, false, false, false, 4,
       "0.500000 0.500000 1.500000 0.500000 2.500000 0.500000 2.500000 1.500000", 4.0f},
      {"block with cut corners", {"", ".#"}, {0.5f, 0.5f}, {2.5f, 2.5f}, true, false, false, 3,
       "0.500000 0.500000 1.500000 0.500000 2.500000 1.500000", 2.0f + d},
      {"block optimised", {"", ".#"}, {0.5f, 0.5f}, {2.5f, 2.5f}, false, true, false, 2,
       "0.500000 0.500000 2.500000 0.500000", 4.0f},
      {"weight 5 and a tie", {"", "", "", "", "..5"}, {0.5f, 4.5f}, {3.5f, 4.5f}, false, false, false, 3,
       "0.500000 4.500000 1.500000 4.500000 2.500000 5.500000", 1.0f + 2.0f * d},
      // Rows worked out with the model beside these tests.
      {"weight 9 beside a short detour", {"...9"}, {0.5f, 0.5f}, {6.5f, 0.5f}, false, false, false, 6,
       "0.500000 0.500000 1.500000 0.500000 2.500000 0.500000 3.500000 1.500000 4.500000 1.500000 "
       "5.500000 1.500000",
       4.0f + 2.0f * d},
      {"weighted destination", {"...9"}, {0.5f, 0.5f}, {3.5f, 0.5f}, false, false, false, 3,
       "0.500000 0.500000 1.500000 0.500000 2.500000 0.500000", 3.0f},
      {"no diagonals round a wall", {"", "..#", "..#", "..#"}, {0.5f, 2.5f}, {4.5f, 2.5f}, false, false, true, 8,
       "0.500000 2.500000 1.500000 2.500000 1.500000 3.500000 1.500000 4.500000 2.500000 4.500000 "
       "3.500000 4.500000 3.500000 3.500000 4.500000 3.500000",
       8.0f},
      {"edge diagonal refused by a corner", {"......#."}, {7.5f, 0.5f}, {6.5f, 1.5f}, false, false, false, 2,
       "7.500000 0.500000 7.500000 1.500000", 2.0f},
      {"edge diagonal", {}, {7.5f, 0.5f}, {6.5f, 1.5f}, false, false, false, 1, "7.500000 0.500000", d},
   };
   for (const GoldenRow& row : table)
   {
      SCOPED_TRACE(row.label);
      for (U32 y = 0; y < 8; ++y)
         for (U32 x = 0; x < 8; ++x)
            mLayer->clearTile(x, y);
      // The layer is shared by all rows of the table, so its 8 x 8 tiles are cleared first;
      // otherwise walls and weights of the previous row would still stand.
      paint(row.rows);
      ASSERT_TRUE(bind());
      mGrid->setDiagonalMovement(!row.noDiagonals);
      pathAStar2d* found = createPath(row.start, row.dest, row.cut, row.optimise);
      ASSERT_NE(nullptr, found);
      EXPECT_EQ(row.steps, found->getSteps());
      EXPECT_EQ(row.coords, found->getPathCoordsList());
      EXPECT_NEAR(row.distance, found->getDistance(), 1e-4f);

      // The model agrees (before thinning).
      if (!row.optimise)
      {
         // The casts turn positions into tile indices by dropping the fraction, so (3.2, 3.7)
         // becomes tile (3, 3). This relies on the coordinates being non-negative and on tiles one
         // unit wide.
         const PathSearchModel::Result model =
            PathSearchModel::search(modelOf(row.rows), (int)row.start.x, (int)row.start.y, (int)row.dest.x,
                                    (int)row.dest.y, row.cut, row.noDiagonals);
         ASSERT_TRUE(model.found);
         // The exact start is passed along with the tiles because the first listed point is the
         // start itself, not the centre of its tile.
         EXPECT_EQ(row.coords, coordsOf(row.start, model.tiles));
      }
      // Removes the row's path from the grid before the next row; found must not be used after
      // this.
      mGrid->deleteAllPaths();
   }
   // The distance text of the cut-corner row, as the console gives it.
   paint({"", ".#"});
   // No clearing is needed here: the last table row has no painted tiles and left diagonals
   // enabled, so only the block at (1, 1) is on the layer.
   pathAStar2d* cut = createPath({0.5f, 0.5f}, {2.5f, 2.5f}, true, false);
   ASSERT_NE(nullptr, cut);
   // The script value carries six significant digits, so 2 + 1.414214 reads 3.41421, whereas
   // coordinates are written with six decimals.
   EXPECT_EQ("3.41421", call(cut, {"getDistance"}));
}

// Compares grid and model on 40 random layers, covering both whether a route exists and which
// tiles it takes. Agreement on the tiles requires both searches to resolve ties in the same way.
TEST_F(PathAStar2dTest, AgreesWithTheModelOnRandomGrids)
{
   std::mt19937 random(2024);
   std::uniform_int_distribution<int> cellKind(0, 19);
   std::uniform_int_distribution<int> coordinate(0, 7);
   ASSERT_TRUE(bind());
   for (int round = 0; round < 40; ++round)
   {
      std::vector<std::string> rows(8, std::string(8, '.'));
      for (std::string& row : rows)
         for (char& c : row)
         {
            const int kind = cellKind(random);
            // Of the 20 equally likely kinds, 0 to 4 give a wall and 10 to 19 a free tile. Kinds 5
            // to 9 give the weights 2, 4, 6, 4 and 6: kind 7, for instance, is '1' + 2 + 3 = '6'.
            c = kind < 5 ? '#' : (kind < 10 ? (char)('1' + kind - 5 + (kind & 3)) : '.');
         }
      for (U32 y = 0; y < 8; ++y)
         for (U32 x = 0; x < 8; ++x)
            mLayer->clearTile(x, y);
      paint(rows);
      // Separate declarators are evaluated from left to right, so the four draws have a fixed
      // order. Drawn as arguments of one call, their order would be unspecified.
      const int sx = coordinate(random), sy = coordinate(random), dx = coordinate(random), dy = coordinate(random);
      // Both end tiles are freed in the text that the model reads and on the layer that the grid
      // reads. The two must stay identical, and a blocked end would be refused before any search
      // took place.
      rows[sy][sx] = '.';
      rows[dy][dx] = '.';
      mLayer->clearTile(sx, sy);
      mLayer->clearTile(dx, dy);
      // The two low bits of the round go through the four combinations of corner cutting and
      // diagonals, ten rounds for each.
      const bool cut = round & 1;
      const bool noDiagonals = (round & 2) != 0;
      mGrid->setDiagonalMovement(!noDiagonals);
      // The start is deliberately off its tile's centre, so the comparison below also shows that
      // the list begins with the exact point.
      const k2dVector start(sx + 0.25f, sy + 0.75f);
      const S32 id = mGrid->createPath(start, k2dVector(dx + 0.5f, dy + 0.5f), cut, false);
      const PathSearchModel::Result model = PathSearchModel::search(modelOf(rows), sx, sy, dx, dy, cut, noDiagonals);
      std::string picture;
      for (const std::string& row : rows)
         picture += row + "\n";
      // A layer without a route is a valid round: the model must then find nothing and the grid
      // must return 0. The picture and tile numbers are printed on a mismatch so that the case can
      // be rebuilt.
      ASSERT_EQ(model.found, id != 0) << round << " from " << sx << "," << sy << " to " << dx << "," << dy << "\n"
                                      << picture;
      if (model.found)
      {
         EXPECT_EQ(coordsOf(start, model.tiles), path(id)->getPathCoordsList()) << round;
         EXPECT_EQ(model.tiles.size(), path(id)->getSteps()) << round;
      }
      mGrid->deleteAllPaths();
   }
}

// Tile (2, 2) is itself free but its eight neighbours are blocked, so the search starts and then
// runs out of tiles, even with corner cutting allowed. That outcome returns 0 without any console
// text, unlike end points that are off the grid or blocked.
TEST_F(PathAStar2dTest, UnreachableDestinationFailsQuietly)
{
   paint({"", ".###", ".#.#", ".###"});
   ASSERT_TRUE(bind());
   ConsoleCapture capture;
   EXPECT_EQ(0, mGrid->createPath({0.5f, 0.5f}, {2.5f, 2.5f}, true, false));
   EXPECT_TRUE(capture.texts().empty());
}

TEST_F(PathAStar2dTest, DiagonalMovementAppliesToNewPaths)
{
   paint({"", "", "..#", "..#"});
   ASSERT_TRUE(bind());
   pathAStar2d* eightWay = createPath({0.5f, 2.5f}, {4.5f, 2.5f});
   ASSERT_NE(nullptr, eightWay);
   const std::string eightWayCoords = eightWay->getPathCoordsList();
   mGrid->setDiagonalMovement(false);
   // The path keeps the movement rule it was created with, so recalculating it after the grid's
   // switch gives the same list as before.
   EXPECT_TRUE(eightWay->calculate({0.5f, 2.5f}, {4.5f, 2.5f}, false, false));
   EXPECT_EQ(eightWayCoords, eightWay->getPathCoordsList());
   bool diagonal = false;
   // Adding 0.5 before the remainder keeps small rounding errors on either side of a multiple of
   // 90 within 0 to 1. An angle of 90 gives 0.5 and is not counted, while 45 gives 45.5 and is.
   for (const pathAStar2d::Node& node : eightWay->getNodes())
      diagonal |= std::fmod(node.mAngle + 0.5f, 90.0f) > 1.0f;
   EXPECT_TRUE(diagonal);

   pathAStar2d* fourWay = createPath({0.5f, 2.5f}, {4.5f, 2.5f});
   ASSERT_NE(nullptr, fourWay);
   for (const pathAStar2d::Node& node : fourWay->getNodes())
   {
      // Measures the gap to the nearest multiple of 90, so an angle slightly below one passes as
      // well as one slightly above.
      const F32 angle = node.mAngle;
      EXPECT_TRUE(std::fabs(angle - 90.0f * std::round(angle / 90.0f)) < 1e-3f) << angle;
   }
   // Getting round the wall at column 2 takes 4 moves when diagonals are allowed, two of them
   // diagonal, and 6 when they are not.
   EXPECT_GT(fourWay->getSteps(), eightWay->getSteps());
}

TEST_F(PathAStar2dTest, FailedSearchesWarnAndLeaveNoNodes)
{
   paint({"..#"});
   ASSERT_TRUE(bind());
   pathAStar2d* found = createPath({0.5f, 0.5f}, {0.5f, 3.5f});
   ASSERT_NE(nullptr, found);
   ASSERT_EQ(3u, found->getSteps());
   const char* offGrid = "PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid";
   const char* blocked = "PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked";
   struct Case
   {
      k2dVector start, dest;
      const char* warning;
   };
   // Both ends are tested for both failures. The last destination (2.1, 0.9) is far from a tile
   // centre but still falls in the blocked tile (2, 0).
   const Case cases[] = {{{-1.0f, 0.5f}, {0.5f, 3.5f}, offGrid},
                         {{0.5f, 0.5f}, {0.5f, 8.0f}, offGrid},   // the layer's far edge picks no cell
                         {{0.5f, 0.5f}, {100.0f, -50.0f}, offGrid},
                         {{2.5f, 0.5f}, {0.5f, 3.5f}, blocked},
                         {{0.5f, 3.5f}, {2.1f, 0.9f}, blocked}};
   for (const Case& c : cases)
   {
      // A new capture for each case lets the comparison demand exactly one warning; it is made
      // before the queries below can add texts of their own.
      ConsoleCapture capture;
      EXPECT_FALSE(found->calculate(c.start, c.dest, false, false));
      EXPECT_EQ(std::vector<std::string>{c.warning}, capture.texts());
      // A failed calculation empties the nodes and resets the distance but leaves the step count
      // of the last success. Code that wants to know whether a path is usable must therefore not
      // go by getSteps().
      EXPECT_EQ(3u, found->getSteps());
      EXPECT_EQ(0u, found->getNodes().size());
      EXPECT_EQ(0.0f, found->getDistance());
      // Queries on the empty path give their failure values.
      EXPECT_EQ("", found->getPathCoordsList());
      EXPECT_EQ("false", call(found, {"getLinearWorld", "0"}));
      EXPECT_EQ("false", call(found, {"getSplineWorld", "0"}));
      EXPECT_EQ("-1", call(found, {"getLinearAngle", "0"}));
      EXPECT_EQ("InvalidNode", call(found, {"getNodeWorldCoords", "0"}));
   }
   // The start and destination are judged by the layer's data of now: a
   // script's weight is gone, a tile blocked since the last search counts.
   mGrid->setWeight(0, 0, 10);
   // Weight 10 on the start tile would have refused the search had it been kept, as the same value
   // in the layer's data does just below. Success shows that the weight is read again from the
   // layer.
   EXPECT_TRUE(found->calculate({0.5f, 0.5f}, {0.5f, 3.5f}, false, false));
   setData(0, 3, "10");
   {
      ConsoleCapture capture;
      EXPECT_FALSE(found->calculate({0.5f, 0.5f}, {0.5f, 3.5f}, false, false));
      EXPECT_EQ(std::vector<std::string>{blocked}, capture.texts());
   }
   mLayer->clearTile(0, 3);

   // The grid's tile counts stay those of the binding: a layer grown later
   // gives cells the grid does not have.
   mLayer->resizeLayer(12, 8);
   mLayer->setSize(k2dVector(12.0f, 8.0f));
   mLayer->setPosition(k2dVector(6.0f, 4.0f));
   mLayer->updateSpatialConfig(true);
   ConsoleCapture capture;
   // The layer now spans x from 0 to 12 and has a tile at column 10, but the grid was bound with 8
   // columns, so the destination counts as off the grid.
   EXPECT_FALSE(found->calculate({0.5f, 0.5f}, {10.5f, 0.5f}, false, false));
   EXPECT_EQ(std::vector<std::string>{offGrid}, capture.texts());
}

TEST_F(PathAStar2dTest, SamplingAStraightPath)
{
   ASSERT_TRUE(bind());
   pathAStar2d* straight = createPath({0.5f, 0.5f}, {3.5f, 0.5f});
   ASSERT_NE(nullptr, straight);
   EXPECT_EQ("0.500000 0.500000", call(straight, {"getLinearWorld", "0"}));
   EXPECT_EQ("2.000000 0.500000", call(straight, {"getLinearWorld", "1.5"}));
   // The total length itself is a valid distance and yields the destination; only values beyond it
   // fail.
   EXPECT_EQ("3.500000 0.500000", call(straight, {"getLinearWorld", "3"}));
   // Valid node indices run from 0 to getSteps() inclusive, the last being the destination, which
   // the coordinate list omits.
   EXPECT_EQ("3.500000 0.500000", call(straight, {"getNodeWorldCoords", "3"}));
   EXPECT_EQ("0.500000 0.500000", call(straight, {"getNodeWorldCoords", "0"}));
   // Angles are in degrees clockwise from up, with y growing downwards, so a move to the right is
   // 90.
   EXPECT_EQ("90", call(straight, {"getLinearAngle", "1"}));
   EXPECT_EQ("3", call(straight, {"getSteps"}));
   EXPECT_EQ("3", call(straight, {"getDistance"}));
   {
      ConsoleCapture capture;
      EXPECT_EQ("false", call(straight, {"getLinearWorld", "4"}));
      EXPECT_EQ("-1", call(straight, {"getLinearAngle", "3.5"}));
      EXPECT_EQ("false", call(straight, {"getSplineWorld", "-1"}));
      EXPECT_EQ("-1", call(straight, {"getSplineAngle", "-0.5"}));
      EXPECT_EQ("InvalidNode", call(straight, {"getNodeWorldCoords", "4"}));
      EXPECT_EQ("InvalidNode", call(straight, {"getNodeWorldCoords", "-1"}));
      // The texts follow the order of the calls. Linear and spline queries share the range check
      // in getCurrentNode, hence the same wording for both, while node queries report the index
      // they were given.
      EXPECT_EQ((std::vector<std::string>{"pathAStar2d::getCurrentNode( distance ) - greater than path distance",
                                          "pathAStar2d::getCurrentNode( distance ) - greater than path distance",
                                          "pathAStar2d::getCurrentNode( distance ) - less than zero",
                                          "pathAStar2d::getCurrentNode( distance ) - less than zero",
                                          "pathAStart2d::getNodeWorldCoords() -- node (4) does not exist!",
                                          "pathAStart2d::getNodeWorldCoords() -- node (-1) does not exist!"}),
                capture.texts());
   }
   U32 index;
   F32 fraction;
   ASSERT_TRUE(straight->getCurrentNode(1.5f, index, fraction));
   EXPECT_EQ(1u, index);
   EXPECT_FLOAT_EQ(0.5f, fraction);
   // A distance exactly on a boundary belongs to the segment that ends there: 1.0 is node 0 at
   // fraction 1, not node 1 at fraction 0. By the same rule the full length 3 falls on the last
   // segment and needs no segment after the destination.
   ASSERT_TRUE(straight->getCurrentNode(1.0f, index, fraction));
   EXPECT_EQ(0u, index);
   EXPECT_FLOAT_EQ(1.0f, fraction);
}

TEST_F(PathAStar2dTest, SplineFollowsCatmullRomWithItsEndRules)
{
   paint({"", "", "..#", "..#", "..#"});
   ASSERT_TRUE(bind());
   pathAStar2d* turning = createPath({0.5f, 3.5f}, {4.5f, 3.5f});
   ASSERT_NE(nullptr, turning);
   const U32 steps = turning->getSteps();
   // With three segments there is at least one in the middle, so the curve is checked with real
   // neighbours on both sides as well as at the two ends.
   ASSERT_GE(steps, 3u);
   std::vector<k2dVector> world;
   for (U32 i = 0; i <= steps; ++i)
   {
      const std::string text = call(turning, {"getNodeWorldCoords", std::to_string(i).c_str()});
      // The text is "x y"; the second number is parsed from the space onwards, which atof skips.
      world.push_back(k2dVector((F32)std::atof(text.c_str()), (F32)std::atof(text.c_str() + text.find(' '))));
   }
   // An independent Catmull-Rom evaluation between p1 and p2: t = 0 gives p1 and t = 1 gives p2,
   // while p0 and p3 only shape the tangents.
   auto curve = [](F32 t, k2dVector p0, k2dVector p1, k2dVector p2, k2dVector p3) {
      const F32 t2 = t * t, t3 = t2 * t;
      return k2dVector(
         0.5f * (2 * p1.x + t * (p2.x - p0.x) + t2 * (2 * p0.x - 5 * p1.x + 4 * p2.x - p3.x) +
                 t3 * (3 * p1.x - p0.x - 3 * p2.x + p3.x)),
         0.5f * (2 * p1.y + t * (p2.y - p0.y) + t2 * (2 * p0.y - 5 * p1.y + 4 * p2.y - p3.y) +
                 t3 * (3 * p1.y - p0.y - 3 * p2.y + p3.y)));
   };
   const Vector<pathAStar2d::Node>& nodes = turning->getNodes();
   F32 before = 0.0f;
   for (U32 i = 0; i < steps; ++i)
   {
      for (F32 t : {0.25f, 0.5f, 0.75f})
      {
         // Turns the fraction t of segment i into a distance along the path. The fractions stay
         // clear of 0 and 1, where rounding in the running sum could select the neighbouring
         // segment.
         const F32 distance = before + nodes[i].mLength * t;
         // The first segment has no node before it and the last has none after it, so the end
         // point is used twice. With 4 steps, segment 0 uses nodes 0, 0, 1, 2 and segment 3 uses
         // nodes 2, 3, 4, 4.
         const k2dVector p0 = world[i == 0 ? 0 : i - 1];
         const k2dVector p3 = world[i + 1 == steps ? i + 1 : i + 2];
         const k2dVector expected = curve(t, p0, world[i], world[i + 1], p3);
         k2dVector got;
         ASSERT_TRUE(turning->getSplineWorld(distance, got));
         EXPECT_NEAR(expected.x, got.x, 1e-4f) << i << " " << t;
         EXPECT_NEAR(expected.y, got.y, 1e-4f) << i << " " << t;
         char argument[32];
         // Nine significant digits are enough to restore a 32-bit float exactly, so the script
         // call samples the same distance as the direct call.
         dSprintf(argument, sizeof(argument), "%.9g", distance);
         EXPECT_EQ(pointText(got.x, got.y), call(turning, {"getSplineWorld", argument}));
      }
      before += nodes[i].mLength;
   }
   // Spline angles: from the point at the distance to the one 10 further,
   // or near the end from 10 before it.
   const F32 total = turning->getDistance();
   for (F32 distance : {0.0f, total - 10.5f, total - 1.0f})
   {
      if (distance < 0.0f)
         continue;
      const bool nearEnd = distance + 10.0f > total;
      k2dVector u, w;
      ASSERT_TRUE(turning->getSplineWorld(nearEnd ? distance - 10.0f : distance, u));
      ASSERT_TRUE(turning->getSplineWorld(nearEnd ? distance : distance + 10.0f, w));
      F32 expected = std::fmod(mRadToDeg(std::atan2(w.x - u.x, u.y - w.y)), 360.0f);
      expected += expected < 0.0f ? 360.0f : 0.0f;
      F32 angle;
      ASSERT_TRUE(turning->getSplineAngle(distance, angle));
      EXPECT_NEAR(expected, angle, 1e-3f) << distance;
      EXPECT_EQ(std::to_string((S32)angle), call(turning, {"getSplineAngle", std::to_string(distance).c_str()}));
   }
}

TEST_F(PathAStar2dTest, ZeroLengthNodesAndEdgeCellsStayDefined)
{
   paint({"", "", "", "", "", "", "", "#"});
   ASSERT_TRUE(bind());
   // The exact start on its tile's centre next to the destination: the
   // first node has a length, the start lying on the next tile's centre
   // gives a node of length 0 when start and destination share a tile.
   struct Case
   {
      k2dVector start, dest;
      bool cut;
   };
   const Case cases[] = {{{0.5f, 0.5f}, {7.5f, 7.5f}, false}, {{7.5f, 0.5f}, {0.5f, 6.5f}, false},
                         {{7.99f, 7.99f}, {0.0f, 0.0f}, true}, {{1.0f, 7.0f}, {7.5f, 0.01f}, false},
                         {{3.5f, 3.5f}, {3.5f, 3.5f}, false},  {{6.5f, 7.5f}, {7.5f, 6.5f}, false}};
   for (const Case& c : cases)
   {
      pathAStar2d* found = createPath(c.start, c.dest, c.cut);
      ASSERT_NE(nullptr, found);
      // A step of 0.25 is exact in binary, so the sum gathers no error and reaches a whole-number
      // length such as 2 exactly.
      for (F32 distance = 0.0f; distance <= found->getDistance(); distance += 0.25f)
      {
         k2dVector point;
         F32 angle;
         EXPECT_TRUE(found->getLinearWorld(distance, point));
         EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
         EXPECT_TRUE(found->getSplineWorld(distance, point));
         EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
         EXPECT_TRUE(found->getSplineAngle(distance, angle));
         EXPECT_TRUE(std::isfinite(angle));
      }
   }

   // Start and destination in one tile, the start on its centre: out to
   // the first neighbour and back.
   pathAStar2d* back = createPath({3.5f, 3.5f}, {3.5f, 3.5f});
   ASSERT_NE(nullptr, back);
   EXPECT_EQ("3.500000 3.500000 3.500000 2.500000", back->getPathCoordsList());
   EXPECT_EQ(2u, back->getSteps());
   EXPECT_FLOAT_EQ(2.0f, back->getDistance());

   // A node of length 0: tiles picked at 2 x 2 while the grid places 8
   // centres across the layer, so the exact start (1.5, 0.5) in tile (0, 0)
   // lies on the centre given to tile (1, 0). Its fraction is 0, not 0 / 0.
   ASSERT_TRUE(mLayer->setTileSize(k2dVector(2.0f, 2.0f)));
   // The destination x of 3.5 falls in tile 1 when tiles are 2 wide, and the centre given to that
   // tile is (1.5, 0.5), the very start. The single move therefore has no length, and 0 is the
   // only distance that can be sampled.
   pathAStar2d* zero = createPath({1.5f, 0.5f}, {3.5f, 0.5f});
   ASSERT_NE(nullptr, zero);
   ASSERT_EQ(1u, zero->getSteps());
   EXPECT_EQ(0.0f, zero->getNodes()[0].mLength);
   EXPECT_EQ(0.0f, zero->getDistance());
   U32 index;
   F32 fraction;
   ASSERT_TRUE(zero->getCurrentNode(0.0f, index, fraction));
   EXPECT_EQ(0u, index);
   EXPECT_EQ(0.0f, fraction);
   EXPECT_EQ("1.500000 0.500000", call(zero, {"getLinearWorld", "0"}));
   EXPECT_EQ("1.500000 0.500000", call(zero, {"getSplineWorld", "0"}));
}

TEST_F(PathAStar2dTest, LongPathsListEveryNode)
{
   k2dTileLayer* longLayer = makeLayer(400, 2, "longLayer");
   ASSERT_TRUE(mGrid->setTileLayer(longLayer));
   // Crossing from column 0 to column 399 takes 399 moves, so the list has 399 points, enough to
   // show that long texts are not cut short.
   pathAStar2d* found = createPath({0.5f, 0.5f}, {399.5f, 0.5f});
   ASSERT_NE(nullptr, found);
   EXPECT_EQ(399u, found->getSteps());
   // Tile centres of a 400-tile layer come through its -1 .. +1 frame, so
   // they are near, not exactly on, the halves.
   const std::string list = call(found, {"getPathCoordsList"});
   std::vector<F32> values;
   for (const char* at = list.c_str(); *at;)
   {
      char* end;
      values.push_back(std::strtof(at, &end));
      // strtof leaves end at its starting point when it finds no number; without this check, stray
      // text would keep the loop running forever.
      ASSERT_NE(at, end);
      at = end;
   }
   ASSERT_EQ(2u * 399u, values.size());
   for (U32 i = 0; i < 399; ++i)
   {
      EXPECT_NEAR(i + 0.5f, values[2 * i], 1e-3f) << i;
      EXPECT_NEAR(0.5f, values[2 * i + 1], 1e-3f) << i;
   }
   // The offset 8 is the length of "0.500000", so this looks at the character right after the
   // first number.
   EXPECT_EQ(' ', list[list.find("0.500000") + 8]);
   EXPECT_NE(' ', list.back());
}

TEST_F(PathAStar2dTest, ScriptMadePathHasNoGrid)
{
   // Made directly and not by a grid, so it has no grid to search; the test also has to delete it
   // itself.
   pathAStar2d* loose = makeRegistered<pathAStar2d>();
   ASSERT_NE(nullptr, loose);
   ConsoleCapture capture;
   EXPECT_EQ("0", call(loose, {"calculate", "0.5 0.5", "1.5 0.5"}));
   EXPECT_EQ(1u, capture.texts().size());
   // A point with a single number is rejected for its form, with a message different from the one
   // for a missing grid.
   EXPECT_EQ("0", call(loose, {"calculate", "0.5", "1.5 0.5"}));
   EXPECT_EQ("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!", capture.texts().back());
   EXPECT_EQ("1", call(loose, {"clear"}));
   EXPECT_EQ("false", call(loose, {"getLinearWorld", "0"}));
   EXPECT_EQ("-1", call(loose, {"getSplineAngle", "0"}));
   EXPECT_EQ("", call(loose, {"getPathCoordsList"}));
   EXPECT_EQ("0", call(loose, {"getSteps"}));
   loose->deleteObject();
}

TEST_F(PathAStar2dTest, DebugMarkersShowEachNode)
{
   paint({"", ".#"});
   ASSERT_TRUE(bind());
   call(mGrid, {"setDebugDraw", "1"});
   pathAStar2d* found = createPath({0.5f, 0.5f}, {2.5f, 2.5f});
   ASSERT_NE(nullptr, found);
   const Vector<pathAStar2d::Node>& nodes = found->getNodes();
   // There is a marker for the destination too: this route has 4 steps and so 5 nodes and 5
   // markers.
   ASSERT_EQ(nodes.size(), mGrid->getDebugNodeCount());
   tick();
   std::vector<k2dShapeVector*> first;
   // These pointers become null when their object is deleted, which lets the test observe the
   // deletion. The raw pointers in first must not be followed once the path has been recalculated.
   std::vector<SimObjectPtr<k2dShapeVector>> firstAlive;
   for (U32 i = 0; i < mGrid->getDebugNodeCount(); ++i)
   {
      k2dShapeVector* marker = mGrid->getDebugNode(i);
      first.push_back(marker);
      firstAlive.push_back(marker);
      EXPECT_EQ(mGrid, marker->getMountedParent());
      EXPECT_TRUE(marker->getIsChild());
      EXPECT_EQ(mScene.getObject(), marker->getSceneGraph()->getSceneObject());
      // A triangle with its tip at the top, so an unrotated marker points up, in line with angle
      // 0.
      EXPECT_EQ("0.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ", std::string(marker->getPoly()));
      EXPECT_EQ(k2dVector(0.25f, 0.5f), marker->getParentPhysics().getSize());
      EXPECT_EQ(ColorF(0.0f, 0.0f, 1.0f, 0.5f), marker->getLineColour());
      EXPECT_EQ(ColorF(0.0f, 0.0f, 1.0f, 0.25f), marker->getFillColour());
      EXPECT_TRUE(marker->getFillMode());
   }
   // Each marker sits on its node and turns by its angle (markers were
   // made from the destination back).
   for (U32 i = 0; i < nodes.size(); ++i)
   {
      const pathAStar2d::Node& node = nodes[i];
      // Nodes are stored in the grid's local space and markers are placed in the world, so the
      // position is converted before comparing. Matching by place instead of index keeps the check
      // independent of creation order.
      const k2dVector world = mGrid->localToWorld(node.mPosition);
      bool matched = false;
      for (k2dShapeVector* marker : first)
      {
         const k2dVector& at = marker->getParentPhysics().getPosition();
         if (std::fabs(at.x - world.x) < 1e-4f && std::fabs(at.y - world.y) < 1e-4f)
         {
            // Without this flag a node that has no marker near it would pass unnoticed, since the
            // angle check would simply not run.
            matched = true;
            EXPECT_NEAR(node.mAngle, marker->getParentPhysics().getRotation(), 1e-3f) << i;
         }
      }
      EXPECT_TRUE(matched) << i;
   }

   // Recalculating and thinning replace them.
   ASSERT_TRUE(found->calculate({0.5f, 0.5f}, {2.5f, 2.5f}, false, true));
   // Thinning drops the nodes inside straight runs, leaving the start, the corner at (2.5, 0.5)
   // and the destination.
   ASSERT_EQ(3u, found->getNodes().size());
   EXPECT_EQ(3u, mGrid->getDebugNodeCount());
   // The grid's count changes at once, but whether the old markers are gone is checked only after
   // a tick. The same order is used below when drawing is switched off.
   tick();
   for (const SimObjectPtr<k2dShapeVector>& marker : firstAlive)
      EXPECT_TRUE(marker.isNull());

   // Switching off deletes them.
   SimObjectPtr<k2dShapeVector> kept = mGrid->getDebugNode(0);
   call(mGrid, {"setDebugDraw", "0"});
   EXPECT_EQ(0u, mGrid->getDebugNodeCount());
   tick();
   EXPECT_TRUE(kept.isNull());
}

TEST_F(PathAStar2dTest, NoMarkersForAGridOutsideAScene)
{
   pathGrid2d* loose = makeRegistered<pathGrid2d>();
   ASSERT_NE(nullptr, loose);
   loose->setDebugDraw(true);
   {
      ConsoleCapture capture;   // it cannot mount: the mount's own warning
      ASSERT_TRUE(loose->setTileLayer(mLayer));
   }
   // With no mount to place it, the grid is given its area by hand: centred on (4, 4) and 8 wide,
   // it covers 0 to 8 on both axes, like the layer.
   loose->setSize(k2dVector(8.0f, 8.0f));
   loose->setPosition(k2dVector(4.0f, 4.0f));
   const S32 id = loose->createPath({0.5f, 0.5f}, {3.5f, 0.5f}, false, false);
   ASSERT_NE(0, id);
   // The search works without a scene; only the markers are left out, even though debug drawing is
   // on.
   EXPECT_EQ(0u, loose->getDebugNodeCount());
   EXPECT_EQ("0.500000 0.500000 1.500000 0.500000 2.500000 0.500000", path(id)->getPathCoordsList());
   loose->deleteObject();
   // Deleting a grid takes its paths with it, so the id no longer resolves.
   EXPECT_EQ(nullptr, path(id));
}
}
