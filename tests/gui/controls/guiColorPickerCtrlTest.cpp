// The colour picker on the canvas: colours read back from the frame in
// each kind of mode, the selector lines, the actions on moves, presses and
// releases, and a picker partly off the framebuffer.

#include <gtest/gtest.h>

#include "gui/controls/guiColorPickerCtrl.h"
#include "gui/controls/guiControlsTestKit.h"

using namespace ControlTests;

namespace
{
class PickerTest : public SimpleControlTest
{
protected:
   GuiColorPickerCtrl* picker = nullptr;

   GuiColorPickerCtrl* make(const char* mode, const RectI& bounds = RectI(100, 100, 140, 30),
                            GuiControl* parent = nullptr)
   {
      eval("$log = \"\";");
      picker = add<GuiColorPickerCtrl>(profile("PickerProfile", true), bounds, "P", parent);
      eval(std::string("P.DisplayMode = \"") + mode +
           "\"; P.altCommand = \"$log = $log @ \\\"A\\\";\"; P.command = \"$log = $log @ \\\"C\\\";\";");
      return picker;
   }
   std::string log() { return Con::getVariable("$log"); }
   /// Moves the selector, draws a frame and returns the picked colour.
   ColorI pickAt(S32 x, S32 y)
   {
      picker->setSelectorPos(Point2I(x, y));
      frame();
      return ColorI(picker->getPickColor());
   }
};
}

TEST_F(PickerTest, PalletShowsTheBaseColourAndPicksNothing)
{
   make("Pallet");
   show();
   eval("P.setValue(\"0.5 0.25 0 1\");");
   frame();
   EXPECT_STREQ("0.500000 0.250000 0.000000 1.000000", eval("return P.getValue();"));
   EXPECT_EQ(ColorI(ColorF(0.5f, 0.25f, 0.0f, 1.0f)), pixel(150, 110));
   CanvasKit::postTouch(1, 150, 110);
   CanvasKit::postTouch(2, 150, 110);
   EXPECT_STREQ("0 0", eval("return P.getSelectorPos();")) << "a press moves no selector";
   frame();
   EXPECT_EQ(ColorF(0, 0, 0, 1), picker->getPickColor()) << "nothing is read back";
   EXPECT_EQ("C", log()) << "the release runs the action";
}

TEST_F(PickerTest, TheDropperPicksWhatWasDrawnUnderIt)
{
   GuiControl* back = solid(RectI(90, 90, 200, 60), ColorI(255, 0, 0, 255));
   make("Dropper", RectI(10, 10, 140, 30), back);
   show();
   eval("P.setSelectorPos(\"20 10\"); P.updateColor();");
   frame();
   EXPECT_STREQ("1.000000 0.000000 0.000000 1.000000", eval("return P.getValue();"));

   // Following the pointer, and AltCommand on release.
   CanvasKit::postMouseMove(110, 105);
   EXPECT_STREQ("10 5", eval("return P.getSelectorPos();"));
   CanvasKit::postPointerButton(256, true);
   EXPECT_STREQ("10 5", eval("return P.getSelectorPos();")) << "the dropper ignores presses";
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ("A", log());
}

TEST_F(PickerTest, RangeBandsAreFlatInTheNextColour)
{
   // Stacked bands: 6 bands of (29 - 1) / 6 = 4 rows from the inner box's top.
   make("HorizColor", RectI(100, 100, 140, 30));
   show();
   for (S32 band = 0; band < 5; band++)
   {
      // The pick reads the row offset y + selector y: inside band `band`.
      const S32 y = 1 + band * 4 + 2;
      EXPECT_EQ(GuiColorPickerCtrl::mColorRange[band + 3], pickAt(70, y)) << "band " << band;
   }
   // Side by side: columns of (139 - 1) / 6 = 23 pixels.
   eval("P.DisplayMode = \"VertColor\";");
   for (S32 band = 0; band < 5; band++)
      EXPECT_EQ(GuiColorPickerCtrl::mColorRange[band + 3], pickAt(1 + band * 23 + 10, 20)) << "band " << band;
}

