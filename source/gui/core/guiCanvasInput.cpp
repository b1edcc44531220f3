// The canvas's input routing: keys to the first responder, tab navigation
// and the accelerator map; pointer presses and touches to the top-most
// active (or modal) control under the point; other pointer events to the
// mouse-locked control or the control under the pointer, which the canvas
// tracks with enter and leave notifications.

#include "gui/core/guiCanvas.h"

#include "console/console.h"
#include <cstdlib>
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platform/platformProcess.h"

namespace
{
// Compared with fields of the input records: the pointer type and axis values with objType, the
// button values with objInst, the repeat value with action beside SI_MAKE and SI_BREAK.
enum
{
   PointerButtonType = 2,
   PointerXAxis = 523,
   PointerYAxis = 524,
   PointerZAxis = 525,
   LeftButton = 256,
   RightButton = 257,
   MiddleButton = 258,
   TabKeyCode = 2,
   ActionRepeat = 4
};

/// Any bit of a modifier pair sets both (left and right alike).
U32 widenModifier(U32 modifier)
{
   // 0x01 becomes 0x03 and 0x05 becomes 0x0F; 0 and bits outside the three pairs pass unchanged.
   // The lookup compares modifiers exactly, so an accelerator entry must hold the widened form to
   // be found.
   static const U32 pairs[] = {0x03, 0x0C, 0x30};
   for (U32 pair : pairs)
      if (modifier & pair)
         modifier |= pair;
   return modifier;
}

/// Truncates, then clamps to at most extent - 1 and then to at least 0.
F32 clampAxis(F32 value, S32 extent)
{
   // With an extent of 800, 812.7 gives 799 and -3.5 gives 0. The lower bound comes last so that
   // an extent of 0, whose upper bound is -1, still ends at 0.
   S32 v = (S32)value;
   if (v > extent - 1)
      v = extent - 1;
   if (v < 0)
      v = 0;
   return (F32)v;
}
}

//---------------------------------------------------------------- keys and pointer records

GuiCanvas::AccKeyMap* GuiCanvas::findAccelerator(U32 keyCode, U32 modifier)
{
   // Entries are tried in map order, so the earlier of two duplicates wins. The result points into
   // the vector and is good only until the map changes.
   for (AccKeyMap& entry : mAcceleratorMap)
      if (!entry.ctrl.isNull() && entry.keyCode == keyCode && entry.modifier == modifier)
         return &entry;
   return nullptr;
}

