#ifndef _KORVANE_UNDO_H_
#define _KORVANE_UNDO_H_

// Undo and redo for editing tools. An UndoManager keeps a bounded stack of
// actions that can be undone and a stack of undone actions that can be
// redone; engine code derives its own actions from UndoAction, scripts use
// UndoScriptAction, whose undo and redo are script methods. Actions given no
// manager go to the process-wide "DefaultUndoManager".
//
// Ownership: the manager owns the actions on its stacks. An action dropped
// from the bottom of a full stack is detached from the manager: one that is
// registered with the object system lives on (scripts may still hold its
// id); one that is not is destroyed once the operation that dropped it is
// over. An action is on at most one stack, and leaves it whenever it is
// removed or destroyed, whoever does so. A manager being removed destroys
// its actions, and those that their removal adds to it, before it goes.

#include "console/simBase.h"
#include "core/tVector.h"

class UndoManager;

class UndoAction : public SimObject
{
   typedef SimObject Parent;
   friend class UndoManager;

protected:
   UndoManager* mUndoManager;
   StringTableEntry mActionName;

public:
   explicit UndoAction(const char* actionName = " ");
   ~UndoAction() override;
   DECLARE_CONOBJECT(UndoAction);
   static void initPersistFields();

   void onRemove() override;

   virtual void undo() {}
   virtual void redo() {}

   /// Adds the action to `manager` (the default manager when null), taking
   /// it off any stack it is on first.
   void addToManager(UndoManager* manager = nullptr);

   UndoManager* getManager() const { return mUndoManager; }
   StringTableEntry getActionName() const { return mActionName; }
};

class UndoScriptAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   UndoScriptAction() = default;
   DECLARE_CONOBJECT(UndoScriptAction);

   bool onAdd() override;
   void onRemove() override;
   void undo() override;
   void redo() override;
};

class UndoManager : public SimObject
{
   typedef SimObject Parent;
   friend class UndoAction;
   friend class UndoScriptAction;

   Vector<UndoAction*> mUndoStack;   ///< oldest first, top last
   Vector<UndoAction*> mRedoStack;   ///< the most recently undone last
   U32 mNumLevels;

   /// Actions that are not registered, dropped during the running operation;
   /// destroyed when it ends.
   Vector<UndoAction*> mDropped;
   U32 mOperationDepth;
   /// Set once the manager's removal has taken its actions: it takes no more.
   bool mClosed;

   void callback(const char* name);
   /// Pushes on a stack and drops its oldest entry while over the limit.
   void pushBounded(Vector<UndoAction*>& stack, UndoAction* action);
   /// Takes the action off whichever stack holds it. `destroy` follows the
   /// removal rule; false when the action is on neither stack.
   bool takeOff(UndoAction* action, bool destroy, bool notify);
   void beginOperation() { mOperationDepth++; }
   void endOperation();
   /// Destroys the actions held when each stack's turn comes (and the
   /// dropped ones); false when there were none.
   bool destroyStacks();

public:
   explicit UndoManager(U32 levels = 100);
   ~UndoManager() override;
   DECLARE_CONOBJECT(UndoManager);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   /// The "DefaultUndoManager", made and registered on first use (and again
   /// should a script delete it).
   static UndoManager& getDefaultManager();

   void addAction(UndoAction* action);
   void undo();
   void redo();
   void clearAll();
   void clearStack(Vector<UndoAction*>& stack);
   /// Takes one action off its stack, destroying it unless it is an
   /// UndoScriptAction; "onRemoveUndo" follows.
   void removeAction(UndoAction* action);

   const char* getUndoName(S32 index) const;
   const char* getRedoName(S32 index) const;
   const char* getNextUndoName() const;
   const char* getNextRedoName() const;
   S32 getUndoCount() const { return (S32)mUndoStack.size(); }
   S32 getRedoCount() const { return (S32)mRedoStack.size(); }
   U32 getNumLevels() const { return mNumLevels; }
   void setNumLevels(U32 levels) { mNumLevels = levels; }

   /// Destroys an action by the engine's rule: deleteObject for a script
   /// action or any registered one, else delete.
   static void destroyAction(UndoAction* action);
};

#endif
