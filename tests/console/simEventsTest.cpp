// The simulation clock and its timed event queue, driven directly through
// Sim::advanceToTime / Sim::advanceTime, and the scheduling console functions.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/consoleInternal.h"
#include "console/simBase.h"
#include "simTestSupport.h"

namespace
{
std::vector<std::string> gRan;

/// Records its label when it runs; may post a follow-up with no delay.
class LabelEvent : public SimEvent
{
public:
   std::string label;
   std::string followUp;
   explicit LabelEvent(std::string l, std::string next = "") : label(std::move(l)), followUp(std::move(next)) {}
   void process(SimObject* object) override
   {
      gRan.push_back(label + "@" + std::to_string(Sim::getCurrentTime()));
      if (!followUp.empty())
         Sim::postEvent(object, new LabelEvent(followUp), Sim::getCurrentTime());
   }
};

/// Posts a copy of itself for the current time every time it runs.
class RepostEvent : public SimEvent
{
public:
   static inline U32 runs = 0;
   void process(SimObject* object) override
   {
      runs++;
      Sim::postEvent(object, new RepostEvent, Sim::TimeNow);
   }
};

/// Counts its destruction, so tests see that the queue frees what it owns.
class CountedEvent : public SimEvent
{
public:
   static inline S32 alive = 0;
   CountedEvent() { alive++; }
   ~CountedEvent() override { alive--; }
   void process(SimObject*) override { gRan.push_back("counted"); }
};

// Native stand-ins for script functions: they record how they were called.
void recordCall(SimObject* object, S32 argc, const char** argv)
{
   std::string line = argv[0];
   if (object)
      line += std::string(" on ") + object->getIdString();
   for (S32 i = 1; i < argc; i++)
      line += std::string(" ") + argv[i];
   gRan.push_back(line);
}

struct NativeCommands
{
   NativeCommands()
   {
      Con::addCommand(nullptr, "kvSimRecord", recordCall, "", 1, 0);
      Con::addCommand("KvSimSpace", "kvSimQualified", recordCall, "", 1, 0);
   }
};

void ensureCommands()
{
   static NativeCommands commands;
}

const char* call(std::vector<const char*> argv)
{
   return Con::execute((S32)argv.size(), argv.data());
}

class SimEventTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      ensureCommands();
      gRan.clear();
      target = makeRegistered<SimObject>();
      Sim::getRootGroup()->addObject(target);
   }
   SimObject* target = nullptr;
};
}

//---------------------------------------------------------------- order

TEST_F(SimEventTest, EqualTimesRunInPostingOrderEarlierTimesFirst)
{
   Sim::postEvent(target, new LabelEvent("a"), 100);
   Sim::postEvent(target, new LabelEvent("b"), 100);
   Sim::postEvent(target, new LabelEvent("c"), 100);
   Sim::postEvent(target, new LabelEvent("early"), 50);
   Sim::postEvent(target, new LabelEvent("late"), 150);
   Sim::advanceToTime(120);
   EXPECT_EQ(gRan, (std::vector<std::string>{"early@50", "a@100", "b@100", "c@100"}));
   EXPECT_EQ(Sim::getCurrentTime(), 120u);
   EXPECT_EQ(Sim::getTargetTime(), 120u);
   Sim::advanceTime(30);
   EXPECT_EQ(gRan.back(), "late@150");
   EXPECT_EQ(Sim::getPendingEventCount(), 0u);
}

TEST_F(SimEventTest, ZeroDelayFromAHandlerRunsInTheSameAdvance)
{
   Sim::postEvent(target, new LabelEvent("first", "second"), 10);
   Sim::postEvent(target, new LabelEvent("other"), 10);
   Sim::advanceToTime(40);
   // The follow-up is due at 10 as well, after what was already posted for 10.
   EXPECT_EQ(gRan, (std::vector<std::string>{"first@10", "other@10", "second@10"}));

   // Posting for "now" between advances waits for the next advance.
   gRan.clear();
   Sim::postEvent(target, new LabelEvent("now"), Sim::TimeNow);
   EXPECT_TRUE(gRan.empty());
   Sim::advanceTime(0);
   EXPECT_EQ(gRan, (std::vector<std::string>{"now@40"}));
}

