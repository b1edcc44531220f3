// The frame set: layout, divider hits and drags, cursors and drawing.

#include "gui/containers/guiFrameSetCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "math/mMathFn.h"
#include "platform/platformInput.h"

#include <algorithm>

// Keeps two offset lists, one for columns and one for rows, and turns them into child positions:
// computeSizes adjusts the offsets and then places the children row by row. A press on a divider
// records which column and row offsets are held; each drag event checks that the neighbouring
// frames may move, works out the permitted range, writes the new offsets and lays out again. The
// release clears the held state, which the next press relies on. The frame details run parallel to
// the child list, so adding and removing children must keep both in step.
IMPLEMENT_CONOBJECT(GuiFrameSetCtrl);

namespace
{
// These labels serve both the script fields, through the table below, and applyFrameState, which
// compares against them directly.
const EnumTable::Enums frameStateEnums[] = {
   {GuiFrameSetCtrl::FRAME_STATE_ON, "alwaysOn"},
   {GuiFrameSetCtrl::FRAME_STATE_OFF, "alwaysOff"},
   {GuiFrameSetCtrl::FRAME_STATE_AUTO, "dynamic"},
};
// The count must match the array: applyFrameState walks the array itself, but the table knows only
// as many entries as it is told.
const EnumTable gFrameStateTable(3, frameStateEnums);

/// Offsets and sizes from script, held to the S32 range.
S32 clampS32(S64 v)
{
   // Callers do their sums in S64 and narrow only here, so 3,000,000,000 becomes 2,147,483,647
   // instead of wrapping to a negative position.
   return (S32)(v > S32_MAX ? S32_MAX : (v < S32_MIN ? S32_MIN : v));
}

/// Applies a state name to a frame's field: null is "dynamic", an exact
/// name its value, anything else nothing.
void applyFrameState(S32& field, const char* state)
{
   if (!state)
   {
      field = GuiFrameSetCtrl::FRAME_STATE_AUTO;
      return;
   }
   for (const EnumTable::Enums& e : frameStateEnums)
      if (dStrcmp(e.label, state) == 0)
      {
         field = e.index;
         return;
      }
}

/// Walks the child controls in placement order, row by row, calling
/// `visit(childIndex, column, row)` for each one inside the grid; stops at
/// the first child past the last row or when `visit` returns false.
template <class Visit>
void forEachFrame(SimSet& set, S32 columns, S32 rows, Visit visit)
{
   S32 col = 0;
   S32 row = 0;
   for (U32 i = 0; i < set.size(); i++)
   {
      // Objects that are not controls take no cell, yet they still count in the index passed to
      // `visit`, because the details are looked up by child index and not by cell.
      if (!dynamic_cast<GuiControl*>(set.at(i)))
         continue;
      // The wrap happens just before a child is placed, not after the previous one. With 2
      // columns, child 2 finds col at 2 and moves to column 0 of row 1.
      if (col == columns)
      {
         col = 0;
         row++;
      }
      if (row >= rows || columns == 0 || !visit((S32)i, col, row))
         return;
      col++;
   }
}
}

GuiFrameSetCtrl::GuiFrameSetCtrl()
   : mBorderWidth(4), mBorderColor(128, 128, 128, 255), mBorderEnable(FRAME_STATE_AUTO),
     mBorderMovable(FRAME_STATE_AUTO), mAutoBalance(false), mFudgeFactor(0), mCurHitRegion(NONE),
     mCurVerticalHit(-1), mCurHorizontalHit(-1)
{
   mIsContainer = true;
   // The smallest useful grid: one column and one row at offset 0, so the first child fills the
   // whole set.
   init(1, 1, nullptr, nullptr);
}

GuiFrameSetCtrl::~GuiFrameSetCtrl()
{
   // The details are allocated in addObject and belong to the set; the children themselves are not
   // deleted here.
   for (FrameDetail* detail : mFrameDetails)
      delete detail;
   mFrameDetails.clear();
}

