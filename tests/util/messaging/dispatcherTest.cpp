// The dispatcher with small native listeners: order, consumption, queue
// lifetime, listener lifetime and what listeners may do to a delivery.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/simTestSupport.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/message.h"

namespace
{
using Dispatcher::IMessageListener;

/// Logs every callback as "name:what:queue[:event:data]" into a shared log;
/// `react` runs before the answer is given.
class Recorder : public IMessageListener
{
public:
   std::string mName;
   // Borrowed, not owned: the log has to outlive the listener, because each callback writes
   // through this pointer.
   std::vector<std::string>* mLog;
   bool mAnswer = true;
   // Gets the listener itself as its argument, so a reaction can delete it without capturing it.
   // Left empty, the callback only logs and answers.
   std::function<void(Recorder*)> react;

   Recorder(const char* name, std::vector<std::string>* log) : mName(name), mLog(log) {}

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override
   {
      // Logged before the reaction runs, so whatever the reaction causes shows up after this line,
      // and mName is read while the listener surely still exists.
      mLog->push_back(mName + ":msg:" + queue + ":" + event + ":" + data);
      bool answer = mAnswer;   // react may destroy this listener
      if (react)
         react(this);
      // Returns the local copy: once react has run, no member may be touched.
      return answer;
   }
   bool onMessageObjectReceived(StringTableEntry queue, Message* msg) override
   {
      // The message is dereferenced here, so a Recorder needs a non-null one. With no event or
      // data to log, its type name ends the line.
      mLog->push_back(mName + ":obj:" + queue + ":" + msg->getType());
      bool answer = mAnswer;
      if (react)
         react(this);
      return answer;
   }
   void onAddToQueue(StringTableEntry queue) override
   {
      mLog->push_back(mName + ":add:" + queue);
      // The override only adds a log line; the base still has to see the call, as the tests check
      // getQueues() after adding and removing.
      IMessageListener::onAddToQueue(queue);
   }
   void onRemoveFromQueue(StringTableEntry queue) override
   {
      mLog->push_back(mName + ":remove:" + queue);
      IMessageListener::onRemoveFromQueue(queue);
   }
};

/// Every test gets fresh object dictionaries and unregisters the queues it
/// names, so nothing is left for the next test.
class DispatcherTest : public SimTest
{
protected:
   // Belongs to the fixture, so it outlives the Recorders that a test body declares as locals.
   std::vector<std::string> log;
   // Holds the pointers as given, without copying the text, so a name must stay valid until
   // TearDown; the tests pass string literals.
   std::vector<const char*> queues;

   void TearDown() override
   {
      // Runs after the test body, when its local listeners are already destroyed. A queue that the
      // test dropped itself does no harm, as unregistering an unknown name is silent.
      for (const char* q : queues)
         Dispatcher::unregisterMessageQueue(q);
      SimTest::TearDown();
   }
   // Only notes the name for TearDown and hands it back; the queue does not exist until a test
   // registers it or adds a listener.
   const char* queue(const char* name)
   {
      queues.push_back(name);
      return name;
   }
   // Swapping empties the shared log in the same step, so each expectation sees just the lines
   // written since the previous call. Called without using the result, it discards setup lines.
   std::vector<std::string> takeLog()
   {
      std::vector<std::string> out;
      out.swap(log);
      return out;
   }
};

using Lines = std::vector<std::string>;
}

TEST_F(DispatcherTest, NewestListenerHearsFirstAndFalseConsumes)
{
   const char* q = queue("DispOrder");
   Recorder a("A", &log), b("B", &log);
   ASSERT_TRUE(Dispatcher::registerMessageListener(q, &a));
   ASSERT_TRUE(Dispatcher::registerMessageListener(q, &b));
   // Drops the two "add" lines, leaving the log to the deliveries.
   takeLog();

   // True means that no listener consumed the message. B was registered last and is therefore
   // called before A.
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", "d"));
   EXPECT_EQ(takeLog(), (Lines{"B:msg:DispOrder:ev:d", "A:msg:DispOrder:ev:d"}));

   // A false answer from B both stops the walk before A and becomes the result of the dispatch.
   b.mAnswer = false;
   EXPECT_FALSE(Dispatcher::dispatchMessage(q, "ev", "d"));
   EXPECT_EQ(takeLog(), (Lines{"B:msg:DispOrder:ev:d"}));
}

