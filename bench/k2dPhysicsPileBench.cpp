// Processor time of colliding bodies in a closed box per simulated second:
// piles of 100, 1,000 and 5,000 bodies (8 x 8, every other one a circle,
// RIGID, restitution 0.5, friction 0.3, seeded start speeds up to 100
// units/s, gravity 100) in a pen of 10-thick immovable walls that gives each
// body 640 square units, on the scene tick. Each iteration is one simulated
// second (31.25 ticks on average) and the run covers the first ten from the
// pour, so two builds are measured on the same span of the pile's life.

#include <benchmark/benchmark.h>

#include <cmath>

#include "../tests/K2D/k2dPhysicsScenarios.h"
#include "benchSim.h"

namespace
{
void k2dPileSimulatedSecond(benchmark::State& state)
{
   ensureBenchSim();
   const U32 count = (U32)state.range(0);
   k2dPhysicsWorld world(100.0f);
   const k2dPen pen = world.pen(k2dVector(0.0f, 0.0f), 0.5f * k2dScenario::pileSide(count), 10.0f);
   world.pour(pen, count, k2dScenario::Seed);
   F32 owed = 0.0f;
   U32 ticks = 0;
   for (auto _ : state)
   {
      owed += 1.0f / k2dPhysicsWorld::Tick;
      const U32 now = (U32)std::floor(owed);
      owed -= (F32)now;
      world.tick(now);
      ticks += now;
   }
   state.counters["ticks"] = (double)ticks;
   state.counters["outside"] = (double)world.outside(pen);
}
BENCHMARK(k2dPileSimulatedSecond)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace
