#ifndef _KORVANE_GUIBITMAPCTRL_H_
#define _KORVANE_GUIBITMAPCTRL_H_

// A bitmap stretched over the control, or tiled across it at its own size
// from a scroll offset; optionally only a source rectangle of it. Without a
// bitmap only the border outline and the children show.

#include "dgl/gTexManager.h"
#include "gui/core/guiControl.h"

class GuiBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

protected:
   StringTableEntry mBitmapName;
   TextureHandle mTextureHandle;
   Point2I mStartPoint;
   bool mWrap;
   bool mUseSourceRect;
   RectI mSourceRect;

   static bool setBitmapName(void* object, const char* data);

public:
   GuiBitmapCtrl();
   ~GuiBitmapCtrl() override;
   DECLARE_CONOBJECT(GuiBitmapCtrl);
   static void initPersistFields();

   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   /// Loads the named bitmap (clamped) or, for an empty name, drops it; the
   /// extent never changes.
   void setBitmap(const char* name);
   /// The wrap offset: with a bitmap, half its size is added; each value is
   /// then kept within 0..255.
   void setValue(S32 x, S32 y);

   StringTableEntry getBitmapName() const { return mBitmapName; }
   const TextureHandle& getTextureHandle() const { return mTextureHandle; }
   const Point2I& getWrapOffset() const { return mStartPoint; }
};

#endif
