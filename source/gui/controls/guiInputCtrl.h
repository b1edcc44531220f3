#ifndef _KORVANE_GUIINPUTCTRL_H_
#define _KORVANE_GUIINPUTCTRL_H_

// An invisible control that, while awake, takes the canvas's keyboard and
// device input first and reports each press of a key, button or axis, and
// each release of a modifier key, to the script callback `onInputEvent`
// in the text forms input-map bindings use.

#include "gui/core/guiControl.h"

class GuiInputCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiInputCtrl();
   ~GuiInputCtrl() override;
   DECLARE_CONOBJECT(GuiInputCtrl);

   bool onWake() override;
   void onSleep() override;
   bool onInputEvent(const InputEvent& event) override;
};

#endif
