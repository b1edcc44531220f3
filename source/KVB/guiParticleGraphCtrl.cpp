// The particle curve editor: plots, point operations, coordinates and the
// pointer.

#include "KVB/guiParticleGraphCtrl.h"

#include <cmath>
#include <cstdlib>

#include "console/console.h"
#include "console/consoleObject.h"
#include "math/mMathFn.h"

// Turns pointer presses and drags into edits of plotted point lists and tells scripts about them.
// findHitNut matches a press against stored nut positions; a miss goes through convertToGraphCoord
// to addPlotPoint, while a hit selects the point for dragging. Each drag step takes the point out
// and adds it again, so addPlotPoint decides its place in x order and whether it is accepted.
// onMouseUp then reports the result from the added-point fields that addPlotPoint filled in. The
// handlers that can reach scripts run under a ScriptGuard, since a callback may delete the
// control.
IMPLEMENT_CONOBJECT(GuiParticleGraphCtrl);

namespace
{
const EnumTable::Enums sgGraphTypeEnums[] = {
   {GuiParticleGraphCtrl::Bar, "bar"},
   {GuiParticleGraphCtrl::Filled, "filled"},
   {GuiParticleGraphCtrl::Point, "point"},
   {GuiParticleGraphCtrl::Polyline, "polyline"},
};

// One default colour per plot as red, green and blue; the constructor adds full alpha. Several
// repeat, so a colour does not identify a plot.
const F32 sgPlotColors[GuiParticleGraphCtrl::MaxPlots][3] = {
   {1.0f, 0.2f, 0.2f},    {1.0f, 0.5f, 0.5f},    {0.0f, 1.0f, 0.0f},    {0.0f, 0.0f, 1.0f},
   {0.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 0.0f},    {0.5f, 0.5f, 0.5f},    {0.5f, 0.0f, 0.0f},
   {0.0f, 0.5f, 0.0f},    {0.0f, 0.0f, 0.5f},    {0.0f, 0.5f, 0.5f},    {0.25f, 0.25f, 0.25f},
   {0.5f, 0.5f, 0.5f},    {0.5f, 0.0f, 0.0f},    {0.0f, 0.5f, 0.0f},    {0.0f, 0.0f, 0.5f},
   {0.0f, 0.5f, 0.5f},    {0.25f, 0.25f, 0.25f}, {1.0f, 0.2f, 0.2f},    {1.0f, 0.5f, 0.5f},
   {0.0f, 1.0f, 0.0f},    {0.0f, 0.0f, 1.0f},    {0.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 0.0f},
   {0.5f, 0.5f, 0.5f},    {0.5f, 0.0f, 0.0f},    {0.0f, 0.5f, 0.0f},    {0.0f, 0.0f, 0.5f},
   {1.0f, 0.0f, 0.0f},    {0.0f, 1.0f, 0.0f},    {0.0f, 0.0f, 1.0f},    {0.5f, 0.0f, 0.0f},
};

/// Points closer than this in x (or in both coordinates) count as equal.
const F32 sgSameCoordinate = 0.001f;

/// Callback arguments formatted into their own storage ("%f %f", "%d").
struct PointText
{
   // Each temporary owns its text until the whole call expression ends, so several can be
   // arguments of one executef. Two of the longest F32 values take 47 characters each, which fits.
   char text[128];
   explicit PointText(const Point2F& p) { dSprintf(text, sizeof(text), "%f %f", (F64)p.x, (F64)p.y); }
   const char* c_str() const { return text; }
};

struct NumberText
{
   // The longest value, -2147483648, needs 12 bytes with its terminator.
   char text[16];
   explicit NumberText(S32 n) { dSprintf(text, sizeof(text), "%d", n); }
   const char* c_str() const { return text; }
};

/// A part of a range in pixels; a zero or non-finite ratio counts as 0.
F32 rangeFraction(F32 offset, F32 pixels, F32 range)
{
   const F32 v = offset * pixels / range;
   return std::isfinite(v) ? v : 0.0f;
}
}

