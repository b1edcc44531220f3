// Tile bodies made only when needed: a tile without a body streams exactly
// what a new body would, a block read equal to a new body's leaves the tile
// without one, and anything else is read into a body. Also the image-map
// look-up that static-tile sets remember between calls (and a load trusts
// between tiles that run no code), the record pool behind the cells, and
// body names kept in the body.

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dRecordPool.h"
#include "core/memStream.h"
#include "k2dTileTestSupport.h"

namespace
{
class K2DTileBodyTest : public K2DTileFixture
{
protected:
   std::string streamOf(k2dSceneObject* object)
   {
      std::vector<U8> buffer(1 << 20);
      MemStream stream((U32)buffer.size(), buffer.data());
      EXPECT_TRUE(object->saveStream(stream, mScene->getNextSerialiseID(), 0));
      return std::string((const char*)buffer.data(), stream.getPosition());
   }

   bool loadInto(k2dTileLayer* layer, const std::string& bytes)
   {
      layer->deleteLayer();
      MemStream stream((U32)bytes.size(), const_cast<char*>(bytes.data()), true, false);
      k2dSceneObject::tSerialiseList objects;
      return layer->loadStream(stream, mScene.getObject(), objects, true);
   }

   static bool hasBody(k2dTileLayer* layer, U32 x, U32 y)
   {
      k2dTileLayer::tTileObject* tile = nullptr;
      return layer->getTileObject(x, y, tile) && tile && tile->mpBody;
   }