// The first responder is offered the raw record of any device first; if it takes it, nothing below
// runs and mLastEvent keeps its old values. Keys are then handled whether or not the cursor is
// enabled, pointer records only when it is.
bool GuiCanvas::processInputEvent(const InputEvent* event)
{
   if (GuiControl* responder = mFirstResponder)
      if (responder->onInputEvent(*event))
         return true;

   if (event->deviceType == KeyboardDeviceType)
   {
      mLastEvent.ascii = event->ascii;
      mLastEvent.modifier = event->modifier;
      // The event carries the code narrowed to eight bits; the accelerator lookups below use the
      // full objInst instead.
      mLastEvent.keyCode = (U8)event->objInst;
      const U32 modifier = widenModifier(event->modifier);

      switch (event->action)
      {
      case SI_MAKE:
      {
         // The responder is read again here because onInputEvent may have moved the focus or
         // deleted the control.
         if (GuiControl* responder = mFirstResponder)
            if (responder->onKeyDown(mLastEvent))
               return true;
         // Tab moves the focus only after the responder has declined the key, and only while the
         // cursor is on and there is a child to search.
         if (mCursorEnabled && mLastEvent.keyCode == TabKeyCode && size() > 0)
         {
            // This tests the raw modifier: any bit of 0x03 goes backward, exactly 0 goes forward.
            // Anything else, such as 0x04, or a tab move that finds no new control, falls through
            // to the accelerators.
            if (event->modifier & 0x03)
            {
               if (tabPrev())
                  return true;
            }
            else if (event->modifier == 0)
            {
               if (tabNext())
                  return true;
            }
         }
         if (AccKeyMap* entry = findAccelerator(event->objInst, modifier))
         {
            // The entry may go while its control acts.
            SimObjectPtr<GuiControl> ctrl(entry->ctrl);
            // The index is read from the entry before the call starts, and the entry is not
            // touched afterwards.
            ctrl->acceleratorKeyPress(entry->index);
            return true;
         }
         return false;
      }
      case SI_BREAK:
         if (GuiControl* responder = mFirstResponder)
            if (responder->onKeyUp(mLastEvent))
               return true;
         // The match is made afresh from the modifier in the release record, not remembered from
         // the press: a press found with 0x03 has no matching release if the modifier is 0 by
         // then.
         if (AccKeyMap* entry = findAccelerator(event->objInst, modifier))
         {
            SimObjectPtr<GuiControl> ctrl(entry->ctrl);
            ctrl->acceleratorKeyRelease(entry->index);
            return true;
         }
         return false;
      case ActionRepeat:
         // Repeats reverse the order used for a press: the accelerator comes first and the
         // responder hears only what no entry matches. The record counts as used either way.
         if (AccKeyMap* entry = findAccelerator(event->objInst, modifier))
         {
            SimObjectPtr<GuiControl> ctrl(entry->ctrl);
            ctrl->acceleratorKeyPress(entry->index);
         }
         else if (GuiControl* responder = mFirstResponder)
            responder->onKeyRepeat(mLastEvent);
         return true;
      default:
         return false;
      }
   }

   if (event->deviceType != MouseDeviceType || !mCursorEnabled)
      return false;

   mLastEvent.modifier = event->modifier;

   if (event->objType == PointerXAxis || event->objType == PointerYAxis)
   {
      const bool x = event->objType == PointerXAxis;
      F32& coord = x ? mCursorPt.x : mCursorPt.y;
      const S32 old = (S32)coord;
      // The sum is cut to a whole pixel on every record, so fractions do not build up: from 100, a
      // value of 1 at 0.4 pixels per unit gives 100.4, stored as 100.
      coord = clampAxis((F32)(S32)(coord + event->fValue * mPixelsPerMickey), x ? mBounds.extent.x : mBounds.extent.y);
      // A pointer that stays on its pixel, for instance against the window edge, uses up the
      // record but sends no move.
      if ((S32)coord == old)
         return true;
      mLastEvent.mousePoint = getCursorPos();
      // During journal playback the platform cursor is moved along with the replayed position.
      if (Game && Game->isJournalReading())
         Input::setCursorPos(mLastEvent.mousePoint.x, mLastEvent.mousePoint.y);
      // One kind of move is sent per record; with several buttons held, left wins over right and
      // right over middle.
      if (mMouseButtonDown)
         rootMouseDragged(mLastEvent);
      else if (mMouseRightButtonDown)
         rootRightMouseDragged(mLastEvent);
      else if (mMouseMiddleButtonDown)
         rootMiddleMouseDragged(mLastEvent);
      else
         rootMouseMove(mLastEvent);
      return true;
   }

   if (event->objType == PointerZAxis)
   {
      mLastEvent.mousePoint = getCursorPos();
      // A value of exactly 0 is treated as wheel up.
      if (event->fValue < 0.0f)
         rootMouseWheelDown(mLastEvent);
      else
         rootMouseWheelUp(mLastEvent);
      // The action maps see the wheel too.
      return false;
   }

   if (event->objType != PointerButtonType)
      return false;

   // Set on releases as well as presses, so the movement test in processMouseMoveEvent measures
   // from the latest button record of either kind.
   mMouseDownPoint = mCursorPt;
   mLastEvent.mousePoint = getCursorPos();
   // Each button has its own flag, while the time and the click count are shared by all three.
   bool* lastPress;
   switch (event->objInst)
   {
   case LeftButton:
      lastPress = &mLeftMouseLast;
      break;
   case RightButton:
      lastPress = &mRightMouseLast;
      break;
   case MiddleButton:
      lastPress = &mMiddleMouseLast;
      break;
   default:
      return false;
   }

   if (event->action == SI_MAKE)
   {
      const U32 now = Platform::getVirtualMilliseconds();
      // A cleared flag means this button's first press or that the pointer has since moved too
      // far, so counting restarts. With a limit of 500 ms, left presses at 1000, 1300 and 1900
      // count 1, 2 and 1. The unsigned subtraction stays right when the clock wraps.
      if (!*lastPress)
      {
         *lastPress = true;
         mLastMouseClickCount = 1;
      }
      else if (now - mLastMouseDownTime <= (U32)mDoubleClickTime)
         mLastMouseClickCount++;
      else
         mLastMouseClickCount = 1;
      // The next gap is measured from this press, not from the first of the series, so a run of
      // quick presses keeps counting up.
      mLastMouseDownTime = now;
      mLastEvent.mouseClickCount = mLastMouseClickCount;
      if (event->objInst == LeftButton)
         rootMouseDown(mLastEvent);
      else if (event->objInst == RightButton)
         rootRightMouseDown(mLastEvent);
      else
         rootMiddleMouseDown(mLastEvent);
   }
   else
   {
      // Any action other than SI_MAKE counts as a release. The event still carries the click count
      // of the last press.
      if (event->objInst == LeftButton)
         rootMouseUp(mLastEvent);
      else if (event->objInst == RightButton)
         rootRightMouseUp(mLastEvent);
      else
         rootMiddleMouseUp(mLastEvent);
   }
   return true;
}