TEST_F(SimEventTest, RandomPostsCancelsAndAdvancesMatchAMultimapReference)
{
   // The reference: a map on (time, posting order) that runs its front while
   // it is due; cancelled events and those of a deleted target leave it.
   // Some rounds cancel most of what is pending, and targets come and go.
   struct Ref
   {
      std::string label;
      SimObject* target;
   };
   std::mt19937 rng(1234);
   std::multimap<std::pair<U32, U32>, Ref> reference;
   std::vector<U32> ids;
   std::vector<std::string> expected;
   std::vector<SimObject*> targets = {target, makeRegistered<SimObject>()};
   U32 serial = 0;

   auto dropFromReference = [&](auto pick) {
      for (auto it = reference.begin(); it != reference.end();)
         it = pick(it) ? reference.erase(it) : std::next(it);
   };

   for (U32 round = 0; round < 80; round++)
   {
      U32 now = Sim::getCurrentTime();
      for (U32 i = 0; i < 40; i++)
      {
         U32 time = now + rng() % 200;
         SimObject* to = targets[rng() % targets.size()];
         std::string label = "e" + std::to_string(serial++);
         U32 id = Sim::postEvent(to, new LabelEvent(label), time);
         ASSERT_NE(id, 0u);
         reference.emplace(std::make_pair(time, id), Ref{label, to});
         ids.push_back(id);
      }

      U32 cancels = round % 10 == 9 ? (U32)ids.size() * 4 / 5 : 8;
      for (U32 i = 0; i < cancels && !ids.empty(); i++)
      {
         size_t pick = rng() % ids.size();
         U32 id = ids[pick];
         bool inReference = false;
         dropFromReference([&](auto it) { return it->first.second == id && (inReference = true); });
         EXPECT_EQ(Sim::isEventPending(id), inReference);
         Sim::cancelEvent(id);
         EXPECT_FALSE(Sim::isEventPending(id));
         ids.erase(ids.begin() + (long)pick);
      }

      if (round % 16 == 15)
      {
         // A target goes, with its events; a new one takes its place.
         SimObject* gone = targets[1];
         dropFromReference([&](auto it) { return it->second.target == gone; });
         gone->deleteObject();
         targets[1] = makeRegistered<SimObject>();
      }

      U32 to = now + rng() % 150;
      while (!reference.empty() && reference.begin()->first.first <= to)
      {
         expected.push_back(reference.begin()->second.label + "@" + std::to_string(reference.begin()->first.first));
         reference.erase(reference.begin());
      }
      Sim::advanceToTime(to);
      ASSERT_EQ(gRan, expected) << "round " << round;
      ASSERT_EQ(Sim::getPendingEventCount(), (U32)reference.size()) << "round " << round;
   }
   targets[1]->deleteObject();
}

//---------------------------------------------------------------- time queries

TEST_F(SimEventTest, TimeQueriesBeforeAndAfterTheEventRuns)
{
   Sim::advanceToTime(1000);
   U32 id = Sim::postEvent(target, new LabelEvent("x"), 1500);
   EXPECT_EQ(Sim::getScheduleDuration(id), 500);
   EXPECT_EQ(Sim::getTimeSinceStart(id), 0);
   EXPECT_EQ(Sim::getEventTimeLeft(id), 500);
   Sim::advanceToTime(1200);
   EXPECT_EQ(Sim::getTimeSinceStart(id), 200);
   EXPECT_EQ(Sim::getEventTimeLeft(id), 300);
   EXPECT_EQ(Sim::getScheduleDuration(id), 500);
   EXPECT_TRUE(Sim::isEventPending(id));

   // The console functions read the same.
   std::string idText = std::to_string(id);
   EXPECT_STREQ(call({"getTimeSinceStart", idText.c_str()}), "200");
   EXPECT_STREQ(call({"getScheduleDuration", idText.c_str()}), "500");
   EXPECT_STREQ(call({"getEventTimeLeft", idText.c_str()}), "300");
   EXPECT_STREQ(call({"isEventPending", idText.c_str()}), "1");

   Sim::advanceToTime(1500);
   EXPECT_EQ(gRan, (std::vector<std::string>{"x@1500"}));
   EXPECT_EQ(Sim::getScheduleDuration(id), 0);
   EXPECT_EQ(Sim::getTimeSinceStart(id), 0);
   EXPECT_EQ(Sim::getEventTimeLeft(id), 0);
   EXPECT_FALSE(Sim::isEventPending(id));
   EXPECT_STREQ(call({"isEventPending", idText.c_str()}), "0");
   // Unknown ids, and ids that are no number, answer nothing.
   EXPECT_STREQ(call({"getEventTimeLeft", "banana"}), "0");
   EXPECT_EQ(Sim::getScheduleDuration(999999), 0);
}

