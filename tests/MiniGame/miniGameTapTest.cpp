// Presses judged by the controller: beacons and their notifications, the
// tap windows, the pause button, bad taps, overlapping objects, and the
// cases where nothing is judged.

#include "MiniGame/GameEvents/listener.h"
#include "MiniGame/miniGameData.h"
#include "miniGameControllerTestSupport.h"
#include "miniGameTestSupport.h"

using namespace MiniGameTests;

namespace
{
// Presses run through the controller against real scene objects, and the tests check the beacons,
// windows and tap counts that result. SetUp registers the scoring object and gives it and the
// scene's id to the controller. A test then places its objects, builds windows, starts the game
// and moves the clock with at() before it presses, since a press is judged against the windows
// running at that moment. Results are read in three places: onTapBeacon and onMissTapBeacon on the
// pressed object, the window's consumed state, and the judged and good counts in mData.
class MiniGameTapTest : public ControllerTest
{
protected:
   MiniGameData* mData = nullptr;

   void SetUp() override
   {
      ControllerTest::SetUp();
      mData = makeRegistered<MiniGameData>("Data");
      for (const auto& [name, value] : {std::pair<const char*, const char*>{"scoreRanges", "100 200"},
                                        {"comboTaps", "5 10"},
                                        {"comboMulti", "1 2"},
                                        {"tapQualityLimits", "0.2 0.4 0.6 0.8"}})
         mData->setDataField(StringTable->insert(name), nullptr, value);
      controller().SetMiniGameData(mData);
      controller().SetSceneGraphId((S32)mScene->getId());
   }

   /// A window 1000-1100 on `name`, the game started and the window open.
   TapEvent* openWindowOn(const char* name)
   {
      // The event must be closed with FinishEvent and the game started before the clock moves, so
      // objects and listeners a test needs are set up before this helper is called.
      facade().StartTapEvent(1000, 1100, name);
      facade().FinishEvent();
      facade().Start();
      at(1000);
      // The unchecked cast holds because the event added last is the tap window built above, even
      // when a test has added other windows first.
      return static_cast<TapEvent*>(facade().getAllEvents().last());
   }
};
} // namespace

TEST_F(MiniGameTapTest, TheTapBeaconTogglesAndNotifies)
{
   k2dSceneObject* drum = addTapObject("Drum", 100.0f, 100.0f);
   facade().StartListener("Drum.onTapBeacon");
   facade().FinishListener();
   TapEvent* window = openWindowOn("Drum");
   Listener* listener = facade().getAllListeners().first();

   press(100, 100);
   EXPECT_EQ("1", field(drum, "onTapBeacon"));
   // A beacon holds 0 or 1, so starting at -1 shows that GetValue really wrote the result.
   S32 value = -1;
   EXPECT_TRUE(listener->GetValue(value));
   EXPECT_EQ(1, value);
   EXPECT_TRUE(window->WasConsumed());
   EXPECT_EQ(1, mData->getGoodTaps());
   EXPECT_EQ(1000u, controller().getLastTapTime());

   // At 1010 the window would still accept a press by its times. The second press therefore counts
   // as a miss because the first one consumed the window, not because it came late.
   at(1010);
   press(100, 100);
   EXPECT_EQ("0", field(drum, "onTapBeacon"));
   EXPECT_TRUE(listener->GetValue(value));
   EXPECT_EQ(0, value);
   EXPECT_EQ("1", field(drum, "onMissTapBeacon")) << "the window was used up: out of sequence";
   EXPECT_EQ(2, mData->getJudgedTaps());
   EXPECT_TRUE(mScene->getPickList().empty());
}

TEST_F(MiniGameTapTest, ObjectsThatAreNotTapObjectsAreNeverJudged)
{
   // Each object fails one condition: Plain is made with the tap flag off, OtherGroup moves to
   // graph group 3, and Hidden is invisible. The open window names Plain, so even a matching
   // window does not make it a target.
   k2dSceneObject* plain = addTapObject("Plain", 100.0f, 100.0f, false);
   k2dSceneObject* otherGroup = addTapObject("OtherGroup", 200.0f, 100.0f);
   otherGroup->setGraphGroup(3);
   otherGroup->updateSpatialConfig(true);
   k2dSceneObject* hidden = addTapObject("Hidden", 300.0f, 100.0f);
   hidden->setVisible(false);
   openWindowOn("Plain");
   for (S32 x : {100, 200, 300})
      press(x, 100);
   // Empty text means the beacon was not written at all; a beacon toggled twice would read "0".
   for (k2dSceneObject* object : {plain, otherGroup, hidden})
      EXPECT_EQ("", field(object, "onTapBeacon")) << object->getName();
   EXPECT_EQ(0, mData->getJudgedTaps());
}

TEST_F(MiniGameTapTest, ThePauseButtonTogglesButNeitherTapsNorScores)
{
   k2dSceneObject* pause = addTapObject("MGPause", 100.0f, 100.0f);
   // The window names the pause button itself, so it would be consumed if the press were judged
   // like a tap on a drum.
   TapEvent* window = openWindowOn("MGPause");
   press(100, 100);
   EXPECT_EQ("1", field(pause, "onTapBeacon"));
   EXPECT_FALSE(window->WasConsumed());
   EXPECT_EQ(0, mData->getJudgedTaps());
   EXPECT_EQ("", field(pause, "onMissTapBeacon"));
}

