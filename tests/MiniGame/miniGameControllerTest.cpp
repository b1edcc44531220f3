// The mini-game controller on a test clock: updates at unchanged and new
// track times, due keys and the active list, the finish tests in their
// order, start, pause, resume and reset, and its registration.

#include <functional>

#include "MiniGame/GameEvents/listener.h"
#include "MiniGame/miniGameData.h"
#include "miniGameControllerTestSupport.h"
#include "miniGameTestSupport.h"

using namespace MiniGameTests;

namespace
{
// The tests set up a scoring object, events and a level object, start the facade's controller and
// then drive it through at(), which sets the clock and runs one update. State changes can
// therefore be tied to a single call. The controller belongs to the facade, which the base fixture
// destroys before and after a test, so nothing carries over between tests.
class MiniGameControllerTest : public ControllerTest
{
protected:
   // The object is named "Data" because the listeners here are built on "Data.score". Init is not
   // called, so tapScore is not worked out. A caller that needs a second one deletes the first, as
   // the loop over the finish cases does.
   MiniGameData* makeData()
   {
      MiniGameData* data = makeRegistered<MiniGameData>("Data");
      // The first element spells out the pair type because nested braces alone give the compiler
      // nothing to deduce from; the later rows convert to it.
      for (const auto& [name, value] : {std::pair<const char*, const char*>{"scoreRanges", "100 200"},
                                        {"comboTaps", "5 10"},
                                        {"comboMulti", "1 2"},
                                        {"tapQualityLimits", "0.2 0.4 0.6 0.8"}})
         data->setDataField(StringTable->insert(name), nullptr, value);
      return data;
   }

   // Copying into a std::vector lets a test compare the whole list, order included, in one
   // EXPECT_EQ, and the copy stays as it was when later updates change the list.
   static std::vector<GameEvent*> active()
   {
      const Vector<GameEvent*>& list = controller().getActiveEvents();
      return std::vector<GameEvent*>(list.begin(), list.end());
   }

   // The name is what binds the object to the script function MGLevel::onTrackFinished, which
   // counts in $finished. The controller is given the id, not the pointer.
   SimObject* makeLevel()
   {
      SimObject* level = makeRegistered<SimObject>("MGLevel");
      controller().SetLevelObjectId((S32)level->getId());
      return level;
   }
};
} // namespace

TEST_F(MiniGameControllerTest, IsRegisteredWithoutFieldsAndNeverAsAnObject)
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep("MiniGameController");
   ASSERT_NE(nullptr, rep);
   EXPECT_STREQ("SimObject", rep->getParentClass()->getClassName());
   // The field list includes the inherited fields, so a size equal to the parent's means the class
   // adds none of its own.
   EXPECT_EQ(AbstractClassRep::findClassRep("SimObject")->mFieldList.size(), rep->mFieldList.size());
   EXPECT_EQ(0u, controller().getId());
   // The string table returns one pointer for equal names, so comparing the pointers compares the
   // names.
   EXPECT_EQ(StringTable->insert("onTapBeacon"), MiniGameController::smTapBeaconName);
   EXPECT_EQ(StringTable->insert("onMissTapBeacon"), MiniGameController::smMissTapBeaconName);
   EXPECT_EQ(&controller(), MiniGameControllerLink::installed());
}

TEST_F(MiniGameControllerTest, AnUnchangedTrackTimeDoesNothingAtAll)
{
   ProbeEvent first(GameEvent::CONDITION_NONE, ProbeEvent::StayActive);
   ProbeEvent later(GameEvent::CONDITION_NONE, ProbeEvent::StayActive);
   controller().AddEvent(100, &first);
   controller().AddEvent(100, &later);
   controller().Start();
   // Both keys are due, and an event is executed and first updated within the same call, hence one
   // of each.
   at(100);
   EXPECT_EQ(1, first.mExecs);
   EXPECT_EQ(1, first.mUpdates);

   // The track "ends" now, but at an unchanged time nothing is tested.
   mClock.mDurationMs = 50;
   at(100);
   EXPECT_EQ(1, first.mUpdates);
   EXPECT_EQ(1, later.mUpdates);
   EXPECT_TRUE(controller().isRunning());
   // One millisecond more is enough: the same call updates the active events a second time and
   // ends the game, since 101 is past the duration of 50.
   at(101);
   EXPECT_EQ(2, first.mUpdates);
   EXPECT_FALSE(controller().isRunning());
}