void GuiFrameSetCtrl::initPersistFields()
{
   Parent::initPersistFields();
   // The offset lists are exposed directly, so script can change the number of columns or rows
   // without passing through init. That is why onMouseDragged checks its held indexes against the
   // current sizes.
   addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiFrameSetCtrl));
   addField("rows", TypeS32Vector, Offset(mRowOffsets, GuiFrameSetCtrl));
   addField("borderWidth", TypeS32, Offset(mBorderWidth, GuiFrameSetCtrl));
   addField("borderColor", TypeColorI, Offset(mBorderColor, GuiFrameSetCtrl));
   addField("borderEnable", TypeEnum, Offset(mBorderEnable, GuiFrameSetCtrl), 1, &gFrameStateTable);
   addField("borderMovable", TypeEnum, Offset(mBorderMovable, GuiFrameSetCtrl), 1, &gFrameStateTable);
   addField("autoBalance", TypeBool, Offset(mAutoBalance, GuiFrameSetCtrl));
   addField("fudgeFactor", TypeS32, Offset(mFudgeFactor, GuiFrameSetCtrl));
}

// Only stores the grid; no layout is run, so a caller changing an awake set has to follow with
// computeSizes.
void GuiFrameSetCtrl::init(U32 columns, U32 rows, const U32* columnOffsets, const U32* rowOffsets)
{
   mColumnOffsets.setSize(columns);
   for (U32 i = 0; i < columns; i++)
      mColumnOffsets[i] = columnOffsets ? (S32)columnOffsets[i] : 0;
   mRowOffsets.setSize(rows);
   for (U32 i = 0; i < rows; i++)
      mRowOffsets[i] = rowOffsets ? (S32)rowOffsets[i] : 0;
}

//---------------------------------------------------------------- layout

void GuiFrameSetCtrl::pullOffsets(Vector<S32>& offsets, S32 extent, S32 detailStep, bool useX)
{
   const S32 count = (S32)offsets.size();
   auto minOf = [&](S32 k) {
      // For columns the step is 1, which reads the details of the first row; for rows it is the
      // column count, which reads the first detail of each row.
      const Point2I& m = mFrameDetails[(U32)(k * detailStep)]->mMinExtent;
      return (S64)(useX ? m.x : m.y);
   };
   S32 k = count - 1;
   // Works from the far edge backwards. With extent 300, offsets 0 and 200 and minimums 50 and
   // 150, the last frame lacks 150 - 100 = 50, so its offset drops to 150. The first frame then
   // has 150 for a minimum of 50, and the walk stops.
   S64 deficit = minOf(k) - ((S64)extent - offsets[k]);
   for (S32 n = 0; n < count && deficit > 0; n++)
   {
      offsets[k] = clampS32((S64)offsets[k] - deficit);
      if (--k < 0)
         break;
      // Moving offset k + 1 has narrowed the frame before it, so that frame is measured against
      // the offset just written.
      deficit = minOf(k) - ((S64)offsets[k + 1] - offsets[k]);
   }
}

void GuiFrameSetCtrl::computeSizes(bool balance)
{
   const S32 columns = (S32)mColumnOffsets.size();
   const S32 rows = (S32)mRowOffsets.size();
   const Point2I& ext = mBounds.extent;

   // Balancing discards the current offsets. The other branch keeps them and moves only those that
   // leave too little room.
   if (balance)
   {
      if (columns > 0 && rows > 0)
      {
         // A set narrower than its dividers has frames of no size; the
         // offsets then step by the divider width alone.
         const F32 frameW = std::max(0.0f, (F32)((S64)ext.x - (S64)mBorderWidth * (columns - 1)) / (F32)columns);
         const F32 frameH = std::max(0.0f, (F32)((S64)ext.y - (S64)mBorderWidth * (rows - 1)) / (F32)rows);
         // With extent 304, 2 columns and a border of 4, each frame is (304 - 4) / 2 = 150 wide
         // and the offsets become 0 and 154. The first frame ends at 150, and the divider fills
         // 150 to 153.
         for (S32 i = 0; i < columns; i++)
            mColumnOffsets[i] = mSaturateS32(((F32)mBorderWidth + frameW) * (F32)i);
         for (S32 j = 0; j < rows; j++)
            mRowOffsets[j] = mSaturateS32(((F32)mBorderWidth + frameH) * (F32)j);
      }
   }
   else if (columns > 0 && rows > 0 && (S64)mFrameDetails.size() == (S64)columns * rows)
   {
      // (With no columns or no rows there are no frames, and no details to
      // read the minimum extents from.)
      if (columns > 1)
         pullOffsets(mColumnOffsets, ext.x, 1, true);
      if (rows > 1)
         pullOffsets(mRowOffsets, ext.y, columns, false);
   }

   // Placement follows in each case, even when no offset changed, since the extent or the children
   // may have.
   placeChildren();
}

