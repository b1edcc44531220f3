// The menu bar stand-in.

#include "gui/editor/guiMenuBar.h"

IMPLEMENT_CONOBJECT(GuiMenuBar);
