// The scrolling container: layout, scrolling and input.

#include "gui/containers/guiScrollCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "math/mathTypes.h"
#include "platform/platformProcess.h"

// Shows a movable part of its first child and turns bars, wheel, keys and script calls into scroll
// positions. computeSizes is the centre of the layout: it measures the view, decides which bars
// appear, pulls the content back into view and then places the bar rectangles and thumbs. Input is
// mapped to a Region, scrollByRegion turns that into a distance, and scrollTo limits it and moves
// the children the opposite way. mScrollPos, mContentPos and the children's real positions have to
// change together, which is why scrolling passes through scrollTo and moveChildren. Pointer
// presses add state that lasts until release and that onPreRender uses for repeating.
IMPLEMENT_CONOBJECT(GuiScrollCtrl);

namespace
{
const EnumTable::Enums scrollBarEnums[] = {
   {GuiScrollCtrl::ScrollBarAlwaysOn, "alwaysOn"},
   {GuiScrollCtrl::ScrollBarAlwaysOff, "alwaysOff"},
   {GuiScrollCtrl::ScrollBarDynamic, "dynamic"},
};
// The count has to match the number of entries above.
const EnumTable gScrollBarTable(3, scrollBarEnums);

enum
{
   KeyPageDown = 11,
   KeyPageUp = 12,
   KeyLeft = 15,
   KeyUp = 16,
   KeyRight = 17,
   KeyDown = 18
};

// These times are in milliseconds. The first delay is added to the press time, and the repeat
// interval then counts on top of it.
const U32 kFirstRepeatDelay = 500;
const U32 kArrowRepeat = 20;
const U32 kPageRepeat = 200;
const U8 kControlKeys = 0x0C;

/// A size that unsigned arithmetic may meet: never below 0.
U32 nonNegative(S32 v)
{
   return v > 0 ? (U32)v : 0;
}

/// How far (dx) the content moves on one axis to sit back inside the view.
S32 pullBack(S32 viewPos, S32 viewExt, S32 contentPos, S32 contentExt)
{
   // A content edge that lies inside the view's start is moved back onto it, so the result is
   // negative here.
   if (viewPos < contentPos)
      return viewPos - contentPos;
   // A positive gap is empty space after the content's end. With the view at 1 and 100 long,
   // content at -80 and 150 long ends at 70, so the gap is 31 and the content moves to -49.
   // Content shorter than the view is held by the second limit and stops at the view's start.
   const S32 gap = (viewPos + viewExt) - (contentPos + contentExt);
   if (gap > 0)
      return getMin(gap, viewPos - contentPos);
   return 0;
}

/// Thumb length and position along one enabled bar. Lengths are limited to
/// the track, and a thumb that fills it sits at the track's start.
void thumbOnTrack(bool constant, S32 base, S32 view, S32 content, S32 scroll, S32 trackPos, S32 trackLen,
                  S32& size, S32& pos)
{
   // The products are formed in 64 bits, so large contents cannot overflow them, and negative
   // lengths count as 0.
   const U64 track = nonNegative(trackLen);
   U64 len = nonNegative(base);
   // The thumb takes the same share of the track as the view takes of the content, but is never
   // shorter than its base: a view of 100 over 400 on a track of 168 gives 42.
   if (!constant && content > 0)
      len = getMax(len, (U64)nonNegative(view) * track / (U64)content);
   if (len > track)
      len = track;
   size = (S32)len;
   const U64 range = nonNegative(content - view);
   // The free part of the track maps onto the scroll range. Continuing with a scroll of 150 out of
   // 300, the thumb sits 150 * (168 - 42) / 300 = 63 past the track's start. A range of 0 would
   // divide by zero, so it gives the start.
   pos = trackPos + (range ? (S32)((U64)nonNegative(scroll) * (track - len) / range) : 0);
}
}

GuiScrollCtrl::GuiScrollCtrl()
   : mWillFirstRespond(true), mForceHScrollBar(ScrollBarAlwaysOn), mForceVScrollBar(ScrollBarAlwaysOn),
     mUseConstantHeightThumb(false), mChildMargin(0, 0), mScrollBarThickness(16), mScrollBarArrowBtnLength(16),
     mScrollBarDragTolerance(130), mBaseThumbSize(0), mHasBarPieces(false), mHBarShown(false), mVBarShown(false),
     mHBarEnabled(false), mVBarEnabled(false), mHThumbSize(0), mHThumbPos(0), mVThumbSize(0), mVThumbPos(0),
     mDepressed(false), mHitRegion(None), mLastUpdated(0), mThumbMouseDelta(0)
{
   mBounds.extent.set(200, 200);
   mIsContainer = true;
}

void GuiScrollCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("willFirstRespond", TypeBool, Offset(mWillFirstRespond, GuiScrollCtrl));
   addField("hScrollBar", TypeEnum, Offset(mForceHScrollBar, GuiScrollCtrl), 1, &gScrollBarTable);
   addField("vScrollBar", TypeEnum, Offset(mForceVScrollBar, GuiScrollCtrl), 1, &gScrollBarTable);
   addField("constantThumbHeight", TypeBool, Offset(mUseConstantHeightThumb, GuiScrollCtrl));
   addField("childMargin", TypePoint2I, Offset(mChildMargin, GuiScrollCtrl));
}

// Without a profile a border of 1 is assumed, so the layout also works before one is set.
S32 GuiScrollCtrl::borderThickness() const
{
   GuiControlProfile* profile = mProfile;
   return profile ? profile->mBorderThickness : 1;
}

//---------------------------------------------------------------- layout

// The scripts of the children (as they wake, or as they and the parent
// hear of the new size) may delete the scroll control.
void GuiScrollCtrl::addObject(SimObject* obj)
{
   SimObjectPtr<GuiScrollCtrl> alive(this);
   Parent::addObject(obj);
   if (!alive.isNull())
      computeSizes();
}

void GuiScrollCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   SimObjectPtr<GuiScrollCtrl> alive(this);
   Parent::resize(newPosition, newExtent);
   if (!alive.isNull())
      computeSizes();
}

void GuiScrollCtrl::childResized(GuiControl* child)
{
   Parent::childResized(child);
   // A child that changed size can alter which bars are needed and how far the content may scroll,
   // so the whole layout is redone.
   computeSizes();
}

// Only the first child counts as the content that is measured. False means there is none, and the
// stored position and extent are left as they were.
bool GuiScrollCtrl::calcChildExtents()
{
   if (!size())
      return false;
   GuiControl* content = static_cast<GuiControl*>(at(0));
   mContentPos = content->getPosition();
   mContentExt = content->getExtent();
   return true;
}

// Shifts every child by the same amount, though only the first one sets the scroll range.
// mContentPos moves along, so it still matches the first child without being read again.
void GuiScrollCtrl::moveChildren(const Point2I& delta)
{
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* ctrl = static_cast<GuiControl*>(at(i));
      ctrl->storePosition(ctrl->getPosition() + delta);
   }
   mContentPos += delta;
}

// The steps depend on each other: bars reduce the view, the reduced view decides how far the
// content is pulled back, and the scroll position, rectangles and thumbs follow from that. Without
// a child the view is not reduced and no bar is enabled.
void GuiScrollCtrl::computeSizes()
{
   const S32 b = borderThickness();
   mViewPos.set(b + mChildMargin.x, b + mChildMargin.y);
   mViewExtent = mBounds.extent - mChildMargin * 2 - Point2I(b, b) * 2;
   // Shown means that the bar takes up room; enabled means that the content exceeds the view on
   // that axis. An "alwaysOff" bar can be enabled without being shown, and wheel and keys still
   // scroll then.
   mHBarEnabled = mVBarEnabled = false;
   mHBarShown = mForceHScrollBar == ScrollBarAlwaysOn;
   mVBarShown = mForceVScrollBar == ScrollBarAlwaysOn;
   setUpdate();

   if (calcChildExtents())
   {
      if (mVBarShown)
         mViewExtent.x -= mScrollBarThickness;
      if (mHBarShown)
         mViewExtent.y -= mScrollBarThickness;

      // The horizontal test comes first, so its bar has already lowered the view when the height
      // is tested.
      if (mContentExt.x > mViewExtent.x && mForceHScrollBar == ScrollBarDynamic)
      {
         mHBarShown = true;
         mViewExtent.y -= mScrollBarThickness;
      }
      if (mContentExt.y > mViewExtent.y && mForceVScrollBar == ScrollBarDynamic)
      {
         mVBarShown = true;
         mViewExtent.x -= mScrollBarThickness;
         // The vertical bar narrows the view, so the width is tested once more. With a view of
         // 198x198 and bars of 16, content of 190x300 fits in width at first; the vertical bar
         // leaves 182, and now the horizontal bar is needed too.
         if (mContentExt.x > mViewExtent.x && !mHBarShown && mForceHScrollBar == ScrollBarDynamic)
         {
            mHBarShown = true;
            mViewExtent.y -= mScrollBarThickness;
         }
      }

      const Point2I delta(pullBack(mViewPos.x, mViewExtent.x, mContentPos.x, mContentExt.x),
                          pullBack(mViewPos.y, mViewExtent.y, mContentPos.y, mContentExt.y));
      if (delta.x || delta.y)
         moveChildren(delta);

      mHBarEnabled = mContentExt.x > mViewExtent.x;
      mVBarEnabled = mContentExt.y > mViewExtent.y;
      // Taken after the pull-back, which may have changed mContentPos. A view at 1 and content at
      // -49 give a scroll position of 50.
      mScrollPos = mViewPos - mContentPos;
   }

   calcScrollRects();
   calcThumbs();
}

