// The header size and caption bar of panes and forms.

#include "gui/containers/guiCaptionBar.h"

#include "dgl/dgl.h"

Point2I GuiCaptionBar::thumbSize(GuiControlProfile* profile, GFont* font)
{
   // A single piece would leave piece 1 to be read: two are needed.
   if (!profile || profile->mBitmapArrayRects.size() < 2)
      return Point2I(20, 20);
   const RectI& p0 = profile->mBitmapArrayRects[0];
   const RectI& p1 = profile->mBitmapArrayRects[1];
   const S32 fontHeight = font ? (S32)font->getHeight() : 0;
   return Point2I(getMax(p0.extent.x, p1.extent.x), getMax(getMax(p0.extent.y, p1.extent.y), fontHeight));
}

S32 GuiCaptionBar::rightEndWidth(GuiControlProfile* profile)
{
   return profile && profile->mBitmapArrayRects.size() > 4 ? profile->mBitmapArrayRects[4].extent.x : 0;
}

void GuiCaptionBar::render(GuiControlProfile* profile, S32 x0, S32 controlLeft, S32 width, S32 top, S32 thumbHeight)
{
   if (!profile || profile->mBitmapArrayRects.size() <= 4)
      return;
   const Vector<RectI>& p = profile->mBitmapArrayRects;
   TextureObject* texture = profile->mTextureHandle;
   dglClearBitmapModulation();

   const S32 y = top + thumbHeight / 2 - p[3].extent.y / 2;
   dglDrawBitmapStretchSR(texture, RectI(x0, y, p[2].extent.x, p[2].extent.y), p[2]);
   const S32 x1 = x0 + p[2].extent.x;
   const S32 middle = width - (x1 - controlLeft) - p[4].extent.x;
   if (middle > 0)
   {
      RectI src = p[3];
      src.inset(1, 0);
      dglDrawBitmapStretchSR(texture, RectI(x1, y, middle, p[3].extent.y), src);
   }
   // The right end always ends on the control's right edge.
   dglDrawBitmapStretchSR(texture, RectI(x1 + middle, y, p[4].extent.x, p[4].extent.y), p[4]);
}
