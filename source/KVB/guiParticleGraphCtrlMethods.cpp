// The particle curve editor's script interface.

#include "KVB/guiParticleGraphCtrl.h"

#include "console/console.h"

namespace
{
/// The plot id argument, or -1 after reporting an invalid one.
S32 plotArgument(const char* text)
{
   // Text that doesn't start with a number converts to 0, so it is then judged as plot 0.
   const S32 plot = dAtoi(text);
   // The check is made once here, so callers test only for -1 and may then pass the id straight to
   // getPlot. The message is already printed by then, and callers add none of their own.
   if (!GuiParticleGraphCtrl::isValidPlot(plot))
   {
      Con::errorf("Invalid plotID.");
      return -1;
   }
   return plot;
}

const char* pairResult(F64 a, F64 b)
{
   // The text is written to storage owned by the console, because a local array would be gone
   // before the script could read the result. The limit passed to dSprintf must match the size
   // requested.
   char* buffer = Con::getReturnBuffer(128);
   // "%f" prints six decimals, so the pair 0.5 and 2 comes back as "0.500000 2.000000", which a
   // script splits at the space.
   dSprintf(buffer, 128, "%f %f", a, b);
   return buffer;
}

/// True when the point index may be asked for; reports one above the limit.
bool sampleArgument(S32 index)
{
   // The limit is inclusive: an index equal to MaxSampleIndex passes.
   if (index > GuiParticleGraphCtrl::MaxSampleIndex)
   {
      Con::errorf("Invalid sample.");
      return false;
   }
   return true;
}
}

// The console counts the method name and the object among the arguments, so the first value
// written by the script is argv[2] and the limits "3, 3" mean exactly one value. The same offset
// holds for each method below.
ConsoleMethod(GuiParticleGraphCtrl, setSelectedPoint, void, 3, 3,
              "(int point)Set the selected point on the graph.\n@return No return value")
{
   // The guard lives until the method returns, so it covers the error path as well as the
   // selection itself.
   GuiParticleGraphCtrl::ScriptGuard guard(object);
   const S32 index = dAtoi(argv[2]);
   const S32 plot = object->getSelectedPlot();
   // The order of the tests matters: getPlot may be reached only after isValidPlot has accepted
   // the selected plot. Indices run from 0 to size - 1, so a plot of three points accepts 2 and
   // refuses 3, and an empty plot refuses every index.
   if (!GuiParticleGraphCtrl::isValidPlot(plot) || index < 0 ||
       index >= (S32)object->getPlot(plot).mGraphData.size())
   {
      Con::errorf("Invalid point to select.");
      return;
   }
   object->setSelectedPoint(index);
}

ConsoleMethod(GuiParticleGraphCtrl, setSelectedPlot, void, 3, 3,
              "(int plotID)Set the selected plot (a.k.a. graph).@return No return value")
{
   GuiParticleGraphCtrl::ScriptGuard guard(object);
   const S32 plot = plotArgument(argv[2]);
   // An invalid id leaves the current selection as it was.
   if (plot != -1)
      object->setSelectedPlot(plot);
}

ConsoleMethod(GuiParticleGraphCtrl, clearGraph, void, 3, 3,
              "(int plotID)Clear the graph of the given plot.@return No return value")
{
   const S32 plot = plotArgument(argv[2]);
   // A refused id clears nothing.
   if (plot != -1)
      object->clearGraph(plot);
}

ConsoleMethod(GuiParticleGraphCtrl, clearAllGraphs, void, 2, 2, "()Clear all of the graphs.@return No return value")
{
   object->clearAllGraphs();
}

ConsoleMethod(GuiParticleGraphCtrl, addPlotPoint, S32, 5, 6,
              "(int plotID, float x, float y, bool setAdded = true;)Add a data point to the given plot.@return")
{
   GuiParticleGraphCtrl::ScriptGuard guard(object);
   const S32 plot = plotArgument(argv[2]);
   // A refused plot gives -2 here, while changePlotPoint and getPlotIndex give -1 for the same
   // error, so a script can't use one test for all three.
   if (plot == -1)
      return -2;
   // The count includes the method name and the object, so it is 6 only when setAdded was written;
   // with 5 the flag is true.
   const bool setAdded = argc > 5 ? dAtob(argv[5]) : true;
   return object->addPlotPoint(plot, Point2F(dAtof(argv[3]), dAtof(argv[4])), setAdded);
}

