// The timed event queue: post N events with random delays, then advance the
// clock through all of them. Against a std::multimap on (time, posting
// order), which gives the same order, and a time-sorted singly linked list
// that inserts after its equals (the classic layout of such a queue).
// Before timing, every structure's run order is checked against the map's.

#include <benchmark/benchmark.h>

#include "benchSim.h"

#include <map>
#include <utility>
#include <vector>

#include "benchNames.h"
#include "console/console.h"
#include "console/simBase.h"

namespace
{
const U32 MaxDelay = 100000;

void ensureSim()
{
   ensureBenchSim();
}

/// Appends its serial to a run log when processed (when a log is given).
class OrderEvent : public SimEvent
{
public:
   U32 serial;
   std::vector<U32>* log;
   OrderEvent(U32 s, std::vector<U32>* l) : serial(s), log(l) {}
   void process(SimObject*) override
   {
      if (log)
         log->push_back(serial);
   }
};

std::vector<U32> randomDelays(U32 count)
{
   BenchNames::Lcg rng(777);
   std::vector<U32> delays(count);
   for (U32& d : delays)
      d = rng.next() % MaxDelay;
   return delays;
}

//---------------------------------------------------------------- the engine queue

void runSimQueue(const std::vector<U32>& delays, std::vector<U32>* log)
{
   SimObject* target = Sim::getRootGroup();
   U32 now = Sim::getCurrentTime();
   for (U32 i = 0; i < delays.size(); i++)
      Sim::postEvent(target, new OrderEvent(i, log), now + delays[i]);
   Sim::advanceToTime(now + MaxDelay);
}

//---------------------------------------------------------------- references

void runMultimap(const std::vector<U32>& delays, std::vector<U32>* log)
{
   std::multimap<std::pair<U32, U32>, OrderEvent*> queue;
   U32 sequence = 0;
   for (U32 i = 0; i < delays.size(); i++)
      queue.emplace(std::make_pair(delays[i], sequence++), new OrderEvent(i, log));
   SimObject* target = Sim::getRootGroup();
   while (!queue.empty())
   {
      auto first = queue.begin();
      OrderEvent* event = first->second;
      queue.erase(first);
      event->process(target);
      delete event;
   }
}

void runSortedList(const std::vector<U32>& delays, std::vector<U32>* log)
{
   SimEvent* head = nullptr;
   for (U32 i = 0; i < delays.size(); i++)
   {
      OrderEvent* event = new OrderEvent(i, log);
      event->time = delays[i];
      SimEvent** walk = &head;
      while (*walk && (*walk)->time <= event->time)
         walk = &(*walk)->nextEvent;
      event->nextEvent = *walk;
      *walk = event;
   }
   SimObject* target = Sim::getRootGroup();
   while (SimEvent* event = head)
   {
      head = event->nextEvent;
      event->process(target);
      delete event;
   }
}

typedef void (*Runner)(const std::vector<U32>&, std::vector<U32>*);

/// Runs the structure once with a log and compares its order to the map's.
bool sameOrderAsMultimap(Runner run, const std::vector<U32>& delays)
{
   std::vector<U32> expected, actual;
   runMultimap(delays, &expected);
   run(delays, &actual);
   return actual == expected;
}

void benchRunner(benchmark::State& state, Runner run)
{
   ensureSim();
   std::vector<U32> delays = randomDelays((U32)state.range(0));
   if (!sameOrderAsMultimap(run, delays))
   {
      state.SkipWithError("run order differs from the multimap reference");
      return;
   }
   for (auto _ : state)
      run(delays, nullptr);
   state.SetItemsProcessed((int64_t)state.iterations() * state.range(0));
}

void BM_SimEventQueue(benchmark::State& state)
{
   benchRunner(state, runSimQueue);
}
BENCHMARK(BM_SimEventQueue)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MultimapReference(benchmark::State& state)
{
   benchRunner(state, runMultimap);
}
BENCHMARK(BM_MultimapReference)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Quadratic: 100,000 events would take seconds per run, so it stops at 10,000.
void BM_SortedListReference(benchmark::State& state)
{
   benchRunner(state, runSortedList);
}
BENCHMARK(BM_SortedListReference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// Cancelling by id, the other common operation: half of 100,000 pending
/// events are cancelled in random order, the rest run.
void BM_SimEventQueueCancelHalf(benchmark::State& state)
{
   ensureSim();
   std::vector<U32> delays = randomDelays(100000);
   std::vector<U32> ids(delays.size());
   BenchNames::Lcg rng(99);
   for (auto _ : state)
   {
      SimObject* target = Sim::getRootGroup();
      U32 now = Sim::getCurrentTime();
      for (U32 i = 0; i < delays.size(); i++)
         ids[i] = Sim::postEvent(target, new OrderEvent(i, nullptr), now + delays[i]);
      for (U32 i = 0; i < ids.size() / 2; i++)
         Sim::cancelEvent(ids[rng.next() % ids.size()]);
      Sim::advanceToTime(now + MaxDelay);
   }
   state.SetItemsProcessed((int64_t)state.iterations() * 100000);
}
BENCHMARK(BM_SimEventQueueCancelHalf)->Unit(benchmark::kMillisecond);
}
