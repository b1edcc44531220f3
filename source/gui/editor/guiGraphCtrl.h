#ifndef _KORVANE_GUIGRAPHCTRL_H_
#define _KORVANE_GUIGRAPHCTRL_H_

// A live plot for tool screens: six plots of the 200 most recent samples
// each (newest first, at the left), drawn over a translucent white
// background as points, a line, a filled area or bars. Scripts push samples
// with addDatum, or let the control sample a console variable at a fixed
// interval of the simulation clock while it is drawn.

#include "core/color.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "gui/core/guiControl.h"

class GuiGraphCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum Constants
   {
      MaxPlots = 6,
      MaxDataPoints = 200
   };

   enum GraphType
   {
      Point = 0,
      Polyline = 1,
      Filled = 2,
      Bar = 3
   };

   struct PlotInfo
   {
      StringTableEntry mAutoPlot = nullptr;
      U32 mAutoPlotDelay = 0;
      U32 mAutoPlotLastDisplay = 0;
      ColorF mGraphColor;
      /// Newest first; always MaxDataPoints entries.
      F32 mGraphData[MaxDataPoints] = {};
      F32 mGraphMax = 1.0f;
      S32 mGraphType = Polyline;
   };

   GuiGraphCtrl();
   ~GuiGraphCtrl() override;
   DECLARE_CONOBJECT(GuiGraphCtrl);

   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   static bool isValidPlot(S32 plotID) { return plotID >= 0 && plotID < MaxPlots; }

   /// The value becomes sample 0; the oldest sample drops out. The plot's
   /// maximum grows with the value and never shrinks.
   void addDatum(S32 plotID, F32 v);
   /// Sample `sample` (0 = newest); -1 after "Invalid plotID." or
   /// "Invalid sample.".
   F32 getDatum(S32 plotID, S32 sample);
   /// Samples the variable (interned, set to 0) every `update` ms from now.
   void addAutoPlot(S32 plotID, const char* variable, S32 update);
   void removeAutoPlot(S32 plotID);
   /// "Bar", "Filled", "Point" or "Polyline" in any letter case; any other
   /// name leaves the type as it is.
   void setGraphType(S32 plotID, const char* graphType);
   /// Every listed plot's maximum becomes the largest among them (at least
   /// 0); nothing changes when any id is invalid.
   void matchScale(const S32* plotIDs, S32 count);

   const PlotInfo& getPlot(S32 plotID) const { return mPlots[plotID]; }

private:
   PlotInfo mPlots[MaxPlots];
   /// Vertex scratch reused between frames.
   Vector<F32> mVertices;

   void samplePlot(PlotInfo& plot);
   void renderPlot(const PlotInfo& plot, const Point2I& offset);
};

/// The graph-type names ("bar", "filled", "point", "polyline").
extern const EnumTable gGraphTypeTable;

#endif