void GuiFrameSetCtrl::placeChildren()
{
   const S32 columns = (S32)mColumnOffsets.size();
   const S32 rows = (S32)mRowOffsets.size();
   const Point2I ext = mBounds.extent;
   // The children's scripts may delete the set as they are placed.
   SimObjectPtr<GuiFrameSetCtrl> alive(this);

   S32 col = 0;
   S32 row = 0;
   for (U32 i = 0; i < size() && !alive.isNull(); i++)
   {
      GuiControl* ctrl = dynamic_cast<GuiControl*>(at(i));
      if (!ctrl)
         continue;
      if (col == columns)
      {
         col = 0;
         row++;
      }
      // Past the last frame, or in a grid without columns: parked.
      if (row >= rows || columns == 0)
      {
         ctrl->resize(ext, Point2I(64, 64));
         continue;
      }
      const S32 x = mColumnOffsets[col];
      const S32 y = mRowOffsets[row];
      // An inner frame stops a divider's width short of the next offset, while the last one runs
      // to the set's edge. The subtraction is done in S64 because offsets from script can lie far
      // apart.
      const S64 w = col + 1 < columns ? (S64)mColumnOffsets[col + 1] - x - mBorderWidth : (S64)ext.x - x;
      const S64 h = row + 1 < rows ? (S64)mRowOffsets[row + 1] - y - mBorderWidth : (S64)ext.y - y;
      ctrl->resize(Point2I(x, y), Point2I(clampS32(w), clampS32(h)));
      col++;
   }
}

// Must run while mBounds still holds the old extent, as the scale is new over old. Going from 400
// to 600 wide gives 1.5, so an offset of 200 becomes 300.
void GuiFrameSetCtrl::rebalance(const Point2I& newExtent)
{
   // An axis that had no size has nothing to scale by.
   const Point2I& old = mBounds.extent;
   if (old.x != 0)
   {
      const F32 scale = (F32)newExtent.x / (F32)old.x;
      // Offset 0 is skipped because it marks the set's own edge and not a divider.
      for (U32 i = 1; i < mColumnOffsets.size(); i++)
         mColumnOffsets[i] = mSaturateS32((F32)mColumnOffsets[i] * scale);
   }
   if (old.y != 0)
   {
      const F32 scale = (F32)newExtent.y / (F32)old.y;
      for (U32 i = 1; i < mRowOffsets.size(); i++)
         mRowOffsets[i] = mSaturateS32((F32)mRowOffsets[i] * scale);
   }
}

void GuiFrameSetCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // Comes before Parent::resize, which replaces the extent that rebalance divides by.
   if (mAutoBalance)
      rebalance(newExtent);
   SimObjectPtr<GuiFrameSetCtrl> alive(this);
   Parent::resize(newPosition, newExtent);
   // After scaling, the offsets are only pulled in for the minimum extents; balancing here would
   // throw the scaled proportions away.
   if (!alive.isNull())
      computeSizes(!mAutoBalance);
}

//---------------------------------------------------------------- children

bool GuiFrameSetCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Passing false keeps offsets that were set through fields or script before the set woke.
   computeSizes(false);
   return true;
}

void GuiFrameSetCtrl::addObject(SimObject* obj)
{
   // Taken before the parent adds the object: adding a present child again must not create a
   // second detail, which would shift the pairing of later children.
   const bool wasChild = isMember(obj);
   // The child's wake scripts may delete the set.
   SimObjectPtr<GuiFrameSetCtrl> alive(this);
   Parent::addObject(obj);
   // The parent may also have turned the object down, in which case there is no child to describe.
   if (alive.isNull() || wasChild || !isMember(obj))
      return;
   FrameDetail* detail = new FrameDetail;
   detail->mMinExtent = static_cast<GuiControl*>(obj)->getMinExtent();
   mFrameDetails.push_back(detail);
   // A sleeping set needs no layout yet, since onWake runs one.
   if (isAwake())
      computeSizes(false);
}

