#ifndef _KORVANE_GUITICKCTRL_H_
#define _KORVANE_GUITICKCTRL_H_

// A control on the engine's fixed 32 ms tick: it joins the tick list with
// ticking on when made and leaves it when destroyed. Animated controls
// derive from it and fill in the three tick operations, empty here.

#include "core/iTickable.h"
#include "gui/core/guiControl.h"

class GuiTickCtrl : public GuiControl, public virtual ITickable
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiTickCtrl);

   void interpolateTick(F32 delta) override;
   void processTick() override;
   void advanceTime(F32 timeDelta) override;
};

#endif
