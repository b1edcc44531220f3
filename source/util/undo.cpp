// The undo manager and its actions.

#include "util/undo.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simObjectPtr.h"

IMPLEMENT_CONOBJECT(UndoManager);
IMPLEMENT_CONOBJECT(UndoAction);
IMPLEMENT_CONOBJECT(UndoScriptAction);

namespace
{
SimObjectPtr<UndoManager> sgDefaultManager;

/// Rounds of actions added during a manager's own removal that it takes along.
const U32 MaxRemovalRounds = 64;

/// Position of `action` in `stack`, oldest first; -1 when absent.
S32 findOnStack(const Vector<UndoAction*>& stack, const UndoAction* action)
{
   for (U32 i = 0; i < stack.size(); i++)
      if (stack[i] == action)
         return (S32)i;
   return -1;
}
}

//---------------------------------------------------------------- UndoAction

UndoAction::UndoAction(const char* actionName)
   : Parent(LinkClassName | LinkSuperClassName), mUndoManager(nullptr),
     mActionName(StringTable->insert(actionName ? actionName : ""))
{
}

UndoAction::~UndoAction()
{
   // Engine code may destroy an action that is still stacked: the stack
   // must not keep its address.
   if (mUndoManager)
      mUndoManager->takeOff(this, false, true);
}

void UndoAction::initPersistFields()
{
   Parent::initPersistFields();
   addField("actionName", TypeString, Offset(mActionName, UndoAction),
            "A brief description of the action, for UI representation of this undo/redo action.");
}

void UndoAction::onRemove()
{
   // Taken off its stack, not destroyed there: it is being deleted already.
   if (mUndoManager)
      mUndoManager->takeOff(this, false, true);
   Parent::onRemove();
}

void UndoAction::addToManager(UndoManager* manager)
{
   if (!manager)
      manager = &UndoManager::getDefaultManager();
   manager->addAction(this);
}

//---------------------------------------------------------------- UndoScriptAction

bool UndoScriptAction::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isMethod("onAdd"))
      Con::executef(this, 1, "onAdd");
   // A script onAdd that deleted its own object fails the registration.
   return !isDeleted();
}

void UndoScriptAction::onRemove()
{
   if (mUndoManager)
      mUndoManager->takeOff(this, false, true);
   if (isMethod("onRemove"))
      Con::executef(this, 1, "onRemove");
   Parent::onRemove();
}

void UndoScriptAction::undo()
{
   Con::executef(this, 1, "undo");
}

void UndoScriptAction::redo()
{
   Con::executef(this, 1, "redo");
}

//---------------------------------------------------------------- UndoManager

UndoManager::UndoManager(U32 levels) : mNumLevels(levels), mOperationDepth(0), mClosed(false)
{
   mUndoStack.reserve(10);
   mRedoStack.reserve(10);
}

UndoManager::~UndoManager()
{
   // A registered manager emptied its stacks on removal; one that never was
   // still owns its actions here.
   mClosed = true;
   destroyStacks();
}

void UndoManager::initPersistFields()
{
   // Only the level count: the object's own fields are not a manager's.
   addField("numLevels", TypeS32, Offset(mNumLevels, UndoManager), "Number of undo & redo levels.");
}

bool UndoManager::onAdd()
{
   // Registered again after a removal: it takes actions again.
   mClosed = false;
   return Parent::onAdd();
}

void UndoManager::onRemove()
{
   // Scripts still reach the manager by its id while it goes: an action's
   // onRemove may add new actions to it. They go with it, round after
   // round, so that nothing is left for its destruction to remove. A script
   // that answers every removal with a new action is cut off: past a few
   // rounds the manager takes no more, and what it holds then goes in the
   // last round.
   for (U32 round = 1; destroyStacks(); round++)
      if (round == MaxRemovalRounds)
         mClosed = true;
   mClosed = true;
   Parent::onRemove();
}

UndoManager& UndoManager::getDefaultManager()
{
   if (!sgDefaultManager)
   {
      UndoManager* manager = new UndoManager(100);
      manager->registerObject("DefaultUndoManager");
      // The root group owns it, so it goes with the object system.
      if (SimGroup* root = Sim::getRootGroup())
         root->addObject(manager);
      sgDefaultManager = manager;
   }
   return *sgDefaultManager;
}

