// Tile layers: the cell methods in both position forms, sets that replace a
// tile, the position and empty-cell warnings, resizing with its clearing
// order, resetting, and the grid size checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "k2dTileTestSupport.h"

namespace
{
// Fixture with a 4 by 4 layer of 16-unit tiles, made anew for each test. Tests set up tiles
// through mLayer in C++ and call the script methods by the layer's id, so argument parsing and the
// text of results are covered too.
class K2DTileLayerTest : public K2DTileFixture
{
protected:
   k2dTileLayer* mLayer = nullptr;
   // The layer's id as text, put in front of a method to form a script call.
   std::string mId;

   void SetUp() override
   {
      K2DTileFixture::SetUp();
      mLayer = makeLayer(4, 4, 16.0f);
      mId = mLayer->getIdString();
   }

   // call("getTileCount()") evaluates the layer's id, a dot and the method, and gives the result
   // as text, such as "4 4".
   std::string call(const std::string& method) { return eval(mId + "." + method); }
   /// Runs a method whose result is not used.
   void run(const std::string& method) { Con::evaluate((mId + "." + method + ";").c_str()); }
};

TEST_F(K2DTileLayerTest, CellMethodsTakeBothPositionForms)
{
   struct Case
   {
      const char* call;
      const char* result;   ///< null: the result is not used
      const char* warning;  ///< null: none expected
   };
   // The rows run in order on one layer, and later rows read what earlier ones set: frame 1 at (2,
   // 3) is there because of the row before it. A position is one string "2 3" or two arguments.
   // Refused calls give "0" from the setters shown and "" from getters of text. setTileScript
   // accepts an extra argument, setTileCustomData does not.
   const Case cases[] = {
      {"setStaticTile(\"2 3\", pairMap)", "1", nullptr},
      {"getTileType(\"2 3\")", "static pairMap 0", nullptr},
      {"setStaticTile(2, 3, pairMap, 1)", "1", nullptr},
      {"getTileType(2, 3)", "static pairMap 1", nullptr},
      {"setStaticTile(\"2 3\", pairMap, 0, 1)", "0", "k2dTileLayer::setStaticTile() - Invalid number of parameters!"},
      {"setTileFlip(\"2 3\", 1, 0)", "1", nullptr},
      {"getTileFlip(2, 3)", "1 0", nullptr},
      {"setTileFlip(2, 3, 0, 1)", "1", nullptr},
      {"getTileFlip(\"2 3\")", "0 1", nullptr},
      {"setTileFlip(2, 3, 1)", "0", "k2dTileLayer::setTileFlip() - Invalid number of parameters!"},
      {"setTileFlip(\"2 3\", 1, 0, 1)", "0", "k2dTileLayer::setTileFlip() - Invalid number of parameters!"},
      {"setTileScript(\"2 3\", \"echo(1);\")", "1", nullptr},
      {"setTileScript(2, 3, \"doIt();\", ignored)", "1", nullptr},
      {"getTileScript(2, 3)", "doIt();", nullptr},
      {"getTileScriptActioned(\"2 3\")", "0", nullptr},
      {"setTileCustomData(\"2 3\", Door)", "1", nullptr},
      {"setTileCustomData(\"2 3\", Door, more)", "0", "k2dTileLayer::setTileCustomData() - Invalid number of parameters!"},
      {"getTileCustomData(2, 3)", "Door", nullptr},
      {"getTileType(\"2 3 4\")", "", "k2dTileLayer::getTileType() - Invalid number of parameters!"},
      {"getTileType(2)", "", "k2dTileLayer::getTileType() - Invalid number of parameters!"},
      {"getTileFlip(\"\")", "", "k2dTileLayer::getTileFlip() - Invalid number of parameters!"},
      {"getTileScript(\"2 3\", 1)", "", "k2dTileLayer::getTileScript() - Invalid number of parameters!"},
      {"getTileScriptActioned(2)", "0", "k2dTileLayer::getTileScriptActioned() - Invalid number of parameters!"},
      {"getTileCustomData(2)", "", "k2dTileLayer::getTileCustomData() - Invalid number of parameters!"},
      {"setAnimatedTile(\"2 3 4\", x)", "0", "k2dTileLayer::setAnimatedTile() - Invalid number of parameters!"},
      {"setActiveTile(\"1 1\", k2dRecordingTile, none, more)", "0", "k2dTileLayer::setActiveTile() - Invalid number of parameters!"},
      {"getTileType(1, 1)", "", nullptr},
      {"setActiveTile(\"1 1\", k2dRecordingTile)", nullptr, nullptr},
      {"getTileType(\"1 1\")", "active k2dRecordingTile", nullptr},
      {"clearTile(\"1 1\", 2)", nullptr, "k2dTileLayer::clearTile() - Invalid number of parameters!"},
      {"clearTile(1, 1)", nullptr, nullptr},
      {"getTileType(1, 1)", "", nullptr},
      {"setStaticTile(0, 0, pairMap)", "1", nullptr},
      {"clearTile(\"0 0\")", nullptr, nullptr},
      {"getTileType(0, 0)", "", nullptr},
      {"resizeLayer(\"2 2\", 1)", nullptr, "k2dTileLayer::resizeLayer() - Invalid number of parameters!"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      std::string result;
      // Rows without a result go through run(): some methods give none, and setActiveTile gives an
      // object id that can't be known beforehand.
      if (c.result)
         result = call(c.call);
      else
         run(c.call);
      if (c.result)
      {
         EXPECT_EQ(result, c.result) << c.call;
      }
      if (c.warning)
         EXPECT_TRUE(hasLine(capture, c.warning)) << c.call;
      else
         EXPECT_TRUE(capture.lines.empty()) << c.call << ": " << (capture.lines.empty() ? "" : capture.lines[0].text);
   }
}

TEST_F(K2DTileLayerTest, SetFailuresWarnAndLeaveTheCellEmpty)
{
   struct Case
   {
      const char* call;
      const char* result;
      const char* warning;
   };
   // Where both position and datablock are wrong, as in setAnimatedTile(0, 4, nothing), the
   // position is reported, so it is checked first.
   const Case cases[] = {
      {"setStaticTile(4, 0, pairMap)", "0", "k2dTileLayer::setStaticTile() - Invalid Tile Position! (4, 0)"},
      {"setStaticTile(-1, 0, pairMap)", "0", "k2dTileLayer::setStaticTile() - Invalid Tile Position! (-1, 0)"},
      {"setStaticTile(1, 2, nothing)", "0", "k2dTileLayer::setStaticTile() - k2dImageMapDatablock Datablock is invalid! (nothing)"},
      {"setStaticTile(1, 2, pairMap, 2)", "0", "k2dTileLayer::setStaticTile() - Invalid Frame selected for k2dImageMapDatablock Datablock! (pairMap, 2)"},
      {"setAnimatedTile(1, 2, nothing)", "0", "k2dTileLayer::setAnimatedTile() - Invalid k2dAnimationDatablock datablock (nothing)"},
      {"setAnimatedTile(0, 4, nothing)", "0", "k2dTileLayer::setAnimatedTile() - Invalid Tile Position! (0, 4)"},
      {"setActiveTile(1, 2, nothing)", "0", "k2dTileLayer::setActiveTile() - Couldn't find create ActiveTile!"},
      {"setActiveTile(9, 9, k2dRecordingTile)", "0", "k2dTileLayer::setActiveTile() - Invalid Tile Position! (9, 9)"},
   };
   for (const Case& c : cases)
   {
      // Each failure starts from a cell that holds a tile.
      ASSERT_TRUE(mLayer->setStaticTile(1, 2, "pairMap", 0));
      // Starts after the tile is set, so the lines belong to the failing call.
      ConsoleCapture capture;
      EXPECT_EQ(call(c.call), c.result) << c.call;
      EXPECT_TRUE(hasLine(capture, c.warning)) << c.call;
      // A bad position is refused before a cell is touched, so (1, 2) keeps its tile. The other
      // failures name (1, 2) itself, and by then its old tile has been let go: setStaticTile(1, 2,
      // nothing) leaves "" there.
      const bool positionValid = std::string(c.warning).find("Position") == std::string::npos;
      EXPECT_EQ(call("getTileType(1, 2)"), positionValid ? "" : "static pairMap 0") << c.call;
   }
}

TEST_F(K2DTileLayerTest, ReplacingAGraphicKeepsTheTileSettings)
{
   ASSERT_TRUE(mLayer->setStaticTile(1, 1, "pairMap", 0));
   ASSERT_TRUE(mLayer->setTileFlip(1, 1, true, true));
   ASSERT_TRUE(mLayer->setTileCollisionActive(1, 1, true));
   const k2dVector triangle[] = {k2dVector(-1.0f, 1.0f), k2dVector(0.0f, -1.0f), k2dVector(1.0f, 1.0f)};
   ASSERT_TRUE(mLayer->setTileCollisionPolyCustom(1, 1, 3, triangle));
   mLayer->getTileBody(1, 1)->setCollisionPolyScale(k2dVector(0.5f, 0.5f));
   ASSERT_TRUE(mLayer->setTileScript(1, 1, "hit();"));
   ASSERT_TRUE(mLayer->setTileCustomData(1, 1, "Gold"));
   k2dTileLayer::tTileObject* tile = nullptr;
   ASSERT_TRUE(mLayer->getTileObject(1, 1, tile));
   // Set by hand, so that the check below can tell a cleared flag from one that was never set.
   tile->mScriptActioned = true;
   // Copies the points, since replacing the tile may replace its body and the list would go with
   // it.
   const std::vector<k2dVector> polygon(tile->mpBody->getCollisionPolyBasis().begin(),
                                        tile->mpBody->getCollisionPolyBasis().end());

   const S32 id = mLayer->setActiveTile(1, 1, "k2dRecordingTile", nullptr);
   ASSERT_NE(id, 0);
   // The tile is fetched again because setActiveTile() may have put a new one in the cell.
   ASSERT_TRUE(mLayer->getTileObject(1, 1, tile));
   EXPECT_TRUE(tile->mFlipX);
   EXPECT_TRUE(tile->mFlipY);
   EXPECT_TRUE(tile->mCollisionActive);
   EXPECT_STREQ(mLayer->getTileScript(1, 1), "hit();");
   // The script stays but its actioned flag does not: the new tile starts as one whose script has
   // not run.
   EXPECT_FALSE(mLayer->getTileScriptActioned(1, 1));
   EXPECT_STREQ(mLayer->getTileCustomData(1, 1), "Gold");
   k2dPhysics* body = mLayer->getTileBody(1, 1);
   ASSERT_EQ(body->getCollisionPolyBasis().size(), polygon.size());
   for (U32 i = 0; i < polygon.size(); ++i)
   {
      EXPECT_FLOAT_EQ(body->getCollisionPolyBasis()[i].x, polygon[i].x);
      EXPECT_FLOAT_EQ(body->getCollisionPolyBasis()[i].y, polygon[i].y);
   }
   // The collision scale is not kept.
   EXPECT_FLOAT_EQ(body->getCollisionPolyScale().x, 1.0f);
   EXPECT_FLOAT_EQ(body->getCollisionPolyScale().y, 1.0f);
   // The body is named after its cell, "x y", and takes the size of a tile.
   EXPECT_STREQ(body->getName(), "1 1");
   EXPECT_FLOAT_EQ(body->getSize().x, 16.0f);
}

TEST_F(K2DTileLayerTest, PerTileSettersOnInvalidAndEmptyCells)
{
   ASSERT_TRUE(mLayer->setStaticTile(0, 0, "pairMap", 0));
   struct Case
   {
      const char* call;
      const char* warning;
   };
   const Case cases[] = {
      {"setTileFlip(1, 0, 1, 1)", "k2dTileLayer::setTileFlip() - Empty Tile Position! (1, 0)"},
      {"setTileFlip(4, 0, 1, 1)", "k2dTileLayer::setTileFlip() - Invalid Tile Position! (4, 0)"},
      {"setTileScript(1, 0, x)", "k2dTileLayer::setTileScript() - Empty Tile Position! (1, 0)"},
      {"setTileScript(0, 4, x)", "k2dTileLayer::setTileScript() - Invalid Tile Position! (0, 4)"},
      {"setTileCustomData(1, 0, x)", "k2dTileLayer::setTileCustomData() - Empty Tile Position! (1, 0)"},
      {"setTileCustomData(0, 7, x)", "k2dTileLayer::setTileCustomData() - Invalid Tile Position! (0, 7)"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_EQ(call(c.call), "0") << c.call;
      EXPECT_TRUE(hasLine(capture, c.warning)) << c.call;
   }
   // Getters answer "" both for an empty cell and for a position outside the grid, so the result
   // alone does not tell the two apart.
   for (const char* getter : {"getTileScript", "getTileCustomData", "getTileFlip", "getTileType"})
   {
      EXPECT_EQ(call(std::string(getter) + "(1, 0)"), "") << getter;
      EXPECT_EQ(call(std::string(getter) + "(4, 4)"), "") << getter;
   }
   // A tile without a script is never actioned; without custom data it has none.
   EXPECT_EQ(call("getTileScriptActioned(0, 0)"), "0");
   EXPECT_EQ(call("getTileCustomData(0, 0)"), "");

   // Texts keep their case even when another case was interned first.
   StringTable->insert("door");
   ASSERT_TRUE(mLayer->setTileCustomData(0, 0, "Door"));
   EXPECT_EQ(call("getTileCustomData(0, 0)"), "Door");
   StringTable->insert("RUN();");
   ASSERT_TRUE(mLayer->setTileScript(0, 0, "run();"));
   EXPECT_EQ(call("getTileScript(0, 0)"), "run();");
}

TEST_F(K2DTileLayerTest, ResizeKeepsTheCornerAndReleasesTheRestInOrder)
{
   for (U32 y = 0; y < 4; ++y)
      for (U32 x = 0; x < 4; ++x)
      {
         const S32 id = mLayer->setActiveTile(x, y, "k2dRecordingTile", nullptr);
         ASSERT_NE(id, 0);
         char name[16];
         // The name holds x and then y, so t20 is the tile at x 2, y 0. The log of deletions below
         // is read by these names.
         dSprintf(name, sizeof(name), "t%u%u", x, y);
         Sim::findObject(id)->assignName(name);
      }
   k2dActiveTile* kept = activeTileOf(mLayer, 1, 1);

   ConsoleCapture capture;
   run("resizeLayer(0, 5)");
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::resizeLayer() - There must be at least a single tile in each axis!"));
   EXPECT_EQ(call("getTileCount()"), "4 4");
   // The refused resize must not have deleted a tile on its way to the warning.
   EXPECT_TRUE(k2dRecordingTile::smLog.empty());

   run("resizeLayer(2, 2)");
   EXPECT_EQ(call("getTileCount()"), "2 2");
   EXPECT_EQ(activeTileOf(mLayer, 1, 1), kept);
   for (U32 y = 0; y < 2; ++y)
      for (U32 x = 0; x < 2; ++x)
         EXPECT_NE(activeTileOf(mLayer, x, y), nullptr);
   // Going from 4 by 4 to 2 by 2 deletes 12 tiles in two passes: first the cells right of the new
   // width, row by row through the old height (t20 to t33), then the cells below the new height
   // within the kept width (t02 to t13).
   const std::vector<std::string> order = {"deleted t20", "deleted t30", "deleted t21", "deleted t31",
                                           "deleted t22", "deleted t32", "deleted t23", "deleted t33",
                                           "deleted t02", "deleted t12", "deleted t03", "deleted t13"};
   EXPECT_EQ(k2dRecordingTile::smLog, order);
   EXPECT_EQ(map()->getActiveTileCount(), 4u);

   // The joined form, and the single-axis setters keep the other count.
   run("resizeLayer(\"3 5\")");
   EXPECT_EQ(call("getTileCount()"), "3 5");
   run("setTileCountX(6)");
   EXPECT_EQ(call("getTileCount()"), "6 5");
   run("setTileCountY(2)");
   EXPECT_EQ(call("getTileCount()"), "6 2");
   EXPECT_EQ(call("getTileCountX()"), "6");
   EXPECT_EQ(call("getTileCountY()"), "2");
   // The same object, not an equal one, is still at (1, 1) after shrinking, growing and both
   // single-axis changes.
   EXPECT_EQ(activeTileOf(mLayer, 1, 1), kept);
}

TEST_F(K2DTileLayerTest, HugeOrNegativeCountsChangeNothing)
{
   // 65536 * 65536 is exactly 2 to the power 32, which a 32-bit product would turn into 0, so a
   // check on such a product would let it pass. Negative counts must not be taken as huge unsigned
   // ones either.
   for (const char* method : {"resizeLayer(100000, 100000)", "resizeLayer(-1, 4)", "setTileCountX(-2)",
                              "setTileCountY(16777217)", "createLayer(65536, 65536, 1, 1)"})
   {
      ConsoleCapture capture;
      run(method);
      // Which warning appears is left open here, as the methods differ; there must be one, and the
      // grid must stay as it was.
      EXPECT_FALSE(capture.lines.empty()) << method;
      EXPECT_EQ(call("getTileCount()"), "4 4") << method;
   }
   ConsoleCapture capture;
   run("createLayer(0, 3, 1, 1)");
   run("createLayer(2, 3, 1, 0)");
   EXPECT_TRUE(hasLine(capture, "k2dTileMap::createTileLayer() - Invalid Tile Count [0/3]"));
   EXPECT_TRUE(hasLine(capture, "k2dTileMap::createTileLayer() - Invalid Tile Size [1.000000/0.000000]"));
   EXPECT_EQ(call("getTileCount()"), "4 4");

   // createLayer on a grid in use lets its tiles go.
   ASSERT_TRUE(mLayer->setStaticTile(0, 0, "pairMap", 0));
   // The count 2.7 is cut to 2, not rounded to 3.
   run("createLayer(2.7, 3, 8, 8)");
   EXPECT_EQ(call("getTileCount()"), "2 3");
   // The static tile held the map's one node, so a count of 0 shows that the old grid let go of
   // it.
   EXPECT_EQ(map()->getTileNodeCount(), 0u);
}

TEST_F(K2DTileLayerTest, ResetClearsActionedFlagsAndResetsActiveTiles)
{
   ASSERT_TRUE(mLayer->setStaticTile(0, 0, "pairMap", 0));
   ASSERT_TRUE(mLayer->setTileScript(0, 0, "go();"));
   const S32 id = mLayer->setActiveTile(3, 3, "k2dRecordingTile", nullptr);
   ASSERT_TRUE(mLayer->setTileScript(3, 3, "go();"));
   k2dTileLayer::tTileObject* tile = nullptr;
   // One value serves for x and y: the static tile at (0, 0) and the active one at (3, 3).
   for (U32 xy : {0u, 3u})
   {
      ASSERT_TRUE(mLayer->getTileObject(xy, xy, tile));
      tile->mScriptActioned = true;
   }
   EXPECT_EQ(call("getTileScriptActioned(3, 3)"), "1");
   run("resetLayer()");
   EXPECT_EQ(call("getTileScriptActioned(0, 0)"), "0");
   EXPECT_EQ(call("getTileScriptActioned(3, 3)"), "0");
   EXPECT_EQ(dynamic_cast<k2dRecordingTile*>(Sim::findObject(id))->mResets, 2u);
}

TEST_F(K2DTileLayerTest, ClearingLetsNodesGoInCellOrder)
{
   // The map's node list loses each node when its last cell lets it go (the
   // last node moving into its place): cells are let go row by row, x
   // inner, across the whole width, whatever order the records lie in, and
   // nodes another layer still uses stay. A model of that walk gives the
   // list left behind.
   Con::evaluate("datablock k2dAnimationDatablock(clearAnim) { imageMap = pairMap; animationFrames = \"0 1\"; "
                 "animationTime = 0.5; };");
   // Twelve columns by three rows, with tiles set in a mixed order, so that neither the order of
   // setting nor a walk by columns matches the walk by rows.
   k2dTileLayer* layer = makeLayer(12, 3, 16.0f);
   const struct
   {
      U32 x, y;
      const char* map;
      U32 frame;   ///< 9: the animation, a node of the cell's own
   } cells[] = {{10, 0, "pairMap", 0}, {1, 2, "clearAnim", 9}, {11, 1, "singleMap", 0}, {2, 0, "clearAnim", 9},
                {0, 0, "pairMap", 0},  {9, 2, "clearAnim", 9}, {3, 1, "singleMap", 0},  {5, 2, "clearAnim", 9},
                {8, 1, "clearAnim", 9}};
   // Frame 9 is a marker and is not passed on: it selects an animated tile with a node of its own.
   // The other cells share a node per image map and frame.
   for (const auto& c : cells)
      ASSERT_TRUE(c.frame == 9 ? layer->setAnimatedTile(c.x, c.y, c.map, true)
                               : layer->setStaticTile(c.x, c.y, c.map, c.frame));
   // Nodes made last sit at the list's end, where the walk's order shows.
   k2dTileLayer* other = makeLayer(2, 2, 16.0f);
   // Frame 1 of pairMap is used by this layer alone, while singleMap is shared with the layer to
   // be cleared. Both nodes have to outlive the clearing.
   ASSERT_TRUE(other->setStaticTile(0, 0, "pairMap", 1));
   ASSERT_TRUE(other->setStaticTile(1, 1, "singleMap", 0));

   // Copies the node list before the clearing. It has 8 entries: three for static tiles and five
   // for the animations.
   std::vector<k2dTileMap::cRootTileNode*> model;
   for (U32 i = 0; i < map()->getTileNodeCount(); ++i)
      model.push_back(map()->getTileNode(i));
   // Reference counts at the start: 2 for frame 0 of pairMap, 3 for singleMap, of which the other
   // layer holds one.
   std::map<k2dTileMap::cRootTileNode*, U32> uses;
   for (k2dTileMap::cRootTileNode* node : model)
      uses[node] = node->mReferenceCount;
   for (U32 y = 0; y < 3; ++y)
      for (U32 x = 0; x < 12; ++x)
      {
         k2dTileLayer::tTileObject* tile = nullptr;
         // Passes on to the removal just when the count drops to 0. Frame 0 of pairMap goes from 2
         // to 1 at (0, 0) and stays, then to 0 at (10, 0) and leaves; singleMap stops at 1.
         if (!layer->getTileObject(x, y, tile) || !tile || --uses[tile->mpNode])
            continue;
         // Removes as the map does, with the last entry moved into the gap. The order left over
         // therefore depends on the order of removals, which is what the comparison tests.
         const auto at = std::find(model.begin(), model.end(), tile->mpNode);
         *at = model.back();
         model.pop_back();
      }
   // Six of the 8 nodes leave. This checks the model itself before the layer is cleared.
   ASSERT_EQ(model.size(), 2u);

   layer->clearLayer();
   ASSERT_EQ(map()->getTileNodeCount(), (U32)model.size());
   for (U32 i = 0; i < model.size(); ++i)
   {
      EXPECT_EQ(map()->getTileNode(i), model[i]) << i;
      // Moving a node changes its place in the list, so looking it up must give the new index and
      // not the one it was made with.
      EXPECT_EQ(map()->findRootTileNodeIndex(model[i]), (S32)i);
      EXPECT_EQ(model[i]->mReferenceCount, 1u);
   }
   for (const auto& c : cells)
      EXPECT_STREQ(layer->getTileType(c.x, c.y), "");
   EXPECT_STREQ(other->getTileType(1, 1), "static singleMap 0");
   EXPECT_STREQ(other->getTileType(0, 0), "static pairMap 1");
}

TEST_F(K2DTileLayerTest, ClearLayerKeepsTheGridAndOnlyMapsMakeTiles)
{
   // Two frames make two nodes, and both must be gone once the cells are cleared.
   ASSERT_TRUE(mLayer->setStaticTile(0, 0, "pairMap", 0));
   ASSERT_TRUE(mLayer->setStaticTile(3, 3, "pairMap", 1));
   run("clearLayer()");
   EXPECT_EQ(call("getTileCount()"), "4 4");
   EXPECT_EQ(call("getTileType(3, 3)"), "");
   EXPECT_EQ(map()->getTileNodeCount(), 0u);

   // A layer made by script belongs to no map.
   const std::string loose = eval("new k2dTileLayer()");
   ConsoleCapture capture;
   // Gives the layer a grid, so that the sets below fail for want of a map and not because the
   // position is outside the grid.
   eval(loose + ".createLayer(2, 2, 4, 4)");
   EXPECT_EQ(eval(loose + ".setStaticTile(0, 0, pairMap)"), "0");
   EXPECT_EQ(eval(loose + ".setActiveTile(0, 0, k2dRecordingTile)"), "0");
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setStaticTile() - The layer belongs to no Tile Map!"));
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setActiveTile() - The layer belongs to no Tile Map!"));
   // No map owns this layer, so the test deletes it.
   Con::evaluate((loose + ".delete();").c_str());
}
}
