#ifndef _KORVANE_GUITOOLBOXBUTTONCTRL_H_
#define _KORVANE_GUITOOLBOXBUTTONCTRL_H_

// A tool-palette button (a radio button by default): its normal image
// centred, over a lowered image while held or on and a hover image under
// the pointer. Without a normal image it shows its caption.

#include "dgl/gTexManager.h"
#include "gui/buttons/guiButtonCtrl.h"

class GuiToolboxButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

protected:
   StringTableEntry mNormalBitmapName;
   StringTableEntry mLoweredBitmapName;
   StringTableEntry mHoverBitmapName;
   TextureHandle mTextureNormal;
   TextureHandle mTextureLowered;
   TextureHandle mTextureHover;

   /// Stores the name; awake, loads it into the texture (empty releases it).
   void setImage(StringTableEntry& field, TextureHandle& texture, const char* name);
   void renderStretched(TextureObject* texture, const RectI& rect);

public:
   GuiToolboxButtonCtrl();
   DECLARE_CONOBJECT(GuiToolboxButtonCtrl);
   static void initPersistFields();

   void setNormalBitmap(const char* name) { setImage(mNormalBitmapName, mTextureNormal, name); }
   void setLoweredBitmap(const char* name) { setImage(mLoweredBitmapName, mTextureLowered, name); }
   void setHoverBitmap(const char* name) { setImage(mHoverBitmapName, mTextureHover, name); }
   const TextureHandle& getNormalTexture() const { return mTextureNormal; }
   const TextureHandle& getLoweredTexture() const { return mTextureLowered; }
   const TextureHandle& getHoverTexture() const { return mTextureHover; }

   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
};

#endif
