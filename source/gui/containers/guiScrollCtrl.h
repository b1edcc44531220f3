#ifndef _KORVANE_GUISCROLLCTRL_H_
#define _KORVANE_GUISCROLLCTRL_H_

// The scrolling container: its first child (the content) is seen through a
// view rectangle, and every child moves to scroll. Vertical and horizontal
// bars are drawn from the profile's bitmap array; arrows and page areas
// repeat while held, thumbs drag, and the wheel, the arrow and page keys
// and scripts scroll too. Grids, lists and text views ask it to bring a
// rectangle into view.

#include "dgl/gTexManager.h"
#include "gui/core/guiControl.h"

class GuiScrollCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum BarBehavior
   {
      ScrollBarAlwaysOn = 0,
      ScrollBarAlwaysOff = 1,
      ScrollBarDynamic = 2
   };

   enum Region
   {
      UpArrow = 0,
      DownArrow,
      LeftArrow,
      RightArrow,
      UpPage,
      DownPage,
      LeftPage,
      RightPage,
      VertThumb,
      HorizThumb,
      None
   };

   /// Pieces of the profile's bitmap array the bars are drawn from.
   enum Piece
   {
      BmpUp = 0,
      BmpDown = 3,
      BmpVThumbTopCap = 6,
      BmpVThumb = 9,
      BmpVThumbBottomCap = 12,
      BmpVPage = 15,
      BmpLeft = 18,
      BmpRight = 21,
      BmpHThumbLeftCap = 24,
      BmpHThumb = 27,
      BmpHThumbRightCap = 30,
      BmpHPage = 33,
      BmpResize = 36,
      BmpCount = 37
   };
   /// Offsets into a piece group.
   enum
   {
      BmpStates = 3,
      BmpNormal = 0,
      BmpHilite = 1,
      BmpDisabled = 2
   };

protected:
   // Persistent fields.
   bool mWillFirstRespond;
   S32 mForceHScrollBar;
   S32 mForceVScrollBar;
   bool mUseConstantHeightThumb;
   Point2I mChildMargin;

   S32 mScrollBarThickness;
   S32 mScrollBarArrowBtnLength;
   S32 mScrollBarDragTolerance;
   S32 mBaseThumbSize;
   /// The profile holds every bar piece (checked at wake).
   bool mHasBarPieces;

   bool mHBarShown, mVBarShown;
   bool mHBarEnabled, mVBarEnabled;

   Point2I mViewPos, mViewExtent;
   Point2I mContentPos, mContentExt;
   Point2I mScrollPos;

   S32 mHThumbSize, mHThumbPos;
   S32 mVThumbSize, mVThumbPos;

   RectI mUpArrowRect, mDownArrowRect, mLeftArrowRect, mRightArrowRect;
   RectI mHTrackRect, mVTrackRect;

   bool mDepressed;
   Region mHitRegion;
   U32 mLastUpdated;
   Point2I mChildRelPosAnchor;
   S32 mThumbMouseDelta;

   TextureHandle mTextureHandle;

   /// Lays out the view and the bars around the content.
   void computeSizes();
   /// Thumb lengths and positions of the enabled bars.
   void calcThumbs();
   /// Moves every child by the change of scroll position.
   void moveChildren(const Point2I& delta);

   void drawPiece(const Point2I& at, S32 piece);
   void drawStretched(const RectI& dst, S32 piece);

public:
   GuiScrollCtrl();
   DECLARE_CONOBJECT(GuiScrollCtrl);
   static void initPersistFields();

   //------------------------------------------------------------ scrolling
   Region findHitRegion(const Point2I& localPoint);
   void scrollTo(S32 x, S32 y);
   void scrollDelta(S32 dx, S32 dy);
   /// Brings a rectangle of content coordinates into view with the smallest scroll.
   void scrollRectVisible(RectI rect);
   void scrollByRegion(Region reg);
   void autoScroll(Region reg);

   //------------------------------------------------------------ state
   const Point2I& getScrollPosition() const { return mScrollPos; }
   const Point2I& getViewPosition() const { return mViewPos; }
   const Point2I& getViewExtent() const { return mViewExtent; }
   const Point2I& getContentExtent() const { return mContentExt; }
   /// The content child's position as last recorded by the layout.
   const Point2I& getContentPosition() const { return mContentPos; }
   bool isHBarShown() const { return mHBarShown; }
   bool isVBarShown() const { return mVBarShown; }
   bool isHBarEnabled() const { return mHBarEnabled; }
   bool isVBarEnabled() const { return mVBarEnabled; }
   /// Whether the view's bottom is at or below the content's bottom.
   bool isScrolledToBottom() const { return mScrollPos.y + mViewExtent.y >= mContentExt.y; }
   S32 getBarThickness() const { return mScrollBarThickness; }
   S32 getArrowLength() const { return mScrollBarArrowBtnLength; }
   S32 getVThumbPos() const { return mVThumbPos; }
   S32 getVThumbSize() const { return mVThumbSize; }
   S32 getHThumbPos() const { return mHThumbPos; }
   S32 getHThumbSize() const { return mHThumbSize; }
   const RectI& getVTrackRect() const { return mVTrackRect; }
   const RectI& getHTrackRect() const { return mHTrackRect; }
   const RectI& getUpArrowRect() const { return mUpArrowRect; }
   const RectI& getDownArrowRect() const { return mDownArrowRect; }
   const RectI& getLeftArrowRect() const { return mLeftArrowRect; }
   const RectI& getRightArrowRect() const { return mRightArrowRect; }

   //------------------------------------------------------------ added operations
   /// Content position and extent from the first child; false without children.
   virtual bool calcChildExtents();
   virtual void calcScrollRects();
   /// The frame is drawn by onRender; kept for controls that draw their own.
   virtual void drawBorder(const Point2I& offset, bool isFirstResponder);
   virtual void drawVScrollBar(const Point2I& offset);
   virtual void drawHScrollBar(const Point2I& offset);
   virtual void drawScrollCorner(const Point2I& offset);

   //------------------------------------------------------------ control operations
   void addObject(SimObject* obj) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   GuiControl* findHitControl(const Point2I& pt, S32 initialLayer = -1) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

private:
   S32 borderThickness() const;
   bool onWheel(const GuiEvent& event, bool up);
};

#endif
