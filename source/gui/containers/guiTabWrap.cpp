// Tab order that wraps round inside a container.

#include "gui/containers/guiTabWrap.h"

#include "gui/core/guiControl.h"

// Finds the neighbour of the current control by asking each child in turn, stopping at the first
// answer and wrapping when none comes. The search shares static responder state with the controls,
// so only the outermost call may clear it; the calls to children pass false.
GuiControl* GuiTabWrap::findNext(GuiControl* container, GuiControl* curResponder, bool firstCall, bool& inside)
{
   if (firstCall)
      GuiControl::smCurResponder = nullptr;
   inside = container->ControlIsChild(curResponder);
   if (!inside)
      return nullptr;

   GuiControl* tabCtrl = nullptr;
   for (U32 i = 0; i < container->size() && !tabCtrl; i++)
      if (GuiControl* ctrl = dynamic_cast<GuiControl*>(container->at(i)))
         tabCtrl = ctrl->findNextTabable(curResponder, false);
   // With children A, B and C and C current, no child has a successor to offer, so the order
   // returns to A.
   return tabCtrl ? tabCtrl : container->findFirstTabable();
}

GuiControl* GuiTabWrap::findPrev(GuiControl* container, GuiControl* curResponder, bool firstCall, bool& inside)
{
   if (firstCall)
      GuiControl::smPrevResponder = nullptr;
   inside = container->ControlIsChild(curResponder);
   if (!inside)
      return nullptr;

   // Children are still asked from first to last, not in reverse. When none reports a predecessor,
   // as when the first control is current, the last tabbable one is taken.
   GuiControl* tabCtrl = nullptr;
   for (U32 i = 0; i < container->size() && !tabCtrl; i++)
      if (GuiControl* ctrl = dynamic_cast<GuiControl*>(container->at(i)))
         tabCtrl = ctrl->findPrevTabable(curResponder, false);
   return tabCtrl ? tabCtrl : container->findLastTabable(true);
}
