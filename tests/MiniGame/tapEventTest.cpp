// Tap windows and time spans: key times, the strict window, closing as
// missed, which children run on a tap or a miss, the press visitor, windows
// on clone aliases.

#include <gtest/gtest.h>

#include "miniGameTestSupport.h"

using namespace MiniGameTests;

namespace
{
// Drives tap windows and time spans by hand: Exec starts an event, Update moves it on and returns
// false once it is done, and Tap or an ObjectTapVisitor delivers a press. With the default
// tolerances a window at 1000 accepts presses between 850 and 1150, both ends excluded. Children
// run by the conditions their parent has met, so a tap and a miss lead to different children,
// while both end in the finished ones. ControllerDouble takes the controller's place where missed
// windows are counted, and ProbeEvent counts the runs of children.
class TapEventTest : public MiniGameTest
{
};

TEST_F(TapEventTest, KeyTimesAndTheStrictWindow)
{
   TapEvent window(1000, 1200, "Drum");
   EXPECT_EQ(850u, window.GetKeyTime());
   struct Row
   {
      U32 start;
      U32 time;
      // The press must lie strictly between start - 150 and start + 150, so 850 and 1150 fail
      // while 851 and 1149 pass. For a start of 100 the lower end would be negative; it is held at
      // 0, so time 0 fails and 1 passes, and the upper end stays at 250.
      bool inside;
   } rows[] = {{1000, 850, false}, {1000, 851, true}, {1000, 1000, true}, {1000, 1149, true}, {1000, 1150, false},
               {100, 0, false},    {100, 1, true},    {100, 249, true},   {100, 250, false},   {150, 0, false},
               {150, 1, true}};
   for (const Row& row : rows)
   {
      // A fresh window for each row, because a good tap uses a window up. Tap works here without
      // Exec, since it looks at the times alone.
      TapEvent event(row.start, row.start, "Drum");
      EXPECT_EQ(row.inside, event.Tap(row.time)) << row.start << " @ " << row.time;
      EXPECT_EQ(row.inside, event.hasCondition(GameEvent::CONDITION_TAPPED)) << row.start << " @ " << row.time;
   }
   // The key time stays at 0 instead of wrapping round below zero in unsigned arithmetic. It does
   // not depend on the object, so a null name will do.
   EXPECT_EQ(0u, TapEvent(100, 0, nullptr).GetKeyTime());
   EXPECT_EQ(0u, TapEvent(150, 0, nullptr).GetKeyTime());
}

TEST_F(TapEventTest, ToleranceChangesReachOnlyWindowsMadeAfterwards)
{
   TapEvent before(1000, 0, "Drum");
   // The tolerances are shared by the class, but a window takes its own copies when it is made:
   // before keeps its key at 850, while after gets 1000 - 300 = 700. The fixture restores the
   // defaults afterwards.
   TapEvent::SetPreTapEpsilon(300);
   TapEvent::SetPostTapEpsilon(50);
   TapEvent after(1000, 0, "Drum");
   EXPECT_EQ(850u, before.GetKeyTime());
   EXPECT_EQ(700u, after.GetKeyTime());
   EXPECT_TRUE(after.Tap(701));
   EXPECT_FALSE(TapEvent(1000, 0, "Drum").Tap(1050)) << "the window now closes at 1050";
}

TEST_F(TapEventTest, AWindowClosingUntappedIsMissedOnce)
{
   // The double installs itself as the controller link on construction, so it must exist before
   // the window closes or the miss would not reach it.
   ControllerDouble controller;
   TapEvent window(1000, 1200, "Drum");
   window.Exec(850);
   EXPECT_EQ(GameEvent::STATE_ACTIVE, window.getState());
   EXPECT_EQ((std::vector<S32>{GameEvent::CONDITION_START}),
             std::vector<S32>(window.getConditionsMet().begin(), window.getConditionsMet().end()));
   // 1149 is the last open millisecond; the window closes at 1150, whatever its finish time of
   // 1200 says.
   EXPECT_TRUE(window.Update(1149));
   EXPECT_TRUE(controller.mMissed.empty());
   EXPECT_FALSE(window.Update(1150));
   // The list keeps the order in which the conditions were met, starting with the one from Exec.
   EXPECT_EQ((std::vector<S32>{1, 4, 2}),
             std::vector<S32>(window.getConditionsMet().begin(), window.getConditionsMet().end()));
   EXPECT_EQ((std::vector<TapEvent*>{&window}), controller.mMissed);
   EXPECT_EQ(GameEvent::STATE_FINISHED, window.getState());
   // A missed window counts as consumed too, which keeps it from being offered to later presses.
   EXPECT_TRUE(window.WasConsumed());
   EXPECT_FALSE(window.Update(1200));
   EXPECT_EQ(1u, controller.mMissed.size());
   window.Exec(2000);
   EXPECT_EQ(GameEvent::STATE_FINISHED, window.getState()) << "a finished window is not executed again";
}

TEST_F(TapEventTest, ChildrenOfATapAndOfAMiss)
{
   // A row gives the expected runs for one ending. The finished children run in both cases, but
   // the controller hears only of the miss.
   struct Outcome
   {
      bool tapped;
      S32 onTapRuns, onMissedRuns, onFinishedRuns, missedReports;
   } outcomes[] = {{true, 1, 0, 1, 0}, {false, 0, 1, 1, 1}};
   for (const Outcome& outcome : outcomes)
   {
      SCOPED_TRACE(outcome.tapped ? "tapped" : "missed");
      ControllerDouble controller;
      TapEvent window(1000, 1200, "Drum");
      ProbeEvent onStart(GameEvent::CONDITION_START), onTap(GameEvent::CONDITION_TAPPED),
         onMissed(GameEvent::CONDITION_TAP_MISSED), onFinished(GameEvent::CONDITION_FINISHED);
      for (ProbeEvent* child : {&onStart, &onTap, &onMissed, &onFinished})
         window.AddChild(child);
      window.Exec(850);
      EXPECT_TRUE(window.Update(850));
      EXPECT_EQ(1, onStart.mExecs);
      if (outcome.tapped)
      {
         ASSERT_TRUE(window.Tap(990));
         EXPECT_EQ(GameEvent::STATE_FINISHED, onMissed.getState()) << "the miss children finish at the tap";
         EXPECT_TRUE(window.WasConsumed());
         // The tap does not end the window. It stays active until 1150, and its tap children run
         // at the next update.
         EXPECT_TRUE(window.Update(1000));
         EXPECT_EQ(1, onTap.mExecs);
      }
      EXPECT_FALSE(window.Update(1150));
      EXPECT_EQ(outcome.onTapRuns, onTap.mExecs);
      EXPECT_EQ(outcome.onMissedRuns, onMissed.mExecs);
      EXPECT_EQ(outcome.onFinishedRuns, onFinished.mExecs);
      EXPECT_EQ(outcome.missedReports, (S32)controller.mMissed.size());
      EXPECT_EQ(GameEvent::STATE_FINISHED, window.getState());
   }
}

TEST_F(TapEventTest, AWindowWaitsForItsActiveChildren)
{
   TapEvent window(1000, 1200, "Drum");
   // This child becomes due when the window closes at 1150 and then does not finish by itself, so
   // the window has to stay active past its own end.
   ProbeEvent slow(GameEvent::CONDITION_FINISHED, ProbeEvent::StayActive);
   window.AddChild(&slow);
   window.Exec(850);
   EXPECT_TRUE(window.Update(1150));
   EXPECT_TRUE(window.Update(1300)) << "closed but still running a child";
   slow.setState(GameEvent::STATE_FINISHED);
   EXPECT_FALSE(window.Update(1310));
   EXPECT_EQ(GameEvent::STATE_FINISHED, window.getState());
}

TEST_F(TapEventTest, OnlyTheFirstWindowOnAnObjectIsOffered)
{
   k2dSceneObject* drum = makeObject("Drum");
   k2dSceneObject* bell = makeObject("Bell");
   // The first window accepts 851 to 1149 and the second 1151 to 1449, so no press time fits both
   // and the test can tell which one was tried.
   TapEvent first(1000, 0, "Drum"), second(1300, 0, "Drum"), onBell(1000, 0, "Bell");
   std::vector<TapEvent*> active = {&onBell, &first, &second};
   for (TapEvent* event : active)
      event->Exec(850);
   // Every press gets a new visitor, which carries its match count and result from window to
   // window in the order of the list.
   auto press = [&](SimObject* object, U32 time) {
      ObjectTapVisitor visitor(object, time);
      for (TapEvent* event : active)
         event->Accept(&visitor);
      return visitor;
   };

   // Both windows on the drum are counted as matches, but the first one decides. At 1250 it is out
   // of range, so the press fails and uses up neither.
   ObjectTapVisitor outside = press(drum, 1250);
   EXPECT_EQ(2, outside.getNumMatches());
   EXPECT_FALSE(outside.IsInSequence()) << "inside the second window, but only the first is tried";
   EXPECT_FALSE(second.WasConsumed());

   EXPECT_TRUE(press(drum, 1100).IsInSequence());
   EXPECT_TRUE(first.WasConsumed());
   EXPECT_FALSE(second.WasConsumed());
   EXPECT_FALSE(onBell.WasConsumed());

   // 1160 lies in the second window. The first is consumed and no longer counted, so the second
   // becomes the one to try.
   ObjectTapVisitor again = press(drum, 1160);
   EXPECT_EQ(1, again.getNumMatches()) << "the consumed window is passed over";
   EXPECT_TRUE(again.IsInSequence()) << "the second window is first now";

   ObjectTapVisitor late = press(drum, 1200);
   EXPECT_EQ(0, late.getNumMatches());
   EXPECT_FALSE(late.IsInSequence()) << "a press after both good taps finds no window";

   EXPECT_FALSE(press(nullptr, 1000).IsInSequence());
   EXPECT_TRUE(press(bell, 1000).IsInSequence());

   // Exec is not called, so the window has the right object and time but is still passed over.
   TapEvent waiting(1000, 0, "Drum");
   ObjectTapVisitor visitor(drum, 1000);
   waiting.Accept(&visitor);
   EXPECT_EQ(0, visitor.getNumMatches()) << "a window not yet active is not offered";
}

TEST_F(TapEventTest, AWindowOnACloneAliasMatchesAPressOnTheClone)
{
   makeObject("Note");
   ResourceManagerMG* cache = ResourceManagerMG::Instance();
   ASSERT_NE(nullptr, cache->AddClone("Note", "note7"));
   TapEvent window(1000, 0, "note7");
   window.AddClone("note7");
   window.Exec(850);
   // Starting the window makes no clone; the lookup below does, and the window then finds that
   // same clone and not a second one.
   EXPECT_EQ(0, cache->getNumClones());
   k2dSceneObject* clone = cache->getClone(StringTable->insert("note7"));
   ASSERT_NE(nullptr, clone);
   ObjectTapVisitor visitor(clone, 1000);
   window.Accept(&visitor);
   EXPECT_TRUE(visitor.IsInSequence());
   EXPECT_FALSE(window.UsingSameObject(Sim::findObject("Note"))) << "the template is not the window's object";
   EXPECT_EQ(1, cache->getNumClones());
}

TEST_F(TapEventTest, AWindowWhoseCloneWasRemovedLooksAgain)
{
   makeObject("Note");
   k2dSceneObject* dancer = makeObject("Dancer");
   ResourceManagerMG* cache = ResourceManagerMG::Instance();
   cache->AddClone("Note", "gone");
   TapEvent onClone(1000, 0, "gone"), onDancer(1000, 0, "Dancer");
   k2dSceneObject* clone = cache->getClone(StringTable->insert("gone"));
   // Both windows find their objects once before those are removed, so the checks below cover a
   // window that has already resolved its name.
   ASSERT_TRUE(onClone.UsingSameObject(clone));
   ASSERT_TRUE(onDancer.UsingSameObject(dancer));
   cache->removeClone(StringTable->insert("gone"));
   mScene->processDeleteRequests();
   dancer->deleteObject();
   for (TapEvent* event : {&onClone, &onDancer})
   {
      event->Exec(850);
      // The press is on the template, which must not stand in for its removed clone.
      ObjectTapVisitor visitor(Sim::findObject("Note"), 1000);
      event->Accept(&visitor);
      EXPECT_FALSE(visitor.IsInSequence());
      EXPECT_TRUE(event->Update(1000));
      // A window without an object must not match a null one, or a lost target would count as
      // found.
      EXPECT_FALSE(event->UsingSameObject(nullptr));
   }
}

TEST_F(TapEventTest, ASpanRunsFromItsKeyToItsFinish)
{
   TimedEvent span(2000);
   ProbeEvent atStart(GameEvent::CONDITION_START), atEnd(GameEvent::CONDITION_FINISHED);
   span.AddChild(&atStart);
   span.AddChild(&atEnd);
   span.Exec(1000);
   EXPECT_EQ(GameEvent::STATE_ACTIVE, span.getState());
   EXPECT_TRUE(span.Update(1000));
   EXPECT_EQ(1, atStart.mExecs);
   EXPECT_TRUE(span.Update(1999));
   EXPECT_EQ(0, atEnd.mExecs);
   // The end child starts and finishes within this one update, so the span can finish at 2000
   // exactly.
   EXPECT_FALSE(span.Update(2000));
   EXPECT_EQ(1, atEnd.mExecs);
   EXPECT_EQ(GameEvent::STATE_FINISHED, span.getState());

   TimedEvent empty(2000);
   empty.Exec(1000);
   EXPECT_TRUE(empty.Update(1000)) << "a span without children runs until its end";
   EXPECT_TRUE(empty.Update(1999));
   // The updates need not land on the finish time: 2003 is the first one past 2000 and ends the
   // span.
   EXPECT_FALSE(empty.Update(2003));
   EXPECT_EQ(GameEvent::STATE_FINISHED, empty.getState());
}

TEST_F(TapEventTest, AStuckSpanWarnsPastItsFinish)
{
   TimedEvent span(2000);
   ProbeEvent stuck(GameEvent::CONDITION_START, ProbeEvent::StayActive);
   span.AddChild(&stuck);
   span.Exec(1000);
   ConsoleCapture capture;
   // The child keeps the span active, so the updates go on past 2000. At 5000 it is 3000 overdue
   // and still silent; 5500 gives the first warning, 6000 is too soon after it, 6500 gives the
   // second, and 7000 is silent again.
   for (U32 t = 1000; t <= 7000; t += 500)
      EXPECT_TRUE(span.Update(t));
   std::vector<std::string> texts = capture.texts();
   ASSERT_EQ(2u, texts.size()) << "at 5500 (3500 overdue) and 6500 (4500 overdue)";
   // The search text has to match the printed message letter for letter, its spelling included.
   EXPECT_NE(std::string::npos, texts[0].find("and is now 3500 milliseonds overdue!"));
   EXPECT_NE(std::string::npos, texts[1].find("and is now 4500 milliseonds overdue!"));
}
}
