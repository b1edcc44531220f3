// The particle curve editor from engine code: hostile coordinates and
// ranges, out-of-range insertions, nuts that outlive their points, a drag
// whose first step is refused, and the pixels of nuts, labels and the
// tooltip on the headless canvas.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "../console/simTestSupport.h"
#include "KVB/guiParticleGraphCtrl.h"
#include "gui/core/guiCanvasTestKit.h"

namespace
{
using Graph = GuiParticleGraphCtrl;

// The font colour of GuiDefaultProfile, not of the graph's own profile, whose font is black.
// Finding it inside the graph therefore shows which profile the labels are drawn with.
const ColorI kLabel(255, 0, 255, 255);
// Equals the borderColor of GraphProfile and must be changed together with it.
const ColorI kTipBorder(0, 0, 255, 255);

// Places one 200 x 100 graph at the canvas origin, so control coordinates, mouse positions and
// pixels are the same numbers. Tests edit the plots directly or by mouse and run a frame whenever
// they need fresh nuts or pixels.
class ParticleGraphTest : public CanvasTest
{
protected:
   // Not owned here and not cleared when a script deletes the control; after such a deletion a
   // test may only look it up by name.
   Graph* graph = nullptr;

   void SetUp() override
   {
      CanvasTest::SetUp();
      // The labels take their font and colour from this profile, so it is needed even though the
      // graph has a profile of its own.
      eval("new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = \"DejaVu Sans\"; fontSize = 12; "
           "fontColor = \"255 0 255\"; };");
      eval("new GuiControlProfile(GraphProfile) { modal = true; opaque = true; fillColor = \"255 255 192\"; "
           "borderColor = \"0 0 255\"; fontType = \"DejaVu Sans\"; fontSize = 12; fontColor = \"0 0 0\"; };");
      eval("new GuiControl(Root) { profile = GuiDefaultProfile; extent = \"640 480\"; };");
      eval("new GuiParticleGraphCtrl(Graph) { profile = GraphProfile; position = \"0 0\"; extent = \"200 100\"; };");
      eval("Root.add(Graph); Canvas.setContent(Root);");
      Sim::findObject("Graph", graph);
      ASSERT_NE(graph, nullptr);
   }

   void frame() { CanvasKit::runFrames(1, 16); }
   ColorI at(S32 x, S32 y) { return CanvasKit::readPixel(x, y); }
   S32 count(const RectI& r, const ColorI& c) { return CanvasKit::countPixels(r, c); }
   // Writes the whole curve in list order. std::to_string prints six decimals, so 0.5 has to be
   // expected as 0.500000.
   std::string points(S32 plot)
   {
      std::string out;
      for (const Point2F& p : graph->getPlot(plot).mGraphData)
         out += "(" + std::to_string(p.x) + " " + std::to_string(p.y) + ")";
      return out;
   }
};
}

