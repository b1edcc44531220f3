// The GUI editor's and the ruler's pixels on the headless canvas: handle
// colours for one and several selected controls and without key focus,
// the rubber band, the rings around the add set, the snap grid's spacing
// while a move is held, and the ruler's ticks.

#include <cstdlib>

#include "gui/containers/guiScrollCtrl.h"
#include "gui/editor/guiEditCtrlTestKit.h"
#include "gui/editor/guiEditorRuler.h"

namespace
{
class EditRenderTest : public EditCtrlTest
{
protected:
   ColorI background;

   void SetUp() override
   {
      EditCtrlTest::SetUp();
      frame();
      background = CanvasKit::readPixel(470, 470);
   }

   static void frame() { CanvasKit::runFrames(1, 16); }
   static ColorI px(S32 x, S32 y) { return CanvasKit::readPixel(x, y); }

   /// The colour blended over the background with its alpha.
   ColorI over(const ColorI& c) const
   {
      auto mix = [&](U8 s, U8 d) { return (U8)((s * c.alpha + d * (255 - c.alpha) + 127) / 255); };
      return ColorI(mix(c.red, background.red), mix(c.green, background.green), mix(c.blue, background.blue), 255);
   }
   static bool near(const ColorI& a, const ColorI& b, S32 tolerance = 1)
   {
      return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
             std::abs(a.blue - b.blue) <= tolerance;
   }
   /// Whether the colour is at the point or one pixel beside it.
   static bool litNear(S32 x, S32 y, const ColorI& c, S32 tolerance)
   {
      for (S32 dy = -1; dy <= 1; dy++)
         for (S32 dx = -1; dx <= 1; dx++)
            if (near(px(x + dx, y + dy), c, tolerance))
               return true;
      return false;
   }
};

const ColorI kWhite(255, 255, 255, 255);
const ColorI kBlack(0, 0, 0, 255);
const ColorI kGrey(128, 128, 128, 255);

TEST_F(EditRenderTest, HandleColours)
{
   GuiControl* a = child(root, "A", 100, 100, 50, 40);
   GuiControl* b = child(root, "B", 300, 100, 50, 40);
   // A press selects A and gives the editor key focus.
   press(110, 110);
   release();
   frame();
   // The top-left handle is centred at (96, 96); its outline column is 92.
   EXPECT_EQ(kBlack, px(96, 96));
   EXPECT_EQ(kWhite, px(92, 96));
   EXPECT_EQ(kBlack, px(153, 119));   // right-middle handle of A

   press(310, 110, kShift);
   release(kShift);
   ASSERT_EQ(2u, ed->getSelection().size());
   frame();
   EXPECT_EQ(kWhite, px(96, 96));
   EXPECT_EQ(kBlack, px(92, 96));
   EXPECT_EQ(kWhite, px(296, 96));

   eval("Ed.makeFirstResponder(0);");
   ed->setSelection(a);
   frame();
   EXPECT_EQ(kGrey, px(96, 96));
   EXPECT_EQ(kWhite, px(92, 96));
   (void)b;
}

TEST_F(EditRenderTest, RubberBandOutline)
{
   press(200, 200);
   moveTo(260, 240);
   frame();
   EXPECT_EQ(kWhite, px(200, 220));
   EXPECT_EQ(kWhite, px(260, 220));
   EXPECT_EQ(kWhite, px(230, 200));
   EXPECT_EQ(kWhite, px(230, 240));
   EXPECT_EQ(background, px(230, 220));
   release();
   frame();
   EXPECT_EQ(background, px(200, 220));
}

TEST_F(EditRenderTest, AddSetRings)
{
   GuiControl* box = child(root, "Box", 200, 200, 100, 100, true);
   ed->setCurrentAddSet(box);
   frame();
   const U8 alphas[] = {160, 170, 180, 190, 200};
   for (S32 i = 0; i < 5; i++)
   {
      const ColorI ring = over(ColorI(50, 101, 152, alphas[i]));
      SCOPED_TRACE(i);
      EXPECT_TRUE(near(ring, px(195 + i, 250))) << (S32)px(195 + i, 250).red;
      EXPECT_TRUE(near(ring, px(250, 195 + i)));
      EXPECT_TRUE(near(ring, px(304 - i, 250)));
      EXPECT_TRUE(near(ring, px(250, 304 - i)));
   }
   EXPECT_EQ(background, px(194, 250));
   EXPECT_EQ(background, px(200, 250));
}

TEST_F(EditRenderTest, SnapGridSpacingWhileMoving)
{
   GuiControl* box = child(root, "Box", 200, 200, 120, 120, true);
   GuiControl* a = child(box, "A", 90, 90, 10, 10);
   const ColorI point = over(ColorI(50, 50, 254, 200));
   const struct
   {
      S32 grid, drawn;
   } cases[] = {{1, 4}, {2, 8}, {3, 6}, {5, 10}, {6, 6}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.grid);
      ed->setSnapToGrid(c.grid);
      ed->setSelection(a);
      press(295, 295);   // a move of A is held
      ASSERT_EQ(GuiEditCtrl::DragMoving, ed->getDragMode());
      frame();
      const S32 s = c.drawn;
      for (S32 k = 1; k <= 3; k++)
      {
         EXPECT_TRUE(litNear(200 + k * s, 200 + s, point, 2)) << k;
         EXPECT_TRUE(litNear(200 + s, 200 + k * s, point, 2)) << k;
         EXPECT_FALSE(near(px(200 + k * s + s / 2, 200 + s + s / 2), point, 2)) << k;
      }
      // Nothing at the add set's own edge (i and j start at 1).
      EXPECT_FALSE(near(px(200, 200 + s), point, 2));
      release();
      frame();
      EXPECT_EQ(0, CanvasKit::countPixels(RectI(200, 200, 80, 80), point));
   }
}

