// Message queues. Text dispatch to a queue of three native listeners,
// against a plain std::unordered_map of listener vectors behind a
// std::recursive_mutex making the same three virtual calls; and event
// manager posts to three script subscribers, against the same three method
// calls made directly in script.

#include <benchmark/benchmark.h>

#include "benchSim.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/eventManager.h"

namespace
{
void ensureSim()
{
   ensureBenchSim();
}

const char* const kQueue = "BenchQueue";

//---------------------------------------------------------------- text dispatch

class CountingListener : public Dispatcher::IMessageListener
{
public:
   U32 count = 0;
   bool onMessageReceived(StringTableEntry, const char*, const char* data) override
   {
      // Reading the payload gives the call real work: "data" starts with 'd', so each message adds
      // 100. A million iterations reach 100,000,000, well within a U32.
      count += (U8)data[0];
      // True lets the message go on to the next listener; in ReferenceDispatcher::dispatch a false
      // would end the round.
      return true;
   }
   bool onMessageObjectReceived(StringTableEntry, Message*) override { return true; }
};

void BM_DispatchMessage_Engine(benchmark::State& state)
{
   CountingListener listeners[3];
   for (CountingListener& l : listeners)
      Dispatcher::registerMessageListener(kQueue, &l);
   for (auto _ : state)
      benchmark::DoNotOptimize(Dispatcher::dispatchMessage(kQueue, "event", "data"));
   // The queue was given pointers to listeners on this function's stack, so it is removed before
   // they go out of scope.
   Dispatcher::unregisterMessageQueue(kQueue);
   state.SetItemsProcessed((int64_t)state.iterations());
}
BENCHMARK(BM_DispatchMessage_Engine)->Iterations(1000000);

/// The reference: the same listener calls through a standard map of lists.
class ReferenceDispatcher
{
   // Recursive, so a listener may dispatch again from its callback on the same thread without
   // deadlocking.
   std::recursive_mutex mMutex;
   std::unordered_map<std::string, std::vector<Dispatcher::IMessageListener*>> mQueues;

public:
   void add(const char* queue, Dispatcher::IMessageListener* listener)
   {
      std::lock_guard<std::recursive_mutex> lock(mMutex);
      std::vector<Dispatcher::IMessageListener*>& list = mQueues[queue];
      // Inserting at the front means the latest listener is called first: added as 0, 1, 2, they
      // run as 2, 1, 0. The pointers are not owned, so listeners must outlive the dispatcher's use
      // of them.
      list.insert(list.begin(), listener);
   }
   bool dispatch(const char* queue, const char* event, const char* data)
   {
      std::lock_guard<std::recursive_mutex> lock(mMutex);
      // find rather than operator[], so that an unknown queue is not created by asking for it;
      // such a message counts as handled and returns true.
      auto found = mQueues.find(queue);
      if (found == mQueues.end())
         return true;
      for (Dispatcher::IMessageListener* l : found->second)
         if (!l->onMessageReceived(kQueue, event, data))
            return false;
      return true;
   }
};

void BM_DispatchMessage_Reference(benchmark::State& state)
{
   CountingListener listeners[3];
   ReferenceDispatcher reference;
   for (CountingListener& l : listeners)
      reference.add(kQueue, &l);
   for (auto _ : state)
      benchmark::DoNotOptimize(reference.dispatch(kQueue, "event", "data"));
   state.SetItemsProcessed((int64_t)state.iterations());
}
BENCHMARK(BM_DispatchMessage_Reference)->Iterations(1000000);

//---------------------------------------------------------------- event posts

const char* const kPostScript = R"(
function BenchSubscriber::onTick(%this, %data)
{
   return 1;
}
function benchPostEvents(%manager, %count)
{
   for (%i = 0; %i < %count; %i++)
      %manager.postEvent("Tick", %i);
}
function benchDirectCalls(%a, %b, %c, %count)
{
   for (%i = 0; %i < %count; %i++)
   {
      %a.onTick(%i);
      %b.onTick(%i);
      %c.onTick(%i);
   }
}
)";

// Text, because script calls take their arguments as strings. It must agree with the 100000 in
// both SetItemsProcessed calls, or the reported rates are off.
const char* const kPostCount = "100000";

// Sets up one event manager with three script subscribers for both post benchmarks. The library
// may call a benchmark function several times while settling on an iteration count, so everything
// made here is deleted again in the destructor.
struct PostFixture
{
   EventManager* manager;
   SimObject* subscribers[3];
   // Object ids in decimal, the form in which script receives them. A 32-bit id has at most 10
   // digits, so 16 bytes hold it with its terminator.
   char ids[3][16];
   char managerId[16];

   PostFixture()
   {
      ensureSim();
      Con::evaluate(kPostScript, false, "messagingBench.cs");
      manager = new EventManager;
      manager->registerObject();
      manager->setMessageQueue("BenchEvents");
      manager->registerEvent("Tick");
      for (U32 i = 0; i < 3; i++)
      {
         subscribers[i] = new SimObject(SimObject::LinkClassName);
         // Gives a plain SimObject the methods of BenchSubscriber, so both the posted event and
         // the direct calls end in the same onTick.
         subscribers[i]->setClassNamespace("BenchSubscriber");
         subscribers[i]->registerObject();
         manager->subscribe(subscribers[i], "Tick");
         dSprintf(ids[i], sizeof(ids[i]), "%u", subscribers[i]->getId());
      }
      dSprintf(managerId, sizeof(managerId), "%u", manager->getId());
   }
   ~PostFixture()
   {
      // The manager goes first, while its subscribers still exist, so it is never left holding
      // deleted ones.
      manager->deleteObject();
      for (SimObject* s : subscribers)
         s->deleteObject();
   }
};

void BM_PostEvent_100k(benchmark::State& state)
{
   PostFixture fixture;
   // The count of 3 includes the function name. The loop runs inside the script, so entering
   // script from native code is paid once per 100,000 posts.
   for (auto _ : state)
      Con::executef(3, "benchPostEvents", fixture.managerId, kPostCount);
   // An item is one post, which means three onTick calls.
   state.SetItemsProcessed((int64_t)state.iterations() * 100000);
}
BENCHMARK(BM_PostEvent_100k)->Unit(benchmark::kMillisecond);

void BM_PostEvent_DirectScriptCalls_100k(benchmark::State& state)
{
   PostFixture fixture;
   for (auto _ : state)
      Con::executef(5, "benchDirectCalls", fixture.ids[0], fixture.ids[1], fixture.ids[2], kPostCount);
   // An item here is one round of three direct calls, matching one post above, so the two rates
   // compare directly.
   state.SetItemsProcessed((int64_t)state.iterations() * 100000);
}
BENCHMARK(BM_PostEvent_DirectScriptCalls_100k)->Unit(benchmark::kMillisecond);
}
