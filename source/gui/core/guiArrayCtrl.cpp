// The cell grid: selection, the cell under the pointer, keys and rendering.

#include "gui/core/guiArrayCtrl.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"

// Runs a grid of equal cells with one selected cell and one cell under the pointer, where (-1, -1)
// stands for none. Pointer events are converted by cellAt() and checked with inGrid(), while keys
// produce a step that is clamped to the grid. Both routes end in cellSelected(), which stores the
// cell, scrolls it into view and then calls the selection hook. Rendering works out which rows and
// columns can touch the update rectangle and calls the drawing hooks for those, with the clip
// rectangle set beforehand.
IMPLEMENT_CONOBJECT(GuiArrayCtrl);

namespace
{
enum
{
   KeyPageDown = 11,
   KeyPageUp = 12,
   KeyEnd = 13,
   KeyHome = 14,
   KeyLeft = 15,
   KeyUp = 16,
   KeyRight = 17,
   KeyDown = 18
};

/// The first of `count` equal slots of `slot` pixels starting at `origin`
/// that may reach `edge`: the slots before it end before the edge.
S32 firstSlotReaching(S32 origin, S32 slot, S32 edge)
{
   // A slot size of zero would divide by zero below, and an edge at or before the origin leaves
   // nothing to skip.
   if (slot <= 0 || edge <= origin)
      return 0;
   // Starts one slot early on purpose. With origin 10, slot 20 and edge 70 the division gives 3
   // and the result is 2, the slot that ends exactly on the edge, which the render loops do not
   // skip. Any slot too many is passed over by their own tests.
   return getMax((edge - origin) / slot - 1, 0);
}
}

GuiArrayCtrl::GuiArrayCtrl()
   : mHeaderDim(0, 0), mSize(5, 30), mCellSize(80, 30), mSelectedCell(-1, -1), mMouseOverCell(-1, -1)
{
   mActive = true;
   mIsContainer = true;
}

GuiArrayCtrl::~GuiArrayCtrl()
{
   mFont = (ResourceObject*)nullptr;
}

bool GuiArrayCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   // The font is held only between wake and sleep, and stays empty without a profile.
   mFont = profile ? profile->mFont : Resource<GFont>();
   return true;
}

void GuiArrayCtrl::onSleep()
{
   // The "onSleep" script may delete the control; its destructor then
   // releases what is left.
   SimObjectPtr<GuiArrayCtrl> alive(this);
   Parent::onSleep();
   if (alive.isNull())
      return;
   mFont = (ResourceObject*)nullptr;
}

//---------------------------------------------------------------- cells

Point2I GuiArrayCtrl::cellAt(const Point2I& canvasPoint)
{
   // Removing the header first makes cell 0 start at 0. With a row header of 20 and cells 80 wide,
   // a local x of 190 gives 170 / 80 = 2.
   const Point2I pt = globalToLocalCoord(canvasPoint) - mHeaderDim;
   Point2I cell(-1, -1);
   // The sign is tested before dividing because integer division rounds towards zero: -5 / 80
   // would give column 0. There is no upper limit here, so callers check with inGrid().
   if (pt.x >= 0 && mCellSize.x > 0)
      cell.x = pt.x / mCellSize.x;
   if (pt.y >= 0 && mCellSize.y > 0)
      cell.y = pt.y / mCellSize.y;
   return cell;
}

RectI GuiArrayCtrl::cellRect(const Point2I& cell) const
{
   return RectI(mHeaderDim.x + cell.x * mCellSize.x, mHeaderDim.y + cell.y * mCellSize.y, mCellSize.x, mCellSize.y);
}

bool GuiArrayCtrl::cellSelected(Point2I cell)
{
   // A cell outside the grid clears the selection without calling the hook.
   if (!inGrid(cell))
   {
      mSelectedCell.set(-1, -1);
      return false;
   }
   // Stored before scrolling, since scrollSelectionVisible() reads the member.
   mSelectedCell = cell;
   scrollSelectionVisible();
   // The selection's script may delete the grid.
   SimObjectPtr<GuiArrayCtrl> alive(this);
   onCellSelected(cell);
   if (!alive.isNull())
      setUpdate();
   return true;
}

void GuiArrayCtrl::onCellSelected(Point2I cell)
{
   char column[32], row[32];
   dStrcpy(column, Con::getFloatArg(cell.x));
   dStrcpy(row, Con::getFloatArg(cell.y));
   if (executeCallback("onSelect", column, row))
      execConsoleCallback();
}

void GuiArrayCtrl::onCellHighlighted(Point2I)
{
}

void GuiArrayCtrl::setSize(Point2I size)
{
   mSize = size;
   // Header and cell setters only store their values, so this has to run after them for the extent
   // to follow. Five columns and 30 rows of 80 by 30 under a header 20 high give 400 by 920.
   resize(mBounds.point, Point2I(mHeaderDim.x + mCellSize.x * size.x, mHeaderDim.y + mCellSize.y * size.y));
}