void GuiFrameSetCtrl::removeObject(SimObject* obj)
{
   // The index has to be found before the parent removes the object. Erasing the detail at that
   // same index keeps the remaining details lined up with their children.
   for (U32 i = 0; i < size(); i++)
   {
      if (at(i) != obj)
         continue;
      if (i < mFrameDetails.size())
      {
         delete mFrameDetails[i];
         mFrameDetails.erase(i);
      }
      break;
   }
   Parent::removeObject(obj);
}

bool GuiFrameSetCtrl::findFrameContents(S32 frame, GuiControl** control, FrameDetail** detail)
{
   // The frame number is a child index and must be valid in both lists. The output pointers are
   // written only on success, so callers may use them only after a true result.
   if (frame < 0 || (U32)frame >= size() || (U32)frame >= mFrameDetails.size())
      return false;
   GuiControl* ctrl = dynamic_cast<GuiControl*>(at((U32)frame));
   if (!ctrl)
      return false;
   *control = ctrl;
   *detail = mFrameDetails[(U32)frame];
   return true;
}

void GuiFrameSetCtrl::frameMinExtent(S32 frame, const Point2I& extent)
{
   GuiControl* ctrl;
   FrameDetail* detail;
   // Replaces the minimum copied from the child when it was added. Negative values become 0, and
   // the new minimum takes effect at the next layout or drag.
   if (findFrameContents(frame, &ctrl, &detail))
      detail->mMinExtent.set(std::max(0, extent.x), std::max(0, extent.y));
}

void GuiFrameSetCtrl::frameBorderEnable(S32 frame, const char* state)
{
   GuiControl* ctrl;
   FrameDetail* detail;
   if (findFrameContents(frame, &ctrl, &detail))
      applyFrameState(detail->mBorderEnable, state);
}

void GuiFrameSetCtrl::frameBorderMovable(S32 frame, const char* state)
{
   GuiControl* ctrl;
   FrameDetail* detail;
   if (findFrameContents(frame, &ctrl, &detail))
      applyFrameState(detail->mBorderMovable, state);
}

//---------------------------------------------------------------- divider hits

bool GuiFrameSetCtrl::hitVerticalDivider(S32 offset, const Point2I& point) const
{
   // The range is half open: with offset 154 and a border of 4, x from 150 to 153 hits, while 154
   // already belongs to the next frame.
   return (S64)offset - mBorderWidth <= point.x && point.x < offset && point.y >= 0 && point.y < mBounds.extent.y;
}

bool GuiFrameSetCtrl::hitHorizontalDivider(S32 offset, const Point2I& point) const
{
   return point.x >= 0 && point.x < mBounds.extent.x && (S64)offset - mBorderWidth <= point.y && point.y < offset;
}

// Does not clear earlier hits first, so both hit indexes must be -1 on entry, as releaseGrab
// leaves them.
GuiFrameSetCtrl::Region GuiFrameSetCtrl::findHitRegion(const Point2I& point)
{
   for (U32 i = 1; i < mColumnOffsets.size(); i++)
      if (hitVerticalDivider(mColumnOffsets[i], point))
      {
         mCurVerticalHit = (S32)i;
         // Remembers where inside the divider the press landed, so it does not jump to the
         // pointer. A press at 151 on offset 154 stores -3; dragging to 181 then asks for 181 + 3
         // = 184.
         mLocOnMouseDown.x = clampS32((S64)point.x - mColumnOffsets[i]);
         break;
      }
   for (U32 i = 1; i < mRowOffsets.size(); i++)
      if (hitHorizontalDivider(mRowOffsets[i], point))
      {
         mCurHorizontalHit = (S32)i;
         mLocOnMouseDown.y = clampS32((S64)point.y - mRowOffsets[i]);
         break;
      }
   if (mCurVerticalHit != -1 && mCurHorizontalHit != -1)
      mCurHitRegion = DIVIDER_INTERSECTION;
   else if (mCurVerticalHit != -1)
      mCurHitRegion = VERTICAL_DIVIDER;
   else if (mCurHorizontalHit != -1)
      mCurHitRegion = HORIZONTAL_DIVIDER;
   else
      mCurHitRegion = NONE;
   return mCurHitRegion;
}

