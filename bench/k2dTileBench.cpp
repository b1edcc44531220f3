// Tile maps: filling a 1024 x 1024 layer with static tiles against filling
// a vector of records that share nodes found in a hash map (with 1 and 256
// frames, which must cost the same: nodes are never scanned), and a map
// tick with 1,000 animated nodes shared by 1,000 or by 100,000 cells (the
// same cost: each node's controller advances once).

#include <benchmark/benchmark.h>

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
}