void UndoManager::destroyAction(UndoAction* action)
{
   if (dynamic_cast<UndoScriptAction*>(action) || action->isProperlyAdded())
      action->deleteObject();
   else
      delete action;
}

void UndoManager::callback(const char* name)
{
   // An unregistered manager has no script side.
   if (isProperlyAdded() && !isDeleted())
      Con::executef(this, 1, name);
}

void UndoManager::pushBounded(Vector<UndoAction*>& stack, UndoAction* action)
{
   stack.push_back(action);
   while (stack.size() > mNumLevels)
   {
      // Dropped from the bottom: no longer this manager's. A registered
      // action lives on for the scripts that know it; one that is not is
      // destroyed when the operation is over.
      UndoAction* oldest = stack[0];
      stack.erase(0u);
      oldest->mUndoManager = nullptr;
      if (!oldest->isProperlyAdded())
         mDropped.push_back(oldest);
   }
}

void UndoManager::endOperation()
{
   if (--mOperationDepth > 0)
      return;
   while (!mDropped.empty())
   {
      UndoAction* action = mDropped.last();
      mDropped.pop_back();
      destroyAction(action);
   }
}

bool UndoManager::takeOff(UndoAction* action, bool destroy, bool notify)
{
   Vector<UndoAction*>* stacks[2] = {&mUndoStack, &mRedoStack};
   for (Vector<UndoAction*>* stack : stacks)
   {
      S32 index = findOnStack(*stack, action);
      if (index < 0)
         continue;
      stack->erase((U32)index);
      action->mUndoManager = nullptr;
      if (destroy)
         destroyAction(action);
      if (notify)
         callback("onRemoveUndo");
      return true;
   }
   return false;
}

void UndoManager::addAction(UndoAction* action)
{
   if (!action)
      return;
   if (mClosed)
   {
      // Refused as a dropped action is let go: a registered one lives on
      // for the scripts that know it, one that is not is destroyed (unless
      // it is still on another manager's stack).
      if (!action->mUndoManager && !action->isProperlyAdded())
         destroyAction(action);
      return;
   }
   // On at most one stack: an action added again leaves the one it is on.
   if (action->mUndoManager)
      action->mUndoManager->takeOff(action, false, false);

   SimObjectPtr<UndoManager> self(this);
   beginOperation();
   action->mUndoManager = this;
   pushBounded(mUndoStack, action);
   callback("onAddUndo");
   if (!self)
      return;   // the callback deleted the manager, and its stacks with it
   clearStack(mRedoStack);
   if (!self)
      return;
   endOperation();
}

void UndoManager::undo()
{
   if (mUndoStack.empty())
      return;
   SimObjectPtr<UndoManager> self(this);
   beginOperation();
   UndoAction* action = mUndoStack.last();
   mUndoStack.pop_back();
   pushBounded(mRedoStack, action);
   SimObjectPtr<UndoAction> alive(action);
   callback("onUndo");
   if (!self)
      return;
   if (alive)
      action->undo();
   if (!self)
      return;
   endOperation();
}

void UndoManager::redo()
{
   if (mRedoStack.empty())
      return;
   SimObjectPtr<UndoManager> self(this);
   beginOperation();
   UndoAction* action = mRedoStack.last();
   mRedoStack.pop_back();
   pushBounded(mUndoStack, action);
   SimObjectPtr<UndoAction> alive(action);
   callback("onRedo");
   if (!self)
      return;
   if (alive)
      action->redo();
   if (!self)
      return;
   endOperation();
}

void UndoManager::clearStack(Vector<UndoAction*>& stack)
{
   SimObjectPtr<UndoManager> self(this);
   while (!stack.empty())
   {
      UndoAction* action = stack[0];
      stack.erase(0u);
      action->mUndoManager = nullptr;
      // A script action's onRemove may delete the manager, stack and all.
      destroyAction(action);
      if (!self)
         return;
   }
}

void UndoManager::clearAll()
{
   SimObjectPtr<UndoManager> self(this);
   clearStack(mUndoStack);
   if (!self)
      return;
   clearStack(mRedoStack);
   if (!self)
      return;
   callback("onClear");
}

void UndoManager::removeAction(UndoAction* action)
{
   if (action)
      takeOff(action, !dynamic_cast<UndoScriptAction*>(action), true);
}