TEST_F(ParticleGraphTest, HostileCoordinatesAndRangesStayDefined)
{
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 inf = std::numeric_limits<F32>::infinity();
   // Switched on so that the hostile values also pass through the code that raises the maximum to
   // fit new points.
   graph->setAutoGraphMax(true);
   graph->insertPlotPoint(0, 0, Point2F(nan, nan));
   graph->insertPlotPoint(0, 1, Point2F(inf, -inf));
   // Each value is finite, but their distance of 6e38 is beyond the largest F32, about 3.4e38.
   graph->insertPlotPoint(0, 2, Point2F(-3e38f, 3e38f));
   // A range of zero width and height.
   graph->getPlot(1).mGraphMin.set(0.5f, 7.0f);
   // Equal limits make the span zero in both directions, the case in which scaling by the span
   // would divide by zero.
   graph->getPlot(1).mGraphMax.set(0.5f, 7.0f);
   // Off again before the next points, as the second one, at (3, 9), would otherwise widen the
   // range under test.
   graph->setAutoGraphMax(false);
   graph->addPlotPoint(1, Point2F(0.5f, 7.0f));
   // Lies outside the one-value range. The plot is expected to hold a single point afterwards, so
   // this call must not leave a second one.
   graph->addPlotPoint(1, Point2F(3.0f, 9.0f));
   // What cannot be placed counts as the start of the range: x at the
   // margin (10 of 200), y at the bottom (100 / 1.05).
   ASSERT_EQ(3u, graph->getPlot(0).mGraphData.size());
   EXPECT_EQ(Point2I(10, 95), graph->graphToControl(0, graph->getPlotPoint(0, 0)));
   EXPECT_EQ(Point2I(10, 95), graph->graphToControl(0, graph->getPlotPoint(0, 1)));
   // A zero range maps every point to the start of the range.
   ASSERT_EQ(1u, graph->getPlot(1).mGraphData.size());
   EXPECT_EQ(Point2I(10, 95), graph->graphToControl(1, Point2F(0.5f, 7.0f)));
   // A point outside the empty range lands on the same pixel as the one that matches it.
   EXPECT_EQ(Point2I(10, 95), graph->graphToControl(1, Point2F(3.0f, 9.0f)));
   frame();
   // Presses on the drawn nuts and beside them.
   for (S32 x : {0, 10, 100, 199})
   {
      // Row 95 is where the points above were placed. Column 10 hits their nuts, 0 and 199 are the
      // outer columns and 100 is open graph.
      CanvasKit::postMouseMove(x, 95);
      CanvasKit::postPointerButton(256, true);
      // Drags while the button is down; from column 199 this ends at 202, beyond the right edge.
      // Nothing is asserted about the outcome, only that the handling and the next frame get
      // through.
      CanvasKit::postMouseMove(x + 3, 20);
      CanvasKit::postPointerButton(256, false);
   }
   frame();
   // A control of zero extent converts without dividing by zero.
   eval("Graph.minExtent = \"0 0\";");
   // The smallest extent had to be lowered first; the assertion below confirms that the control
   // really reached zero.
   graph->resize(Point2I(0, 0), Point2I(0, 0));
   ASSERT_EQ(Point2I(0, 0), graph->getExtent());
   EXPECT_EQ(Point2F(0.0f, 0.0f), graph->convertToGraphCoord(2, Point2I(5, 5)));
   // The same point lies at (100, 50) in a 200 x 100 graph; with no extent it falls to the origin.
   EXPECT_EQ(Point2I(0, 0), graph->graphToControl(2, Point2F(0.5f, 25.0f)));
   frame();
}

TEST_F(ParticleGraphTest, InsertionsOutsideTheListGoFirstOrLast)
{
   graph->addPlotPoint(4, Point2F(0.5f, 1.0f));
   graph->insertPlotPoint(4, -5, Point2F(0.9f, 2.0f));
   // The list holds two points here, so the index is five past the end.
   graph->insertPlotPoint(4, 2 + 5, Point2F(0.1f, 3.0f));
   ASSERT_EQ(3u, graph->getPlot(4).mGraphData.size());
   // The x values now run 0.9, 0.5, 0.1: insertion goes by index and does not sort by x.
   EXPECT_EQ(Point2F(0.9f, 2.0f), graph->getPlotPoint(4, 0));
   EXPECT_EQ(Point2F(0.5f, 1.0f), graph->getPlotPoint(4, 1));
   EXPECT_EQ(Point2F(0.1f, 3.0f), graph->getPlotPoint(4, 2));
}

TEST_F(ParticleGraphTest, NutsOfRemovedPointsAreNotHit)
{
   graph->addPlotPoint(0, Point2F(0.0f, 25.0f), false);
   graph->addPlotPoint(0, Point2F(0.5f, 25.0f), false);
   frame();
   // Drawing fills the nut list, so a frame has to come before nuts are read.
   ASSERT_EQ(2u, graph->getPlot(0).mNutList.size());
   // A copy, because the position is still needed once the point is gone.
   const Point2I second = graph->getPlot(0).mNutList[1];
   // The point goes before the next frame: its nut is stale.
   graph->removePlotPoint(0, 1);
   // The nut list still dates from the last frame, so a hit must also be checked against the
   // points that exist now. A plot of -1 means no hit.
   const Graph::NutHit hit = graph->findHitNut(second);
   EXPECT_EQ(-1, hit.plot);
   // The right press has to come first: the left one adds a point, which a later right press could
   // remove. The count runs 2 - 1 + 0 + 1 = 2.
   for (bool right : {true, false})
   {
      CanvasKit::postMouseMove(second.x, second.y);
      // 256 is the left button and 257 the right one.
      CanvasKit::postPointerButton(right ? 257 : 256, true);
      CanvasKit::postPointerButton(right ? 257 : 256, false);
   }
   // The right press removed nothing; the left one added a point there.
   EXPECT_EQ(2u, graph->getPlot(0).mGraphData.size());
}