void GuiCanvas::processMouseMoveEvent(const MouseMoveEvent* event)
{
   if (!mCursorEnabled)
      return;
   mLastEvent.modifier = event->modifier;

   // The position in the record is absolute, and the cursor covers the fraction mPixelsPerMickey
   // of the distance to it: at 1 it lands on the point, at 0.5 a move from 100 to 200 stops at
   // 150.
   mCursorPt.x += ((F32)event->xPos - mCursorPt.x) * mPixelsPerMickey;
   mCursorPt.y += ((F32)event->yPos - mCursorPt.y) * mPixelsPerMickey;
   // With the preference set, the cursor may lie outside the canvas and keeps its fraction;
   // otherwise clamping also cuts it to whole pixels.
   if (!Con::getBoolVariable("$pref::Gui::noClampKorvaneCursorToWindow"))
   {
      mCursorPt.x = clampAxis(mCursorPt.x, mBounds.extent.x);
      mCursorPt.y = clampAxis(mCursorPt.y, mBounds.extent.y);
   }
   mLastEvent.mousePoint = getCursorPos();

   // Exceeding the limit on either axis ends the click series for all buttons, so the next press
   // counts as 1. With a width of 4, a shift of 4 pixels keeps the series and 5 breaks it.
   if (std::abs((S32)(mMouseDownPoint.x - mCursorPt.x)) > mDoubleClickWidth ||
       std::abs((S32)(mMouseDownPoint.y - mCursorPt.y)) > mDoubleClickHeight)
   {
      mLeftMouseLast = false;
      mMiddleMouseLast = false;
      mRightMouseLast = false;
   }

   if (mMouseButtonDown)
      rootMouseDragged(mLastEvent);
   else if (mMouseRightButtonDown)
      rootRightMouseDragged(mLastEvent);
   else if (mMouseMiddleButtonDown)
      rootMiddleMouseDragged(mLastEvent);
   else
      rootMouseMove(mLastEvent);
}

void GuiCanvas::processScreenTouchEvent(const ScreenTouchEvent* event)
{
   // A touch sets the event's point only; the cursor position stays where it was. Touches are also
   // handled while the cursor is off.
   mLastEvent.mousePoint.set(event->xPos, event->yPos);
   if (event->action == TouchDown)
   {
      mLastMouseDownTime = Platform::getVirtualMilliseconds();
      mLastEvent.mouseClickCount = mLastMouseClickCount;
      rootScreenTouchDown(mLastEvent);
   }
   else
      rootScreenTouchUp(mLastEvent);
}

//---------------------------------------------------------------- presses and touches

