// Leaf events on a test clock: timed moves, scales, wobbling moves and
// fades, move-to, range events, frame delays, visibility for a while, text,
// blocked input and the pause event.

#include <cmath>

#include "K2D/k2dTextObject.h"
#include "MiniGame/GameEvents/gameFlowEvents.h"
#include "MiniGame/GameEvents/listener.h"
#include "MiniGame/GameEvents/moveEvents.h"
#include "MiniGame/GameEvents/spriteEvents.h"
#include "MiniGame/GameEvents/timedTransformEvents.h"
#include "MiniGame/miniGameData.h"
#include "math/mRandom.h"
#include "miniGameControllerTestSupport.h"
#include "miniGameTestSupport.h"

using namespace MiniGameTests;

namespace
{
// Runs single leaf events against a box of size 10 by 10 at the origin, which the events find by
// its name LeafBox. Most tests call Exec with a start time and then Update with later times, where
// true means the event wants more updates, and compare the box with numbers worked out by hand.
// The name LeafNobody belongs to no object and brings out the missing-object messages. Range and
// text events read their value through a Listener, while the frame delay, input and pause tests
// need the controller.
class LeafEventTest : public ControllerTest
{
protected:
   k2dSceneObject* mObject = nullptr;

   void SetUp() override
   {
      ControllerTest::SetUp();
      mObject = addBox(k2dVector(0.0f, 0.0f), k2dVector(10.0f, 10.0f), "LeafBox");
   }

   k2dVector position() const { return mObject->getParentPhysics().getPosition(); }
   k2dVector size() const { return mObject->getParentPhysics().getSize(); }
};
} // namespace

TEST_F(LeafEventTest, ATimedMoveCoversTheElapsedShareOfTheRemainingWay)
{
   TimedMoveEvent move("LeafBox", k2dVector(100.0f, 0.0f), 1000);
   move.Exec(0);
   // Each step covers the time since the last update divided by the time still left. At 250 that
   // is 250/750, a third of 100. At 500 it is 250/500, half of the remaining 66.7, which gives
   // 66.7 in all. At 1000 no time is left and the box is put on the target.
   struct Step
   {
      U32 time;
      F32 x;
      bool more;
   } steps[] = {{250, 100.0f / 3.0f, true}, {500, 200.0f / 3.0f, true}, {1000, 100.0f, false}};
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.time);
      EXPECT_EQ(step.more, move.Update(step.time));
      EXPECT_NEAR(step.x, position().x, 0.01f);
   }
   EXPECT_EQ(GameEvent::STATE_FINISHED, move.getState());
}

TEST_F(LeafEventTest, AnUpdateAfterTheArrivalSnapsMovesAndScales)
{
   TimedMoveEvent move("LeafBox", k2dVector(40.0f, 30.0f), 1000);
   TimedScaleEvent scale("LeafBox", k2dVector(50.0f, 20.0f), 1000);
   move.Exec(0);
   scale.Exec(0);
   // The only update comes 500 milliseconds after the end. The target is assigned and not
   // approached, so the positions below are compared exactly.
   EXPECT_FALSE(move.Update(1500));
   EXPECT_FALSE(scale.Update(1500));
   EXPECT_EQ(k2dVector(40.0f, 30.0f), position());
   EXPECT_EQ(k2dVector(50.0f, 20.0f), size());
   EXPECT_EQ(GameEvent::STATE_FINISHED, scale.getState());
}

TEST_F(LeafEventTest, ABubbleMoveEndsAtItsLastWobbleAndKeepsItsReducedSpeed)
{
   // The fixed seed makes the random wobble the same on every run.
   Platform::setRandomSeed(7);
   TimedBubbleMoveEvent bubble("LeafBox", k2dVector(100.0f, 0.0f), 1000, 0, 20, 1.0f);
   bubble.Exec(0);
   const F32 firstSpeed = bubble.getSpeed();
   // Exec itself lowers the speed from the 1.0 given to the constructor.
   EXPECT_LT(firstSpeed, 1.0f);
   // Opened after Exec, so it holds only what the updates print: a line each for 200 and 400, and
   // none for the final one.
   ConsoleCapture capture;
   EXPECT_TRUE(bubble.Update(200));
   EXPECT_TRUE(bubble.Update(400));
   const k2dVector last = position();
   // The time is up, so this update ends the event without moving the box.
   EXPECT_FALSE(bubble.Update(1000));
   EXPECT_EQ(last, position()) << "not snapped to the target";
   EXPECT_NE(0.0f, last.y) << "wobbled sideways";
   EXPECT_EQ(2u, capture.lines.size()) << "one trace per step";
   EXPECT_EQ(0u, capture.texts()[0].find("==TimedBubbleMoveEvent - transform - speed "));
   EXPECT_NE(std::string::npos, capture.texts()[0].find(",  currentPos: "));

   // A second run multiplies the reduced speed again.
   bubble.setState(GameEvent::STATE_RESET);
   bubble.Exec(1000);
   EXPECT_LE(bubble.getSpeed(), firstSpeed);
}

