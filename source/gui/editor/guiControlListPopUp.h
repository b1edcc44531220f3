#ifndef _KORVANE_GUICONTROLLISTPOPUP_H_
#define _KORVANE_GUICONTROLLISTPOPUP_H_

// A drop-down list of every control class a GUI editor can create: filled
// once on registration with the names of GuiControl and the classes derived
// from it, except canvases and raw input capture controls, sorted by name.
// Every entry's id is 0; scripts read the selected text.

#include "gui/controls/guiPopUpCtrl.h"

class GuiControlListPopUp : public GuiPopUpMenuCtrl
{
   typedef GuiPopUpMenuCtrl Parent;

public:
   GuiControlListPopUp();
   ~GuiControlListPopUp() override;
   DECLARE_CONOBJECT(GuiControlListPopUp);

   bool onAdd() override;
};

#endif
