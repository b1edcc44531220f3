// Tile layers copied through their stream: clone() and clone(true) from
// script, and copy() onto a layer of the map or onto one of no map. A copy
// is a layer of its source's scene and of its source's tile map, whose nodes
// make its tiles, and holds the same tiles cell by cell, their collision
// included (the fields clone(true) copies leave the tiles as they are).

#include <gtest/gtest.h>

#include <string>

#include "../console/consoleTestUtil.h"
#include "k2dTileTestSupport.h"

namespace
{
class K2DTileLayerCopyTest : public K2DTileFixture
{
protected:
   k2dTileLayer* mSource = nullptr;

   void SetUp() override
   {
      K2DTileFixture::SetUp();
      Con::evaluate("datablock k2dAnimationDatablock(copyAnim) { imageMap = pairMap; animationFrames = \"0 1\"; "
                    "animationTime = 0.32; };");
      // Static, animated (two sharing a node, one with a node of its own),
      // active and empty cells; one with a flip and a script, one whose
      // collision is on with a polygon of its own.
      mSource = makeLayer(3, 3, 16.0f);
      ASSERT_TRUE(mSource->setStaticTile(0, 0, "pairMap", 1));
      ASSERT_TRUE(mSource->setStaticTile(2, 0, "singleMap", 0));
      ASSERT_TRUE(mSource->setAnimatedTile(1, 1, "copyAnim", false));
      ASSERT_TRUE(mSource->setAnimatedTile(1, 2, "copyAnim", false));
      ASSERT_TRUE(mSource->setAnimatedTile(2, 1, "copyAnim", true));
      ASSERT_NE(mSource->setActiveTile(0, 2, "k2dRecordingTile", nullptr), 0);
      mSource->setTileFlip(0, 0, true, false);
      mSource->setTileScript(2, 0, "doThing();");
      const k2dVector triangle[3] = {{-1, -1}, {1, -1}, {0, 0.5f}};
      ASSERT_TRUE(mSource->setTileCollisionActive(2, 0, true));
      ASSERT_TRUE(mSource->setTileCollisionPolyCustom(2, 0, 3, triangle));
   }

   /// Every cell's type, flips, script and collision, row by row.
   static std::string cells(k2dTileLayer* layer)
   {
      std::string text = std::to_string(layer->getTileCountX()) + "x" + std::to_string(layer->getTileCountY()) + "\n";
      for (U32 y = 0; y < layer->getTileCountY(); ++y)
         for (U32 x = 0; x < layer->getTileCountX(); ++x)
         {
            bool flipX = false, flipY = false;
            layer->getTileFlip(x, y, flipX, flipY);
            const char* script = layer->getTileScript(x, y);
            // One text at a time: types and collisions are written into
            // the console's return buffer.
            text += std::to_string(x) + "," + std::to_string(y) + " '" + layer->getTileType(x, y) + "'";
            text += std::string(" flip ") + std::to_string(flipX) + std::to_string(flipY) + " script '" +
                    (script ? script : "") + "'";
            text += std::string(" collision '") + layer->getTileCollision(x, y) + "'\n";
         }
      return text;
   }

   /// The copy is a listed layer of the source's map, in the source's
   /// scene, with the same cells; its active cell holds a tile of its own.
   void expectSameLayer(k2dTileLayer* copy)
   {
      ASSERT_NE(copy, nullptr);
      EXPECT_NE(copy, mSource);
      EXPECT_EQ(copy->getSceneGraph(), mSource->getSceneGraph());
      EXPECT_EQ(copy->getOwner(), map());
      EXPECT_GE(map()->findTileLayerIndex(copy), 0);
      EXPECT_TRUE(copy->getIsChild());
      ASSERT_EQ(copy->getTileCountX(), 3u);
      ASSERT_EQ(copy->getTileCountY(), 3u);
      for (U32 y = 0; y < 3; ++y)
         for (U32 x = 0; x < 3; ++x)
         {
            // One at a time: the type is written into a shared buffer.
            const std::string type = copy->getTileType(x, y);
            EXPECT_EQ(type, mSource->getTileType(x, y)) << x << "," << y;
         }
      EXPECT_EQ(cells(copy), cells(mSource));
      k2dActiveTile* own = activeTileOf(copy, 0, 2);
      ASSERT_NE(own, nullptr);
      EXPECT_NE(own, activeTileOf(mSource, 0, 2));
   }
};

TEST_F(K2DTileLayerCopyTest, ClonesHoldTheSameTilesInTheSourcesMap)
{
   Con::evaluate((std::string(mSource->getIdString()) + ".marker = \"kept\";").c_str());
   for (const char* copyFields : {"", "false", "true"})
   {
      SCOPED_TRACE(std::string("clone(") + copyFields + ")");
      const U32 layers = map()->getTileLayerCount();
      ConsoleTest::ConsoleCapture capture;
      const std::string id = eval(std::string(mSource->getIdString()) + ".clone(" + copyFields + ")");
      EXPECT_TRUE(capture.lines.empty()) << capture.texts().front();
      k2dTileLayer* clone = dynamic_cast<k2dTileLayer*>(Sim::findObject(id.c_str()));
      ASSERT_NE(clone, nullptr) << "clone(" << copyFields << ") gave " << id;
      expectSameLayer(clone);
      EXPECT_EQ(map()->getTileLayerCount(), layers + 1);
      EXPECT_EQ(eval(id + ".marker"), std::string(copyFields) == "true" ? "kept" : "");

      // The tiles are made from the map's nodes: a static cell and the
      // animated cells that share a node use the source's; the cell with an
      // animated node of its own gets another of its own.
      for (const Point2I cell : {Point2I(0, 0), Point2I(1, 1), Point2I(1, 2)})
      {
         k2dTileLayer::tTileObject *made = nullptr, *original = nullptr;
         clone->getTileObject(cell.x, cell.y, made);
         mSource->getTileObject(cell.x, cell.y, original);
         ASSERT_TRUE(made && original);
         EXPECT_EQ(made->mpNode, original->mpNode) << cell.x << "," << cell.y;
      }
      k2dTileLayer::tTileObject *unique = nullptr, *sourceUnique = nullptr;
      clone->getTileObject(2, 1, unique);
      mSource->getTileObject(2, 1, sourceUnique);
      ASSERT_TRUE(unique && sourceUnique);
      EXPECT_NE(unique->mpNode, sourceUnique->mpNode);
   }

   // Listed in the map, the clones go with its layers; the map's nodes all go.
   map()->deleteAllTileLayers();
   EXPECT_EQ(map()->getTileLayerCount(), 0u);
   EXPECT_EQ(map()->getTileNodeCount(), 0u);
}

TEST_F(K2DTileLayerCopyTest, CopiesOntoLayersOfTheMapOrOfNoMap)
{
   k2dTileLayer* listed = makeLayer(1, 1, 4.0f);
   ASSERT_TRUE(listed->setStaticTile(0, 0, "singleMap", 0));
   k2dTileLayer* loose = addObject<k2dTileLayer>();
   ASSERT_EQ(loose->getOwner(), nullptr);
   for (k2dTileLayer* target : {listed, loose})
   {
      SCOPED_TRACE(target == listed ? "a layer of the map" : "a layer of no map");
      // One id at a time: the id text is a shared buffer.
      const std::string source = mSource->getIdString(), id = target->getIdString();
      ConsoleTest::ConsoleCapture capture;
      EXPECT_EQ(eval(id + ".copy(" + source + ")"), "1");
      EXPECT_TRUE(capture.lines.empty()) << capture.texts().front();
      expectSameLayer(target);
   }
}
}