//---------------------------------------------------------------- ownership

TEST_F(SimEventTest, QueueOwnsItsEvents)
{
   // A null target destroys the event at once.
   EXPECT_EQ(Sim::postEvent(nullptr, new CountedEvent, 5), 0u);
   EXPECT_EQ(CountedEvent::alive, 0);

   U32 cancelled = Sim::postEvent(target, new CountedEvent, 5);
   Sim::postEvent(target, new CountedEvent, 5);
   SimObject* doomed = makeRegistered<SimObject>();
   U32 orphan = Sim::postEvent(doomed, new CountedEvent, 5);
   Sim::postEvent(target, new CountedEvent, 99999);   // still queued at shutdown
   EXPECT_EQ(CountedEvent::alive, 4);

   Sim::cancelEvent(cancelled);
   Sim::cancelEvent(cancelled);   // a second cancel does nothing
   EXPECT_EQ(CountedEvent::alive, 3);

   // Deleting the target drops its events: not pending, never run.
   doomed->deleteObject();
   EXPECT_FALSE(Sim::isEventPending(orphan));
   EXPECT_EQ(CountedEvent::alive, 2);

   Sim::advanceToTime(10);
   EXPECT_EQ(gRan, (std::vector<std::string>{"counted"}));
   EXPECT_EQ(CountedEvent::alive, 1);

   Sim::shutdown();
   EXPECT_EQ(CountedEvent::alive, 0);
   Sim::init();
   EXPECT_EQ(Sim::getCurrentTime(), 0u);
   EXPECT_EQ(Sim::getPendingEventCount(), 0u);
   target = nullptr;
}

TEST_F(SimEventTest, HandlerDeletingAnotherEventsTarget)
{
   // The first handler deletes the object the next event is aimed at.
   class Deleter : public SimEvent
   {
   public:
      SimObject* victim;
      explicit Deleter(SimObject* v) : victim(v) {}
      void process(SimObject*) override { victim->deleteObject(); }
   };
   SimObject* victim = makeRegistered<SimObject>();
   Sim::postEvent(target, new Deleter(victim), 10);
   U32 id = Sim::postEvent(victim, new LabelEvent("victim"), 10);
   Sim::advanceToTime(10);
   EXPECT_TRUE(gRan.empty());
   EXPECT_FALSE(Sim::isEventPending(id));
}

TEST_F(SimEventTest, RemovalCancelsEventsPostedAfterAnEarlierRemoval)
{
   // Removal looks for events only where some were posted; an object that
   // lost its events once and was given new ones still loses them.
   const S32 aliveBefore = CountedEvent::alive;
   SimObject* object = makeRegistered<SimObject>();
   U32 first = Sim::postEvent(object, new CountedEvent, 10);
   object->unregisterObject();
   EXPECT_FALSE(Sim::isEventPending(first));
   ASSERT_TRUE(object->registerObject());
   U32 second = Sim::postEvent(object, new CountedEvent, 20);
   U32 third = Sim::postEvent(object, new CountedEvent, 30);
   U32 kept = Sim::postEvent(target, new CountedEvent, 30);
   object->deleteObject();
   EXPECT_FALSE(Sim::isEventPending(second));
   EXPECT_FALSE(Sim::isEventPending(third));
   EXPECT_TRUE(Sim::isEventPending(kept));
   EXPECT_EQ(CountedEvent::alive, aliveBefore + 1);
   Sim::advanceToTime(40);
   EXPECT_EQ(gRan, (std::vector<std::string>{"counted"}));
}