// The count must match the number of entries in sgGraphTypeEnums.
const EnumTable GuiParticleGraphCtrl::smGraphTypeTable(4, sgGraphTypeEnums);

// An index of -1 means no point. Plot 0 starts out selected, so a press can add points before a
// script has chosen a plot.
GuiParticleGraphCtrl::GuiParticleGraphCtrl()
   : mNutOutlineColor(1, 1, 1, 255), mNutHitSize(6), mSelectedPlot(0), mDraggedPoint(-1), mPressedPoint(-1),
     mLastSelectedPoint(-1), mTooltipSelectedPlot(0), mAddedPointIndex(-1), mAutoMax(false), mAutoRemove(false),
     mRenderAllPoints(false), mPointWasAdded(false), mRenderGraphTooltip(true), mOverNut(false),
     mPointXMovementClamped(false), mAddedPoint(0.0f, 0.0f), mLastDragPosition(0.0f, 0.0f), mCursorPos(0, 0)
{
   for (S32 i = 0; i < MaxPlots; i++)
   {
      PlotInfo& plot = mPlots[i];
      plot.mGraphColor.set(sgPlotColors[i][0], sgPlotColors[i][1], sgPlotColors[i][2], 1.0f);
      plot.mGraphMax.set(1.0f, 50.0f);
      plot.mGraphMin.set(0.0f, 0.0f);
      plot.mGraphType = Polyline;
      plot.mGraphName = StringTable->insert("");
      plot.mHidden = false;
      plot.mElementMargin = 0.05f;
   }
}

// Tying the pin to a scope releases it on the early returns of the handlers too.
GuiParticleGraphCtrl::ScriptGuard::ScriptGuard(GuiParticleGraphCtrl* ctrl) : mCtrl(ctrl)
{
   mCtrl->pin();
}

GuiParticleGraphCtrl::ScriptGuard::~ScriptGuard()
{
   mCtrl->unpin();
}

bool GuiParticleGraphCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // The value labels' font stays loaded while the control is awake.
   mLabelProfile = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
   // Paired with the decRefCount in onSleep. A missing profile leaves the reference null, and both
   // sides then skip the count.
   if (GuiControlProfile* labels = mLabelProfile)
      labels->incRefCount();
   return true;
}

void GuiParticleGraphCtrl::onSleep()
{
   if (GuiControlProfile* labels = mLabelProfile)
      labels->decRefCount();
   mLabelProfile = nullptr;
   Parent::onSleep();
}

//---------------------------------------------------------------- points

void GuiParticleGraphCtrl::growMaximum(S32 plot, const Point2F& point)
{
   // Each axis grows on its own and never shrinks: a maximum of (1, 50) and a point (0.5, 60) give
   // (1, 60).
   Point2F& max = mPlots[plot].mGraphMax;
   if (point.x > max.x)
      max.x = point.x;
   if (point.y > max.y)
      max.y = point.y;
}

