// The filter control: the spline with mirrored ends, knots from one text or
// several, the knot count following controlPoints (bounded), presses and
// drags setting the nearest knot, the command on release, and the knots'
// and curve's pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui/controls/guiControlsTestKit.h"
#include "gui/editor/guiFilterCtrl.h"

using namespace ControlTests;

namespace
{
const ColorI kRed(255, 0, 0, 255);

// Builds a filter directly, without a control, so the spline tests need no canvas.
Filter knots(std::initializer_list<F32> values)
{
   Filter f;
   for (F32 v : values)
      f.push_back(v);
   return f;
}

class FilterTest : public SimpleControlTest
{
protected:
   GuiFilterCtrl* filter = nullptr;

   // The object name "Flt" is what value() and the script lines in the tests address, so the
   // control has to be made here before they run.
   void makeFilter(const RectI& bounds)
   {
      filter = add<GuiFilterCtrl>(profile("FilterProfile"), bounds, "Flt");
      show();
   }
   // Reads the knots through script. Each knot comes back with five decimals and a space after it,
   // the last one too, so the expected texts end in a space.
   static std::string value() { return eval("return Flt.getValue();"); }
   // The move is posted before the button so that the press lands at x, y, and a frame runs before
   // the caller looks at the knots.
   static void press(S32 x, S32 y)
   {
      CanvasKit::postMouseMove(x, y);
      CanvasKit::postPointerButton(256, true);
      frame();
   }
   static void dragTo(S32 x, S32 y)
   {
      CanvasKit::postMouseMove(x, y);
      frame();
   }
   static void release()
   {
      CanvasKit::postPointerButton(256, false);
      frame();
   }
};
}

TEST(FilterSpline, CatmullRomWithMirroredEnds)
{
   // Three knots make two segments, so t = 0.25 is halfway along the first. The knot before the
   // start is mirrored through the first one: 2 * 0 - 1 = -1. The halfway value is then (1 + 9 * 0
   // + 9 * 1 - 0) / 16 = 0.625. Repeating the end knot instead would give 9 / 16.
   const Filter peak = knots({0.0f, 1.0f, 0.0f});
   const struct
   {
      // A t outside 0..1 or NaN has to give a finite result, here 0, which is also the value of
      // both end knots.
      F32 t, expected;
   } cases[] = {{0.0f, 0.0f}, {0.25f, 0.625f}, {0.5f, 1.0f}, {1.0f, 0.0f}, {-3.0f, 0.0f}, {7.0f, 0.0f}, {NAN, 0.0f}};
   for (const auto& c : cases)
      EXPECT_NEAR(c.expected, peak.getValue(c.t), 1e-6f) << c.t;

   // The result is clamped, the knots are not.
   const Filter wild = knots({2.0f, -1.0f});
   EXPECT_EQ(1.0f, wild.getValue(0.0f));
   EXPECT_EQ(0.0f, wild.getValue(1.0f));
   EXPECT_EQ(0.0f, knots({0.7f}).getValue(0.5f)) << "fewer than two knots give 0";
   EXPECT_EQ(0.0f, knots({}).getValue(0.5f));
   // t = 0.2 falls in the first of two segments, between a NaN and an infinite knot. A NaN result
   // would fail this comparison, since NaN equals nothing.
   EXPECT_EQ(0.0f, knots({NAN, INFINITY, 0.5f}).getValue(0.2f));
   EXPECT_EQ(0.5f, knots({0.5f, 0.5f, 0.5f}).getValue(1.0f)) << "t = 1 is the last knot";
}

