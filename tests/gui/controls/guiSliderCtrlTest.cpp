// The slider: snapping and shift, clamping, the callbacks and their order,
// the thumb's place in pixels, both looks, and the empty range and tick
// counts that would divide by zero.

#include <gtest/gtest.h>

#include "gui/controls/guiControlsTestKit.h"
#include "gui/controls/guiSliderCtrl.h"

using namespace ControlTests;

namespace
{
const ColorI kThumb(40, 180, 90, 255);
const U8 kLeftShift = 0x01;

// The tests drive the slider through canvas events and read the result from the script value, from
// $log and from drawn pixels. make() must run first in each test that uses the slider and p
// members, because they are null until then.
class SliderTest : public SimpleControlTest
{
protected:
   GuiSliderCtrl* slider = nullptr;
   GuiControlProfile* p = nullptr;

   /// A slider at (100, 100) with callbacks that log to $log.
   void make(const RectI& extent = RectI(100, 100, 110, 20), const char* fields = "")
   {
      p = profile("SliderProfile", true);
      // The fill, both bevels and the border share one colour, so the raised thumb counts as one
      // solid block of pixels.
      p->mFillColor = kThumb;
      p->mBevelColorHL = kThumb;
      p->mBevelColorLL = kThumb;
      p->mBorderColor = kThumb;
      // Each callback adds its own letter: D for the drag method, A for AltCommand, C for Command.
      // The string in $log therefore gives both their number and their order.
      eval("$log = \"\"; function SliderLog::onMouseDragged(%this) { $log = $log @ \"D\"; }");
      slider = add<GuiSliderCtrl>(p, extent, "S", nullptr, "SliderLog");
      eval(std::string("S.altCommand = \"$log = $log @ \\\"A\\\";\"; S.command = \"$log = $log @ \\\"C\\\";\";"
                       "S.variable = \"$sliderValue\";") +
           fields);
      show();
   }
   std::string log() { return Con::getVariable("$log"); }
   std::string value() { return eval("return S.getValue();"); }
   // The button event carries no position, so the pointer is moved to the place first.
   void press(S32 x, S32 y, U8 mods = 0)
   {
      CanvasKit::postMouseMove(x, y, mods);
      CanvasKit::postPointerButton(256, true, mods);
   }
   // The button is still down during this move, so a move to a new place counts as one more drag
   // step.
   void release(S32 x, S32 y)
   {
      CanvasKit::postMouseMove(x, y);
      CanvasKit::postPointerButton(256, false);
   }
};
}

TEST_F(SliderTest, APressSnapsToTicksUnlessShiftIsHeld)
{
   make();
   EXPECT_EQ("", log()) << "waking runs no AltCommand";
   // The track is inset 5 pixels at each end: (155 - 105) / 100 = 0.5. That is 5.5 steps of 1/11
   // and rounds up to 6.
   CanvasKit::postTouch(1, 155, 110);
   EXPECT_EQ("0.545455", value()) << "6/11 of the range";
   EXPECT_STREQ("0.545455", Con::getVariable("$sliderValue"));
   CanvasKit::postTouch(2, 155, 110);
   EXPECT_EQ("AC", log());

   press(155, 110, kLeftShift);
   EXPECT_EQ("0.5", value()) << "shift: no snapping";
   release(155, 110);

   for (const char* ticks : {"0", "1"})
   {
      eval(std::string("S.ticks = ") + ticks + ";");
      CanvasKit::postTouch(1, 155, 110);
      CanvasKit::postTouch(2, 155, 110);
      EXPECT_EQ("0.5", value()) << ticks << " ticks never snap";
   }
}

TEST_F(SliderTest, DragsClampAndReportEachStepThenCommandOnRelease)
{
   make();
   eval("S.ticks = 0;");
   press(130, 110);
   // The press has logged already; clearing here leaves the drags and the release.
   Con::setVariable("$log", "");
   CanvasKit::postMouseMove(400, 110);
   EXPECT_EQ("1", value());
   CanvasKit::postMouseMove(-50, 110);
   EXPECT_EQ("0", value());
   // x 80 is still left of the slider, so the value stays 0, yet the step is reported like the
   // others. That gives five DA pairs, for x 400, -50, 80, 130 and 135.
   CanvasKit::postMouseMove(80, 110);
   EXPECT_EQ("0", value());
   CanvasKit::postMouseMove(130, 110);
   EXPECT_EQ("0.25", value());
   release(135, 110);   // a last drag step, then the release
   EXPECT_EQ("0.3", value());
   EXPECT_EQ("DADADADADAC", log()) << "each drag step, then Command once on release";
   EXPECT_STREQ("0.3", Con::getVariable("$sliderValue"));
}

TEST_F(SliderTest, ScriptValuesClampAndRunAltCommand)
{
   make();
   eval("S.setValue(2);");
   EXPECT_EQ("1", value());
   EXPECT_EQ("A", log());
   eval("S.setValue(-4);");
   EXPECT_EQ("0", value());
   EXPECT_STREQ("0", Con::getVariable("$sliderValue"));
   EXPECT_EQ("AA", log());
}

