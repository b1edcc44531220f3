// The graph control.

#include "gui/editor/guiGraphCtrl.h"

#include <cmath>
#include <cstring>

#include "console/console.h"
#include "dgl/dgl.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"

// Keeps six sample histories and plots them on one shared area. Samples enter through addDatum,
// called by scripts or by samplePlot, and each may raise the plot's mGraphMax, which sets its
// vertical scale. onRender samples and then draws each plot in turn, so a new sample shows in the
// same frame and higher-numbered plots cover lower ones. Automatic sampling therefore depends on
// the control being rendered.
IMPLEMENT_CONOBJECT(GuiGraphCtrl);

namespace
{
// Read by setGraphType and by gGraphTypeTable, whose entry count of 4 must be kept equal to the
// rows here.
const EnumTable::Enums gGraphTypeEnums[] = {
   {GuiGraphCtrl::Bar, "bar"},
   {GuiGraphCtrl::Filled, "filled"},
   {GuiGraphCtrl::Point, "point"},
   {GuiGraphCtrl::Polyline, "polyline"},
};

const ColorF gPlotColors[GuiGraphCtrl::MaxPlots] = {
   ColorF(1.0f, 1.0f, 1.0f), ColorF(1.0f, 0.0f, 0.0f), ColorF(0.0f, 1.0f, 0.0f),
   ColorF(0.0f, 0.0f, 1.0f), ColorF(0.0f, 1.0f, 1.0f), ColorF(0.0f, 0.0f, 0.0f),
};

// The methods that take a plot id call this before indexing mPlots, so a bad id from a script ends
// in a console error and no access.
bool checkPlot(S32 plotID)
{
   if (GuiGraphCtrl::isValidPlot(plotID))
      return true;
   Con::errorf("Invalid plotID.");
   return false;
}

/// ⌊v⌋ as a pixel coordinate: saturated, NaN as 0.
S32 floorToPixel(F64 v)
{
   return mSaturateS32(std::floor(v));
}
}

const EnumTable gGraphTypeTable(4, gGraphTypeEnums);

GuiGraphCtrl::GuiGraphCtrl()
{
   for (S32 i = 0; i < MaxPlots; i++)
      mPlots[i].mGraphColor = gPlotColors[i];
}

GuiGraphCtrl::~GuiGraphCtrl()
{
}

bool GuiGraphCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   return true;
}

void GuiGraphCtrl::addDatum(S32 plotID, F32 v)
{
   if (!checkPlot(plotID))
      return;
   PlotInfo& plot = mPlots[plotID];
   // The ranges overlap, so this must be memmove. Samples 0 to 198 move up one place and the old
   // sample 199 is overwritten.
   memmove(&plot.mGraphData[1], &plot.mGraphData[0], sizeof(F32) * (MaxDataPoints - 1));
   plot.mGraphData[0] = v;
   // The maximum starts at 1 and is never lowered, which keeps the division in renderPlot away
   // from zero.
   if (v > plot.mGraphMax)
      plot.mGraphMax = v;
}

F32 GuiGraphCtrl::getDatum(S32 plotID, S32 sample)
{
   // -1 can also be a real sample, so only the console error tells a failure apart.
   if (!checkPlot(plotID))
      return -1.0f;
   if (sample < 0 || sample >= MaxDataPoints)
   {
      Con::errorf("Invalid sample.");
      return -1.0f;
   }
   return mPlots[plotID].mGraphData[sample];
}

void GuiGraphCtrl::addAutoPlot(S32 plotID, const char* variable, S32 update)
{
   if (!checkPlot(plotID))
      return;
   PlotInfo& plot = mPlots[plotID];
   plot.mAutoPlot = StringTable->insert(variable);
   plot.mAutoPlotDelay = (U32)update;
   // The first sample comes one interval from now.
   plot.mAutoPlotLastDisplay = Sim::getCurrentTime();
   // The variable starts from zero here and after each sample, so a script can add to it and have
   // each sample show the total for one interval.
   Con::setVariable(plot.mAutoPlot, "0");
}

void GuiGraphCtrl::removeAutoPlot(S32 plotID)
{
   if (!checkPlot(plotID))
      return;
   // Only the sampling stops. The samples and the maximum stay and are still drawn.
   mPlots[plotID].mAutoPlot = nullptr;
}

void GuiGraphCtrl::setGraphType(S32 plotID, const char* graphType)
{
   if (!checkPlot(plotID))
      return;
   for (const EnumTable::Enums& e : gGraphTypeEnums)
      if (!dStricmp(graphType, e.label))
      {
         mPlots[plotID].mGraphType = e.index;
         return;
      }
}

void GuiGraphCtrl::matchScale(const S32* plotIDs, S32 count)
{
   F32 largest = 0.0f;
   // The first pass checks all ids before the second writes anything, so a bad id leaves the
   // scales untouched. Maxima of 1, 40 and 12 all become 40.
   for (S32 i = 0; i < count; i++)
   {
      if (!checkPlot(plotIDs[i]))
         return;
      if (mPlots[plotIDs[i]].mGraphMax > largest)
         largest = mPlots[plotIDs[i]].mGraphMax;
   }
   for (S32 i = 0; i < count; i++)
      mPlots[plotIDs[i]].mGraphMax = largest;
}

void GuiGraphCtrl::samplePlot(PlotInfo& plot)
{
   if (!plot.mAutoPlot)
      return;
   const U32 now = Sim::getCurrentTime();
   // Unsigned subtraction keeps the elapsed time right when the clock wraps. More than the delay
   // must pass: with a delay of 100 and a last sample at 1000, the next comes at 1101 or later. A
   // late frame takes one sample and does not make up for missed intervals.
   if (now - plot.mAutoPlotLastDisplay <= plot.mAutoPlotDelay)
      return;
   plot.mAutoPlotLastDisplay = now;
   // The index comes from the element's address, so plot must be a member of mPlots and not a
   // copy.
   addDatum((S32)(&plot - mPlots), Con::getFloatVariable(plot.mAutoPlot));
   Con::setVariable(plot.mAutoPlot, "0");
}

