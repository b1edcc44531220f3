// The control base's key focus and tab order, default input hooks, pointer
// lock, bound variable, commands, accelerators and localisation.

#include "gui/core/guiControl.h"

#include "gui/core/guiCanvas.h"

#include "console/console.h"
#include "i18n/lang.h"
#include "platform/platformInput.h"
#include "sim/actionMap.h"

namespace
{
// A missing profile counts as not tabable. Only the profile is read here, so callers that also
// care about awake, visible or active state test those themselves.
inline bool isTabable(GuiControl* ctrl)
{
   GuiControlProfile* profile = ctrl->getControlProfile();
   return profile && profile->mTabable;
}
}

//---------------------------------------------------------------- first responder

void GuiControl::setFirstResponder(GuiControl* firstResponder)
{
   // A control whose unregistration is over takes no key focus.
   if (firstResponder && firstResponder->isDead())
      return;
   if (firstResponder)
   {
      GuiControlProfile* profile = firstResponder->getControlProfile();
      if (profile && profile->mCanKeyFocus)
         mFirstResponder = firstResponder;
   }
   // The same control is passed up to every ancestor, so that each of them names it as its
   // responder; clearFirstResponder counts on this chain. A null skips the store above but still
   // travels up.
   if (GuiControl* parent = getParent())
      parent->setFirstResponder(firstResponder);
}

void GuiControl::setFirstResponder()
{
   // A control that is asleep, hidden or already being unregistered leaves the focus where it is.
   if (!mAwake || !mVisible || isDead())
      return;
   GuiControlProfile* profile = mProfile;
   GuiControl* parent = getParent();
   // Without a parent there is nothing to record the focus in, so the call does nothing.
   if (profile && profile->mCanKeyFocus && parent)
   {
      // The control losing the focus runs its scripts, which may delete
      // this one.
      SimObjectPtr<GuiControl> alive(this);
      parent->setFirstResponder(this);
      if (!alive.isNull())
         setUpdate();
   }
}

void GuiControl::makeFirstResponder(bool value)
{
   if (value)
      setFirstResponder();
   else
      clearFirstResponder();
}

// Undoes what setFirstResponder stored in the ancestors, leaving the scripts and the root's own
// handling out of it.
void GuiControl::clearFirstResponder()
{
   for (GuiControl* parent = getParent(); parent; parent = parent->getParent())
   {
      // The climb ends at the first ancestor that names another control, since the focus from
      // there up is not this control's to clear. If the parent names this one but the grandparent
      // names a sibling branch, only the parent is reset.
      if (parent->mFirstResponder != this)
         break;
      parent->mFirstResponder = nullptr;
   }
}

bool GuiControl::isFirstResponder()
{
   GuiCanvas* root = getRoot();
   // The root's record decides. A control that is named by its parent alone, or that has no root,
   // does not have the focus.
   return root && root->getFirstResponder() == this;
}

void GuiControl::onLoseFirstResponder()
{
   setUpdate();
}

void GuiControl::setActive(bool value)
{
   mActive = value;
   // An inactive control must not keep key focus, so it is dropped even when the control is asleep
   // or hidden; only the redraw depends on being on screen.
   if (!mActive)
      clearFirstResponder();
   if (mVisible && mAwake)
      setUpdate();
}

//---------------------------------------------------------------- tab order

GuiControl* GuiControl::findFirstTabable()
{
   // Children are searched before the control itself, so a tabable container is returned only when
   // nothing below it qualifies.
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* ctrl = dynamic_cast<GuiControl*>(at(i));
      if (!ctrl)
         continue;
      if (GuiControl* tabCtrl = ctrl->findFirstTabable())
      {
         // Each level on the way back up records the find, so the path from here down to the
         // control agrees. When nothing is found the old value stays.
         mFirstResponder = tabCtrl;
         return tabCtrl;
      }
   }
   if (isTabable(this) && mAwake && mVisible)
      return this;
   return nullptr;
}

