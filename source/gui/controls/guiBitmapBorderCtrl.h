#ifndef _KORVANE_GUIBITMAPBORDERCTRL_H_
#define _KORVANE_GUIBITMAPBORDERCTRL_H_

// A frame of eight pieces cut from the profile's bitmap, drawn over the
// children: corners at their own size, edges stretched between them. A
// profile bitmap of fewer than eight pieces keeps the control from waking.

#include "dgl/gTexManager.h"
#include "gui/core/guiControl.h"

class GuiBitmapBorderCtrl : public GuiControl
{
   typedef GuiControl Parent;

   enum
   {
      BorderTopLeft = 0,
      BorderTopRight,
      BorderTop,
      BorderLeft,
      BorderRight,
      BorderBottomLeft,
      BorderBottom,
      BorderBottomRight,
      NumBitmaps
   };
   RectI mBitmapBounds[NumBitmaps];
   bool mHasPieces;
   TextureHandle mTextureHandle;

public:
   GuiBitmapBorderCtrl();
   ~GuiBitmapBorderCtrl() override;
   DECLARE_CONOBJECT(GuiBitmapBorderCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
};

/// A plain container: it draws only its children.
class GuiBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiBackgroundCtrl();
   ~GuiBackgroundCtrl() override;
   DECLARE_CONOBJECT(GuiBackgroundCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
};

/// A plain control that keeps a `done` flag for scripts; it plays nothing.
class GuiAviBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

   bool mDone;

public:
   GuiAviBitmapCtrl();
   ~GuiAviBitmapCtrl() override;
   DECLARE_CONOBJECT(GuiAviBitmapCtrl);
   static void initPersistFields();
};

#endif
