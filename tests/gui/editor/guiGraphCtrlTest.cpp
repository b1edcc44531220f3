// The graph control: plot state after data, errors, scale matching, type
// names, auto plots on the stepped clock (only while drawn), and pixels of
// the plots: the top sample's height, plot order, spacing, NaN samples.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui/controls/guiControlsTestKit.h"
#include "gui/editor/guiGraphCtrl.h"
#include "platformLinux/consoleCapture.h"

using namespace ControlTests;

namespace
{
const ColorI kRed(255, 0, 0, 255);

class GraphTest : public SimpleControlTest
{
protected:
   GuiGraphCtrl* graph = nullptr;

   // The graph is shown at once because auto plots take samples only while it is drawn. Script
   // reaches it under the name "Graph".
   void makeGraph(const RectI& bounds)
   {
      graph = add<GuiGraphCtrl>(plain("GraphProfile"), bounds, "Graph");
      show();
   }
   F32 maxOf(S32 plot) const { return graph->getPlot(plot).mGraphMax; }
   S32 typeOf(S32 plot) const { return graph->getPlot(plot).mGraphType; }
   // Runs one frame that moves the clock on by 100 ms, the step the auto plot test counts in.
   static void frame100() { CanvasKit::runFrames(1, 100); }
};
}

TEST_F(GraphTest, DataShiftInNewestFirstAndKeepTwoHundred)
{
   makeGraph(RectI(0, 0, 200, 105));
   // Every plot starts as a polyline of zeros with a maximum of 1, so an empty plot draws as a
   // line along the bottom.
   for (S32 p = 0; p < GuiGraphCtrl::MaxPlots; p++)
   {
      EXPECT_EQ(1.0f, maxOf(p));
      EXPECT_EQ(GuiGraphCtrl::Polyline, typeOf(p));
      for (S32 s = 0; s < GuiGraphCtrl::MaxDataPoints; s++)
         ASSERT_EQ(0.0f, graph->getDatum(p, s));
   }
   // Index 0 is the newest sample. Adding 50 moves the old 0 to index 1.
   EXPECT_EQ("50 0", std::string(eval("Graph.addDatum(0, 50); return Graph.getDatum(0, 0) SPC Graph.getDatum(0, 1);")));
   EXPECT_EQ(50.0f, maxOf(0));

   // 201 values go into 200 places: the 1 is pushed out, so index 199 holds 2 and index 0 holds
   // 201.
   for (S32 i = 1; i <= 201; i++)
      graph->addDatum(2, (F32)i);
   EXPECT_EQ(201.0f, graph->getDatum(2, 0));
   EXPECT_EQ(2.0f, graph->getDatum(2, 199)) << "the first datum fell out";
   EXPECT_EQ(201.0f, maxOf(2));
   graph->addDatum(2, -5.0f);
   EXPECT_EQ(201.0f, maxOf(2)) << "the maximum never shrinks";
}

TEST_F(GraphTest, InvalidPlotsAndSamplesReportAndChangeNothing)
{
   makeGraph(RectI(0, 0, 200, 105));
   // The capture has to start before the first bad call, since its lines are compared as a whole
   // and in order: three reads, then five calls that change something, one error each.
   FileTests::ConsoleCapture capture;
   EXPECT_EQ("-1", std::string(eval("return Graph.getDatum(0, 200);")));
   EXPECT_EQ("-1", std::string(eval("return Graph.getDatum(0, -1);")));
   EXPECT_EQ("-1", std::string(eval("return Graph.getDatum(6, 0);")));
   eval("Graph.addDatum(6, 1); Graph.addDatum(-1, 1); Graph.setGraphType(6, \"bar\"); Graph.removeAutoPlot(9);"
        "Graph.addAutoPlot(6, \"$neverSet\", 10);");
   const std::vector<std::string> expected = {"error: Invalid sample.", "error: Invalid sample.", "error: Invalid plotID.",
                                              "error: Invalid plotID.", "error: Invalid plotID.", "error: Invalid plotID.",
                                              "error: Invalid plotID.", "error: Invalid plotID."};
   EXPECT_EQ(expected, capture.lines());
   // An accepted addAutoPlot sets its variable to 0. An empty value shows that the rejected call
   // left it alone.
   EXPECT_EQ("", std::string(Con::getVariable("$neverSet")));
}

