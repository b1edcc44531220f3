// The game-event model: condition names, typed values, how a composite runs
// its children, clone aliases, and the overdue warning.

#include <gtest/gtest.h>

#include <regex>

#include "miniGameTestSupport.h"

using namespace MiniGameTests;

namespace
{
// Exercises game events by hand, without a running controller. A test reports conditions to a
// composite with updateConditionsMet, calls Exec and Update with a time of its choice, and reads
// the states and the children's run counters. State carries over from one call to the next, so the
// order of the steps is part of each case. This fixture adds nothing to its base; it serves the
// tests that need scene objects or the clone cache, while the others use plain events on the
// stack.
class GameEventTest : public MiniGameTest
{
};

TEST(GameEventConditionTest, ConditionNamesAreExactAndCaseSensitive)
{
   // The event, time and tap spellings of start share number 1, and those of finished share 2; the
   // other names have a number each. Letter case and a trailing space count, and null is refused
   // like an unknown name.
   struct Row
   {
      const char* text;
      bool known;
      S32 condition;
   } rows[] = {
      {"OnEventStart", true, 1},   {"OnTimeStart", true, 1},      {"OnTapStart", true, 1},
      {"OnEventFinished", true, 2}, {"OnTimeFinished", true, 2},  {"OnTapFinished", true, 2},
      {"OnTap", true, 3},          {"OnTapMissed", true, 4},      {"OnValueChanged", true, 5},
      {"OnValueSet", true, 6},     {"OnValueUpdated", true, 7},   {"ontap", false, 0},
      {"OnTap ", false, 0},        {"", false, 0},                {nullptr, false, 0},
      {"ONVALUESET", false, 0},
   };
   for (const Row& row : rows)
   {
      // The -1 shows that a failed conversion leaves the output untouched.
      S32 condition = -1;
      EXPECT_EQ(row.known, GameEvent::ConvertToCondition(row.text, condition)) << (row.text ? row.text : "(null)");
      EXPECT_EQ(row.known ? row.condition : -1, condition) << (row.text ? row.text : "(null)");
   }
   // The loop runs one past the known numbers 1 to 7 at both ends. OnValueUpdated, number 7, is
   // not a value condition although its name suggests one.
   for (S32 c = 0; c <= 8; c++)
      EXPECT_EQ(c == 5 || c == 6, GameEvent::IsValueCondition(c)) << c;
}

TEST(GameEventValueTest, TextsThatReadAsIntegersBecomeIntegers)
{
   // Leading digits are enough, so "7seven" gives 7 and "3.0" gives 3. A single "0" is an integer
   // but "00" stays a text. The two S32 limits also stay texts, as does a number beyond them.
   struct Row
   {
      const char* text;
      bool integer;
      S32 value;
   } rows[] = {
      {"12", true, 12},       {"3.0", true, 3},       {"0", true, 0},          {"-7", true, -7},
      {"7seven", true, 7},    {"true", false, 0},     {"abc", false, 0},       {"", false, 0},
      {"2147483647", false, 0}, {"-2147483648", false, 0}, {"99999999999", false, 0}, {"00", false, 0},
   };
   for (const Row& row : rows)
   {
      // A new event for each row keeps the type of an earlier value from leaking into the next
      // case.
      ProbeEvent event;
      event.setValue(row.text);
      S32 number = -1;
      StringTableEntry text = nullptr;
      if (row.integer)
      {
         EXPECT_EQ(GameEvent::VALUE_INTEGER, event.getValueType()) << row.text;
         EXPECT_TRUE(event.getValue(number)) << row.text;
         EXPECT_EQ(row.value, number) << row.text;
         // Asking for the other type fails; values are not converted on reading.
         EXPECT_FALSE(event.getValue(text)) << row.text;
      }
      else
      {
         EXPECT_EQ(GameEvent::VALUE_TEXT, event.getValueType()) << row.text;
         EXPECT_TRUE(event.getValue(text)) << row.text;
         // Compares pointers: the event keeps the interned entry, not a copy of its own.
         EXPECT_EQ(StringTable->insert(row.text), text) << row.text;
         EXPECT_FALSE(event.getValue(number)) << row.text;
      }
   }
   // An event that never got a value answers neither type and leaves the caller's variable at 5.
   ProbeEvent none;
   S32 number = 5;
   StringTableEntry text = nullptr;
   EXPECT_FALSE(none.getValue(number));
   EXPECT_FALSE(none.getValue(text));
   EXPECT_EQ(5, number);
}

/// A composite whose state hooks are counted.
class CountingComposite : public CompositeGameEvent
{
public:
   // Each counter belongs to one hook, so a test can tell which state change called which.
   S32 mResets = 0, mActivations = 0, mFinishes = 0;
   // reset and onActivate replace the base hooks entirely, while onFinished below counts and then
   // passes on to the base.
   void reset() override { mResets++; }
   void onActivate() override { mActivations++; }
   void onFinished() override
   {
      mFinishes++;
      CompositeGameEvent::onFinished();
   }
};

TEST(GameEventStateTest, EveryStateChangeRunsItsHookEvenWhenUnchanged)
{
   CountingComposite event;
   event.setState(GameEvent::STATE_ACTIVE);
   // setState does not compare with the current state, so the repeat runs onActivate again and the
   // count reaches 2.
   event.setState(GameEvent::STATE_ACTIVE);
   event.setState(GameEvent::STATE_FINISHED);
   event.setState(GameEvent::STATE_RESET);
   event.setState(7);
   EXPECT_EQ(2, event.mActivations);
   EXPECT_EQ(1, event.mFinishes);
   EXPECT_EQ(1, event.mResets);
   EXPECT_EQ(7, event.getState()) << "an unknown state is stored without a hook";
}

TEST(GameEventValueTest, ValueChildrenRunOnlyOnAnEqualValueOfTheSameType)
{
   // Values are compared after typing: "3.0" and "3" are both the integer 3 and match, while
   // "three" is a text and cannot equal an integer. A value missing on either side is no match.
   struct Row
   {
      const char* parentValue;   ///< null: the parent holds no value
      const char* childValue;    ///< null: the child holds no value
      bool runs;
   } rows[] = {
      {"3", "3", true},   {"3.0", "3", true},     {"4", "3", false},     {"three", "3", false},
      {nullptr, "3", false}, {"3", nullptr, false}, {"three", "three", true},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(std::string(row.parentValue ? row.parentValue : "(none)") + " / " +
                   (row.childValue ? row.childValue : "(none)"));
      CompositeGameEvent parent;
      ProbeEvent child(GameEvent::CONDITION_VALUE_CHANGED);
      if (row.childValue)
         child.setValue(row.childValue);
      parent.AddChild(&child);
      // The parent is made active before the condition arrives; Update then does the matching and
      // runs the child.
      parent.Exec(0);
      parent.updateConditionsMet(GameEvent::CONDITION_VALUE_CHANGED, row.parentValue);
      parent.Update(0);
      EXPECT_EQ(row.runs ? 1 : 0, child.mExecs);
   }
}

TEST(GameEventCompositeTest, ChildrenRunOnTheirConditionsAndCountInTheSamePass)
{
   CompositeGameEvent parent;
   ProbeEvent atStart(GameEvent::CONDITION_START);
   ProbeEvent atEnd(GameEvent::CONDITION_FINISHED);
   parent.AddChild(&atStart);
   parent.AddChild(&atEnd);
   EXPECT_EQ(&parent, atStart.GetParent());

   // The cast selects the text overload, and its null means that the condition comes without a
   // value.
   parent.updateConditionsMet(GameEvent::CONDITION_START, (const char*)nullptr);
   parent.Exec(100);
   // Update returns true while there is work left. Time plays no part here; only the missing
   // condition holds the second child back.
   EXPECT_TRUE(parent.Update(100)) << "the finished-condition child still waits";
   EXPECT_EQ(1, atStart.mExecs);
   EXPECT_EQ(0, atStart.mUpdates) << "a child finished in Exec is not updated";
   EXPECT_EQ(GameEvent::STATE_FINISHED, atStart.getState());
   EXPECT_EQ(0, atEnd.mExecs);
   EXPECT_FALSE(parent.WasConsumed());

   parent.updateConditionsMet(GameEvent::CONDITION_FINISHED, (const char*)nullptr);
   // The last child runs, finishes and is counted before the parent decides, so no further Update
   // is needed to finish the parent.
   EXPECT_FALSE(parent.Update(200)) << "both children are done in this one pass";
   EXPECT_EQ(1, atEnd.mExecs);
   EXPECT_EQ(GameEvent::STATE_FINISHED, parent.getState());
   EXPECT_TRUE(parent.WasConsumed());
   EXPECT_FALSE(parent.Update(300));
   EXPECT_EQ(1, atStart.mExecs) << "a finished composite runs nothing";

   parent.RemoveChild(&atEnd);
   EXPECT_EQ(nullptr, atEnd.GetParent());
   EXPECT_EQ(1u, parent.getChildren().size());
   // Removing a child that is no longer there changes nothing.
   parent.RemoveChild(&atEnd);
   EXPECT_EQ(1u, parent.getChildren().size());
}

TEST(GameEventCompositeTest, AnActiveChildIsUpdatedInTheSamePassItStarts)
{
   CompositeGameEvent parent;
   // This child stays active after Exec and finishes only in Update, so both counters must reach 1
   // in the single parent pass below.
   ProbeEvent child(GameEvent::CONDITION_START, ProbeEvent::FinishOnUpdate);
   parent.AddChild(&child);
   parent.updateConditionsMet(GameEvent::CONDITION_START, (const char*)nullptr);
   // Both conditions are met before the pass and the parent was never given Exec; one Update still
   // carries it from start to finish.
   parent.updateConditionsMet(GameEvent::CONDITION_FINISHED, (const char*)nullptr);
   EXPECT_FALSE(parent.Update(10));
   EXPECT_EQ(1, child.mExecs);
   EXPECT_EQ(1, child.mUpdates);
   EXPECT_EQ(GameEvent::STATE_FINISHED, parent.getState());
}

TEST(GameEventCompositeTest, ACompositeWithoutChildrenFinishesOnlyOnceItsEndIsMet)
{
   CompositeGameEvent parent;
   parent.Exec(0);
   // False here does not mean finished: with no children there is nothing to wait for, yet the
   // state stays active until the finished condition is met.
   EXPECT_FALSE(parent.Update(0));
   EXPECT_EQ(GameEvent::STATE_ACTIVE, parent.getState());
   EXPECT_TRUE(parent.WasConsumed());
   parent.updateConditionsMet(GameEvent::CONDITION_FINISHED, (const char*)nullptr);
   EXPECT_FALSE(parent.Update(0));
   EXPECT_EQ(GameEvent::STATE_FINISHED, parent.getState());
}

TEST(GameEventCompositeTest, MetConditionsAreKeptOnceInOrderAndInvalidatedChildrenFinish)
{
   CompositeGameEvent parent;
   ProbeEvent tapped(GameEvent::CONDITION_TAPPED), missed(GameEvent::CONDITION_TAP_MISSED),
      missedToo(GameEvent::CONDITION_TAP_MISSED);
   parent.AddChild(&tapped);
   parent.AddChild(&missed);
   parent.AddChild(&missedToo);
   parent.updateConditionsMet(GameEvent::CONDITION_START, 0);
   parent.updateConditionsMet(GameEvent::CONDITION_VALUE_SET, 9);
   // The repeated start condition is not appended, so the list stays 1, 6 in order of arrival.
   parent.updateConditionsMet(GameEvent::CONDITION_START, 0);
   EXPECT_EQ((std::vector<S32>{1, 6}), std::vector<S32>(parent.getConditionsMet().begin(), parent.getConditionsMet().end()));
   S32 value = 0;
   EXPECT_TRUE(parent.getValue(value));
   // Only value conditions store the value passed with them. The later start condition brings 0,
   // and the 9 from CONDITION_VALUE_SET survives.
   EXPECT_EQ(9, value);

   // Two of the three children wait for this condition and are finished without running. The
   // tapped child keeps its reset state, which gives the counts 2 and 1.
   parent.invalidateCondition(GameEvent::CONDITION_TAP_MISSED);
   EXPECT_EQ(2, parent.GetNumChildrenInState(GameEvent::STATE_FINISHED));
   EXPECT_EQ(1, parent.GetNumChildrenInState(GameEvent::STATE_RESET));
   EXPECT_EQ(0, missed.mExecs) << "invalidated children finish unrun";
   // The two finished children go back to reset and join the one that never left it, making 3.
   parent.ResetFinishedChildren();
   EXPECT_EQ(3, parent.GetNumChildrenInState(GameEvent::STATE_RESET));
}

TEST_F(GameEventTest, AliasesAreHeldOnceAndReleasedOnceWhenFinished)
{
   k2dSceneObject* note = makeObject("Note");
   ResourceManagerMG* cache = ResourceManagerMG::Instance();
   {
      CompositeGameEvent window;
      ConsoleCapture capture;
      // The cache counts this as one reference. The window's AddClone adds no count of its own; it
      // takes over the duty to release this one.
      ASSERT_NE(nullptr, cache->AddClone("Note", "noteA"));
      window.AddClone("noteA");
      // Aliases match regardless of letter case, so this is the duplicate that gets reported. The
      // null after it is ignored without a message.
      window.AddClone("NOTEA");
      window.AddClone(nullptr);
      EXPECT_EQ(std::vector<std::string>{"CompositeGameEvent - tried to add alias noteA more than once!\n"},
                capture.texts());
      EXPECT_EQ(ConsoleLogEntry::Error, capture.lines[0].level);
      EXPECT_EQ(1u, window.getCloneAliases().size());

      // A second window holds the alias too.
      cache->AddClone("Note", "noteA");
      // The second AddClone on the cache raised the count to 2. Finishing releases one and forgets
      // the alias, so the repeated finish finds nothing to release and the count stays at 1.
      window.setState(GameEvent::STATE_FINISHED);
      window.setState(GameEvent::STATE_FINISHED);
      ASSERT_NE(nullptr, cache->findAlias(StringTable->insert("noteA")));
      EXPECT_EQ(1, cache->findAlias(StringTable->insert("noteA"))->mReferenceCount)
         << "finishing twice releases the alias once";
      // The window takes over the last reference, so leaving the block must bring the count to 0
      // and remove the alias.
      window.AddClone("noteA");
   }
   EXPECT_EQ(nullptr, cache->findAlias(StringTable->insert("noteA"))) << "destruction releases what is held";
   // Releasing the clones must not take the original object with them.
   EXPECT_TRUE(note->isProperlyAdded());
}

TEST_F(GameEventTest, FoundObjectsAreLookedUpAgainOnceDeleted)
{
   k2dSceneObject* first = makeObject("Dancer");
   CompositeGameEvent parent;
   ProbeEvent child;
   parent.AddChild(&child);
   // The object found is kept by the event, which the null look-ups further down rely on.
   EXPECT_EQ(first, child.findObject("Dancer"));
   // The kept object must be forgotten with the deletion, or the next look-up would return a
   // dangling pointer.
   first->deleteObject();
   EXPECT_EQ(nullptr, child.findObject("Dancer"));
   k2dSceneObject* second = makeObject("Dancer");
   EXPECT_EQ(second, child.findObject("Dancer"));
   EXPECT_EQ(second, child.findObject(nullptr)) << "the kept object answers first";
   second->deleteObject();
   // With the kept object gone and no name given, there is nothing left to find.
   EXPECT_EQ(nullptr, child.findObject(nullptr));
}

TEST_F(GameEventTest, AChildFindsItsParentsCloneWhenNoObjectHasTheName)
{
   makeObject("Bubble");
   ResourceManagerMG::Instance()->AddClone("Bubble", "bubble1");
   CompositeGameEvent parent;
   ProbeEvent child;
   parent.AddChild(&child);
   // No object is registered as bubble1, so the look-up goes on to the parent, which finds the
   // clone by its alias.
   SimObject* found = child.findObject("bubble1");
   ASSERT_NE(nullptr, found);
   EXPECT_NE(Sim::findObject("Bubble"), found);
   // The look-up returned the existing clone and did not make another.
   EXPECT_EQ(1, ResourceManagerMG::Instance()->getNumClones());
   ProbeEvent orphan;
   EXPECT_EQ(nullptr, orphan.findObject("bubble1")) << "a leaf without a parent has no clones";
}

TEST(GameEventSanityTest, OverdueWarningsComeAtGrowingThresholds)
{
   CompositeGameEvent event;
   const U32 finish = 1000;
   {
      ConsoleCapture capture;
      // Already 5000 milliseconds late, but silent, because lateness counts only after the
      // finished condition.
      event.PerformSanityCheck(finish + 5000, finish);
      EXPECT_TRUE(capture.lines.empty()) << "no warning before the finishing condition is met";
   }
   event.updateConditionsMet(GameEvent::CONDITION_FINISHED, (const char*)nullptr);
   const std::regex warning("CompositeGameEvent::PerformSanityCheck [0-9a-f]+ is still ACTIVE although it has "
                            "finishTime 1000, and is now ([0-9]+) milliseonds overdue!");
   // The first warning needs more than 3000 milliseconds of delay, and each warning raises the
   // limit by 1000. So 4000 is silent (exactly 3000 late), 4001 warns, 5000 is silent (exactly
   // 4000 late) and 5001 warns. At 500 the finish time is still ahead; an unguarded unsigned
   // subtraction would wrap to a huge delay there.
   struct Step
   {
      U32 now;
      bool warns;
   } steps[] = {{500, false},  {1000, false}, {4000, false}, {4001, true}, {4500, false}, {5000, false},
                {5001, true},  {5500, false}, {6001, true},  {6002, false}, {7002, true}};
   for (const Step& step : steps)
   {
      // A new capture for each step, while the event keeps its raised limit across steps.
      ConsoleCapture capture;
      event.PerformSanityCheck(step.now, finish);
      if (!step.warns)
      {
         EXPECT_TRUE(capture.lines.empty()) << step.now;
         continue;
      }
      ASSERT_EQ(1u, capture.lines.size()) << step.now;
      EXPECT_EQ(ConsoleLogEntry::Warning, capture.lines[0].level);
      std::smatch match;
      ASSERT_TRUE(std::regex_match(capture.lines[0].text, match, warning)) << capture.lines[0].text;
      EXPECT_EQ(std::to_string(step.now - finish), match[1].str());
   }
   const std::string address = [&] {
      ConsoleCapture capture;
      // At 99000 milliseconds late this is far above any limit reached so far, so a line is
      // certain; at(0) would throw if there were none.
      event.PerformSanityCheck(100000, finish);
      return capture.lines.at(0).text.substr(std::string("CompositeGameEvent::PerformSanityCheck ").size());
   }();
   char expected[32];
   // The trailing space makes the match cover the address to its last digit.
   dSprintf(expected, sizeof(expected), "%llx ", (unsigned long long)(uintptr_t)&event);
   EXPECT_EQ(0u, address.find(expected)) << "the whole address is printed";
}
}
