// Default control frames.

#include "gui/core/guiDefaultControlRender.h"

#include "dgl/dgl.h"
#include "gui/core/guiTypes.h"

// Stock colours kept for controls that draw fixed greys.
const ColorI colorLightGray(192, 192, 192, 255);
const ColorI colorGray(128, 128, 128, 255);
const ColorI colorDarkGray(64, 64, 64, 255);
const ColorI colorWhite(255, 255, 255, 255);
const ColorI colorBlack(0, 0, 0, 255);

namespace
{
/// Draws the frame's corners and edges (and the centre when `withCentre`)
/// from nine (or eight, without a centre) consecutive pieces.
void renderFrame(const RectI& r, GuiControlProfile* p, const RectI* pieces, bool withCentre)
{
   // The pieces run row by row from the top left. Without a centre, those after the left edge move
   // down one index, so right is 4 and the bottom right corner is 7.
   const RectI& tl = pieces[0];
   const RectI& top = pieces[1];
   const RectI& tr = pieces[2];
   const RectI& left = pieces[3];
   // In an eight-piece set this index is the right edge; the reference is then used only under
   // that name, as the centre is drawn only when withCentre is set.
   const RectI& centre = pieces[4];
   const RectI& right = withCentre ? pieces[5] : pieces[4];
   const RectI& bl = withCentre ? pieces[6] : pieces[5];
   const RectI& bottom = withCentre ? pieces[7] : pieces[6];
   const RectI& br = withCentre ? pieces[8] : pieces[7];
   const S32 x = r.point.x, y = r.point.y, w = r.extent.x, h = r.extent.y;
   TextureObject* tex = p->mTextureHandle;

   // Clears any tint left by earlier drawing, so the pieces show their own colours.
   dglClearBitmapModulation();
   dglDrawBitmapSR(tex, Point2I(x, y), tl);
   // Corners keep their own size, so the right and bottom ones are placed back from the far edge
   // by their extent: a corner 8 wide in a frame 100 wide starts at x + 92.
   dglDrawBitmapSR(tex, Point2I(x + w - tr.extent.x, y), tr);
   dglDrawBitmapSR(tex, Point2I(x, y + h - bl.extent.y), bl);
   dglDrawBitmapSR(tex, Point2I(x + w - br.extent.x, y + h - br.extent.y), br);

   RectI src = top;
   // The source loses one pixel at each end along the stretched direction, so its end columns are
   // not spread over the edge. A piece 10 wide starting at 20 becomes 8 wide starting at 21. The
   // side edges do the same vertically, the centre both ways.
   src.inset(1, 0);
   // The edge fills the gap between its two corners: with a width of 100 and corners 8 wide it is
   // 84 wide and starts at x + 8.
   dglDrawBitmapStretchSR(tex, RectI(x + tl.extent.x, y, w - tl.extent.x - tr.extent.x, top.extent.y), src);
   src = bottom;
   src.inset(1, 0);
   dglDrawBitmapStretchSR(tex,
                          RectI(x + bl.extent.x, y + h - bottom.extent.y, w - bl.extent.x - br.extent.x,
                                bottom.extent.y),
                          src);
   src = left;
   src.inset(0, 1);
   dglDrawBitmapStretchSR(tex, RectI(x, y + tl.extent.y, left.extent.x, h - tl.extent.y - bl.extent.y), src);
   src = right;
   src.inset(0, 1);
   dglDrawBitmapStretchSR(
      tex, RectI(x + w - right.extent.x, y + tr.extent.y, right.extent.x, h - tr.extent.y - br.extent.y), src);
   if (withCentre)
   {
      src = centre;
      src.inset(1, 1);
      // The centre is bounded by the thickness of the four edges, not by the corners.
      dglDrawBitmapStretchSR(tex,
                             RectI(x + left.extent.x, y + top.extent.y, w - left.extent.x - right.extent.x,
                                   h - top.extent.y - bottom.extent.y),
                             src);
   }
}
}