GuiControl* GuiCanvas::findPressTarget(const GuiEvent& event, bool tellLocked)
{
   for (S32 i = (S32)size() - 1; i >= 0; i--)
   {
      // An onMouseLeave handler below may remove children while the loop runs, so the index is
      // checked against the current size each time.
      if (i >= (S32)size())
         continue;
      GuiControl* child = static_cast<GuiControl*>(at((U32)i));
      // A layer may be inside only over part of the canvas; one already
      // unregistered takes no input.
      if (child->isDead() || !child->pointInControl(event.mousePoint))
         continue;
      GuiControl* hit = child->findHitControl(event.mousePoint, -1);
      if (tellLocked)
      {
         // Read again for every child, since the handler called for the previous one may have
         // released the lock.
         GuiControl* locked = mMouseCapturedControl;
         if (locked && locked->isMouseLocked() && hit != locked)
         {
            SimObjectPtr<GuiControl> hitRef(hit);
            locked->onMouseLeave(event);
            // The leave may have deleted the hit control.
            if (hitRef.isNull())
               continue;
         }
      }
      // An inactive hit without a modal profile lets the press through to the layer beneath; an
      // inactive modal hit is returned and so stops it. A missing profile counts as not modal.
      GuiControlProfile* profile = hit->mProfile;
      if (hit->isActive() || (profile && profile->mModal))
         return hit;
   }
   return nullptr;
}

void GuiCanvas::rootScreenTouchDown(const GuiEvent& event)
{
   // Touches share the left button's flag, so pointer moves that follow are routed as left drags.
   mMouseButtonDown = true;
   mPrevMouseTime = Platform::getVirtualMilliseconds();
   // A press may run a script that deletes the canvas.
   SimObjectPtr<GuiCanvas> self(this);
   // Unlike a left button press, a touch is not redirected to the locked control, which is only
   // told that the pointer left it.
   if (GuiControl* hit = findPressTarget(event, true))
      hit->onMouseDown(event);
   // The canvas reference must be tested first, because mMouseControl is a member of the canvas
   // that may be gone.
   if (!self.isNull() && !mMouseControl.isNull())
      mMouseControlClicked = true;
}

void GuiCanvas::rootScreenTouchUp(const GuiEvent& event)
{
   mMouseButtonDown = false;
   mPrevMouseTime = Platform::getVirtualMilliseconds();
   // No member is used after the handler, so this needs no reference to guard the canvas.
   if (GuiControl* hit = findPressTarget(event, false))
      hit->onMouseUp(event);
}

void GuiCanvas::rootMouseDown(const GuiEvent& event)
{
   mMouseButtonDown = true;
   mPrevMouseTime = Platform::getVirtualMilliseconds();
   SimObjectPtr<GuiCanvas> self(this);
   // A locked control takes the press wherever the pointer is; the search runs only when there is
   // no lock, so there is nobody to tell of leaving.
   if (GuiControl* locked = mMouseCapturedControl)
      locked->onMouseDown(event);
   else if (GuiControl* hit = findPressTarget(event, false))
      hit->onMouseDown(event);
   if (!self.isNull() && !mMouseControl.isNull())
      mMouseControlClicked = true;
}

//---------------------------------------------------------------- pointer routing

template <typename Handler>
void GuiCanvas::deliver(const GuiEvent& event, Handler handler)
{
   // Under a lock the control under the pointer is neither searched for nor updated.
   if (GuiControl* locked = mMouseCapturedControl)
   {
      handler(locked);
      return;
   }
   SimObjectPtr<GuiCanvas> self(this);
   findMouseControl(event);
   if (self.isNull())
      return;
   // Read after the tracking, whose enter and leave handlers may have deleted the control or
   // changed it; with none left the event is dropped.
   if (GuiControl* ctrl = mMouseControl)
      handler(ctrl);
}

template <typename Handler>
void GuiCanvas::deliverButton(bool& buttonDown, bool down, const GuiEvent& event, Handler handler)
{
   // The reference names a canvas member, so it is written before any handler can delete the
   // canvas. Handlers that ask for the button state also see the new one.
   buttonDown = down;
   mPrevMouseTime = Platform::getVirtualMilliseconds();
   deliver(event, handler);
}

