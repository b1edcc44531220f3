#ifndef _KORVANE_GUIPROGRESSCTRL_H_
#define _KORVANE_GUIPROGRESSCTRL_H_

// A horizontal progress bar with a label: a fraction from 0 to 1 fills the
// control from the left in the profile's fill colour, the text goes over
// it. Bound to a console variable, it follows the variable every frame.

#include "gui/core/guiTextCtrl.h"

class GuiProgressCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

   F32 mProgress;

public:
   GuiProgressCtrl();
   ~GuiProgressCtrl() override;
   DECLARE_CONOBJECT(GuiProgressCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;

   F32 getProgress() const { return mProgress; }
   /// The value clamped to 0..1; anything not at most 1 (NaN too) is 1.
   static F32 clampProgress(F32 value);
};

#endif
