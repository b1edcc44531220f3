// Benchmark runner entry: brings up the core libraries the engine expects
// before any benchmark runs, as the test runner does.

#include <benchmark/benchmark.h>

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
   ::benchmark::RunSpecifiedBenchmarks();
   ::benchmark::Shutdown();
   _StringTable::destroy();
   FrameAllocator::destroy();
   return 0;
}