template <typename Handler>
void GuiCanvas::deliverMove(const GuiEvent& event, Handler handler)
{
   // A locked control first learns whether the pointer entered or left it,
   // which may release the lock.
   if (mMouseCapturedControl)
   {
      SimObjectPtr<GuiCanvas> self(this);
      checkLockMouseMove(event);
      if (self.isNull())
         return;
      // If the notification released the lock, this move goes to nobody; the next one is routed
      // normally.
      if (GuiControl* still = mMouseCapturedControl)
         handler(still);
      return;
   }
   deliver(event, handler);
}

void GuiCanvas::rootMouseUp(const GuiEvent& event)
{
   // A release goes to the locked control or the one under the pointer without the active or modal
   // test that a press makes.
   deliverButton(mMouseButtonDown, false, event, [&](GuiControl* c) { c->onMouseUp(event); });
}

void GuiCanvas::rootRightMouseDown(const GuiEvent& event)
{
   deliverButton(mMouseRightButtonDown, true, event, [&](GuiControl* c) { c->onRightMouseDown(event); });
}

void GuiCanvas::rootRightMouseUp(const GuiEvent& event)
{
   deliverButton(mMouseRightButtonDown, false, event, [&](GuiControl* c) { c->onRightMouseUp(event); });
}

void GuiCanvas::rootMiddleMouseDown(const GuiEvent& event)
{
   deliverButton(mMouseMiddleButtonDown, true, event, [&](GuiControl* c) { c->onMiddleMouseDown(event); });
}

void GuiCanvas::rootMiddleMouseUp(const GuiEvent& event)
{
   deliverButton(mMouseMiddleButtonDown, false, event, [&](GuiControl* c) { c->onMiddleMouseUp(event); });
}

void GuiCanvas::rootMouseMove(const GuiEvent& event)
{
   deliverMove(event, [&](GuiControl* c) { c->onMouseMove(event); });
}

void GuiCanvas::rootMouseDragged(const GuiEvent& event)
{
   deliverMove(event, [&](GuiControl* c) { c->onMouseDragged(event); });
}

void GuiCanvas::rootRightMouseDragged(const GuiEvent& event)
{
   // Right and middle drags refresh this time; left drags and plain moves leave it alone.
   mPrevMouseTime = Platform::getVirtualMilliseconds();
   deliverMove(event, [&](GuiControl* c) { c->onRightMouseDragged(event); });
}

void GuiCanvas::rootMiddleMouseDragged(const GuiEvent& event)
{
   mPrevMouseTime = Platform::getVirtualMilliseconds();
   deliverMove(event, [&](GuiControl* c) { c->onMiddleMouseDragged(event); });
}

void GuiCanvas::rootMouseWheelUp(const GuiEvent& event)
{
   // The wheel does not move the pointer, so a locked control gets it without the enter and leave
   // check made for moves.
   deliver(event, [&](GuiControl* c) { c->onMouseWheelUp(event); });
}

void GuiCanvas::rootMouseWheelDown(const GuiEvent& event)
{
   deliver(event, [&](GuiControl* c) { c->onMouseWheelDown(event); });
}

void GuiCanvas::findMouseControl(const GuiEvent& event)
{
   // With no children nothing is under the pointer; the control tracked before is dropped without
   // onMouseLeave.
   if (size() == 0)
   {
      mMouseControl = nullptr;
      return;
   }
   GuiControl* hit = findHitControl(event.mousePoint, -1);
   // Staying on the same control sends nothing, so enter and leave are sent only on a change.
   if (hit == mMouseControl)
      return;
   SimObjectPtr<GuiControl> hitRef(hit);
   // The scripts of the controls left and entered may delete the canvas.
   SimObjectPtr<GuiCanvas> self(this);
   if (GuiControl* old = mMouseControl)
      old->onMouseLeave(event);
   if (self.isNull())
      return;
   // Stored before onMouseEnter so that the handler already sees the new control. If the leave
   // handler deleted it, this becomes null and no enter is sent.
   mMouseControl = hitRef;
   if (GuiControl* now = mMouseControl)
      now->onMouseEnter(event);
}

