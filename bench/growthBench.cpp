// Costs that must stay flat per item as a game grows: adding objects to a
// scene, adding set members and removing them in either order, and reading
// global array cells (through the interpreter and through the string table
// alone), each at 1,000, 10,000 and 100,000 items (1,000,000 where that is
// quick), and deleting an array by pattern. The counter "per_item" is the
// time per item; it should not grow with the size (within 2x across the
// sizes).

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

namespace
{
void perItem(benchmark::State& state, U32 items)
{
   state.counters["per_item"] =
      benchmark::Counter((double)items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

//---------------------------------------------------------------- scenes

/// n registered scene objects added to a new scene one by one, as a
/// script's `%scene.add(%object)` adds them.
void BM_SceneAddObjects(benchmark::State& state)
{
   ensureBenchSim();
   const U32 n = (U32)state.range(0);
   std::vector<k2dSceneObject*> objects(n);
   for (auto _ : state)
   {
      state.PauseTiming();
      k2dSceneGraph* scene = new k2dSceneGraph;
      scene->registerObject();
      for (k2dSceneObject*& object : objects)
      {
         object = new k2dSceneObject;
         object->registerObject();
      }
      state.ResumeTiming();
      for (k2dSceneObject* object : objects)
         scene->addObject(object);
      state.PauseTiming();
      benchmark::DoNotOptimize(scene->size());
      scene->deleteObject();   // takes its objects with it
      state.ResumeTiming();
   }
   perItem(state, n);
}
BENCHMARK(BM_SceneAddObjects)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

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
      k2dSceneGraph* scene = new k2dSceneGraph;
      scene->registerObject();
      state.ResumeTiming();
      Con::executef(3, "benchSceneAdds", scene->getIdString(), count);
      state.PauseTiming();
      if (scene->size() < n)
         state.SkipWithError("the objects did not join the scene");
      scene->deleteObject();
      state.ResumeTiming();
   }
   perItem(state, n);
}
BENCHMARK(BM_SceneAddObjectsScript)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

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
   /// A new registered set, with every member added in order.
   SimSet* addToNewSet() const
   {
      SimSet* set = new SimSet;
      set->registerObject();
      for (SimObject* object : objects)
         set->addObject(object);
      return set;
   }
};

void BM_SetAddMembers(benchmark::State& state)
{
   const U32 n = (U32)state.range(0);
   Members members(n);
   for (auto _ : state)
   {
      SimSet* set = members.addToNewSet();
      state.PauseTiming();
      benchmark::DoNotOptimize(set->size());
      set->deleteObject();
      state.ResumeTiming();
   }
   perItem(state, n);
}
BENCHMARK(BM_SetAddMembers)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

/// range(1): 0 removes the members in the order they were added, 1 newest first.
void BM_SetRemoveMembers(benchmark::State& state)
{
   const U32 n = (U32)state.range(0);
   const bool newestFirst = state.range(1) != 0;
   Members members(n);
   for (auto _ : state)
   {
      state.PauseTiming();
      SimSet* set = members.addToNewSet();
      state.ResumeTiming();
      if (newestFirst)
         for (U32 i = n; i-- > 0;)
            set->removeObject(members.objects[i]);
      else
         for (SimObject* object : members.objects)
            set->removeObject(object);
      state.PauseTiming();
      benchmark::DoNotOptimize(set->size());
      set->deleteObject();
      state.ResumeTiming();
   }
   state.SetLabel(newestFirst ? "newest first" : "oldest first");
   perItem(state, n);
}
BENCHMARK(BM_SetRemoveMembers)
   ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
   ->Unit(benchmark::kMillisecond);

//---------------------------------------------------------------- global arrays

enum : U32
{
   ArrayReads = 1000000
};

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
   // The cells are visited in a fixed scattered order (a step prime to n).
   Con::evaluatef("function %s(%%n) { for (%%i = 0; %%i < %%n; %%i++) $grid%u_[%%i] = %%i; }"
                  "function %s(%%n, %%reads) { %%s = 0; %%k = 0;"
                  " for (%%i = 0; %%i < %%reads; %%i++) { %%k = (%%k + 7919) %% %%n; %%s += $grid%u_[%%k]; }"
                  " return %%s; }",
                  fill, n, read, n);
   Con::executef(2, fill, count);
   for (auto _ : state)
      benchmark::DoNotOptimize(Con::executef(3, read, count, reads));
   char pattern[32];
   dSprintf(pattern, sizeof(pattern), "$grid%u_*", n);
   Con::evaluatef("deleteVariables(\"%s\");", pattern);
   perItem(state, ArrayReads);
}
BENCHMARK(BM_GlobalArrayRead)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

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
      gEvalState.globalVars.deleteVariables(pattern);
   }
   perItem(state, n);
}
BENCHMARK(BM_DeleteGlobalArray)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

/// The string table alone: a million interning calls of names "$tgridN_K"
/// already held, K spread over n names.
void BM_StringTableArrayNames(benchmark::State& state)
{
   const U32 n = (U32)state.range(0);
   std::vector<std::string> names(n);
   char buffer[64];
   for (U32 i = 0; i < n; i++)
   {
      dSprintf(buffer, sizeof(buffer), "$tgrid%u_%u", n, i);
      names[i] = buffer;
      StringTable->insert(buffer);
   }
   std::vector<const char*> order(ArrayReads);
   for (U32 i = 0, k = 0; i < ArrayReads; i++)
   {
      k = (k + 7919) % n;
      order[i] = names[k].c_str();
   }
   for (auto _ : state)
      for (const char* name : order)
         benchmark::DoNotOptimize(StringTable->insert(name));
   perItem(state, ArrayReads);
}
BENCHMARK(BM_StringTableArrayNames)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
}
