// Path grid searches: createPath on 64 x 64, 256 x 256 and 512 x 512 grids
// with 0 %, 20 % and 35 % blocked cells and weights 0 .. 9 elsewhere
// (fixed seeds), from corner to corner and between random pairs.
//
// A search is split in two: the grid's reset that reads every tile's
// custom data again (BM_PathGridClearMap, against filling the same cells
// from a byte grid made beforehand, BM_PathGridFillFromBytes), and the whole
// createPath (BM_PathGridCreatePath), against a textbook A* on the same
// cells with std::priority_queue that stops when the destination is popped
// (BM_PathGridTextbookAStar, its own per-search reset included);
// BM_PathGridCalculate times the search on one path object, without making
// and deleting the object that createPath adds; its reset only starts a new
// stamp (cells are reset and read as the search reaches them), so it is the
// search apart from any whole-grid setup. Before timing, every pair is
// checked to cost the same on both searches.
//
// The *Turns benchmarks run both sides of a comparison in the same loop,
// taking turns (and turns at going first) on the same pairs, and report each
// side's mean processor time and their ratio as counters: load from other
// processes hits both alike. BM_PathGridSearchTurns compares calculate
// (last argument 0) or the whole createPath (1) with the textbook search;
// BM_PathGridClearMapTurns compares clearMap with the byte fill. On a busy
// machine their ratios are the figures to read: the separate rows
// run at different times and see different load.
//
// Targets: the search within 1.5x of the textbook search; clearMap (the
// full reset a script's grid binding does) within 3x of the byte fill.

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "K2D/aStar/pathAStar2d.h"
#include "K2D/aStar/pathGrid2d.h"
#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dTileLayer.h"
#include "K2D/k2dTileMap.h"
#include "benchSim.h"

