// One mini-game controller update with 64 open tap windows of four leaf
// children each and 32 listeners, plus one press offered to every window;
// the reference makes the same number of virtual calls over a vector of
// base pointers.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "MiniGame/GameEvents/gameFlowEvents.h"
#include "MiniGame/GameEvents/listener.h"
#include "MiniGame/GameEvents/tapEvent.h"
#include "MiniGame/miniGameFacade.h"
#include "benchSim.h"

namespace
{
const U32 Windows = 64;
const U32 ChildrenPerWindow = 4;
const U32 Listeners = 32;

class BenchClock : public TimelineClock
{
public:
   U32 mMs = 0;
   F64 getCurrentSeconds() override { return (mMs + 0.25) / 1000.0; }
   F64 getDurationSeconds() override { return 1.0e6; }
};

void miniGameControllerUpdate(benchmark::State& state)
{
   ensureBenchSim();
   TapEvent::SetPreTapEpsilon(0);
   TapEvent::SetPostTapEpsilon(900000000);
   MiniGameFacade* facade = MiniGameFacade::Instance();
   facade->Reset();
   MiniGameController& controller = facade->GetController();
   BenchClock clock;
   controller.getTimeline().setTestClock(&clock);
   controller.getTimeline().setMaxKeys(128);
   controller.getTimeline().setMaxEventsProKey(128);
   for (U32 i = 0; i < Windows; i++)
   {
      facade->StartTapEvent(1, 900000000, "Drum");
      for (U32 c = 0; c < ChildrenPerWindow; c++)
         facade->AddPauseGameEvent("OnTap", nullptr);
      facade->FinishEvent();
   }
   for (U32 i = 0; i < Listeners; i++)
   {
      facade->StartListener("Nobody.score");
      facade->FinishListener();
   }
   facade->Start();
   clock.mMs = 2;
   controller.onUpdate();
   SimObject press;
   for (auto _ : state)
   {
      clock.mMs++;
      controller.onUpdate();
      ObjectTapVisitor visitor(&press, clock.mMs);
      for (GameEvent* event : controller.getActiveEvents())
         event->Accept(&visitor);
      benchmark::DoNotOptimize(visitor.IsInSequence());
   }
   state.counters["active"] = (double)controller.getActiveEvents().size();
   facade->Reset();
   MiniGameFacade::destroyInstance();
}
BENCHMARK(miniGameControllerUpdate);

/// The reference: the same number of virtual calls over base pointers.
class Callee
{
public:
   virtual ~Callee() = default;
   virtual bool update(U32 time) { return (time & 1u) == 0; }
};

void miniGameControllerReference(benchmark::State& state)
{
   std::vector<std::unique_ptr<Callee>> owned;
   std::vector<Callee*> calls;
   for (U32 i = 0; i < Windows * (ChildrenPerWindow + 2) + Listeners; i++)
   {
      owned.push_back(std::make_unique<Callee>());
      calls.push_back(owned.back().get());
   }
   U32 time = 0;
   for (auto _ : state)
   {
      time++;
      U32 kept = 0;
      for (Callee* callee : calls)
         kept += callee->update(time) ? 1 : 0;
      benchmark::DoNotOptimize(kept);
   }
}
BENCHMARK(miniGameControllerReference);
}
