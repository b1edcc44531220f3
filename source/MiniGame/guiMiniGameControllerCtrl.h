#ifndef _KORVANE_GUIMINIGAMECONTROLLERCTRL_H_
#define _KORVANE_GUIMINIGAMECONTROLLERCTRL_H_

// A control laid over the tappable part of the mini-game's scene: it hands
// every press to the mini-game controller and draws nothing.

#include "gui/core/guiControl.h"

class GuiMiniGameControllerCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiMiniGameControllerCtrl);

   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   bool onWake() override { return Parent::onWake(); }
   void onRender(Point2I offset, const RectI& updateRect) override;
};

#endif
