// Active tiles: the "2DAT" streams of the base and the two sample tiles
// (golden bytes, the save-once rule, refused headers and cut bodies), the
// test tile's reset and pulse, and the turret's script methods.

#include <gtest/gtest.h>

#include <cmath>

#include "K2D/activeTiles/k2dGunTurret.h"
#include "K2D/activeTiles/k2dTestTile.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dStreamFrame.h"
#include "k2dStreamTestSupport.h"
#include "k2dTileTestSupport.h"

namespace
{
// Streams are checked as raw bytes: a tile saves into a memory stream and the result is compared
// with bytes built by k2dBytes, or built bytes are loaded into a fresh tile and the outcome and
// console warning are compared. The other tests drive tiles on a layer through scene ticks and a
// turret through script calls. Tiles built with made() are held by pointers that clear themselves
// on deletion, so TearDown deletes just those still alive, and does so before the base fixture is
// torn down.
class K2DActiveTileTest : public K2DTileFixture
{
protected:
   std::vector<SimObjectPtr<SimObject>> mMade;

   void TearDown() override
   {
      for (SimObjectPtr<SimObject>& object : mMade)
         if (object)
            object->deleteObject();
      K2DTileFixture::TearDown();
   }

   /// A registered object deleted when the test ends.
   template <class T>
   T* made()
   {
      T* object = makeRegistered<T>();
      mMade.emplace_back(object);
      return object;
   }

   static std::string bytesOf(k2dMemoryStream& stream)
   {
      return std::string(stream.getBytes().begin(), stream.getBytes().end());
   }