   /// A 3 x 2 layer of static tiles; (1, 0) has collision and a triangle,
   /// (2, 1) a body moved away from where a new one stands.
   k2dTileLayer* filledLayer(F32 size)
   {
      k2dTileLayer* layer = makeLayer(3, 2, size);
      for (U32 y = 0; y < 2; ++y)
         for (U32 x = 0; x < 3; ++x)
            EXPECT_TRUE(layer->setStaticTile(x, y, "pairMap", (x + y) % 2));
      layer->setTileCollisionActive(1, 0, true);
      const k2dVector triangle[3] = {{-1, -1}, {1, -1}, {0, 0.5f}};
      EXPECT_TRUE(layer->setTileCollisionPolyCustom(1, 0, 3, triangle));
      layer->getTileBody(2, 1)->setPosition(k2dVector(7.0f, 9.0f));
      return layer;
   }
};

TEST_F(K2DTileBodyTest, TilesWithoutBodiesStreamWhatNewBodiesWrite)
{
   for (F32 size : {16.0f, 5.0f})
   {
      SCOPED_TRACE(size);
      k2dTileLayer* layer = filledLayer(size);
      EXPECT_FALSE(hasBody(layer, 0, 0));
      EXPECT_TRUE(hasBody(layer, 1, 0));
      const std::string lazy = streamOf(layer);
      const std::string triangleText = layer->getTileCollision(1, 0);
      // Every body made: the same bytes.
      for (U32 y = 0; y < 2; ++y)
         for (U32 x = 0; x < 3; ++x)
            ASSERT_NE(layer->getTileBody(x, y), nullptr);
      EXPECT_EQ(streamOf(layer), lazy);

      // Read back: only the two tiles whose blocks differ get bodies, and
      // the layer writes the same bytes again.
      ASSERT_TRUE(loadInto(layer, lazy));
      for (U32 y = 0; y < 2; ++y)
         for (U32 x = 0; x < 3; ++x)
            EXPECT_EQ(hasBody(layer, x, y), (x == 1 && y == 0) || (x == 2 && y == 1)) << x << "," << y;
      EXPECT_EQ(streamOf(layer), lazy);
      EXPECT_EQ(layer->getTileBody(2, 1)->getPosition(), k2dVector(7.0f, 9.0f));
      ASSERT_EQ(layer->getTileBody(1, 0)->getCollisionPolyBasis().size(), 3u);
      EXPECT_EQ(std::string(layer->getTileCollision(1, 0)), triangleText);
      // A body made later is a new tile's body for the current tile size.
      k2dPhysics* body = layer->getTileBody(0, 1);
      EXPECT_STREQ(body->getName(), "0 1");
      EXPECT_EQ(body->getSize(), k2dVector(size, size));
      EXPECT_TRUE(body->getImmovable());
      EXPECT_EQ(body->getCollisionPolyBasis().size(), 4u);
      map()->deleteAllTileLayers();
   }
}

TEST_F(K2DTileBodyTest, BlocksThatDifferOnlyInTheirNameAreReadIntoBodies)
{
   k2dTileLayer* layer = makeLayer(2, 1, 16.0f);
   ASSERT_TRUE(layer->setStaticTile(0, 0, "pairMap", 0));
   ASSERT_TRUE(layer->setStaticTile(1, 0, "pairMap", 1));
   std::string bytes = streamOf(layer);
   // The two bodies' names swapped: each block now names the other cell.
   const size_t first = bytes.find(std::string("\x03" "0 0", 4));
   const size_t second = bytes.find(std::string("\x03" "1 0", 4));
   ASSERT_NE(first, std::string::npos);
   ASSERT_NE(second, std::string::npos);
   bytes.replace(first + 1, 3, "1 0");
   bytes.replace(second + 1, 3, "0 0");
   ASSERT_TRUE(loadInto(layer, bytes));
   ASSERT_TRUE(hasBody(layer, 0, 0));
   ASSERT_TRUE(hasBody(layer, 1, 0));
   EXPECT_STREQ(layer->getTileBody(0, 0)->getName(), "1 0");
   EXPECT_STREQ(layer->getTileBody(1, 0)->getName(), "0 0");
}

TEST_F(K2DTileBodyTest, StreamsCutInsideANewBodysBlockStillFail)
{
   k2dTileLayer* layer = makeLayer(2, 1, 16.0f);
   ASSERT_TRUE(layer->setStaticTile(0, 0, "pairMap", 0));
   ASSERT_TRUE(layer->setStaticTile(1, 0, "pairMap", 1));
   const std::string bytes = streamOf(layer);
   const size_t name = bytes.find(std::string("\x03" "1 0", 4));
   ASSERT_NE(name, std::string::npos);
   for (size_t cut : {name - 20, name, name + 2})
   {
      SCOPED_TRACE(cut);
      EXPECT_FALSE(loadInto(layer, bytes.substr(0, cut)));
   }
   // Whole again: both tiles, neither with a body.
   ASSERT_TRUE(loadInto(layer, bytes));
   EXPECT_STREQ(layer->getTileType(1, 0), "static pairMap 1");
   EXPECT_FALSE(hasBody(layer, 0, 0));
   EXPECT_FALSE(hasBody(layer, 1, 0));
}

TEST_F(K2DTileBodyTest, TallColumnsNameEveryNewBodyAsItsCell)
{
   // Rows past 9, 99 and 999 give the names new digits; (0, 500) has a body
   // of its own and (1, 7) a body a new tile would have, out of turn.
   ResourceManager->setWriteablePath(env.root.c_str());
   k2dTileLayer* layer = makeLayer(2, 1005, 16.0f);
   for (U32 x = 0; x < 2; ++x)
      for (U32 y = 0; y < 1005; ++y)
         ASSERT_TRUE(layer->setStaticTile(x, y, "pairMap", (x + y) % 2));
   layer->getTileBody(0, 500)->setPosition(k2dVector(3.0f, 4.0f));
   ASSERT_NE(layer->getTileBody(1, 7), nullptr);
   const std::string lazy = streamOf(layer);
   const std::string file = env.root + "/tall.lyr";
   ASSERT_TRUE(layer->saveTileLayer(file.c_str()));

   auto expectOnlyMovedBody = [&](const char* how) {
      SCOPED_TRACE(how);
      U32 bodies = 0;
      for (U32 x = 0; x < 2; ++x)
         for (U32 y = 0; y < 1005; ++y)
            bodies += hasBody(layer, x, y) ? 1 : 0;
      EXPECT_EQ(bodies, 1u);
      EXPECT_TRUE(hasBody(layer, 0, 500));
      EXPECT_EQ(streamOf(layer), lazy);
   };
   ASSERT_TRUE(loadInto(layer, lazy));
   expectOnlyMovedBody("memory stream");
   ASSERT_TRUE(layer->loadTileLayer(file.c_str()));
   expectOnlyMovedBody("file");
   EXPECT_EQ(layer->getTileBody(0, 500)->getPosition(), k2dVector(3.0f, 4.0f));

   // Every body made and named the plain way: the same bytes.
   for (U32 x = 0; x < 2; ++x)
      for (U32 y = 0; y < 1005; ++y)
         ASSERT_NE(layer->getTileBody(x, y), nullptr);
   EXPECT_STREQ(layer->getTileBody(1, 1000)->getName(), "1 1000");
   EXPECT_EQ(streamOf(layer), lazy);
}

//------------------------------------------------------------------ image-map look-ups

TEST_F(K2DTileBodyTest, ALoadAsksForImageMapsAgainAfterTileCodeRan)
{
   // One column: static, active, static, static. The active tile's reset
   // renames the map and sets a later cell: neither that set nor the static
   // record after the active one may find the map by its old name.
   k2dTileLayer* layer = makeLayer(1, 4, 16.0f);
   ASSERT_TRUE(layer->setStaticTile(0, 0, "pairMap", 0));
   ASSERT_NE(layer->setActiveTile(0, 1, "k2dRecordingTile", nullptr), 0);
   ASSERT_TRUE(layer->setStaticTile(0, 2, "pairMap", 1));
   ASSERT_TRUE(layer->setStaticTile(0, 3, "pairMap", 0));
   const std::string bytes = streamOf(layer);

   // Untouched, the column loads whole.
   ASSERT_TRUE(loadInto(layer, bytes));
   EXPECT_STREQ(layer->getTileType(0, 3), "static pairMap 0");

   k2dRecordingTile::smOnReset = [&](k2dRecordingTile*) {
      mPair->assignName("renamedPairMap");
      EXPECT_FALSE(layer->setStaticTile(0, 3, "pairMap", 0));
      EXPECT_TRUE(layer->setStaticTile(0, 3, "renamedPairMap", 1));
   };
   EXPECT_FALSE(loadInto(layer, bytes));
   k2dRecordingTile::smOnReset = nullptr;
   EXPECT_STREQ(layer->getTileType(0, 0), "static renamedPairMap 0");
   EXPECT_STREQ(layer->getTileType(0, 2), "");
   EXPECT_STREQ(layer->getTileType(0, 3), "static renamedPairMap 1");

   // Named again: loads whole, the look-up finding the map once more.
   mPair->assignName("pairMap");
   ASSERT_TRUE(loadInto(layer, bytes));
   EXPECT_STREQ(layer->getTileType(0, 2), "static pairMap 1");
   EXPECT_STREQ(layer->getTileType(0, 3), "static pairMap 0");
}

TEST_F(K2DTileBodyTest, StaticTilesFindTheImageMapTheNameNamesNow)
{
   k2dTileLayer* layer = makeLayer(4, 1, 16.0f);
   ASSERT_TRUE(layer->setStaticTile(0, 0, "pairMap", 1));
   // Any case, an id and a path name it too.
   EXPECT_TRUE(layer->setStaticTile(1, 0, "PAIRMAP", 1));
   EXPECT_TRUE(layer->setStaticTile(2, 0, mPair->getIdString(), 1));
   EXPECT_STREQ(layer->getTileType(2, 0), "static pairMap 1");

   // Renamed: the old name finds nothing, the new one the same map.
   mPair->assignName("renamedMap");
   EXPECT_FALSE(layer->setStaticTile(3, 0, "pairMap", 0));
   EXPECT_TRUE(layer->setStaticTile(3, 0, "renamedMap", 0));
   EXPECT_STREQ(layer->getTileType(3, 0), "static renamedMap 0");

   // The name taken by an object of another class: not an image map.
   mPair->assignName("pairMap");
   EXPECT_TRUE(layer->setStaticTile(3, 0, "pairMap", 1));
   SimObject* other = new SimObject;
   ASSERT_TRUE(other->registerObject("pairMap"));
   EXPECT_FALSE(layer->setStaticTile(3, 0, "pairMap", 1));
   EXPECT_STREQ(layer->getTileType(3, 0), "");
   other->deleteObject();
   EXPECT_TRUE(layer->setStaticTile(3, 0, "pairMap", 1));

   // A name never interned, then interned by a new map of that name.
   EXPECT_FALSE(layer->setStaticTile(0, 0, "laterMapName", 0));
   mSingle->assignName("laterMapName");
   EXPECT_TRUE(layer->setStaticTile(0, 0, "laterMapName", 0));
   EXPECT_STREQ(layer->getTileType(0, 0), "static laterMapName 0");
}

//------------------------------------------------------------------ pool and names

TEST(K2DRecordPool, ReusesFreedSlotsAndGivesBlocksBackWhenEmpty)
{
   struct Record
   {
      int value;
      explicit Record(int v) : value(v) {}
   };
   k2dRecordPool<Record> pool;
   std::vector<Record*> records;
   for (int i = 0; i < 300; ++i)
      records.push_back(pool.make(i));
   EXPECT_EQ(pool.getLiveCount(), 300u);
   std::set<Record*> distinct(records.begin(), records.end());
   EXPECT_EQ(distinct.size(), 300u);
   for (int i = 0; i < 300; ++i)
      EXPECT_EQ(records[i]->value, i);

   // A freed slot is the next one handed out.
   Record* freed = records[17];
   pool.release(freed);
   Record* again = pool.make(1000);
   EXPECT_EQ(again, freed);
   EXPECT_EQ(again->value, 1000);
   EXPECT_EQ(records[16]->value, 16);
   EXPECT_EQ(records[18]->value, 18);
   records[17] = again;

   for (Record* record : records)
      pool.release(record);
   EXPECT_EQ(pool.getLiveCount(), 0u);
   pool.release(nullptr);
   Record* fresh = pool.make(5);
   EXPECT_EQ(fresh->value, 5);
   pool.release(fresh);
}

TEST(K2DRecordPool, KeptBlocksAreHandedOutAgainInOrder)
{
   struct Record
   {
      int value;
      explicit Record(int v) : value(v) {}
   };
   k2dRecordPool<Record> pool;
   pool.setKeptRecords(300);
   std::vector<Record*> first;
   for (int i = 0; i < 300; ++i)
      first.push_back(pool.make(i));
   const U64 capacity = pool.getCapacity();
   EXPECT_GE(capacity, 300u);
   // Released in another order: the slots still come back first to last.
   for (int i = 299; i >= 0; i -= 2)
      pool.release(first[i]);
   for (int i = 0; i < 300; i += 2)
      pool.release(first[i]);
   EXPECT_EQ(pool.getLiveCount(), 0u);
   EXPECT_EQ(pool.getCapacity(), capacity);
   for (int i = 0; i < 300; ++i)
   {
      Record* record = pool.make(i + 1000);
      ASSERT_EQ(record, first[i]) << i;
      EXPECT_EQ(record->value, i + 1000);
   }
   // Kept for fewer records: blocks past those that hold them go back.
   pool.setKeptRecords(100);
   for (Record* record : first)
      pool.release(record);
   EXPECT_GE(pool.getCapacity(), 100u);
   EXPECT_LT(pool.getCapacity(), capacity);
   Record* again = pool.make(7);
   EXPECT_EQ(again, first[0]);
   pool.release(again);
   // Nothing kept: every block given back, and the pool still works.
   pool.setKeptRecords(0);
   EXPECT_EQ(pool.getCapacity(), 0u);
   Record* fresh = pool.make(9);
   EXPECT_EQ(fresh->value, 9);
   pool.release(fresh);
   EXPECT_EQ(pool.getCapacity(), 0u);
}

TEST(K2DPhysicsNames, ShortAndLongNamesRoundTrip)
{
   const std::string longName(40, 'n');
   for (const std::string& name : {std::string(""), std::string("7 9"), std::string(15, 's'), std::string(16, 'x'), longName})
   {
      SCOPED_TRACE(name);
      k2dPhysics body;
      body.initialise(nullptr, name.c_str());
      EXPECT_EQ(std::string(body.getName()), name);
      k2dMemoryStream stream;
      ASSERT_TRUE(body.saveStream(stream, 99, 0));
      stream.rewind();
      k2dPhysics copy;
      copy.initialise(nullptr, "before");
      ASSERT_TRUE(copy.loadStream(stream, nullptr, nullptr, false));
      EXPECT_EQ(std::string(copy.getName()), name);
   }
   k2dPhysics unnamed;
   EXPECT_STREQ(unnamed.getName(), "");
}
}