// The keys are added as 200, 100, 100, so running in order depends on the timeline's sorting and
// not on the order of the AddEvent calls.
TEST_F(MiniGameControllerTest, DueKeysRunInOrderAndClosedWindowsLeaveTheActiveList)
{
   ProbeEvent a(GameEvent::CONDITION_NONE, ProbeEvent::FinishOnUpdate);
   ProbeEvent b(GameEvent::CONDITION_NONE, ProbeEvent::StayActive);
   ProbeEvent c(GameEvent::CONDITION_NONE, ProbeEvent::StayActive);
   TapEvent window(1000, 1100, "Nobody");
   controller().AddEvent(200, &c);
   controller().AddEvent(100, &a);
   controller().AddEvent(100, &b);
   controller().AddEvent(window.GetKeyTime(), &window);
   controller().Start();

   at(150);
   // The execution time is that of the update that found the key due, 150, not the key's own 100.
   EXPECT_EQ((std::vector<U32>{150}), a.mExecTimes);
   EXPECT_EQ((std::vector<U32>{150}), b.mExecTimes);
   EXPECT_EQ(0, c.mExecs);
   EXPECT_EQ((std::vector<GameEvent*>{&b}), active()) << "a finished in its first update";
   at(250);
   EXPECT_EQ(1, c.mExecs);
   EXPECT_EQ((std::vector<GameEvent*>{&b, &c}), active());
   // The window starts at 1000 but is already active here, so its key time is at or before 900:
   // GetKeyTime lies ahead of the window to leave room for early taps.
   at(900);
   EXPECT_EQ(3u, controller().getActiveEvents().size()) << "the window is open";
   at(1200);
   EXPECT_EQ((std::vector<GameEvent*>{&b, &c}), active()) << "closed untapped, nothing under it";
}

TEST_F(MiniGameControllerTest, TheFinishTestsEachEndTheLevel)
{
   struct Case
   {
      const char* name;
      std::function<void(MiniGameData*)> arrange;
      U32 before, after;
   };
   // The last two numbers are the track times before and after the change. The duration case shows
   // the exact limit: with a duration of 10000 the game still runs at 9999 and ends at 10000.
   const std::vector<Case> cases = {
      {"minimum quality", [](MiniGameData* d) { d->quality = d->minQuality; }, 0, 100},
      {"past trackFinishTime", [](MiniGameData* d) { d->trackFinishTime = 500; }, 500, 501},
      {"time 0 after running", [](MiniGameData*) {}, 300, 0},
      {"the duration", [](MiniGameData*) {}, 9999, 10000},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // A reset drops the level id and the data, so both are made and handed over again for this
      // case, and the clock with them.
      controller().reset();
      controller().getTimeline().setTestClock(&mClock);
      mClock.mDurationMs = 10000;
      mClock.mMs = 0;
      MiniGameData* data = makeData();
      SimObject* level = makeLevel();
      controller().SetMiniGameData(data);
      Listener listener("Data.score");
      ProbeEvent onUpdate(GameEvent::CONDITION_VALUE_UPDATED);
      listener.AddChild(&onUpdate);
      // Listeners have to be added before Start, because a running controller does not take them.
      controller().AddListener(&listener);
      controller().Start();
      // The script counter lives across the cases, so it returns to 0 here for the check of
      // exactly one call below.
      Con::setVariable("$finished", "0");
      // A case with 0 here has no earlier update; its first one is the update that must end the
      // level.
      if (c.before)
      {
         at(c.before);
         EXPECT_TRUE(controller().isRunning());
      }
      // The change comes after the first update, so that update proves the game was running
      // without it.
      c.arrange(data);
      ConsoleCapture capture;
      at(c.after);
      EXPECT_FALSE(controller().isRunning());
      EXPECT_TRUE(hasLine(capture, "-----MiniGameController--Stop EXECUTED----"));
      // The data is told of the end too: -1 is the value setTrackFinished stores.
      EXPECT_EQ(-1, data->trackTime);
      EXPECT_EQ(1, varInt("$finished"));
      // The time moves on by 7 so that the shortcut for an unchanged time cannot be what keeps the
      // counter at 1.
      at(c.after + 7);
      EXPECT_EQ(1, varInt("$finished")) << "a stopped game is not updated";
      // The reset makes the controller let go of the data before the data is deleted.
      controller().reset();
      level->deleteObject();
      data->deleteObject();
   }
}

