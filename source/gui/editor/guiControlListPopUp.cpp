// The control-class list.

#include "gui/editor/guiControlListPopUp.h"

#include "gui/controls/guiInputCtrl.h"
#include "gui/core/guiCanvas.h"

// Registration walks the engine's list of class reps and adds one row for each class name that
// passes the filter, then sorts the rows once at the end.
IMPLEMENT_CONOBJECT(GuiControlListPopUp);

GuiControlListPopUp::GuiControlListPopUp()
{
}

GuiControlListPopUp::~GuiControlListPopUp()
{
}

bool GuiControlListPopUp::onAdd()
{
   if (!Parent::onAdd())
      return false;
   clear();

   AbstractClassRep* controlRep = GuiControl::getStaticClassRep();
   AbstractClassRep* canvasRep = GuiCanvas::getStaticClassRep();
   AbstractClassRep* inputRep = GuiInputCtrl::getStaticClassRep();
   // Classes derived from the canvas or the input control are skipped too.
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
      if (rep->isClass(controlRep) && !rep->isClass(canvasRep) && !rep->isClass(inputRep))
         addEntry(rep->getClassName(), 0, 0);

   sort();
   return true;
}
