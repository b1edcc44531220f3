#ifndef _KORVANE_GUISEPARATORCTRL_H_
#define _KORVANE_GUISEPARATORCTRL_H_

// A thin sunken rule dividing a tool panel, vertical or horizontal; a
// horizontal rule may carry a caption, after a first piece LeftMargin long.

#include "gui/core/guiControl.h"

class GuiSeparatorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum separatorTypeOptions
   {
      separatorTypeVertical = 0,
      separatorTypeHorizontal
   };

   GuiSeparatorCtrl();
   ~GuiSeparatorCtrl() override;
   DECLARE_CONOBJECT(GuiSeparatorCtrl);
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;

private:
   StringTableEntry mText;
   S32 mSeparatorType;
   S32 mMargin;
   bool mInvisible;
   S32 mLeftMargin;

   /// One sunken piece; a piece without positive width and height, or
   /// beyond pixel coordinates, draws nothing. Wide arithmetic, so that no
   /// margin overflows.
   void renderPiece(S64 x, S64 y, S64 w, S64 h);
};

#endif