TEST_F(ParticleGraphTest, ARefusedFirstDragStepPutsThePointBack)
{
   graph->addPlotPoint(0, Point2F(0.0f, 25.0f), false);
   graph->addPlotPoint(0, Point2F(0.5f, 10.0f), false);
   frame();
   // Both positions are taken before the drag, since later frames may rebuild the list.
   const Point2I first = graph->getPlot(0).mNutList[0];
   const Point2I second = graph->getPlot(0).mNutList[1];
   CanvasKit::postMouseMove(first.x, first.y);
   CanvasKit::postPointerButton(256, true);
   // Straight onto the other point's x: refused at the first step.
   CanvasKit::postMouseMove(second.x, second.y - 20);
   // A second move on the same column checks that the drag, once refused, does not go on with the
   // other point.
   CanvasKit::postMouseMove(second.x, second.y - 30);
   CanvasKit::postPointerButton(256, false);
   // Values and order are both as before the drag, so the first point was neither lost nor moved
   // behind its neighbour.
   EXPECT_EQ("(0.000000 25.000000)(0.500000 10.000000)", points(0));
   // The next drag still moves the first point, not its neighbour.
   frame();
   CanvasKit::postMouseMove(first.x, first.y);
   CanvasKit::postPointerButton(256, true);
   // The start of the range lies at column 10 and 0.5 at column 100, so 20 columns are about 0.11
   // in x, well inside the limits checked below.
   CanvasKit::postMouseMove(first.x + 20, first.y);
   CanvasKit::postPointerButton(256, false);
   // Two points still: the drag moved one and neither added nor removed any.
   ASSERT_EQ(2u, graph->getPlot(0).mGraphData.size());
   EXPECT_GT(graph->getPlotPoint(0, 0).x, 0.05f);
   EXPECT_LT(graph->getPlotPoint(0, 0).x, 0.5f);
   EXPECT_EQ(Point2F(0.5f, 10.0f), graph->getPlotPoint(0, 1));
}

TEST_F(ParticleGraphTest, NutsLabelsAndTheTooltip)
{
   // Plot 2 is green; (0.5, 25) lies at (100, 50) in a 200 x 100 graph.
   graph->setSelectedPlot(0);
   // Goes to plot 2 while plot 0 is selected, so this nut must be drawn in its plain look and
   // without a label.
   graph->addPlotPoint(2, Point2F(0.5f, 25.0f), false);
   graph->setGraphName(2, "Emission");
   frame();
   ASSERT_EQ(1u, graph->getPlot(2).mNutList.size());
   EXPECT_EQ(Point2I(100, 50), graph->getPlot(2).mNutList[0]);
   const ColorI outline(1, 1, 1, 255), green(0, 255, 0, 255);
   EXPECT_EQ(green, at(100, 50));
   // The inside of a nut is 5 x 5 pixels around its centre, here columns 98 to 102 and rows 48 to
   // 52.
   EXPECT_EQ(25, count(RectI(98, 48, 5, 5), green));
   // The outline is a ring one pixel wide: 7 * 7 - 5 * 5 = 24 pixels.
   EXPECT_EQ(24, count(RectI(97, 47, 7, 7), outline));
   EXPECT_EQ(0, count(RectI(0, 0, 200, 100), kLabel));   // nothing selected: no label

   // The selected point of the selected plot: inverted inside and labelled.
   graph->addPlotPoint(0, Point2F(0.25f, 40.0f), false);
   // The index counts within the selected plot, so this picks the point just added to plot 0.
   graph->setSelectedPoint(0);
   frame();
   const Point2I nut = graph->getPlot(0).mNutList[0];
   // Inverting takes each channel from 255; this is the inverse of 255 51 51.
   const ColorI inverted(0, 204, 204, 255);
   EXPECT_EQ(inverted, at(nut.x, nut.y));
   // The area is much larger than the nut, so the test asks for a label nearby without fixing its
   // exact place.
   EXPECT_GT(count(RectI(nut.x - 40, nut.y - 40, 140, 80), kLabel), 0);
   EXPECT_EQ(0, count(RectI(0, 0, 640, 480), kTipBorder));

   // Every point labelled; the pointer resting on a nut shows the tooltip.
   graph->setRenderAll(true);
   // One pixel off the centre in both directions, still on the 5 x 5 inside of the nut.
   CanvasKit::postMouseMove(101, 51);
   frame();
   EXPECT_GT(count(RectI(60, 0, 140, 100), kLabel), 0);
   // The area searched runs to column 289, past the graph's right edge, so the tooltip may extend
   // beyond the control.
   EXPECT_GT(count(RectI(90, 20, 200, 60), kTipBorder), 0);
   // The pointer stays on the nut, so only the switch can make the border vanish.
   graph->setRenderGraphTooltip(false);
   frame();
   EXPECT_EQ(0, count(RectI(0, 0, 640, 480), kTipBorder));

   // A hidden plot draws nothing.
   graph->getPlot(2).mHidden = true;
   frame();
   // The 7 x 7 area of the nut at (100, 50), which held 25 green pixels before.
   EXPECT_EQ(0, count(RectI(97, 47, 7, 7), green));
   EXPECT_EQ(0u, (U32)glGetError());
}

