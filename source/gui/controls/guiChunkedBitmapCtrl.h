#ifndef _KORVANE_GUICHUNKEDBITMAPCTRL_H_
#define _KORVANE_GUICHUNKEDBITMAPCTRL_H_

// A large image cut into 256 x 256 textures, scaled to the control or
// repeated at its own size. The image is read on wake, from the `bitmap`
// field or from the bound console variable; without one the control looks
// like a plain control.

#include "dgl/gChunkedTexManager.h"
#include "gui/core/guiControl.h"

class GuiChunkedBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

protected:
   StringTableEntry mBitmapName;
   ChunkedTextureHandle mTexHandle;
   bool mUseVariable;
   bool mTile;

public:
   GuiChunkedBitmapCtrl();
   ~GuiChunkedBitmapCtrl() override;
   DECLARE_CONOBJECT(GuiChunkedBitmapCtrl);
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   /// Stores the name; an awake control sleeps and wakes to read it.
   void setBitmap(const char* name);
   /// Draws the image's chunks stretched over (where, size) in canvas pixels.
   void renderRegion(const Point2I& where, const Point2I& size);

   const ChunkedTextureHandle& getTexture() const { return mTexHandle; }
};

#endif
