// The interpreter on the programs of bench/scripts (NAME.cs defines run()),
// one benchmark per program: ScriptVsLua/NAME, the script side alone and in
// one process (for profiling). bench/scriptVsLua.sh runs the same programs
// as whole processes of the korvane program, Lua 5.4 and Python 3 and prints
// the ratios.

#include <benchmark/benchmark.h>

#include "benchSim.h"
#include "benchTemp.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/simBase.h"

namespace
{
std::string scriptDirectory()
{
   if (const char* dir = std::getenv("KORVANE_BENCH_SCRIPTS"))
      return dir;
   std::string file = __FILE__;
   return file.substr(0, file.rfind('/')) + "/scripts";
}

std::string readText(const std::string& path)
{
   std::string text;
   if (FILE* f = std::fopen(path.c_str(), "rb"))
   {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
         text.append(buffer, n);
      std::fclose(f);
   }
   return text;
}

void runScript(benchmark::State& state, const char* name)
{
   static bool started = false;
   if (!started)
   {
      ensureBenchSim();
      // Programs that read files write them first, in a scratch directory
      // (named to them by $Bench::TempDir).
      Con::setVariable("$Bench::TempDir", BenchTemp::makeDir("scripts").c_str());
   }
   started = true;

   std::string file = std::string(name) + ".cs";
   std::string text = readText(scriptDirectory() + "/" + file);
   if (text.empty())
   {
      state.SkipWithError(("cannot read " + scriptDirectory() + "/" + file).c_str());
      return;
   }
   Con::evaluate(text.c_str(), false, file.c_str());
   std::string result;
   for (auto _ : state)
      result = Con::executef(1, "run");
   state.SetLabel("result " + result);
}
}

BENCHMARK_CAPTURE(runScript, fib, "fib")->Name("ScriptVsLua/fib")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runScript, loop, "loop")->Name("ScriptVsLua/loop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runScript, concat, "concat")->Name("ScriptVsLua/concat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runScript, globals, "globals")->Name("ScriptVsLua/globals")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runScript, methods, "methods")->Name("ScriptVsLua/methods")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runScript, getWord, "getWord")->Name("ScriptVsLua/getWord")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runScript, readLines, "readLines")->Name("ScriptVsLua/readLines")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runScript, fields, "fields")->Name("ScriptVsLua/fields")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runScript, objects, "objects")->Name("ScriptVsLua/objects")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runScript, objectFields, "objectFields")->Name("ScriptVsLua/objectFields")->Unit(benchmark::kMillisecond);
