// The scrolling container's drawing: frame, bars from the profile's pieces,
// the corner, and the children clipped to the view.

#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiDefaultControlRender.h"

// Paints the scroll container from back to front: fill and border, then the bars, then the
// children clipped to the view rectangle. onRender decides which bars are shown; each bar routine
// walks a pen point along its bar, using drawPiece for parts at their own size and drawStretched
// for track and thumb middles. Positions come from a layout made beforehand in control
// coordinates, so the offset is added to them. These methods only read that layout.
void GuiScrollCtrl::drawPiece(const Point2I& at, S32 piece)
{
   dglDrawBitmapSR(mTextureHandle, at, mProfile->mBitmapArrayRects[piece]);
}

void GuiScrollCtrl::drawStretched(const RectI& dst, S32 piece)
{
   dglDrawBitmapStretchSR(mTextureHandle, dst, mProfile->mBitmapArrayRects[piece]);
}

void GuiScrollCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (GuiControlProfile* profile = mProfile)
   {
      RectI r(offset, mBounds.extent);
      if (profile->mOpaque)
         dglDrawRectFill(r, profile->mFillColor);
      if (profile->mBorder)
         renderFilledBorder(r, profile);
   }

   // The bars need every piece and the texture (checked at wake).
   if (mHasBarPieces && !mProfile.isNull())
   {
      // The modulation colour is shared drawing state; a tint left by earlier drawing would
      // otherwise colour the pieces.
      dglClearBitmapModulation();
      if (mVBarShown)
         drawVScrollBar(offset);
      if (mHBarShown)
         drawHScrollBar(offset);
      if (mVBarShown && mHBarShown)
         drawScrollCorner(offset);
   }

   RectI contentRect(offset + mViewPos, mViewExtent);
   // intersect trims contentRect to the area being updated, and the trimmed rectangle serves the
   // children as both clip and update area. Without an overlap they are skipped altogether.
   if (contentRect.intersect(updateRect))
   {
      dglSetClipRect(contentRect);
      renderChildControls(offset, contentRect);
   }
}

void GuiScrollCtrl::drawBorder(const Point2I&, bool)
{
}

void GuiScrollCtrl::drawVScrollBar(const Point2I& offset)
{
   const Vector<RectI>& pieces = mProfile->mBitmapArrayRects;
   Point2I p = offset + mUpArrowRect.point;

   // A piece index is a group start plus a state: BmpUp + BmpDisabled is 0 + 2 = 2, and a held
   // down arrow is 3 + 1 = 4. Disabled wins over held.
   const S32 up = !mVBarEnabled ? BmpUp + BmpDisabled : (mDepressed && mHitRegion == UpArrow ? BmpUp + BmpHilite : BmpUp);
   drawPiece(p, up);
   p.y += mScrollBarArrowBtnLength;

   S32 end, track;
   // When enabled, the first track stretch stops at the thumb; when disabled there is no thumb,
   // and one stretch runs to the down arrow.
   if (mVBarEnabled)
   {
      end = offset.y + mVThumbPos;
      track = (mDepressed && mHitRegion == UpPage) ? BmpVPage + BmpHilite : BmpVPage;
   }
   else
   {
      end = offset.y + mDownArrowRect.point.y;
      track = BmpVPage + BmpDisabled;
   }
   if (p.y < end)
      drawStretched(RectI(p.x, p.y, pieces[track].extent.x, end - p.y), track);
   p.y = end;

   if (mVBarEnabled)
   {
      const bool held = mDepressed && mHitRegion == VertThumb;
      const S32 top = held ? BmpVThumbTopCap + BmpHilite : BmpVThumbTopCap;
      const S32 mid = held ? BmpVThumb + BmpHilite : BmpVThumb;
      const S32 bottom = held ? BmpVThumbBottomCap + BmpHilite : BmpVThumbBottomCap;

      drawPiece(p, top);
      p.y += pieces[top].extent.y;
      // The middle fills what the caps leave. With the thumb at 40, 30 long and caps of 5, the top
      // cap covers 40 to 45, the middle 45 to 65 and the bottom cap 65 to 70. If the caps leave no
      // room, the pen stays put and the bottom cap follows the top one directly.
      end = offset.y + mVThumbPos + mVThumbSize - pieces[bottom].extent.y;
      if (end > p.y)
      {
         drawStretched(RectI(p.x, p.y, pieces[mid].extent.x, end - p.y), mid);
         p.y = end;
      }
      drawPiece(p, bottom);
      p.y += pieces[bottom].extent.y;

      end = offset.y + mVTrackRect.point.y + mVTrackRect.extent.y - 1;
      track = (mDepressed && mHitRegion == DownPage) ? BmpVPage + BmpHilite : BmpVPage;
      if (p.y < end)
         drawStretched(RectI(p.x, p.y, pieces[track].extent.x, end - p.y), track);
      p.y = end;
   }

   const S32 down =
      !mVBarEnabled ? BmpDown + BmpDisabled : (mDepressed && mHitRegion == DownArrow ? BmpDown + BmpHilite : BmpDown);
   drawPiece(p, down);
}