TEST_F(FilterTest, ScriptValuesAndTheKnotCount)
{
   makeFilter(RectI(0, 0, 104, 104));
   // A new control has seven knots on the straight line i / 6, so knot 1 is 0.16667.
   EXPECT_EQ("0.00000 0.16667 0.33333 0.50000 0.66667 0.83333 1.00000 ", value());
   EXPECT_STREQ("7", eval("return Flt.controlPoints;"));

   eval("Flt.setValue(\"0 1 0\");");
   EXPECT_EQ("0.00000 1.00000 0.00000 ", value());
   EXPECT_STREQ("3", eval("return Flt.controlPoints;"));
   // A frame resets the knots when controlPoints and the knot count disagree. setValue has already
   // set controlPoints to 3, so the peak survives.
   frame();
   EXPECT_EQ("0.00000 1.00000 0.00000 ", value()) << "no reset follows setValue";

   // Several arguments give one knot each, where a single argument is split at its spaces.
   eval("Flt.setValue(0.25, 0.5, 1);");
   EXPECT_EQ("0.25000 0.50000 1.00000 ", value());
   // Knots outside 0..1 are stored and returned unchanged; only the curve's result is clamped.
   eval("Flt.setValue(\"2 -1\");");
   EXPECT_EQ("2.00000 -1.00000 ", value());
   eval("Flt.setValue(\"  0.5   0.25 \");");
   EXPECT_EQ("0.50000 0.25000 ", value()) << "runs of spaces split once";

   // Writing the field changes just the number. The next frame sees five wanted against two held
   // and replaces the knots with the line i / 4, which discards the values set before.
   eval("Flt.controlPoints = 5;");
   EXPECT_EQ("0.50000 0.25000 ", value()) << "the count follows at the next frame";
   frame();
   EXPECT_EQ("0.00000 0.25000 0.50000 0.75000 1.00000 ", value());
   EXPECT_STREQ("0.00000 0.25000 0.50000 0.75000 1.00000 ", eval("return Flt.getValue();"));
   eval("Flt.setValue(1, 1, 1, 1, 1); Flt.identity();");
   EXPECT_EQ("0.00000 0.25000 0.50000 0.75000 1.00000 ", value());
}

TEST_F(FilterTest, OddKnotCountsAndLongTexts)
{
   makeFilter(RectI(0, 0, 104, 104));
   const struct
   {
      S32 controlPoints;
      // The number of knots expected after a frame: zero for negative counts, and no more than
      // MaxKnots however large the field is.
      U32 knots;
   } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {10000000, GuiFilterCtrl::MaxKnots}, {2, 2}};
   for (const auto& c : cases)
   {
      eval("Flt.controlPoints = " + std::to_string(c.controlPoints) + ";");
      frame();
      // The second frame checks that the state is stable when the field and the bounded count
      // differ, as they do for -3 and 10000000.
      frame();
      EXPECT_EQ(c.knots, filter->get().size()) << c.controlPoints;
      EXPECT_EQ(c.controlPoints, filter->getControlPoints()) << "the field keeps the written value";
      press(52, 10);   // nothing to pick with fewer than two knots
      release();
   }
   // The line i / (n - 1) would be 0 / 0 for one knot, so this count needs its own result.
   eval("Flt.controlPoints = 1;");
   frame();
   EXPECT_EQ("0.00000 ", value()) << "a single knot is 0";

   // One 5,000-character text: every knot kept and returned.
   std::string text;
   // 1,250 knots of four characters each make the 5,000 going in; at eight characters each, 10,000
   // come back from getValue.
   for (S32 i = 0; i < 1250; i++)
      text += "0.5 ";
   eval("Flt.setValue(\"" + text + "\");");
   EXPECT_EQ(1250u, filter->get().size());
   std::string expected;
   for (S32 i = 0; i < 1250; i++)
      expected += "0.50000 ";
   EXPECT_EQ(expected, value());
   frame();
   EXPECT_EQ(1250u, filter->get().size()) << "setValue keeps the count in step";

   // Each word counts as a knot even when its number is not finite. Only the count is checked,
   // after a frame has drawn them.
   eval("Flt.setValue(\"nan inf -inf 1e38\");");
   frame();
   EXPECT_EQ(4u, filter->get().size());
}