ConsoleMethod(GuiParticleGraphCtrl, insertPlotPoint, void, 6, 6,
              "(int plotID, int i, float x, float y)\nInsert a data point to the given plot and plot position.\n"
              "@param plotID The plot you want to access\n@param i The data point.\n@param x,y The plot "
              "position.\n@return No return value.")
{
   GuiParticleGraphCtrl::ScriptGuard guard(object);
   const S32 plot = plotArgument(argv[2]);
   // This method returns nothing, so after a refused plot the console message is the only sign
   // that no point was inserted.
   if (plot != -1)
      object->insertPlotPoint(plot, dAtoi(argv[3]), Point2F(dAtof(argv[4]), dAtof(argv[5])));
}

ConsoleMethod(GuiParticleGraphCtrl, changePlotPoint, S32, 6, 6,
              "(int plotID, int i, float x, float y)Change a data point to the given plot and plot position.\n"
              "@param plotID The plot you want to access\n@param i The data point.\n@param x,y The plot "
              "position.\n@return No return value.")
{
   GuiParticleGraphCtrl::ScriptGuard guard(object);
   const S32 plot = plotArgument(argv[2]);
   if (plot == -1)
      return -1;
   // The script receives the control's own result, so this call does have a return value.
   return object->changePlotPoint(plot, dAtoi(argv[3]), Point2F(dAtof(argv[4]), dAtof(argv[5])));
}

ConsoleMethod(GuiParticleGraphCtrl, getSelectedPlot, S32, 2, 2,
              "() Gets the selected Plot (a.k.a. graph).\n@return The plot's ID.")
{
   // The id is passed on unchecked; setSelectedPoint tests the same value with isValidPlot before
   // it uses it.
   return object->getSelectedPlot();
}

ConsoleMethod(GuiParticleGraphCtrl, getSelectedPoint, S32, 2, 2,
              "()Gets the selected Point on the Plot (a.k.a. graph).@return The last selected point ID")
{
   return object->getSelectedPoint();
}

ConsoleMethod(GuiParticleGraphCtrl, isExistingPoint, bool, 4, 4,
              "(int plotID, int samples)@return Returns true or false whether or not the point in the plot passed "
              "is an existing point.")
{
   const S32 plot = plotArgument(argv[2]);
   const S32 index = dAtoi(argv[3]);
   // The plot is tested first and the test stops there, so a call with two bad arguments prints
   // one message. A result of false can therefore mean a refused argument as well as a missing
   // point.
   if (plot == -1 || !sampleArgument(index))
      return false;
   return object->isExistingPoint(plot, index);
}

ConsoleMethod(GuiParticleGraphCtrl, getPlotPoint, const char*, 4, 4,
              "(int plotID, int samples)Get a data point from the plot specified, samples from the start of the "
              "graph.@return The data point ID")
{
   const S32 plot = plotArgument(argv[2]);
   const S32 index = dAtoi(argv[3]);
   // The two failures answer differently: a refused plot gives an empty string, and a sample above
   // the limit gives "-1.000000 -1.000000", which still splits into two numbers.
   if (plot == -1)
      return "";
   if (!sampleArgument(index))
      return pairResult(-1.0, -1.0);
   const Point2F point = object->getPlotPoint(plot, index);
   return pairResult(point.x, point.y);
}

