// Posting and draining a million time events through the application's queue,
// against a plain std::mutex + vector of heap copies doing the same work.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gameInterface.h"

namespace
{
// Both benchmarks post this many events per iteration and multiply by it for their item counts, so
// their items-per-second figures compare directly.
const U32 EventCount = 1000000;

class SilentGame : public GameInterface
{
public:
   U64 total = 0;
   void processTimeEvent(TimeEvent* event) override { total += event->elapsedTime; }
};

void BM_EventQueuePostAndDrain(benchmark::State& state)
{
   SilentGame game;
   TimeEvent event;
   for (auto _ : state)
   {
      for (U32 i = 0; i < EventCount; i++)
      {
         event.elapsedTime = i;
         game.postEvent(event);
      }
      game.processEvents();
   }
   benchmark::DoNotOptimize(game.total);
   state.SetItemsProcessed((int64_t)state.iterations() * EventCount);
}
BENCHMARK(BM_EventQueuePostAndDrain)->Unit(benchmark::kMillisecond);

/// The baseline: the same copy-per-event queue built from the standard library.
class BaselineQueue
{
public:
   void post(const Event& event)
   {
      // The size comes from the event itself, so a derived event passed as Event& is copied whole.
      // Allocating and copying before the lock is taken keeps the locked part short.
      std::unique_ptr<uint8_t[]> copy(new uint8_t[event.size]);
      std::memcpy(copy.get(), &event, event.size);
      std::lock_guard<std::mutex> lock(mMutex);
      mPending.push_back(std::move(copy));
   }
   template <class F> void drain(F handle)
   {
      {
         // Only the swap is locked. The handler runs unlocked, so it may post without deadlock;
         // such events land in mPending and wait for the next drain.
         std::lock_guard<std::mutex> lock(mMutex);
         mDraining.swap(mPending);
      }
      for (auto& record : mDraining)
         handle(reinterpret_cast<Event*>(record.get()));
      // The records must go before the next swap, or they would return to mPending and be handled
      // twice. The vector keeps its capacity for reuse.
      mDraining.clear();
   }

private:
   std::mutex mMutex;
   std::vector<std::unique_ptr<uint8_t[]>> mPending;
   // Read and cleared outside the lock, so only one drain may run at a time.
   std::vector<std::unique_ptr<uint8_t[]>> mDraining;
};

void BM_BaselineQueuePostAndDrain(benchmark::State& state)
{
   BaselineQueue queue;
   TimeEvent event;
   U64 total = 0;
   for (auto _ : state)
   {
      for (U32 i = 0; i < EventCount; i++)
      {
         event.elapsedTime = i;
         queue.post(event);
      }
      queue.drain([&](Event* e) {
         if (e->type == TimeEventType)
            total += static_cast<TimeEvent*>(e)->elapsedTime;
      });
   }
   benchmark::DoNotOptimize(total);
   state.SetItemsProcessed((int64_t)state.iterations() * EventCount);
}
BENCHMARK(BM_BaselineQueuePostAndDrain)->Unit(benchmark::kMillisecond);
}
