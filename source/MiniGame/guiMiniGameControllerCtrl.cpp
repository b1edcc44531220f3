/*
 * Passes presses, releases, moves and render calls on to the controller that MiniGameFacade hands
 * out, asking for it again at every call. The base class handlers are not called, so GuiControl
 * adds no reaction of its own.
 */
#include "MiniGame/guiMiniGameControllerCtrl.h"

#include "MiniGame/miniGameFacade.h"

IMPLEMENT_CONOBJECT(GuiMiniGameControllerCtrl);

void GuiMiniGameControllerCtrl::onMouseDown(const GuiEvent& event)
{
   MiniGameFacade::Instance()->GetController().OnMouseDown(event);
}

void GuiMiniGameControllerCtrl::onMouseUp(const GuiEvent& event)
{
   MiniGameFacade::Instance()->GetController().OnMouseUp(event);
}

void GuiMiniGameControllerCtrl::onMouseMove(const GuiEvent& event)
{
   MiniGameFacade::Instance()->GetController().OnMouseMove(event);
}

void GuiMiniGameControllerCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Neither border nor children: the scene under the control shows through.
   MiniGameFacade::Instance()->GetController().OnRender(offset, updateRect);
}