// Rectangles of a hidden bar keep their old values, so a reader has to check the shown flag first.
void GuiScrollCtrl::calcScrollRects()
{
   const S32 b = borderThickness();
   const S32 t = mScrollBarThickness, len = mScrollBarArrowBtnLength;
   const S32 w = mBounds.extent.x, h = mBounds.extent.y;
   if (mHBarShown)
   {
      const S32 y = h - b - t - 1;
      // When both bars show, the right arrow stops short of the vertical bar, leaving the corner
      // free.
      const S32 rightX = w - b - (mVBarShown ? t : 0) - len;
      mLeftArrowRect.set(Point2I(b, y), Point2I(len, t));
      mRightArrowRect.set(Point2I(rightX, y), Point2I(len, t));
      mHTrackRect.set(Point2I(b + len, y), Point2I(rightX - (b + len), t));
   }
   if (mVBarShown)
   {
      const S32 x = w - b - t;
      // The extra 1 matches the 1 in the horizontal bar's y. At 200x200 with a border of 1 and
      // sizes of 16, the down arrow covers 166 to 181 and the horizontal bar begins at 182.
      const S32 downY = h - b - len - (mHBarShown ? t + 1 : 0);
      mUpArrowRect.set(Point2I(x, b), Point2I(t, len));
      mDownArrowRect.set(Point2I(x, downY), Point2I(t, len));
      mVTrackRect.set(Point2I(x, b + len), Point2I(t, downY - (b + len)));
   }
}

void GuiScrollCtrl::calcThumbs()
{
   if (mHBarEnabled)
      thumbOnTrack(mUseConstantHeightThumb, mBaseThumbSize, mViewExtent.x, mContentExt.x, mScrollPos.x,
                   mHTrackRect.point.x, mHTrackRect.extent.x, mHThumbSize, mHThumbPos);
   if (mVBarEnabled)
      thumbOnTrack(mUseConstantHeightThumb, mBaseThumbSize, mViewExtent.y, mContentExt.y, mScrollPos.y,
                   mVTrackRect.point.y, mVTrackRect.extent.y, mVThumbSize, mVThumbPos);
}

// Tests the vertical bar first, and skips a bar that is hidden or has nothing to scroll. On the
// track, the part before the thumb and the part after it become the page regions.
GuiScrollCtrl::Region GuiScrollCtrl::findHitRegion(const Point2I& pt)
{
   if (mVBarEnabled && mVBarShown)
   {
      if (mUpArrowRect.pointInRect(pt))
         return UpArrow;
      if (mDownArrowRect.pointInRect(pt))
         return DownArrow;
      if (mVTrackRect.pointInRect(pt))
      {
         if (pt.y < mVThumbPos)
            return UpPage;
         if (pt.y < mVThumbPos + mVThumbSize)
            return VertThumb;
         return DownPage;
      }
   }
   if (mHBarEnabled && mHBarShown)
   {
      if (mLeftArrowRect.pointInRect(pt))
         return LeftArrow;
      if (mRightArrowRect.pointInRect(pt))
         return RightArrow;
      if (mHTrackRect.pointInRect(pt))
      {
         if (pt.x < mHThumbPos)
            return LeftPage;
         if (pt.x < mHThumbPos + mHThumbSize)
            return HorizThumb;
         return RightPage;
      }
   }
   return None;
}

//---------------------------------------------------------------- scrolling

void GuiScrollCtrl::scrollTo(S32 x, S32 y)
{
   if (!size())
      return;
   setUpdate();
   // The upper bound first: content smaller than the view scrolls to 0.
   x = getMax(getMin(x, mContentExt.x - mViewExtent.x), 0);
   y = getMax(getMin(y, mContentExt.y - mViewExtent.y), 0);
   const Point2I delta(x - mScrollPos.x, y - mScrollPos.y);
   mScrollPos.set(x, y);
   // Scrolling forward moves the children backward, hence the sign.
   if (delta.x || delta.y)
      moveChildren(-delta);
   calcThumbs();
}

void GuiScrollCtrl::scrollDelta(S32 dx, S32 dy)
{
   scrollTo(mScrollPos.x + dx, mScrollPos.y + dy);
}

// Moves the least distance that brings the rectangle, given in content coordinates, into view.
void GuiScrollCtrl::scrollRectVisible(RectI rect)
{
   // Cutting the size to the view makes an oversized rectangle line up by its start, since its end
   // could not fit as well.
   rect.extent.x = getMin(rect.extent.x, mViewExtent.x);
   rect.extent.y = getMin(rect.extent.y, mViewExtent.y);
   auto axis = [](S32 pos, S32 ext, S32 scroll, S32 view) {
      if (pos < scroll)
         return pos - scroll;
      // With a scroll of 50 and a view of 100, a rectangle at 140 that is 30 long ends 20 past the
      // view, so the view moves by 20; one at 30 gives -20 above.
      const S32 past = pos + ext - (scroll + view);
      return past > 0 ? past : 0;
   };
   const S32 dx = axis(rect.point.x, rect.extent.x, mScrollPos.x, mViewExtent.x);
   const S32 dy = axis(rect.point.y, rect.extent.y, mScrollPos.y, mViewExtent.y);
   if (dx || dy)
      scrollDelta(dx, dy);
}

// Thumb regions and None match no case and scroll nothing, so callers may pass whatever
// findHitRegion returned.
void GuiScrollCtrl::scrollByRegion(Region reg)
{
   setUpdate();
   if (!size())
      return;
   U32 rowHeight, columnWidth;
   // The content decides how large a line step is, for arrows and keys alike.
   static_cast<GuiControl*>(at(0))->getScrollLineSizes(&rowHeight, &columnWidth);
   const U32 viewH = nonNegative(mViewExtent.y), viewW = nonNegative(mViewExtent.x);
   // A page leaves one row of the old view in sight: a view of 182 with rows of 18 moves by 164. A
   // view no taller than a row still moves by 1, so paging cannot stall or turn round.
   const S32 pageV = viewH > rowHeight ? (S32)(viewH - rowHeight) : 1;
   const S32 pageH = viewW > columnWidth ? (S32)(viewW - columnWidth) : 1;

   if (mVBarEnabled)
   {
      switch (reg)
      {
      case UpArrow: scrollDelta(0, -(S32)rowHeight); break;
      case DownArrow: scrollDelta(0, (S32)rowHeight); break;
      case UpPage: scrollDelta(0, -pageV); break;
      case DownPage: scrollDelta(0, pageV); break;
      default: break;
      }
   }
   if (mHBarEnabled)
   {
      switch (reg)
      {
      case LeftArrow: scrollDelta(-(S32)columnWidth, 0); break;
      case RightArrow: scrollDelta((S32)columnWidth, 0); break;
      case LeftPage: scrollDelta(-pageH, 0); break;
      case RightPage: scrollDelta(pageH, 0); break;
      default: break;
      }
   }
}

void GuiScrollCtrl::autoScroll(Region reg)
{
   scrollByRegion(reg);
}

//---------------------------------------------------------------- wake and sleep

bool GuiScrollCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Reset first, so a profile that no longer has enough pieces does not leave the flag from an
   // earlier wake.
   mHasBarPieces = false;
   if (GuiControlProfile* profile = mProfile)
   {
      mTextureHandle = profile->mTextureHandle;
      if (mTextureHandle.isValid())
         mTextureHandle.setFilterNearest();
      // A profile short of pieces keeps the default sizes and draws no bar.
      if (profile->constructBitmapArray() >= BmpCount && mTextureHandle.isValid())
      {
         const Vector<RectI>& pieces = profile->mBitmapArrayRects;
         // The two caps set the smallest thumb, which keeps them from overlapping.
         mBaseThumbSize = pieces[BmpVThumbTopCap].extent.y + pieces[BmpVThumbBottomCap].extent.y;
         mScrollBarThickness = pieces[BmpVPage].extent.x;
         mScrollBarArrowBtnLength = pieces[BmpUp].extent.y;
         mHasBarPieces = true;
      }
   }
   // Has to follow the piece sizes above, since the bar thickness and the arrow length enter the
   // layout.
   computeSizes();
   return true;
}

void GuiScrollCtrl::onSleep()
{
   // The "onSleep" script may delete the control; its destructor then
   // releases what is left.
   SimObjectPtr<GuiScrollCtrl> alive(this);
   Parent::onSleep();
   if (alive.isNull())
      return;
   mTextureHandle = TextureHandle();
   mHasBarPieces = false;
}

//---------------------------------------------------------------- pointer

GuiControl* GuiScrollCtrl::findHitControl(const Point2I& pt, S32 initialLayer)
{
   const S32 b = borderThickness();
   const S32 w = mBounds.extent.x, h = mBounds.extent.y;
   if (pt.x < b || pt.y < b)
      return this;
   if (pt.x >= w - b - (mVBarShown ? mScrollBarThickness : 0) || pt.y >= h - b - (mHBarShown ? mScrollBarThickness : 0))
      return this;
   return Parent::findHitControl(pt, initialLayer);
}

void GuiScrollCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mouseLock())
      return;
   setUpdate();
   const Point2I pt = globalToLocalCoord(event.mousePoint);
   // Kept for the whole press: dragging and repeating refer to the region where the press began,
   // not to the one under the pointer.
   mHitRegion = findHitRegion(pt);
   mDepressed = true;
   // Set in the future, so the first repeat waits for this delay and the interval: more than 520
   // ms for arrows and more than 700 ms for pages.
   mLastUpdated = Platform::getVirtualMilliseconds() + kFirstRepeatDelay;
   scrollByRegion(mHitRegion);
   if (mHitRegion == VertThumb)
   {
      mChildRelPosAnchor = mScrollPos;
      // The distance from the thumb's start to the pointer, which keeps the thumb from jumping to
      // the pointer when the drag begins.
      mThumbMouseDelta = pt.y - mVThumbPos;
   }
   else if (mHitRegion == HorizThumb)
   {
      mChildRelPosAnchor = mScrollPos;
      mThumbMouseDelta = pt.x - mHThumbPos;
   }
}

void GuiScrollCtrl::onPreRender()
{
   Parent::onPreRender();
   // This test and the one for the delay rely on the order of Region's values: arrows up to
   // RightArrow, then pages up to DownPage, with the thumbs and None beyond. Reordering them would
   // change what repeats.
   if (!mDepressed || mHitRegion > DownPage)
      return;
   // A press that ended on another control (a finger lifted or moved off
   // the bar) stops the repeat as a release here would.
   GuiCanvas* root = getRoot();
   if (root && !root->mouseButtonDown())
   {
      // An empty event will do, because onMouseUp does not read it.
      onMouseUp(GuiEvent());
      return;
   }
   const U32 delay = mHitRegion <= RightArrow ? kArrowRepeat : kPageRepeat;
   const U32 now = Platform::getVirtualMilliseconds();
   // The signed difference is negative while mLastUpdated still lies ahead, and stays right when
   // the millisecond counter wraps.
   const S32 since = (S32)(now - mLastUpdated);
   if (since > 0 && (U32)since > delay)
   {
      mLastUpdated = now;
      scrollByRegion(mHitRegion);
   }
}

void GuiScrollCtrl::onMouseDragged(const GuiEvent& event)
{
   const Point2I pt = globalToLocalCoord(event.mousePoint);
   setUpdate();
   if (mHitRegion != VertThumb && mHitRegion != HorizThumb)
   {
      // For arrows and pages, leaving the region pauses the repeat and coming back resumes it.
      mDepressed = findHitRegion(pt) == mHitRegion;
      return;
   }

   const bool vertical = mHitRegion == VertThumb;
   const RectI& track = vertical ? mVTrackRect : mHTrackRect;
   const S32 tol = mScrollBarDragTolerance;
   const bool near = pt.x >= track.point.x - tol && pt.x <= track.point.x + tol + track.extent.x - 1 &&
                     pt.y >= track.point.y - tol && pt.y <= track.point.y + tol + track.extent.y - 1;
   // Straying too far from the track returns the view to where it stood at the press. The drag
   // goes on, so coming back near the track picks the thumb up again.
   if (!near)
   {
      scrollTo(mChildRelPosAnchor.x, mChildRelPosAnchor.y);
      return;
   }

   const S32 along = vertical ? pt.y : pt.x;
   const S32 thumbPos = vertical ? mVThumbPos : mHThumbPos;
   const S32 newPos = along - mThumbMouseDelta;
   if (newPos == thumbPos)
      return;
   // The free length of the track, the same quantity thumbOnTrack multiplies by.
   const S32 divisor = vertical ? mVTrackRect.extent.y - mVThumbSize : mHTrackRect.extent.x - mHThumbSize;
   // A thumb that fills its track has nowhere to go.
   if (divisor <= 0)
      return;
   if (vertical)
      scrollTo(mChildRelPosAnchor.x, (mContentExt.y - mViewExtent.y) * (newPos - track.point.y) / divisor);
   else
      scrollTo((mContentExt.x - mViewExtent.x) * (newPos - track.point.x) / divisor, mChildRelPosAnchor.y);
}