TEST_F(DispatcherTest, EmptyAndUnknownQueuesAnswerTrue)
{
   const char* q = queue("DispEmpty");
   Dispatcher::registerMessageQueue(q);
   Dispatcher::registerMessageQueue(q);   // a second registration changes nothing
   EXPECT_TRUE(Dispatcher::isQueueRegistered(q));
   // With no listener there is nobody to consume the message, so the answer is true, just as for
   // an unknown queue.
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));

   ConsoleCapture capture;
   EXPECT_TRUE(Dispatcher::dispatchMessage("DispNoSuchQueue", "ev", ""));
   EXPECT_TRUE(hasLine(capture, "Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue "
                                "'DispNoSuchQueue'"));
   // A null message is accepted here along with the unknown name, and neither of these dispatches
   // creates the queue, as the next check shows.
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("DispNoSuchQueue", nullptr));
   EXPECT_FALSE(Dispatcher::isQueueRegistered("DispNoSuchQueue"));
}

TEST_F(DispatcherTest, AddingTwiceIsRefusedAndCreatesTheQueueOnce)
{
   const char* q = queue("DispTwice");
   Recorder a("A", &log);
   EXPECT_FALSE(Dispatcher::isQueueRegistered(q));
   // Adding a listener to a name that is not registered creates the queue, so no
   // registerMessageQueue call is needed first.
   EXPECT_TRUE(Dispatcher::registerMessageListener(q, &a));
   EXPECT_TRUE(Dispatcher::isQueueRegistered(q));
   // The refusal must have no side effects: the log holds one "add" line, getQueues() one entry,
   // and the dispatch below reaches A once, not twice.
   EXPECT_FALSE(Dispatcher::registerMessageListener(q, &a));
   EXPECT_EQ(takeLog(), (Lines{"A:add:DispTwice"}));
   EXPECT_EQ(a.getQueues().size(), 1u);

   Dispatcher::dispatchMessage(q, "ev", "x");
   EXPECT_EQ(takeLog(), (Lines{"A:msg:DispTwice:ev:x"}));

   Dispatcher::unregisterMessageListener(q, &a);
   EXPECT_EQ(takeLog(), (Lines{"A:remove:DispTwice"}));
   EXPECT_TRUE(a.getQueues().empty());
   Dispatcher::unregisterMessageListener(q, &a);   // silent
   EXPECT_TRUE(takeLog().empty());
}

TEST_F(DispatcherTest, UnregisteringAQueueTellsEveryListenerInOrder)
{
   const char* q = queue("DispDrop");
   Recorder a("A", &log), b("B", &log), c("C", &log);
   Dispatcher::registerMessageListener(q, &a);
   Dispatcher::registerMessageListener(q, &b);
   Dispatcher::registerMessageListener(q, &c);
   takeLog();
   Dispatcher::unregisterMessageQueue(q);
   // Listeners are told in delivery order, newest first. Each one's own queue list is emptied as
   // well, so none keeps the name of a queue that is gone.
   EXPECT_EQ(takeLog(), (Lines{"C:remove:DispDrop", "B:remove:DispDrop", "A:remove:DispDrop"}));
   EXPECT_FALSE(Dispatcher::isQueueRegistered(q));
   EXPECT_TRUE(a.getQueues().empty());
   EXPECT_TRUE(b.getQueues().empty());
   EXPECT_TRUE(c.getQueues().empty());
   Dispatcher::unregisterMessageQueue(q);   // silent
}