// Walks the whole subtree, parent before children, and overwrites the shared smPrevResponder at
// each tabable control, so the last one visited remains. For a tabable panel holding buttons A and
// B the result is B. The outermost call must pass firstCall as true, or a value from an earlier
// search could leak in.
GuiControl* GuiControl::findLastTabable(bool firstCall)
{
   if (firstCall)
      smPrevResponder = nullptr;
   // Any control whose profile tabs counts here, whatever its state.
   if (isTabable(this))
      smPrevResponder = this;
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* ctrl = dynamic_cast<GuiControl*>(at(i)))
         ctrl->findLastTabable(false);
   mFirstResponder = smPrevResponder;
   return smPrevResponder;
}

// Walks parent before children, using the shared smCurResponder as a mark that curResponder has
// been passed. With siblings A, B, C and B current, A is skipped, B sets the mark, B's children
// are tried, then C is returned. Null means nothing eligible follows. Nested calls pass firstCall
// as false so that the mark survives.
GuiControl* GuiControl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
   if (firstCall)
      smCurResponder = nullptr;

   // The current control only sets the mark and is not returned itself; its own children are the
   // next candidates.
   if (this == curResponder)
      smCurResponder = this;
   else if (smCurResponder && isTabable(this) && mAwake && mVisible && mActive)
      return this;

   GuiControl* tabCtrl = nullptr;
   for (U32 i = 0; i < size() && !tabCtrl; i++)
      if (GuiControl* ctrl = dynamic_cast<GuiControl*>(at(i)))
         tabCtrl = ctrl->findNextTabable(curResponder, false);
   // Written at every level visited, so a subtree without a result has its record cleared.
   mFirstResponder = tabCtrl;
   return tabCtrl;
}

// Same walk as findNextTabable, but smPrevResponder remembers the latest eligible control until
// curResponder is met. With A, B, C and C current, A then B are remembered and B is returned.
GuiControl* GuiControl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
   if (firstCall)
      smPrevResponder = nullptr;

   // This test comes before the store below, or the current control would be returned as its own
   // predecessor. If it is the first eligible one, the null returned here reads as not found; the
   // walk runs on to its end and gives null.
   if (this == curResponder)
      return smPrevResponder;
   if (isTabable(this) && mAwake && mVisible && mActive)
      smPrevResponder = this;

   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* ctrl = dynamic_cast<GuiControl*>(at(i));
      if (!ctrl)
         continue;
      if (GuiControl* tabCtrl = ctrl->findPrevTabable(curResponder, false))
      {
         mFirstResponder = tabCtrl;
         return tabCtrl;
      }
   }
   mFirstResponder = nullptr;
   return nullptr;
}

//---------------------------------------------------------------- input hooks

bool GuiControl::onInputEvent(const InputEvent&)
{
   return false;
}

void GuiControl::onMouseUp(const GuiEvent&) {}
void GuiControl::onMouseDown(const GuiEvent&) {}
void GuiControl::onMouseDragged(const GuiEvent&) {}
void GuiControl::onMouseEnter(const GuiEvent&) {}
void GuiControl::onMouseLeave(const GuiEvent&) {}
void GuiControl::onRightMouseDown(const GuiEvent&) {}
void GuiControl::onRightMouseUp(const GuiEvent&) {}
void GuiControl::onRightMouseDragged(const GuiEvent&) {}
void GuiControl::onMiddleMouseDown(const GuiEvent&) {}
void GuiControl::onMiddleMouseUp(const GuiEvent&) {}
void GuiControl::onMiddleMouseDragged(const GuiEvent&) {}

void GuiControl::onMouseMove(const GuiEvent& event)
{
   // A hidden or sleeping control swallows the move instead of passing it to its parent.
   if (!mVisible || !mAwake)
      return;
   if (GuiControl* parent = getParent())
      parent->onMouseMove(event);
}

