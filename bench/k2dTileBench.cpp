// Tile maps: filling a 1024 x 1024 layer with static tiles against filling
// a vector of records that share nodes found in a hash map (with 1 and 256
// frames, which must cost the same: nodes are never scanned), and a map
// tick with 1,000 animated nodes shared by 1,000 or by 100,000 cells (the
// same cost: each node's controller advances once). Collision queries over a
// 256 x 256 layer of collision-active tiles against collecting the bodies
// of the same cells from a vector indexed by cell, a scene tick of 1,000
// objects moving over that layer, and loading a 1024 x 1024 layer file
// against reading its bytes with fread.

#include <benchmark/benchmark.h>


#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "K2D/k2dAnimationDatablock.h"
#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileMap.h"
#include "k2dTileBenchSupport.h"

namespace
{

const U32 kSide = 1024;

using TileBench::tileMapReady;

/// A scene and its tile map.
k2dSceneGraph* tileScene()
{
   k2dSceneGraph* scene = new k2dSceneGraph;
   scene->registerObject();
   return scene;
}

void BM_TileLayerFillStatic(benchmark::State& state)
{
   if (!tileMapReady())
   {
      state.SkipWithError("no GL view for the image map");
      return;
   }
   const U32 frames = (U32)state.range(0);
   k2dSceneGraph* scene = tileScene();
   k2dTileMap* map = scene->getGlobalTileMap();
   for (auto _ : state)
   {
      const U32 id = (U32)map->createTileLayer(kSide, kSide, 16.0f, 16.0f);
      k2dTileLayer* layer = map->findTileLayer(id);
      for (U32 y = 0; y < kSide; ++y)
         for (U32 x = 0; x < kSide; ++x)
            layer->setStaticTile(x, y, "benchTiles", (x + y * kSide) % frames);
      benchmark::DoNotOptimize(layer);
      state.PauseTiming();
      map->deleteTileLayerId(id);
      state.ResumeTiming();
   }
   state.SetItemsProcessed((int64_t)state.iterations() * kSide * kSide);
   scene->deleteObject();
}
BENCHMARK(BM_TileLayerFillStatic)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);

/// The yardstick: records pointing at shared nodes found by (map, frame).
void BM_TileRecordFillBaseline(benchmark::State& state)
{
   struct Node
   {
      const void* map;
      U32 frame;
      U32 references;
   };
   struct Key
   {
      const void* map;
      U32 frame;
      bool operator==(const Key& o) const { return map == o.map && frame == o.frame; }
   };
   struct KeyHash
   {
      size_t operator()(const Key& k) const { return std::hash<const void*>()(k.map) ^ (k.frame * 2654435761u); }
   };
   const U32 frames = (U32)state.range(0);
   const void* mapId = &state;
   for (auto _ : state)
   {
      std::unordered_map<Key, Node, KeyHash> nodes;
      std::vector<Node*> cells(kSide * kSide, nullptr);
      for (U32 y = 0; y < kSide; ++y)
         for (U32 x = 0; x < kSide; ++x)
         {
            const Key key{mapId, (x + y * kSide) % frames};
            Node& node = nodes.emplace(key, Node{key.map, key.frame, 0}).first->second;
            node.references++;
            cells[x + y * kSide] = &node;
         }
      benchmark::DoNotOptimize(cells.data());
   }
   state.SetItemsProcessed((int64_t)state.iterations() * kSide * kSide);
}
BENCHMARK(BM_TileRecordFillBaseline)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);

/// 1,000 animations over the map ("benchTileAnim0" ...).
bool animationsReady()
{
   static bool ready = false;
   static bool tried = false;
   if (tried)
      return ready;
   tried = true;
   if (!tileMapReady())
      return false;
   for (U32 i = 0; i < 1000; ++i)
   {
      k2dAnimationDatablock* animation = new k2dAnimationDatablock;
      animation->mImageMapName = StringTable->insert("benchTiles");
      animation->mAnimationTime = 0.5f + (F32)(i % 7) * 0.1f;
      const std::string name = "benchTileAnim" + std::to_string(i);
      if (!animation->registerObject(name.c_str()))
         return false;
   }
   ready = true;
   return ready;
}

