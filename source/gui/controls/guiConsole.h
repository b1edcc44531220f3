#ifndef _KORVANE_GUICONSOLE_H_
#define _KORVANE_GUICONSOLE_H_

// The console's log as a one-column grid: one row per log line, coloured by
// its level. Inside a scroll control it follows new lines while the view is
// at the bottom and stays put when the player has scrolled up.

#include "gui/core/guiArrayCtrl.h"

class GuiConsole : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   GuiConsole();
   DECLARE_CONOBJECT(GuiConsole);

   /// The widest of the log entries first..last in the control's font + 6;
   /// 0 when the range is empty or outside the log.
   S32 getMaxWidth(S32 first, S32 last);

   bool onWake() override;
   void onPreRender() override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
};

#endif
