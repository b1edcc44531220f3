// Lookups in ordered lists that scripts make long: refreshing every row of a
// text list by id, bringing every child of a control to the front, and
// taking every subscriber off an event manager's event oldest first, each
// at 2,000, 8,000 and 32,000 items. The counter "per_item" is the time per
// item, which should not grow with the size; bench/growthCounts.sh counts
// the instructions of each timed... function per item, which must stay flat.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchSim.h"
#include "console/simBase.h"
#include "gui/controls/guiTextListCtrl.h"
#include "gui/core/guiControl.h"
#include "util/messaging/eventManager.h"

#define BENCH_TIMED __attribute__((noinline))

namespace
{
void perItem(benchmark::State& state, U32 items)
{
   state.counters["per_item"] =
      benchmark::Counter((double)items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// Item i of n in a scattered order (7919 is prime to every size used).
U32 scattered(U32 i, U32 n)
{
   return (U32)(((U64)i * 7919u) % n);
}

//---------------------------------------------------------------- text list

BENCH_TIMED void timedTextListRefresh(GuiTextListCtrl* list, const std::vector<U32>& ids, const char* text)
{
   for (U32 id : ids)
      list->setEntry(id, text);
}

/// n rows with distinct ids, each row's text replaced by id (setRowById),
/// the ids taken in a scattered order.
void BM_TextListRefreshById(benchmark::State& state)
{
   ensureBenchSim();
   const U32 n = (U32)state.range(0);
   GuiTextListCtrl* list = new GuiTextListCtrl;
   list->registerObject();
   for (U32 i = 0; i < n; i++)
      list->addEntry(i * 3 + 7, ("player " + std::to_string(i) + "\t" + std::to_string(i % 97)).c_str());
   std::vector<U32> ids(n);
   for (U32 i = 0; i < n; i++)
      ids[i] = scattered(i, n) * 3 + 7;
   for (auto _ : state)
      timedTextListRefresh(list, ids, "refreshed\t1");
   benchmark::DoNotOptimize(list->mList[0].text);
   list->deleteObject();
   perItem(state, n);
}
BENCHMARK(BM_TextListRefreshById)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

//---------------------------------------------------------------- control children

BENCH_TIMED void timedBringToFront(GuiControl* parent, const std::vector<GuiControl*>& children)
{
   // As the script method does: in front of the first member.
   for (GuiControl* child : children)
      parent->reOrder(child, parent->empty() ? nullptr : parent->first());
}

/// Every child of a control brought to the front, in the order they were
/// added.
void BM_ControlBringToFront(benchmark::State& state)
{
   ensureBenchSim();
   const U32 n = (U32)state.range(0);
   GuiControl* parent = new GuiControl;
   parent->registerObject();
   std::vector<GuiControl*> children(n);
   for (GuiControl*& child : children)
   {
      child = new GuiControl;
      child->registerObject();
      parent->addObject(child);
   }
   for (auto _ : state)
      timedBringToFront(parent, children);
   benchmark::DoNotOptimize(parent->first());
   parent->deleteObject();
   perItem(state, n);
}
BENCHMARK(BM_ControlBringToFront)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

//---------------------------------------------------------------- event manager

BENCH_TIMED void timedEventRemovals(EventManager* manager, const std::vector<SimObject*>& objects)
{
   for (SimObject* object : objects)
      manager->remove(object, "Tick");
}

/// n objects subscribed to one event, then removed in the order they
/// subscribed.
void BM_EventManagerRemoveOldestFirst(benchmark::State& state)
{
   ensureBenchSim();
   const U32 n = (U32)state.range(0);
   EventManager* manager = new EventManager;
   manager->registerObject();
   manager->setMessageQueue("OrderedLookupBench");
   manager->registerEvent("Tick");
   std::vector<SimObject*> objects(n);
   for (SimObject*& object : objects)
   {
      object = new SimObject;
      object->registerObject();
   }
   for (auto _ : state)
   {
      state.PauseTiming();
      for (SimObject* object : objects)
         manager->subscribe(object, "Tick");
      state.ResumeTiming();
      timedEventRemovals(manager, objects);
   }
   manager->deleteObject();
   for (SimObject* object : objects)
      object->deleteObject();
   perItem(state, n);
}
BENCHMARK(BM_EventManagerRemoveOldestFirst)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);
}
