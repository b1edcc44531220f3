// Draw-order commands of a scene: reordering inside a layer (keys shifted or
// swapped, the scene's set reordered) and across layers.

#include "K2D/k2dSceneGraphTestSupport.h"
#include "platformLinux/consoleCapture.h"

namespace
{
// layerOf returns its objects in creation order, so index i starts with key i + 1. keys reads them
// back in that same index order, which means an expected vector gives each object's new key and
// not the sequence in which they draw.
class K2DDrawOrderTest : public K2DSceneGraphFixture
{
protected:
   /// n objects on one layer with keys 1..n.
   std::vector<k2dSceneObject*> layerOf(U32 n, U32 layer = 0)
   {
      std::vector<k2dSceneObject*> objects;
      for (U32 i = 0; i < n; ++i)
      {
         k2dSceneObject* o = addObject();
         o->setLayer(layer);
         // Replaces whatever key the object has after joining the scene, so the expected tables
         // can use small known numbers.
         o->mDrawOrder = (S32)i + 1;
         objects.push_back(o);
      }
      return objects;
   }
   static std::vector<S32> keys(const std::vector<k2dSceneObject*>& objects)
   {
      std::vector<S32> out;
      for (k2dSceneObject* o : objects)
         out.push_back(o->mDrawOrder);
      return out;
   }
};
} // namespace

TEST_F(K2DDrawOrderTest, CommandsShiftOrSwapKeysWithinTheLayer)
{
   // A higher key is nearer the front. FRONT on index 1 gives that object key 4, and the two that
   // were above it drop from 3 and 4 to 2 and 3. BACK on index 2 gives it key 1 and lifts the two
   // below it by one. FORWARD and BACKWARD trade keys with one neighbour and leave the rest alone.
   struct Case
   {
      S32 command;
      U32 index;
      std::vector<S32> keys;
   } cases[] = {
      {k2dSceneGraph::DRAWORDER_FRONT, 1, {1, 4, 2, 3}},
      {k2dSceneGraph::DRAWORDER_BACK, 2, {2, 3, 1, 4}},
      {k2dSceneGraph::DRAWORDER_FORWARD, 1, {1, 3, 2, 4}},
      {k2dSceneGraph::DRAWORDER_BACKWARD, 1, {2, 1, 3, 4}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.command);
      std::vector<k2dSceneObject*> objects = layerOf(4);
      // Another layer's objects take no part.
      layerOf(2, 7);
      EXPECT_TRUE(mScene->setLayerDrawOrder(objects[c.index], c.command));
      EXPECT_EQ(c.keys, keys(objects));
      // Each case needs layer 0 to itself, as objects left over would share keys 1 to 4 with the
      // next set.
      mScene->clearScene(true);
   }
}

TEST_F(K2DDrawOrderTest, TheSetFollowsTheNewOrder)
{
   std::vector<k2dSceneObject*> objects = layerOf(3);
   EXPECT_TRUE(mScene->setLayerDrawOrder(objects[0], k2dSceneGraph::DRAWORDER_FRONT));
   // The set runs from back to front, so the front-most object is its last entry.
   EXPECT_EQ(objects[0], mScene->last());
   // The object now holds the highest of the three keys, so this move has to carry it past both
   // others.
   EXPECT_TRUE(mScene->setLayerDrawOrder(objects[0], k2dSceneGraph::DRAWORDER_BACK));
   EXPECT_EQ(objects[0], mScene->first());
}

TEST_F(K2DDrawOrderTest, RefusalsChangeNothing)
{
   // The scene's tile map is a process-list object of its own.
   if (k2dTileMap* tileMap = mScene->getGlobalTileMap())
      mScene->removeFromScene(tileMap);
   k2dSceneObject* alone = addObject();
   // Makes sure the object really has no neighbour, since that is the reason for the refusal
   // below.
   ASSERT_EQ(1u, mScene->getProcessObjectCount());
   EXPECT_FALSE(mScene->setLayerDrawOrder(alone, k2dSceneGraph::DRAWORDER_BACK));
   mScene->clearScene(true);

   std::vector<k2dSceneObject*> objects = layerOf(3);
   // Index 2 already has the top key and index 0 the bottom one, so neither has anywhere to go in
   // the direction asked.
   EXPECT_FALSE(mScene->setLayerDrawOrder(objects[2], k2dSceneGraph::DRAWORDER_FRONT));
   EXPECT_FALSE(mScene->setLayerDrawOrder(objects[2], k2dSceneGraph::DRAWORDER_FORWARD));
   EXPECT_FALSE(mScene->setLayerDrawOrder(objects[0], k2dSceneGraph::DRAWORDER_BACK));
   EXPECT_FALSE(mScene->setLayerDrawOrder(objects[0], k2dSceneGraph::DRAWORDER_BACKWARD));
   // The middle object could move either way, which leaves the command itself as the only ground
   // for refusal.
   EXPECT_FALSE(mScene->setLayerDrawOrder(objects[1], k2dSceneGraph::DRAWORDER_INVALID));
   EXPECT_EQ((std::vector<S32>{1, 2, 3}), keys(objects));
}