void GuiGraphCtrl::renderPlot(const PlotInfo& plot, const Point2I& offset)
{
   const S32 width = mBounds.extent.x;
   if (width <= 0)
      return;
   // A control narrower than 200 pixels shows just its newest samples, one per pixel.
   const S32 count = width < MaxDataPoints ? width : MaxDataPoints;
   const F32 bottom = (F32)(offset.y + mBounds.extent.y - 1) + 0.5f;
   // The factor 1.05 leaves headroom above the maximum. At height 210 and maximum 100 the scale is
   // 2, so the top sample stands 200 pixels high.
   const F64 scale = (F64)mBounds.extent.y / ((F64)plot.mGraphMax * 1.05);
   const F64 spacing = (F64)width / (F64)MaxDataPoints;

   // Pixel centres of the shown samples.
   F32 xs[MaxDataPoints], ys[MaxDataPoints];
   for (S32 i = 0; i < count; i++)
   {
      // Wider controls spread the samples out: width 500 gives a spacing of 2.5, so sample 3 sits
      // at x = 7.
      const S32 dx = MaxDataPoints >= width ? i : floorToPixel(spacing * (F64)i);
      xs[i] = (F32)offset.x + (F32)dx + 0.5f;
      ys[i] = bottom - (F32)floorToPixel(scale * (F64)plot.mGraphData[i]);
   }

   mVertices.clear();
   GLenum mode = GL_LINE_STRIP;
   switch (plot.mGraphType)
   {
   case Point:
   case Polyline:
      mode = plot.mGraphType == Point ? GL_POINTS : GL_LINE_STRIP;
      for (S32 i = 0; i < count; i++)
      {
         mVertices.push_back(xs[i]);
         mVertices.push_back(ys[i]);
      }
      break;
   case Filled:
   case Bar:
      mode = GL_TRIANGLES;
      for (S32 i = 0; i < count; i++)
      {
         // Filled: the area under the line from the previous sample; Bar:
         // a block from the previous sample's x at this sample's height.
         if (i == 0)
            continue;
         const F32 x0 = xs[i - 1], x1 = xs[i];
         const F32 y0 = plot.mGraphType == Filled ? ys[i - 1] : ys[i], y1 = ys[i];
         // Two triangles from the top edge down to the bottom line. For Bar both top corners share
         // one height, which makes a rectangle. 200 samples give 199 such blocks, as sample 0 has
         // no predecessor.
         const F32 quad[12] = {x0, y0, x0, bottom, x1, y1, x1, y1, x0, bottom, x1, bottom};
         for (F32 v : quad)
            mVertices.push_back(v);
      }
      break;
   default:
      return;
   }
   // Filled and Bar need two samples for one block, so a one-pixel-wide control has nothing to
   // draw.
   if (mVertices.empty())
      return;
   glColor4f(plot.mGraphColor.red, plot.mGraphColor.green, plot.mGraphColor.blue, plot.mGraphColor.alpha);
   glVertexPointer(2, GL_FLOAT, 0, mVertices.address());
   glEnableClientState(GL_VERTEX_ARRAY);
   glDrawArrays(mode, 0, (GLsizei)(mVertices.size() / 2));
}

void GuiGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
      dglDrawRect(RectI(offset, mBounds.extent), profile->mBorderColor);

   dglDrawRectFill(updateRect, ColorI(255, 255, 255, 128));
   // Turned off after the translucent background is down, so the plots are painted solid whatever
   // their colour's alpha.
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);

   for (PlotInfo& plot : mPlots)
   {
      samplePlot(plot);
      renderPlot(plot, offset);
   }
}

//------------------------------------------------------------------ console methods

ConsoleMethod(GuiGraphCtrl, addDatum, void, 4, 4,
              "(int plotID, float v)Add a data point to the given plot.\n@return No return value.")
{
   object->addDatum(dAtoi(argv[2]), dAtof(argv[3]));
}

ConsoleMethod(GuiGraphCtrl, getDatum, F32, 4, 4,
              "(int plotID, int samples)Get a data point from the plot specified, samples from the start of the "
              "graph.\n@return Returns the data point from the plot.")
{
   return object->getDatum(dAtoi(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(GuiGraphCtrl, addAutoPlot, void, 5, 5,
              "(int plotID, string variable, int update)Adds a data point with value variable, every update "
              "ms.\n@return No return value.")
{
   object->addAutoPlot(dAtoi(argv[2]), argv[3], dAtoi(argv[4]));
}

ConsoleMethod(GuiGraphCtrl, removeAutoPlot, void, 3, 3,
              "(int plotID)Stops automatic pointing over set interval.\n@return No return value.")
{
   object->removeAutoPlot(dAtoi(argv[2]));
}

ConsoleMethod(GuiGraphCtrl, setGraphType, void, 4, 4,
              "(int plotID, string graphType)Change GraphType of plot plotID.\n@return No return value.")
{
   object->setGraphType(dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(GuiGraphCtrl, matchScale, void, 3, 8,
              "(int plotID, int plotID, ...)Sets the scale of all specified plots to the maximum scale among "
              "them.\n@return No return value.")
{
   // Matches the method's limit of 8 arguments, two of which are not ids. Raising that limit means
   // enlarging this array too.
   S32 ids[6];
   const S32 count = argc - 2;
   for (S32 i = 0; i < count; i++)
      ids[i] = dAtoi(argv[i + 2]);
   object->matchScale(ids, count);
}