TEST_F(DispatcherTest, ADestroyedListenerLeavesEveryQueue)
{
   const char* names[] = {queue("DispLeave1"), queue("DispLeave2"), queue("DispLeave3")};
   Recorder stays("S", &log);
   {
      // Destroyed at the end of this block while still on all three queues; nothing unregisters it
      // by hand. A queue that kept its pointer would call a dead object in the loop below.
      Recorder gone("G", &log);
      for (const char* q : names)
      {
         Dispatcher::registerMessageListener(q, &stays);
         Dispatcher::registerMessageListener(q, &gone);
      }
      EXPECT_EQ(gone.getQueues().size(), 3u);
   }
   takeLog();
   for (const char* q : names)
   {
      EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));
      // The event data is empty, so the expected line ends in a colon, as in
      // "S:msg:DispLeave1:ev:".
      EXPECT_EQ(takeLog(), (Lines{std::string("S:msg:") + q + ":ev:"}));
   }
}

// "Chat" and "chat" are two queues; both hand their listeners the spelling
// interned first, and a listener destroyed while on "chat" leaves it even
// though the name it recorded is spelled "Chat".
TEST_F(DispatcherTest, QueueNamesDifferingInCaseAreTwoQueues)
{
   const char* upper = queue("DispChat");
   const char* lower = queue("dispchat");
   Recorder onUpper("U", &log);
   Dispatcher::registerMessageListener(upper, &onUpper);
   {
      auto onLower = std::make_unique<Recorder>("L", &log);
      Dispatcher::registerMessageListener(lower, onLower.get());
      // L was added to "dispchat" but is told "DispChat", the spelling interned first. The name a
      // listener receives therefore does not tell the two queues apart.
      EXPECT_EQ(takeLog(), (Lines{"U:add:DispChat", "L:add:DispChat"}));
      Dispatcher::dispatchMessage(lower, "ev", "");
      EXPECT_EQ(takeLog(), (Lines{"L:msg:DispChat:ev:"}));
   }
   // L is destroyed by now. Had it left by its recorded name alone, it would have looked on the
   // wrong queue and still be on this one.
   EXPECT_TRUE(Dispatcher::dispatchMessage(lower, "ev", ""));
   EXPECT_TRUE(takeLog().empty());
   EXPECT_TRUE(Dispatcher::dispatchMessage(upper, "ev", ""));
   EXPECT_EQ(takeLog(), (Lines{"U:msg:DispChat:ev:"}));
}

//---------------------------------------------------------------- listeners changing a delivery

TEST_F(DispatcherTest, AListenerDeletedInItsCallbackCountsAndOthersHearOnce)
{
   const char* q = queue("DispSelfDelete");
   Recorder a("A", &log), c("C", &log);
   // On the heap because its own reaction deletes it; no other code here may free it or use the
   // pointer after the dispatch.
   Recorder* b = new Recorder("B", &log);
   Dispatcher::registerMessageListener(q, &a);
   Dispatcher::registerMessageListener(q, b);
   Dispatcher::registerMessageListener(q, &c);
   takeLog();
   b->react = [](Recorder* self) { delete self; };
   // B answers true from its saved copy after it has been deleted, so the walk goes on to A. C,
   // the newest, was called before B and is not called again.
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));
   EXPECT_EQ(takeLog(), (Lines{"C:msg:DispSelfDelete:ev:", "B:msg:DispSelfDelete:ev:", "A:msg:DispSelfDelete:ev:"}));

   // The same with a consuming answer: it stands.
   Recorder* d = new Recorder("D", &log);
   Dispatcher::registerMessageListener(q, d);
   takeLog();
   // D is now the newest. Its false answer outlives it and keeps C and A from hearing the message.
   d->mAnswer = false;
   d->react = [](Recorder* self) { delete self; };
   EXPECT_FALSE(Dispatcher::dispatchMessage(q, "ev", ""));
   EXPECT_EQ(takeLog(), (Lines{"D:msg:DispSelfDelete:ev:"}));
}

