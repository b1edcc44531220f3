// The fixed-column and flowing grid containers.

#include "gui/containers/guiControlArrayControl.h"

#include "console/console.h"
#include "console/consoleTypes.h"

// Places child controls in cells, in two independent ways. Both turn a running index into row and
// column by division and remainder, limit the coordinates with cellCoord and call the child's
// resize. The fixed grid does this inside its own resize, which inspector edits also go through.
// The flowing grid sends child additions, child resizes, its own resize and the script refresh
// through updateChildControls, where mResizing stops re-entry. Resizing a child can delete the
// container, so both loops test a SimObjectPtr after each placement.
IMPLEMENT_CONOBJECT(GuiControlArrayControl);
IMPLEMENT_CONOBJECT(GuiDynamicCtrlArrayControl);

namespace
{
/// Cell arithmetic on sizes from script, held to the S32 range.
S32 cellCoord(S64 step, S64 index)
{
   // The sum of two S32 values times an S32 index still fits in S64, so the limit is applied
   // before anything can wrap: a step of 3000000000 at index 1 gives S32_MAX.
   const S64 v = step * index;
   return (S32)(v > S32_MAX ? S32_MAX : (v < S32_MIN ? S32_MIN : v));
}
}

//---------------------------------------------------------------- fixed columns

GuiControlArrayControl::GuiControlArrayControl() : mCols(0), mRowSize(30), mRowSpacing(2), mColSpacing(0)
{
   mIsContainer = true;
}

void GuiControlArrayControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("colCount", TypeS32, Offset(mCols, GuiControlArrayControl));
   addField("colSizes", TypeS32Vector, Offset(mColumnSizes, GuiControlArrayControl));
   addField("rowSize", TypeS32, Offset(mRowSize, GuiControlArrayControl));
   addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiControlArrayControl));
   addField("colSpacing", TypeS32, Offset(mColSpacing, GuiControlArrayControl));
}

void GuiControlArrayControl::inspectPostApply()
{
   resize(mBounds.point, mBounds.extent);
}

void GuiControlArrayControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The children's scripts may delete the array as they are placed.
   SimObjectPtr<GuiControlArrayControl> alive(this);
   Parent::resize(newPosition, newExtent);
   // The default colCount is 0, so a new array leaves its children where they are until a count is
   // set; the test also keeps zero out of the divisions below.
   if (alive.isNull() || mCols <= 0 || empty())
      return;

   // Column places. A column without a width of its own (past the list,
   // or after the -1 column that ends it) is empty at the right edge.
   const S32 width = newExtent.x;
   Vector<S32> colX, colW;
   colX.setSize((U32)mCols);
   colW.setSize((U32)mCols);
   S32 x = 0;
   bool ended = false;
   // With width 200, sizes "50 -1", spacing 4 and three columns: column 0 is at 0, 50 wide; column
   // 1 at 54, 146 wide; column 2 at 200, 0 wide.
   for (S32 i = 0; i < mCols; i++)
   {
      if (ended || (U32)i >= mColumnSizes.size())
      {
         colX[i] = width;
         colW[i] = 0;
         continue;
      }
      colX[i] = x;
      if (mColumnSizes[i] == -1)
      {
         colW[i] = cellCoord((S64)width - x, 1);
         ended = true;
         continue;
      }
      colW[i] = mColumnSizes[i];
      // Index 1 makes cellCoord a plain limit on the running sum.
      x = cellCoord((S64)x + mColumnSizes[i] + mColSpacing, 1);
   }

   for (U32 k = 0; k < size(); k++)
   {
      // An object that is not a control is skipped but still uses up its index, so its cell stays
      // empty.
      GuiControl* ctrl = dynamic_cast<GuiControl*>(at(k));
      if (!ctrl)
         continue;
      // With three columns, child 7 lands in column 1, row 2; at the default row size 30 and
      // spacing 2 its y is 64.
      const S32 col = (S32)(k % (U32)mCols);
      const S32 row = (S32)(k / (U32)mCols);
      ctrl->resize(Point2I(colX[col], cellCoord((S64)mRowSize + mRowSpacing, row)), Point2I(colW[col], mRowSize));
      if (alive.isNull())
         return;
   }
}

