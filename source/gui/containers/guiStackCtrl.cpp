// The stack: restack triggers and the column and row layouts.

#include "gui/containers/guiStackCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"

#include <algorithm>
#include <vector>

// Lays visible children end to end and, in two of the three walks, fits the stack's length to
// them. Child changes, a resize of the stack, waking and the updateStack script call lead to
// updatePanes, which picks a walk from the stacking type and the stack's shape. mFrozen is raised
// for the length of a restack, so triggers fired by the layout's own resizes return at once.
// Placing a child can run scripts, so each walk watches through a SimObjectPtr whether the stack
// still exists.
IMPLEMENT_CONOBJECT(GuiStackControl);

namespace
{
const EnumTable::Enums horizStackEnums[] = {
   {GuiStackControl::horizStackLeft, "Left to Right"},
   {GuiStackControl::horizStackRight, "Right to Left"},
};
const EnumTable gHorizStackTable(2, horizStackEnums);

const EnumTable::Enums vertStackEnums[] = {
   {GuiStackControl::vertStackTop, "Top to Bottom"},
   {GuiStackControl::vertStackBottom, "Bottom to Top"},
};
const EnumTable gVertStackTable(2, vertStackEnums);

const EnumTable::Enums stackTypeEnums[] = {
   {GuiStackControl::stackingTypeVert, "Vertical"},
   {GuiStackControl::stackingTypeHoriz, "Horizontal"},
   {GuiStackControl::stackingTypeDyn, "Dynamic"},
};
const EnumTable gStackTypeTable(3, stackTypeEnums);

/// The child as a visible control, or null.
GuiControl* visibleControl(SimObject* obj)
{
   // dynamic_cast gives null for a null entry or an object that is not a control, so the walks
   // pass over those as they do hidden controls.
   GuiControl* ctrl = dynamic_cast<GuiControl*>(obj);
   return ctrl && ctrl->isVisible() ? ctrl : nullptr;
}
}

GuiStackControl::GuiStackControl()
   : mFrozen(false), mPadding(0), mStackHorizSizing(horizStackLeft), mStackVertSizing(vertStackTop),
     mStackingType(stackingTypeVert)
{
   mMinExtent.set(24, 24);
   mIsContainer = true;
}

void GuiStackControl::initPersistFields()
{
   addGroup("Stacking");
   // These fields are registered by offset and written directly, so a new value shows at the next
   // restack.
   addField("StackingType", TypeEnum, Offset(mStackingType, GuiStackControl), 1, &gStackTypeTable);
   addField("HorizStacking", TypeEnum, Offset(mStackHorizSizing, GuiStackControl), 1, &gHorizStackTable);
   addField("VertStacking", TypeEnum, Offset(mStackVertSizing, GuiStackControl), 1, &gVertStackTable);
   addField("Padding", TypeS32, Offset(mPadding, GuiStackControl));
   endGroup("Stacking");
   Parent::initPersistFields();
}

//---------------------------------------------------------------- layout

void GuiStackControl::updatePanes()
{
   if (mFrozen)
      return;
   mFrozen = true;
   // The children's scripts may delete the stack while it places them.
   SimObjectPtr<GuiStackControl> alive(this);

   const Point2I& ext = mBounds.extent;
   // A dynamic stack follows its shape: 200 by 100 becomes a row, 100 by 200 a column, and equal
   // sides match neither, so nothing moves.
   const bool rows = mStackingType == stackingTypeHoriz || (mStackingType == stackingTypeDyn && ext.x > ext.y);
   const bool columns = mStackingType == stackingTypeVert || (mStackingType == stackingTypeDyn && ext.x < ext.y);
   if (rows)
   {
      if (mStackHorizSizing == horizStackLeft)
         stackFromLeft();
   }
   else if (columns)
   {
      if (mStackVertSizing == vertStackBottom)
         stackFromBottom();
      else
         stackFromTop();
   }

   if (!alive.isNull())
      mFrozen = false;
}