void BM_TileMapTickAnimatedNodes(benchmark::State& state)
{
   if (!animationsReady())
   {
      state.SkipWithError("no GL view for the image map");
      return;
   }
   const U32 cells = (U32)state.range(0);
   k2dSceneGraph* scene = tileScene();
   k2dTileMap* map = scene->getGlobalTileMap();
   const U32 side = 400;
   k2dTileLayer* layer = map->findTileLayer((U32)map->createTileLayer(side, side / 4 + 1, 16.0f, 16.0f));
   for (U32 i = 0; i < cells; ++i)
   {
      const std::string name = "benchTileAnim" + std::to_string(i % 1000);
      layer->setAnimatedTile(i % side, i / side, name.c_str(), false);
   }
   for (auto _ : state)
      map->integrateObject(0.0f, 0.032f);
   state.counters["nodes"] = 1000;
   scene->deleteObject();
}
BENCHMARK(BM_TileMapTickAnimatedNodes)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

/// A layer of side x side collision-active static tiles of 16 units, its
/// top-left corner at the origin.
k2dTileLayer* collisionLayer(k2dSceneGraph* scene, U32 side)
{
   k2dTileMap* map = scene->getGlobalTileMap();
   k2dTileLayer* layer = map->findTileLayer((U32)map->createTileLayer(side, side, 16.0f, 16.0f));
   const k2dVector size(16.0f * side, 16.0f * side);
   layer->setSize(size);
   layer->setPosition(size * 0.5f);
   layer->updateSpatialConfig(true);
   for (U32 y = 0; y < side; ++y)
      for (U32 x = 0; x < side; ++x)
      {
         layer->setStaticTile(x, y, "benchTiles", (x + y) % 256);
         layer->setTileCollisionActive(x, y, true);
      }
   return layer;
}

/// Areas of about two tiles square scattered over the layer.
std::vector<RectF> queryAreas(U32 side)
{
   std::vector<RectF> areas;
   U32 seed = 12345;
   for (U32 i = 0; i < 1024; ++i)
   {
      seed = seed * 1664525u + 1013904223u;
      const F32 x = (F32)(seed % (16 * side - 40));
      seed = seed * 1664525u + 1013904223u;
      const F32 y = (F32)(seed % (16 * side - 40));
      areas.push_back(RectF(x + 0.5f, y + 0.25f, 27.0f, 21.0f));
   }
   return areas;
}

void BM_TileAreaQuery(benchmark::State& state)
{
   if (!tileMapReady())
   {
      state.SkipWithError("no GL view for the image map");
      return;
   }
   k2dSceneGraph* scene = tileScene();
   k2dTileLayer* layer = collisionLayer(scene, 256);
   const std::vector<RectF> areas = queryAreas(256);
   size_t found = 0;
   for (auto _ : state)
      for (const RectF& area : areas)
         found += layer->getCollisionAreaPhysics(area).size();
   benchmark::DoNotOptimize(found);
   state.SetItemsProcessed((int64_t)state.iterations() * areas.size());
   scene->deleteObject();
}
BENCHMARK(BM_TileAreaQuery)->Unit(benchmark::kMicrosecond);

/// The yardstick: the bodies of the cells under each area, from a vector
/// indexed by cell, placed at their cells.
void BM_TileAreaQueryBaseline(benchmark::State& state)
{
   const U32 side = 256;
   const F32 tile = 16.0f;
   std::vector<k2dPhysics> bodies(side * side);
   std::vector<bool> active(side * side, true);
   const std::vector<RectF> areas = queryAreas(side);
   std::vector<k2dPhysics*> list;
   size_t found = 0;
   for (auto _ : state)
      for (const RectF& area : areas)
      {
         list.clear();
         const S32 x0 = (S32)(area.point.x / tile), y0 = (S32)(area.point.y / tile);
         const S32 x1 = (S32)mCeil((area.point.x + area.extent.x) / tile);
         const S32 y1 = (S32)mCeil((area.point.y + area.extent.y) / tile);
         for (S32 y = y0; y < y1; ++y)
            for (S32 x = x0; x < x1; ++x)
               if (active[x + y * side])
               {
                  k2dPhysics& body = bodies[x + y * side];
                  body.setPosition(k2dVector((x + 0.5f) * tile, (y + 0.5f) * tile));
                  list.push_back(&body);
               }
         found += list.size();
      }
   benchmark::DoNotOptimize(found);
   state.SetItemsProcessed((int64_t)state.iterations() * areas.size());
}
BENCHMARK(BM_TileAreaQueryBaseline)->Unit(benchmark::kMicrosecond);

