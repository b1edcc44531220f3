// The window's pointer handling: title buttons, move and resize drags,
// maximize, minimize into slots and restore.

#include "gui/containers/guiWindowCtrl.h"

#include "console/console.h"
#include "gui/core/guiCanvas.h"

// Turns pointer events into window actions. A press records the bounds and the pointer position,
// then notes a held title button, a move or a resize and locks the mouse; drags act on that state
// and the release ends it. Title buttons act only when the release also lands on them. Maximizing
// and minimizing keep the normal bounds in mStandardBounds, from which restoreNormalBounds brings
// the window back.
void GuiWindowCtrl::onMouseDown(const GuiEvent& event)
{
   setUpdate();
   mOrigBounds = mBounds;
   mMouseDownPosition = event.mousePoint;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // On false the window no longer exists, so the return has to come before any member is read.
   if (!selectWindow())
      return;

   // Buttons are tested before the move, so pressing one never starts a drag. The rectangle of a
   // disabled button counts as plain title bar.
   if (local.y < mTitleHeight)
   {
      if (mCanClose && mCloseButton.pointInRect(local))
         mCloseButtonPressed = true;
      else if (mCanMaximize && mMaximizeButton.pointInRect(local))
         mMaximizeButtonPressed = true;
      else if (mCanMinimize && mMinimizeButton.pointInRect(local))
         mMinimizeButtonPressed = true;
      else
      {
         mMouseMovingWin = mCanMove;
         mMouseResizeWidth = false;
         mMouseResizeHeight = false;
      }
   }
   else
   {
      mMouseMovingWin = false;
      // With a width of 200 and a grip of 8, a press at x 193 or beyond resizes the width. Near
      // the bottom-right corner both flags can be set, and one drag then changes both axes.
      mMouseResizeWidth = mResizeWidth && local.x > mBounds.extent.x - mResizeRightWidth;
      mMouseResizeHeight = mResizeHeight && local.y > mBounds.extent.y - mResizeBottomHeight;
   }

   if (mMouseMovingWin || mMouseResizeWidth || mMouseResizeHeight || mCloseButtonPressed ||
       mMaximizeButtonPressed || mMinimizeButtonPressed)
   {
      // The lock keeps drags and the release coming here after the pointer has left the window.
      mouseLock();
      return;
   }
   // The client area: the press goes to the control under it, never back here.
   GuiControl* ctrl = findHitControl(local);
   if (ctrl && ctrl != this)
      ctrl->onMouseDown(event);
}

void GuiWindowCtrl::onMouseDragged(const GuiEvent& event)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;

   GuiControl* parent = getParent();
   // Measured from the press, not from the last event, and added to mOrigBounds below. Clamping
   // therefore never accumulates: after overshooting an edge, the window meets the pointer again
   // on the way back.
   const Point2I delta = event.mousePoint - mMouseDownPosition;
   Point2I newPosition = mBounds.point;
   Point2I newExtent = mBounds.extent;

   if (mMouseMovingWin && parent)
   {
      // A 200 wide window in a 640 wide parent can have x from 0 to 440: starting at 400 and
      // dragged by 100, it stops at 440.
      const Point2I& room = parent->getExtent();
      // The upper bound first: a window larger than its parent stays at 0.
      newPosition.x = getMax(0, getMin(delta.x + mOrigBounds.point.x, room.x - mBounds.extent.x));
      newPosition.y = getMax(0, getMin(delta.y + mOrigBounds.point.y, room.y - mBounds.extent.y));
   }
   else if (mCloseButtonPressed || mMaximizeButtonPressed || mMinimizeButtonPressed)
   {
      // A held button moves nothing, but its pressed look depends on the cursor position, so it is
      // redrawn.
      setUpdate();
      return;
   }
   else
   {
      bool resizing = false;
      if (mMouseResizeWidth && parent)
      {
         // The minimum is applied last and wins: with a minimum of 120 in a parent 100 wide, the
         // width becomes 120.
         newExtent.x = getMax(getMin(mOrigBounds.extent.x + delta.x, parent->getExtent().x), getMax(mMinExtent.x, 0));
         resizing = true;
      }
      if (mMouseResizeHeight && parent)
      {
         newExtent.y = getMax(getMin(mOrigBounds.extent.y + delta.y, parent->getExtent().y), getMax(mMinExtent.y, 0));
         resizing = true;
      }
      if (!resizing)
         return;
   }

   // Must precede resize, while mBounds still describes the area the window is about to uncover.
   root->addUpdateRegion(localToGlobalCoord(Point2I(0, 0)), mBounds.extent);
   resize(newPosition, newExtent);
}

