#ifndef _KORVANE_GUICHECKBOXCTRL_H_
#define _KORVANE_GUICHECKBOXCTRL_H_

// The check box: a toggle drawn as a box piece from its profile's bitmap
// array (off, on, off pressed or inactive, on pressed) followed by the
// caption. With `useInactiveState` it is a three-state box (off, inactive,
// on) that clicks on the release. The radio button is the same control as
// a member of a radio group.

#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiCheckBoxCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

protected:
   bool mUseInactiveState;
   /// Pixels between the left edge and the box (the inspector's rows use 4).
   S32 mIndent;

public:
   GuiCheckBoxCtrl();
   DECLARE_CONOBJECT(GuiCheckBoxCtrl);
   static void initPersistFields();

   /// Negative: off and inactive (three-state only); 0 off; positive on.
   void setStateOn(S32 state);
   void setBoxIndent(S32 indent) { mIndent = indent; }
   S32 getBoxIndent() const { return mIndent; }

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   const char* getScriptValue() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onAction() override;
};

class GuiRadioCtrl : public GuiCheckBoxCtrl
{
   typedef GuiCheckBoxCtrl Parent;

public:
   GuiRadioCtrl();
   DECLARE_CONOBJECT(GuiRadioCtrl);
};

#endif
