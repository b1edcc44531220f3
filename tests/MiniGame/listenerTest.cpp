// Listeners on object fields, driven through the controller's listener
// loop: value children, changes against repeats, beacons, word values, and
// the missing-object and missing-field errors.

#include <gtest/gtest.h>

#include "miniGameTestSupport.h"

using namespace MiniGameTests;

namespace
{
// Drives listeners the way the controller does: a notification carries a new value for one field,
// and the next listener update runs the children whose conditions it met. The first Exec of a
// listener only reads the field's starting value, so a test sets the field beforehand when it
// wants later values to count as changes. Probe children count their runs. The controller's list
// holds plain pointers to listeners that live on each test's stack.
class ListenerTest : public MiniGameTest
{
protected:
   ControllerDouble mController;
   k2dSceneObject* mData = nullptr;

   void SetUp() override
   {
      MiniGameTest::SetUp();
      mData = makeObject("ListenerData");
   }
   // Sends the value without writing it to the field; listeners must take it from the
   // notification. A null object stands for mData.
   void notify(const char* field, S32 value, SimObject* object = nullptr)
   {
      mController.NotifyListener(object ? object : mData, StringTable->insert(field), value);
   }
   /// One notification, then one controller update.
   void step(const char* field, S32 value, U32 time = 0)
   {
      // The notification only records the met conditions; the update after it runs the children,
      // so the order matters.
      notify(field, value);
      mController.updateListeners(time);
   }
};

TEST_F(ListenerTest, TheWatchedNameIsSplitAtTheFirstFullStop)
{
   // Without a full stop the whole text is the field and the object is null, which differs from
   // the empty object name of ".x". Later full stops stay in the field, as in "a.b.c".
   struct Row
   {
      const char* watched;
      const char* object;
      const char* field;
   } rows[] = {{"ListenerData.score", "ListenerData", "score"}, {"a.b.c", "a", "b.c"}, {"score", nullptr, "score"},
               {".x", "", "x"},                {"ListenerData.", "ListenerData", ""}};
   for (const Row& row : rows)
   {
      Listener listener(row.watched);
      EXPECT_EQ(row.object ? StringTable->insert(row.object) : nullptr, listener.getObjectName()) << row.watched;
      EXPECT_EQ(StringTable->insert(row.field), listener.getFieldName()) << row.watched;
   }
   Listener none(nullptr);
   EXPECT_EQ(nullptr, none.getObjectName());
   EXPECT_EQ(nullptr, none.getFieldName());
}

TEST_F(ListenerTest, ValueChildrenRunOnlyAtTheirValue)
{
   // The starting value 0 makes 400, the first step, a change.
   mData->setDataField(StringTable->insert("score"), nullptr, "0");
   Listener listener("ListenerData.score");
   ProbeEvent at500(GameEvent::CONDITION_VALUE_CHANGED), everyChange(GameEvent::CONDITION_VALUE_UPDATED);
   at500.setValue(500);
   listener.AddChild(&at500);
   listener.AddChild(&everyChange);
   EXPECT_EQ(&listener, at500.GetListener());
   // The child's parent is the composite inside the listener, not the listener itself, so the
   // child keeps two links and RemoveChild has to clear both.
   EXPECT_EQ(&listener.getEvent(), at500.GetParent());
   mController.mListeners.push_back(&listener);

   listener.Exec(0);
   S32 held = -1;
   EXPECT_TRUE(listener.GetValue(held));
   EXPECT_EQ(0, held);
   EXPECT_EQ(GameEvent::STATE_RESET, listener.getEvent().getState()) << "the first Exec only reads the value";

   struct Step
   {
      S32 value;
      S32 at500Runs;
      S32 updateRuns;
   } steps[] = {{400, 0, 1}, {500, 1, 2}, {600, 1, 3}, {500, 2, 4}, {500, 2, 4}};
   for (const Step& s : steps)
   {
      step("score", s.value);
      EXPECT_EQ(s.at500Runs, at500.mExecs) << s.value;
      EXPECT_EQ(s.updateRuns, everyChange.mExecs) << s.value;
      EXPECT_EQ(GameEvent::STATE_RESET, listener.getEvent().getState()) << "back to waiting once its children are done";
   }
   listener.RemoveChild(&at500);
   EXPECT_EQ(nullptr, at500.GetListener());
   EXPECT_EQ(nullptr, at500.GetParent());
}

TEST_F(ListenerTest, ARepeatedValueIsSetButNotAChange)
{
   Listener listener("ListenerData.score");
   // Nothing was held before, so the first value meets only CONDITION_VALUE_SET and counts as no
   // change.
   listener.SetValue(7);
   EXPECT_EQ((std::vector<S32>{6}), std::vector<S32>(listener.getEvent().getConditionsMet().begin(),
                                                     listener.getEvent().getConditionsMet().end()));
   // The repeat meets the same condition again, which is kept once, so the list does not grow.
   EXPECT_FALSE(listener.SetValue(7));
   EXPECT_EQ(1u, listener.getEvent().getConditionsMet().size());
   // A real change adds changed (5) and updated (7) behind the 6 that is already there.
   EXPECT_TRUE(listener.SetValue(8));
   EXPECT_EQ((std::vector<S32>{6, 5, 7}), std::vector<S32>(listener.getEvent().getConditionsMet().begin(),
                                                           listener.getEvent().getConditionsMet().end()));

   // Through the controller: the repeat activates nothing.
   mData->setDataField(StringTable->insert("score"), nullptr, "10");
   Listener watching("ListenerData.score");
   ProbeEvent onSet(GameEvent::CONDITION_VALUE_SET);
   // The child's condition and value both fit the repeated 10, so only the rule that a repeat
   // activates nothing keeps it from running.
   onSet.setValue(10);
   watching.AddChild(&onSet);
   mController.mListeners.push_back(&watching);
   watching.Exec(0);
   step("score", 10);
   EXPECT_EQ(0, onSet.mExecs);
   EXPECT_EQ(GameEvent::STATE_RESET, watching.getEvent().getState());
}

TEST_F(ListenerTest, ABeaconActivatesOnEveryPress)
{
   mData->setDataField(StringTable->insert("onTapBeacon"), nullptr, "0");
   Listener listener("ListenerData.onTapBeacon");
   ProbeEvent onUpdate(GameEvent::CONDITION_VALUE_UPDATED);
   listener.AddChild(&onUpdate);
   mController.mListeners.push_back(&listener);
   listener.Exec(0);
   // From the starting 0 the field goes to 1, 0 and 1. Each step differs from the one before, so
   // the child runs three times, also for the 0.
   for (S32 value : {1, 0, 1})
      step("onTapBeacon", value);
   EXPECT_EQ(3, onUpdate.mExecs);
}

TEST_F(ListenerTest, WordValuedFieldsCompareAsTexts)
{
   mData->setDataField(StringTable->insert("mood"), nullptr, "calm");
   Listener listener("ListenerData.mood");
   ProbeEvent onUpdate(GameEvent::CONDITION_VALUE_UPDATED);
   listener.AddChild(&onUpdate);
   mController.mListeners.push_back(&listener);
   listener.Exec(0);
   StringTableEntry held = nullptr;
   ASSERT_TRUE(listener.GetValue(held));
   EXPECT_STREQ("calm", held);

   EXPECT_FALSE(listener.SetValue("calm"));
   // SetValue only records the change. The child first runs in the update inside step, which is
   // why its count below is 1 and not 3.
   EXPECT_TRUE(listener.SetValue("CALM")) << "texts compare with letter case";
   EXPECT_TRUE(listener.SetValue("wild"));
   // The held "wild" differs from "3", so this is a change, and the listener holds an integer from
   // here on.
   step("mood", 3);
   EXPECT_EQ(1, onUpdate.mExecs) << "the integer is compared as its text";
   S32 number = 0;
   EXPECT_TRUE(listener.GetValue(number)) << "the new value reads as an integer from now on";
   EXPECT_EQ(3, number);
   EXPECT_FALSE(listener.SetValue("word")) << "a text never changes an integer value";
}

TEST_F(ListenerTest, ListenersThatCannotWatchSayItOnce)
{
   Listener noDot("score");
   Listener noObject("ListenerNobody.score");
   Listener noField("ListenerData.missingField");
   mController.mListeners = {&noDot, &noObject, &noField};
   ConsoleCapture capture;
   // Each listener gets two Execs but reports once. The one without a full stop has no object
   // name, so its message ends after the blank.
   for (Listener* listener : mController.mListeners)
   {
      listener->Exec(0);
      listener->Exec(0);
   }
   EXPECT_EQ((std::vector<std::string>{"Listener could not find \n", "Listener could not find ListenerNobody\n",
                                       "Listener could not find ListenerData.missingField\n"}),
             capture.texts());
   for (const ConsoleCapture::Line& line : capture.lines)
      EXPECT_EQ(ConsoleLogEntry::Error, line.level);

   EXPECT_FALSE(noDot.UsingSameObjectField(mData, "score"));
   EXPECT_FALSE(noObject.UsingSameObjectField(mData, "score"));
   // The object was found even though the field was not, so this listener still answers for it and
   // can take a later notification.
   EXPECT_TRUE(noField.UsingSameObjectField(mData, "MISSINGFIELD")) << "field names compare as interned names";
   EXPECT_FALSE(noField.UsingSameObjectField(mData, "score"));
}

TEST_F(ListenerTest, AnUnreadableStartTakesTheFirstNotifiedValue)
{
   // mData has no field of this name, so Exec has no starting value to read.
   Listener listener("ListenerData.late");
   ProbeEvent onUpdate(GameEvent::CONDITION_VALUE_UPDATED);
   listener.AddChild(&onUpdate);
   mController.mListeners.push_back(&listener);
   listener.Exec(0);
   EXPECT_EQ(GameEvent::STATE_ACTIVE, listener.getEvent().getState()) << "activated with nothing met";
   // No condition is met, so no child runs and the listener goes back to waiting.
   mController.updateListeners(0);
   EXPECT_EQ(GameEvent::STATE_RESET, listener.getEvent().getState());
   step("late", 4);
   EXPECT_EQ(0, onUpdate.mExecs) << "the first value is the starting value";
   step("late", 4);
   EXPECT_EQ(0, onUpdate.mExecs);
   // 5 differs from the 4 taken as the start, which makes it the first real change.
   step("late", 5);
   EXPECT_EQ(1, onUpdate.mExecs);
}

TEST_F(ListenerTest, AChildStillActiveIsNotRestarted)
{
   mData->setDataField(StringTable->insert("level"), nullptr, "1");
   Listener listener("ListenerData.level");
   // This probe does not finish by itself, which keeps the listener's event active between the
   // steps.
   ProbeEvent slow(GameEvent::CONDITION_VALUE_UPDATED, ProbeEvent::StayActive);
   listener.AddChild(&slow);
   mController.mListeners.push_back(&listener);
   listener.Exec(0);
   step("level", 2);
   EXPECT_EQ(1, slow.mExecs);
   EXPECT_EQ(GameEvent::STATE_ACTIVE, listener.getEvent().getState());
   // The change reaches a child that is still running, so it is updated and not started again. Its
   // two updates are one from the pass it started in and one from this pass.
   step("level", 3);
   EXPECT_EQ(1, slow.mExecs);
   EXPECT_EQ(2, slow.mUpdates);
   slow.setState(GameEvent::STATE_FINISHED);
   // The change to 3 is not kept for later: once the child is done, this update only returns the
   // event to reset.
   mController.updateListeners(0);
   EXPECT_EQ(GameEvent::STATE_RESET, listener.getEvent().getState());
   step("level", 4);
   EXPECT_EQ(2, slow.mExecs) << "finished children run again on the next change";
}

TEST_F(ListenerTest, ADeletedObjectIsFoundAgainByName)
{
   mData->setDataField(StringTable->insert("hits"), nullptr, "1");
   Listener listener("ListenerData.hits");
   ProbeEvent onUpdate(GameEvent::CONDITION_VALUE_UPDATED);
   listener.AddChild(&onUpdate);
   mController.mListeners.push_back(&listener);
   listener.Exec(0);
   k2dSceneObject* old = mData;
   EXPECT_TRUE(listener.UsingSameObjectField(old, "hits"));
   // mData is replaced at once, because the fixture's helpers send their notifications for that
   // object.
   old->deleteObject();
   mData = makeObject("ListenerData");
   // The listener must not trust the object it found earlier; it looks the name up again and gets
   // the new one.
   EXPECT_TRUE(listener.UsingSameObjectField(mData, "hits"));
   // The new object never had this field. The value comes with the notification and is compared
   // with the 1 read from the old object.
   step("hits", 2);
   EXPECT_EQ(1, onUpdate.mExecs);
}

TEST_F(ListenerTest, PersistentFieldsAreReadWhenNoDynamicFieldHasTheName)
{
   // The field is written as Layer and watched as layer, so the names match regardless of letter
   // case.
   mData->setDataField(StringTable->insert("Layer"), nullptr, "9");
   Listener persistent("ListenerData.layer");
   persistent.Exec(0);
   S32 value = -1;
   EXPECT_TRUE(persistent.GetValue(value));
   EXPECT_EQ(9, value);
}
}