TEST_F(LeafEventTest, MoveToEndsOneUpdateAfterReachingTheTarget)
{
   MoveToEvent move("LeafBox", k2dVector(10.0f, 0.0f), 100.0f);
   move.Exec(0);
   EXPECT_TRUE(move.Update(50));
   // The speed is in units per second: 100 for 50 milliseconds makes 5.
   EXPECT_NEAR(5.0f, position().x, 0.001f);
   // The 150 milliseconds since the last update would carry the box 15 units, but only 5 are left.
   // The event still returns true and ends on the next update.
   EXPECT_TRUE(move.Update(200)) << "the step is cut at the target";
   EXPECT_EQ(k2dVector(10.0f, 0.0f), position());
   EXPECT_FALSE(move.Update(250));

   // The box already stands on the target, so the first update ends the event.
   MoveToEvent there("LeafBox", k2dVector(10.0f, 0.0f), 100.0f);
   there.Exec(300);
   EXPECT_FALSE(there.Update(332));

   MoveToEvent missing("LeafNobody", k2dVector(10.0f, 0.0f), 100.0f);
   ConsoleCapture capture;
   missing.Exec(0);
   EXPECT_FALSE(missing.Update(32));
   EXPECT_EQ((std::vector<std::string>{"====MoveToEvent - object could not be retrieved, cancelling event===="}),
             capture.texts());
}

TEST_F(LeafEventTest, RangeEventsFollowTheListenersValue)
{
   MiniGameData* data = makeRegistered<MiniGameData>("Data");
   struct Case
   {
      S32 value;
      k2dVector expected;
      // The value's share of the range 0 to 10 is applied to the way from 10 to 110: 5 gives 10 +
      // 50 = 60. Values outside are held to the nearer end. At or above the top the event
      // finishes; below the bottom it goes on. The place depends on the bounds alone, so the box
      // returns from 110 to 10 in the last case.
      bool more;
   } cases[] = {{5, {60.0f, 20.0f}, true}, {10, {110.0f, 20.0f}, false}, {15, {110.0f, 20.0f}, false},
                {-3, {10.0f, 20.0f}, true}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.value);
      data->score = c.value;
      Listener listener("Data.score");
      MoveInRangeEvent move("LeafBox", 0, 10, Point2F(10.0f, 20.0f), Point2F(110.0f, 20.0f));
      listener.AddChild(&move);
      listener.Exec(0);   // reads the value
      move.Exec(0);
      EXPECT_EQ(c.more, move.Update(0));
      EXPECT_EQ(c.expected, position());
   }

   // A span of 2.5 moves by whole units only.
   data->score = 10;
   Listener listener("Data.score");
   SizeInRangeEvent sizeEvent("LeafBox", 0, 10, Point2F(1.0f, 1.0f), Point2F(3.5f, 3.5f));
   listener.AddChild(&sizeEvent);
   listener.Exec(0);
   sizeEvent.Exec(0);
   sizeEvent.Update(0);
   // The value is at the top of the range, so the full span applies, but only its whole part 2 is
   // added to 1.
   EXPECT_EQ(k2dVector(3.0f, 3.0f), size());

   // Equal bounds: the far end, finished.
   MoveInRangeEvent flat("LeafBox", 4, 4, Point2F(0.0f, 0.0f), Point2F(8.0f, 8.0f));
   listener.AddChild(&flat);
   flat.Exec(0);
   // The range 4 to 4 has no width, so a share cannot be worked out by division; any such change
   // must keep this case apart.
   EXPECT_FALSE(flat.Update(0));
   EXPECT_EQ(k2dVector(8.0f, 8.0f), position());
}

TEST_F(LeafEventTest, MissingObjectsOfRangeEventsAreReportedOnce)
{
   MoveInRangeEvent move("LeafNobody", 0, 10, Point2F(0.0f, 0.0f), Point2F(1.0f, 1.0f));
   SizeInRangeEvent sizeEvent("LeafNobody", 0, 10, Point2F(0.0f, 0.0f), Point2F(1.0f, 1.0f));
   ConsoleCapture capture;
   move.Exec(0);
   // The second Exec finds nothing either but prints no second line.
   move.Exec(32);
   sizeEvent.Exec(0);
   EXPECT_EQ((std::vector<std::string>{"MoveInRangeEvent - sceneobject not found! LeafNobody\n",
                                       "SizeInRangeEvent - sceneobject not found! LeafNobody\n"}),
             capture.texts());
   // The two range events differ here: the move stays reset and can try again, while the size
   // event gives up and finishes.
   EXPECT_EQ(GameEvent::STATE_RESET, move.getState()) << "waits for the object";
   EXPECT_EQ(GameEvent::STATE_FINISHED, sizeEvent.getState());
}

