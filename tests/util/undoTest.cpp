// The undo manager from engine code: who destroys an action, and when.

#include <gtest/gtest.h>

#include "../console/simTestSupport.h"
#include "console/console.h"
#include "util/undo.h"

namespace
{
/// An engine action that counts its destructions and undo/redo calls.
struct CountingAction : UndoAction
{
   // Static because the tests must read it after the actions themselves are gone; undone and
   // redone are per object and can be read only while the action lives.
   static inline int destroyed = 0;
   int undone = 0;
   int redone = 0;
   explicit CountingAction(const char* name) : UndoAction(name) {}
   ~CountingAction() override { destroyed++; }
   void undo() override { undone++; }
   void redo() override { redone++; }
};

class UndoTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // The counter outlives each fixture, so without this reset the absolute counts expected
      // below would depend on which tests ran earlier.
      CountingAction::destroyed = 0;
   }
};

// The two numbers are the minimum and maximum argument counts, and 2 already stands for a call
// without script arguments: getUndoName takes one index and so has 3, 3.
const RegistrationRow sgUndoMethods[] = {
   {"clearAll", 2, 2, "Clears the undo manager.@return No Return Value"},
   {"getUndoCount", 2, 2, "() \n @return Returns the number of UndoActions stored as an integer"},
   {"getUndoName", 3, 3,
    "( S32 index ) Gets the name of the UndoAction at given index.\n @param index An integer index value for the "
    "desired undo\n@return The name as a string"},
   {"getRedoCount", 2, 2, "() \n @return Returns the number of redo Actions stored as an integer"},
   {"getRedoName", 3, 3,
    "( S32 index ) Gets the name of the Action at given index.\n @param index An integer index value for the "
    "desired redo\n@return The name as a string"},
   {"undo", 2, 2,
    "UndoManager.undo(); Pops the top undo action off the stack, resolves it, and then pushes it onto the redo "
    "stack"},
   {"redo", 2, 2,
    "UndoManager.redo(); Pops the top redo action off the stack, resolves it, and then pushes it onto the undo "
    "stack"},
   {"getNextUndoName", 2, 2,
    "UndoManager.getNextUndoName(); Gets the name of the action at the top of the undo stack\n@return The name of "
    "the top action on the undo stack"},
   {"getNextRedoName", 2, 2,
    "UndoManager.getNextRedoName(); Gets the name of the action at the top of the undo stack\n@return The name of "
    "the top action on the redo stack"},
};

// The range 2 to 3 makes the manager argument optional.
const RegistrationRow sgActionMethods[] = {
   {"addToManager", 2, 3,
    "action.addToManager([undoManager]) Adds an UndoAction to the manager@param undoManager The manager to add "
    "the object to (default NULL)\n@return No Return Value"},
};

// Collects names in list order and skips entries whose type is negative, so that the lists of two
// classes can be compared by position.
std::vector<std::string> fieldNames(const AbstractClassRep::FieldList& fields)
{
   std::vector<std::string> names;
   for (const AbstractClassRep::Field& f : fields)
      if (f.type >= 0)
         names.push_back(f.pFieldname);
   return names;
}
}

TEST_F(UndoTest, MethodsAndFieldsAreRegisteredAsDocumented)
{
   expectRegistrations(Con::lookupNamespace(StringTable->insert("UndoManager")), sgUndoMethods);
   expectRegistrations(Con::lookupNamespace(StringTable->insert("UndoAction")), sgActionMethods);

   const AbstractClassRep::FieldList& managerFields = UndoManager::getStaticClassRep()->getFieldList();
   // Fatal on mismatch, since the next lines index element 0.
   ASSERT_EQ(1u, managerFields.size());
   EXPECT_STREQ("numLevels", managerFields[0].pFieldname);
   EXPECT_STREQ("Number of undo & redo levels.", managerFields[0].pFieldDocs);

   std::vector<std::string> actionFields = fieldNames(UndoAction::getStaticClassRep()->getFieldList());
   std::vector<std::string> objectFields = fieldNames(SimObject::getStaticClassRep()->getFieldList());
   // Must stay fatal and come before std::equal, which takes its length from objectFields alone
   // and would read past the end of a shorter actionFields. The extra one is actionName, expected
   // last, after the inherited names.
   ASSERT_EQ(objectFields.size() + 1, actionFields.size());
   EXPECT_TRUE(std::equal(objectFields.begin(), objectFields.end(), actionFields.begin()));
   EXPECT_EQ("actionName", actionFields.back());
   // UndoScriptAction is expected to add no named field of its own to those of UndoAction.
   EXPECT_EQ(actionFields, fieldNames(UndoScriptAction::getStaticClassRep()->getFieldList()));
   EXPECT_STREQ("A brief description of the action, for UI representation of this undo/redo action.",
                UndoAction::getStaticClassRep()->getFieldList().last().pFieldDocs);
}