TEST_F(K2DDrawOrderTest, AnObjectOfAnotherSceneWarns)
{
   k2dSceneGraph* other = makeRegistered<k2dSceneGraph>();
   k2dSceneObject* stranger = addObject(nullptr, other);
   // Gives mScene objects of its own, so the refusals cannot come from its being empty.
   layerOf(2);
   // Has to exist before the calls, as it must be listening when the warnings are printed.
   FileTests::ConsoleCapture console;
   EXPECT_FALSE(mScene->setLayerDrawOrder(stranger, k2dSceneGraph::DRAWORDER_FRONT));
   EXPECT_FALSE(mScene->setSceneDrawOrder(stranger, k2dSceneGraph::DRAWORDER_BACK));
   const std::string id = stranger->getIdString();
   EXPECT_TRUE(console.contains("warning: k2dSceneGraph::setLayerDrawOrder - Selected object is not in specified "
                                "scene! '" + id + "'."));
   EXPECT_TRUE(console.contains("warning: k2dSceneGraph::setSceneDrawOrder - Selected object is not in specified "
                                "scene! '" + id + "'."));
   // A BACK that went through would have moved the object to layer 31.
   EXPECT_EQ(0u, stranger->getLayer());
   other->deleteObject();
}

TEST_F(K2DDrawOrderTest, SceneOrderMovesAcrossLayers)
{
   std::vector<k2dSceneObject*> objects = layerOf(2, 5);
   // BACK goes to the back layer and succeeds even alone there.
   EXPECT_TRUE(mScene->setSceneDrawOrder(objects[0], k2dSceneGraph::DRAWORDER_BACK));
   // Layer 31 is the rearmost and layer 0 the front-most.
   EXPECT_EQ(31u, objects[0]->getLayer());
   // The other object has left layer 5, so this one is alone there and still moves.
   EXPECT_TRUE(mScene->setSceneDrawOrder(objects[1], k2dSceneGraph::DRAWORDER_FRONT));
   EXPECT_EQ(0u, objects[1]->getLayer());
   // Already front-most on layer 0: nothing changes.
   EXPECT_FALSE(mScene->setSceneDrawOrder(objects[1], k2dSceneGraph::DRAWORDER_FRONT));
   EXPECT_FALSE(mScene->setSceneDrawOrder(objects[1], k2dSceneGraph::DRAWORDER_INVALID));
}

TEST_F(K2DDrawOrderTest, ForwardPassesEmptyLayersToOnePlaceInFrontOfTheRearmost)
{
   std::vector<k2dSceneObject*> front = layerOf(3, 6);
   k2dSceneObject* mover = addObject();
   mover->setLayer(10);
   mover->mDrawOrder = 50;
   EXPECT_TRUE(mScene->setSceneDrawOrder(mover, k2dSceneGraph::DRAWORDER_FORWARD));
   EXPECT_EQ(6u, mover->getLayer());
   // Keys 1 and 2 have no whole number between them, so some keys on the layer must change to make
   // room. The checks therefore compare order and not exact values.
   EXPECT_LT(front[0]->mDrawOrder, mover->mDrawOrder);
   EXPECT_LT(mover->mDrawOrder, front[1]->mDrawOrder);
   EXPECT_LT(front[1]->mDrawOrder, front[2]->mDrawOrder);

   // BACKWARD mirrors it: one place behind the front-most of the next
   // occupied layer back.
   k2dSceneObject* lone = addObject();
   lone->setLayer(12);
   lone->mDrawOrder = 60;
   k2dSceneObject* back = addObject();
   back->setLayer(20);
   back->mDrawOrder = 70;
   k2dSceneObject* backer = addObject();
   backer->setLayer(20);
   backer->mDrawOrder = 80;
   EXPECT_TRUE(mScene->setSceneDrawOrder(lone, k2dSceneGraph::DRAWORDER_BACKWARD));
   // Layers 13 to 19 are empty and passed over. On layer 20 the front-most is the object with key
   // 80, so the newcomer lands between it and the one with key 70.
   EXPECT_EQ(20u, lone->getLayer());
   EXPECT_LT(back->mDrawOrder, lone->mDrawOrder);
   EXPECT_LT(lone->mDrawOrder, backer->mDrawOrder);
}

TEST_F(K2DDrawOrderTest, CommandTextsAreReadWithoutCase)
{
   // The results are written as plain numbers, so a change in the command values fails here too.
   EXPECT_EQ(0, k2dSceneGraph::getDrawOrderCommand("front"));
   EXPECT_EQ(1, k2dSceneGraph::getDrawOrderCommand("Back"));
   EXPECT_EQ(2, k2dSceneGraph::getDrawOrderCommand("FORWARD"));
   EXPECT_EQ(3, k2dSceneGraph::getDrawOrderCommand("backward"));
   // Text that matches none of the four commands gives 4.
   EXPECT_EQ(4, k2dSceneGraph::getDrawOrderCommand("SIDEWAYS"));
   EXPECT_EQ(4, k2dSceneGraph::getDrawOrderCommand(""));
}