TEST_F(GraphTest, MatchScaleTakesTheLargestOrNothing)
{
   makeGraph(RectI(0, 0, 200, 105));
   graph->addDatum(1, 4.0f);
   graph->addDatum(2, 9.0f);
   // The maxima 4 and 9 both become 9. Plot 0 is not named and keeps its 1.
   eval("Graph.matchScale(1, 2);");
   EXPECT_EQ(9.0f, maxOf(1));
   EXPECT_EQ(9.0f, maxOf(2));
   EXPECT_EQ(1.0f, maxOf(0));

   graph->addDatum(3, 30.0f);
   // The ids have to be checked before any maximum is written. Otherwise plot 1 would already have
   // taken plot 3's 30 when the invalid 9 is reached.
   eval("Graph.matchScale(1, 3, 9);");
   EXPECT_EQ(9.0f, maxOf(1)) << "an invalid id anywhere changes nothing";
   EXPECT_EQ(30.0f, maxOf(3));

   eval("Graph.matchScale(0, 1, 2, 3, 4, 5);");
   for (S32 p = 0; p < GuiGraphCtrl::MaxPlots; p++)
      EXPECT_EQ(30.0f, maxOf(p)) << p;
}

TEST_F(GraphTest, GraphTypeNamesIgnoreCase)
{
   makeGraph(RectI(0, 0, 200, 105));
   const struct
   {
      // Names are matched without regard to case, and "Area" is a second name for the Filled type.
      const char* name;
      S32 type;
   } cases[] = {{"fIlLeD", GuiGraphCtrl::Filled}, {"Area", GuiGraphCtrl::Filled}, {"BAR", GuiGraphCtrl::Bar},
                {"point", GuiGraphCtrl::Point},   {"", GuiGraphCtrl::Point},       {"Polyline", GuiGraphCtrl::Polyline}};
   for (const auto& c : cases)
   {
      eval((std::string("Graph.setGraphType(0, \"") + c.name + "\");").c_str());
      EXPECT_EQ(c.type, typeOf(0)) << c.name;
   }
}

TEST_F(GraphTest, AutoPlotCountsEventsPerIntervalWhileDrawn)
{
   makeGraph(RectI(0, 0, 200, 105));
   // Well past the first interval of the clock: the first sample still
   // waits one interval from addAutoPlot.
   CanvasKit::runFrames(30, 100);
   ASSERT_GT(Sim::getCurrentTime(), 2000u);
   Con::setVariable("$events", "7");
   eval("Graph.addAutoPlot(0, \"$events\", 1000);");
   // Registering the plot throws away the 7 counted so far, so the first sample holds only events
   // from its own interval.
   EXPECT_STREQ("0", Con::getVariable("$events"));

   // One event per 100 ms frame: a sample after each interval holds the
   // events since the previous one, and the variable reads 0 right after.
   S32 samples = 0, firstSample = -1;
   // A sample needs more than 1,000 ms to have passed, which at 100 ms steps is every eleventh
   // frame: frames 10, 21 and 32, three within the 35.
   for (S32 frameNo = 0; frameNo < 35; frameNo++)
   {
      // The event is counted before the frame runs, so the variable can read 0 afterwards only if
      // that frame took a sample.
      eval("$events++;");
      frame100();
      if (graph->getDatum(0, 0) != 0.0f && dAtoi(Con::getVariable("$events")) == 0)
      {
         if (samples++ == 0)
            firstSample = frameNo;
         EXPECT_GE(graph->getDatum(0, 0), 10.0f);
         EXPECT_LE(graph->getDatum(0, 0), 11.0f);
         // Pushing a zero makes the newest datum 0 again, so the same sample is not counted in the
         // next frame. The later check on the hidden graph relies on this zero too.
         graph->addDatum(0, 0.0f);   // mark it as seen
      }
   }
   EXPECT_EQ(3, samples);
   EXPECT_EQ(10, firstSample) << "the first sample comes after 1,100 ms";

   // Hidden: no samples, the variable keeps counting.
   graph->setVisible(false);
   // 25 frames are 2,500 ms, enough for two samples if the graph were drawn. The variable also
   // still holds the events counted since the last sample.
   for (S32 frameNo = 0; frameNo < 25; frameNo++)
   {
      eval("$events++;");
      frame100();
   }
   EXPECT_EQ(0.0f, graph->getDatum(0, 0));
   EXPECT_GE(dAtoi(Con::getVariable("$events")), 25);

   // The auto plot is removed before the graph is shown again. The 15 frames then cover more than
   // one interval, and a plot still active would have reset the 5.
   eval("Graph.removeAutoPlot(0);");
   graph->setVisible(true);
   Con::setVariable("$events", "5");
   for (S32 frameNo = 0; frameNo < 15; frameNo++)
      frame100();
   EXPECT_STREQ("5", Con::getVariable("$events"));
}

