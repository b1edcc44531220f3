// Benchmark runner entry: brings up the core libraries and the engine every
// benchmark shares before any benchmark runs, and removes the run's scratch
// directory at the end.

#include <benchmark/benchmark.h>

#include "benchSim.h"
#include "benchTemp.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
   dForceCNumericLocale();
   FrameAllocator::init();
   _StringTable::create();
   ::benchmark::Initialize(&argc, argv);
   if (::benchmark::ReportUnrecognizedArguments(argc, argv))
      return 1;
   ensureBenchSim();
   ::benchmark::RunSpecifiedBenchmarks();
   ::benchmark::Shutdown();
   BenchTemp::removeAll();
   _StringTable::destroy();
   FrameAllocator::destroy();
   return 0;
}
