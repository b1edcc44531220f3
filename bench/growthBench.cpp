// Costs that must stay flat per item as a game grows: adding objects to a
// scene and taking them out again, adding set members and removing them in
// either order, and reading global array cells (through the interpreter and
// through the string table alone), each at 1,000, 10,000 and 100,000 items
// (1,000,000 where that is quick), and deleting an array by pattern. The
// counter "per_item" is the time per item; it should not grow with the size
// (within 2x across the sizes).
//
// Every size does the same work per item in the same pattern: the reads are
// a million at each size, in the same scattered order, and each pass starts
// from the same state (what a pass fills is made again, untimed, before the
// next). A large table still misses the caches on scattered reads where a
// small one does not; to tell that apart from work that grows, count
// instructions: the timed part of each benchmark is one function named
// timed..., and bench/growthCounts.sh runs each benchmark and size alone
// under callgrind and prints that function's instructions per item, which
// must be flat across the sizes.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneObject.h"
#include "benchSim.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/simBase.h"
#include "core/stringTable.h"

#define BENCH_TIMED __attribute__((noinline))

namespace
{
void perItem(benchmark::State& state, U32 items)
{
   state.counters["per_item"] =
      benchmark::Counter((double)items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

//---------------------------------------------------------------- scenes

/// n registered scene objects, made again for each pass; they all start at
/// the origin, so they share its bins of the scene's container.
struct SceneObjects
{
   std::vector<k2dSceneObject*> objects;
   explicit SceneObjects(U32 n) : objects(n) { ensureBenchSim(); }
   void make()
   {
      for (k2dSceneObject*& object : objects)
      {
         object = new k2dSceneObject;
         object->registerObject();
      }
   }
   static k2dSceneGraph* newScene()
   {
      k2dSceneGraph* scene = new k2dSceneGraph;
      scene->registerObject();
      return scene;
   }
};

BENCH_TIMED void timedSceneAdds(k2dSceneGraph* scene, const std::vector<k2dSceneObject*>& objects)
{
   for (k2dSceneObject* object : objects)
      scene->addObject(object);
}

/// n registered scene objects added to a new scene one by one, as a
/// script's `%scene.add(%object)` adds them.
void BM_SceneAddObjects(benchmark::State& state)
{
   SceneObjects s((U32)state.range(0));
   for (auto _ : state)
   {
      state.PauseTiming();
      k2dSceneGraph* scene = SceneObjects::newScene();
      s.make();
      state.ResumeTiming();
      timedSceneAdds(scene, s.objects);
      state.PauseTiming();
      benchmark::DoNotOptimize(scene->size());
      scene->deleteObject();   // takes its objects with it
      state.ResumeTiming();
   }
   perItem(state, (U32)s.objects.size());
}
BENCHMARK(BM_SceneAddObjects)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCH_TIMED void timedSceneRemovals(k2dSceneGraph* scene, const std::vector<k2dSceneObject*>& objects,
                                    bool newestFirst)
{
   if (newestFirst)
      for (size_t i = objects.size(); i-- > 0;)
         scene->removeFromScene(objects[i]);
   else
      for (k2dSceneObject* object : objects)
         scene->removeFromScene(object);
}

/// n objects of one scene, sharing its bins, leave it one by one (range(1):
/// 0 in the order they joined, 1 newest first).
void BM_SceneRemoveObjects(benchmark::State& state)
{
   SceneObjects s((U32)state.range(0));
   const bool newestFirst = state.range(1) != 0;
   for (auto _ : state)
   {
      state.PauseTiming();
      k2dSceneGraph* scene = SceneObjects::newScene();
      s.make();
      for (k2dSceneObject* object : s.objects)
         scene->addToScene(object, false);
      state.ResumeTiming();
      timedSceneRemovals(scene, s.objects, newestFirst);
      state.PauseTiming();
      benchmark::DoNotOptimize(scene->size());
      for (k2dSceneObject* object : s.objects)
         object->deleteObject();
      scene->deleteObject();
      state.ResumeTiming();
   }
   state.SetLabel(newestFirst ? "newest first" : "oldest first");
   perItem(state, (U32)s.objects.size());
}
BENCHMARK(BM_SceneRemoveObjects)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

BENCH_TIMED void timedScriptSceneAdds(k2dSceneGraph* scene, const char* count)
{
   Con::executef(3, "benchSceneAdds", scene->getIdString(), count);
}

/// The script loop `%scene.add(new k2dSceneObject());`, n times: creation,
/// registration and the add, through the interpreter.
void BM_SceneAddObjectsScript(benchmark::State& state)
{
   ensureBenchSim();
   static bool defined = false;
   if (!defined)
   {
      defined = true;
      Con::evaluate("function benchSceneAdds(%scene, %n)"
                    "{ for (%i = 0; %i < %n; %i++) %scene.add(new k2dSceneObject()); }");
   }
   const U32 n = (U32)state.range(0);
   char count[16];
   dSprintf(count, sizeof(count), "%u", n);
   for (auto _ : state)
   {
      state.PauseTiming();
      k2dSceneGraph* scene = SceneObjects::newScene();
      state.ResumeTiming();
      timedScriptSceneAdds(scene, count);
      state.PauseTiming();
      if (scene->size() < n)
         state.SkipWithError("the objects did not join the scene");
      scene->deleteObject();
      state.ResumeTiming();
   }
   perItem(state, n);
}
BENCHMARK(BM_SceneAddObjectsScript)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

//---------------------------------------------------------------- sets

/// n registered plain objects, deleted with the holder.
struct Members
{
   std::vector<SimObject*> objects;
   explicit Members(U32 n) : objects(n)
   {
      ensureBenchSim();
      for (SimObject*& object : objects)
      {
         object = new SimObject;
         object->registerObject();
      }
   }
   ~Members()
   {
      for (SimObject* object : objects)
         object->deleteObject();
   }
   static SimSet* newSet()
   {
      SimSet* set = new SimSet;
      set->registerObject();
      return set;
   }
};

BENCH_TIMED void timedSetAdds(SimSet* set, const std::vector<SimObject*>& objects)
{
   for (SimObject* object : objects)
      set->addObject(object);
}

void BM_SetAddMembers(benchmark::State& state)
{
   const U32 n = (U32)state.range(0);
   Members members(n);
   for (auto _ : state)
   {
      state.PauseTiming();
      SimSet* set = Members::newSet();
      state.ResumeTiming();
      timedSetAdds(set, members.objects);
      state.PauseTiming();
      benchmark::DoNotOptimize(set->size());
      set->deleteObject();
      state.ResumeTiming();
   }
   perItem(state, n);
}
BENCHMARK(BM_SetAddMembers)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

BENCH_TIMED void timedSetRemovals(SimSet* set, const std::vector<SimObject*>& objects, bool newestFirst)
{
   if (newestFirst)
      for (size_t i = objects.size(); i-- > 0;)
         set->removeObject(objects[i]);
   else
      for (SimObject* object : objects)
         set->removeObject(object);
}

/// range(1): 0 removes the members in the order they were added, 1 newest first.
void BM_SetRemoveMembers(benchmark::State& state)
{
   const U32 n = (U32)state.range(0);
   const bool newestFirst = state.range(1) != 0;
   Members members(n);
   for (auto _ : state)
   {
      state.PauseTiming();
      SimSet* set = Members::newSet();
      timedSetAdds(set, members.objects);
      state.ResumeTiming();
      timedSetRemovals(set, members.objects, newestFirst);
      state.PauseTiming();
      benchmark::DoNotOptimize(set->size());
      set->deleteObject();
      state.ResumeTiming();
   }
   state.SetLabel(newestFirst ? "newest first" : "oldest first");
   perItem(state, n);
}
BENCHMARK(BM_SetRemoveMembers)->ArgsProduct({{1000, 10000, 30000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);

//---------------------------------------------------------------- global arrays

enum : U32
{
   ArrayReads = 1000000,
   /// The step between cells read one after the other (prime to every size).
   ReadStep = 7919
};

BENCH_TIMED const char* timedArrayReads(const char* function, const char* count, const char* reads)
{
   return Con::executef(3, function, count, reads);
}

/// A million reads of `$gridN_[%k]` spread over an array of n cells, by the
/// interpreter; each size has an array of its own.
void BM_GlobalArrayRead(benchmark::State& state)
{
   ensureBenchSim();
   const U32 n = (U32)state.range(0);
   char fill[64], read[64], count[16], reads[16];
   dSprintf(fill, sizeof(fill), "benchGridFill%u", n);
   dSprintf(read, sizeof(read), "benchGridRead%u", n);
   dSprintf(count, sizeof(count), "%u", n);
   dSprintf(reads, sizeof(reads), "%u", ArrayReads);
   // The cells are visited in a fixed scattered order.
   Con::evaluatef("function %s(%%n) { for (%%i = 0; %%i < %%n; %%i++) $grid%u_[%%i] = %%i; }"
                  "function %s(%%n, %%reads) { %%s = 0; %%k = 0;"
                  " for (%%i = 0; %%i < %%reads; %%i++) { %%k = (%%k + %u) %% %%n; %%s += $grid%u_[%%k]; }"
                  " return %%s; }",
                  fill, n, read, (U32)ReadStep, n);
   Con::executef(2, fill, count);
   for (auto _ : state)
      benchmark::DoNotOptimize(timedArrayReads(read, count, reads));
   char pattern[32];
   dSprintf(pattern, sizeof(pattern), "$grid%u_*", n);
   Con::evaluatef("deleteVariables(\"%s\");", pattern);
   perItem(state, ArrayReads);
}
BENCHMARK(BM_GlobalArrayRead)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

BENCH_TIMED void timedDeleteVariables(const char* pattern)
{
   gEvalState.globalVars.deleteVariables(pattern);
}

/// `deleteVariables("$delN_*")` over an array of n cells (made again,
/// untimed, before each pass).
void BM_DeleteGlobalArray(benchmark::State& state)
{
   ensureBenchSim();
   const U32 n = (U32)state.range(0);
   char fill[64], count[16], pattern[32];
   dSprintf(fill, sizeof(fill), "benchDelFill%u", n);
   dSprintf(count, sizeof(count), "%u", n);
   dSprintf(pattern, sizeof(pattern), "$del%u_*", n);
   Con::evaluatef("function %s(%%n) { for (%%i = 0; %%i < %%n; %%i++) $del%u_[%%i] = %%i; }", fill, n);
   for (auto _ : state)
   {
      state.PauseTiming();
      Con::executef(2, fill, count);
      state.ResumeTiming();
      timedDeleteVariables(pattern);
   }
   perItem(state, n);
}
BENCHMARK(BM_DeleteGlobalArray)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

/// Writes "<prefix><value>" as a script's array cell name would read.
inline void cellName(char* out, const char* prefix, U32 prefixLength, U32 value)
{
   dMemcpy(out, prefix, prefixLength);
   char digits[10];
   U32 count = 0;
   do
   {
      digits[count++] = (char)('0' + value % 10);
      value /= 10;
   } while (value);
   for (U32 i = 0; i < count; i++)
      out[prefixLength + i] = digits[count - 1 - i];
   out[prefixLength + count] = 0;
}

BENCH_TIMED void timedNameLookups(const char* prefix, U32 n)
{
   // The name is made where the interpreter makes it, in a buffer of its
   // own, so only the table's memory is read in the scattered order.
   const U32 prefixLength = dStrlen(prefix);
   char name[64];
   for (U32 i = 0, k = 0; i < ArrayReads; i++)
   {
      k = (k + ReadStep) % n;
      cellName(name, prefix, prefixLength, k);
      benchmark::DoNotOptimize(StringTable->insert(name));
   }
}

/// The string table alone: a million interning calls of names "$tgridN_K"
/// already held, K spread over n names as the array reads spread them.
void BM_StringTableArrayNames(benchmark::State& state)
{
   const U32 n = (U32)state.range(0);
   char prefix[32], name[64];
   dSprintf(prefix, sizeof(prefix), "$tgrid%u_", n);
   for (U32 i = 0; i < n; i++)
   {
      cellName(name, prefix, dStrlen(prefix), i);
      StringTable->insert(name);
   }
   for (auto _ : state)
      timedNameLookups(prefix, n);
   perItem(state, ArrayReads);
}
BENCHMARK(BM_StringTableArrayNames)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
}