TEST_F(GraphTest, TheTopSampleSitsAtTheHeightOverOnePointOhFive)
{
   // The height of 105 makes the scale easy to follow: 105 / 1.05 = 100, so the largest sample
   // stands 100 pixels above the zero line. The offset of 20, 10 checks that the plot is placed
   // relative to the control.
   makeGraph(RectI(20, 10, 200, 105));
   graph->addDatum(1, 50.0f);
   frame();
   const S32 bottom = 10 + 104;
   const S32 top = bottom - 100;
   // The red line from the newest sample (column 0) down to the zero line
   // (column 1).
   EXPECT_GT(count(RectI(20, top - 1, 2, 3), kRed), 0);
   EXPECT_EQ(0, count(RectI(20, 10, 200, top - 1 - 10), kRed)) << "nothing above the top sample";
   EXPECT_GE(count(RectI(20, top, 2, 100), kRed), 95);
   // Samples from column 2 on are 0. The bottom row is left out of the count because all the zero
   // lines lie there.
   EXPECT_EQ(0, count(RectI(22, 10, 198, 104), kRed));
   // Plot 5 (black) is drawn last: the zero line is black (a line strip
   // leaves out its last vertex's pixel).
   EXPECT_EQ(199, count(RectI(20, bottom, 199, 1), kBlack));
}

TEST_F(GraphTest, WideGraphsSpreadPointsTwoPixelsApart)
{
   // 400 pixels for 200 samples put a point on each even column.
   makeGraph(RectI(0, 0, 400, 105));
   eval("Graph.setGraphType(1, \"Point\");");
   for (S32 i = 0; i < GuiGraphCtrl::MaxDataPoints; i++)
      graph->addDatum(1, 10.0f);
   frame();
   // All samples equal the maximum, so the points share one row, 100 pixels above the bottom row
   // 104.
   const S32 row = 104 - 100;
   EXPECT_EQ(200, count(RectI(0, row, 400, 1), kRed));
   for (S32 x = 0; x < 8; x++)
      EXPECT_EQ(x % 2 == 0, pixel(x, row) == kRed) << x;
}

TEST_F(GraphTest, FilledAndBarPlotsReachTheBottom)
{
   makeGraph(RectI(0, 0, 200, 105));
   eval("Graph.setGraphType(1, \"Filled\"); Graph.setGraphType(2, \"Bar\");");
   for (S32 i = 0; i < 20; i++)
      graph->addDatum(1, 10.0f);
   frame();
   // s = 105 / 10.5 = 10: the area from row 4 down, over the first 19 columns.
   EXPECT_EQ(kRed, pixel(10, 50));
   EXPECT_EQ(kRed, pixel(10, 10));
   // Row 2 is above the area's top at row 4, and column 30 is past the twenty samples, where plot
   // 1 is 0.
   EXPECT_NE(kRed, pixel(10, 2));
   EXPECT_NE(kRed, pixel(30, 50));
}

TEST_F(GraphTest, NonFiniteSamplesDrawWithoutFault)
{
   makeGraph(RectI(0, 0, 200, 105));
   const char* types[] = {"Point", "Polyline", "Filled", "Bar"};
   for (S32 p = 0; p < 4; p++)
   {
      eval((std::string("Graph.setGraphType(") + std::to_string(p) + ", \"" + types[p] + "\");").c_str());
      // Each way of drawing gets the same four values. Infinity becomes the maximum and stays
      // there, since NaN, -infinity and 3.0e38 do not replace it, so the frames below draw with an
      // infinite scale.
      graph->addDatum(p, NAN);
      graph->addDatum(p, INFINITY);
      graph->addDatum(p, -INFINITY);
      graph->addDatum(p, 3.0e38f);
   }
   frame();
   EXPECT_TRUE(std::isinf(maxOf(1)));
   frame();
   // Plot 5 got no samples. Its line being intact shows that drawing went on past the plots with
   // bad values.
   EXPECT_EQ(199, count(RectI(0, 104, 199, 1), kBlack)) << "plot 5 still lies along the bottom";
}