// An object's record of its pending events follows them out of the queue,
// however they leave: run (before its handler starts), cancelled, or dropped
// with an object destroyed without ever being registered.
TEST_F(SimEventTest, AnObjectKnowsWhetherEventsAimedAtItArePending)
{
   /// Notes whether its target still had events pending as it ran.
   class Check : public SimEvent
   {
   public:
      bool& pending;
      explicit Check(bool& p) : pending(p) {}
      void process(SimObject* object) override { pending = object->hasPendingEvents(); }
   };
   SimObject* object = makeRegistered<SimObject>();
   EXPECT_FALSE(object->hasPendingEvents());
   Sim::postEvent(object, new LabelEvent("a"), 10);
   U32 cancelled = Sim::postEvent(object, new LabelEvent("b"), 20);
   Sim::postEvent(object, new LabelEvent("c"), 20);
   Sim::postEvent(target, new LabelEvent("other"), 30);
   EXPECT_TRUE(object->hasPendingEvents());
   Sim::cancelEvent(cancelled);
   Sim::advanceToTime(10);
   EXPECT_TRUE(object->hasPendingEvents());
   Sim::advanceToTime(20);
   EXPECT_FALSE(object->hasPendingEvents());
   EXPECT_TRUE(target->hasPendingEvents());

   bool pendingWhileRunning = true;
   Sim::postEvent(object, new Check(pendingWhileRunning), 25);
   Sim::advanceToTime(25);
   EXPECT_FALSE(pendingWhileRunning);
   object->deleteObject();

   const S32 aliveBefore = CountedEvent::alive;
   SimObject* loose = new SimObject;
   U32 orphan = Sim::postEvent(loose, new CountedEvent, 40);
   EXPECT_TRUE(loose->hasPendingEvents());
   delete loose;
   EXPECT_FALSE(Sim::isEventPending(orphan));
   EXPECT_EQ(CountedEvent::alive, aliveBefore);
   Sim::advanceToTime(50);
   EXPECT_EQ(gRan, (std::vector<std::string>{"a@10", "c@20", "other@30"}));
}

//---------------------------------------------------------------- faults

TEST_F(SimEventTest, SelfRepostingHandlerIsBoundedPerAdvance)
{
   RepostEvent::runs = 0;
   Sim::postEvent(target, new RepostEvent, 0);
   Sim::postEvent(target, new LabelEvent("after"), 5);
   ConsoleCapture capture;
   Sim::advanceToTime(10);

   // It keeps its same-advance runs up to the limit, and no further.
   EXPECT_EQ(RepostEvent::runs, Sim::MaxEventsPostedPerAdvance + 1);
   // Events posted before the advance still ran.
   EXPECT_EQ(gRan, (std::vector<std::string>{"after@5"}));
   ASSERT_EQ(capture.lines.size(), 1u);
   EXPECT_EQ(capture.lines[0].level, ConsoleLogEntry::Warning);
   EXPECT_EQ(capture.lines[0].text, "Sim::advanceToTime - more than 100000 events were posted for one advance; the "
                                    "rest wait for the next advance.");
   EXPECT_EQ(Sim::getCurrentTime(), 10u);
   EXPECT_EQ(Sim::getPendingEventCount(), 1u);

   // The held event runs first thing in the next advance; the loop goes on.
   RepostEvent::runs = 0;
   Sim::advanceTime(1);
   EXPECT_EQ(RepostEvent::runs, Sim::MaxEventsPostedPerAdvance + 1);
   target->deleteObject();   // ends the loop: its pending event goes with it
   target = nullptr;
   EXPECT_EQ(Sim::getPendingEventCount(), 0u);
}

TEST_F(SimEventTest, HeldEventsCanBeCancelledAndArePurgedWithTheirTarget)
{
   RepostEvent::runs = 0;
   SimObject* looper = makeRegistered<SimObject>();
   Sim::postEvent(looper, new RepostEvent, 0);
   // Past the limit, the handler below cancels and queries held events.
   class Probe : public SimEvent
   {
   public:
      void process(SimObject*) override
      {
         U32 held = Sim::postEvent(destObject, new LabelEvent("held"), Sim::TimeNow);
         EXPECT_TRUE(Sim::isEventPending(held));
         Sim::cancelEvent(held);
         EXPECT_FALSE(Sim::isEventPending(held));
         Sim::postEvent(destObject, new LabelEvent("kept"), Sim::TimeNow);
         SimObject* looper = Sim::findObject("Looper");
         looper->deleteObject();   // drops its held repost
      }
   };
   looper->assignName("Looper");
   Sim::postEvent(target, new Probe, 1);
   ConsoleCapture capture;
   Sim::advanceToTime(1);
   EXPECT_EQ(capture.lines.size(), 1u);
   EXPECT_TRUE(gRan.empty());
   EXPECT_EQ(Sim::getPendingEventCount(), 1u);
   Sim::advanceToTime(2);
   EXPECT_EQ(gRan, (std::vector<std::string>{"kept@1"}));
}