TEST_F(MiniGameControllerTest, TheQualityTestComesFirstAndAMissingLevelObjectIsNotCalled)
{
   MiniGameData* data = makeData();
   controller().SetMiniGameData(data);
   // No object has this id, so the lookup for onTrackFinished finds nothing; the game must still
   // stop.
   controller().SetLevelObjectId(999999);
   controller().Start();
   data->quality = data->minQuality;
   data->trackFinishTime = 10;
   // Two end conditions hold at once: quality is at its minimum and 20 is past the finish time of
   // 10.
   at(20);
   EXPECT_FALSE(controller().isRunning());
   EXPECT_EQ(0, varInt("$finished"));
}

TEST_F(MiniGameControllerTest, StartPauseResumeAndReset)
{
   ProbeEvent late(GameEvent::CONDITION_NONE, ProbeEvent::StayActive);
   controller().SetSceneGraphId((S32)mScene->getId());
   controller().Start();
   EXPECT_TRUE(controller().isRunning());
   // A second Start on a running game leaves it running.
   controller().Start();
   EXPECT_TRUE(controller().isRunning());

   controller().AddEvent(100, &late);
   EXPECT_TRUE(controller().getTimeline().getKeys().empty()) << "events are not added while running";
   Listener listener("Data.score");
   controller().AddListener(&listener);
   EXPECT_TRUE(controller().getListeners().empty());

   {
      ConsoleCapture capture;
      controller().Pause();
      controller().Pause();
      EXPECT_EQ((std::vector<std::string>{"-----MiniGameController--Pause/Stop CALLED----",
                                          "-----MiniGameController--Pause/Stop CALLED----"}),
                capture.texts());
   }
   // Two pauses were called, but the screen was asked for once: the second call prints its line
   // and does nothing else.
   EXPECT_EQ(1, varInt("$pauseGui"));
   EXPECT_TRUE(mScene->getScenePause());
   EXPECT_FALSE(controller().isRunning());

   {
      ConsoleCapture capture;
      controller().Resume();
      controller().Resume();
      // The EXECUTED line appears once for two calls, because the second Resume finds nothing
      // paused.
      EXPECT_EQ((std::vector<std::string>{"-----MiniGameController--Resume CALLED----",
                                          "-----MiniGameController--Resume EXECUTED----",
                                          "-----MiniGameController--Resume CALLED----"}),
                capture.texts());
   }
   EXPECT_FALSE(mScene->getScenePause());
   controller().Pause();
   EXPECT_EQ(2, varInt("$pauseGui")) << "a resume allows the next request";

   {
      ConsoleCapture capture;
      controller().reset();
      // Resetting also goes through the stop, even though the game was paused and not running, and
      // its own line comes first.
      EXPECT_EQ((std::vector<std::string>{"-----MiniGameController--RESET EXECUTED----",
                                          "-----MiniGameController--Stop EXECUTED----"}),
                capture.texts());
   }
   EXPECT_EQ(-1, controller().getLevelObjectId());
   EXPECT_EQ(-1, controller().getSceneGraphId());
   EXPECT_EQ(nullptr, controller().getMiniGameData());
   EXPECT_FALSE(controller().isPauseGuiShown());
   EXPECT_FALSE(controller().isInputActive());
   controller().getTimeline().setTestClock(&mClock);

   // A pause while stopped only prints.
   controller().SetSceneGraphId((S32)mScene->getId());
   // The Pause before the reset had set this flag. Clearing it by hand makes the last check depend
   // on the final Pause alone.
   mScene->setScenePause(false);
   controller().Pause();
   EXPECT_EQ(2, varInt("$pauseGui"));
   EXPECT_FALSE(mScene->getScenePause());
}

