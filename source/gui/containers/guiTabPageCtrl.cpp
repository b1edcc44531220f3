// The tab page.

#include "gui/containers/guiTabPageCtrl.h"

#include "gui/containers/guiTabWrap.h"
#include "gui/core/guiEditorHooks.h"

// Ties a page to the control that holds it: changing the caption asks the parent to update, and
// presses go on to the child under the pointer. Keyboard tabbing goes through the shared wrapping
// helper, with the result remembered as the page's first responder.
IMPLEMENT_CONOBJECT(GuiTabPageCtrl);

GuiTabPageCtrl::GuiTabPageCtrl()
{
   mInitialText = StringTable->insert("TabPage");
   dStrcpy(mText, mInitialText);
   mBounds.extent.set(100, 200);
   mActive = true;
   mIsContainer = true;
}

void GuiTabPageCtrl::setText(const char* text)
{
   Parent::setText(text);
   // Runs after the text is stored, so the parent's update sees the new caption. A page without a
   // parent just keeps the text.
   if (GuiControl* parent = getParent())
      parent->setUpdate();
}

void GuiTabPageCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Skips the direct parent class, the text control, which would draw the caption inside the
   // page.
   GuiControl::onRender(offset, updateRect);
}

void GuiTabPageCtrl::onMouseDown(const GuiEvent& event)
{
   setUpdate();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   GuiControl* ctrl = findHitControl(local);
   // The hit test can return the page itself; without the second check the press would call this
   // method again without end.
   if (ctrl && ctrl != this)
      ctrl->onMouseDown(event);
}

bool GuiTabPageCtrl::onMouseDownEditor(const GuiEvent&, Point2I)
{
   if (smDesignTime && smEditorHandle)
      smEditorHandle->select(this);
   // The editor goes on with its own handling of the press.
   return false;
}

GuiControl* GuiTabPageCtrl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
   bool inside;
   GuiControl* tabCtrl = GuiTabWrap::findNext(this, curResponder, firstCall, inside);
   // Stored only when the current control is inside, so a query from elsewhere keeps the
   // remembered focus. Inside a page with nothing to tab to, null is stored.
   if (inside)
      mFirstResponder = tabCtrl;
   return tabCtrl;
}

GuiControl* GuiTabPageCtrl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
   bool inside;
   GuiControl* tabCtrl = GuiTabWrap::findPrev(this, curResponder, firstCall, inside);
   if (inside)
      mFirstResponder = tabCtrl;
   return tabCtrl;
}