TEST_F(SimEventTest, DelaysFromText)
{
   const struct
   {
      const char* text;
      U32 delay;
   } cases[] = {
      {"100", 100},         {"99.9", 99},         {"-5", 0},          {"", 0},
      {"nan", 0},           {"4294967040", 4294967040u}, {"4294967296", 0xFFFFFFFFu}, {"1e30", 0xFFFFFFFFu},
      {"-1e30", 0},         {"inf", 0xFFFFFFFFu},
   };
   for (const auto& c : cases)
      EXPECT_EQ(Sim::delayFromText(c.text), c.delay) << c.text;
}

TEST_F(SimEventTest, OverLongDelaysAreClampedToTheEndOfTheClock)
{
   Sim::advanceToTime(1000);
   // Unclamped, 1000 + 4294967295 would wrap to 999 and run at once.
   for (const char* delay : {"4294967295", "1e30", "4294967040"})
   {
      S32 id = dAtoi(call({"schedule", delay, "0", "kvSimRecord", delay}));
      ASSERT_NE(id, 0) << delay;
      EXPECT_EQ((U32)Sim::getEventTimeLeft((U32)id), Sim::LatestEventTime - 1000) << delay;
   }
   Sim::advanceTime(100000);
   EXPECT_TRUE(gRan.empty());
   EXPECT_EQ(Sim::getPendingEventCount(), 3u);
   Sim::advanceToTime(Sim::LatestEventTime);
   EXPECT_EQ(gRan.size(), 3u);
}

//---------------------------------------------------------------- schedule

TEST_F(SimEventTest, ScheduleConsoleFunction)
{
   std::string objId = target->getIdString();
   U32 pendingBefore = Sim::getPendingEventCount();

   // Unknown objects schedule nothing and print nothing.
   ConsoleCapture capture;
   EXPECT_STREQ(call({"schedule", "10", "NoSuchObject", "kvSimRecord"}), "0");
   EXPECT_STREQ(call({"schedule", "10", "5x", "kvSimRecord"}), "0");
   EXPECT_TRUE(capture.lines.empty());
   EXPECT_EQ(Sim::getPendingEventCount(), pendingBefore);

   // "0", or any text starting with 0 that names no object: the root group,
   // called as a plain function.
   EXPECT_NE(dAtoi(call({"schedule", "10", "0", "kvSimRecord", "zero"})), 0);
   EXPECT_NE(dAtoi(call({"schedule", "10", "05", "kvSimRecord", "oh-five"})), 0);
   // On an object: still a plain function, but it goes with the object.
   EXPECT_NE(dAtoi(call({"schedule", "20", objId.c_str(), "kvSimRecord", "withObject", "2"})), 0);
   // Namespace-qualified names call through the namespace; unknown ones do nothing.
   EXPECT_NE(dAtoi(call({"schedule", "30", "0", "KvSimSpace::kvSimQualified", "q"})), 0);
   EXPECT_NE(dAtoi(call({"schedule", "30", "0", "NeverNamedSpace::kvSimQualified"})), 0);
   EXPECT_NE(dAtoi(call({"schedule", "30", "0", "KvSimSpace::noSuchFunction"})), 0);
   // A negative delay runs at the next advance.
   EXPECT_NE(dAtoi(call({"schedule", "-50", "0", "kvSimRecord", "negative"})), 0);

   Sim::advanceTime(0);
   EXPECT_EQ(gRan, (std::vector<std::string>{"kvSimRecord negative"}));
   Sim::advanceTime(40);
   EXPECT_EQ(gRan, (std::vector<std::string>{"kvSimRecord negative", "kvSimRecord zero", "kvSimRecord oh-five",
                                             "kvSimRecord withObject 2", "kvSimQualified q"}));
   EXPECT_EQ(StringTable->lookup("NeverNamedSpace"), nullptr);
   EXPECT_TRUE(capture.lines.empty());

   // Deleted before it is due: never runs, no longer pending.
   gRan.clear();
   S32 id = dAtoi(call({"schedule", "10", objId.c_str(), "kvSimRecord"}));
   target->deleteObject();
   target = nullptr;
   EXPECT_STREQ(call({"isEventPending", std::to_string(id).c_str()}), "0");
   Sim::advanceTime(20);
   EXPECT_TRUE(gRan.empty());

   // cancel through the console.
   id = dAtoi(call({"schedule", "10", "0", "kvSimRecord"}));
   call({"cancel", std::to_string(id).c_str()});
   Sim::advanceTime(20);
   EXPECT_TRUE(gRan.empty());
}