void GuiWindowCtrl::onMouseUp(const GuiEvent& event)
{
   const bool closing = mCloseButtonPressed;
   const bool maximizing = mMaximizeButtonPressed;
   const bool minimizing = mMinimizeButtonPressed;
   // Cleared before the early returns, so none of them leaves a button held; the copies above
   // carry the state on.
   mCloseButtonPressed = mMaximizeButtonPressed = mMinimizeButtonPressed = false;
   if (!mouseUnlock())
      return;
   mMouseMovingWin = mMouseResizeWidth = mMouseResizeHeight = false;

   GuiControl* parent = getParent();
   if (!parent)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);

   if (closing && mCloseButton.pointInRect(local))
   {
      // The command may delete the window: nothing is touched after it.
      Con::evaluate(mCloseCommand, false);
      return;
   }

   if (maximizing && mMaximizeButton.pointInRect(local))
   {
      if (mMaximized)
      {
         restoreNormalBounds(parent);
         mMaximized = false;
      }
      else
      {
         // A minimized window keeps the bounds it had before minimizing.
         if (mMinimized)
            mMinimized = false;
         else
            mStandardBounds = mBounds;
         // Overwrites mBounds, so the normal bounds must be saved by now.
         resize(Point2I(0, 0), parent->getExtent());
         mMaximized = true;
      }
      return;
   }

   if (minimizing && mMinimizeButton.pointInRect(local))
   {
      if (mMinimized)
      {
         restoreNormalBounds(parent);
         mMinimized = false;
         return;
      }
      const Point2I& room = parent->getExtent();
      if (room.x < 100 || room.y < mTitleHeight + 3)
         return;
      // The bounds of a maximized window are the parent's extent; the normal ones saved earlier
      // stay.
      if (mMaximized)
         mMaximized = false;
      else
         mStandardBounds = mBounds;

      // mMinimized is still false here, so the search does not count this window's own previous
      // slot.
      const S32 slot = findFreeMinimizeSlot(parent);
      const S32 columns = getMax(1, room.x / 100);
      // Slots run left to right, then upwards in rows. In a 640 x 480 parent with a title height
      // of 20 there are 6 columns, so slot 7 is column 1 of the second row: x 102, y 480 - 2 * 22
      // - 2 = 434.
      resize(Point2I((slot % columns) * 100 + 2, room.y - (slot / columns + 1) * (mTitleHeight + 2) - 2),
             Point2I(98, mTitleHeight));
      mMinimizeIndex = slot;
      mMinimized = true;
   }
}

S32 GuiWindowCtrl::findFreeMinimizeSlot(GuiControl* parent)
{
   bool used[MinimizeSlotCount] = {};
   for (U32 i = 0; i < parent->size() && i < MinimizeSlotCount; i++)
   {
      GuiWindowCtrl* sibling = dynamic_cast<GuiWindowCtrl*>(parent->at(i));
      S32 slot;
      // slot has a value only once isMinimized has returned true, so the order of these tests
      // matters. The range check protects the table from an index of 32, given out when every slot
      // was taken.
      if (sibling && sibling->isMinimized(slot) && slot >= 0 && slot < MinimizeSlotCount)
         used[slot] = true;
   }
   S32 slot = 0;
   while (slot < MinimizeSlotCount && used[slot])
      slot++;
   return slot;
}

// The parent may have shrunk since the bounds were saved: a 200 wide window saved at x 500 returns
// at 440 in a 640 wide parent. The size is kept, and a window larger than the parent goes to 0.
void GuiWindowCtrl::restoreNormalBounds(GuiControl* parent)
{
   const Point2I& room = parent->getExtent();
   const RectI& normal = mStandardBounds;
   const Point2I position(getMax(0, getMin(room.x - normal.extent.x, normal.point.x)),
                          getMax(0, getMin(room.y - normal.extent.y, normal.point.y)));
   resize(position, normal.extent);
}