// The registration order A, C, B, D gives the delivery order D, B, C, A, so D can change the list
// while the other three are still waiting.
TEST_F(DispatcherTest, ListenersRemovedOrAddedDuringADeliveryAreSkipped)
{
   const char* q = queue("DispChange");
   Recorder a("A", &log), b("B", &log), late("N", &log);
   auto c = std::make_unique<Recorder>("C", &log);
   auto d = std::make_unique<Recorder>("D", &log);
   Dispatcher::registerMessageListener(q, &a);
   Dispatcher::registerMessageListener(q, c.get());
   Dispatcher::registerMessageListener(q, &b);
   Dispatcher::registerMessageListener(q, d.get());
   takeLog();
   // D runs first: it destroys C, takes B off the queue and adds N.
   d->react = [&](Recorder*) {
      // Destroying C takes it off the queue without a "C:remove" line, unlike the explicit removal
      // of B next.
      c.reset();
      Dispatcher::unregisterMessageListener(q, &b);
      Dispatcher::registerMessageListener(q, &late);
   };
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));
   // B and C were due after D but are skipped, and N has been added yet does not hear the message
   // under way. Only A, untouched by the changes, is still called.
   EXPECT_EQ(takeLog(), (Lines{"D:msg:DispChange:ev:", "B:remove:DispChange", "N:add:DispChange",
                               "A:msg:DispChange:ev:"}));
   // Without this, D would repeat its changes during the second dispatch. N is now the newest and
   // is called first.
   d->react = nullptr;
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));
   EXPECT_EQ(takeLog(), (Lines{"N:msg:DispChange:ev:", "D:msg:DispChange:ev:", "A:msg:DispChange:ev:"}));
}

TEST_F(DispatcherTest, AListenerUnregisteringTheQueueEndsTheDelivery)
{
   const char* q = queue("DispUnregister");
   Recorder a("A", &log), b("B", &log);
   Dispatcher::registerMessageListener(q, &a);
   Dispatcher::registerMessageListener(q, &b);
   takeLog();
   b.react = [&](Recorder*) { Dispatcher::unregisterMessageQueue(q); };
   // A is told of its removal but never gets the message, as the walk ends with the queue. B's
   // true answer is still the result.
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));
   EXPECT_EQ(takeLog(), (Lines{"B:msg:DispUnregister:ev:", "B:remove:DispUnregister", "A:remove:DispUnregister"}));
   EXPECT_FALSE(Dispatcher::isQueueRegistered(q));

   // Unregistered and registered again inside the delivery: the old walk
   // ends, the new queue is empty.
   Dispatcher::registerMessageListener(q, &a);
   Dispatcher::registerMessageListener(q, &b);
   takeLog();
   // With a false answer the result shows that B's reply counts even though the queue it was
   // called from has been replaced.
   b.mAnswer = false;
   b.react = [&](Recorder*) {
      Dispatcher::unregisterMessageQueue(q);
      Dispatcher::registerMessageQueue(q);
   };
   EXPECT_FALSE(Dispatcher::dispatchMessage(q, "ev", ""));
   b.react = nullptr;
   takeLog();
   // The new queue shares only the name: A and B were dropped with the old one, so this dispatch
   // logs nothing.
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));
   EXPECT_TRUE(takeLog().empty());
}

TEST_F(DispatcherTest, NestedDispatchesStopAtTheLimit)
{
   const char* q = queue("DispLoop");
   Recorder a("A", &log), after("Z", &log);
   Dispatcher::registerMessageListener(q, &after);
   Dispatcher::registerMessageListener(q, &a);
   U32 calls = 0;
   // Dispatches again before A has answered, so each call of A opens a deeper level. Z was
   // registered first and is reached only as the levels unwind.
   a.react = [&](Recorder*) {
      calls++;
      Dispatcher::dispatchMessage(q, "ev", "");
   };
   ConsoleCapture capture;
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));
   // The outermost dispatch counts as level one. A runs once on each allowed level, and the
   // dispatch made by its last call is the one refused.
   EXPECT_EQ(calls, Dispatcher::MaxDispatchDepth);
   // Every level still reaches the listener after A once.
   EXPECT_EQ(std::count(log.begin(), log.end(), "Z:msg:DispLoop:ev:"), (long)Dispatcher::MaxDispatchDepth);
   U32 errors = 0;
   for (const auto& line : capture.lines)
      if (line.level == ConsoleLogEntry::Error)
      {
         errors++;
         EXPECT_NE(line.text.find("'DispLoop'"), std::string::npos) << line.text;
      }
   // One refusal, one error: a limit that let the levels above try again would report more.
   EXPECT_EQ(errors, 1u);

   // Afterwards dispatches are counted from zero again.
   a.react = nullptr;
   takeLog();
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));
   // One line from A and one from Z. A depth left over from the refused nesting would cut this
   // delivery short.
   EXPECT_EQ(takeLog().size(), 2u);
}

//---------------------------------------------------------------- message objects

TEST_F(DispatcherTest, AnEngineMessageIsRegisteredForItsDeliveryAndReleased)
{
   const char* q = queue("DispObject");
   Recorder a("A", &log);
   Dispatcher::registerMessageListener(q, &a);
   takeLog();

   S32 seenId = 0;
   // Becomes null when its object is deleted, which lets the test see the end of the message
   // without touching freed memory.
   SimObjectPtr<Message> kept;
   a.react = [&](Recorder*) {
      // The message was never registered by the test, so finding it under the first message id
      // shows that the dispatch registered it before calling the listener.
      kept = dynamic_cast<Message*>(Sim::findObject((SimObjectId)Message::FirstMessageId));
      seenId = kept ? (S32)kept->getId() : -1;
   };
   Message* msg = new Message;
   EXPECT_TRUE(Dispatcher::dispatchMessageObject(q, msg));
   EXPECT_EQ(seenId, (S32)Message::FirstMessageId);
   EXPECT_EQ(takeLog(), (Lines{"A:obj:DispObject:Message"}));
   EXPECT_TRUE(kept.isNull());   // count 0 before the dispatch: deleted after it

   // A listener's reference keeps it past the delivery.
   a.react = [&](Recorder*) {
      kept = dynamic_cast<Message*>(Sim::findObject((SimObjectId)Message::FirstMessageId));
      kept->addReference();
   };
   EXPECT_TRUE(Dispatcher::dispatchMessageObject(q, new Message));
   ASSERT_FALSE(kept.isNull());
   // The dispatch has released its own reference, so just the listener's is left. Freeing that one
   // deletes the message.
   EXPECT_EQ(kept->getRefCount(), 1);
   kept->freeReference();
   EXPECT_TRUE(kept.isNull());
}

TEST_F(DispatcherTest, AMessageDeletedByAListenerEndsItsDelivery)
{
   const char* q = queue("DispObjectDelete");
   Recorder a("A", &log), b("B", &log);
   Dispatcher::registerMessageListener(q, &a);
   Dispatcher::registerMessageListener(q, &b);
   takeLog();
   Message* msg = makeRegistered<Message>();
   ASSERT_NE(msg, nullptr);
   // This reference would keep the message past a normal delivery, so its end here comes from B's
   // deleteObject() alone.
   msg->addReference();
   b.react = [&](Recorder*) { msg->deleteObject(); };
   // A never hears of the deleted message, and B's true answer is returned. From here on msg
   // dangles and must not be used.
   EXPECT_TRUE(Dispatcher::dispatchMessageObject(q, msg));
   EXPECT_EQ(takeLog(), (Lines{"B:obj:DispObjectDelete:Message"}));
}

TEST_F(DispatcherTest, MessageIdsRunOut)
{
   const char* q = queue("DispNoIds");
   Recorder a("A", &log);
   Dispatcher::registerMessageListener(q, &a);
   takeLog();
   std::vector<SimObject*> holders;
   for (S32 id = Message::FirstMessageId; id <= Message::LastMessageId; id++)
   {
      // Asking for an id does not reserve it. Registering the holder under that number is what
      // moves the next answer on by one.
      EXPECT_EQ(Message::getNextMessageID(), id);
      SimObject* holder = new SimObject;
      ASSERT_TRUE(holder->registerObject((U32)id));
      holders.push_back(holder);
   }
   EXPECT_EQ(holders.size(), 63u);
   EXPECT_EQ(Message::getNextMessageID(), -1);

   ConsoleCapture capture;
   SimObjectPtr<Message> msg(new Message);
   // False here means that the message could not be delivered, not that a listener consumed it:
   // the log stays empty.
   EXPECT_FALSE(Dispatcher::dispatchMessageObject(q, msg));
   EXPECT_TRUE(hasLine(capture, "dispatchMessageObject: Message was not registered and no more object IDs are "
                                "available for messages"));
   EXPECT_TRUE(takeLog().empty());
   EXPECT_TRUE(msg.isNull());   // the dispatch's reference was its only one

   // Frees an id in the middle of the range. The search must find this gap, FirstMessageId + 5,
   // rather than go on from the last id given out.
   holders[5]->deleteObject();
   EXPECT_EQ(Message::getNextMessageID(), (S32)Message::FirstMessageId + 5);
   // The pointer at index 5 is already deleted; left in the vector, it would be deleted a second
   // time by the loop below.
   holders.erase(holders.begin() + 5);
   for (SimObject* holder : holders)
      holder->deleteObject();
}

TEST_F(DispatcherTest, UnknownQueueStillReleasesTheMessage)
{
   SimObjectPtr<Message> msg(makeRegistered<Message>());
   ASSERT_FALSE(msg.isNull());
   ConsoleCapture capture;
   EXPECT_TRUE(Dispatcher::dispatchMessageObject("DispNoSuchQueue", msg));
   // The message started with no references, so the dispatch must have taken and released one even
   // though it found no queue to deliver to.
   EXPECT_TRUE(msg.isNull());
}

//---------------------------------------------------------------- threads

namespace
{
/// Leaves its queues in its own destructor, before its members go: another
/// thread may be delivering to it until then.
class CountingListener : public IMessageListener
{
public:
   // Incremented on the dispatching thread, which need not be the thread that created the
   // listener.
   std::atomic<U32> heard{0};
   // Leaving in the base destructor would be too late: heard and these overrides are already gone
   // by then, and a delivery could still arrive.
   ~CountingListener() override { leaveAllQueues(); }
   bool onMessageReceived(StringTableEntry, const char*, const char*) override
   {
      heard++;
      // Must be true: the passing listeners are newer than the steady one, and a false answer from
      // them would keep it from hearing the message.
      return true;
   }
   bool onMessageObjectReceived(StringTableEntry, Message*) override { return true; }
};
}

// One thread dispatches while another adds, removes and destroys listeners
// of the same queue: every dispatch sees a whole list.
TEST_F(DispatcherTest, DispatchesAndListenerChangesFromTwoThreads)
{
   const char* q = queue("DispThreads");
   CountingListener steady;
   Dispatcher::registerMessageListener(q, &steady);
   const U32 rounds = 2000;
   std::thread churn([&] {
      for (U32 i = 0; i < rounds; i++)
      {
         auto passing = std::make_unique<CountingListener>();
         Dispatcher::registerMessageListener(q, passing.get());
         // Odd rounds unregister explicitly and even rounds leave through the destructor, so both
         // ways out run against the deliveries.
         if (i % 2)
            Dispatcher::unregisterMessageListener(q, passing.get());
      }
   });
   for (U32 i = 0; i < rounds; i++)
      EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));
   churn.join();
   // Exactly one call per dispatch, 2000 in all: a change to the list during a walk may neither
   // skip the steady listener nor call it twice.
   EXPECT_EQ(steady.heard.load(), rounds);
   Dispatcher::dispatchMessage(q, "ev", "");
   EXPECT_EQ(steady.heard.load(), rounds + 1);
}