TEST_F(PickerTest, BlendAndAlphaBoxesRunBetweenTheirCorners)
{
   make("BlendColor", RectI(100, 100, 140, 30));
   eval("P.setSelectorPos(\"70 14\");");   // its lines away from the corners
   show();
   frame();
   // Corner pixels sample half a pixel inside the box's corners: a few
   // levels of the neighbouring colours blend in.
   auto near = [](const ColorI& a, const ColorI& b) {
      return std::abs(a.red - b.red) <= 6 && std::abs(a.green - b.green) <= 6 && std::abs(a.blue - b.blue) <= 6;
   };
   // Top-left white, top-right the base colour, bottom black.
   EXPECT_PRED2(near, pixel(101, 101), kWhite);
   EXPECT_PRED2(near, pixel(238, 101), ColorI(255, 0, 255, 255));
   EXPECT_PRED2(near, pixel(101, 128), kBlack);
   EXPECT_PRED2(near, pixel(238, 128), kBlack);

   eval("P.DisplayMode = \"HorizAlpha\";");
   frame();
   EXPECT_PRED2(near, pixel(101, 115), kBlack);
   EXPECT_PRED2(near, pixel(238, 115), kWhite);
   EXPECT_LT(pixel(130, 115).red, pixel(200, 115).red);
}

TEST_F(PickerTest, SelectorLinesLeaveTheirGap)
{
   make("HorizAlpha", RectI(100, 100, 140, 30));
   show();
   // The vertical line at the selector point's x, open 2 x gap around its y.
   picker->setSelectorPos(Point2I(70, 14));
   frame();
   const S32 px = 100 + 70 + 1, py = 100 + 14 + 1;
   const ColorI ramp = pixel(px - 3, 105);
   EXPECT_NE(ramp, pixel(px, 105)) << "line above the point";
   EXPECT_NE(ramp, pixel(px, 125)) << "line below";
   EXPECT_GT(pixel(px, 105).red, ramp.red + 20) << "a light line over the ramp";
   const ColorI gapPixel = pixel(px, py);
   EXPECT_NEAR(pixel(px - 1, py).red, gapPixel.red, 3) << "the gap shows the ramp";
}

TEST_F(PickerTest, ActionOnMoveRunsCommandOncePerMovedFrame)
{
   make("HorizAlpha", RectI(100, 100, 140, 30));
   eval("P.ActionOnMove = 1;");
   show();
   frame();
   CanvasKit::postMouseMove(150, 110);
   CanvasKit::postPointerButton(256, true);
   CanvasKit::postMouseMove(160, 110);
   CanvasKit::postMouseMove(170, 110);
   EXPECT_EQ("", log()) << "no AltCommand on drags";
   frame();
   EXPECT_EQ("C", log()) << "one Command for the frame";
   frame();
   EXPECT_EQ("C", log()) << "nothing moved";
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ("CC", log()) << "the release runs the action";
   frame();

   // Without it: AltCommand per drag step and the action on release.
   eval("P.ActionOnMove = 0; $log = \"\";");
   CanvasKit::postPointerButton(256, true);
   CanvasKit::postMouseMove(180, 110);
   CanvasKit::postMouseMove(190, 110);
   frame();
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ("AAC", log());
   EXPECT_EQ(nullptr, Canvas->getMouseLockedControl()) << "released";
}

TEST_F(PickerTest, APickerOffTheFramebufferKeepsItsColour)
{
   GuiControl* back = solid(RectI(0, 0, 4000, 4000), ColorI(255, 0, 0, 255));
   make("Dropper", RectI(-100, -100, 140, 30), back);
   show();
   eval("P.PickColor = \"0.5 0.5 0.5 1\"; P.setSelectorPos(\"10 10\");");
   frame();
   EXPECT_STREQ("0.500000 0.500000 0.500000 1.000000", eval("return P.getValue();"));
   eval("P.setSelectorPos(\"130 29\");");
   frame();
   EXPECT_STREQ("0.500000 0.500000 0.500000 1.000000", eval("return P.getValue();")) << "y -72";
}

TEST_F(PickerTest, BrightnessModesDarkenTheBandsDownwards)
{
   // Side by side: 8 bands of (139 - 1) / 8 = 17 pixels, darkening to black.
   make("VertBrightnessColor", RectI(100, 100, 140, 30));
   eval("P.setSelectorPos(\"130 27\");");   // its lines away from the samples
   show();
   frame();
   const S32 x = 101 + 2 * 17 + 8;   // band 2: colour 3, blue
   EXPECT_GT(pixel(x, 101).blue, 240);
   EXPECT_LT(pixel(x, 101).red, 15);
   EXPECT_LT(pixel(x, 128).blue, 15) << "black at the bottom";
   EXPECT_GT(pixel(x, 108).blue, pixel(x, 120).blue);

   // Stacked: the first band (white) at the top, shading down to black.
   eval("P.DisplayMode = \"HorizBrightnessColor\";");
   frame();
   EXPECT_GT(pixel(150, 101).green, 240);
   EXPECT_LT(pixel(150, 128).green, 15);
}
