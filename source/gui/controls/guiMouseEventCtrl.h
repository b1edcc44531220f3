#ifndef _KORVANE_GUIMOUSEEVENTCTRL_H_
#define _KORVANE_GUIMOUSEEVENTCTRL_H_

// An invisible control that reports every pointer event reaching it to a
// script callback of the same name, with the modifier bits, the canvas
// point and the click count. With `lockMouse`, a press holds the pointer
// until the matching release.

#include "gui/core/guiControl.h"

class GuiMouseEventCtrl : public GuiControl
{
   typedef GuiControl Parent;

   bool mLockMouse;

   void sendMouseEvent(const char* name, const GuiEvent& event);

public:
   GuiMouseEventCtrl();
   ~GuiMouseEventCtrl() override;
   DECLARE_CONOBJECT(GuiMouseEventCtrl);
   /// Also sets the $EventModifier:: bits for scripts.
   static void initPersistFields();

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;
};

#endif