   /// Loads the bytes into a fresh registered tile of class T.
   template <class T>
   bool load(const std::string& bytes, T*& tile)
   {
      // The tile is handed back before the load is tried, so the caller has a valid pointer even
      // when the stream is refused.
      tile = made<T>();
      k2dMemoryStream stream;
      stream.write((U32)bytes.size(), bytes.data());
      // Writing leaves the position at the end; without the rewind the load would find no bytes.
      stream.rewind();
      k2dSceneObject::tSerialiseList objects;
      return tile->loadStream(stream, nullptr, objects, false);
   }
};

// The base and both derived tiles use this same tag, so only its position in the stream tells
// whose header it is.
const U32 kTag = k2dMakeStreamTag("2DAT");

TEST_F(K2DActiveTileTest, StreamsWriteTheirHeadersOncePerKey)
{
   k2dTestTile* tile = made<k2dTestTile>();
   tile->resetTile();
   // The step of 0.25 s after the reset is the time expected as the last four bytes below.
   tile->integrateObject(0.0f, 0.25f);
   k2dMemoryStream stream;
   ASSERT_TRUE(tile->saveStream(stream, 5, 0));
   EXPECT_EQ(bytesOf(stream), k2dBytes().u32(kTag).u32(1).u32(kTag).u32(1).f32(0.25f).data);
   // Key 5 is already in this stream, so the second save succeeds but adds nothing: five values of
   // four bytes stay 20.
   ASSERT_TRUE(tile->saveStream(stream, 5, 0));
   EXPECT_EQ(stream.getBytes().size(), 20u);

   k2dGunTurret* turret = made<k2dGunTurret>();
   k2dMemoryStream turretStream;
   ASSERT_TRUE(turret->saveStream(turretStream, 7, 0));
   ASSERT_TRUE(turret->saveStream(turretStream, 7, 0));
   // The turret has a header of its own but no body: base header, then turret header, 16 bytes
   // after two saves.
   EXPECT_EQ(bytesOf(turretStream), k2dBytes().u32(kTag).u32(1).u32(kTag).u32(1).data);

   k2dActiveTile* base = made<k2dActiveTile>();
   k2dMemoryStream baseStream;
   ASSERT_TRUE(base->saveStream(baseStream, 3, 0));
   EXPECT_EQ(bytesOf(baseStream), k2dBytes().u32(kTag).u32(1).data);
}

TEST_F(K2DActiveTileTest, LoadingChecksEachLevel)
{
   struct Case
   {
      std::string bytes;
      bool testTile;
      bool loads;
      const char* warning;
   };
   // The base header is read first, so a bad tag or version there is reported by k2dActiveTile
   // whatever follows. The row with "ab" keeps the 16 header bytes but only two of the four bytes
   // of the time, which must fail the load.
   const Case cases[] = {
      {k2dBytes().u32(kTag).u32(1).u32(kTag).u32(1).f32(0.5f).data, true, true, nullptr},
      {k2dBytes().u32(0x1234).u32(1).u32(kTag).u32(1).f32(0.5f).data, true, false,
       "k2dActiveTile::loadStream() - Invalid Stream Header ID!"},
      {k2dBytes().u32(kTag).u32(1).u32(0x1234).u32(1).f32(0.5f).data, true, false,
       "k2dTestTile::loadStream() - Invalid Stream Header ID!"},
      {k2dBytes().u32(kTag).u32(1).u32(kTag).u32(2).f32(0.5f).data, true, false,
       "k2dTestTile::loadStream() - Could not find handler for Version 2!"},
      {k2dBytes().u32(kTag).u32(3).data, true, false, "k2dActiveTile::loadStream() - Could not find handler for Version 3!"},
      {k2dBytes().u32(kTag).u32(1).u32(kTag).u32(1).data.substr(0, 16) + "ab", true, false, nullptr},
      {k2dBytes().u32(kTag).u32(1).u32(kTag).u32(1).data, false, true, nullptr},
      {k2dBytes().u32(kTag).u32(1).u32(kTag).u32(9).data, false, false,
       "k2dGunTurret::loadStream() - Could not find handler for Version 9!"},
      {k2dBytes().u32(kTag).u32(1).u32(0).u32(1).data, false, false, "k2dGunTurret::loadStream() - Invalid Stream Header ID!"},
   };
   for (const Case& c : cases)
   {
      // A new capture for each row keeps a warning printed by an earlier row from satisfying this
      // one.
      ConsoleCapture capture;
      bool loaded;
      if (c.testTile)
      {
         k2dTestTile* tile;
         loaded = load(c.bytes, tile);
         if (loaded)
         {
            // The time is looked at only after a successful load; a refused stream makes no
            // promise about it here.
            EXPECT_FLOAT_EQ(tile->mTime, 0.5f);
         }
      }
      else
      {
         k2dGunTurret* turret;
         loaded = load(c.bytes, turret);
      }
      EXPECT_EQ(loaded, c.loads) << (c.warning ? c.warning : "");
      if (c.warning)
      {
         EXPECT_TRUE(hasLine(capture, c.warning)) << c.warning;
      }
   }
}

TEST_F(K2DActiveTileTest, TestTilePulsesFromItsOwnPhase)
{
   k2dTileLayer* layer = makeLayer();
   // The returned id is that of the tile object created for the cell, which is how the test
   // reaches it.
   const S32 a = layer->setActiveTile(0, 0, "k2dTestTile", nullptr);
   const S32 b = layer->setActiveTile(1, 0, "k2dTestTile", nullptr);
   k2dTestTile* first = dynamic_cast<k2dTestTile*>(Sim::findObject(a));
   k2dTestTile* second = dynamic_cast<k2dTestTile*>(Sim::findObject(b));
   ASSERT_TRUE(first && second);
   EXPECT_STREQ(layer->getTileType(0, 0), "active k2dTestTile");
   for (F32 value : {first->mPhase, first->mColour.red, first->mColour.green, first->mColour.blue})
   {
      EXPECT_GE(value, 0.0f);
      EXPECT_LE(value, 1.0f);
   }
   EXPECT_NE(first->mPhase, second->mPhase);
   EXPECT_FLOAT_EQ(first->mTime, 0.0f);

   tick(40);
   // 40 ticks of 32 ms make 1.28 s, and the tile wraps its time at 1, leaving 0.28.
   const F32 expectedTime = std::fmod(40 * 0.032f, 1.0f);
   EXPECT_NEAR(first->mTime, expectedTime, 1e-4f);
   // The brightness is the wrapped sum of time and phase: with time 0.28 and a phase of 0.9 it is
   // 0.18, and each channel is scaled by it.
   const F32 k = std::fmod(first->mTime + first->mPhase, 1.0f);
   EXPECT_NEAR(first->getCurrentColour().red, k * first->mColour.red, 1e-5f);
   EXPECT_NEAR(first->getCurrentColour().blue, k * first->mColour.blue, 1e-5f);

   // Saved and loaded into a new tile: the time stays, phase and colour are new.
   k2dMemoryStream stream;
   ASSERT_TRUE(first->saveStream(stream, 9, 0));
   stream.rewind();
   const S32 c = layer->setActiveTile(2, 0, "k2dTestTile", nullptr);
   k2dTestTile* loaded = dynamic_cast<k2dTestTile*>(Sim::findObject(c));
   ASSERT_NE(loaded, nullptr);
   k2dSceneObject::tSerialiseList objects;
   ASSERT_TRUE(loaded->loadStream(stream, nullptr, objects, false));
   EXPECT_FLOAT_EQ(loaded->mTime, first->mTime);
   EXPECT_NE(loaded->mPhase, first->mPhase);
}

TEST_F(K2DActiveTileTest, TurretScriptMethods)
{
   // Made without made(), since the test deletes the turret itself at its end.
   k2dGunTurret* turret = makeRegistered<k2dGunTurret>();
   const std::string id = turret->getIdString();
   k2dSceneObject* target = addObject<k2dSceneObject>("turretTarget");
   struct Case
   {
      const char* call;
      const char* result;
      const char* warning;
   };
   // The rows share one turret and depend on their order: setFrame(0) fails while there is no
   // image map and succeeds once pairMap is set. An empty name is refused silently, an unknown one
   // with a warning.
   const Case cases[] = {
      {"setFrame(0)", "0", "k2dGunTurret::setFrame() - Cannot set Frame without existing k2dImageMapDatablock Datablock!"},
      {"setImageMap(\"\")", "0", nullptr},
      {"setImageMap(nothing)", "0", "k2dGunTurret::setImageMap() - k2dImageMapDatablock Datablock is invalid! (nothing)"},
      {"setImageMap(pairMap, 1)", "1", nullptr},
      {"setImageMap(singleMap, 1)", "0", "k2dGunTurret::setImageMap() - Invalid Frame #1 for k2dImageMapDatablock Datablock! (singleMap)"},
      {"setFrame(0)", "1", nullptr},
      {"setTrackObject(nothing)", "0", "k2dGunTurret::setTrackObject() - Track Object is invalid! (nothing)"},
      {"setTrackObject(turretTarget)", "1", nullptr},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_EQ(eval(id + "." + c.call), c.result) << c.call;
      if (c.warning)
      {
         EXPECT_TRUE(hasLine(capture, c.warning)) << c.call;
      }
      else
      {
         EXPECT_TRUE(capture.lines.empty()) << c.call;
      }
   }
   // The failed set kept the old image map and frame.
   EXPECT_EQ(turret->mImageMap.getPointer(), mPair);
   // The 0 comes from the setFrame(0) row, which replaced the frame 1 chosen together with
   // pairMap.
   EXPECT_EQ(turret->mFrame, 0u);
   ConsoleCapture capture;
   // pairMap accepted frame 1 above, and 2 is past its end. This warning names the turret's id,
   // not the datablock.
   EXPECT_EQ(eval(id + ".setFrame(2)"), "0");
   EXPECT_TRUE(hasLine(capture, "k2dGunTurret::setFrame() - Invalid Frame #2 for k2dImageMapDatablock Datablock! (" + id + ")"));
   EXPECT_EQ(turret->mTrackObject.getObject(), target);
   target->deleteObject();
   // The turret does not keep its target alive; its pointer clears when the target is deleted.
   EXPECT_TRUE(turret->mTrackObject.isNull());
   turret->deleteObject();
}
}