bool GuiControlArrayControl::onWake()
{
   return Parent::onWake();
}

void GuiControlArrayControl::onSleep()
{
   Parent::onSleep();
}

//---------------------------------------------------------------- flowing grid

GuiDynamicCtrlArrayControl::GuiDynamicCtrlArrayControl()
   : mCols(0), mColSize(64), mRowSize(64), mRowSpacing(0), mColSpacing(0), mResizing(false)
{
   mIsContainer = true;
}

void GuiDynamicCtrlArrayControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("colCount", TypeS32, Offset(mCols, GuiDynamicCtrlArrayControl));
   addField("colSize", TypeS32, Offset(mColSize, GuiDynamicCtrlArrayControl));
   addField("rowSize", TypeS32, Offset(mRowSize, GuiDynamicCtrlArrayControl));
   addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiDynamicCtrlArrayControl));
   addField("colSpacing", TypeS32, Offset(mColSpacing, GuiDynamicCtrlArrayControl));
}

void GuiDynamicCtrlArrayControl::updateChildControls()
{
   if (mResizing)
      return;
   mResizing = true;
   // The children's scripts may delete the array as they are placed.
   SimObjectPtr<GuiDynamicCtrlArrayControl> alive(this);

   // A column size of 0 or less from script fits no whole column: one then.
   mCols = mColSize > 0 ? mBounds.extent.x / mColSize : 0;
   // A control narrower than one column also gets here: width 50 over a column size of 64 gives 0,
   // which would divide by zero below.
   if (mCols <= 0)
      mCols = 1;

   S32 n = 0;
   S32 lastRow = 0;
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* ctrl = dynamic_cast<GuiControl*>(at(i));
      // Skipped children do not advance n, so later ones close the gap.
      if (!ctrl || !ctrl->isVisible())
         continue;
      const S32 row = n / mCols;
      const S32 col = n % mCols;
      ctrl->resize(Point2I(cellCoord((S64)mColSize + mColSpacing, col), cellCoord((S64)mRowSize + mRowSpacing, row)),
                   Point2I(mColSize, mRowSize));
      if (alive.isNull())
         return;
      lastRow = row;
      n++;
   }
   // Written directly, not through resize, so it starts no further layout. Seven visible children
   // in three columns, row size 64 and spacing 4, give 3 * 68 = 204, the last row's spacing
   // included.
   mBounds.extent.y = cellCoord((S64)mRowSize + mRowSpacing, (S64)lastRow + 1);

   mResizing = false;
}

void GuiDynamicCtrlArrayControl::inspectPostApply()
{
   resize(mBounds.point, mBounds.extent);
   Parent::inspectPostApply();
}

void GuiDynamicCtrlArrayControl::addObject(SimObject* obj)
{
   // The child's wake scripts may delete the array.
   SimObjectPtr<GuiDynamicCtrlArrayControl> alive(this);
   Parent::addObject(obj);
   if (!alive.isNull())
      updateChildControls();
}

void GuiDynamicCtrlArrayControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // The flow would set the height to one row even without children, so an empty grid leaves its
   // extent to the parent class.
   if (empty())
   {
      Parent::resize(newPosition, newExtent);
      return;
   }
   // The height asked for does not last: the flow replaces it with that of the rows used.
   if (resizeOwnBounds(newPosition, newExtent))
      updateChildControls();
}

void GuiDynamicCtrlArrayControl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   // A child that changed its own size is put back to the cell size here.
   updateChildControls();
}

ConsoleMethod(GuiDynamicCtrlArrayControl, refresh, void, 2, 2, "() Forces the child controls to recalculate")
{
   // Script writes to fields such as colSize go straight to the members without a layout; this
   // call applies them.
   object->updateChildControls();
}