void GuiScrollCtrl::onMouseUp(const GuiEvent&)
{
   // Without the lock no press is in progress here, so there is no press state to clear.
   if (!mouseUnlock())
      return;
   setUpdate();
   mHitRegion = None;
   mDepressed = false;
}

bool GuiScrollCtrl::onWheel(const GuiEvent& event, bool up)
{
   if (!mAwake || !mVisible)
      return false;
   // Remembered to tell afterwards whether the wheel moved anything.
   const Point2I before = mContentPos;
   const bool page = (event.modifier & kControlKeys) != 0;
   scrollByRegion(up ? (page ? UpPage : UpArrow) : (page ? DownPage : DownArrow));
   // The children's moves run scripts that may delete children or this
   // control (or its screen): the handling ends when this control goes, and
   // the walk survives children that go.
   SimObjectPin pin(this);
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = static_cast<GuiControl*>(at(i));
      if (child->isDead())
         continue;
      // The content moved under a pointer that stood still, so the children are told of a move to
      // renew what lies beneath it.
      child->onMouseMove(event);
      if (!pin.alive())
         return true;
      // A child's script may have changed the list, so the walk takes its index from walkedChild
      // instead of trusting i.
      i = walkedChild(i, child);
   }
   GuiControl* parent = getParent();
   // A wheel turn that moved nothing, as at the end of the content, goes to the parent, so that
   // nested scroll controls take over from one another.
   if (parent && mContentPos == before)
      return up ? parent->onMouseWheelUp(event) : parent->onMouseWheelDown(event);
   return true;
}

bool GuiScrollCtrl::onMouseWheelUp(const GuiEvent& event)
{
   return onWheel(event, true);
}

bool GuiScrollCtrl::onMouseWheelDown(const GuiEvent& event)
{
   return onWheel(event, false);
}

bool GuiScrollCtrl::onKeyDown(const GuiEvent& event)
{
   // With mWillFirstRespond off, the scroll keys are left to the parent class like the others.
   if (mWillFirstRespond)
   {
      Region reg = None;
      switch (event.keyCode)
      {
      case KeyPageDown: reg = DownPage; break;
      case KeyPageUp: reg = UpPage; break;
      case KeyLeft: reg = LeftArrow; break;
      case KeyUp: reg = UpArrow; break;
      case KeyRight: reg = RightArrow; break;
      case KeyDown: reg = DownArrow; break;
      default: break;
      }
      if (reg != None)
      {
         scrollByRegion(reg);
         // The key counts as handled even when the content was already at its end.
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

//---------------------------------------------------------------- script

ConsoleMethod(GuiScrollCtrl, scrollToTop, void, 2, 2,
              "() Use the scrollToTop method to scroll the scroll control to the top of the child content area.\n"
              "@return No return value.\n@sa scrollToBottom")
{
   object->scrollTo(0, 0);
}

ConsoleMethod(GuiScrollCtrl, scrollToBottom, void, 2, 2,
              "() Use the scrollToBottom method to scroll the scroll control to the bottom of the child content "
              "area.\n@return No return value.\n@sa scrollToTop")
{
   // The largest S32 asks for more than any content has, and scrollTo cuts it to the last
   // position. The x of 0 also returns the view to the left edge.
   object->scrollTo(0, 0x7FFFFFFF);
}

ConsoleMethod(GuiScrollCtrl, setScrollPosition, void, 4, 4,
              "(x, y) - scrolls the scroll control to the specified position.")
{
   // Values out of range are allowed, since scrollTo limits them; text that is not a number reads
   // as 0.
   object->scrollTo(dAtoi(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionX, S32, 2, 2,
              "() - get the current x scroll position of the scroll control.")
{
   return object->getScrollPosition().x;
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionY, S32, 2, 2,
              "() - get the current y scroll position of the scroll control.")
{
   return object->getScrollPosition().y;
}