void GuiArrayCtrl::scrollCellVisible(Point2I cell)
{
   // Only a direct parent counts; a scroll control further up is not looked for.
   GuiScrollCtrl* parent = dynamic_cast<GuiScrollCtrl*>(getParent());
   if (!parent || cell.x < 0 || cell.y < 0)
      return;
   // Content coordinates of the cell, without the header offset.
   parent->scrollRectVisible(RectI(cell.x * mCellSize.x, cell.y * mCellSize.y, mCellSize.x, mCellSize.y));
}

//---------------------------------------------------------------- pointer

void GuiArrayCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   const Point2I cell = cellAt(event.mousePoint);
   if (!inGrid(cell))
      return;
   // Kept before the selection changes, so the alternate command runs only on a repeated click in
   // a cell that was already selected. A second click landing on a neighbour merely selects it.
   const Point2I previous = mSelectedCell;
   // The selection's script may delete the grid.
   SimObjectPtr<GuiArrayCtrl> alive(this);
   cellSelected(cell);
   if (alive.isNull())
      return;
   if (event.mouseClickCount > 1 && mSelectedCell == previous && mAltConsoleCommand[0])
      Con::evaluate(mAltConsoleCommand, false);
}

void GuiArrayCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (!mActive || !mAwake || !mVisible)
      return;
   const Point2I cell = cellAt(event.mousePoint);
   if (!inGrid(cell))
      return;
   char column[32], row[32], point[64];
   dSprintf(column, sizeof(column), "%d", cell.x);
   dSprintf(row, sizeof(row), "%d", cell.y);
   dSprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   Con::executef(this, 4, "onRightMouseDown", column, row, point);
}