bool UndoManager::destroyStacks()
{
   // Undo stack first, oldest first; no "onClear". Nothing here runs
   // script on the manager itself, which is going. Each stack gives up as
   // many actions as it held when its turn came: those their removal adds
   // are the next round's.
   bool destroyed = false;
   Vector<UndoAction*>* stacks[2] = {&mUndoStack, &mRedoStack};
   for (Vector<UndoAction*>* stack : stacks)
      for (U32 count = stack->size(); count && !stack->empty(); count--)
      {
         UndoAction* action = (*stack)[0];
         stack->erase(0u);
         action->mUndoManager = nullptr;
         destroyAction(action);
         destroyed = true;
      }
   for (U32 count = mDropped.size(); count && !mDropped.empty(); count--)
   {
      UndoAction* action = mDropped.last();
      mDropped.pop_back();
      destroyAction(action);
      destroyed = true;
   }
   return destroyed;
}

const char* UndoManager::getUndoName(S32 index) const
{
   if (index < 0 || index >= (S32)mUndoStack.size())
      return nullptr;
   return mUndoStack[(U32)index]->mActionName;
}

const char* UndoManager::getRedoName(S32 index) const
{
   if (index < 0 || index >= (S32)mRedoStack.size())
      return nullptr;
   return mRedoStack[mRedoStack.size() - 1 - (U32)index]->mActionName;
}

const char* UndoManager::getNextUndoName() const
{
   return mUndoStack.empty() ? nullptr : mUndoStack.last()->mActionName;
}

const char* UndoManager::getNextRedoName() const
{
   return mRedoStack.empty() ? nullptr : mRedoStack.last()->mActionName;
}

//---------------------------------------------------------------- console methods

ConsoleMethod(UndoManager, clearAll, void, 2, 2, "Clears the undo manager.@return No Return Value")
{
   object->clearAll();
}

ConsoleMethod(UndoManager, getUndoCount, S32, 2, 2,
              "() \n @return Returns the number of UndoActions stored as an integer")
{
   return object->getUndoCount();
}

ConsoleMethod(UndoManager, getUndoName, const char*, 3, 3,
              "( S32 index ) Gets the name of the UndoAction at given index.\n @param index An integer index "
              "value for the desired undo\n@return The name as a string")
{
   const char* name = object->getUndoName(dAtoi(argv[2]));
   return name ? name : "";
}

ConsoleMethod(UndoManager, getRedoCount, S32, 2, 2,
              "() \n @return Returns the number of redo Actions stored as an integer")
{
   return object->getRedoCount();
}

ConsoleMethod(UndoManager, getRedoName, const char*, 3, 3,
              "( S32 index ) Gets the name of the Action at given index.\n @param index An integer index value "
              "for the desired redo\n@return The name as a string")
{
   const char* name = object->getRedoName(dAtoi(argv[2]));
   return name ? name : "";
}

ConsoleMethod(UndoAction, addToManager, void, 2, 3,
              "action.addToManager([undoManager]) Adds an UndoAction to the manager@param undoManager The "
              "manager to add the object to (default NULL)\n@return No Return Value")
{
   UndoManager* manager = argc > 2 ? dynamic_cast<UndoManager*>(Sim::findObject(argv[2])) : nullptr;
   object->addToManager(manager);
}

ConsoleMethod(UndoManager, undo, void, 2, 2,
              "UndoManager.undo(); Pops the top undo action off the stack, resolves it, and then pushes it onto "
              "the redo stack")
{
   object->undo();
}

ConsoleMethod(UndoManager, redo, void, 2, 2,
              "UndoManager.redo(); Pops the top redo action off the stack, resolves it, and then pushes it onto "
              "the undo stack")
{
   object->redo();
}

ConsoleMethod(UndoManager, getNextUndoName, const char*, 2, 2,
              "UndoManager.getNextUndoName(); Gets the name of the action at the top of the undo stack\n@return "
              "The name of the top action on the undo stack")
{
   const char* name = object->getNextUndoName();
   return name ? Con::getReturnBuffer(name) : "";
}

ConsoleMethod(UndoManager, getNextRedoName, const char*, 2, 2,
              "UndoManager.getNextRedoName(); Gets the name of the action at the top of the undo stack\n@return "
              "The name of the top action on the redo stack")
{
   const char* name = object->getNextRedoName();
   return name ? Con::getReturnBuffer(name) : "";
}