// Lets getCursor test the hovering pointer without disturbing a divider that is being held.
GuiFrameSetCtrl::Region GuiFrameSetCtrl::pointInAnyRegion(const Point2I& point) const
{
   bool vertical = false;
   bool horizontal = false;
   for (U32 i = 1; i < mColumnOffsets.size() && !vertical; i++)
      vertical = hitVerticalDivider(mColumnOffsets[i], point);
   for (U32 i = 1; i < mRowOffsets.size() && !horizontal; i++)
      horizontal = hitHorizontalDivider(mRowOffsets[i], point);
   if (vertical && horizontal)
      return DIVIDER_INTERSECTION;
   if (vertical)
      return VERTICAL_DIVIDER;
   return horizontal ? HORIZONTAL_DIVIDER : NONE;
}

S32 GuiFrameSetCtrl::findResizableFrames(S32 indexes[4])
{
   S32 count = 0;
   switch (mCurHitRegion)
   {
   case VERTICAL_DIVIDER:
      indexes[0] = mCurVerticalHit - 1;
      indexes[1] = mCurVerticalHit;
      count = 2;
      break;
   case HORIZONTAL_DIVIDER:
      indexes[0] = mCurHorizontalHit - 1;
      indexes[1] = mCurHorizontalHit;
      count = 2;
      break;
   case DIVIDER_INTERSECTION:
      // For a crossing, the column pair comes first and the row pair second; the visitor below
      // depends on that order.
      indexes[0] = mCurVerticalHit - 1;
      indexes[1] = mCurVerticalHit;
      indexes[2] = mCurHorizontalHit - 1;
      indexes[3] = mCurHorizontalHit;
      count = 4;
      break;
   case NONE:
      break;
   }

   if (count > 0)
      forEachFrame(*this, (S32)mColumnOffsets.size(), (S32)mRowOffsets.size(), [&](S32 frame, S32 col, S32 row) {
         const bool blocked = (U32)frame < mFrameDetails.size() && mFrameDetails[(U32)frame]->mBorderMovable == FRAME_STATE_OFF;
         if (!blocked)
            return true;
         if (mCurHitRegion == VERTICAL_DIVIDER || mCurHitRegion == HORIZONTAL_DIVIDER)
         {
            // A divider spans the whole set, so a locked frame anywhere in the two adjoining
            // columns or rows blocks it, not just one near the pointer.
            const S32 along = mCurHitRegion == VERTICAL_DIVIDER ? col : row;
            if (along == indexes[0] || along == indexes[1])
               count = 0;
            return count != 0;
         }
         const bool inColumns = col == indexes[0] || col == indexes[1];
         const bool inRows = row == indexes[2] || row == indexes[3];
         // A locked frame that touches both held dividers can change neither width nor height, so
         // the whole drag ends.
         if (inColumns && inRows)
         {
            count = 0;
            return false;
         }
         if (inColumns)
         {
            // Blocked across the column divider only: drag the row divider.
            mCurHitRegion = HORIZONTAL_DIVIDER;
            mCurVerticalHit = -1;
            // The row pair moves to the front because the walk goes on, and later frames are now
            // tested by the single-divider branch, which reads only the first two indexes. A
            // second locked frame can still bring the count to 0.
            indexes[0] = mCurHorizontalHit - 1;
            indexes[1] = mCurHorizontalHit;
            count = 2;
         }
         else if (inRows)
         {
            // The column pair is already in the first two slots, so only the region and the held
            // row change. The narrowed region lasts for the rest of the drag.
            mCurHitRegion = VERTICAL_DIVIDER;
            mCurHorizontalHit = -1;
            count = 2;
         }
         return true;
      });

   if (count == 0)
      releaseGrab();
   return count;
}