namespace
{
/// One grid of a benchmark: the scene, the layer's data and the search pairs.
struct Setup
{
   U32 side = 0;
   U32 blockedPercent = 0;
   k2dSceneGraph* scene = nullptr;
   k2dTileLayer* layer = nullptr;
   pathGrid2d* grid = nullptr;
   std::vector<S8> cells;   ///< weight 0 .. 9 or -1 blocked
   std::vector<std::pair<k2dVector, k2dVector>> pairs;
};

/// Made once per (side, blocked percent); kept for the run.
Setup& setupFor(U32 side, U32 blockedPercent)
{
   static std::vector<std::unique_ptr<Setup>> made;
   for (const std::unique_ptr<Setup>& s : made)
      if (s->side == side && s->blockedPercent == blockedPercent)
         return *s;
   ensureBenchSim();
   std::unique_ptr<Setup> s(new Setup);
   s->side = side;
   s->blockedPercent = blockedPercent;
   s->scene = new k2dSceneGraph;
   s->scene->registerObject();
   k2dTileMap* map = s->scene->getGlobalTileMap();
   s->layer = dynamic_cast<k2dTileLayer*>(Sim::findObject(map->createTileLayer(side, side, 1.0f, 1.0f)));
   s->layer->setSize(k2dVector((F32)side, (F32)side));
   s->layer->setPosition(k2dVector(side * 0.5f, side * 0.5f));
   s->layer->updateSpatialConfig(true);

   // One shared test-tile node carries every cell's custom data.
   k2dTileMap::cActiveTileNode* node = map->createActiveTileNode("k2dTestTile", nullptr);
   static const char* const texts[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
   std::mt19937 random(side * 100 + blockedPercent);
   std::uniform_int_distribution<U32> percent(0, 99);
   std::uniform_int_distribution<U32> weight(0, 9);
   s->cells.resize(side * side);
   for (U32 y = 0; y < side; ++y)
      for (U32 x = 0; x < side; ++x)
      {
         const bool blocked = percent(random) < blockedPercent;
         const S8 value = blocked ? -1 : (S8)weight(random);
         s->cells[x + side * y] = value;
         if (value == 0)
            continue;
         node->mReferenceCount++;
         s->layer->createTileObject(x, y, node);
         s->layer->setTileCustomData(x, y, texts[blocked ? 10 : value]);
      }
   // Corners and random pairs are kept free.
   auto freeCell = [&](U32 x, U32 y) {
      s->cells[x + side * y] = 0;
      s->layer->clearTile(x, y);
   };
   freeCell(0, 0);
   freeCell(side - 1, side - 1);
   s->pairs.push_back({k2dVector(0.5f, 0.5f), k2dVector(side - 0.5f, side - 0.5f)});
   std::uniform_int_distribution<U32> coordinate(0, side - 1);
   for (int i = 0; i < 8; ++i)
   {
      const U32 ax = coordinate(random), ay = coordinate(random), bx = coordinate(random), by = coordinate(random);
      freeCell(ax, ay);
      freeCell(bx, by);
      s->pairs.push_back({k2dVector(ax + 0.5f, ay + 0.5f), k2dVector(bx + 0.5f, by + 0.5f)});
   }

   s->grid = new pathGrid2d;
   s->grid->registerObject();
   s->scene->addToScene(s->grid, false);
   s->grid->setTileLayer(s->layer);
   made.emplace_back(std::move(s));
   return *made.back();
}

/// The textbook search: same neighbours, corner rule (corners not cut),
/// step costs and heuristic; stops when the destination is popped.
struct Textbook
{
   std::vector<F32> g;
   std::vector<U8> closed;

   F32 search(const std::vector<S8>& cells, S32 side, S32 sx, S32 sy, S32 dx, S32 dy)
   {
      static const S32 step[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
      static const F32 price[8] = {1.0f, 1.0f, 1.0f, 1.0f, 1.414214f, 1.414214f, 1.414214f, 1.414214f};
      const F32 inf = 1e30f;
      g.assign(cells.size(), inf);
      closed.assign(cells.size(), 0);
      auto free = [&](S32 x, S32 y) { return x >= 0 && y >= 0 && x < side && y < side && cells[x + side * y] >= 0; };
      typedef std::pair<F32, S32> Item;
      std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
      g[sx + side * sy] = 0.0f;
      open.push({0.0f, sx + side * sy});
      const S32 dest = dx + side * dy;
      while (!open.empty())
      {
         const S32 at = open.top().second;
         open.pop();
         if (at == dest)
            return g[at];
         if (closed[at])
            continue;
         closed[at] = 1;
         const S32 cx = at % side, cy = at / side;
         for (S32 d = 0; d < 8; ++d)
         {
            const S32 nx = cx + step[d][0], ny = cy + step[d][1];
            if (!free(nx, ny))
               continue;
            // A diagonal needs both cells beside it.
            if (d >= 4 && !(free(cx + step[d][0], cy) && free(cx, cy + step[d][1])))
               continue;
            const S32 n = nx + side * ny;
            // The destination's weight is not paid.
            const F32 ng = g[at] + price[d] + (n == dest ? 0.0f : (F32)cells[n]);
            if (ng < g[n])
            {
               g[n] = ng;
               const F32 ex = (F32)(dx - nx), ey = (F32)(dy - ny);
               open.push({ng + std::sqrt(ex * ex + ey * ey), n});
            }
         }
      }
      return -1.0f;
   }
};

S32 tileOf(F32 v)
{
   return (S32)v;
}

/// False (and the benchmark skipped) when a pair costs differently.
bool costsAgree(Setup& s, benchmark::State& state)
{
   Textbook textbook;
   for (const auto& pair : s.pairs)
   {
      const S32 id = s.grid->createPath(pair.first, pair.second, false, false);
      const S32 dx = tileOf(pair.second.x), dy = tileOf(pair.second.y);
      const F32 reference = textbook.search(s.cells, (S32)s.side, tileOf(pair.first.x), tileOf(pair.first.y), dx, dy);
      const F32 cost = id ? s.grid->getCell((U32)dx, (U32)dy).mG : -1.0f;
      if (id)
         s.grid->deleteAllPaths();
      if ((id == 0) != (reference < 0.0f) || std::fabs(cost - reference) > 1e-3f * getMax(1.0f, reference))
      {
         state.SkipWithError("createPath and the textbook search disagree on a path's cost");
         return false;
      }
   }
   return true;
}

void BM_PathGridCreatePath(benchmark::State& state)
{
   Setup& s = setupFor((U32)state.range(0), (U32)state.range(1));
   if (!costsAgree(s, state))
      return;
   const bool corners = state.range(2) == 0;
   size_t next = 0;
   for (auto _ : state)
   {
      const auto& pair = corners ? s.pairs[0] : s.pairs[1 + next++ % (s.pairs.size() - 1)];
      const S32 id = s.grid->createPath(pair.first, pair.second, false, false);
      benchmark::DoNotOptimize(id);
      if (id)
         s.grid->deleteAllPaths();
   }
}

/// A path object to search with, from the first pair that has a path
/// (failed searches are timed as well); null, with the benchmark skipped,
/// when no pair has one.
pathAStar2d* anyPathObject(Setup& s, benchmark::State& state)
{
   S32 id = 0;
   for (size_t i = 0; i < s.pairs.size() && !id; ++i)
      id = s.grid->createPath(s.pairs[i].first, s.pairs[i].second, false, false);
   pathAStar2d* path = dynamic_cast<pathAStar2d*>(Sim::findObject(id));
   if (!path)
      state.SkipWithError("no pair has a path");
   return path;
}

/// The search alone on one path object: clearMap and the loop.
void BM_PathGridCalculate(benchmark::State& state)
{
   Setup& s = setupFor((U32)state.range(0), (U32)state.range(1));
   const bool corners = state.range(2) == 0;
   pathAStar2d* path = anyPathObject(s, state);
   if (!path)
      return;
   size_t next = 0;
   for (auto _ : state)
   {
      const auto& pair = corners ? s.pairs[0] : s.pairs[1 + next++ % (s.pairs.size() - 1)];
      benchmark::DoNotOptimize(path->calculate(pair.first, pair.second, false, false));
   }
   s.grid->deleteAllPaths();
}

void BM_PathGridTextbookAStar(benchmark::State& state)
{
   Setup& s = setupFor((U32)state.range(0), (U32)state.range(1));
   const bool corners = state.range(2) == 0;
   Textbook textbook;
   size_t next = 0;
   for (auto _ : state)
   {
      const auto& pair = corners ? s.pairs[0] : s.pairs[1 + next++ % (s.pairs.size() - 1)];
      benchmark::DoNotOptimize(textbook.search(s.cells, (S32)s.side, tileOf(pair.first.x), tileOf(pair.first.y),
                                               tileOf(pair.second.x), tileOf(pair.second.y)));
   }
}

void BM_PathGridClearMap(benchmark::State& state)
{
   Setup& s = setupFor((U32)state.range(0), (U32)state.range(1));
   for (auto _ : state)
   {
      s.grid->clearMap(true);
      benchmark::ClobberMemory();
   }
}

/// The reference reset: the same cells filled from the byte grid.
void fillFromBytes(const Setup& s, std::vector<pathGrid2d::GridCell>& cells)
{
   for (size_t i = 0; i < cells.size(); ++i)
   {
      pathGrid2d::GridCell& cell = cells[i];
      cell.mOpen = true;
      cell.mG = cell.mH = cell.mF = 0.0f;
      cell.mParentX = cell.mParentY = -1.0f;
      cell.mPassable = s.cells[i] >= 0;
      cell.mWeight = s.cells[i] > 0 ? (U32)s.cells[i] : 0;
   }
}

void BM_PathGridFillFromBytes(benchmark::State& state)
{
   Setup& s = setupFor((U32)state.range(0), (U32)state.range(1));
   std::vector<pathGrid2d::GridCell> cells(s.cells.size());
   for (auto _ : state)
   {
      fillFromBytes(s, cells);
      benchmark::DoNotOptimize(cells.data());
      benchmark::ClobberMemory();
   }
}

/// This thread's processor time in seconds: other processes' load shows in
/// it only through shared caches, not as time spent waiting for a core.
double threadSeconds()
{
   timespec now;
   clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
   return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

/// Processor seconds spent in fn run count times.
template <class Fn>
double timed(U32 count, Fn&& fn)
{
   const double begin = threadSeconds();
   for (U32 i = 0; i < count; ++i)
      fn();
   return threadSeconds() - begin;
}

/// Runs per turn: enough for a turn of some 100 us, so that reading the
/// clock weighs little on short searches.
template <class Fn>
U32 runsPerTurn(Fn&& fn)
{
   const double once = timed(1, fn);
   return (U32)getMax(1.0, getMin(1000.0, 100e-6 / getMax(once, 1e-9)));
}

void reportTurns(benchmark::State& state, double ours, double reference, U32 runs)
{
   const double n = (double)state.iterations() * runs;
   state.counters["ours_us"] = n ? ours * 1e6 / n : 0.0;
   state.counters["ref_us"] = n ? reference * 1e6 / n : 0.0;
   state.counters["ratio"] = reference > 0.0 ? ours / reference : 0.0;
}

/// calculate on one path object (range 3 == 0) or the whole createPath
/// (range 3 == 1), against the textbook search, taking turns.
void BM_PathGridSearchTurns(benchmark::State& state)
{
   Setup& s = setupFor((U32)state.range(0), (U32)state.range(1));
   if (!costsAgree(s, state))
      return;
   const bool corners = state.range(2) == 0;
   const bool wholeCreate = state.range(3) != 0;
   pathAStar2d* path = anyPathObject(s, state);
   if (!path)
      return;
   Textbook textbook;
   double ours = 0.0, reference = 0.0;
   size_t next = 0;
   bool oursFirst = true;
   // A turn runs each side on the same pairs.
   U32 runs = 1;
   bool calibrated = false;
   for (auto _ : state)
   {
      const size_t first = next;
      auto pairAt = [&]() -> const std::pair<k2dVector, k2dVector>& {
         return corners ? s.pairs[0] : s.pairs[1 + next++ % (s.pairs.size() - 1)];
      };
      auto runOurs = [&] {
         const auto& pair = pairAt();
         if (wholeCreate)
         {
            const S32 made = s.grid->createPath(pair.first, pair.second, false, false);
            benchmark::DoNotOptimize(made);
            if (made)
               s.grid->deletePathId(made);
         }
         else
            benchmark::DoNotOptimize(path->calculate(pair.first, pair.second, false, false));
      };
      auto runReference = [&] {
         const auto& pair = pairAt();
         benchmark::DoNotOptimize(textbook.search(s.cells, (S32)s.side, tileOf(pair.first.x), tileOf(pair.first.y),
                                                  tileOf(pair.second.x), tileOf(pair.second.y)));
      };
      if (!calibrated)
      {
         runs = runsPerTurn(runOurs);
         next = first;
         calibrated = true;
      }
      if (oursFirst)
      {
         ours += timed(runs, runOurs);
         next = first;
         reference += timed(runs, runReference);
      }
      else
      {
         reference += timed(runs, runReference);
         next = first;
         ours += timed(runs, runOurs);
      }
      oursFirst = !oursFirst;
   }
   s.grid->deleteAllPaths();
   reportTurns(state, ours, reference, runs);
}

/// clearMap against the byte fill, taking turns.
void BM_PathGridClearMapTurns(benchmark::State& state)
{
   Setup& s = setupFor((U32)state.range(0), (U32)state.range(1));
   std::vector<pathGrid2d::GridCell> cells(s.cells.size());
   double ours = 0.0, reference = 0.0;
   bool oursFirst = true;
   U32 runs = 1;
   bool calibrated = false;
   for (auto _ : state)
   {
      auto runOurs = [&] {
         s.grid->clearMap(true);
         benchmark::ClobberMemory();
      };
      auto runReference = [&] {
         fillFromBytes(s, cells);
         benchmark::DoNotOptimize(cells.data());
         benchmark::ClobberMemory();
      };
      if (!calibrated)
      {
         runs = runsPerTurn(runOurs);
         calibrated = true;
      }
      if (oursFirst)
      {
         ours += timed(runs, runOurs);
         reference += timed(runs, runReference);
      }
      else
      {
         reference += timed(runs, runReference);
         ours += timed(runs, runOurs);
      }
      oursFirst = !oursFirst;
   }
   reportTurns(state, ours, reference, runs);
}

void searchArgs(benchmark::internal::Benchmark* b)
{
   for (int side : {64, 256, 512})
      for (int blocked : {0, 20, 35})
         for (int pairs : {0, 1})
            b->Args({side, blocked, pairs});
}

void turnArgs(benchmark::internal::Benchmark* b)
{
   for (int whole : {0, 1})
      for (int side : {64, 256, 512})
         for (int blocked : {0, 20, 35})
            for (int pairs : {0, 1})
               b->Args({side, blocked, pairs, whole});
}

void gridArgs(benchmark::internal::Benchmark* b)
{
   for (int side : {64, 256, 512})
      for (int blocked : {0, 20, 35})
         b->Args({side, blocked});
}
}

BENCHMARK(BM_PathGridCreatePath)->Apply(searchArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathGridCalculate)->Apply(searchArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathGridTextbookAStar)->Apply(searchArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathGridClearMap)->Apply(gridArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathGridFillFromBytes)->Apply(gridArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathGridSearchTurns)->Apply(turnArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathGridClearMapTurns)->Apply(gridArgs)->Unit(benchmark::kMicrosecond);
