#ifndef _KORVANE_GUIBUTTONCTRL_H_
#define _KORVANE_GUIBUTTONCTRL_H_

// The ordinary push button: the profile's border or a 36-piece bitmap array
// (four nine-piece looks: normal, pressed, under the pointer, inactive) and
// the justified caption, pushed down a pixel while held.

#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiButtonCtrl : public GuiButtonBaseCtrl
{
   typedef GuiButtonBaseCtrl Parent;

protected:
   bool mHasBitmapArray;

   /// The caption colour: inactive, under the pointer, else normal.
   ColorI textColor() const;
   /// The caption in the profile's font colour at its text offset, pushed
   /// (1, 1) while held, justified in the whole extent.
   void renderOffsetCaption(Point2I offset);

public:
   GuiButtonCtrl();
   DECLARE_CONOBJECT(GuiButtonCtrl);

   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool hasBitmapArray() const { return mHasBitmapArray; }
};

#endif
