#ifndef _KORVANE_GUIBITMAPBUTTONCTRL_H_
#define _KORVANE_GUIBITMAPBUTTONCTRL_H_

// Buttons drawn with images: one base name B selects B_n (normal, also
// under the pointer and inactive) and B_d (pressed, else B_n), stretched
// over the control. Without images the push button's look stays. The text
// variant draws its caption over the image.

#include "dgl/gTexManager.h"
#include "gui/buttons/guiButtonCtrl.h"

class GuiBitmapButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   enum
   {
      NameBufferSize = 1024,
      SuffixLength = 2
   };

protected:
   StringTableEntry mBitmapName;
   TextureHandle mTextureNormal;
   TextureHandle mTextureHilight;
   TextureHandle mTextureDepressed;
   TextureHandle mTextureInactive;

   /// The image of the current state for the plain button (may be empty).
   TextureObject* stateTexture() const;
   void releaseTextures();

public:
   GuiBitmapButtonCtrl();
   ~GuiBitmapButtonCtrl() override;
   DECLARE_CONOBJECT(GuiBitmapButtonCtrl);
   static void initPersistFields();

   /// Stores the base name; awake, loads B_n and B_d (an empty name releases
   /// the images). A name too long for its suffix is refused.
   void setBitmap(const char* name);
   StringTableEntry getBitmap() const { return mBitmapName; }
   const TextureHandle& getNormalTexture() const { return mTextureNormal; }
   const TextureHandle& getDepressedTexture() const { return mTextureDepressed; }
   const TextureHandle& getInactiveTexture() const { return mTextureInactive; }

   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
};

class GuiBitmapButtonTextCtrl : public GuiBitmapButtonCtrl
{
   typedef GuiBitmapButtonCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiBitmapButtonTextCtrl);
   void onRender(Point2I offset, const RectI& updateRect) override;
};

#endif
