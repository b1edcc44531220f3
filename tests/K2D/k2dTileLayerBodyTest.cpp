// Tile bodies made only when needed: a tile without a body streams exactly
// what a new body would, a block read equal to a new body's leaves the tile
// without one, and anything else is read into a body. Also the image-map
// look-up that static-tile sets remember between calls, the record pool
// behind the cells, and body names kept in the body.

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

//------------------------------------------------------------------ image-map look-ups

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
