// Script method calls on behaviour components against the same calls on a
// ScriptObject: 1M calls `%o.bump(%v)` per iteration. Each benchmark times
// both sides in the same iteration and reports the component's time over
// the ScriptObject's as the counter "ratio", beside its "target". The last
// one runs bench/scripts/methods.lua in Lua 5.4 and reports the ScriptObject
// against it.
//   korvane_bench --benchmark_filter=ComponentCalls

#include <benchmark/benchmark.h>

#include "benchSim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/simBase.h"

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

// Creates the objects the benchmarks name. kvBenchMake takes a name, then how many behaviours
// without bump and how many with it to add. The reference and the four components get the same
// bump body, so the time differences come from the calls. kvBenchLoop starts at 0 and adds 1 per
// call, ending at 1,000,000.
const char* const kSetup =
   "new ScriptObject(KvBenchRef);\n"
   "function KvBenchRef::bump(%this, %x) { return %x + 1; }\n"
   "new BehaviorTemplate(KvBenchIdle);\n"
   "function KvBenchIdle::other(%this) {}\n"
   "new BehaviorTemplate(KvBenchActive);\n"
   "function KvBenchActive::bump(%this, %x) { return %x + 1; }\n"
   "function kvBenchMake(%name, %idle, %active)\n"
   "{\n"
   "   %o = new BehaviorComponent(%name);\n"
   "   for (%i = 0; %i < %idle; %i++) %o.addBehavior(KvBenchIdle.createInstance());\n"
   "   for (%i = 0; %i < %active; %i++) %o.addBehavior(KvBenchActive.createInstance());\n"
   "}\n"
   "kvBenchMake(KvBench0, 0, 0);\n"
   "kvBenchMake(KvBench1, 1, 0);\n"
   "kvBenchMake(KvBench5, 5, 0);\n"
   "kvBenchMake(KvBench1d, 0, 1);\n"
   "function KvBench0::bump(%this, %x) { return %x + 1; }\n"
   "function KvBench1::bump(%this, %x) { return %x + 1; }\n"
   "function KvBench5::bump(%this, %x) { return %x + 1; }\n"
   "function KvBench1d::bump(%this, %x) { return %x + 1; }\n"
   "function kvBenchLoop(%o)\n"
   "{\n"
   "   %v = 0;\n"
   "   for (%i = 0; %i < 1000000; %i++)\n"
   "      %v = %o.bump(%v);\n"
   "   return %v;\n"
   "}\n";

void startScripts()
{
   // The script must run once only: a second run would create the named objects again.
   static bool started = false;
   if (started)
      return;
   started = true;
   // The simulation has to be up before the script creates objects in it.
   ensureBenchSim();
   Con::evaluate(kSetup, false, "componentBench");
}

double timeLoop(const char* objectName)
{
   const Clock::time_point start = Clock::now();
   // The 2 counts the function name and its one argument. The object is passed by name, and the
   // script calls the method on that.
   benchmark::DoNotOptimize(Con::executef(2, "kvBenchLoop", objectName));
   return secondsSince(start);
}

void componentCalls(benchmark::State& state, const char* objectName, double target)
{
   startScripts();
   double component = 0, reference = 0;
   for (auto _ : state)
   {
      // Reference and component run back to back in each iteration, so a change in machine speed
      // during the run affects both sums. Only the component's time is reported as the
      // iteration's.
      reference += timeLoop("KvBenchRef");
      const double c = timeLoop(objectName);
      component += c;
      state.SetIterationTime(c);
   }
   // A ratio of sums, not a mean of ratios: 300 ms against 200 ms gives 1.5. The target is only
   // printed beside it; nothing fails when it is exceeded.
   state.counters["ratio"] = component / reference;
   state.counters["target"] = target;
}

std::string benchScriptDirectory()
{
   if (const char* dir = std::getenv("KORVANE_BENCH_SCRIPTS"))
      return dir;
   // Falls back to the source file's own directory: x/bench/componentBench.cpp gives
   // x/bench/scripts. A relative __FILE__ resolves only from the directory the build ran in, which
   // is when the variable is needed.
   std::string file = __FILE__;
   return file.substr(0, file.rfind('/')) + "/scripts";
}

/// Milliseconds of methods.lua's run() in Lua 5.4, or a negative value.
double luaMilliseconds()
{
   // The clock is read inside Lua after dofile, so starting the process and loading the script are
   // left out of the result.
   const std::string command = "lua5.4 -e \"dofile('" + benchScriptDirectory() +
                               "/methods.lua'); local t = os.clock(); run(); io.write((os.clock() - t) * 1000)\" "
                               "2>/dev/null";
   FILE* pipe = popen(command.c_str(), "r");
   if (!pipe)
      return -1;
   char buffer[64] = {0};
   const bool read = std::fgets(buffer, sizeof(buffer), pipe) != nullptr;
   // Called even when nothing was read, to reap the child. A non-zero status, as when the shell
   // cannot find lua5.4, turns the result into -1.
   const int status = pclose(pipe);
   return read && status == 0 ? std::atof(buffer) : -1;
}

void luaMethodCalls(benchmark::State& state)
{
   startScripts();
   double reference = 0, lua = 0;
   for (auto _ : state)
   {
      reference += timeLoop("KvBenchRef");
      const double ms = luaMilliseconds();
      if (ms < 0)
      {
         state.SkipWithError("lua5.4 is not installed (apt-get install lua5.4)");
         return;
      }
      lua += ms / 1000.0;
      // Lua reports milliseconds, while SetIterationTime and the reference sum use seconds.
      state.SetIterationTime(ms / 1000.0);
   }
   // How many times slower the ScriptObject's calls are than Lua's.
   state.counters["ratio"] = reference / lua;
}
}

// The captured arguments are an object name from the set-up script and its target. UseManualTime
// is required, as the time comes from SetIterationTime and the loop also runs the reference.
BENCHMARK_CAPTURE(componentCalls, none, "KvBench0", 1.5)
   ->Name("ComponentCalls/0behaviours")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(componentCalls, oneIdle, "KvBench1", 2.0)
   ->Name("ComponentCalls/1behaviourWithoutBump")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(componentCalls, fiveIdle, "KvBench5", 2.0)
   ->Name("ComponentCalls/5behavioursWithoutBump")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(componentCalls, oneActive, "KvBench1d", 2.5)
   ->Name("ComponentCalls/1behaviourWithBump")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(luaMethodCalls)->Name("ComponentCalls/ScriptObjectOverLua54")->UseManualTime()->Unit(benchmark::kMillisecond);
