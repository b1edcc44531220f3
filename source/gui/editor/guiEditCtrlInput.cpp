// The GUI editor's pointer and key handling: presses that select, size or
// start moves and rubber bands, drag steps that size, move (snapped, with
// the shift axis lock) and drop controls into containers, releases that end
// them, right presses that step between containers, and the delete keys.

#include <climits>

#include "gui/editor/guiEditCtrl.h"

namespace
{
// Tests on these masks look for a nonzero result, so one matching bit is enough.
const U8 kShiftMask = 0x03;
const U8 kCtrlMask = 0x0C;
const U8 kKeyBackspace = 1;
const U8 kKeyDelete = 0x15;
/// The shift axis lock holds while the pointer stays this close to the
/// start of the move on that axis.
const S32 kAxisLockRange = 9;

// The remainder has the sign of v, so values move toward zero: on a grid of 10, 27 becomes 20 and
// -27 becomes -20. The 64-bit form leaves room for sums of coordinates.
S64 snap64(S64 v, S32 g)
{
   return g <= 0 ? v : v - v % g;
}

// Saturates, so an oversized result keeps its sign and does not wrap.
S32 clampS32(S64 v)
{
   return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : (S32)v);
}
}

//---------------------------------------------------------------- press

void GuiEditCtrl::onMouseDown(const GuiEvent& event)
{
   // Outside edit mode the editor reacts like its parent class.
   if (!mActive)
   {
      Parent::onMouseDown(event);
      return;
   }
   if (mRoot.isNull())
      return;

   if (!takeFocus())
      return;
   SimObjectPtr<GuiEditCtrl> self(this);
   if (!mouseLock())
      return;
   mLastMousePoint = globalToLocalCoord(event.mousePoint);

   // The handles of a single selected control win over what lies under them.
   if (mSelection.size() == 1)
   {
      // Both the point and the rectangle are in editor-local coordinates. The edges stay in
      // mSizingEdges for sizingStep to use on later drags.
      mSizingEdges = getSizingHitKnobs(mLastMousePoint, editorRect(mSelection[0]));
      if (mSizingEdges)
      {
         // The mode is set before the callback, which may delete the editor. Nothing touches a
         // member after it.
         mDragMode = DragSizing;
         updateSelectedSet();
         callback("onPreEdit", getSelectedSetId());
         return;
      }
   }

   if (mCurrentAddSet.isNull())
      mCurrentAddSet = mRoot;

   SimObjectPtr<GuiControl> hit = mRoot->findHitControl(mLastMousePoint, mCurrentAddSet->getLayer());
   // The control under the pointer gets the press first. When it returns true the editor leaves
   // the event to it and reads none of its own members again.
   if (hit->onMouseDownEditor(event, canvasOrigin()))
      return;
   if (self.isNull() || hit.isNull() || mRoot.isNull())
      return;

   const bool shift = (event.modifier & kShiftMask) != 0;
   // A selected control starts a move, or is dropped from the selection with shift. An unselected
   // one is added with shift when it is a sibling, and otherwise replaces the selection.
   if (isSelected(hit))
   {
      if (!shift)
      {
         // Kept in canvas coordinates, unlike mLastMousePoint, because the axis lock in movingStep
         // compares it with later event positions directly.
         mMoveStartPoint = event.mousePoint;
         mMoveStartPositions.clear();
         for (GuiControl* ctrl : mSelection)
            mMoveStartPositions.push_back(MoveStart{ctrl, ctrl->getPosition()});
         mDragMode = DragMoving;
         updateSelectedSet();
         callback("onPreEdit", getSelectedSetId());
      }
      else
      {
         // Sent while the control is still selected. The callback may change the list, so the
         // index is looked up only afterwards.
         callback("onRemoveSelected", hit->getId());
         if (self.isNull() || hit.isNull())
            return;
         for (U32 i = 0; i < mSelection.size(); i++)
            if (mSelection[i] == hit)
            {
               removeSelectionAt(i);
               break;
            }
         mDragMode = DragNone;
      }
   }
   else if (hit != mCurrentAddSet)
   {
      // Shift adds only direct children of the current container, so this path does not mix
      // controls from different parents.
      if (shift && hit->getParent() == mCurrentAddSet)
      {
         appendSelection(hit);
         mDragMode = DragNone;
         callback("onAddSelected", hit->getId());
      }
      else if (hit != mRoot)
      {
         // The pressed control's parent becomes the container for later additions and drops.
         // Excluding the root keeps this from climbing above the tree being edited.
         mCurrentAddSet = hit->getParent();
         mDragMode = DragNone;
         clearSelectionAnnounced();
         if (self.isNull() || hit.isNull())
            return;
         appendSelection(hit);
         callback("onAddSelected", hit->getId());
      }
      else
         mDragMode = DragNone;
   }
   else
   {
      // A press on the container's empty area starts a rubber band.
      if (!shift)
         clearSelectionAnnounced();
      if (self.isNull())
         return;
      // The anchor is editor-local. Drag steps only update mLastMousePoint, and onMouseUp builds
      // the band from the two points.
      mDragSelectAnchor = mLastMousePoint;
      mDragMode = DragSelecting;
   }
}