void GuiStackControl::stackFromTop()
{
   SimObjectPtr<GuiStackControl> alive(this);
   S32 total = 0;
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* ctrl = visibleControl(at(i));
      if (!ctrl)
         continue;
      const S32 height = ctrl->getExtent().y;
      ctrl->resize(Point2I(0, total), Point2I(mBounds.extent.x, height));
      if (alive.isNull())
         return;
      // Padding follows each child, the last included: heights 20 and 30 with a padding of 5 put
      // the children at y 0 and 25 and leave total at 60.
      total += height + mPadding;
   }

   // Within a restack this resize comes back to updatePanes, which returns because mFrozen is set.
   // Shrinking stops at mMinExtent.y, so a stack without visible children ends 24 high under the
   // constructor's minimum.
   if (total > mBounds.extent.y)
      resize(mBounds.point, Point2I(mBounds.extent.x, total));
   else if (total < mBounds.extent.y)
      resize(mBounds.point, Point2I(mBounds.extent.x, getMax(total, mMinExtent.y)));
}

void GuiStackControl::stackFromBottom()
{
   // Visible children from the last to the first, downward from the top:
   // the first child ends at the sum of the heights and the padding between.
   SimObjectPtr<GuiStackControl> alive(this);
   S32 y = 0;
   // Heights 10, 20 and 30 with a padding of 5 place the last child at 0, the middle one at 35 and
   // the first at 60, ending at 70. Testing before the decrement lets the unsigned index reach 0
   // without the body seeing a wrapped value.
   for (U32 i = size(); i-- > 0;)
   {
      // A child's script may have taken others out of the stack.
      if (i >= size())
         continue;
      GuiControl* ctrl = visibleControl(at(i));
      if (!ctrl)
         continue;
      const S32 height = ctrl->getExtent().y;
      ctrl->resize(Point2I(0, y), Point2I(mBounds.extent.x, height));
      if (alive.isNull())
         return;
      y += height + mPadding;
   }
}

void GuiStackControl::stackFromLeft()
{
   SimObjectPtr<GuiStackControl> alive(this);
   S32 total = 0;
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* ctrl = visibleControl(at(i));
      if (!ctrl)
         continue;
      const S32 width = ctrl->getExtent().x;
      ctrl->resize(Point2I(total, 0), Point2I(width, mBounds.extent.y));
      if (alive.isNull())
         return;
      total += width + mPadding;
   }

   if (total > mBounds.extent.x)
      resize(mBounds.point, Point2I(total, mBounds.extent.y));
}

//---------------------------------------------------------------- triggers

bool GuiStackControl::reOrder(SimObject* obj, SimObject* target)
{
   // The set reports success for a move that changes nothing; only a new
   // order restacks.
   std::vector<SimObject*> before(begin(), end());
   if (!Parent::reOrder(obj, target))
      return false;
   // std::equal reads as many entries from the set as the copy holds, so it relies on a reorder
   // keeping the count.
   if (!std::equal(before.begin(), before.end(), begin()))
      updatePanes();
   return true;
}

// The scripts a child runs as it wakes or sleeps may delete the stack.
void GuiStackControl::addObject(SimObject* obj)
{
   SimObjectPtr<GuiStackControl> alive(this);
   Parent::addObject(obj);
   if (!alive.isNull())
      updatePanes();
}

void GuiStackControl::removeObject(SimObject* obj)
{
   SimObjectPtr<GuiStackControl> alive(this);
   Parent::removeObject(obj);
   if (!alive.isNull())
      updatePanes();
}

void GuiStackControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // Only the restack moves the children: they hear no parentResized.
   if (resizeOwnBounds(newPosition, newExtent))
      updatePanes();
}

void GuiStackControl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   // A child that changed its length shifts those after it, so the whole stack is laid out again;
   // during a restack mFrozen turns this into nothing.
   updatePanes();
}

bool GuiStackControl::onWake()
{
   if (!Parent::onWake())
      return false;
   updatePanes();
   return true;
}

void GuiStackControl::onSleep()
{
   Parent::onSleep();
}

//---------------------------------------------------------------- script

ConsoleMethod(GuiStackControl, updateStack, void, 2, 2, "%stackCtrl.updateStack() - Restacks controls it owns")
{
   object->updatePanes();
}