void GuiArrayCtrl::trackMouseCell(const GuiEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   if (cell != mMouseOverCell)
   {
      // The cell being left is marked for redraw as well as the one entered, otherwise its
      // highlight would stay on screen.
      if (mMouseOverCell.x != -1)
      {
         const RectI old = cellRect(mMouseOverCell);
         setUpdateRegion(old.point, old.extent);
      }
      if (!inGrid(cell))
         mMouseOverCell.set(-1, -1);
      else
      {
         const RectI now = cellRect(cell);
         setUpdateRegion(now.point, now.extent);
         mMouseOverCell = cell;
      }
   }
   // Called for every move, even when the cell is unchanged.
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onMouseMove(const GuiEvent& event)
{
   trackMouseCell(event);
}

void GuiArrayCtrl::onMouseDragged(const GuiEvent& event)
{
   trackMouseCell(event);
}

void GuiArrayCtrl::onMouseEnter(const GuiEvent& event)
{
   const Point2I cell = cellAt(event.mousePoint);
   if (!inGrid(cell))
      return;
   mMouseOverCell = cell;
   const RectI r = cellRect(cell);
   setUpdateRegion(r.point, r.extent);
   onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onMouseLeave(const GuiEvent&)
{
   // The rectangle must be taken before the cell is reset, as it is computed from it.
   const RectI r = cellRect(mMouseOverCell);
   setUpdateRegion(r.point, r.extent);
   mMouseOverCell.set(-1, -1);
   onCellHighlighted(mMouseOverCell);
}

//---------------------------------------------------------------- keys

bool GuiArrayCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;

   S32 page = 1;
   GuiControl* parent = getParent();
   // The parent's height is used because the grid itself is as tall as all its rows. A parent 300
   // high with rows of 30 gives a page of 9, so one row stays in sight, and a page is at least one
   // row.
   if (parent && mCellSize.y > 0)
      page = getMax(parent->getExtent().y / mCellSize.y - 1, 1);

   Point2I delta(0, 0);
   switch (event.keyCode)
   {
   case KeyPageDown: delta.y = page; break;
   case KeyPageUp: delta.y = -page; break;
   case KeyEnd:
      // End picks the first column of the last row. In an empty grid the call would clear the
      // selection, so it is skipped.
      if (mSize.x > 0 && mSize.y > 0)
         cellSelected(Point2I(0, mSize.y - 1));
      return true;
   case KeyHome:
      if (mSize.x > 0 && mSize.y > 0)
         cellSelected(Point2I(0, 0));
      return true;
   case KeyLeft: delta.x = -1; break;
   case KeyUp: delta.y = -1; break;
   case KeyRight: delta.x = 1; break;
   case KeyDown: delta.y = 1; break;
   default: return Parent::onKeyDown(event);
   }

   // The clamp below needs at least one row and column: with none it would yield cell 0, which
   // does not exist.
   if (mSize.x < 1 || mSize.y < 1)
      return true;
   // With nothing selected the first movement key picks the top left cell, whatever its direction.
   if (mSelectedCell.x == -1 || mSelectedCell.y == -1)
   {
      cellSelected(Point2I(0, 0));
      return true;
   }
   Point2I cell = mSelectedCell + delta;
   cell.x = getMax(getMin(cell.x, mSize.x - 1), 0);
   // Paging down by 9 from row 25 of 30 gives 34, which is held at 29.
   cell.y = getMax(getMin(cell.y, mSize.y - 1), 0);
   cellSelected(cell);
   return true;
}

//---------------------------------------------------------------- rendering

void GuiArrayCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   // Headers are placed from the parent's corner and cells from offset, so column headers keep
   // their height on screen while the cells scroll beneath them.
   const Point2I origin = parent->localToGlobalCoord(Point2I(0, 0));
   RectI clip = updateRect;

   if (mHeaderDim.y > 0)
   {
      RectI headers(origin.x + mHeaderDim.x, origin.y, updateRect.extent.x, mHeaderDim.y);
      if (headers.intersect(clip))
      {
         dglSetClipRect(headers);
         onRenderColumnHeaders(offset, origin, mHeaderDim);
         // The cells start on the headers' last row.
         const S32 bottom = clip.point.y + clip.extent.y;
         clip.point.y = headers.point.y + headers.extent.y - 1;
         clip.extent.y = bottom - clip.point.y;
      }
      // Applied even when the headers lie outside the clip, or the cells would shift up.
      offset.y += mHeaderDim.y;
   }

   // Row headers are tested against the clip before it is narrowed past
   // their column, so they are drawn.
   const RectI rowHeaderClip = clip;
   if (mHeaderDim.x > 0)
   {
      // The right edge is saved first, so moving the left edge narrows the clip instead of sliding
      // it.
      const S32 right = clip.point.x + clip.extent.x;
      clip.point.x = getMax(origin.x + mHeaderDim.x, clip.point.x);
      clip.extent.x = right - clip.point.x;
      offset.x += mHeaderDim.x;
   }

   const S32 updateTop = updateRect.point.y, updateBottom = updateRect.point.y + updateRect.extent.y;
   const S32 updateLeft = updateRect.point.x, updateRight = updateRect.point.x + updateRect.extent.x;
   const S32 firstRow = firstSlotReaching(offset.y, mCellSize.y, updateTop);
   const S32 firstColumn = firstSlotReaching(offset.x, mCellSize.x, updateLeft);
   for (S32 r = firstRow; r < mSize.y; r++)
   {
      const S32 rowTop = offset.y + r * mCellSize.y;
      if (offset.y + (r + 1) * mCellSize.y < updateTop)
         continue;
      if (rowTop >= updateBottom)
         break;

      if (mHeaderDim.x > 0)
      {
         RectI header(origin.x, rowTop, mHeaderDim.x, mCellSize.y);
         // The intersection shrinks the rectangle in place; the hook is given the unclipped
         // position so that partly visible headers are drawn where they belong.
         if (header.intersect(rowHeaderClip))
         {
            dglSetClipRect(header);
            onRenderRowHeader(Point2I(0, rowTop), Point2I(origin.x, rowTop), mHeaderDim, Point2I(0, r));
         }
      }

      for (S32 c = firstColumn; c < mSize.x; c++)
      {
         const S32 cellLeft = offset.x + c * mCellSize.x;
         if (cellLeft + mCellSize.x < updateLeft)
            continue;
         if (cellLeft >= updateRight)
            break;
         RectI cell(cellLeft, rowTop, mCellSize.x, mCellSize.y);
         if (!cell.intersect(clip))
            continue;
         dglSetClipRect(cell);
         const Point2I at(c, r);
         onRenderCell(Point2I(cellLeft, rowTop), at, at == mSelectedCell, at == mMouseOverCell);
      }
   }
}

void GuiArrayCtrl::onRenderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim)
{
   GuiControlProfile* profile = mProfile;
   if (!profile || !profile->mBorder)
      return;
   dglDrawRectFill(RectI(offset.x + headerDim.x, parentOffset.y, mBounds.extent.x - headerDim.x, headerDim.y),
                   profile->mBorderColor);
}

void GuiArrayCtrl::onRenderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell)
{
   const ColorI color = (cell.x & 1) ? ColorI(255, 0, 0, 255) : ColorI(0, 255, 0, 255);
   dglDrawRectFill(RectI(parentOffset.x, offset.y, headerDim.x, mCellSize.y), color);
}

void GuiArrayCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   // The colour follows the parity of column and row, so adjoining cells differ: cell (1, 0) gets
   // red and blue. Selection takes precedence over the pointer highlight.
   ColorI color((cell.x & 1) ? 255 : 0, (cell.y & 1) ? 255 : 0, ((cell.x + cell.y) & 1) ? 255 : 0, 255);
   if (selected)
      color.set(255, 0, 0, 255);
   else if (mouseOver)
      color.set(0, 0, 255, 255);
   dglDrawRectFill(RectI(offset, mCellSize), color);
}
