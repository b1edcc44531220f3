#ifndef _KORVANE_GUIBORDERBUTTONCTRL_H_
#define _KORVANE_GUIBORDERBUTTONCTRL_H_

// An invisible button that shows a frame in the highlight text colour only
// while the pointer is over it or it is held.

#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiBorderButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiBorderButtonCtrl);
   void onRender(Point2I offset, const RectI& updateRect) override;
};

#endif
