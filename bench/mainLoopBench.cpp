// One main-loop pass of the application object with nothing to show: the
// journal step, socket polling, the time event and its dispatch (virtual
// clock, ticking, frame-rate figures, "Sim::Time"). The pass's own overhead,
// with the stepped clock moving 20 ms per pass.

#include <benchmark/benchmark.h>

#include "benchSim.h"

#include "console/console.h"
#include "game/demoGame.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxSteppedClock.h"

namespace
{
void BM_MainLoopPass(benchmark::State& state)
{
   static bool started = false;
   if (!started)
   {
      ensureBenchSim();
      Net::init();
      initGameVariables();
      started = true;
   }
   plat::SteppedClock clock;
   Platform::setClockSource(&clock);
   DemoGame game;
   for (auto _ : state)
   {
      clock.advanceMs(20);
      game.mainLoop();
   }
   Platform::setClockSource(nullptr);
   state.SetItemsProcessed((int64_t)state.iterations());
}
BENCHMARK(BM_MainLoopPass);
}