// The destruction count runs on through the whole test: 1 after removeAction, 2 after clearAll, 3
// when the one-level manager drops "first", 5 when doomed goes out of scope.
TEST_F(UndoTest, EveryWayOffTheStacksDestroysAnUnregisteredActionOnce)
{
   UndoManager manager(10);
   CountingAction* removed = new CountingAction("removed");
   manager.addAction(removed);
   manager.addAction(new CountingAction("cleared"));
   // Destroys the action, so the removed pointer must not be used after this call.
   manager.removeAction(removed);
   EXPECT_EQ(1, CountingAction::destroyed);
   manager.clearAll();
   EXPECT_EQ(2, CountingAction::destroyed);
   EXPECT_EQ(0, manager.getUndoCount());

   // Dropped from the bottom of a full stack, after the moved action ran.
   UndoManager small(1);
   small.addAction(new CountingAction("first"));
   small.addAction(new CountingAction("second"));
   EXPECT_EQ(3, CountingAction::destroyed);
   // Moves "second" to the redo stack without destroying it, so the count stays at 3.
   small.undo();
   EXPECT_EQ(3, CountingAction::destroyed);

   {
      UndoManager doomed(5);
      doomed.addAction(new CountingAction("a"));
      doomed.addAction(new CountingAction("b"));
      // Leaves "a" on the undo stack and "b" on the redo stack, so the manager's destructor has to
      // empty both to reach 5.
      doomed.undo();
   }
   EXPECT_EQ(5, CountingAction::destroyed);   // "second" is still on small's redo stack
}

TEST_F(UndoTest, NoLevelsDropsTheNewActionAtOnce)
{
   UndoManager manager(0);
   // No pointer is kept because the action is already destroyed when addAction returns.
   manager.addAction(new CountingAction("gone"));
   EXPECT_EQ(1, CountingAction::destroyed);
   EXPECT_EQ(0, manager.getUndoCount());
}

TEST_F(UndoTest, ADroppedRegisteredActionIsDetachedAndLives)
{
   UndoManager manager(1);
   CountingAction* first = new CountingAction("first");
   // Registration is what changes the outcome: an unregistered action pushed out of a full stack
   // is destroyed, while this one is only taken off.
   ASSERT_TRUE(first->registerObject());
   first->addToManager(&manager);
   manager.addAction(new CountingAction("second"));
   EXPECT_EQ(0, CountingAction::destroyed);
   // Reading through first is valid only because the drop left it alive; the cleared manager
   // pointer shows it no longer refers to the stack.
   EXPECT_EQ(nullptr, first->getManager());
   first->deleteObject();
   EXPECT_EQ(1, CountingAction::destroyed);
   // Still 1 because "second" holds the single level; deleting the detached action does not touch
   // the stack.
   EXPECT_EQ(1, manager.getUndoCount());
}

TEST_F(UndoTest, AnEngineActionDestroyedWhileStackedLeavesItsStack)
{
   UndoManager manager(10);
   CountingAction* action = new CountingAction("stacked");
   manager.addAction(action);
   manager.addAction(new CountingAction("topOfStack"));
   // Deletes the action directly, not through the manager. Its destruction has to take it off the
   // stack, or clearAll below would destroy it a second time.
   delete action;
   ASSERT_EQ(1, manager.getUndoCount());
   EXPECT_STREQ("topOfStack", manager.getNextUndoName());
   manager.clearAll();
   EXPECT_EQ(2, CountingAction::destroyed);
}

TEST_F(UndoTest, AddingAgainMovesTheActionInsteadOfStackingItTwice)
{
   UndoManager a(10), b(10);
   CountingAction* action = new CountingAction("moved");
   action->addToManager(&a);
   // Adding to the same manager again keeps one entry; a second one would make the count 2 and
   // lead to a double destruction on clearing.
   action->addToManager(&a);
   EXPECT_EQ(1, a.getUndoCount());
   action->addToManager(&b);
   EXPECT_EQ(0, a.getUndoCount());
   EXPECT_EQ(1, b.getUndoCount());
   b.clearAll();
   // Both managers are cleared so that an entry left behind in a would show up; the total of 1
   // proves that only b still held the action.
   a.clearAll();
   EXPECT_EQ(1, CountingAction::destroyed);
}

TEST_F(UndoTest, UndoAndRedoMoveTheTopAndRunIt)
{
   UndoManager manager(10);
   CountingAction* action = new CountingAction("x");
   manager.addAction(action);
   manager.undo();
   manager.undo();   // empty: nothing
   // Still 1 after two undo calls, as the second found an empty stack. The action can be read here
   // because the manager keeps it on one of its stacks throughout.
   EXPECT_EQ(1, action->undone);
   manager.redo();
   EXPECT_EQ(1, action->redone);
   EXPECT_EQ(1, manager.getUndoCount());
   EXPECT_EQ(0, manager.getRedoCount());
}

// The order in the script matters: $r is taken after the manager is deleted but before $a is, and
// deleting $a last exercises an action that has outlived its former manager.
TEST_F(UndoTest, ScriptDeletingTheManagerAfterActionsWereDroppedIsSafe)
{
   // One level, two script actions: the first is dropped (detached); the
   // manager goes, then the first action goes.
   Con::evaluate("$m = new UndoManager() { numLevels = 1; };"
                 "$a = new UndoScriptAction(); $a.addToManager($m);"
                 "$b = new UndoScriptAction(); $b.addToManager($m);"
                 "$m.delete(); $r = isObject($a) SPC isObject($b); $a.delete();",
                 false, nullptr);
   // $a was pushed out by $b and survives the manager, giving 1; $b was still stacked and went
   // with it, giving 0.
   EXPECT_STREQ("1 0", Con::getVariable("$r"));
}