ConsoleMethod(GuiParticleGraphCtrl, getPlotIndex, S32, 5, 5,
              "(int plotID, float x, float y)\nGets the index of the point passed on the plotID passed (graph "
              "ID).\n@param plotID The plot you wish to check.\n@param x,y The coordinates of the point to "
              "get.\n@return Returns the index of the point.\n")
{
   const S32 plot = plotArgument(argv[2]);
   // A refused plot answers -1 without the coordinates being looked at.
   if (plot == -1)
      return -1;
   return object->getPlotIndex(plot, dAtof(argv[3]), dAtof(argv[4]));
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphColor, const char*, 3, 3,
              "(int plotID)Get the color of the graph passed.@return Returns the color of the graph as a string of "
              "RGB values formatted as \"R G B\"")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot == -1)
      return "";
   const ColorF color = object->getGraphColor(plot);
   char* buffer = Con::getReturnBuffer(192);
   // The components are printed as the fractions they are stored as, not as bytes: red 1, green
   // 0.5 and blue 0 give "1.000000 0.500000 0.000000". Alpha is left out.
   dSprintf(buffer, 192, "%f %f %f", (F64)color.red, (F64)color.green, (F64)color.blue);
   return buffer;
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphMin, const char*, 3, 3,
              "(int plotID) Get the minimum values of the graph ranges.\n@return Returns the minimum of the range "
              "formatted as \"x-min y-min\"")
{
   const S32 plot = plotArgument(argv[2]);
   // A real bound holds two numbers, so the empty string can be told apart from every valid
   // answer.
   if (plot == -1)
      return "";
   const Point2F min = object->getPlot(plot).mGraphMin;
   return pairResult(min.x, min.y);
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphMax, const char*, 3, 3,
              "(int plotID) Get the maximum values of the graph ranges.\n@return Returns the maximum of the range "
              "formatted as \"x-max y-max\"")
{
   const S32 plot = plotArgument(argv[2]);
   // The failure answer is the same as in getGraphMin, so a script can test both bounds in one
   // way.
   if (plot == -1)
      return "";
   const Point2F max = object->getPlot(plot).mGraphMax;
   return pairResult(max.x, max.y);
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphName, const char*, 3, 3,
              "(int plotID) Get the name of the graph passed.\n@return Returns the name of the plot")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot == -1)
      return "";
   // The result holds 63 characters at most.
   char* buffer = Con::getReturnBuffer(64);
   // The name goes through "%s" rather than serving as the format, so a percent sign in it is
   // printed as it stands. The script gets a copy, separate from the plot's own text.
   dSprintf(buffer, 64, "%s", object->getPlot(plot).mGraphName);
   return buffer;
}