// Returns the point's index in x order, or -1 when a point with nearly the same x exists and
// mAutoRemove is off. With mAutoRemove on, that point is replaced through changePlotPoint, which
// calls back into this method once the old point is gone.
S32 GuiParticleGraphCtrl::addPlotPoint(S32 plot, Point2F point, bool setAdded)
{
   PlotInfo& info = mPlots[plot];
   // With mAutoMax on nothing is clamped, neither at the maximum nor at the minimum.
   if (!mAutoMax)
   {
      point.x = mClampF(point.x, info.mGraphMin.x, info.mGraphMax.x);
      point.y = mClampF(point.y, info.mGraphMin.y, info.mGraphMax.y);
   }

   S32 result = -1;
   bool placed = false;
   for (S32 i = 0; i < (S32)info.mGraphData.size(); i++)
   {
      // Points at x 0.5 and 0.5005 clash whatever their y, because the difference is below 0.001.
      if (mFabs(info.mGraphData[i].x - point.x) < sgSameCoordinate)
      {
         if (!mAutoRemove)
            return -1;
         result = changePlotPoint(plot, i, point);
         // The nested add may have set this flag; clearing it keeps onMouseUp from reporting a
         // replacement as a new point.
         mPointWasAdded = false;
         break;
      }
      // The first larger x marks the place: 0.4 added to 0.2 and 0.6 stops at index 1 and pushes
      // 0.6 up.
      if (info.mGraphData[i].x > point.x)
      {
         insertPlotPoint(plot, i, point);
         result = i;
         placed = true;
         break;
      }
   }
   // Reached when the list is empty or no stored x is larger. The point is appended directly, so
   // onPlotPointInserted is not called for it.
   if (result == -1 && !placed)
   {
      info.mGraphData.push_back(point);
      result = (S32)info.mGraphData.size() - 1;
      placed = true;
   }

   if (mAutoMax)
      growMaximum(plot, point);
   // Recorded for onMouseUp and the drag callback; mAddedPoint holds the position after clamping.
   if (placed && result != -1 && setAdded)
   {
      mPointWasAdded = true;
      mAddedPointIndex = result;
      mAddedPoint = point;
   }
   return result;
}

void GuiParticleGraphCtrl::insertPlotPoint(S32 plot, S32 index, Point2F point)
{
   std::vector<Point2F>& data = mPlots[plot].mGraphData;
   // Outside the list the point goes first or last, never elsewhere.
   index = mClamp(index, 0, (S32)data.size());
   data.insert(data.begin() + index, point);
   if (mAutoMax)
      growMaximum(plot, point);
   // Called last, so the script already finds the point in the list and the grown maximum in
   // place.
   Con::executef(this, 3, "onPlotPointInserted", NumberText(plot).c_str(), PointText(point).c_str());
}

// Removing and adding again keeps the x order, so the returned index can differ. With x at 0.1,
// 0.5 and 0.9, moving index 0 to 0.7 returns 1.
S32 GuiParticleGraphCtrl::changePlotPoint(S32 plot, S32 index, Point2F point)
{
   removePlotPoint(plot, index);
   callWithPlot("onPlotPointRemoved", mSelectedPlot, NumberText(index).c_str(), PointText(point).c_str());
   return addPlotPoint(plot, point, true);
}

// Returns the index even when it is out of range and nothing was removed. Calling
// onPlotPointRemoved is left to the callers.
S32 GuiParticleGraphCtrl::removePlotPoint(S32 plot, S32 index)
{
   std::vector<Point2F>& data = mPlots[plot].mGraphData;
   if (index < 0 || index >= (S32)data.size())
      return index;
   // Must be worked out before the erase changes the size.
   const bool wasLast = index == (S32)data.size() - 1;
   data.erase(data.begin() + index);
   // Points after the removed one move down by one, so a later selection follows its point:
   // removing 1 while 3 is selected asks for 2.
   if (index < mLastSelectedPoint)
      setSelectedPoint(mLastSelectedPoint - 1);
   if (plot == mSelectedPlot && wasLast && index == mLastSelectedPoint)
      setSelectedPoint(mLastSelectedPoint - 1);
   return index;
}

Point2F GuiParticleGraphCtrl::getPlotPoint(S32 plot, S32 index) const
{
   const std::vector<Point2F>& data = mPlots[plot].mGraphData;
   // The (-1, -1) for a bad index could also be a real point in a plot whose range goes below
   // zero.
   if (index < 0 || index >= (S32)data.size())
      return Point2F(-1.0f, -1.0f);
   return data[index];
}

S32 GuiParticleGraphCtrl::getPlotIndex(S32 plot, F32 x, F32 y) const
{
   const std::vector<Point2F>& data = mPlots[plot].mGraphData;
   for (S32 i = 0; i < (S32)data.size(); i++)
      if (mFabs(data[i].x - x) < sgSameCoordinate && mFabs(data[i].y - y) < sgSameCoordinate)
         return i;
   return -1;
}