void renderBorder(RectI& bounds, GuiControlProfile* profile)
{
   if (!profile)
      return;
   const S32 x = bounds.point.x, y = bounds.point.y;
   // R and B are the last column and row inside the bounds: x 10 with width 20 gives R = 29. The
   // lines in the cases below are placed from them, so the border stays within the bounds.
   const S32 R = x + bounds.extent.x - 1, B = y + bounds.extent.y - 1;

   // Positive styles are drawn from the profile's colours, negative ones from its bitmap pieces.
   // Any other value, 0 included, draws nothing.
   switch (profile->mBorder)
   {
   case 1:
      dglDrawRect(bounds, profile->mBorderColor);
      break;
   // Two nested rings with opposite shading: the outer one has the highlight at right and bottom,
   // the inner one at left and top, which gives an etched line.
   case 2:
      dglDrawLine(x + 1, y + 1, x + 1, B - 2, profile->mBevelColorHL);
      dglDrawLine(x + 2, y + 1, R - 2, y + 1, profile->mBevelColorHL);
      dglDrawLine(R, y, R, B, profile->mBevelColorHL);
      dglDrawLine(x, B, R - 1, B, profile->mBevelColorHL);
      dglDrawLine(x, y, R - 1, y, profile->mBorderColorNA);
      dglDrawLine(x, y + 1, x, B - 1, profile->mBorderColorNA);
      dglDrawLine(x + 1, B - 1, R - 1, B - 1, profile->mBorderColorNA);
      dglDrawLine(R - 1, y + 1, R - 1, B - 2, profile->mBorderColorNA);
      break;
   // A sunken look two pixels deep: darker lines at top and left, the highlight on the outer right
   // and bottom, and the fill colour just inside that.
   case 3:
      dglDrawLine(x, B, R, B, profile->mBevelColorHL);
      dglDrawLine(R, y, R, B - 1, profile->mBevelColorHL);
      dglDrawLine(x + 1, B - 1, R - 1, B - 1, profile->mFillColor);
      dglDrawLine(R - 1, y + 1, R - 1, B - 2, profile->mFillColor);
      dglDrawLine(x, y, x, B - 1, profile->mBorderColorNA);
      dglDrawLine(x + 1, y, R - 1, y, profile->mBorderColorNA);
      dglDrawLine(x + 1, y + 1, x + 1, B - 2, profile->mBevelColorLL);
      dglDrawLine(x + 2, y + 1, R - 2, y + 1, profile->mBevelColorLL);
      break;
   // A raised look: highlight at top and left, low light at right and bottom, with a second line
   // inside the right and bottom only.
   case 4:
      dglDrawLine(x, y, x, B - 1, profile->mBevelColorHL);
      dglDrawLine(x + 1, y, R, y, profile->mBevelColorHL);
      dglDrawLine(x, B, R, B, profile->mBevelColorLL);
      dglDrawLine(R, y + 1, R, B - 1, profile->mBevelColorLL);
      dglDrawLine(x + 1, B - 1, R - 1, B - 1, profile->mBorderColor);
      dglDrawLine(R - 1, y + 1, R - 1, B - 2, profile->mBorderColor);
      break;
   case 5:
      renderFilledBorder(bounds, profile);
      break;
   case -1:
      if (profile->mBitmapArrayRects.size() >= 8)
      {
         // Draws the frame alone, so whatever is already inside the bounds stays visible.
         renderFrame(bounds, profile, profile->mBitmapArrayRects.address(), false);
         break;
      }
      renderSizableBitmapBordersFilled(bounds, 1, profile);
      break;
   case -2:
      // A multiplier of 1 selects the first nine pieces of the array.
      renderSizableBitmapBordersFilled(bounds, 1, profile);
      break;
   case -3:
      renderFixedBitmapBordersFilled(bounds, 1, profile);
      break;
   default:
      break;
   }
}

void renderFilledBorder(RectI& bounds, GuiControlProfile* profile)
{
   if (profile)
      renderFilledBorder(bounds, profile->mBorderColor, profile->mFillColor);
}

void renderFilledBorder(RectI& bounds, ColorI& borderColor, ColorI& fillColor)
{
   dglDrawRect(bounds, borderColor);
   RectI fill = bounds;
   // The fill is taken in by one pixel on each side so that it does not cover the outline: bounds
   // of 20 by 10 leave 18 by 8.
   fill.inset(1, 1);
   dglDrawRectFill(fill, fillColor);
}

void renderRaisedBox(RectI& bounds, GuiControlProfile* profile)
{
   if (!profile)
      return;
   const S32 x = bounds.point.x, y = bounds.point.y;
   const S32 R = x + bounds.extent.x - 1, B = y + bounds.extent.y - 1;
   // The fill covers the whole bounds, so it has to come before the edge lines.
   dglDrawRectFill(bounds, profile->mFillColor);
   // The highlight lines stop one pixel short of the far corners, leaving the bottom row and the
   // right column to the low light.
   dglDrawLine(x, y, x, B - 1, profile->mBevelColorHL);
   dglDrawLine(x, y, R - 1, y, profile->mBevelColorHL);
   dglDrawLine(x, B, R, B, profile->mBevelColorLL);
   dglDrawLine(R, B - 1, R, y, profile->mBevelColorLL);
   dglDrawLine(x + 1, B - 1, R - 1, B - 1, profile->mBorderColor);
   dglDrawLine(R - 1, B - 2, R - 1, y + 1, profile->mBorderColor);
}