/// One scene tick of 1,000 objects moving over the layer.
void BM_TileSceneTickMovingObjects(benchmark::State& state)
{
   if (!tileMapReady())
   {
      state.SkipWithError("no GL view for the image map");
      return;
   }
   k2dSceneGraph* scene = tileScene();
   collisionLayer(scene, 256);
   for (U32 i = 0; i < 1000; ++i)
   {
      k2dSceneObject* object = new k2dSceneObject;
      object->registerObject();
      scene->addToScene(object, false);
      object->setSize(k2dVector(6.0f, 6.0f));
      object->setPosition(k2dVector(40.0f + (F32)(i % 40) * 100.0f, 40.0f + (F32)(i / 40) * 160.0f));
      object->mUsesPhysics = true;
      object->setCollisionActive(true, false);
      object->setCollisionResponse(k2dPhysics::BOUNCE);
      object->setLinearVelocity(k2dVector((F32)(i % 7) * 10.0f - 30.0f, (F32)(i % 5) * 10.0f - 20.0f));
      object->updateSpatialConfig(true);
   }
   for (auto _ : state)
      scene->processTick();
   state.counters["objects"] = 1000;
   scene->deleteObject();
}
BENCHMARK(BM_TileSceneTickMovingObjects)->Unit(benchmark::kMillisecond);

/// Loading a 1024 x 1024 layer file of static tiles.
void BM_TileLayerFileLoad(benchmark::State& state)
{
   if (!tileMapReady())
   {
      state.SkipWithError("no GL view for the image map");
      return;
   }
   k2dSceneGraph* scene = tileScene();
   k2dTileMap* map = scene->getGlobalTileMap();
   k2dTileLayer* layer = map->findTileLayer((U32)map->createTileLayer(kSide, kSide, 16.0f, 16.0f));
   for (U32 y = 0; y < kSide; ++y)
      for (U32 x = 0; x < kSide; ++x)
         layer->setStaticTile(x, y, "benchTiles", (x + y * kSide) % 256);
   const std::string file = ImageMapBench::root() + "/tiles.lyr";
   if (!layer->saveTileLayer(file.c_str()))
   {
      state.SkipWithError("layer file not written");
      scene->deleteObject();
      return;
   }
   for (auto _ : state)
      layer->loadTileLayer(file.c_str());
   scene->deleteObject();
}
BENCHMARK(BM_TileLayerFileLoad)->Unit(benchmark::kMillisecond)->Iterations(2);

/// The yardstick: reading the same bytes with fread into a buffer made
/// (and so paged in) before timing starts and kept from run to run, as a
/// load into a layer that held tiles reuses its memory.
void BM_TileLayerFileRead(benchmark::State& state)
{
   const std::string file = ImageMapBench::root() + "/tiles.lyr";
   FILE* probe = std::fopen(file.c_str(), "rb");
   if (!probe)
   {
      state.SkipWithError("no layer file (run BM_TileLayerFileLoad first)");
      return;
   }
   std::fseek(probe, 0, SEEK_END);
   const long size = std::ftell(probe);
   std::fclose(probe);
   // The whole file, however large, into one buffer kept for every run.
   static std::vector<char> bytes;
   if (bytes.size() < (size_t)(size > 0 ? size : 1))
   {
      bytes.resize((size_t)(size > 0 ? size : 1));
      // A first read into new memory pays for mapping it: not timed.
      if (FILE* in = std::fopen(file.c_str(), "rb"))
      {
         benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), in));
         std::fclose(in);
      }
   }
   for (auto _ : state)
   {
      FILE* in = std::fopen(file.c_str(), "rb");
      if (!in)
      {
         state.SkipWithError("layer file gone");
         return;
      }
      const size_t got = size > 0 ? std::fread(bytes.data(), 1, (size_t)size, in) : 0;
      std::fclose(in);
      benchmark::DoNotOptimize(got);
      benchmark::ClobberMemory();
   }
   state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)(size > 0 ? size : 0));
}
BENCHMARK(BM_TileLayerFileRead)->Unit(benchmark::kMillisecond);
}