TEST_F(SliderTest, TheThumbSitsWhereTheTravelPutsIt)
{
   make();
   eval("S.setValue(0.5);");
   // The thumb is centred on the value: 0.5 * 100 - 8 / 2 = 46, measured from the inset track
   // start.
   EXPECT_EQ(RectI(46, 0, 8, 20), slider->getThumb());
   EXPECT_FALSE(slider->isDisplayingValue()) << "a 20-pixel slider has no room for the text";
   frame();
   // The raised box from offset x + 5 + 46 over 8 columns.
   EXPECT_EQ(kThumb, pixel(100 + 51, 110));
   EXPECT_EQ(kThumb, pixel(100 + 58, 110));
   EXPECT_NE(kThumb, pixel(100 + 50, 110));
   EXPECT_NE(kThumb, pixel(100 + 59, 110));
   // The count over the whole control equals the thumb's area, so nothing else in it is drawn in
   // this colour.
   EXPECT_EQ(8 * 20, count(RectI(100, 100, 110, 20), kThumb));
}

TEST_F(SliderTest, ATallSliderTurnsItsThumbAndShowsNoText)
{
   make(RectI(100, 100, 20, 110));
   eval("S.setValue(0.5);");
   // A control taller than wide swaps the thumb's sides, from 8 by 20 to 20 by 8.
   EXPECT_EQ(Point2I(20, 8), slider->getThumb().extent);
   frame();
   EXPECT_FALSE(slider->isDisplayingValue());
   EXPECT_EQ(0, count(RectI(100, 100, 20, 110), kText));
   // The region is twice the slider's width, so thumb-coloured pixels to its right would count
   // too.
   EXPECT_EQ(20 * 8, count(RectI(100, 100, 40, 110), kThumb));
}

TEST_F(SliderTest, TheValueTextShowsOnlyWithRoom)
{
   make(RectI(100, 100, 110, 60));
   EXPECT_TRUE(slider->isDisplayingValue());
   EXPECT_EQ(0, slider->getThumb().point.y);
   frame();
   EXPECT_GT(count(RectI(100, 100, 110, 60), kText), 0);
}

TEST_F(SliderTest, EmptyRangesAndNegativeTicksStaySound)
{
   make(RectI(100, 100, 10, 10), "S.range = \"3 3\"; S.ticks = -1;");
   eval("S.setValue(7);");
   EXPECT_EQ("3", value());
   // At fraction 0 the thumb's centre is on the track start, so its left edge is at 0 - 8 / 2 =
   // -4.
   EXPECT_EQ(-4, slider->getThumb().point.x) << "an empty range puts the thumb at the start";
   CanvasKit::postTouch(1, 105, 105);
   EXPECT_EQ("3", value());
   CanvasKit::postTouch(2, 105, 105);
   frame();
   // A width of 10 less 5 at each end leaves no track. The press therefore replaces 0.7 with the
   // range's start instead of dividing by zero.
   eval("S.range = \"0 1\"; S.setValue(0.7);");
   CanvasKit::postTouch(1, 104, 105);
   EXPECT_EQ("0", value()) << "a zero-width track gives fraction 0";
   CanvasKit::postTouch(2, 104, 105);
   frame();
}

TEST_F(SliderTest, BitmapLooksUseTheThumbImagesByPointer)
{
   const ColorI images[5] = {ColorI(200, 0, 0, 255), ColorI(0, 200, 0, 255), ColorI(0, 0, 200, 255),
                             ColorI(200, 200, 0, 255), ColorI(0, 200, 200, 255)};
   GuiTests::BitmapArrayImage image;
   std::vector<GuiTests::Piece> band;
   // The order in the band is the image number that the checks below rely on.
   for (const ColorI& c : images)
      band.push_back(GuiTests::Piece{8, 8, c});
   image.bands.push_back(band);
   env.addFile("art/slider.png", image.png());
   GuiControlProfile* sp = profile("BitmapSlider", true);
   sp->mBitmapName = StringTable->insert("art/slider");
   GuiSliderCtrl* s = add<GuiSliderCtrl>(sp, RectI(100, 100, 110, 20), "BS");
   eval("BS.ticks = 0; BS.setValue(0.5);");
   show();
   frame();
   EXPECT_EQ(64, count(RectI(100, 100, 110, 20), images[3])) << "image 3 at the thumb";
   EXPECT_EQ(images[3], pixel(100 + 5 + s->getThumb().point.x, 100));
   EXPECT_EQ(0, count(RectI(100, 100, 110, 20), images[4]));
   // Image 0 is at the left end and image 2 at the right end, whose last column is 100 + 110 - 1 =
   // 209.
   EXPECT_EQ(images[0], pixel(100, 105));
   EXPECT_EQ(images[2], pixel(209, 105));

   // The thumb covers x 151 to 158, so x 120 is over the slider but not over the thumb; that is
   // enough to change its image.
   CanvasKit::postMouseMove(120, 110);
   frame();
   EXPECT_EQ(64, count(RectI(100, 100, 110, 20), images[4])) << "image 4 under the pointer";
   CanvasKit::postMouseMove(400, 400);
   frame();
   EXPECT_EQ(0, count(RectI(100, 100, 110, 20), images[4]));
}
