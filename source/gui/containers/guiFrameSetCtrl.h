#ifndef _KORVANE_GUIFRAMESETCTRL_H_
#define _KORVANE_GUIFRAMESETCTRL_H_

// The frame set: a grid of frames cut by column and row offsets, one child a
// frame row by row, with dividers between the frames that the pointer drags
// within each neighbouring frame's minimum extent.
//
// The divider before column k (k >= 1) covers x from columns[k] - borderWidth
// up to columns[k] over the whole height; rows likewise. Frame (r, c) spans
// from (columns[c], rows[r]) to the next offset less borderWidth, or to the
// set's edge for the last column or row. Children past the last frame are
// parked at the set's bottom-right corner, 64 x 64.
//
// Without `autoBalance` every resize spreads the dividers evenly again; with
// it, the offsets scale with the extent. One FrameDetail a child, in child
// order, holds the frame's minimum extent and whether it may be resized.

#include "core/color.h"
#include "core/tVector.h"
#include "gui/core/guiControl.h"

class GuiFrameSetCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum FrameState
   {
      FRAME_STATE_ON = 0,
      FRAME_STATE_OFF = 1,
      FRAME_STATE_AUTO = 2,
   };

   enum Region
   {
      VERTICAL_DIVIDER = 0,
      HORIZONTAL_DIVIDER = 1,
      DIVIDER_INTERSECTION = 2,
      NONE = 3,
   };

   /// Per-frame options. Border width, colour and enable are kept for
   /// scripts that set them; only the movable state and the minimum extent
   /// change what the set does.
   struct FrameDetail
   {
      S32 mBorderWidth = 4;
      ColorI mBorderColor = ColorI(128, 128, 128, 255);
      S32 mBorderEnable = FRAME_STATE_AUTO;
      S32 mBorderMovable = FRAME_STATE_AUTO;
      Point2I mMinExtent;
   };

   GuiFrameSetCtrl();
   ~GuiFrameSetCtrl() override;
   DECLARE_CONOBJECT(GuiFrameSetCtrl);
   static void initPersistFields();

   /// Column and row counts with their offsets (null: all 0).
   void init(U32 columns, U32 rows, const U32* columnOffsets, const U32* rowOffsets);

   Vector<S32>& columnOffsets() { return mColumnOffsets; }
   Vector<S32>& rowOffsets() { return mRowOffsets; }
   U32 detailCount() const { return mFrameDetails.size(); }
   Region getHitRegion() const { return mCurHitRegion; }

   /// Spreads the offsets evenly (balance), or pulls them in so that every
   /// frame keeps its minimum extent; then places the children.
   void computeSizes(bool balance = false);
   /// Scales every offset but the first by the new extent over the old one.
   void rebalance(const Point2I& newExtent);

   /// The divider under a point in set coordinates; records the grabbed
   /// column and row and the press's distance from them.
   Region findHitRegion(const Point2I& point);
   /// The same without recording anything.
   Region pointInAnyRegion(const Point2I& point) const;
   bool hitVerticalDivider(S32 offset, const Point2I& point) const;
   bool hitHorizontalDivider(S32 offset, const Point2I& point) const;

   /// The column and row indexes on both sides of the grabbed divider (2
   /// or 4), or 0 when a frame beside it may not be resized, which also
   /// drops the grab. A crossing blocked on one axis becomes a drag along
   /// the other.
   S32 findResizableFrames(S32 indexes[4]);
   /// Low and high limits of the grabbed offsets: pairs for the column,
   /// then the row, as `count` says.
   void computeMovableRange(Region hitRegion, S32 column, S32 row, S32 count, const S32 indexes[4], S32 limits[4]);
   /// Frame i's child control and detail; false when either is missing.
   bool findFrameContents(S32 frame, GuiControl** control, FrameDetail** detail);

   void frameMinExtent(S32 frame, const Point2I& extent);
   /// Sets a frame's state by its exact name; null means "dynamic", any
   /// other text changes nothing.
   void frameBorderEnable(S32 frame, const char* state);
   void frameBorderMovable(S32 frame, const char* state);

   void drawDividers(const Point2I& offset);

   void addObject(SimObject* obj) override;
   void removeObject(SimObject* obj) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent) override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

private:
   void placeChildren();
   void releaseGrab();
   /// Pulls the offsets of one axis in so the last frames keep their
   /// minimum extents; `detailStep` walks the details along that axis.
   void pullOffsets(Vector<S32>& offsets, S32 extent, S32 detailStep, bool useX);

   Vector<S32> mColumnOffsets;
   Vector<S32> mRowOffsets;
   S32 mBorderWidth;
   ColorI mBorderColor;
   S32 mBorderEnable;
   S32 mBorderMovable;
   Vector<FrameDetail*> mFrameDetails;
   bool mAutoBalance;
   S32 mFudgeFactor;

   Region mCurHitRegion;
   Point2I mLocOnMouseDown;
   S32 mCurVerticalHit;
   S32 mCurHorizontalHit;
};

#endif
