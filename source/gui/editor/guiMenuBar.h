#ifndef _KORVANE_GUIMENUBAR_H_
#define _KORVANE_GUIMENUBAR_H_

// The menu bar a form with a menu creates for itself. This is a plain
// control standing in for the editor tools' menu bar (a tick-driven
// control with menus), which replaces it under the same class name; it
// takes the same fields and draws like a plain control.

#include "gui/core/guiControl.h"

class GuiMenuBar : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiMenuBar);
};

#endif