TEST_F(SimEventTest, ScheduledMethodCallsAndCopiedArguments)
{
   // Sim::schedule copies its arguments: the caller's texts may change.
   char scratch[16] = "KvFirstName";
   const char* argv[] = {"setName", "", scratch};
   U32 onObject = Sim::schedule(5, target, 3, argv, true);
   dStrcpy(scratch, "KvChanged");
   // Without an object the root group is the target and the call is no method.
   const char* plain[] = {"kvSimRecord", "plain"};
   U32 onRoot = Sim::schedule(5, nullptr, 2, plain, true);
   EXPECT_NE(onObject, 0u);
   EXPECT_NE(onRoot, 0u);
   Sim::advanceTime(5);
   EXPECT_STREQ(target->getName(), "KvFirstName");
   EXPECT_EQ(gRan, (std::vector<std::string>{"kvSimRecord plain"}));
}

TEST_F(SimEventTest, ConsoleEventKeepsItsOwnCopy)
{
   std::string line = "echo(1);";
   const char* argv[] = {"eval", line.c_str()};
   SimConsoleEvent event(2, argv, false);
   line = "changed";
   EXPECT_EQ(event.getArgc(), 2);
   EXPECT_STREQ(event.getArgv(0), "eval");
   EXPECT_STREQ(event.getArgv(1), "echo(1);");
   EXPECT_FALSE(event.isOnObject());
}

//---------------------------------------------------------------- the other Sim functions

TEST_F(SimEventTest, NameToIdAndIsObject)
{
   target->assignName("KvNamed");
   std::string id = target->getIdString();
   EXPECT_STREQ(call({"nameToID", "kvnamed"}), id.c_str());
   EXPECT_STREQ(call({"nameToID", id.c_str()}), id.c_str());
   EXPECT_STREQ(call({"nameToID", "NoSuchName"}), "-1");
   // The root group's id reads as -1, the same as "not found".
   EXPECT_STREQ(call({"nameToID", "RootGroup"}), "-1");

   EXPECT_STREQ(call({"isObject", "KvNamed"}), "1");
   EXPECT_STREQ(call({"isObject", id.c_str()}), "1");
   EXPECT_STREQ(call({"isObject", "RootGroup"}), "1");
   EXPECT_STREQ(call({"isObject", "0"}), "0");
   EXPECT_STREQ(call({"isObject", ""}), "0");
   EXPECT_STREQ(call({"isObject", "NoSuchName"}), "0");
}

namespace
{
/// Posts two copies of itself for the current time every time it runs.
class FanOutEvent : public SimEvent
{
public:
   static inline U32 runs = 0;
   void process(SimObject* object) override
   {
      runs++;
      Sim::postEvent(object, new FanOutEvent, Sim::TimeNow);
      Sim::postEvent(object, new FanOutEvent, Sim::TimeNow);
   }
};
}

TEST_F(SimEventTest, AFanOutRunsABoundedNumberOfEventsPerAdvanceAndLaterEventsStillRun)
{
   FanOutEvent::runs = 0;
   Sim::postEvent(target, new FanOutEvent, 1);
   Sim::postEvent(target, new LabelEvent("quit"), 3);
   ConsoleCapture capture;
   U32 passes = 0;
   for (U32 time = 1; time <= 6 && gRan.empty(); time++, passes++)
   {
      U32 before = FanOutEvent::runs;
      Sim::advanceToTime(time);
      EXPECT_LE(FanOutEvent::runs - before, Sim::MaxEventsRunPerAdvance);
      EXPECT_EQ(time, Sim::getCurrentTime());
   }
   // The event due at 3 runs at its time, at most one advance late: events
   // left over from earlier advances wait behind it.
   EXPECT_EQ(gRan, (std::vector<std::string>{"quit@3"}));
   EXPECT_LE(passes, 4u);
   EXPECT_TRUE(hasLine(capture, "Sim::advanceToTime - more than 200000 events were due in one advance; the rest "
                                "wait for the next advance."));
   // The pending events are what the fan-out made and did not run yet.
   EXPECT_LE(Sim::getPendingEventCount(), 2 * FanOutEvent::runs + 1);
   target->deleteObject();
   target = nullptr;
   EXPECT_EQ(Sim::getPendingEventCount(), 0u);
}