// Reverses the raised shading with a single ring: highlight at right and bottom, border colour at
// left and top, and no inner line.
void renderSlightlyLoweredBox(RectI& bounds, GuiControlProfile* profile)
{
   if (!profile)
      return;
   const S32 x = bounds.point.x, y = bounds.point.y;
   const S32 R = x + bounds.extent.x - 1, B = y + bounds.extent.y - 1;
   dglDrawRectFill(bounds, profile->mFillColor);
   dglDrawLine(x, B, R, B, profile->mBevelColorHL);
   dglDrawLine(R, y, R, B - 1, profile->mBevelColorHL);
   dglDrawLine(x, y, x, B - 1, profile->mBorderColor);
   dglDrawLine(x + 1, y, R - 1, y, profile->mBorderColor);
}

// Like renderSlightlyLoweredBox, but with the low light at top and left and a second line in the
// border colour inside it, so the box looks deeper.
void renderLoweredBox(RectI& bounds, GuiControlProfile* profile)
{
   if (!profile)
      return;
   const S32 x = bounds.point.x, y = bounds.point.y;
   const S32 R = x + bounds.extent.x - 1, B = y + bounds.extent.y - 1;
   dglDrawRectFill(bounds, profile->mFillColor);
   dglDrawLine(x, B, R, B, profile->mBevelColorHL);
   dglDrawLine(R, B - 1, R, y, profile->mBevelColorHL);
   dglDrawLine(x, y, R - 1, y, profile->mBevelColorLL);
   dglDrawLine(x, y + 1, x, B - 1, profile->mBevelColorLL);
   dglDrawLine(x + 1, y + 1, R - 2, y + 1, profile->mBorderColor);
   dglDrawLine(x + 1, y + 2, x + 1, B - 2, profile->mBorderColor);
}

// Draws a strip of left end, stretched middle and right end. Only the position and width of the
// bounds are used; the height is that of the pieces.
void renderFixedBitmapBordersFilled(RectI& bounds, S32 baseMultiplier, GuiControlProfile* profile)
{
   if (!profile || baseMultiplier < 1)
      return;
   // The multiplier counts sets of three from 1. For 2, the pieces are 3 to 5 and the array must
   // hold at least 6, which the check below ensures before any is read.
   const S32 first = 3 * (baseMultiplier - 1);
   if ((S32)profile->mBitmapArrayRects.size() < 3 * baseMultiplier)
      return;
   const RectI& l = profile->mBitmapArrayRects[first];
   const RectI& m = profile->mBitmapArrayRects[first + 1];
   const RectI& e = profile->mBitmapArrayRects[first + 2];
   TextureObject* tex = profile->mTextureHandle;
   const S32 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x;

   dglClearBitmapModulation();
   dglDrawBitmapSR(tex, Point2I(x, y), l);
   dglDrawBitmapSR(tex, Point2I(x + w - e.extent.x, y), e);
   RectI src = m;
   src.inset(1, 0);
   dglDrawBitmapStretchSR(tex, RectI(x + l.extent.x, y, w - l.extent.x - e.extent.x, m.extent.y), src);
}

void renderSizableBitmapBordersFilled(RectI& bounds, S32 baseMultiplier, GuiControlProfile* profile)
{
   if (!profile || baseMultiplier < 1)
      return;
   // Sets of nine, counted from 1: a multiplier of 2 uses pieces 9 to 17 and needs 18 in the
   // array. With fewer nothing is drawn, as renderFrame itself checks no sizes.
   if ((S32)profile->mBitmapArrayRects.size() < 9 * baseMultiplier)
      return;
   renderFrame(bounds, profile, profile->mBitmapArrayRects.address() + 9 * (baseMultiplier - 1), true);
}

// Takes the index of the first piece instead of a set number, so a frame may start anywhere in the
// array. A startIndex of 9 draws the same as a multiplier of 2 above.
void renderSizableBitmapBordersFilledIndex(RectI& bounds, S32 startIndex, GuiControlProfile* profile)
{
   if (!profile || startIndex < 0)
      return;
   if ((S32)profile->mBitmapArrayRects.size() < startIndex + 9)
      return;
   renderFrame(bounds, profile, profile->mBitmapArrayRects.address() + startIndex, true);
}