void GuiFrameSetCtrl::computeMovableRange(Region hitRegion, S32 column, S32 row, S32 count, const S32 indexes[4],
                                          S32 limits[4])
{
   const S32 columns = (S32)mColumnOffsets.size();
   const S32 rows = (S32)mRowOffsets.size();
   auto range = [&](const Vector<S32>& offsets, S32 n, S32 k, S32 extent, S32* out) {
      // The first step ignores minimum extents: the divider may move from just past the previous
      // offset to just before the next one, or to the set's edge.
      out[0] = k <= 1 ? mBorderWidth : clampS32((S64)offsets[(U32)(k - 1)] + mBorderWidth);
      out[1] = k < n - 1 ? clampS32((S64)offsets[(U32)(k + 1)] - mBorderWidth) : extent;
   };

   S32 colBase[2] = {0, 0};
   S32 rowBase[2] = {0, 0};
   S32* colLimits = nullptr;
   S32* rowLimits = nullptr;
   if (count == 4 || (count == 2 && hitRegion == VERTICAL_DIVIDER))
   {
      range(mColumnOffsets, columns, column, mBounds.extent.x, colBase);
      colLimits = limits;
   }
   if (count == 4 || (count == 2 && hitRegion == HORIZONTAL_DIVIDER))
   {
      range(mRowOffsets, rows, row, mBounds.extent.y, rowBase);
      // The row pair sits in the second half only for a crossing; on its own it takes the first
      // two slots.
      rowLimits = count == 4 ? limits + 2 : limits;
   }
   if (colLimits)
      colLimits[0] = colBase[0], colLimits[1] = colBase[1];
   if (rowLimits)
      rowLimits[0] = rowBase[0], rowLimits[1] = rowBase[1];
   (void)indexes;

   // Each frame beside the divider keeps its minimum extent; the limits
   // grow from the step-one values, not from each other.
   forEachFrame(*this, columns, rows, [&](S32 frame, S32 col, S32 r) {
      if ((U32)frame >= mFrameDetails.size())
         return true;
      const Point2I& minExt = mFrameDetails[(U32)frame]->mMinExtent;
      if (colLimits)
      {
         // With extent 304, a border of 4 and the only divider held, the base range is 4 to 304.
         // Minimums of 50 on the left and 60 on the right narrow it to 54 to 244, leaving exactly
         // 50 and 60 at the two ends. The largest minimum in each column decides.
         if (col == column - 1)
            colLimits[0] = std::max(colLimits[0], clampS32((S64)colBase[0] + minExt.x));
         if (col == column)
            colLimits[1] = std::min(colLimits[1], clampS32((S64)colBase[1] - minExt.x));
      }
      if (rowLimits)
      {
         if (r == row - 1)
            rowLimits[0] = std::max(rowLimits[0], clampS32((S64)rowBase[0] + minExt.y));
         if (r == row)
            rowLimits[1] = std::min(rowLimits[1], clampS32((S64)rowBase[1] - minExt.y));
      }
      return true;
   });
}

//---------------------------------------------------------------- pointer

void GuiFrameSetCtrl::releaseGrab()
{
   // Resetting all three together restores the state that findHitRegion expects for the next
   // press.
   mCurHitRegion = NONE;
   mCurVerticalHit = -1;
   mCurHorizontalHit = -1;
   if (mouseUnlock())
      setUpdate();
}

void GuiFrameSetCtrl::onMouseDown(const GuiEvent& event)
{
   // Only the set-wide states are tested here; those of single frames are looked up on each drag
   // event by findResizableFrames.
   if (mBorderEnable == FRAME_STATE_OFF || mBorderMovable == FRAME_STATE_OFF)
      return;
   if (findHitRegion(globalToLocalCoord(event.mousePoint)) == NONE)
      return;
   if (mouseLock() && takeFocus())
      setUpdate();
}

