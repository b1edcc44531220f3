// One mini-game controller update with 64 open tap windows of four leaf
// children each and 32 listeners, plus one press offered to every window;
// the reference makes the same number of virtual calls over a vector of
// base pointers, each doing a little work of its own.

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

/// The reference: the same number of virtual calls over base pointers, to
/// objects of three classes that each read and write state of their own, as
/// the events' updates do. The objects' classes are chosen from data the
/// compiler cannot see, and the calls' results and the objects' state are
/// kept, so every call is made and does its work.
class Callee
{
public:
   virtual ~Callee() = default;
   virtual bool update(U32 time) = 0;
};

class CountingCallee : public Callee
{
   U32 mCalls = 0;

public:
   bool update(U32 time) override { return ((++mCalls + time) & 1u) == 0; }
};

class WindowCallee : public Callee
{
   U32 mStart, mEnd;

public:
   WindowCallee(U32 start, U32 end) : mStart(start), mEnd(end) {}
   bool update(U32 time) override
   {
      if (time < mEnd)
         return time >= mStart;
      mStart += 1000;
      mEnd += 1000;
      return false;
   }
};

class ScoreCallee : public Callee
{
   U32 mScore = 0;
   U32 mTarget;

public:
   explicit ScoreCallee(U32 target) : mTarget(target) {}
   bool update(U32 time) override
   {
      mScore += time & 7u;
      return mScore >= mTarget;
   }
};

void miniGameControllerReference(benchmark::State& state)
{
   std::vector<std::unique_ptr<Callee>> owned;
   std::vector<Callee*> calls;
   for (U32 i = 0; i < Windows * (ChildrenPerWindow + 2) + Listeners; i++)
   {
      U32 kind = i % 3;
      benchmark::DoNotOptimize(kind);
      if (kind == 0)
         owned.push_back(std::make_unique<CountingCallee>());
      else if (kind == 1)
         owned.push_back(std::make_unique<WindowCallee>(i, i + 500));
      else
         owned.push_back(std::make_unique<ScoreCallee>(1000 + i));
      calls.push_back(owned.back().get());
   }
   U32 time = 0;
   for (auto _ : state)
   {
      time++;
      benchmark::DoNotOptimize(calls.data());
      U32 kept = 0;
      for (Callee* callee : calls)
         kept += callee->update(time) ? 1 : 0;
      benchmark::DoNotOptimize(kept);
      benchmark::ClobberMemory();
   }
   state.counters["calls"] = (double)calls.size();
}
BENCHMARK(miniGameControllerReference);
}