TEST_F(ParticleGraphTest, CallbacksThatDeleteTheControlDoNoHarm)
{
   // Deleted from inside a callback of a script call, then of a press.
   eval("function Graph::onPlotPointInserted(%this) { %this.delete(); }");
   // The first call deletes the control while still inside its own insertion, so the second finds
   // no object of that name. Both must return quietly.
   eval("Graph.addPlotPoint(0, 0.5, 5); Graph.addPlotPoint(0, 0.2, 5);");
   EXPECT_EQ(nullptr, Sim::findObject("Graph"));
   // A new name keeps the deleting insertion handler of Graph away from this control.
   eval("new GuiParticleGraphCtrl(Graph2) { profile = GraphProfile; extent = \"200 100\"; };"
        "Root.add(Graph2);"
        "function Graph2::onMouseDragged(%this) { %this.delete(); }");
   frame();
   // The pointer is placed before the press and does not move again, so no movement is needed for
   // the callback to run.
   CanvasKit::postMouseMove(50, 50);
   CanvasKit::postPointerButton(256, true);
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ(nullptr, Sim::findObject("Graph2"));
   // The canvas has to draw once more after the control has left its parent.
   frame();
}

TEST_F(ParticleGraphTest, ScriptInterfaceIsRegisteredAsDocumented)
{
   // Name, least and greatest argument count, usage text. The counts include the function name and
   // the object: addPlotPoint takes three values and an optional fourth, hence 5 to 6.
   const RegistrationRow methods[] = {
   {"setSelectedPoint", 3, 3,
    "(int point)Set the selected point on the graph.\n@return No return value"},
   {"setSelectedPlot", 3, 3,
    "(int plotID)Set the selected plot (a.k.a. graph).@return No return value"},
   {"clearGraph", 3, 3,
    "(int plotID)Clear the graph of the given plot.@return No return value"},
   {"clearAllGraphs", 2, 2,
    "()Clear all of the graphs.@return No return value"},
   {"addPlotPoint", 5, 6,
    "(int plotID, float x, float y, bool setAdded = true;)Add a data point to the given plot.@return"},
   {"insertPlotPoint", 6, 6,
    "(int plotID, int i, float x, float y)\nInsert a data point to the given plot and plot "
    "position.\n@param plotID The plot you want to access\n@param i The data point.\n@param x,y The plot "
    "position.\n@return No return value."},
   {"changePlotPoint", 6, 6,
    "(int plotID, int i, float x, float y)Change a data point to the given plot and plot "
    "position.\n@param plotID The plot you want to access\n@param i The data point.\n@param x,y The plot "
    "position.\n@return No return value."},
   {"getSelectedPlot", 2, 2,
    "() Gets the selected Plot (a.k.a. graph).\n@return The plot's ID."},
   {"getSelectedPoint", 2, 2,
    "()Gets the selected Point on the Plot (a.k.a. graph).@return The last selected point ID"},
   {"isExistingPoint", 4, 4,
    "(int plotID, int samples)@return Returns true or false whether or not the point in the plot passed "
    "is an existing point."},
   {"getPlotPoint", 4, 4,
    "(int plotID, int samples)Get a data point from the plot specified, samples from the start of the "
    "graph.@return The data point ID"},
   {"getPlotIndex", 5, 5,
    "(int plotID, float x, float y)\nGets the index of the point passed on the plotID passed (graph "
    "ID).\n@param plotID The plot you wish to check.\n@param x,y The coordinates of the point to "
    "get.\n@return Returns the index of the point.\n"},
   {"getGraphColor", 3, 3,
    "(int plotID)Get the color of the graph passed.@return Returns the color of the graph as a string of "
    "RGB values formatted as \"R G B\""},
   {"getGraphMin", 3, 3,
    "(int plotID) Get the minimum values of the graph ranges.\n@return Returns the minimum of the range "
    "formatted as \"x-min y-min\""},
   {"getGraphMax", 3, 3,
    "(int plotID) Get the maximum values of the graph ranges.\n@return Returns the maximum of the range "
    "formatted as \"x-max y-max\""},
   {"getGraphName", 3, 3,
    "(int plotID) Get the name of the graph passed.\n@return Returns the name of the plot"},
   {"setGraphMin", 5, 5,
    "(int plotID, float minX, float minY) Set the min values of the graph of plotID.\n@param plotID The "
    "plot to modify\n@param minX,minY The minimum bound of the value range.\n@return No return value."},
   {"setGraphMinX", 4, 4,
    "(int plotID, float minX) Set the min X value of the graph of plotID.\n@param plotID The plot to "
    "modify.\n@param minX The minimum x value.\n@return No return Value."},
   {"setGraphMinY", 4, 4,
    "(int plotID, float minY) Set the min Y value of the graph of plotID.@param plotID The plot to "
    "modify.\n@param minY The minimum y value.\n@return No return Value."},
   {"setGraphMax", 5, 5,
    "(int plotID, float maxX, float maxY) Set the max values of the graph of plotID.@param plotID The "
    "plot to modify\n@param maxX,maxY The maximum bound of the value range.\n@return No return value."},
   {"setGraphMaxX", 4, 4,
    "(int plotID, float maxX)Set the max X value of the graph of plotID.@param plotID The plot to "
    "modify.\n@param maxX The maximum x value.\n@return No return Value."},
   {"setGraphMaxY", 4, 4,
    "(int plotID, float maxY)Set the max Y value of the graph of plotID.@param plotID The plot to "
    "modify.\n@param maxY The maximum y value.\n@return No return Value."},
   {"setGraphHidden", 4, 4,
    "(int plotID, bool isHidden)Set whether the graph number passed is hidden or not.@return No return value."},
   {"setAutoGraphMax", 3, 3,
    "(bool autoMax) Set whether the max will automatically be set when adding points (ie if you add a "
    "value over the current max, the max is increased to that value).\n@return No return value."},
   {"setAutoRemove", 3, 3,
    "(bool autoRemove) Set whether or not a point should be deleted when you drag another one over "
    "it.@return No return value."},
   {"setRenderAll", 3, 3,
    "(bool renderAll)Set whether or not a position should be rendered on every point or just the last "
    "selected.@return No return value."},
   {"setPointXMovementClamped", 3, 3,
    "(bool clamped)Set whether the x position of the selected graph point should be clamped@return No return value."},
   {"setRenderGraphTooltip", 3, 3,
    "(bool renderGraphTooltip)Set whether or not to render the graph tooltip.@return No return value."},
   {"setGraphName", 4, 4,
    "(int plotID, string graphName) Set the name of the given plot.\n@param plotID The plot to "
    "modify.\n@param graphName The name to set on the plot.\n@return No return value."},
   {"resetSelectedPoint", 2, 2,
    "()This will reset the currently selected point to nothing.@return No return value."},
   };
   // The namespace is looked up by the interned class name, which is why the name goes through the
   // string table first.
   expectRegistrations(Con::lookupNamespace(StringTable->insert("GuiParticleGraphCtrl")), methods);
}