bool GuiControl::onMouseWheelUp(const GuiEvent& event)
{
   // Returning true marks the event as handled, so it stops here. Otherwise it climbs the parents,
   // and false comes back when none of them takes it.
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onMouseWheelUp(event) : false;
}

bool GuiControl::onMouseWheelDown(const GuiEvent& event)
{
   if (!mVisible || !mAwake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onMouseWheelDown(event) : false;
}

bool GuiControl::onMouseDownEditor(const GuiEvent&, Point2I) { return false; }
bool GuiControl::onMouseUpEditor(const GuiEvent&, Point2I) { return false; }
bool GuiControl::onRightMouseDownEditor(const GuiEvent&, Point2I) { return false; }
bool GuiControl::onMouseDraggedEditor(const GuiEvent&, Point2I) { return false; }

bool GuiControl::onKeyDown(const GuiEvent& event)
{
   // Unhandled keys climb from the focused control through its parents; false at the top means
   // that nobody used the key.
   GuiControl* parent = getParent();
   return parent ? parent->onKeyDown(event) : false;
}

bool GuiControl::onKeyUp(const GuiEvent& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->onKeyUp(event) : false;
}

bool GuiControl::onKeyRepeat(const GuiEvent& event)
{
   // A held key is treated as repeated presses.
   return onKeyDown(event);
}

void GuiControl::getCursor(GuiCursor*&, bool&, const GuiEvent&)
{
   // A value of -1 means that no cursor is pushed. Resetting it right after the pop keeps push and
   // pop paired, and a control holding the mouse lock keeps its cursor. The caller's cursor
   // arguments are left as they came.
   if (smCursorChanged != -1 && !isMouseLocked())
   {
      Input::popCursor();
      smCursorChanged = -1;
   }
}

//---------------------------------------------------------------- pointer lock

// The four forward to the root canvas's mouse lock; without a root they do
// nothing and nothing is locked.
bool GuiControl::mouseLock()
{
   return mouseLock(this);
}

// The result tells whether this control survived the call, not whether the lock was taken; without
// a root it is true. Callers must not touch members after false.
bool GuiControl::mouseLock(GuiControl* lockingControl)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return true;
   SimObjectPtr<GuiControl> alive(this);
   root->mouseLock(lockingControl);
   return !alive.isNull();
}

bool GuiControl::mouseUnlock()
{
   GuiCanvas* root = getRoot();
   if (!root)
      return true;
   SimObjectPtr<GuiControl> alive(this);
   root->mouseUnlock(this);
   return !alive.isNull();
}

bool GuiControl::isMouseLocked()
{
   GuiCanvas* root = getRoot();
   return root && root->getMouseLockedControl() == this;
}

//---------------------------------------------------------------- variable, commands

void GuiControl::setVariable(const char* value)
{
   // An empty name means that no variable is bound, and the value is dropped.
   if (mConsoleVariable[0])
      Con::setVariable(mConsoleVariable, value);
}

void GuiControl::setIntVariable(S32 value)
{
   if (mConsoleVariable[0])
      Con::setIntVariable(mConsoleVariable, value);
}

void GuiControl::setFloatVariable(F32 value)
{
   if (mConsoleVariable[0])
      Con::setFloatVariable(mConsoleVariable, value);
}

const char* GuiControl::getVariable()
{
   // Null tells an unbound control from one whose variable holds an empty string.
   if (!mConsoleVariable[0])
      return nullptr;
   return Con::getVariable(mConsoleVariable);
}

const char* GuiControl::execConsoleCallback()
{
   if (!mConsoleCommand[0])
      return "";
   // The control's code goes on after its command, which may delete it
   // (a Close button deleting its dialog): its memory outlives the command.
   SimObjectPin pin(this);
   // Set before the evaluation so that the command can find its control. The variable is global,
   // so a command run by another control in the meantime replaces it.
   Con::setVariable("$ThisControl", getIdString());
   return Con::evaluate(mConsoleCommand, false);
}

