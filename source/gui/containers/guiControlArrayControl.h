#ifndef _KORVANE_GUICONTROLARRAYCONTROL_H_
#define _KORVANE_GUICONTROLARRAYCONTROL_H_

// Two grid containers.
//
// GuiControlArrayControl puts its children into `colCount` columns of the
// widths in `colSizes` (-1: the rest of the width, which ends the list) and
// rows of `rowSize`, laid out on every resize and inspector apply only.
// Child k goes to column k mod colCount, row k / colCount. Columns with no
// width of their own (past the end of `colSizes`, or after a -1 column) get
// width 0 at the right edge.
//
// GuiDynamicCtrlArrayControl flows its visible children into as many
// columns of `colSize` as fit its width, row after row, and sets its own
// height to the rows used; it lays out when children are added or resized
// and when it is resized.

#include "core/tVector.h"
#include "gui/core/guiControl.h"

class GuiControlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

protected:
   S32 mCols;
   Vector<S32> mColumnSizes;
   S32 mRowSize;
   S32 mRowSpacing;
   S32 mColSpacing;

public:
   GuiControlArrayControl();
   DECLARE_CONOBJECT(GuiControlArrayControl);
   static void initPersistFields();

   void inspectPostApply() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   bool onWake() override;
   void onSleep() override;
};

class GuiDynamicCtrlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

protected:
   S32 mCols;
   S32 mColSize;
   S32 mRowSize;
   S32 mRowSpacing;
   S32 mColSpacing;
   /// Set while laying out: the children's resizes report back here.
   bool mResizing;

public:
   GuiDynamicCtrlArrayControl();
   DECLARE_CONOBJECT(GuiDynamicCtrlArrayControl);
   static void initPersistFields();

   S32 getColCount() const { return mCols; }
   /// Flows the visible children and sets the control's own height.
   void updateChildControls();

   void inspectPostApply() override;
   void addObject(SimObject* obj) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
};

#endif