//---------------------------------------------------------------- drag

void GuiEditCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive || mRoot.isNull() || mCurrentAddSet.isNull())
   {
      Parent::onMouseDragged(event);
      return;
   }

   const Point2I p = globalToLocalCoord(event.mousePoint);
   SimObjectPtr<GuiEditCtrl> self(this);
   GuiControl* hit = mRoot->findHitControl(p, mCurrentAddSet->getLayer());
   if (hit->onMouseDraggedEditor(event, canvasOrigin()))
      return;
   if (self.isNull() || mRoot.isNull() || mCurrentAddSet.isNull())
      return;

   // Sizing works from the event position alone, and movingStep advances mLastMousePoint itself by
   // the distance it applied. In the other modes the point just follows the pointer.
   if (mDragMode == DragSizing)
      sizingStep(event);
   else if (mDragMode == DragMoving && !mSelection.empty())
      movingStep(event, p);
   else
      mLastMousePoint = p;
}

void GuiEditCtrl::sizingStep(const GuiEvent& event)
{
   // A callback may have emptied the selection mid-drag.
   if (mSelection.empty())
      return;
   GuiControl* ctrl = mSelection[0];
   if (ctrl->isLocked())
      return;

   // Control positions are relative to their parent, so the pointer is converted to the
   // container's coordinates before it is snapped and compared with them.
   Point2I pt = mCurrentAddSet->globalToLocalCoord(event.mousePoint);
   pt.x = snap(pt.x, mSnapGrid.x);
   pt.y = snap(pt.y, mSnapGrid.y);

   S32 x = ctrl->getPosition().x, y = ctrl->getPosition().y;
   S32 w = ctrl->getExtent().x, h = ctrl->getExtent().y;
   const S32 mw = ctrl->getMinExtent().x, mh = ctrl->getMinExtent().y;

   if (mSizingEdges & SizingLeft)
   {
      // The right edge is held. For x 20 and width 50, a pointer at 30 gives x 30 and width 40.
      // With a minimum of 10 and a pointer at 65 the width would be 5, so x goes back to 60 and
      // the width to 10, still ending at 70.
      w = x + w - pt.x;
      x = pt.x;
      if (w < mw)
      {
         // The right edge stays where it was.
         x = pt.x - (mw - w);
         w = mw;
      }
   }
   else if (mSizingEdges & SizingRight)
   {
      w = snap(pt.x - x, mSnapGrid.x);
      if (w < mw)
         w = mw;
   }

   // Handled apart from the horizontal edges, so a corner handle changes one edge of each pair in
   // a single step.
   if (mSizingEdges & SizingTop)
   {
      h = y + h - pt.y;
      y = pt.y;
      if (h < mh)
      {
         y = pt.y - (mh - h);
         h = mh;
      }
   }
   else if (mSizingEdges & SizingBottom)
      h = getMax(mh, pt.y - y);

   // Applies to position and size whichever handle is held: on a grid of 10, a control at x 13
   // goes to 10 even when only its bottom edge is dragged.
   if (mSnapGrid.x > 0)
   {
      x = snap(x, mSnapGrid.x);
      w = snap(w, mSnapGrid.x);
   }
   if (mSnapGrid.y > 0)
   {
      y = snap(y, mSnapGrid.y);
      h = snap(h, mSnapGrid.y);
   }

   SimObjectPtr<GuiControl> sized(ctrl);
   ctrl->resize(Point2I(x, y), Point2I(w, h));
   // The resize may run script that deletes the control or the container, so both are tested
   // before the container is told.
   if (!mCurrentAddSet.isNull() && !sized.isNull())
      mCurrentAddSet->childResized(sized);
   // Sent on each sizing step, so script can follow the rectangle during the drag.
   if (!sized.isNull())
      callback("onSelect", sized->getId());
}

