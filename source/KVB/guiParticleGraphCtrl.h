#ifndef _KORVANE_GUIPARTICLEGRAPHCTRL_H_
#define _KORVANE_GUIPARTICLEGRAPHCTRL_H_

// The particle tools' curve editor: up to 32 plots of (x, y) points, each
// with its own value range, drawn as polylines with a square handle (a nut)
// on every point. A press on empty space adds a point to the selected plot,
// a press on a nut picks it for dragging, a double press or a right press
// removes it; scripts set ranges, read and write points and hear of every
// change through callbacks. Hit tests use the nut positions of the last
// drawn frame.

#include <vector>

#include "core/color.h"
#include "gui/core/guiControl.h"
#include "math/mPoint.h"

struct EnumTable;

class GuiParticleGraphCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum
   {
      MaxPlots = 32,
      /// Point indexes above this are refused by the sample queries.
      MaxSampleIndex = 200,
      /// Half the side of a drawn nut (a 7 x 7 square).
      NutSize = 3
   };

   /// Graph styles; only polylines are drawn.
   enum GraphType
   {
      Point = 0,
      Polyline = 1,
      Filled = 2,
      Bar = 3
   };

   /// The style names ("bar", "filled", "point", "polyline").
   static const EnumTable smGraphTypeTable;

   struct PlotInfo
   {
      ColorF mGraphColor;
      std::vector<Point2F> mGraphData;   ///< points in increasing x
      std::vector<Point2I> mNutList;     ///< canvas positions from the last frame
      Point2F mGraphMax;
      Point2F mGraphMin;
      S32 mGraphType;
      StringTableEntry mGraphName;
      bool mHidden;
      F32 mElementMargin;
   };

   /// Held around everything that calls scripts: a callback deleting the
   /// control ends its script life at once (no more callbacks reach it),
   /// and its memory outlives the outermost guard.
   class ScriptGuard
   {
      GuiParticleGraphCtrl* mCtrl;

   public:
      explicit ScriptGuard(GuiParticleGraphCtrl* ctrl);
      ~ScriptGuard();
      ScriptGuard(const ScriptGuard&) = delete;
      ScriptGuard& operator=(const ScriptGuard&) = delete;
   };

   /// A plot and one of its points; (-1, -1) for none.
   struct NutHit
   {
      S32 plot;
      S32 index;
   };

protected:
   ColorI mNutOutlineColor;
   S32 mNutHitSize;
   S32 mSelectedPlot;
   S32 mDraggedPoint;
   S32 mPressedPoint;
   S32 mLastSelectedPoint;
   S32 mTooltipSelectedPlot;
   S32 mAddedPointIndex;
   bool mAutoMax;
   bool mAutoRemove;
   bool mRenderAllPoints;
   bool mPointWasAdded;
   bool mRenderGraphTooltip;
   bool mOverNut;
   bool mPointXMovementClamped;
   Point2F mAddedPoint;
   Point2F mLastDragPosition;
   Point2I mCursorPos;
   PlotInfo mPlots[MaxPlots];
   /// "GuiDefaultProfile", whose font draws the value labels.
   GuiProfileRef mLabelProfile;
   /// Scratch for a plot's line segments (kept between frames).
   std::vector<F32> mLineVertices;

   static void drawLines(const std::vector<F32>& vertices, const ColorI& color);

   /// Reports a callback with the selected plot's number first.
   void callWithPlot(const char* name, S32 plot, const char* a, const char* b = nullptr,
                     const char* c = nullptr);
   /// Removes the nut's point (by double or right press) and reports it.
   void removeHitPoint(const NutHit& hit);
   /// Calls back with the pointer in the selected plot's coordinates.
   void callWithPointer(const char* name, const Point2I& canvasPoint);
   void growMaximum(S32 plot, const Point2F& point);
   void drawLabel(GFont* font, const ColorI& color, const Point2I& nut, const Point2F& value,
                  const Point2I& origin);

public:
   GuiParticleGraphCtrl();
   DECLARE_CONOBJECT(GuiParticleGraphCtrl);

   static bool isValidPlot(S32 plot) { return plot >= 0 && plot < MaxPlots; }
   PlotInfo& getPlot(S32 plot) { return mPlots[plot]; }
   const PlotInfo& getPlot(S32 plot) const { return mPlots[plot]; }

   //------------------------------------------------------------ points (plot ids must be valid)
   S32 addPlotPoint(S32 plot, Point2F point, bool setAdded = true);
   /// Puts the point at the index, clamped into 0..count (no sorting).
   void insertPlotPoint(S32 plot, S32 index, Point2F point);
   S32 changePlotPoint(S32 plot, S32 index, Point2F point);
   S32 removePlotPoint(S32 plot, S32 index);
   Point2F getPlotPoint(S32 plot, S32 index) const;
   S32 getPlotIndex(S32 plot, F32 x, F32 y) const;
   bool isExistingPoint(S32 plot, S32 index) const;
   void setSelectedPlot(S32 plot);
   void setSelectedPoint(S32 index);
   void resetSelectedPoint() { mDraggedPoint = -1; }
   void setGraphName(S32 plot, const char* name);
   Point2F getGraphExtent(S32 plot) const;
   ColorF getGraphColor(S32 plot) const { return mPlots[plot].mGraphColor; }
   void clearGraph(S32 plot);
   void clearAllGraphs();

   S32 getSelectedPlot() const { return mSelectedPlot; }
   S32 getSelectedPoint() const { return mLastSelectedPoint; }
   S32 getDraggedPoint() const { return mDraggedPoint; }
   void setAutoGraphMax(bool on) { mAutoMax = on; }
   void setAutoRemove(bool on) { mAutoRemove = on; }
   void setRenderAll(bool on) { mRenderAllPoints = on; }
   void setPointXMovementClamped(bool on) { mPointXMovementClamped = on; }
   void setRenderGraphTooltip(bool on) { mRenderGraphTooltip = on; }

   //------------------------------------------------------------ coordinates
   /// A graph point as a pixel inside the control (saturated; a zero range
   /// maps every point to the start of the range).
   Point2I graphToControl(S32 plot, const Point2F& point) const;
   /// A canvas point in the plot's coordinates, clamped into its range
   /// unless the maximum grows by itself.
   Point2F convertToGraphCoord(S32 plot, const Point2I& canvasPoint);
   /// The first nut near the canvas point among shown plots whose point
   /// still exists; it also becomes the tooltip plot.
   NutHit findHitNut(const Point2I& canvasPoint);
   bool inNut(const Point2I& nut, S32 x, S32 y) const;
   static void drawNut(const Point2I& nut, S32 size, const ColorI& outline, const ColorI& fill);
   bool renderGraphTooltip(Point2I cursorPos, const char* text);

   //------------------------------------------------------------ control
   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;
};

#endif
