#ifndef _KORVANE_GUIFADEINBITMAPCTRL_H_
#define _KORVANE_GUIFADEINBITMAPCTRL_H_

// A splash image: from the moment it wakes it fades in from black, stays,
// then fades out to black on the real-time clock, and sets `done` when the
// sequence is over. Any press or key reaches the script as `click`.

#include "gui/controls/guiBitmapCtrl.h"

class GuiFadeinBitmapCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   U32 wakeTime;
   bool done;
   S32 fadeinTime;
   S32 waitTime;
   S32 fadeoutTime;

   GuiFadeinBitmapCtrl();
   ~GuiFadeinBitmapCtrl() override;
   DECLARE_CONOBJECT(GuiFadeinBitmapCtrl);
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onPreRender() override;
   void onMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   /// The black overlay's alpha `elapsed` milliseconds after waking; sets
   /// `done` in the last phase.
   U32 overlayAlpha(U32 elapsed);
};

#endif