void GuiCanvas::checkLockMouseMove(const GuiEvent& event)
{
   GuiControl* hit = findHitControl(event.mousePoint, -1);
   if (hit == mMouseControl)
      return;
   SimObjectPtr<GuiControl> hitRef(hit);
   SimObjectPtr<GuiCanvas> self(this);
   GuiControl* locked = mMouseCapturedControl;
   // Only the locked control is notified. With A locked, moving from A to B sends A a leave, from
   // B back to A an enter, and from B to C nothing.
   if (locked && mMouseControl == locked)
      locked->onMouseLeave(event);
   else if (locked && hit == locked)
      locked->onMouseEnter(event);
   // Tracking goes on during the lock, as the next call tells leaving from entering by this value.
   if (!self.isNull())
      mMouseControl = hitRef;
}

void GuiCanvas::refreshMouseControl()
{
   GuiEvent event = mLastEvent;
   // The last event may hold a touch position, so the cursor's own position replaces it in a copy.
   event.mousePoint = getCursorPos();
   findMouseControl(event);
}

void GuiCanvas::mouseLock(GuiControl* lockingControl)
{
   // The first lock holds: later requests are ignored until the holder unlocks or is deleted.
   if (!mMouseCapturedControl.isNull())
      return;
   // Set before the leave is sent, so a lock requested by that handler is ignored.
   mMouseCapturedControl = lockingControl;
   GuiControl* mouseControl = mMouseControl;
   if (mouseControl && mouseControl != lockingControl)
   {
      GuiEvent event = mLastEvent;
      event.mousePoint = getCursorPos();
      mouseControl->onMouseLeave(event);
   }
}

void GuiCanvas::mouseUnlock(GuiControl* lockingControl)
{
   // Only the holder can release the lock. The null test is needed because a null argument would
   // equal an empty lock.
   if (!lockingControl || mMouseCapturedControl != lockingControl)
      return;
   GuiEvent event = mLastEvent;
   event.mousePoint = getCursorPos();
   GuiControl* hit = findHitControl(event.mousePoint, -1);
   if (hit != lockingControl)
   {
      // The tracked control is replaced directly, so the former holder hears no onMouseLeave from
      // here.
      mMouseControl = hit;
      mMouseControlClicked = false;
      // The control entered may delete the canvas with its script.
      SimObjectPtr<GuiCanvas> self(this);
      hit->onMouseEnter(event);
      if (self.isNull())
         return;
   }
   // Cleared last: a mouseLock call made inside the onMouseEnter above still finds the old lock
   // and is ignored.
   mMouseCapturedControl = nullptr;
}

//---------------------------------------------------------------- focus and tab order

void GuiCanvas::setFirstResponder(GuiControl* firstResponder)
{
   // Held safely because the base's change of focus may delete the old responder; it is then not
   // notified.
   SimObjectPtr<GuiControl> old(mFirstResponder);
   Parent::setFirstResponder(firstResponder);
   if (GuiControl* was = old)
      if (was != mFirstResponder)
         was->onLoseFirstResponder();
}

bool GuiCanvas::tabNext()
{
   if (size() == 0)
      return false;
   // Only the last child, the top layer, is searched, so tabbing does not reach the layers beneath
   // it.
   GuiControl* top = static_cast<GuiControl*>(last());
   GuiControl* cur = mFirstResponder;
   GuiControl* next = top->findNextTabable(cur, true);
   // Past the last tabable control the search wraps to the first. If that is the current one, the
   // result is false and the key goes on to the accelerators.
   if (!next)
      next = top->findFirstTabable();
   if (next && next != cur)
   {
      next->setFirstResponder();
      return true;
   }
   return false;
}

bool GuiCanvas::tabPrev()
{
   if (size() == 0)
      return false;
   GuiControl* top = static_cast<GuiControl*>(last());
   // A safe reference, since the old responder is used again after the focus change and may have
   // been deleted by it.
   SimObjectPtr<GuiControl> cur(mFirstResponder);
   GuiControl* prev = top->findPrevTabable(cur, true);
   // Mirrors tabNext: before the first tabable control the search wraps to the last.
   if (!prev)
      prev = top->findLastTabable(true);
   if (prev && prev != cur)
   {
      prev->setFirstResponder();
      // The old responder hears the loss a second time.
      if (GuiControl* old = cur)
         old->onLoseFirstResponder();
      return true;
   }
   return false;
}