void GuiScrollCtrl::drawHScrollBar(const Point2I& offset)
{
   const Vector<RectI>& pieces = mProfile->mBitmapArrayRects;
   Point2I p = offset + mLeftArrowRect.point;

   const S32 left =
      !mHBarEnabled ? BmpLeft + BmpDisabled : (mDepressed && mHitRegion == LeftArrow ? BmpLeft + BmpHilite : BmpLeft);
   drawPiece(p, left);
   p.x += pieces[left].extent.x;

   S32 end, track;
   if (mHBarEnabled)
   {
      end = offset.x + mHThumbPos;
      track = (mDepressed && mHitRegion == LeftPage) ? BmpHPage + BmpHilite : BmpHPage;
   }
   else
   {
      end = offset.x + mRightArrowRect.point.x;
      track = BmpHPage + BmpDisabled;
   }
   if (p.x < end)
      drawStretched(RectI(p.x, p.y, end - p.x, pieces[track].extent.y), track);
   p.x = end;

   if (mHBarEnabled)
   {
      const bool held = mDepressed && mHitRegion == HorizThumb;
      const S32 first = held ? BmpHThumbLeftCap + BmpHilite : BmpHThumbLeftCap;
      const S32 mid = held ? BmpHThumb + BmpHilite : BmpHThumb;
      const S32 last = held ? BmpHThumbRightCap + BmpHilite : BmpHThumbRightCap;

      drawPiece(p, first);
      p.x += pieces[first].extent.x;
      end = offset.x + mHThumbPos + mHThumbSize - pieces[last].extent.x;
      if (end > p.x)
      {
         drawStretched(RectI(p.x, p.y, end - p.x, pieces[mid].extent.y), mid);
         p.x = end;
      }
      drawPiece(p, last);
      p.x += pieces[last].extent.x;

      end = offset.x + mHTrackRect.point.x + mHTrackRect.extent.x - 1;
      track = (mDepressed && mHitRegion == RightPage) ? BmpHPage + BmpHilite : BmpHPage;
      if (p.x < end)
         drawStretched(RectI(p.x, p.y, end - p.x, pieces[track].extent.y), track);
      p.x = end;
   }

   const S32 right = !mHBarEnabled ? BmpRight + BmpDisabled
                                   : (mDepressed && mHitRegion == RightArrow ? BmpRight + BmpHilite : BmpRight);
   drawPiece(p, right);
}

void GuiScrollCtrl::drawScrollCorner(const Point2I& offset)
{
   // The corner starts where the right arrow ends: an arrow at x 180 and 16 wide puts it at 196.
   // BmpResize is a single piece without states, so holding or disabling a bar does not change it.
   drawPiece(offset + Point2I(mRightArrowRect.point.x + mRightArrowRect.extent.x, mRightArrowRect.point.y), BmpResize);
}
