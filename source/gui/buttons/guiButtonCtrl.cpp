// The push button's look.

#include "gui/buttons/guiButtonCtrl.h"

#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"

// Draws the ordinary button from the flags the base class keeps: background, then caption, then
// children on top. onWake finds out whether the profile's bitmap array has enough pieces, and
// onRender relies on that answer. Without a profile nothing is drawn, children included.
IMPLEMENT_CONOBJECT(GuiButtonCtrl);

GuiButtonCtrl::GuiButtonCtrl() : mHasBitmapArray(false)
{
   mBounds.extent.set(140, 30);
   mButtonText = StringTable->insert("", true);
}

bool GuiButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   // Four groups of nine pieces make 36; with 35 the last group would be short, so the button
   // falls back to the profile's border.
   mHasBitmapArray = profile && profile->constructBitmapArray() >= 36;
   return true;
}

ColorI GuiButtonCtrl::textColor() const
{
   const GuiControlProfile* profile = mProfile;
   if (!profile)
      return ColorI(0, 0, 0, 255);
   if (!mActive)
      return profile->mFontColors[GuiControlProfile::ColorNA];
   if (mMouseOver)
      return profile->mFontColors[GuiControlProfile::ColorHL];
   return profile->mFontColors[GuiControlProfile::BaseColor];
}

void GuiButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const ColorI fontColor = textColor();
   const bool pressed = mDepressed || mStateOn;

   RectI boundsRect(offset, mBounds.extent);
   if (mHasBitmapArray)
   {
      // With border 0 too: the array is the button's whole look.
      const S32 group = mMouseOver ? 3 : pressed ? 2 : mActive ? 1 : 4;
      // Hover is tested first: a pressed button under the pointer shows group 3, and an inactive
      // one reaches group 4 only when it is neither hovered nor pressed.
      renderSizableBitmapBordersFilled(boundsRect, group, profile);
   }
   else if (profile->mBorder != 0)
   {
      if (pressed)
         renderFilledBorder(boundsRect, profile->mBorderColorHL, profile->mFillColorHL);
      else
         renderFilledBorder(boundsRect, profile->mBorderColor, profile->mFillColor);
   }

   Point2I textPos = offset;
   // Only the held flag moves the caption; a toggle that is merely on looks pressed but keeps its
   // text in place.
   if (mDepressed)
      textPos += Point2I(1, 1);
   dglSetBitmapModulation(ColorF(fontColor));
   renderJustifiedText(textPos, mBounds.extent, mButtonText);

   renderChildControls(offset, updateRect);
}

void GuiButtonCtrl::renderOffsetCaption(Point2I offset)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   dglSetBitmapModulation(ColorF(profile->mFontColors[GuiControlProfile::BaseColor]));
   // Unlike onRender, this adds the profile's text offset and keeps the base colour whether the
   // button is hovered or inactive.
   Point2I textPos = offset + profile->mTextOffset;
   if (mDepressed)
      textPos += Point2I(1, 1);
   renderJustifiedText(textPos, mBounds.extent, mButtonText);
}
