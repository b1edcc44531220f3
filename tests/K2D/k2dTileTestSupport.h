#ifndef _KORVANE_TESTS_K2DTILETESTSUPPORT_H_
#define _KORVANE_TESTS_K2DTILETESTSUPPORT_H_

// What the tile map and tile layer tests share: a scene with two image maps
// made from a small generated image (a two-frame map and a one-frame map),
// an active tile that records what is done to it, and script helpers.

#include <functional>
#include <string>
#include <vector>

#include "../dgl/textureTestSupport.h"
#include "K2D/activeTiles/k2dActiveTile.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileMap.h"
#include "k2dImageMapTestSupport.h"
#include "k2dSceneGraphTestSupport.h"

/// The set of 2D datablocks survives the object system's restarts between
/// tests and takes its old id back when free at the time, which a later
/// object of the new run can then be given too: it registers under a fresh
/// id here before any datablock joins it.
inline void registerDatablockSetAfresh()
{
   SimSet* set = k2dBaseDatablock::get2DDatablockSet();
   if (!set->isProperlyAdded())
      set->registerObject();
}

/// An active tile that logs its resets, ticks and deletion.
class k2dRecordingTile : public k2dActiveTile
{
   typedef k2dActiveTile Parent;

public:
   static std::vector<std::string> smLog;
   /// Run at each tick of every recording tile (tests that change cells from a tick).
   static std::function<void(k2dRecordingTile*)> smOnTick;
   /// Run at each reset (tests that change the world while a layer loads).
   static std::function<void(k2dRecordingTile*)> smOnReset;
   U32 mResets = 0;
   U32 mTicks = 0;

   DECLARE_CONOBJECT(k2dRecordingTile);
   ~k2dRecordingTile() override
   {
      smLog.push_back(std::string("deleted ") + (getName() ? getName() : ""));
   }
   void resetTile() override
   {
      ++mResets;
      if (smOnReset)
         smOnReset(this);
   }
   void integrateObject(F32, F32) override
   {
      ++mTicks;
      if (smOnTick)
         smOnTick(this);
   }
};

class K2DTileFixture : public K2DSceneGraphFixture
{
protected:
   TextureTests::TextureEnvironment env;
   k2dImageMapDatablock* mPair = nullptr;     ///< two 16 x 16 frames
   k2dImageMapDatablock* mSingle = nullptr;   ///< one frame

   void SetUp() override
   {
      K2DSceneGraphFixture::SetUp();
      env.setUp();
      registerDatablockSetAfresh();
      ImageMapTests::resetPreferences();
      k2dImageMapDatablock::smHardwareMaxTextureSizeOverride = 1024;
      env.addFile("img/pair.png", TextureTests::pngOf(32, 16, [](U32 x, U32) {
                     return x < 16 ? ColorI(255, 0, 0, 255) : ColorI(0, 0, 255, 255);
                  }));
      mPair = ImageMapTests::declare(
         "pairMap", "imageName = \"img/pair.png\"; imageMode = CELL; cellWidth = 16; cellHeight = 16; preload = 0;");
      mSingle = ImageMapTests::declare("singleMap", "imageName = \"img/pair.png\"; imageMode = FULL; preload = 0;");
      k2dRecordingTile::smLog.clear();
      k2dRecordingTile::smOnTick = nullptr;
      k2dRecordingTile::smOnReset = nullptr;
   }

   void TearDown() override
   {
      k2dRecordingTile::smOnTick = nullptr;
      k2dRecordingTile::smOnReset = nullptr;
      if (mScene)
         mScene->deleteObject();
      K2DSceneGraphFixture::TearDown();
      k2dImageMapDatablock::smHardwareMaxTextureSizeOverride = -1;
      ImageMapTests::resetPreferences();
      env.tearDown();
   }

   k2dTileMap* map() { return mScene->getGlobalTileMap(); }

   /// A new layer of the scene's map.
   k2dTileLayer* makeLayer(U32 countX = 4, U32 countY = 4, F32 size = 16.0f)
   {
      k2dTileLayer* layer = dynamic_cast<k2dTileLayer*>(Sim::findObject(map()->createTileLayer(countX, countY, size, size)));
      EXPECT_NE(layer, nullptr);
      return layer;
   }

   /// A layer of `columns` x `rows` square tiles of side `tile`, every one
   /// colliding, in the given scene: immovable, it only receives, its top
   /// left corner at `topLeft` (a floor or a wall of tiles).
   k2dTileLayer* solidTiles(k2dSceneGraph* scene, U32 columns, U32 rows, F32 tile, const k2dVector& topLeft)
   {
      k2dTileLayer* layer =
         dynamic_cast<k2dTileLayer*>(Sim::findObject(scene->getGlobalTileMap()->createTileLayer(columns, rows, tile, tile)));
      EXPECT_NE(layer, nullptr);
      if (!layer)
         return nullptr;
      for (U32 x = 0; x < columns; ++x)
         for (U32 y = 0; y < rows; ++y)
         {
            EXPECT_TRUE(layer->setStaticTile(x, y, "pairMap", 0));
            EXPECT_TRUE(layer->setTileCollisionActive(x, y, true));
         }
      const k2dVector size(columns * tile, rows * tile);
      layer->setSize(size);
      layer->setPosition(topLeft + size * 0.5f);
      layer->updateSpatialConfig(true);
      layer->setCollisionActive(false, true);
      return layer;
   }

   /// Runs a script statement and returns what it evaluates to.
   static std::string eval(const std::string& code) { return Con::evaluate(("return " + code + ";").c_str()); }

   /// The active tile of a cell (or null).
   static k2dActiveTile* activeTileOf(k2dTileLayer* layer, U32 x, U32 y)
   {
      k2dTileLayer::tTileObject* tile = nullptr;
      if (!layer->getTileObject(x, y, tile) || !tile || tile->mpNode->mNodeType != k2dTileMap::ACTIVE_TILE)
         return nullptr;
      return static_cast<k2dTileMap::cActiveTileNode*>(tile->mpNode)->mActiveTile;
   }
};

#endif