void GuiEditCtrl::movingStep(const GuiEvent& event, const Point2I& p)
{
   // The group's top-left corner lands on the grid.
   S64 minX = INT_MAX, minY = INT_MAX;
   bool anyUnlocked = false;
   // Locked controls do not count toward the corner that is snapped.
   for (GuiControl* ctrl : mSelection)
      if (!ctrl->isLocked())
      {
         anyUnlocked = true;
         minX = getMin(minX, (S64)ctrl->getPosition().x);
         minY = getMin(minY, (S64)ctrl->getPosition().y);
      }
   // With only locked controls the minima would still be INT_MAX, so the step is measured from
   // zero.
   if (!anyUnlocked)
      minX = minY = 0;
   // Snaps the corner's target and takes the difference. With the corner at 23, a grid of 10 and a
   // pointer moved by 5, the target 28 becomes 20 and dx is -3; moved by 7, it is 30 and dx is 7.
   S32 dx = clampS32(snap64((S64)p.x - mLastMousePoint.x + minX, mSnapGrid.x) - minX);
   S32 dy = clampS32(snap64((S64)p.y - mLastMousePoint.y + minY, mSnapGrid.y) - minY);

   // The axis lock puts back only controls whose start was recorded at the
   // press; a callback may have changed the selection since.
   if (event.modifier & kShiftMask)
   {
      auto recorded = [&](GuiControl* ctrl) -> const MoveStart* {
         for (const MoveStart& start : mMoveStartPositions)
            if (start.ctrl == ctrl)
               return &start;
         return nullptr;
      };
      // The axes are tested separately. An offset of (40, 6) from the start holds only y, (40, 12)
      // holds neither, and close to the start both are held.
      const S64 offY = (S64)event.mousePoint.y - mMoveStartPoint.y;
      if (offY >= -kAxisLockRange && offY <= kAxisLockRange)
      {
         Vector<GuiControl*> moving = mSelection;
         for (GuiControl* ctrl : moving)
         {
            // An earlier resize may have run script, so membership is tested before the pointer is
            // used: a deleted control has left the selection.
            if (!isSelected(ctrl) || ctrl->isLocked())
               continue;
            const MoveStart* start = recorded(ctrl);
            if (start && ctrl->getPosition().y != start->pos.y)
               ctrl->resize(Point2I(ctrl->getPosition().x, start->pos.y), ctrl->getExtent());
         }
         // The controls are already back at their starting y, so a further step would shift them
         // off it.
         dy = 0;
      }
      const S64 offX = (S64)event.mousePoint.x - mMoveStartPoint.x;
      if (offX >= -kAxisLockRange && offX <= kAxisLockRange)
      {
         Vector<GuiControl*> moving = mSelection;
         for (GuiControl* ctrl : moving)
         {
            if (!isSelected(ctrl) || ctrl->isLocked())
               continue;
            const MoveStart* start = recorded(ctrl);
            if (start && ctrl->getPosition().x != start->pos.x)
               ctrl->resize(Point2I(start->pos.x, ctrl->getPosition().y), ctrl->getExtent());
         }
         dx = 0;
      }
   }

   SimObjectPtr<GuiEditCtrl> self(this);
   moveSelection(Point2I(dx, dy));
   if (self.isNull() || mRoot.isNull())
      return;

   // Dropping into the container under the pointer: the selection itself
   // is hidden from the hit test.
   if (!mSelection.empty() && !mCurrentAddSet.isNull())
   {
      Vector<GuiControl*> selected = mSelection;
      for (GuiControl* ctrl : selected)
         ctrl->setVisible(false);
      GuiControl* hit = mRoot->findHitControl(p, mCurrentAddSet->getLayer());
      for (GuiControl* ctrl : selected)
         if (isSelected(ctrl))
            ctrl->setVisible(true);
      // Climbs from the control under the pointer to the nearest container, stopping at the root,
      // which also serves when the climb runs out of parents.
      GuiControl* container = hit;
      while (container && container != mRoot && !container->isContainer())
         container = container->getParent();
      if (!container)
         container = mRoot;
      // The first control's parent stands for the whole selection. Controls are moved only when
      // the container differs, not on each drag step.
      if (!mSelection.empty() && container != mSelection[0]->getParent())
      {
         SimObjectPtr<GuiControl> target(container);
         moveSelectionToCtrl(container);
         if (self.isNull())
            return;
         if (!target.isNull())
            setCurrentAddSet(target, false);
      }
   }
   // Advances by the distance applied, not to the pointer, so movement lost to snapping carries
   // over. With the corner at 20 and a grid of 10, a pointer going from 100 to 104 moves nothing;
   // at 111 the controls move 10 and the point becomes 110.
   mLastMousePoint += Point2I(dx, dy);
}

