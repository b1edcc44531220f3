// Deleting objects that own timed events, through script: a plain delete
// loop over objects that each wait on `%o.schedule(100000, "noop")`, objects
// that delete themselves from their own `schedule(0, "die")` as it runs, and
// the object system shut down (what quitting does) with every event still
// pending, each at 25,000, 50,000 and 100,000 objects. Each object's removal
// costs in proportion to its own events, whatever the queue holds besides,
// so the counter "per_object" (time per object) stays flat across the sizes.
// The objects are made untimed before each pass.

#include <benchmark/benchmark.h>

#include "benchSim.h"
#include "console/console.h"
#include "console/simBase.h"

namespace
{
void defineScripts()
{
   static bool defined = false;
   if (defined)
      return;
   defined = true;
   Con::evaluate("function BenchTimed::noop(%this) {}\n"
                 "function BenchTimed::die(%this) { %this.delete(); }\n"
                 "function benchTimedMake(%n, %delay, %method)\n"
                 "{\n"
                 "   for (%i = 0; %i < %n; %i++)\n"
                 "   {\n"
                 "      %o = new ScriptObject() { class = BenchTimed; };\n"
                 "      %o.schedule(%delay, %method);\n"
                 "      $benchTimed[%i] = %o;\n"
                 "   }\n"
                 "}\n"
                 "function benchTimedDelete(%n)\n"
                 "{\n"
                 "   for (%i = 0; %i < %n; %i++)\n"
                 "      $benchTimed[%i].delete();\n"
                 "}\n",
                 false, "timedObjectsBench");
}

/// n objects of class BenchTimed, each with the method scheduled on itself.
void makeTimedObjects(benchmark::State& state, const char* count, const char* delay, const char* method)
{
   U32 before = Sim::getPendingEventCount();
   Con::executef(4, "benchTimedMake", count, delay, method);
   if (Sim::getPendingEventCount() - before != (U32)state.range(0))
      state.SkipWithError("the objects' events were not scheduled");
}

/// Passes over n objects made untimed, each with the method scheduled on
/// itself after the delay; each pass times `timed` (given the count).
template <class Timed>
void benchTimedObjects(benchmark::State& state, const char* delay, const char* method, Timed timed)
{
   char count[16];
   dSprintf(count, sizeof(count), "%u", (U32)state.range(0));
   for (auto _ : state)
   {
      state.PauseTiming();
      ensureBenchSim();   // a pass that shut the object system down left none
      defineScripts();
      makeTimedObjects(state, count, delay, method);
      state.ResumeTiming();
      timed(count);
   }
   ensureBenchSim();
   if (Sim::getPendingEventCount())
      state.SkipWithError("events of deleted objects are still pending");
   state.counters["per_object"] = benchmark::Counter(
      (double)state.range(0), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TimedObjectsDeleteLoop(benchmark::State& state)
{
   benchTimedObjects(state, "100000", "noop", [](const char* count) { Con::executef(2, "benchTimedDelete", count); });
}
BENCHMARK(BM_TimedObjectsDeleteLoop)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TimedObjectsDeleteThemselves(benchmark::State& state)
{
   benchTimedObjects(state, "0", "die", [](const char*) { Sim::advanceTime(1); });
}
BENCHMARK(BM_TimedObjectsDeleteThemselves)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TimedObjectsShutdown(benchmark::State& state)
{
   benchTimedObjects(state, "100000", "noop", [](const char*) { Sim::shutdown(); });
}
BENCHMARK(BM_TimedObjectsShutdown)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
}
