// The scene's tile map: making layers in the three argument forms and the
// refusals, the layer list through delete, remove and add, node sharing and
// release, active tiles made by class name, and the map's tick.

#include <gtest/gtest.h>

#include "k2dTileTestSupport.h"

// The recording tile's class is registered here, which is what lets later tests create it by its
// class name through setActiveTile. Its static members get their single definition below.
IMPLEMENT_CONOBJECT(k2dRecordingTile);
std::vector<std::string> k2dRecordingTile::smLog;
// Both hooks are static, so one assignment applies to every recording tile. A test that installs a
// hook has to clear it again before the locals it captures go out of scope.
std::function<void(k2dRecordingTile*)> k2dRecordingTile::smOnTick;
std::function<void(k2dRecordingTile*)> k2dRecordingTile::smOnReset;

namespace
{
class K2DTileMapTest : public K2DTileFixture
{
protected:
   // Console calls address the map by its numeric id, so the helpers below need no global name for
   // it.
   std::string mapId() { return map()->getIdString(); }
   // Evaluates an expression on the map and hands back its result as text, so numbers are compared
   // as strings such as "0". The caller supplies the parentheses and arguments.
   std::string call(const std::string& method) { return eval(mapId() + "." + method); }
   // Evaluates a statement and drops any result, for console methods whose effect is checked
   // through the C++ side or the captured log.
   void run(const std::string& method) { Con::evaluate((mapId() + "." + method + ";").c_str()); }
};

TEST_F(K2DTileMapTest, NewSceneHasAnEmptyRegisteredMap)
{
   ASSERT_NE(map(), nullptr);
   EXPECT_EQ(map()->getSceneGraph(), static_cast<k2dSceneGraphBase*>(mScene.getObject()));
   EXPECT_TRUE(map()->isProperlyAdded());
   EXPECT_EQ(call("getTileLayerCount()"), "0");
   // The capture has to exist before the call whose warning it should hold.
   ConsoleCapture capture;
   // A bad index yields -1 here, whereas a failed createTileLayer yields 0, so script code can't
   // test both the same way.
   EXPECT_EQ(call("getTileLayer(0)"), "-1");
   EXPECT_TRUE(hasLine(capture, "k2dTileMap::getTileLayer() - Invalid Tile Layer '0'!  Currently '0' Layers available."));
   // Ticking with no layers, nodes or active tiles covers the empty walk; the map stays invisible
   // afterwards.
   tick();
   EXPECT_FALSE(map()->getVisible());
}

TEST_F(K2DTileMapTest, CreateTileLayerArgumentForms)
{
   struct Case
   {
      // Pasted verbatim between the parentheses of the call, so the quotes inside it decide how
      // many console arguments arrive: "\"10 8\", \"16 16\"" is two, "10, 8, 16, 16" is four.
      const char* args;
      bool made;
      // Null for the accepted rows, and read only when made is false.
      const char* warning;
   };
   // The last two rows guard the cell total against 32-bit overflow. 65536 * 65536 is 2^32, which
   // wraps to 0, while 100000 * 100000 wraps to 1410065408, a plausible positive number. A check
   // on the wrapped product being zero or negative would let the second through, so the limit must
   // hold before or without the wrap.
   const Case cases[] = {
      {"\"10 8 16 16\"", true, nullptr},
      {"\"10 8\", \"16 16\"", true, nullptr},
      {"10, 8, 16, 16", true, nullptr},
      {"10, 8, 16", false, "k2dTileMap::createTileLayer() - Invalid number of parameters!"},
      {"\"10 8 16\"", false, "k2dTileMap::createTileLayer() - Invalid number of parameters!"},
      {"\"10 8\", 16", false, "k2dTileMap::createTileLayer() - Invalid number of parameters!"},
      {"0, 8, 16, 16", false, "k2dTileMap::createTileLayer() - Invalid Tile Count [0/8]"},
      {"10, 8, 16, 0", false, "k2dTileMap::createTileLayer() - Invalid Tile Size [16.000000/0.000000]"},
      {"-1, 8, 16, 16", false, "k2dTileMap::createTileLayer() - Invalid Tile Count [-1/8]"},
      {"100000, 100000, 1, 1", false, "k2dTileMap::createTileLayer() - Invalid Tile Count [100000/100000]"},
      {"65536, 65536, 1, 1", false, "k2dTileMap::createTileLayer() - Invalid Tile Count [65536/65536]"},
   };
   for (const Case& c : cases)
   {
      // A fresh capture for each row keeps a warning from an earlier row from satisfying this one.
      ConsoleCapture capture;
      const std::string id = call(std::string("createTileLayer(") + c.args + ")");
      if (c.made)
      {
         ASSERT_NE(id, "0") << c.args;
         // The count prints as whole numbers and the size as floats with six decimals, so the two
         // strings differ in form even though both come from the same argument list.
         EXPECT_EQ(eval(id + ".getTileCount()"), "10 8") << c.args;
         EXPECT_EQ(eval(id + ".getTileSize()"), "16.000000 16.000000") << c.args;
         k2dTileLayer* layer = dynamic_cast<k2dTileLayer*>(Sim::findObject(id.c_str()));
         ASSERT_NE(layer, nullptr);
         // Creation does three things beyond allocating: it lists the layer as a child, records
         // the map as owner and places the layer in the map's scene. Removal later undoes only the
         // first.
         EXPECT_TRUE(layer->getIsChild());
         EXPECT_EQ(layer->getOwner(), map());
         EXPECT_EQ(layer->getSceneGraph(), static_cast<k2dSceneGraphBase*>(mScene.getObject()));
      }
      else
      {
         EXPECT_EQ(id, "0") << c.args;
         EXPECT_TRUE(hasLine(capture, c.warning)) << c.args;
      }
   }
   // Only the three accepted rows may leave a layer behind; a refused row must not list a
   // half-made one.
   EXPECT_EQ(map()->getTileLayerCount(), 3u);

   // Five values exceed the method's limits: the console refuses the call.
   ConsoleCapture capture;
   // An empty string, not "0", shows that the method body never ran. Its own refusals return "0".
   EXPECT_EQ(call("createTileLayer(1, 2, 3, 4, 5)"), "");
   EXPECT_EQ(map()->getTileLayerCount(), 3u);
   bool refused = false;
   // Searches within each line instead of comparing whole lines, so any text the console puts
   // around the message doesn't matter.
   for (const std::string& text : capture.texts())
      refused = refused || text.find("k2dTileMap::createTileLayer - wrong number of arguments.") != std::string::npos;
   EXPECT_TRUE(refused);
}

TEST_F(K2DTileMapTest, DeletingKeepsOrderAndRemovingMovesTheLast)
{
   k2dTileLayer* a = makeLayer();
   k2dTileLayer* b = makeLayer();
   k2dTileLayer* c = makeLayer();
   // Reads null once its object is deleted, which the raw pointer b can't show. After the next
   // call b must not be dereferenced.
   SimObjectPtr<k2dTileLayer> bAlive(b);
   // Deleting index 1 turns a, b, c into a, c: the later layers shift down and keep their order.
   map()->deleteTileLayer(1);
   ASSERT_EQ(map()->getTileLayerCount(), 2u);
   EXPECT_EQ(map()->getTileLayerObject(0), a);
   EXPECT_EQ(map()->getTileLayerObject(1), c);
   EXPECT_TRUE(bAlive.isNull());

   k2dTileLayer* d = makeLayer();
   // Gives the layer a node to release, so the zero node count after the removal means something.
   ASSERT_TRUE(a->setStaticTile(0, 0, "pairMap", 0));
   // The list is now a, c, d. Removing a moves the last entry into its slot, giving d, c, so
   // indices held across a removal may name other layers.
   run(std::string("removeTileLayer(") + a->getIdString() + ")");
   ASSERT_EQ(map()->getTileLayerCount(), 2u);
   EXPECT_EQ(map()->getTileLayerObject(0), d);
   EXPECT_EQ(map()->getTileLayerObject(1), c);
   // The removed layer stays in the scene, keeps its owner and loses its tiles.
   EXPECT_EQ(a->getSceneGraph(), static_cast<k2dSceneGraphBase*>(mScene.getObject()));
   // The owner pointer survives removal, so it doesn't tell whether a layer is listed; getIsChild
   // does.
   EXPECT_EQ(a->getOwner(), map());
   EXPECT_FALSE(a->getIsChild());
   EXPECT_STREQ(a->getTileType(0, 0), "");
   EXPECT_EQ(map()->getTileNodeCount(), 0u);

   // A script deletion takes the layer out of the list.
   Con::evaluate((std::string(c->getIdString()) + ".delete();").c_str());
   ASSERT_EQ(map()->getTileLayerCount(), 1u);
   // Deleting c by script leaves d alone. A layer deleted behind the map's back would otherwise
   // stay as a dangling entry.
   EXPECT_EQ(map()->getTileLayerObject(0), d);
}

TEST_F(K2DTileMapTest, DeleteWarningsAndAddingTwice)
{
   // One real layer makes the warning report '1' available and shows that the failing calls leave
   // it alone.
   k2dTileLayer* a = makeLayer();
   ConsoleCapture capture;
   run("deleteTileLayer(5)");
   run("deleteTileLayerId(99999)");
   run("addTileLayer(nothing)");
   run("removeTileLayer(nothing)");
   EXPECT_TRUE(hasLine(capture, "k2dTileMap::deleteTileLayer() - Invalid Tile Layer '5'!  Currently '1' Layers available."));
   EXPECT_TRUE(hasLine(capture, "k2dTileMap::deleteTileLayer() - Invalid TileLayer ID! (99999)"));
   EXPECT_TRUE(hasLine(capture, "Unable to find layer nothing for k2dTileMap::addTileLayer"));
   EXPECT_TRUE(hasLine(capture, "Unable to find layer nothing for k2dTileMap::removeTileLayer"));

   // The layer is already listed, so adding it again must not produce a second entry; a duplicate
   // would be visited and deleted twice.
   map()->addTileLayer(a);
   EXPECT_EQ(map()->getTileLayerCount(), 1u);
   run(std::string("deleteTileLayerId(") + a->getIdString() + ")");
   EXPECT_EQ(map()->getTileLayerCount(), 0u);
}

TEST_F(K2DTileMapTest, AddingAnotherScenesLayerTakesIt)
{
   // A second scene brings its own map, so the move crosses both a map and a scene boundary.
   k2dSceneGraph* other = makeRegistered<k2dSceneGraph>();
   ASSERT_NE(other, nullptr);
   k2dTileMap* otherMap = other->getGlobalTileMap();
   k2dTileLayer* layer = dynamic_cast<k2dTileLayer*>(Sim::findObject(otherMap->createTileLayer(2, 2, 8, 8)));
   ASSERT_NE(layer, nullptr);
   // This cell holds a node of the old map. The move has to release it there, since node counts
   // belong to one map.
   ASSERT_TRUE(layer->setStaticTile(1, 1, "pairMap", 1));

   map()->addTileLayer(layer);
   EXPECT_EQ(otherMap->getTileLayerCount(), 0u);
   EXPECT_EQ(otherMap->getTileNodeCount(), 0u);
   EXPECT_EQ(map()->getTileLayerCount(), 1u);
   EXPECT_EQ(layer->getOwner(), map());
   EXPECT_EQ(layer->getSceneGraph(), static_cast<k2dSceneGraphBase*>(mScene.getObject()));
   // Cells set now use this map's nodes.
   ASSERT_TRUE(layer->setStaticTile(0, 0, "pairMap", 0));
   EXPECT_EQ(map()->getTileNodeCount(), 1u);
   // The old scene goes away with its map. The layer and the tile set after the move must survive,
   // which fails if either still depends on the old map.
   other->deleteObject();
   EXPECT_STREQ(layer->getTileType(0, 0), "static pairMap 0");
}

TEST_F(K2DTileMapTest, StaticNodesAreSharedAcrossLayersAndReleased)
{
   k2dTileLayer* a = makeLayer();
   k2dTileLayer* b = makeLayer();
   // A baseline, because the image map may already be locked by others; only the difference is
   // checked.
   const S32 locksBefore = mPair->getLockCount();
   // Three cells use two frames, so there are two nodes: frame 1 with two references and frame 0
   // with one. The image map is locked once per node, not per cell, hence a rise of 2 and not 3.
   ASSERT_TRUE(a->setStaticTile(0, 0, "pairMap", 1));
   ASSERT_TRUE(b->setStaticTile(3, 2, "pairMap", 1));
   ASSERT_TRUE(b->setStaticTile(3, 3, "pairMap", 0));
   ASSERT_EQ(map()->getTileNodeCount(), 2u);
   k2dTileMap::cStaticTileNode* shared = map()->findStaticTileNode(mPair, 1);
   ASSERT_NE(shared, nullptr);
   EXPECT_EQ(shared->mReferenceCount, 2u);
   EXPECT_EQ(mPair->getLockCount(), locksBefore + 2);

   // One of the two users goes, so the node stays at the same address with its count down from 2
   // to 1.
   a->clearTile(0, 0);
   EXPECT_EQ(map()->findStaticTileNode(mPair, 1), shared);
   EXPECT_EQ(shared->mReferenceCount, 1u);
   // The last user goes, which frees the node and its lock. The shared pointer is dangling from
   // here on.
   b->clearTile(3, 2);
   EXPECT_EQ(map()->findStaticTileNode(mPair, 1), nullptr);
   EXPECT_EQ(map()->getTileNodeCount(), 1u);
   EXPECT_EQ(mPair->getLockCount(), locksBefore + 1);
   // With the frame 1 node gone, the remaining node sits at index 0 of the root list.
   EXPECT_EQ(map()->findRootTileNodeIndex(map()->findStaticTileNode(mPair, 0)), 0);
}

TEST_F(K2DTileMapTest, AnimatedNodesAreSharedUnlessUniqueAndTickedOnce)
{
   // Two frames over 0.32 seconds give each frame 0.16 seconds, which the tick count further down
   // relies on.
   Con::evaluate("datablock k2dAnimationDatablock(pairAnim) { imageMap = pairMap; animationFrames = \"0 1\"; "
                 "animationTime = 0.32; };");
   k2dAnimationDatablock* animation = dynamic_cast<k2dAnimationDatablock*>(Sim::findObject("pairAnim"));
   ASSERT_NE(animation, nullptr);
   k2dTileLayer* a = makeLayer();
   k2dTileLayer* b = makeLayer();
   ASSERT_TRUE(a->setAnimatedTile(0, 0, "pairAnim", false));
   ASSERT_TRUE(b->setAnimatedTile(1, 1, "pairAnim", false));
   EXPECT_STREQ(b->getTileType(1, 1), "animated pairAnim");
   ASSERT_EQ(map()->getTileNodeCount(), 1u);
   ASSERT_EQ(map()->getAnimationControllerCount(), 1u);
   // Kept to check that later cells and lookups still reach this very node and not a copy.
   k2dTileMap::cAnimationTileNode* shared = map()->findAnimationTileNode(animation);
   ASSERT_NE(shared, nullptr);
   EXPECT_EQ(shared->mReferenceCount, 2u);

   // A unique cell gets a node and controller of its own; later cells still
   // share the first node.
   ASSERT_TRUE(b->setAnimatedTile(2, 2, "pairAnim", true));
   ASSERT_TRUE(b->setAnimatedTile(3, 3, "pairAnim", false));
   EXPECT_EQ(map()->getTileNodeCount(), 2u);
   EXPECT_EQ(map()->getAnimationControllerCount(), 2u);
   // The users are (0, 0) of the first layer and (1, 1) and (3, 3) of the second; the unique cell
   // at (2, 2) doesn't count.
   EXPECT_EQ(shared->mReferenceCount, 3u);
   // The lookup must skip the unique node, or later shared cells would attach to it.
   EXPECT_EQ(map()->findAnimationTileNode(animation), shared);

   // Shared or not, each controller advances once per tick, like a lone one.
   k2dAnimationController lone;
   ASSERT_TRUE(lone.playAnimation("pairAnim", false, -1, false));
   // Seven steps of 0.032 give 0.224 seconds, past the 0.16 where frame 1 starts. If the shared
   // controller advanced once per cell it would take three steps a tick, 0.672 seconds, and no
   // longer match the lone one.
   tick(7);
   for (U32 i = 0; i < 7; ++i)
      lone.updateAnimation(0.032f);
   for (U32 i = 0; i < map()->getAnimationControllerCount(); ++i)
   {
      EXPECT_FLOAT_EQ(map()->getAnimationController(i)->getCurrentTime(), lone.getCurrentTime()) << i;
      EXPECT_EQ(map()->getAnimationController(i)->getCurrentFrameIndex(), 1) << i;
   }

   // resetLayer restarts the controllers of its tiles.
   a->resetLayer();
   // The second layer's cells use this controller too, so resetting one layer also restarts the
   // animation seen in the other.
   EXPECT_EQ(shared->mAnimationController.getCurrentTime(), 0.0f);

   // The last cell using a node releases it and its controller.
   b->clearTile(2, 2);
   EXPECT_EQ(map()->getAnimationControllerCount(), 1u);
   EXPECT_EQ(map()->findAnimationControllerIndex(&shared->mAnimationController), 0);
   a->clearTile(0, 0);
   b->clearTile(1, 1);
   // Overwriting a cell releases its old node just as clearing does. This is the third and last
   // reference, so the shared pointer must not be used afterwards.
   ASSERT_TRUE(b->setStaticTile(3, 3, "pairMap", 0));
   EXPECT_EQ(map()->findAnimationTileNode(animation), nullptr);
   EXPECT_EQ(map()->getAnimationControllerCount(), 0u);
   EXPECT_EQ(map()->getTileNodeCount(), 1u);

   // Anything but an animation datablock is refused, leaving the cell empty.
   ConsoleCapture capture;
   // The name exists but is an image map, so the type is checked and not just the lookup. The cell
   // held a static tile, and the refusal still drops it and its node.
   EXPECT_FALSE(b->setAnimatedTile(3, 3, "pairMap", false));
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setAnimatedTile() - Invalid k2dAnimationDatablock datablock (pairMap)"));
   EXPECT_STREQ(b->getTileType(3, 3), "");
   EXPECT_EQ(map()->getTileNodeCount(), 0u);
}

TEST_F(K2DTileMapTest, ActiveTilesHaveTheirOwnNodesAndAreTicked)
{
   k2dTileLayer* layer = makeLayer();
   // Returns the new tile's object id, or 0 on failure. Two cells of the same class get two
   // objects, unlike static cells with the same frame.
   const S32 first = layer->setActiveTile(0, 0, "k2dRecordingTile", nullptr);
   const S32 second = layer->setActiveTile(1, 0, "k2dRecordingTile", nullptr);
   ASSERT_NE(first, 0);
   ASSERT_NE(second, 0);
   EXPECT_EQ(map()->getTileNodeCount(), 2u);
   EXPECT_EQ(map()->getActiveTileCount(), 2u);
   k2dRecordingTile* tile = dynamic_cast<k2dRecordingTile*>(Sim::findObject(first));
   ASSERT_NE(tile, nullptr);
   // Guarded pointers are taken while the tiles are alive, so their deletion can be seen without
   // touching freed memory.
   SimObjectPtr<k2dActiveTile> firstAlive(tile);
   SimObjectPtr<k2dActiveTile> secondAlive(dynamic_cast<k2dActiveTile*>(Sim::findObject(second)));
   ASSERT_FALSE(secondAlive.isNull());
   // Placing a tile resets it exactly once, before any tick.
   EXPECT_EQ(tile->mResets, 1u);
   EXPECT_STREQ(layer->getTileType(0, 0), "active k2dRecordingTile");

   tick(3);
   EXPECT_EQ(tile->mTicks, 3u);

   // Replacing and clearing unregister the tiles.
   ASSERT_TRUE(layer->setStaticTile(0, 0, "pairMap", 0));
   EXPECT_TRUE(firstAlive.isNull());
   layer->clearTile(1, 0);
   EXPECT_TRUE(secondAlive.isNull());
   EXPECT_EQ(map()->getActiveTileCount(), 0u);
   EXPECT_EQ(map()->getTileNodeCount(), 1u);
}

TEST_F(K2DTileMapTest, TilesThatClearCellsInTheirTickLeaveTheWalkWhole)
{
   k2dTileLayer* layer = makeLayer();
   std::vector<k2dRecordingTile*> tiles;
   for (U32 x = 0; x < 4; ++x)
      tiles.push_back(dynamic_cast<k2dRecordingTile*>(Sim::findObject(layer->setActiveTile(x, 0, "k2dRecordingTile", nullptr))));
   // These two will be deleted during the tick, so only the guarded pointers may be used for them
   // afterwards. The raw entries 1 and 3 stay valid.
   SimObjectPtr<k2dActiveTile> first(tiles[0]), third(tiles[2]);
   // The first tile clears its own cell and the third one's; the rest still tick once.
   k2dRecordingTile::smOnTick = [&](k2dRecordingTile* tile) {
      // The hook runs for every recording tile. Once the first tile is deleted this pointer reads
      // null, so no later tile can match and the clearing happens once.
      if (tile == first.getObject())
      {
         // Deletes the tile whose tick is still running, so nothing after this may use it.
         layer->clearTile(0, 0);
         layer->clearTile(2, 0);
      }
   };
   tick();
   EXPECT_TRUE(first.isNull());
   EXPECT_TRUE(third.isNull());
   // Exactly 1 catches both errors of a list changed during its walk: a skipped tile would show 0,
   // one visited twice would show 2.
   EXPECT_EQ(tiles[1]->mTicks, 1u);
   EXPECT_EQ(tiles[3]->mTicks, 1u);
   EXPECT_EQ(map()->getActiveTileCount(), 2u);
   // The lambda refers to locals of this test, so it must be cleared before they go out of scope.
   k2dRecordingTile::smOnTick = nullptr;
   tick();
   EXPECT_EQ(tiles[1]->mTicks, 2u);
}

TEST_F(K2DTileMapTest, ActiveTileClassAndDatablockChecks)
{
   k2dTileLayer* layer = makeLayer();
   // The cell starts occupied, so the first refusal shows that the old tile is cleared even though
   // no new one is made.
   ASSERT_TRUE(layer->setStaticTile(2, 2, "pairMap", 0));
   Con::evaluate("datablock k2dActiveTileDatablock(goodTileData) { note = 1; };"
                 "datablock k2dImageMapDatablock(notTileData) { preload = 0; };");
   struct Case
   {
      const char* className;
      const char* datablock;
      const char* warning;
   };
   // Two rows fail on the class and two on the datablock. Each pair has a name that doesn't exist
   // and one that exists with the wrong type.
   const Case cases[] = {
      {"noSuchClass", nullptr, "k2dTileMap::createActiveTileNode() - Couldn't create k2dActiveTile class (noSuchClass)"},
      // A class that exists but is no active tile is never made.
      {"k2dSceneObject", nullptr, "k2dTileMap::createActiveTileNode() - Couldn't create k2dActiveTile class (k2dSceneObject)"},
      {"k2dRecordingTile", "nowhere", "k2dTileMap::createActiveTileNode() - k2dActiveTileDatablock Datablock is invalid! (nowhere)"},
      {"k2dRecordingTile", "notTileData", "k2dTileMap::createActiveTileNode() - k2dActiveTileDatablock Datablock is invalid! (notTileData)"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      // Comparing the root group's size before and after shows that a refusal leaves no stray
      // object there, even when the class was valid and only the datablock failed.
      const U32 objects = Sim::getRootGroup()->size();
      EXPECT_EQ(layer->setActiveTile(2, 2, c.className, c.datablock), 0) << c.className;
      EXPECT_TRUE(hasLine(capture, c.warning)) << c.className;
      // A failure is reported twice: by the map with the cause, then by the layer.
      EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setActiveTile() - Couldn't find create ActiveTile!"));
      EXPECT_STREQ(layer->getTileType(2, 2), "");
      EXPECT_EQ(Sim::getRootGroup()->size(), objects);
   }
   const S32 id = layer->setActiveTile(2, 2, "k2dRecordingTile", "goodTileData");
   ASSERT_NE(id, 0);
   k2dActiveTile* tile = dynamic_cast<k2dActiveTile*>(Sim::findObject(id));
   ASSERT_NE(tile, nullptr);
   EXPECT_STREQ(tile->getDatablock()->getName(), "goodTileData");
}

TEST_F(K2DTileMapTest, DeleteAllLayersLeavesNothing)
{
   k2dTileLayer* a = makeLayer();
   k2dTileLayer* b = makeLayer();
   // One static and one active tile, so that both kinds of node have to be released along with the
   // layers.
   ASSERT_TRUE(a->setStaticTile(0, 0, "pairMap", 0));
   ASSERT_NE(b->setActiveTile(1, 1, "k2dRecordingTile", nullptr), 0);
   run("deleteAllLayers()");
   EXPECT_EQ(map()->getTileLayerCount(), 0u);
   EXPECT_EQ(map()->getTileNodeCount(), 0u);
   EXPECT_EQ(map()->getActiveTileCount(), 0u);
}

TEST_F(K2DTileMapTest, DeletedMapReleasesLayersItNoLongerLists)
{
   k2dSceneGraph* other = makeRegistered<k2dSceneGraph>();
   k2dTileMap* otherMap = other->getGlobalTileMap();
   k2dTileLayer* layer = dynamic_cast<k2dTileLayer*>(Sim::findObject(otherMap->createTileLayer(2, 2, 8, 8)));
   ASSERT_NE(layer, nullptr);
   // Takes the layer off the list but leaves its owner set, so the map can't rely on its list
   // alone to find the layers that point at it.
   otherMap->removeTileLayer(layer);
   // Still naming the map, the unlisted layer can take tiles through it.
   ASSERT_TRUE(layer->setStaticTile(0, 0, "pairMap", 0));
   // Moves the layer into the fixture's scene so that it outlives the scene deleted next.
   mScene->addToScene(layer, true);
   other->deleteObject();
   // The deleted map has to clear both the owner and the cells; otherwise the layer would keep
   // pointers to a freed map and its nodes.
   EXPECT_EQ(layer->getOwner(), nullptr);
   EXPECT_STREQ(layer->getTileType(0, 0), "");
   ConsoleCapture capture;
   // Without an owner there is no map to supply a node, so the call is refused with a warning.
   EXPECT_FALSE(layer->setStaticTile(0, 0, "pairMap", 0));
   EXPECT_TRUE(hasLine(capture, "k2dTileLayer::setStaticTile() - The layer belongs to no Tile Map!"));
   layer->deleteObject();
}

TEST_F(K2DTileMapTest, LayersFollowTheMap)
{
   k2dTileLayer* a = makeLayer();
   k2dTileLayer* b = makeLayer();
   // Position, size and rotation are all given distinct values, so a value copied to the wrong
   // place would show.
   map()->setPosition(k2dVector(10.0f, -4.0f));
   map()->setSize(k2dVector(30.0f, 20.0f));
   map()->setRotation(15.0f);
   // The checks read each layer's parent physics, which is where this call writes the map's state.
   run("setAllLayersToParent()");
   for (k2dTileLayer* layer : {a, b})
   {
      EXPECT_FLOAT_EQ(layer->getParentPhysics().getPosition().x, 10.0f);
      EXPECT_FLOAT_EQ(layer->getParentPhysics().getPosition().y, -4.0f);
      EXPECT_FLOAT_EQ(layer->getParentPhysics().getSize().x, 30.0f);
      EXPECT_FLOAT_EQ(layer->getParentPhysics().getRotation(), 15.0f);
   }
}

TEST_F(K2DTileMapTest, ConsoleMethodsAreRegistered)
{
   // Each row holds the name, the smallest and largest argument count and the usage text. The
   // counts include the method name and the object, so 2 means no script arguments, and 3 to 6
   // lets createTileLayer take one to four values.
   const RegistrationRow rows[] = {
      {"createTileLayer", 3, 6,
       "(int tileCountX, int tileCountY, float tileSizeX, float tileSizeY) - Creates a Tile Layer.\n@param tileCountX "
       "The number of tiles in the X direction\n@param tileCountY The number of tiles in the Y direction\n@param "
       "tileSizeX The width of an individual tile\n@param tileSizeY The height of an individual tile\n@return Returns "
       "either the ID of the new layer or 0 on failure"},
      {"addTileLayer", 3, 3, "(k2dTileLayer layer) - Adds a layer to the map\n@param layer The layer to add to the tilemap\n@return No return value."},
      {"removeTileLayer", 3, 3, "(k2dTileLayer layer) Removes a layer from the map\n@param layer The layer to remove\n@return No return value."},
      {"deleteAllLayers", 2, 2, "() Deletes all Tile Layer(s).\n@return No return value."},
      {"deleteTileLayer", 3, 3, "(int layerIndex) - Deletes a Tile Layer.\n@param layerIndex The index of the layer to delete\n@return No return value."},
      {"deleteTileLayerId", 3, 3, "(int tileLayerID) - Deletes a Tile Layer (by Id).\n@param tileLayerID The ID of the layer to delete\n@return No return value."},
      {"getTileLayerCount", 2, 2, "() Get the number of layers in the tilemap.\n@return (int layerCount) The number of layers in the tilemap"},
      {"getTileLayer", 3, 3, "(int layerIndex) - Get a Tile Layer from the tilemap by Index.\n@param layerIndex The index of the layer you want to get\n@return (k2dTileLayer layer) the layer you requested"},
      {"setAllLayersToParent", 2, 2, "() - Synchronizes all tile-layers to parents position/size/rotation.@return No return value."},
   };
   expectRegistrations(Namespace::find(StringTable->insert("k2dTileMap")), rows);
   // One class record under the name.
   U32 count = 0;
   // Walks the linked list of all registered classes. Registering the class twice would add a
   // second record with the same name.
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (dStrcmp(rep->getClassName(), "k2dTileMap") == 0)
         ++count;
   EXPECT_EQ(count, 1u);
}
}