//---------------------------------------------------------------- release

void GuiEditCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mActive || mRoot.isNull() || mCurrentAddSet.isNull())
   {
      Parent::onMouseUp(event);
      return;
   }

   SimObjectPtr<GuiEditCtrl> self(this);
   GuiControl* hit = mRoot->findHitControl(mLastMousePoint, mCurrentAddSet->getLayer());
   if (hit->onMouseUpEditor(event, canvasOrigin()))
      return;
   if (self.isNull())
      return;

   if (!mouseUnlock())
      return;
   mMoveStartPositions.clear();
   mMoveStartPoint.set(-1, -1);
   mLastMousePoint = globalToLocalCoord(event.mousePoint);

   if (mDragMode == DragSelecting && !mCurrentAddSet.isNull())
   {
      // Both corner pixels belong to the band.
      const S32 left = getMin(mDragSelectAnchor.x, mLastMousePoint.x);
      const S32 top = getMin(mDragSelectAnchor.y, mLastMousePoint.y);
      // Minimum and maximum make the band independent of drag direction. From 10 to 20 the width
      // is 11, and a press without movement gives a band of one pixel.
      const RectI band(left, top, getMax(mDragSelectAnchor.x, mLastMousePoint.x) - left + 1,
                       getMax(mDragSelectAnchor.y, mLastMousePoint.y) - top + 1);
      std::vector<SimObjectPtr<GuiControl>> children;
      for (SimObject* obj : *mCurrentAddSet.getObject())
         children.push_back(static_cast<GuiControl*>(obj));
      for (const SimObjectPtr<GuiControl>& child : children)
      {
         if (self.isNull())
            return;
         // Skipping selected children keeps a shift band from adding them twice.
         if (child.isNull() || isSelected(child))
            continue;
         const RectI r = editorRect(child);
         // The last pixel inside the control: position 10 with extent 5 gives 14. Both opposite
         // corners must lie in the band, so partly covered controls are left out.
         const Point2I last = r.point + r.extent - Point2I(1, 1);
         if (band.pointInRect(r.point) && band.pointInRect(last))
         {
            appendSelection(child);
            callback("onAddSelected", child->getId());
         }
      }
   }
   if (self.isNull())
      return;

   if (mSelection.size() == 1)
      callback("onSelect", mSelection[0]->getId());
   if (self.isNull())
      return;
   // Closes the edit that onMouseDown announced with onPreEdit for these same two modes.
   if (mDragMode == DragMoving || mDragMode == DragSizing)
   {
      updateSelectedSet();
      callback("onPostEdit", getSelectedSetId());
      if (self.isNull())
         return;
   }
   if (!takeFocus())
      return;
   // Reset last, because the steps above still read the mode.
   mDragMode = DragNone;
}

//---------------------------------------------------------------- right press

void GuiEditCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (!mActive || mRoot.isNull())
   {
      Parent::onRightMouseDown(event);
      return;
   }

   SimObjectPtr<GuiEditCtrl> self(this);
   if (!takeFocus())
      return;
   SimObjectPtr<GuiControl> hit = mRoot->findHitControl(globalToLocalCoord(event.mousePoint), getLayer() - 1);
   if (hit != mCurrentAddSet)
   {
      clearSelectionAnnounced();
      if (self.isNull())
         return;
      // If the callback deleted the pressed control this becomes null, and the next left press
      // falls back to the root.
      mCurrentAddSet = hit;
   }
   else if (hit != mRoot)
   {
      // A right press on the container being edited steps out to its parent.
      mCurrentAddSet = hit->getParent();
      select(hit);
   }
   if (self.isNull() || hit.isNull())
      return;

   GuiEvent copy = event;
   copy.mousePoint = mLastMousePoint;
   hit->onRightMouseDownEditor(copy, canvasOrigin());
}

//---------------------------------------------------------------- keys

bool GuiEditCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mActive)
      return Parent::onKeyDown(event);
   // With Ctrl held these keys count as unhandled and return false, leaving the combination to
   // others.
   if ((event.keyCode == kKeyBackspace || event.keyCode == kKeyDelete) && !(event.modifier & kCtrlMask))
   {
      SimObjectPtr<GuiEditCtrl> self(this);
      deleteSelection();
      // Comes after the controls have gone to the trash, whereas deleteSelection sends
      // onTrashSelection before moving them.
      if (!self.isNull())
         callback("onDelete");
      return true;
   }
   return false;
}