namespace
{
/// Runs `set` on the plot named by argv[2] when it is valid.
template <class Setter>
void withPlot(GuiParticleGraphCtrl* object, const char** argv, Setter set)
{
   const S32 plot = plotArgument(argv[2]);
   // The setter receives the plot by reference, so what it assigns lands in the control's own
   // record. It runs at most once, and before this function returns.
   if (plot != -1)
      set(object->getPlot(plot));
}
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMin, void, 5, 5,
              "(int plotID, float minX, float minY) Set the min values of the graph of plotID.\n@param plotID The "
              "plot to modify\n@param minX,minY The minimum bound of the value range.\n@return No return value.")
{
   // Capturing argv by reference is sound because withPlot calls the lambda at once and doesn't
   // keep it. Both coordinates are replaced together.
   withPlot(object, argv, [&](GuiParticleGraphCtrl::PlotInfo& p) { p.mGraphMin.set(dAtof(argv[3]), dAtof(argv[4])); });
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMinX, void, 4, 4,
              "(int plotID, float minX) Set the min X value of the graph of plotID.\n@param plotID The plot to "
              "modify.\n@param minX The minimum x value.\n@return No return Value.")
{
   // The y bound is kept: a minimum of (0, 0) becomes (5, 0) after a call with 5.
   withPlot(object, argv, [&](GuiParticleGraphCtrl::PlotInfo& p) { p.mGraphMin.x = dAtof(argv[3]); });
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMinY, void, 4, 4,
              "(int plotID, float minY) Set the min Y value of the graph of plotID.@param plotID The plot to "
              "modify.\n@param minY The minimum y value.\n@return No return Value.")
{
   // The new y is argv[3], since it directly follows the plot id; in setGraphMin it is argv[4],
   // after x.
   withPlot(object, argv, [&](GuiParticleGraphCtrl::PlotInfo& p) { p.mGraphMin.y = dAtof(argv[3]); });
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMax, void, 5, 5,
              "(int plotID, float maxX, float maxY) Set the max values of the graph of plotID.@param plotID The "
              "plot to modify\n@param maxX,maxY The maximum bound of the value range.\n@return No return value.")
{
   // The arguments "0 1 10" give plot 0 the maximum (1, 10).
   withPlot(object, argv, [&](GuiParticleGraphCtrl::PlotInfo& p) { p.mGraphMax.set(dAtof(argv[3]), dAtof(argv[4])); });
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMaxX, void, 4, 4,
              "(int plotID, float maxX)Set the max X value of the graph of plotID.@param plotID The plot to "
              "modify.\n@param maxX The maximum x value.\n@return No return Value.")
{
   // The y maximum stays as it was.
   withPlot(object, argv, [&](GuiParticleGraphCtrl::PlotInfo& p) { p.mGraphMax.x = dAtof(argv[3]); });
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMaxY, void, 4, 4,
              "(int plotID, float maxY)Set the max Y value of the graph of plotID.@param plotID The plot to "
              "modify.\n@param maxY The maximum y value.\n@return No return Value.")
{
   // As in setGraphMinY, the single value after the plot id is argv[3].
   withPlot(object, argv, [&](GuiParticleGraphCtrl::PlotInfo& p) { p.mGraphMax.y = dAtof(argv[3]); });
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphHidden, void, 4, 4,
              "(int plotID, bool isHidden)Set whether the graph number passed is hidden or not.@return No return "
              "value.")
{
   // The flag only makes onRender skip the plot; its points, range and colour stay and show again
   // once the flag is cleared.
   withPlot(object, argv, [&](GuiParticleGraphCtrl::PlotInfo& p) { p.mHidden = dAtob(argv[3]); });
}

ConsoleMethod(GuiParticleGraphCtrl, setAutoGraphMax, void, 3, 3,
              "(bool autoMax) Set whether the max will automatically be set when adding points (ie if you add a "
              "value over the current max, the max is increased to that value).\n@return No return value.")
{
   // This switch and the four after it belong to the whole control and not to one plot, so the
   // value itself is argv[2].
   object->setAutoGraphMax(dAtob(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setAutoRemove, void, 3, 3,
              "(bool autoRemove) Set whether or not a point should be deleted when you drag another one over "
              "it.@return No return value.")
{
   object->setAutoRemove(dAtob(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setRenderAll, void, 3, 3,
              "(bool renderAll)Set whether or not a position should be rendered on every point or just the last "
              "selected.@return No return value.")
{
   // When on, onRender labels the nuts of every plot it draws; when off, only the selected nut.
   // Either way labels need a label profile with a font.
   object->setRenderAll(dAtob(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setPointXMovementClamped, void, 3, 3,
              "(bool clamped)Set whether the x position of the selected graph point should be clamped@return No "
              "return value.")
{
   object->setPointXMovementClamped(dAtob(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setRenderGraphTooltip, void, 3, 3,
              "(bool renderGraphTooltip)Set whether or not to render the graph tooltip.@return No return value.")
{
   // Switching this on shows nothing by itself: onRender also wants the pointer over a nut and a
   // valid tooltip plot.
   object->setRenderGraphTooltip(dAtob(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphName, void, 4, 4,
              "(int plotID, string graphName) Set the name of the given plot.\n@param plotID The plot to "
              "modify.\n@param graphName The name to set on the plot.\n@return No return value.")
{
   const S32 plot = plotArgument(argv[2]);
   // The range setters write into the plot's record directly, but the name is handed to the
   // control's own setGraphName.
   if (plot != -1)
      object->setGraphName(plot, argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, resetSelectedPoint, void, 2, 2,
              "()This will reset the currently selected point to nothing.@return No return value.")
{
   // setSelectedPoint refuses negative indices, so a script drops the selection through this call
   // instead.
   object->resetSelectedPoint();
}