TEST_F(EditRenderTest, HugeAddSetWithFineGridDrawsOnlyTheScreen)
{
   GuiControl* box = child(root, "Box", 0, 0, 100000, 100000, true);
   GuiControl* a = child(box, "A", 10, 10, 10, 10);
   ed->setSnapToGrid(1);
   ed->setSelection(a);
   press(15, 15);
   frame();
   EXPECT_TRUE(litNear(4, 4, over(ColorI(50, 50, 254, 200)), 2));
   release();
}

TEST_F(EditRenderTest, NegativeAndHugeGrids)
{
   GuiControl* a = child(root, "A", 13, 13, 10, 10);
   const ColorI point = over(ColorI(50, 50, 254, 200));
   // A negative size counts as none: no snapping, no grid drawn.
   eval("Ed.setSnapToGrid(-8);");
   EXPECT_EQ(Point2I(0, 0), ed->getSnapGrid());
   ed->setSelection(a);
   press(18, 18);
   moveTo(21, 22);
   frame();
   EXPECT_EQ(Point2I(16, 17), a->getPosition());
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, 0, 480, 480), point));
   release();

   // A huge size snaps everything to 0 and draws no point inside the set.
   eval("Ed.setSnapToGrid(2147483647);");
   press(20, 20);
   moveTo(40, 40);
   frame();
   EXPECT_EQ(Point2I(0, 0), a->getPosition());
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, 0, 480, 480), point));
   release();
   eval("Ed.moveSelection(-5, -5);");
   EXPECT_EQ(Point2I(0, 0), a->getPosition());
}

TEST_F(EditRenderTest, RulerTicks)
{
   eval("new GuiScrollCtrl(RefScroll) { profile = EditModal; hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOff\"; };"
        "Root.add(RefScroll); RefScroll.resize(0, 400, 100, 60);"
        "new GuiControl(RefContent) { profile = EditModal; };"
        "RefScroll.add(RefContent); RefContent.resize(-35, 0, 400, 60);"
        "new GuiEditorRuler(HRuler) { profile = EditModal; refCtrl = \"RefScroll\"; };"
        "Root.add(HRuler); HRuler.resize(20, 300, 200, 12);"
        "new GuiEditorRuler(VRuler) { profile = EditModal; };"
        "Root.add(VRuler); VRuler.resize(300, 300, 12, 12);");
   GuiEditorRuler* ruler = dynamic_cast<GuiEditorRuler*>(Sim::findObject("HRuler"));
   ASSERT_NE(ruler, nullptr);
   ASSERT_EQ(Point2I(-35, 0), ruler->getReferenceOffset());
   frame();
   const S32 x0 = 20, y0 = 300;
   // Column 5 counts 40: a tick over rows 4 to 10; column 65 counts 100:
   // rows 1 to 10; column 6 has none.
   for (S32 row = 5; row <= 9; row++)
      EXPECT_EQ(kBlack, px(x0 + 5, y0 + row)) << row;
   EXPECT_EQ(kWhite, px(x0 + 5, y0 + 2));
   for (S32 row = 2; row <= 9; row++)
      EXPECT_EQ(kBlack, px(x0 + 65, y0 + row)) << row;
   for (S32 row = 0; row < 12; row++)
      EXPECT_EQ(kWhite, px(x0 + 6, y0 + row)) << row;
   EXPECT_EQ(kWhite, px(x0 + 5, y0 + 11));
   // Column 15 counts 50: a short tick from row 6.
   EXPECT_EQ(kWhite, px(x0 + 15, y0 + 4));
   EXPECT_EQ(kBlack, px(x0 + 15, y0 + 8));

   // As wide as tall: vertical, with ticks along rows (count 0 at row 0).
   for (S32 col = 2; col <= 9; col++)
      EXPECT_EQ(kBlack, px(300 + col, 300)) << col;
   EXPECT_EQ(kWhite, px(305, 301));
   EXPECT_EQ(kBlack, px(308, 310));
   EXPECT_EQ(kWhite, px(302, 310));
}
}
