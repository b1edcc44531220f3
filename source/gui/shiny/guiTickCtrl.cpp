// The ticking control and its one console method.

#include "gui/shiny/guiTickCtrl.h"

#include "console/console.h"

// Gives the tick operations empty bodies, so a derived control overrides just those it needs, and
// lets script switch an object's ticking on or off.
IMPLEMENT_CONOBJECT(GuiTickCtrl);

void GuiTickCtrl::interpolateTick(F32)
{
}

void GuiTickCtrl::processTick()
{
}

void GuiTickCtrl::advanceTime(F32)
{
}

ConsoleMethod(GuiTickCtrl, setProcessTicks, void, 2, 3,
              "( [tick = true] ) - This will set this object to either be processing ticks or not")
{
   object->setProcessTicks(argc > 2 ? dAtob(argv[2]) : true);
}