const char* GuiControl::execAltConsoleCallback()
{
   if (!mAltConsoleCommand[0])
      return "";
   SimObjectPin pin(this);
   Con::setVariable("$ThisControl", getIdString());
   return Con::evaluate(mAltConsoleCommand, false);
}

bool GuiControl::evaluateCallback(const char* script)
{
   SimObjectPin pin(this);
   Con::evaluate(script, false);
   // The pin keeps the memory valid long enough to ask whether the script deleted the control. It
   // is released on return, so a caller getting false must stop using the object.
   return pin.alive();
}

bool GuiControl::takeFocus()
{
   SimObjectPtr<GuiControl> alive(this);
   setFirstResponder();
   return !alive.isNull();
}

bool GuiControl::runAltCommand()
{
   SimObjectPtr<GuiControl> alive(this);
   execAltConsoleCallback();
   return !alive.isNull();
}

const char* GuiControl::getScriptValue()
{
   return nullptr;
}

void GuiControl::setScriptValue(const char*)
{
}

void GuiControl::onAction()
{
   if (!mActive)
      return;
   // The command takes precedence: the script callback runs only when no command is set.
   if (mConsoleCommand[0])
      execConsoleCallback();
   else
      callScript("onAction");
}

void GuiControl::onMessage(GuiControl*, S32)
{
}

void GuiControl::messageSiblings(S32 message)
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   for (U32 i = 0; i < parent->size(); i++)
   {
      GuiControl* ctrl = dynamic_cast<GuiControl*>(parent->at(i));
      // Children that are not controls, and the sender itself, are skipped.
      if (ctrl && ctrl != this)
         ctrl->onMessage(this, message);
   }
}

void GuiControl::onDialogPush()
{
   callScript("onDialogPush");
}

void GuiControl::onDialogPop()
{
   callScript("onDialogPop");
}

void GuiControl::onChildRemoved(GuiControl*)
{
}

void GuiControl::onChildAdded(GuiControl*)
{
}

//---------------------------------------------------------------- accelerators

void GuiControl::addAcceleratorKey()
{
   if (!mAcceleratorKey[0])
      return;
   EventDescriptor accelEvent;
   // Key text that cannot be parsed registers nothing.
   if (!ActionMap::createEventDescriptor(mAcceleratorKey, &accelEvent))
      return;
   if (GuiCanvas* root = getRoot())
      root->addAcceleratorKey(this, 0, accelEvent.eventCode, accelEvent.flags);
}

void GuiControl::buildAcceleratorMap()
{
   addAcceleratorKey();
   for (U32 i = 0; i < size(); i++)
      if (GuiControl* ctrl = dynamic_cast<GuiControl*>(at(i)))
         ctrl->buildAcceleratorMap();
}

void GuiControl::acceleratorKeyPress(U32)
{
   // A shortcut acts as an activation, so an inactive control ignores it through the test in
   // onAction.
   onAction();
}

void GuiControl::acceleratorKeyRelease(U32)
{
}

//---------------------------------------------------------------- localisation

LangTable* GuiControl::getGUILangTable()
{
   // The nearest control with a table, or with a table name, wins. A table found by name is stored
   // on the control that names it, so later lookups from any child stop there. If that lookup
   // gives null, null is returned without trying the parents above.
   for (GuiControl* walk = this; walk; walk = walk->getParent())
   {
      if (walk->mLangTable)
         return walk->mLangTable;
      if (walk->mLangTableName && walk->mLangTableName[0])
      {
         walk->mLangTable = getModLangTable(walk->mLangTableName);
         return walk->mLangTable;
      }
   }
   return nullptr;
}

const UTF8* GuiControl::getGUIString(S32 id)
{
   LangTable* table = getGUILangTable();
   return table ? (const UTF8*)table->getString((U32)id) : nullptr;
}