bool GuiParticleGraphCtrl::isExistingPoint(S32 plot, S32 index) const
{
   // The sample limit counts as well: in a list of 250 points, index 201 is stored but gives
   // false.
   return index >= 0 && index < (S32)mPlots[plot].mGraphData.size() && index <= MaxSampleIndex;
}

void GuiParticleGraphCtrl::setSelectedPlot(S32 plot)
{
   mSelectedPlot = plot;
   Con::executef(this, 2, "onSetSelected", NumberText(plot).c_str());
}

void GuiParticleGraphCtrl::setSelectedPoint(S32 index)
{
   // The index already being dragged is ignored, so a drag step that keeps its index does not
   // repeat the callback. An accepted index becomes the dragged point, which later drag events
   // move.
   if (index == mDraggedPoint || !isValidPlot(mSelectedPlot) || index < 0 ||
       index >= (S32)mPlots[mSelectedPlot].mGraphData.size())
      return;
   mDraggedPoint = mLastSelectedPoint = index;
   Con::executef(this, 2, "onPlotPointSelected", NumberText(index).c_str());
}

void GuiParticleGraphCtrl::setGraphName(S32 plot, const char* name)
{
   mPlots[plot].mGraphName = StringTable->insert(name, true);
}

Point2F GuiParticleGraphCtrl::getGraphExtent(S32 plot) const
{
   return mPlots[plot].mGraphMax - mPlots[plot].mGraphMin;
}

void GuiParticleGraphCtrl::clearGraph(S32 plot)
{
   // Only the points and their nuts go; the range, colour, name and style of the plot stay.
   mPlots[plot].mGraphData.clear();
   mPlots[plot].mNutList.clear();
}

void GuiParticleGraphCtrl::clearAllGraphs()
{
   for (S32 i = 0; i < MaxPlots; i++)
      clearGraph(i);
}

//---------------------------------------------------------------- coordinates

Point2I GuiParticleGraphCtrl::graphToControl(S32 plot, const Point2F& point) const
{
   const PlotInfo& info = mPlots[plot];
   const Point2F range = info.mGraphMax - info.mGraphMin;
   const F32 margin = info.mElementMargin;
   const F32 s = 1.0f + margin;
   const F32 w = (F32)getExtent().x, h = (F32)getExtent().y;

   // The margin is a fraction of the control's size. At 210 by 210 pixels with margin 0.05 and
   // ranges 0..1 and 0..50, x runs from pixel 10 to 200. Pixel y grows downwards, so value 0 lands
   // at 200 and value 50 at 9.
   const F32 across = mFloor(rangeFraction(point.x - info.mGraphMin.x, w, range.x * s) / s);
   const S32 x = mSaturateS32(mFloor((F32)mSaturateS32(across) + margin * w));
   const F32 up = (F32)mSaturateS32(mFloor(rangeFraction(point.y - info.mGraphMin.y, h, s * range.y)));
   const S32 y = mSaturateS32(mFloor((h - up) / s));
   return Point2I(x, y);
}

Point2F GuiParticleGraphCtrl::convertToGraphCoord(S32 plot, const Point2I& canvasPoint)
{
   const PlotInfo& info = mPlots[plot];
   const Point2I local = globalToLocalCoord(canvasPoint);
   const F32 w = (F32)getExtent().x, h = (F32)getExtent().y;
   // A control without width or height would divide by zero, so the fraction becomes 0.
   const F32 fx = w > 0.0f ? (F32)local.x / w : 0.0f;
   const F32 fy = h > 0.0f ? (h - (F32)local.y) / h : 0.0f;
   const Point2F range = info.mGraphMax - info.mGraphMin;
   const F32 m = info.mElementMargin;
   // The control spans the range plus a margin on both sides. With range 0..1 and margin 0.05, the
   // middle gives 0.5 * 1.1 - 0.05 = 0.5, and the left edge gives -0.05, which is clamped to 0
   // below unless mAutoMax is on.
   Point2F result(fx * range.x * (1.0f + 2.0f * m) - range.x * m + info.mGraphMin.x,
                  fy * range.y * (1.0f + 2.0f * m) - range.y * m + info.mGraphMin.y);
   if (!mAutoMax)
   {
      result.x = mClampF(result.x, info.mGraphMin.x, info.mGraphMax.x);
      result.y = mClampF(result.y, info.mGraphMin.y, info.mGraphMax.y);
   }
   return result;
}