TEST_F(LeafEventTest, AFrameDelayActsInTheRightControllerUpdate)
{
   // Passes count from 0, so a delay of 3 acts in pass 2, the third update. Delays 0 and 1 both
   // act in the first.
   struct Case
   {
      U32 delay;
      S32 finishedInPass;   // 0: in the activating pass's Exec
   } cases[] = {{0, 0}, {1, 0}, {3, 2}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.delay);
      controller().reset();
      // Long enough to stay active through all ten passes, so only the frame delay decides when
      // the sound event finishes.
      TimedEvent span(100000);
      PlaySoundEvent sound(nullptr);
      sound.setCondition(GameEvent::CONDITION_START);
      sound.setFrameDelay(c.delay);
      span.AddChild(&sound);
      controller().AddEvent(0, &span);
      controller().Start();
      S32 pass = 0;
      // pass grows after each update, also the last one, which is why 1 is taken off below. With
      // delay 3 the updates are at 32, 64 and 96, and pass ends at 3. The limit of 10 keeps a
      // sound that never finishes from hanging the test.
      for (U32 time = 32; sound.getState() != GameEvent::STATE_FINISHED && pass < 10; time += 32, pass++)
         at(time);
      EXPECT_EQ(c.finishedInPass, pass - 1);
      // The controller was given the addresses of span, a local of this loop body, so it is
      // cleared before that object goes out of scope.
      controller().reset();
   }
}

TEST_F(LeafEventTest, SetVisibleHidesForAWhileUnlessShownMeanwhile)
{
   // Hidden at 1000 for 500 milliseconds: 1499 is still inside, and the update at 1500 shows the
   // box again.
   SetVisibleEvent hide("LeafBox", false, 500);
   hide.Exec(1000);
   EXPECT_FALSE(mObject->getVisible());
   EXPECT_TRUE(hide.Update(1499));
   EXPECT_FALSE(hide.Update(1500));
   EXPECT_TRUE(mObject->getVisible());

   SetVisibleEvent again("LeafBox", false, 500);
   again.Exec(2000);
   // Something else shows the box first. The event notices at 2100 and ends, well before its own
   // time at 2500.
   mObject->setVisible(true);
   EXPECT_FALSE(again.Update(2100));
   EXPECT_EQ(GameEvent::STATE_FINISHED, again.getState());

   SetVisibleEvent missing("LeafNobody", true, 0);
   ConsoleCapture capture;
   missing.Exec(0);
   // Unlike the range events, this one reports the missing object on each Exec and stays reset.
   missing.Exec(0);
   EXPECT_EQ(2u, capture.lines.size());
   EXPECT_EQ("SetVisibleEvent - sceneobject not found! LeafNobody", capture.texts()[0]);
   EXPECT_EQ(GameEvent::STATE_RESET, missing.getState());
}

TEST_F(LeafEventTest, SetTextShowsTheListenersValueOrItsOwnWord)
{
   k2dTextObject* text = addObject<k2dTextObject>("Label");
   MiniGameData* data = makeRegistered<MiniGameData>("Data");
   data->score = 42;
   Listener listener("Data.score");
   SetTextEvent fromListener("Label");
   // A value condition makes the event show what its listener holds, so the integer 42 appears as
   // text. The second event has the start condition and shows the word set on itself.
   fromListener.setCondition(GameEvent::CONDITION_VALUE_CHANGED);
   listener.AddChild(&fromListener);
   listener.Exec(0);
   fromListener.Exec(0);
   EXPECT_FALSE(fromListener.Update(0));
   EXPECT_STREQ("42", text->getText().getPtr8());

   SetTextEvent word("Label");
   word.setCondition(GameEvent::CONDITION_START);
   word.setValue("Go!");
   word.Exec(0);
   word.Update(0);
   EXPECT_STREQ("Go!", text->getText().getPtr8());

   // Another class counts as not found.
   SetTextEvent wrongClass("LeafBox");
   ConsoleCapture capture;
   wrongClass.Exec(0);
   // The first Exec reported the object and finished the event, so this one adds no line.
   wrongClass.Exec(0);
   EXPECT_EQ((std::vector<std::string>{"SetTextEvent - textobject not found! LeafBox\n"}), capture.texts());
   EXPECT_EQ(GameEvent::STATE_FINISHED, wrongClass.getState());
}

TEST_F(LeafEventTest, BlockInputAndPauseActOnTheController)
{
   MiniGameData* data = makeRegistered<MiniGameData>("Data");
   // The data object and the scene id are handed over before Start, since the input and pause
   // checks below need a running game.
   controller().SetMiniGameData(data);
   controller().SetSceneGraphId((S32)mScene->getId());
   controller().Start();
   BlockInputEvent block(true);
   ConsoleCapture capture;
   block.Exec(0);
   EXPECT_FALSE(controller().isInputActive());
   EXPECT_EQ("BlockInputEvent - blockInput set to 1", capture.texts().back());
   BlockInputEvent allow(false);
   allow.Exec(0);
   EXPECT_TRUE(controller().isInputActive());

   PauseGameEvent pause;
   pause.Exec(0);
   EXPECT_EQ(GameEvent::STATE_FINISHED, pause.getState());
   // A pause shows in three places: the controller stops running, the scene is paused and the
   // script variable is set.
   EXPECT_FALSE(controller().isRunning());
   EXPECT_TRUE(mScene->getScenePause());
   EXPECT_EQ(1, varInt("$pauseGui"));
}
