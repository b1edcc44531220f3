#ifndef _KORVANE_GUIARRAYCTRL_H_
#define _KORVANE_GUIARRAYCTRL_H_

// A grid of equal cells with an optional column-header row and row-header
// column, one selected cell, the cell under the pointer, keyboard moves and
// render hooks for headers and cells. Text lists and similar grids derive
// from it; inside a scroll control it scrolls the selection into view.

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

class GuiArrayCtrl : public GuiControl
{
   typedef GuiControl Parent;

protected:
   Point2I mHeaderDim;
   Point2I mSize;
   Point2I mCellSize;
   Point2I mSelectedCell;
   Point2I mMouseOverCell;
   Resource<GFont> mFont;

   /// The cell under a canvas point: -1 on an axis in the header area.
   Point2I cellAt(const Point2I& canvasPoint);
   bool inGrid(const Point2I& cell) const
   {
      return cell.x >= 0 && cell.y >= 0 && cell.x < mSize.x && cell.y < mSize.y;
   }
   /// A cell's rectangle in control coordinates.
   RectI cellRect(const Point2I& cell) const;
   void trackMouseCell(const GuiEvent& event);

public:
   GuiArrayCtrl();
   ~GuiArrayCtrl() override;
   DECLARE_CONOBJECT(GuiArrayCtrl);

   //------------------------------------------------------------ grid
   bool cellSelected(Point2I cell);
   bool setSelectedCell(Point2I cell) { return cellSelected(cell); }
   Point2I getSelectedCell() const { return mSelectedCell; }
   Point2I getMouseOverCell() const { return mMouseOverCell; }
   void scrollCellVisible(Point2I cell);
   void scrollSelectionVisible() { scrollCellVisible(mSelectedCell); }

   Point2I getSize() const { return mSize; }
   Point2I getCellSize() const { return mCellSize; }
   void setCellSize(const Point2I& size) { mCellSize = size; }
   Point2I getHeaderDim() const { return mHeaderDim; }
   void setHeaderDim(const Point2I& dim) { mHeaderDim = dim; }

   //------------------------------------------------------------ control operations
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   //------------------------------------------------------------ added operations
   virtual void onCellSelected(Point2I cell);
   virtual void onCellHighlighted(Point2I cell);
   /// Stores the grid size and resizes to the headers plus the cells.
   virtual void setSize(Point2I size);
   virtual void onRenderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim);
   virtual void onRenderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell);
   virtual void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver);
};

#endif