bool GuiParticleGraphCtrl::inNut(const Point2I& nut, S32 x, S32 y) const
{
   // With the default hit size of 6, the target is a square of 13 by 13 pixels around the nut,
   // larger than the nut itself.
   return std::abs(nut.x - x) <= mNutHitSize && std::abs(nut.y - y) <= mNutHitSize;
}

GuiParticleGraphCtrl::NutHit GuiParticleGraphCtrl::findHitNut(const Point2I& canvasPoint)
{
   // Where nuts overlap, the lowest plot number wins, even if another plot is selected.
   for (S32 plot = 0; plot < MaxPlots; plot++)
   {
      const PlotInfo& info = mPlots[plot];
      if (info.mGraphData.empty() || info.mHidden)
         continue;
      // The nuts are from the last frame: a point removed since is no hit.
      const S32 count = getMin((S32)info.mNutList.size(), (S32)info.mGraphData.size());
      for (S32 i = 0; i < count; i++)
         if (inNut(info.mNutList[i], canvasPoint.x, canvasPoint.y))
         {
            mTooltipSelectedPlot = plot;
            return {plot, i};
         }
   }
   return {-1, -1};
}

//---------------------------------------------------------------- pointer

void GuiParticleGraphCtrl::callWithPointer(const char* name, const Point2I& canvasPoint)
{
   // Without a valid selected plot there are no coordinates to convert to, so the script receives
   // 0 0.
   const Point2F p = isValidPlot(mSelectedPlot) ? convertToGraphCoord(mSelectedPlot, canvasPoint) : Point2F(0, 0);
   Con::executef(this, 2, name, PointText(p).c_str());
}

void GuiParticleGraphCtrl::callWithPlot(const char* name, S32 plot, const char* a, const char* b, const char* c)
{
   // executef's count includes the method name. Passing c without b would hand a null b to the
   // call.
   if (c)
      Con::executef(this, 5, name, NumberText(plot).c_str(), a, b, c);
   else if (b)
      Con::executef(this, 4, name, NumberText(plot).c_str(), a, b);
   else
      Con::executef(this, 3, name, NumberText(plot).c_str(), a);
}

void GuiParticleGraphCtrl::removeHitPoint(const NutHit& hit)
{
   // Copied before the removal, because the callback reports the old position.
   const Point2F old = mPlots[hit.plot].mGraphData[hit.index];
   removePlotPoint(hit.plot, hit.index);
   callWithPlot("onPlotPointRemoved", mSelectedPlot, NumberText(hit.index).c_str(), PointText(old).c_str());
}

void GuiParticleGraphCtrl::onMouseDown(const GuiEvent& event)
{
   ScriptGuard guard(this);
   const NutHit hit = findHitNut(event.mousePoint);
   if (hit.plot == -1)
   {
      if (!isValidPlot(mSelectedPlot))
         return;
      // The new point is noted as last selected but not picked for dragging here, which lets
      // onMouseUp tell an added point from a moved one. A refused point stores -1.
      mLastSelectedPoint = addPlotPoint(mSelectedPlot, convertToGraphCoord(mSelectedPlot, event.mousePoint), true);
      callWithPointer("onMouseDragged", event.mousePoint);
      return;
   }
   if (event.mouseClickCount == 2)
   {
      removeHitPoint(hit);
      return;
   }
   // The plot goes first, because setSelectedPoint checks the index against the selected plot.
   setSelectedPlot(hit.plot);
   setSelectedPoint(hit.index);
   mPressedPoint = hit.index;
   // A first drag step that is refused puts the point back where it was.
   mLastDragPosition = mPlots[hit.plot].mGraphData[hit.index];
   Con::executef(this, 2, "onPlotPointSelectedMouseDown", NumberText(hit.index).c_str());
}

