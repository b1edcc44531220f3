#ifndef _KORVANE_GUISTACKCTRL_H_
#define _KORVANE_GUISTACKCTRL_H_

// The stack: a container that lays its visible children out one after
// another, in a column from the top, in a row from the left, or by its own
// shape. Each child keeps its length along the stacking direction and takes
// the stack's size across it; the stack then grows (a column also shrinks,
// down to its minimum height) to fit.
//
// Bottom-to-top columns: the visible children are placed from the last to
// the first, starting at y 0, each with the stack's width and its own
// height and `Padding` between neighbours. The last child is therefore at
// the top and the first child's bottom lies at T, the sum of the visible
// heights plus the padding between them (the children stand on the bottom
// of T). Hidden children are skipped, and the stack keeps its size.
//
// Right-to-left rows move nothing.

#include "gui/core/guiControl.h"

class GuiStackControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum HorizontalType
   {
      horizStackLeft = 0,   ///< "Left to Right"
      horizStackRight = 1,  ///< "Right to Left"
   };
   enum VerticalType
   {
      vertStackTop = 2,     ///< "Top to Bottom"
      vertStackBottom = 3,  ///< "Bottom to Top"
   };
   enum StackingType
   {
      stackingTypeVert = 4,
      stackingTypeHoriz = 5,
      stackingTypeDyn = 6,
   };

protected:
   /// Restacking is skipped while set; also set during a restack so the
   /// resizes it causes do not restack again.
   bool mFrozen;
   S32 mPadding;
   S32 mStackHorizSizing;
   S32 mStackVertSizing;
   S32 mStackingType;

public:
   GuiStackControl();
   DECLARE_CONOBJECT(GuiStackControl);
   static void initPersistFields();

   /// Sets the frozen flag; clearing it does not restack (call updatePanes).
   void freeze(bool frozen) { mFrozen = frozen; }
   bool isFrozen() const { return mFrozen; }

   /// Lays the children out by the stacking settings (nothing while frozen).
   void updatePanes();
   void stackFromTop();
   void stackFromBottom();
   void stackFromLeft();

   bool reOrder(SimObject* obj, SimObject* target = nullptr) override;
   void addObject(SimObject* obj) override;
   void removeObject(SimObject* obj) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   bool onWake() override;
   void onSleep() override;
};

#endif
