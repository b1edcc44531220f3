#ifndef _KORVANE_GUIICONBUTTONCTRL_H_
#define _KORVANE_GUIICONBUTTONCTRL_H_

// A profile-drawn button with an icon image at its left or bottom right
// (or stretched over it less the margins) and a caption to the right of
// the icon or centred beside it.

#include "dgl/gTexManager.h"
#include "gui/buttons/guiButtonCtrl.h"

class GuiIconButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   enum IconLocation
   {
      IconLocLeft = 0,
      IconLocRight = 1,
      IconLocNone = 2
   };
   enum TextLocation
   {
      TextLocNone = 0,
      TextLocBottom = 1,
      TextLocRight = 2,
      TextLocTop = 3,
      TextLocLeft = 4,
      TextLocCenter = 5
   };
   /// Room for a completed icon path, terminator included.
   enum
   {
      FullPathSize = 512
   };

protected:
   Point2I mButtonMargin;
   StringTableEntry mBitmapName;
   S32 mIconLocation;
   bool mFitBitmapToButton;
   S32 mTextLocation;
   S32 mTextMargin;
   TextureHandle mTextureNormal;

   void renderButton(Point2I offset, const RectI& updateRect);
   /// Background by state: the bitmap array (nine- or three-piece) or the profile boxes.
   void renderBackground(RectI& bounds, GuiControlProfile* profile);

public:
   GuiIconButtonCtrl();
   DECLARE_CONOBJECT(GuiIconButtonCtrl);
   static void initPersistFields();

   /// Stores the name; awake, loads the icon (empty releases it).
   void setBitmap(const char* name);
   StringTableEntry getBitmap() const { return mBitmapName; }
   const TextureHandle& getIconTexture() const { return mTextureNormal; }

   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
};

#endif