void GuiParticleGraphCtrl::onMouseDragged(const GuiEvent& event)
{
   ScriptGuard guard(this);
   mOverNut = false;
   // Scripts can change the plot or its points between two events, so the dragged index is checked
   // again on each step.
   if (mDraggedPoint != -1 && isValidPlot(mSelectedPlot) &&
       mDraggedPoint < (S32)mPlots[mSelectedPlot].mGraphData.size())
   {
      const S32 plot = mSelectedPlot;
      Point2F p = convertToGraphCoord(plot, event.mousePoint);
      // Read before the removal below, while the dragged index still refers to this point.
      if (mPointXMovementClamped)
         p.x = mPlots[plot].mGraphData[mDraggedPoint].x;
      // Taken out first, or the point would clash with its own old x on a purely vertical move.
      removePlotPoint(plot, mDraggedPoint);
      const S32 index = addPlotPoint(plot, p, true);
      if (index == -1)
      {
         // Refused: the point goes back to where it was last accepted and
         // stays the dragged one.
         const S32 back = addPlotPoint(plot, mLastDragPosition, true);
         if (back != -1)
            mDraggedPoint = mLastSelectedPoint = back;
      }
      else
      {
         // The index changes when the point passes a neighbour: with x at 0.2, 0.5 and 0.8,
         // dragging index 1 to 0.9 makes it index 2.
         setSelectedPoint(index);
         mLastDragPosition = p;
         callWithPlot("onPlotPointChangedMove", plot, PointText(mAddedPoint).c_str(), NumberText(index).c_str());
      }
   }
   callWithPointer("onMouseDragged", event.mousePoint);
}

void GuiParticleGraphCtrl::onMouseUp(const GuiEvent&)
{
   ScriptGuard guard(this);
   // Kept as the last selection, since the dragged index is reset below.
   if (mDraggedPoint != -1)
      mLastSelectedPoint = mDraggedPoint;
   if (mPointWasAdded)
   {
      // No dragged point means the press created one. Otherwise the script gets the index at the
      // press and the index after the move, which differ if the point passed others.
      if (mDraggedPoint == -1)
         callWithPlot("onPlotPointAdded", mSelectedPlot, PointText(mAddedPoint).c_str(),
                      NumberText(mAddedPointIndex).c_str());
      else
         callWithPlot("onPlotPointChangedUp", mSelectedPlot, PointText(mAddedPoint).c_str(),
                      NumberText(mPressedPoint).c_str(), NumberText(mAddedPointIndex).c_str());
   }
   // Reset so that a later release without an accepted edit reports nothing.
   mPointWasAdded = false;
   mDraggedPoint = -1;
}

void GuiParticleGraphCtrl::onMouseMove(const GuiEvent& event)
{
   ScriptGuard guard(this);
   mCursorPos = event.mousePoint;
   mOverNut = findHitNut(event.mousePoint).plot != -1;
   callWithPointer("onMouseMove", event.mousePoint);
}

void GuiParticleGraphCtrl::onRightMouseDown(const GuiEvent& event)
{
   ScriptGuard guard(this);
   const NutHit hit = findHitNut(event.mousePoint);
   if (hit.plot != -1)
      removeHitPoint(hit);
}

// The removal already happened on the press, so the release does nothing.
void GuiParticleGraphCtrl::onRightMouseUp(const GuiEvent&) {}

void GuiParticleGraphCtrl::onRightMouseDragged(const GuiEvent& event)
{
   // Each drag event repeats the hit test, so sweeping with the right button held removes the nuts
   // it lands on.
   onRightMouseDown(event);
}
