// The path grid: pass data from custom data, binding a tile layer, the
// path list and the grid's console methods.

#include <gtest/gtest.h>

#include "../k2dMethodTableSupport.h"
#include "pathGridTestSupport.h"

namespace
{
// Checks a path grid through direct C++ calls and through console calls made with call(). The
// fixture supplies an empty 8 x 8 layer and a grid not yet tied to it, so a test that searches has
// to bind() first. A search reads weights and blocks from the layer's custom data, records them in
// the grid's cells and hands back an object id, which path() turns into the path to inspect.
// Console warnings are collected by ConsoleCapture objects, whose scopes decide which calls a
// comparison covers.
class PathGrid2dTest : public PathGridFixture
{
};

TEST_F(PathGrid2dTest, CustomDataTextsGiveWeightsAndBlocks)
{
   struct Case
   {
      const char* text;   ///< null: an empty cell
      bool passable;
      U32 weight;
   };
   // Only "10" blocks. "1" to "9" would be weights, while numbers outside 0 to 10 and text without
   // a leading number count as free with weight 0. "3 x" gives 3, so text after the number is
   // ignored.
   const Case cases[] = {{nullptr, true, 0}, {"", true, 0},   {"0", true, 0},   {"3", true, 3},
                         {"9", true, 9},     {"10", false, 0}, {"abc", true, 0}, {"11", true, 0},
                         {"-1", true, 0},    {"3 x", true, 3}};
   for (const Case& c : cases)
   {
      const pathGrid2d::PassData data = pathGrid2d::parsePassData(c.text);
      EXPECT_EQ(c.passable, data.mPassable) << (c.text ? c.text : "(none)");
      EXPECT_EQ(c.weight, data.mWeight) << (c.text ? c.text : "(none)");
   }

   // Through searches: (2, 0) lies on the straight run from (0, 0) to
   // (4, 0); any weight or a block sends the path round it through row 1.
   ASSERT_TRUE(bind());
   for (const Case& c : cases)
   {
      // Null and "" are different layer states: null removes the tile, while "" leaves a test tile
      // whose custom data is empty. Both must read as free.
      if (c.text)
         setData(2, 0, c.text);
      else
         mLayer->clearTile(2, 0);
      // Whatever a script set before, the search reads the layer again.
      mGrid->setWeight(2, 0, 10);
      // The points are the centres of tiles (0, 0) and (4, 0). Neither corner cutting nor
      // optimising is asked for.
      const S32 id = mGrid->createPath(k2dVector(0.5f, 0.5f), k2dVector(4.5f, 0.5f), false, false);
      const char* label = c.text ? c.text : "(none)";
      // A failed search returns 0. The test has to stop here then, because the distance check
      // below dereferences what path(id) finds.
      ASSERT_NE(0, id) << label;
      EXPECT_EQ(c.passable, (bool)mGrid->getCell(2, 0).mPassable) << label;
      EXPECT_EQ(c.weight, mGrid->getCell(2, 0).mWeight) << label;
      // A free cell gives four unit steps, 4.0. Otherwise the way has two straight steps and two
      // diagonals: 2 + 2 * 1.414214 = 4.828428. The distance is pure length without the weight, so
      // it cannot tell "3" from "10"; the two cell checks above do that.
      const F32 expected = (c.passable && c.weight == 0) ? 4.0f : 2.0f + 2.0f * 1.414214f;
      EXPECT_NEAR(expected, path(id)->getDistance(), 1e-4f) << label;
      mGrid->deleteAllPaths();
   }
}

TEST_F(PathGrid2dTest, SetWeightLastsOnlyUntilTheNextSearch)
{
   ASSERT_TRUE(bind());
   // The top value, 10, turns the cell into a block instead of storing a weight.
   mGrid->setWeight(2, 2, 10);
   EXPECT_FALSE(mGrid->getCell(2, 2).mPassable);
   mGrid->setWeight(2, 2, 4);
   EXPECT_EQ(4u, mGrid->getCell(2, 2).mWeight);
   EXPECT_FALSE(mGrid->getCell(2, 2).mPassable);   // 1 .. 9 leave passability
   // A value above 10 does not stay as a weight: 12 replaces the 4 set before with 0.
   mGrid->setWeight(2, 2, 12);
   EXPECT_EQ(0u, mGrid->getCell(2, 2).mWeight);
   mGrid->setWeight(8, 2, 10);   // outside: nothing
   // Blocks the cell once more, so that the search has something to overwrite. The layer's own
   // cell (2, 2) is empty and must win.
   mGrid->setWeight(2, 2, 10);

   const S32 id = mGrid->createPath(k2dVector(0.5f, 2.5f), k2dVector(4.5f, 2.5f), false, false);
   ASSERT_NE(0, id);
   // The list runs straight through (2.5, 2.5), the cell just blocked by hand. It holds the start
   // and the tiles between; the destination (4.5, 2.5) is not part of it.
   EXPECT_EQ("0.500000 2.500000 1.500000 2.500000 2.500000 2.500000 3.500000 2.500000",
             path(id)->getPathCoordsList());
   EXPECT_TRUE(mGrid->getCell(2, 2).mPassable);
}

TEST_F(PathGrid2dTest, BindingTakesTheLayersSizeAndFollowsIt)
{
   EXPECT_EQ("0", call(mGrid, {"getTileLayer"}));
   {
      ConsoleCapture capture;
      EXPECT_EQ("0", call(mGrid, {"setTileLayer", "noSuchLayer"}));
      EXPECT_EQ(std::vector<std::string>{"pathGrid2d::setTileLayer - Couldn't find object '%$s'."},
                capture.texts());
   }
   {
      // Any object but a tile layer is refused the same way.
      k2dSceneObject* other = addObject("notALayer");
      ConsoleCapture capture;
      EXPECT_EQ("0", call(mGrid, {"setTileLayer", "notALayer"}));
      EXPECT_EQ(std::vector<std::string>{"pathGrid2d::setTileLayer - Couldn't find object '%$s'."},
                capture.texts());
      EXPECT_EQ("0", call(mGrid, {"getTileLayer"}));
      // A refused object must not be mounted to either, or the grid would start to follow it.
      EXPECT_EQ(nullptr, mGrid->getMountedParent());
      (void)other;
   }
   {
      // A layer without cells: the error, false, but the layer is kept.
      k2dTileLayer* empty = addObject<k2dTileLayer>("emptyLayer");
      ConsoleCapture capture;
      EXPECT_EQ("0", call(mGrid, {"setTileLayer", "emptyLayer"}));
      EXPECT_TRUE(hasLine(capture, "Tile Layer Size is invalid"));
      // A false result therefore does not mean that the grid is unbound: here getTileLayer still
      // gives the new layer, with a grid width of 0.
      EXPECT_EQ(empty, mGrid->getTileLayer());
      EXPECT_EQ(0u, mGrid->getGridWidth());
      // Nothing can be searched on it.
      ConsoleCapture search;
      // The result is 0, as for a failed search, and not the -1 that the console method returns
      // when no layer is set.
      EXPECT_EQ(0, mGrid->createPath(k2dVector(0.5f, 0.5f), k2dVector(1.5f, 0.5f), false, false));
   }

   // Moved before binding, away from the (4, 4) where the fixture put it, so the position checked
   // below can only come from this layer.
   mLayer->setPosition(k2dVector(10.0f, 20.0f));
   mLayer->updateSpatialConfig(true);
   EXPECT_EQ("1", call(mGrid, {"setTileLayer", "testLayer"}));
   EXPECT_EQ(std::to_string(mLayer->getId()), call(mGrid, {"getTileLayer"}));
   EXPECT_EQ(8u, mGrid->getGridWidth());
   EXPECT_EQ(8u, mGrid->getGridHeight());
   // Eight tiles of size 1 along each side make 8 x 8 world units.
   EXPECT_EQ(k2dVector(8.0f, 8.0f), mGrid->getParentPhysics().getSize());
   EXPECT_EQ(k2dVector(10.0f, 20.0f), mGrid->getParentPhysics().getPosition());
   EXPECT_EQ(mLayer, mGrid->getMountedParent());

   // The grid itself is not touched here. It is mounted to the layer and takes over the new
   // position while the scene ticks, hence the ticks and the tolerance.
   mLayer->setPosition(k2dVector(-3.0f, 5.0f));
   tick(2);
   EXPECT_NEAR(-3.0f, mGrid->getParentPhysics().getPosition().x, 1e-4f);
   EXPECT_NEAR(5.0f, mGrid->getParentPhysics().getPosition().y, 1e-4f);

   // The layer's deletion clears the reference.
   mLayer->deleteObject();
   // The grid now behaves like one that was never bound, down to the -1 from createPath. mLayer
   // still holds the old address and must not be used after this point.
   EXPECT_EQ("0", call(mGrid, {"getTileLayer"}));
   ConsoleCapture capture;
   EXPECT_EQ("-1", call(mGrid, {"createPath", "0.5 0.5", "1.5 0.5", "0", "0"}));
}

TEST_F(PathGrid2dTest, CreatePathChecksItsArguments)
{
   {
      ConsoleCapture capture;
      // -1 is kept for a missing layer; bad coordinates and failed searches give 0.
      EXPECT_EQ("-1", call(mGrid, {"createPath", "0.5 0.5", "3.5 0.5", "0", "0"}));
      EXPECT_EQ(std::vector<std::string>{"pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!"},
                capture.texts());
   }
   ASSERT_TRUE(bind());
   {
      ConsoleCapture capture;
      // Each point needs two numbers. The first call has one number for the start, the second none
      // for the destination, and both end in the same message, so two copies are expected.
      EXPECT_EQ("0", call(mGrid, {"createPath", "0.5", "3.5 0.5", "0", "0"}));
      EXPECT_EQ("0", call(mGrid, {"createPath", "0.5 0.5", "", "0", "0"}));
      EXPECT_EQ(std::vector<std::string>(2, "pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!"),
                capture.texts());
   }
   {
      ConsoleCapture capture;
      // The counts include the method name and the object slot that call() inserts, so this makes
      // 4 where createPath needs at least 6. The method does not run and the result is empty text.
      // Only the first console line is compared.
      EXPECT_EQ("", call(mGrid, {"createPath", "0.5 0.5", "3.5 0.5"}));
      ASSERT_FALSE(capture.texts().empty());
      EXPECT_EQ("pathGrid2d::createPath - wrong number of arguments.", capture.texts()[0]);
   }
   // None of the refused calls may have left a path in the list.
   EXPECT_EQ("0", call(mGrid, {"getPathCount"}));

   // With the name and the object slot this is 8 arguments, the most createPath accepts.
   const std::string id = call(mGrid, {"createPath", "0.5 0.5", "3.5 0.5", "0", "0", "extra", "more"});
   EXPECT_NE("0", id);
   EXPECT_NE(nullptr, path(dAtoi(id.c_str())));
   EXPECT_TRUE(path(dAtoi(id.c_str()))->getIsChild());
   EXPECT_EQ("1", call(mGrid, {"getPathCount"}));
   EXPECT_EQ(id, call(mGrid, {"getPath", "0"}));

   // A failed search: 0, nothing listed, the path object gone.
   paint({"", "", "", "", "", "#####", "#...#", "#####"});
   // Ids are handed out in sequence, so the one after the probe's is what the path object of the
   // next search would take. Nothing else may be registered between the probe and that search, or
   // the last check would look at the wrong id.
   SimObject* probe = makeRegistered<SimObject>();
   const SimObjectId next = probe->getId() + 1;
   probe->deleteObject();
   ConsoleCapture capture;
   // The destination, tile (2, 6), lies in a room closed on all sides by row 5, row 7 and the
   // blocks at (0, 6) and (4, 6). Even with corner cutting on there is no way in, and the failure
   // prints nothing.
   EXPECT_EQ("0", call(mGrid, {"createPath", "0.5 0.5", "2.5 6.5", "1", "0"}));
   EXPECT_TRUE(capture.texts().empty());
   EXPECT_EQ("1", call(mGrid, {"getPathCount"}));
   EXPECT_EQ(nullptr, Sim::findObject(next));
}

TEST_F(PathGrid2dTest, PathListDeletesByIndexAndId)
{
   ASSERT_TRUE(bind());
   std::vector<S32> ids;
   for (int i = 0; i < 3; ++i)
      ids.push_back(mGrid->createPath(k2dVector(0.5f, 0.5f), k2dVector(1.5f + i, 3.5f), false, false));
   for (S32 id : ids)
      ASSERT_NE(0, id);

   // Removing the middle path closes the gap: the third one moves from index 2 to index 1. Indexes
   // held across a deletion go stale, ids do not.
   EXPECT_EQ("1", call(mGrid, {"deletePath", "1"}));
   EXPECT_EQ(nullptr, path(ids[1]));
   EXPECT_EQ("2", call(mGrid, {"getPathCount"}));
   EXPECT_EQ(std::to_string(ids[2]), call(mGrid, {"getPath", "1"}));
   {
      ConsoleCapture capture;
      // With two paths left the valid indexes are 0 and 1. Both methods report a bad index with
      // the same text, but getPath returns -1 and deletePath returns false.
      EXPECT_EQ("-1", call(mGrid, {"getPath", "3"}));
      EXPECT_EQ("0", call(mGrid, {"deletePath", "2"}));
      EXPECT_EQ((std::vector<std::string>{
                   "pathGrid2d::getPath( index ) - Invalid Path '3'! Currently '2' Paths available.",
                   "pathGrid2d::getPath( index ) - Invalid Path '2'! Currently '2' Paths available."}),
                capture.texts());
   }
   {
      ConsoleCapture capture;
      // This id belonged to the path deleted by index above. The temporary string lives until the
      // end of the full statement, so its c_str() stays valid during the call.
      call(mGrid, {"deletePathId", std::to_string(ids[1]).c_str()});
      EXPECT_EQ(std::vector<std::string>{"pathGrid2d::deletePathId() - Invalid Path ID! (" +
                                         std::to_string(ids[1]) + ")"},
                capture.texts());
   }
   call(mGrid, {"deletePathId", std::to_string(ids[0]).c_str()});
   EXPECT_EQ(nullptr, path(ids[0]));
   EXPECT_EQ(std::to_string(ids[2]), call(mGrid, {"getPath", "0"}));

   // Becomes ids[3], so that deleteAllPaths has two paths to remove: this one and ids[2].
   ids.push_back(mGrid->createPath(k2dVector(0.5f, 0.5f), k2dVector(5.5f, 5.5f), false, false));
   call(mGrid, {"deleteAllPaths"});
   EXPECT_EQ("0", call(mGrid, {"getPathCount"}));
   EXPECT_EQ(nullptr, path(ids[2]));
   EXPECT_EQ(nullptr, path(ids[3]));

   // Deleting the grid deletes its paths.
   const S32 last = mGrid->createPath(k2dVector(0.5f, 0.5f), k2dVector(5.5f, 5.5f), false, false);
   ASSERT_NE(nullptr, path(last));
   mGrid->deleteObject();
   // The pointer would dangle after the deletion. Only the id is used from here on.
   mGrid = nullptr;
   EXPECT_EQ(nullptr, path(last));
}

TEST_F(PathGrid2dTest, GetPathGivesTheCountOfThreeInItsWarning)
{
   ASSERT_TRUE(bind());
   for (int i = 0; i < 3; ++i)
      ASSERT_NE(0, mGrid->createPath(k2dVector(0.5f, 0.5f), k2dVector(2.5f, 2.5f), false, false));
   ConsoleCapture capture;
   // The first invalid index equals the count, so both numbers in the message are 3. Three
   // searches between the same points still make three separate entries.
   EXPECT_EQ("-1", call(mGrid, {"getPath", "3"}));
   EXPECT_EQ(std::vector<std::string>{"pathGrid2d::getPath( index ) - Invalid Path '3'! Currently '3' Paths available."},
             capture.texts());
}

TEST_F(PathGrid2dTest, SetWeightWantsThreeValues)
{
   ASSERT_TRUE(bind());
   // The values are column, row and weight, in that order.
   call(mGrid, {"setWeight", "3", "4", "10"});
   EXPECT_FALSE(mGrid->getCell(3, 4).mPassable);
   ConsoleCapture capture;
   call(mGrid, {"setWeight", "3", "4"});
   // at(0) throws if nothing was printed, where [0] would read past the end of an empty list.
   EXPECT_EQ("pathGrid2d::setWeight - wrong number of arguments.", capture.texts().at(0));
}

TEST_F(PathGrid2dTest, CoordinateConversions)
{
   ASSERT_TRUE(bind());
   // Local space runs from -1 to 1 across the layer, and a tile maps to its centre: (0 + 0.5) / 8
   // * 2 - 1 = -0.875 and (1 + 0.5) / 8 * 2 - 1 = -0.625.
   EXPECT_EQ(k2dVector(-0.875f, -0.625f), mGrid->tileToLocal(k2dVector(0.0f, 1.0f)));
   EXPECT_EQ(k2dVector(1.5f, 2.5f), mGrid->localToWorld(mGrid->tileToLocal(k2dVector(1.0f, 2.0f))));
   k2dVector tile;
   // The way back rounds down to whole tiles: (0.1 + 1) / 2 * 8 = 4.4 gives 4, and (-0.1 + 1) / 2
   // * 8 = 3.6 gives 3.
   ASSERT_TRUE(mGrid->localToTile(k2dVector(0.1f, -0.1f), tile));
   EXPECT_EQ(k2dVector(4.0f, 3.0f), tile);
   // 1.5 lies beyond the right edge at 1, so no tile is found.
   EXPECT_FALSE(mGrid->localToTile(k2dVector(1.5f, 0.0f), tile));

   struct AngleCase
   {
      k2dVector to;
      F32 angle;
   };
   // Angles are in degrees, clockwise from up, with y growing downwards. They stay positive: up
   // and left is 315, not -45.
   const AngleCase angles[] = {{{0.0f, -1.0f}, 0.0f},   {{1.0f, 0.0f}, 90.0f}, {{0.0f, 1.0f}, 180.0f},
                               {{-1.0f, 0.0f}, 270.0f}, {{1.0f, 1.0f}, 135.0f}, {{-1.0f, -1.0f}, 315.0f}};
   for (const AngleCase& c : angles)
      EXPECT_NEAR(c.angle, pathGrid2d::getAngle(k2dVector(2.0f, 2.0f), k2dVector(2.0f, 2.0f) + c.to), 1e-4f);
}

TEST_F(PathGrid2dTest, MethodRecordsAndRefusals)
{
   using namespace K2DMethodTable;
   struct Record
   {
      const char* name;
      S32 minArgs, maxArgs;
      Kind kind;
      const char* usage;
   };
   // The order matters: the first 12 rows belong to pathGrid2d and the rest to pathAStar2d. A
   // method added to the grid's part means changing the 12 in both places in the loop below.
   const Record records[] = {
      {"getTileLayer", 2, 2, Int, "returns the assigned tile layer"},
      {"setTileLayer", 3, 3, Bool, "(layer Name) - Sets the layer"},
      {"setDebugDraw", 3, 3, None, "(bool) - Sets debug draw flag"},
      {"clearSymbols", 2, 2, None, "() -- clears current symbols on map"},
      {"setDiagonalMovement", 3, 3, None, "(bool) - Enable/Disable diagonal movement"},
      {"createPath", 6, 8, Int, "(startX / startY, destX / destY, [cut corners?], [optimise?]) - creates a path"},
      {"deletePath", 3, 3, Bool, "(pathIndex) - Deletes a Path."},
      {"deletePathId", 3, 3, None, "deletePathId(pathID) - deletes a Path by Id."},
      {"deleteAllPaths", 2, 2, None, "Deletes all Path(s)."},
      {"getPathCount", 2, 2, Int, "Returns the number of paths"},
      {"getPath", 3, 3, Int, "(pathIndex) - Returns Path by Index."},
      {"setWeight", 5, 5, None, "(weight) - Sets the weight for this tile, from 0 (passable) to 10 (blocked)"},
      {"calculate", 4, 6, Bool, "find(startX / startY, destX / destY) - creates a path"},
      {"clear", 2, 2, Bool, "() - Clear Path"},
      {"getSteps", 2, 2, Int, "() - Steps in Path"},
      {"getDistance", 2, 2, Float, "() - Distance of Path"},
      {"getSplineAngle", 3, 3, Int, "( step ) - Angle at Path Step"},
      {"getLinearAngle", 3, 3, Int, "( step ) - Angle at Path Step"},
      {"getSplineWorld", 3, 3, Text, "( distance ) - coord at path step + subStep"},
      {"getLinearWorld", 3, 3, Text, "( distance ) - coord at path step + subStep"},
      {"getNodeWorldCoords", 3, 3, Text, "(nodeIndex) -- returns the world Coordinates of a node"},
      {"getPathCoordsList", 2, 2, Text, "returns a list of all node coordinates in world space"}};
   std::vector<Row> gridRows, pathRows;
   for (U32 i = 0; i < sizeof(records) / sizeof(records[0]); ++i)
   {
      const Record& r = records[i];
      const char* className = i < 12 ? "pathGrid2d" : "pathAStar2d";
      Namespace* ns = Namespace::find(StringTable->insert(className));
      ASSERT_NE(ns, nullptr);
      Namespace::Entry* entry = ns->lookupLocal(StringTable->insert(r.name));
      ASSERT_NE(entry, nullptr) << r.name;
      EXPECT_EQ(r.minArgs, entry->mMinArgs) << r.name;
      EXPECT_EQ(r.maxArgs, entry->mMaxArgs) << r.name;
      EXPECT_EQ((S32)r.kind, entry->mType) << r.name;
      EXPECT_STREQ(r.usage, entry->mUsage) << r.name;
      (i < 12 ? gridRows : pathRows).push_back({r.name, r.minArgs, r.maxArgs, r.kind, r.usage});
   }

   ASSERT_TRUE(bind());
   // The refusals for the path methods need a live path as their target.
   const S32 id = mGrid->createPath(k2dVector(0.5f, 0.5f), k2dVector(3.5f, 2.5f), false, false);
   pathAStar2d* made = path(id);
   ASSERT_NE(nullptr, made);
   // Captures by reference, so each call reads the current state. A refused call that still ran,
   // such as deleteAllPaths or setDebugDraw, would show up as a changed text.
   auto snapshot = [&]() {
      return std::to_string(mGrid->getPathCount()) + " " + std::to_string(made->getSteps()) + " " +
             made->getPathCoordsList() + " " + std::to_string(mGrid->getDebugDraw());
   };
   // Refusals for every row, through the shared checker (one table each).
   const std::string before = snapshot();
   for (const std::vector<Row>* rows : {&gridRows, &pathRows})
   {
      // The casts to SimObject give both branches of the conditional one common type.
      SimObject* target = rows == &gridRows ? (SimObject*)mGrid : (SimObject*)made;
      const char* className = rows == &gridRows ? "pathGrid2d" : "pathAStar2d";
      for (const Row& row : *rows)
      {
         const Row single[1] = {row};
         expectRefusals(target, className, single, snapshot);
      }
   }
   // Compares against the state from before the first row, so it covers the whole run of refusals.
   EXPECT_EQ(before, snapshot());
}
}