TEST_F(FilterTest, PressesAndDragsSetTheNearestKnot)
{
   makeFilter(RectI(0, 0, 104, 104));
   // The counter shows when the command runs: it has to stay 0 through the press and both drags
   // and rise by one at each release.
   eval("Flt.controlPoints = 5; $cmd = 0; Flt.command = \"$cmd++;\";");
   frame();
   // Knot spacing (104 - 4) / 4 = 25.
   press(52, 0);
   EXPECT_EQ("0.00000 0.25000 1.00000 0.75000 1.00000 ", value());
   dragTo(52, 103);
   EXPECT_EQ("0.00000 0.25000 0.00962 0.75000 1.00000 ", value());
   // x = 60 still belongs to knot 2, as 72.5 / 25 = 2.9. The y below the control would give a
   // negative value, which is held at 0.
   dragTo(60, 150);
   EXPECT_EQ("0.00000 0.25000 0.00000 0.75000 1.00000 ", value()) << "below the control is 0";
   EXPECT_STREQ("0", Con::getVariable("$cmd"));
   release();
   EXPECT_STREQ("1", Con::getVariable("$cmd"));

   // 115.5 / 25 = 4.62 picks knot 4, the last, and y = 40 gives 64 / 104 = 0.61538.
   press(103, 40);
   release();
   EXPECT_EQ("0.00000 0.25000 0.00000 0.75000 0.61538 ", value()) << "the last knot at the right edge";
   // 25.5 / 25 just passes 1. One pixel further left, 24.5 / 25 would still pick knot 0.
   press(13, 52);
   release();
   EXPECT_EQ("0.00000 0.50000 0.00000 0.75000 0.61538 ", value()) << "x 13 + 12.5 reaches knot 1";
   EXPECT_STREQ("3", Con::getVariable("$cmd"));
}

TEST_F(FilterTest, KnotsAndCurvePixels)
{
   makeFilter(RectI(0, 0, 104, 104));
   eval("Flt.controlPoints = 5;");
   frame();
   eval("Flt.identity();");
   frame();
   // Top left corners of the squares for knots 0, 2 and 4. Knot i sits at x = 25 * i and y = 100 *
   // (1 - value), so the line from 0 to 1 runs from bottom left to top right.
   const Point2I corners[] = {{0, 100}, {50, 50}, {100, 0}};
   for (const Point2I& c : corners)
   {
      // The squares are 5 by 5, but those at 100 have just four pixels left inside the 104 wide
      // control, so 5 * 4 = 20 red pixels are expected there and 25 in the middle.
      const S32 w = std::min(5, 104 - c.x), h = std::min(5, 104 - c.y);
      EXPECT_EQ(w * h, count(RectI(c.x, c.y, w, h), kRed)) << c.x << "," << c.y;
   }
   EXPECT_EQ(0, count(RectI(104, 0, 10, 10), kRed)) << "clipped to the control";
   EXPECT_EQ(0, count(RectI(0, 104, 10, 10), kRed));
   // White between the curve and the knots, black outline, the grey curve on
   // the diagonal.
   EXPECT_EQ(kWhite, pixel(30, 20));
   EXPECT_EQ(kWhite, pixel(75, 90));
   EXPECT_EQ(kBlack, pixel(40, 0));
   EXPECT_EQ(kBlack, pixel(103, 40));
   const ColorI grey(102, 102, 102, 255);
   S32 curve = 0;
   // Rows 30 to 33 lie just below the square of knot 3, which covers rows 25 to 29 and would hide
   // the curve. Each row is searched over five pixels around the diagonal, for example 72 to 76 in
   // row 30, because the exact pixel depends on how the line is rasterised.
   for (S32 y = 30; y < 34; y++)
      curve += count(RectI(2 + 100 - (y - 2) - 2, y, 5, 1), grey);
   EXPECT_GT(curve, 0);
}

TEST_F(FilterTest, TouchesPressKnotsToo)
{
   makeFilter(RectI(0, 0, 104, 104));
   eval("Flt.controlPoints = 5; $cmd = 0; Flt.command = \"$cmd++;\";");
   frame();
   // x = 77 picks knot 3, as 89.5 / 25 = 3.58, and y = 52 is half the height. The two events
   // together must act as one press and one release, hence a single command.
   CanvasKit::postTouch(1, 77, 52);
   frame();
   CanvasKit::postTouch(2, 77, 52);
   frame();
   EXPECT_EQ("0.00000 0.25000 0.50000 0.50000 1.00000 ", value());
   EXPECT_STREQ("1", Con::getVariable("$cmd"));
}