TEST_F(MiniGameTapTest, APressOutsideEveryWindowIsABadTap)
{
   k2dSceneObject* drum = addTapObject("Drum", 100.0f, 100.0f);
   // A window is open here, but on another name, so the press on Drum is compared with a running
   // window and finds no match.
   openWindowOn("Other");
   const S32 before = mData->quality;
   press(100, 100);
   EXPECT_EQ("1", field(drum, "onMissTapBeacon"));
   EXPECT_EQ(1, mData->getJudgedTaps());
   EXPECT_EQ(0, mData->getGoodTaps());
   EXPECT_LT(mData->quality, before);
   // A second bad tap brings the beacon back to "0", so it is a toggle and not a count of misses.
   press(100, 100);
   EXPECT_EQ("0", field(drum, "onMissTapBeacon"));
}

TEST_F(MiniGameTapTest, OverlappingTapObjectsAreJudgedOneAfterTheOther)
{
   k2dSceneObject* a = addTapObject("DrumA", 100.0f, 100.0f);
   k2dSceneObject* b = addTapObject("DrumB", 105.0f, 100.0f);
   // Both objects get their own window over the same time, so one press at 102 can give two good
   // taps.
   facade().StartTapEvent(1000, 1100, "DrumA");
   facade().FinishEvent();
   facade().StartTapEvent(1000, 1100, "DrumB");
   facade().FinishEvent();
   facade().Start();
   at(1000);
   press(102, 100);
   EXPECT_EQ("1", field(a, "onTapBeacon"));
   EXPECT_EQ("1", field(b, "onTapBeacon"));
   EXPECT_EQ(2, mData->getGoodTaps());
   for (GameEvent* event : facade().getAllEvents())
      EXPECT_TRUE(event->WasConsumed());
}

TEST_F(MiniGameTapTest, WithoutScoringObjectWindowsAreStillTapped)
{
   k2dSceneObject* drum = addTapObject("Drum", 100.0f, 100.0f);
   // mData stays registered but is detached from the controller, so its count of 0 at the end
   // shows that nothing was scored into it.
   controller().SetMiniGameData(nullptr);
   TapEvent* window = openWindowOn("Drum");
   press(100, 100);
   EXPECT_TRUE(window->WasConsumed());
   EXPECT_EQ("1", field(drum, "onTapBeacon"));
   EXPECT_EQ(0, mData->getJudgedTaps());
}

TEST_F(MiniGameTapTest, NoSceneOrBlockedInputIgnoresPresses)
{
   k2dSceneObject* drum = addTapObject("Drum", 100.0f, 100.0f);
   openWindowOn("Drum");
   controller().setInputActive(false);
   press(100, 100);
   // Input is switched on again before the scene is taken away, so the second press is stopped by
   // the missing scene alone.
   controller().setInputActive(true);
   const S32 sceneId = (S32)mScene->getId();
   controller().SetSceneGraphId(-1);
   press(100, 100);
   EXPECT_EQ("", field(drum, "onTapBeacon"));
   EXPECT_EQ(0, mData->getJudgedTaps());
   controller().SetSceneGraphId(sceneId);
   press(100, 100);
   EXPECT_EQ("1", field(drum, "onTapBeacon"));
}

TEST_F(MiniGameTapTest, AnObjectDeletedBeforeItsTurnIsSkipped)
{
   // A's beacon listener resets its finished child when A's beacon changes;
   // that child deletes B, which was picked behind A.
   struct DeletingEvent : public GameEvent
   {
      // The pointer turns null once its object is deleted. That keeps reset from deleting twice
      // and lets the test see that B is gone.
      SimObjectPtr<k2dSceneObject> mVictim;
      void Exec(U32) override { setState(STATE_FINISHED); }
      bool Update(U32) override { return false; }
      void reset() override
      {
         if (!mVictim.isNull())
            mVictim->deleteObject();
      }
   };
   addTapObject("DrumA", 100.0f, 100.0f);
   k2dSceneObject* b = addTapObject("DrumB", 105.0f, 100.0f);
   // Layer 5 places B behind A, so A is judged first and its beacon change can delete B while B is
   // still waiting in the picks.
   b->setLayer(5);
   b->updateSpatialConfig(true);
   DeletingEvent deleter;
   deleter.mVictim = b;
   // The child starts out finished, so the very first beacon change already resets it.
   deleter.setState(GameEvent::STATE_FINISHED);
   facade().StartListener("DrumA.onTapBeacon");
   facade().getAllListeners().first()->AddChild(&deleter);
   facade().FinishListener();
   // B has an open window of its own, so it would raise the judged count to 2 if it were still
   // reached.
   facade().StartTapEvent(1000, 1100, "DrumB");
   facade().FinishEvent();
   openWindowOn("DrumA");

   press(102, 100);
   EXPECT_TRUE(deleter.mVictim.isNull()) << "B was deleted while A was judged";
   EXPECT_EQ(1, mData->getJudgedTaps()) << "only A was judged";
   // The listener outlives this function's locals, so it must let go of the child before the child
   // goes out of scope.
   facade().getAllListeners().first()->RemoveChild(&deleter);
}
