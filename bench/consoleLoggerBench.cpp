// Console logger cost: 100,000 console lines printed with one level-0
// ConsoleLogger attached, against the same lines written through the
// console's own log file (log mode 2), each measured over the bare printing
// cost (no log file, no logger). The logger's added cost per line should be
// at most the log file's. fputs of the same lines to a FILE* is the floor.

#include <benchmark/benchmark.h>

#include "benchSim.h"
#include "benchTemp.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "console/consoleLogger.h"
#include "core/resManager.h"

namespace
{
const U32 kLines = 100000;

/// The console up, the in-memory log off (it would grow without end), and a
/// scratch directory the resource manager may write into.
const std::string& scratch()
{
   static std::string dir;
   if (dir.empty())
   {
      ensureBenchSim();
      Con::setBoolVariable("Con::logBufferEnabled", false);
      dir = BenchTemp::makeDir("logger");
   }
   return dir;
}

void printLines()
{
   for (U32 i = 0; i < kLines; i++)
      Con::printf("console line %u of the logger benchmark", i);
}

void BM_ConsoleLines_Bare(benchmark::State& state)
{
   scratch();
   for (auto _ : state)
      printLines();
   state.SetItemsProcessed((int64_t)state.iterations() * kLines);
}
BENCHMARK(BM_ConsoleLines_Bare)->Unit(benchmark::kMillisecond);

void BM_ConsoleLines_Logger(benchmark::State& state)
{
   std::string file = scratch() + "/logger.log";
   ConsoleLogger logger;
   const char* args[] = {file.c_str()};
   logger.processArguments(1, args);
   if (!logger.isAttached())
   {
      state.SkipWithError("the logger did not attach");
      return;
   }
   for (auto _ : state)
      printLines();
   logger.detach();
   state.SetItemsProcessed((int64_t)state.iterations() * kLines);
}
BENCHMARK(BM_ConsoleLines_Logger)->Unit(benchmark::kMillisecond);

void BM_ConsoleLines_LogFile(benchmark::State& state)
{
   std::string file = scratch() + "/console.log";
   Con::setLogFileName(file.c_str());
   Con::setLogMode(2);
   for (auto _ : state)
      printLines();
   Con::setLogMode(0);
   state.SetItemsProcessed((int64_t)state.iterations() * kLines);
}
BENCHMARK(BM_ConsoleLines_LogFile)->Unit(benchmark::kMillisecond);

void BM_ConsoleLines_FputsFloor(benchmark::State& state)
{
   std::string file = scratch() + "/fputs.log";
   FILE* out = std::fopen(file.c_str(), "wb");
   char line[128];
   for (auto _ : state)
      for (U32 i = 0; i < kLines; i++)
      {
         std::snprintf(line, sizeof(line), "console line %u of the logger benchmark\r\n", i);
         std::fputs(line, out);
      }
   std::fclose(out);
   state.SetItemsProcessed((int64_t)state.iterations() * kLines);
}
BENCHMARK(BM_ConsoleLines_FputsFloor)->Unit(benchmark::kMillisecond);
}