void GuiFrameSetCtrl::onMouseDragged(const GuiEvent& event)
{
   if (mCurHitRegion == NONE)
      return;
   // Columns or rows removed by script under a held divider end the drag.
   if ((mCurVerticalHit >= 0 && (U32)mCurVerticalHit >= mColumnOffsets.size()) ||
       (mCurHorizontalHit >= 0 && (U32)mCurHorizontalHit >= mRowOffsets.size()))
   {
      releaseGrab();
      return;
   }
   S32 indexes[4];
   const S32 count = findResizableFrames(indexes);
   // The grab has already been released by findResizableFrames, so nothing is left to move.
   if (count == 0)
      return;
   S32 limits[4];
   computeMovableRange(mCurHitRegion, mCurVerticalHit, mCurHorizontalHit, count, indexes, limits);

   const Point2I pt = globalToLocalCoord(event.mousePoint);
   // The high limit is applied last and wins when the minimum extents do not fit and low exceeds
   // high.
   auto place = [](S64 v, S32 low, S32 high) { return clampS32(std::min(std::max(v, (S64)low), (S64)high)); };
   // The region is read again here because findResizableFrames may have narrowed a crossing to a
   // single divider.
   if (mCurHitRegion == VERTICAL_DIVIDER || mCurHitRegion == DIVIDER_INTERSECTION)
      mColumnOffsets[(U32)mCurVerticalHit] = place((S64)pt.x - mLocOnMouseDown.x, limits[0], limits[1]);
   if (mCurHitRegion == HORIZONTAL_DIVIDER)
      mRowOffsets[(U32)mCurHorizontalHit] = place((S64)pt.y - mLocOnMouseDown.y, limits[0], limits[1]);
   else if (mCurHitRegion == DIVIDER_INTERSECTION)
      mRowOffsets[(U32)mCurHorizontalHit] = place((S64)pt.y - mLocOnMouseDown.y, limits[2], limits[3]);
   // Stays last: placing the children can run scripts that delete the set.
   computeSizes(false);
}

void GuiFrameSetCtrl::onMouseUp(const GuiEvent&)
{
   if (mCurHitRegion != NONE)
      releaseGrab();
}

void GuiFrameSetCtrl::getCursor(GuiCursor*&, bool&, const GuiEvent& lastGuiEvent)
{
   S32 shape = -1;
   switch (pointInAnyRegion(globalToLocalCoord(lastGuiEvent.mousePoint)))
   {
   case VERTICAL_DIVIDER:
      shape = Input::CursorResizeVert;
      break;
   case HORIZONTAL_DIVIDER:
      shape = Input::CursorResizeHorz;
      break;
   case DIVIDER_INTERSECTION:
      shape = Input::CursorResizeAll;
      break;
   case NONE:
      break;
   }
   // Nothing to do while the shape stays the same; without this test each call would push another
   // cursor.
   if (shape == smCursorChanged)
      return;
   // The old shape is popped before a new one is pushed, so at most one cursor from here is on the
   // stack. Moving from a divider to a crossing pops once and pushes once.
   if (smCursorChanged != -1)
      Input::popCursor();
   if (shape != -1)
      Input::pushCursor(shape);
   smCursorChanged = shape;
}

//---------------------------------------------------------------- drawing

void GuiFrameSetCtrl::drawDividers(const Point2I& offset)
{
   // The fudge factor trims both ends of each divider: with height 200 and a factor of 3, a
   // vertical one starts at y 3 and is 194 tall.
   const Point2I& ext = mBounds.extent;
   for (U32 k = 1; k < mColumnOffsets.size(); k++)
      dglDrawRectFill(RectI(Point2I(clampS32((S64)offset.x + mColumnOffsets[k] - mBorderWidth),
                                    clampS32((S64)offset.y + mFudgeFactor)),
                            Point2I(mBorderWidth, clampS32((S64)ext.y - 2 * (S64)mFudgeFactor))),
                      mBorderColor);
   for (U32 k = 1; k < mRowOffsets.size(); k++)
      dglDrawRectFill(RectI(Point2I(clampS32((S64)offset.x + mFudgeFactor),
                                    clampS32((S64)offset.y + mRowOffsets[k] - mBorderWidth)),
                            Point2I(clampS32((S64)ext.x - 2 * (S64)mFudgeFactor), mBorderWidth)),
                      mBorderColor);
}

void GuiFrameSetCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mBounds.extent);
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mOpaque)
      dglDrawRectFill(bounds, profile->mFillColor);
   // Both "alwaysOn" and "dynamic" draw the dividers.
   if (mBorderEnable != FRAME_STATE_OFF)
      drawDividers(offset);
   if (profile && profile->mBorder != 0)
      dglDrawRect(bounds, profile->mBorderColor);
   // Children come last, over the fill and the outline. The layout leaves the dividers' strips
   // free between the frames.
   renderChildControls(offset, updateRect);
}