TEST_F(MiniGameControllerTest, TheDataSetsTheToleranceAndADeletedSceneOrDataCountsAsNone)
{
   MiniGameData* data = makeData();
   data->preTapToleranceTime = 40;
   data->postTapToleranceTime = 60;
   controller().SetMiniGameData(data);
   // The tolerances are static members of TapEvent and outlive the controller, which is why the
   // fixture puts the defaults back before and after a test.
   EXPECT_EQ(40u, TapEvent::preTapTol);
   EXPECT_EQ(60u, TapEvent::postTapTol);
   data->deleteObject();
   // The controller must notice the deletion and report null instead of keeping the old pointer.
   EXPECT_EQ(nullptr, controller().getMiniGameData());

   controller().SetSceneGraphId((S32)mScene->getId());
   EXPECT_EQ(mScene.getObject(), controller().getSceneGraph());
   controller().Start();
   mScene->deleteObject();
   EXPECT_EQ(nullptr, controller().getSceneGraph());
   controller().Pause();   // no scene: no flag, no pause screen
   EXPECT_EQ(0, varInt("$pauseGui"));
   // -1 is the value for no scene, the same one a reset leaves behind.
   controller().SetSceneGraphId(-1);
}

TEST_F(MiniGameControllerTest, IsTapObjectAndThePauseButtonCompareExactly)
{
   SimObject* plain = makeRegistered<SimObject>("MGPause");
   // Without a tapObject field the object does not count as a tap object.
   EXPECT_FALSE(MiniGameController::IsTapObject(plain));
   EXPECT_TRUE(MiniGameController::isPauseButton(plain));
   for (const auto& [value, expected] : {std::pair<const char*, bool>{"true", true}, {"True", false}, {"1", false}})
   {
      plain->setDataField(StringTable->insert("tapObject"), nullptr, value);
      EXPECT_EQ(expected, MiniGameController::IsTapObject(plain)) << value;
   }
   SimObject* other = makeRegistered<SimObject>("MGPauseButton");
   // The name begins with "MGPause" but is longer, so this fails if the comparison is ever changed
   // to a prefix match.
   EXPECT_FALSE(MiniGameController::isPauseButton(other));
   SimObject* unnamed = makeRegistered<SimObject>();
   EXPECT_FALSE(MiniGameController::isPauseButton(unnamed));
   for (SimObject* object : {plain, other, unnamed})
      object->deleteObject();
}

// A controller made by script takes the model's link while it lives. Deleted
// by a callback that is not its own, inside engine code still running (a
// call scope), it keeps its memory for that code but gives the link back at
// once: the model's calls reach the facade's controller again.
TEST_F(MiniGameControllerTest, AControllerDeletedInsideACallbackGivesTheLinkBackAtOnce)
{
   // The deletion runs inside a method of a different object, so the controller is not the one
   // whose callback is on the stack.
   Con::evaluate("function ControllerTaker::take(%this, %victim) { %victim.delete(); }"
                 "new ScriptObject(Taker) { class = ControllerTaker; };");
   // The scope has to be open before the delete: it keeps the memory, and without it the isDead
   // call below would read a freed object.
   Sim::CallScope scope;
   const std::string made = Con::evaluate("return new MiniGameController();");
   MiniGameController* object = dynamic_cast<MiniGameController*>(Sim::findObject(made.c_str()));
   ASSERT_NE(nullptr, object);
   // The cast to the link type makes both sides the same pointer type, the one installed()
   // returns.
   EXPECT_EQ(static_cast<MiniGameControllerLink*>(object), MiniGameControllerLink::installed());
   Con::evaluate(("Taker.take(" + made + ");").c_str());
   EXPECT_TRUE(object->isDead());
   EXPECT_EQ(static_cast<MiniGameControllerLink*>(&controller()), MiniGameControllerLink::installed());
}
