// Default frames, cursors and control rendering on the headless GL view.

#include <gtest/gtest.h>

#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiTestSupport.h"
#include "platformLinux/glTestFixture.h"

using namespace GuiTests;
using namespace GLTests;

/// Deletes itself the first time it draws.
class SelfDeletingCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(SelfDeletingCtrl);
   // The object is gone once this call returns, so nothing may touch a member afterwards. The
   // caller's loop over the children has to survive the list shrinking under it.
   void onRender(Point2I, const RectI&) override { deleteObject(); }
};
IMPLEMENT_CONOBJECT(SelfDeletingCtrl);

namespace
{
// The colours all differ from each other and from the clear colour, so one pixel read back tells
// which profile field a line or a fill was drawn with.
const ColorI kClear(0, 0, 0, 255);
const ColorI kFill(10, 200, 30, 255);
const ColorI kBorder(220, 20, 20, 255);
const ColorI kBorderNA(30, 30, 220, 255);
const ColorI kBevelHL(240, 240, 60, 255);
const ColorI kBevelLL(120, 60, 160, 255);

class GuiRenderTest : public GLTestFixture
{
protected:
   TextureTests::TextureEnvironment env;
   // Sim holds this object once it is registered, and the fixture does not delete it. Tests change
   // its fields directly before they draw.
   GuiControlProfile* profile = nullptr;

   void SetUp() override
   {
      // The order matters: the GL view comes first, then the texture environment, whose root
      // directory is needed for the font cache variable, and Sim must be running before the
      // profile can be registered.
      GLTestFixture::SetUp();
      FontTests::useTestFontConfig();
      env.setUp();
      Sim::init();
      Con::setVariable("$GUI::fontCacheDirectory", env.root.c_str());
      dglClearBitmapModulation();
      dglSetClipRect(RectI(0, 0, width(), height()));
      clear(kClear);
      profile = new GuiControlProfile;
      ASSERT_TRUE(profile->registerObject("TestProfile"));
      profile->mFillColor = kFill;
      profile->mBorderColor = kBorder;
      profile->mBorderColorNA = kBorderNA;
      profile->mBevelColorHL = kBevelHL;
      profile->mBevelColorLL = kBevelLL;
   }
   void TearDown() override
   {
      // The steps run in reverse order of setup, so objects still registered go while the texture
      // environment and the GL view exist.
      Sim::shutdown();
      env.tearDown();
      GLTestFixture::TearDown();
   }

   /// Pixels of the rectangle with no channel below 200 (mostly white).
   S32 mostlyWhite(const RectI& rect)
   {
      // The frame is read back once, before the loops, and not once for each pixel.
      const std::vector<U8> pixels = frame();
      S32 count = 0;
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
         {
            // The pixels are stored row by row with four bytes each. In a view 100 wide, x = 2 and
            // y = 1 start at byte (100 + 2) * 4 = 408. There is no bounds check, so the rectangle
            // must lie inside the view.
            const U8* p = &pixels[((size_t)y * (size_t)width() + (size_t)x) * 4];
            count += (p[0] >= 200 && p[1] >= 200 && p[2] >= 200) ? 1 : 0;
         }
      return count;
   }

   /// Loads a bitmap-array image into the profile and cuts it.
   void usePieces(const BitmapArrayImage& image, S32 border)
   {
      // The file carries the .png ending while the profile names it without one, and it has to
      // exist before the profile loads it.
      env.addFile("art/pieces.png", image.png());
      profile->mBitmapName = StringTable->insert("art/pieces");
      profile->mBorder = border;
      // Taking a reference does not cut the image into pieces by itself; constructBitmapArray does
      // that. The three-piece bar further down checks the same two steps one by one.
      profile->incRefCount();
      profile->constructBitmapArray();
      // A failed assertion in a helper ends the helper only, not the test that called it. The
      // tests therefore check the number of pieces themselves.
      ASSERT_TRUE(profile->mTextureHandle.isValid());
   }
};

struct Line
{
   // Both end points belong to the line.
   S32 x1, y1, x2, y2;
   ColorI color;
};

TEST_F(GuiRenderTest, RectangleStyleOutlinesTheEdges)
{
   // The rectangle covers 10 to 19 on both axes. The 3 x 3 probes below are centred on or next to
   // columns and rows 10 and 19, which allows the outline to be off by one.
   profile->mBorder = 1;
   RectI r(10, 10, 10, 10);
   renderBorder(r, profile);
   // The outline goes through the first and last columns and rows; the
   // drawing call places an outline within a pixel of its sides.
   EXPECT_GT(countMatching(RectI(9, 14, 3, 3), kBorder), 0);
   EXPECT_GT(countMatching(RectI(18, 14, 3, 3), kBorder), 0);
   EXPECT_GT(countMatching(RectI(14, 9, 3, 3), kBorder), 0);
   EXPECT_GT(countMatching(RectI(14, 18, 3, 3), kBorder), 0);
   EXPECT_EQ(pixel(15, 15), kClear);
   EXPECT_TRUE(rectIs(RectI(21, 8, 5, 14), kClear));
   EXPECT_TRUE(rectIs(RectI(8, 21, 14, 5), kClear));
}

TEST_F(GuiRenderTest, FilledBorder)
{
   RectI r(20, 20, 10, 10);
   renderFilledBorder(r, profile);
   EXPECT_EQ(pixel(25, 25), kFill);
   // The outline takes one pixel on each side, so 8 x 8 pixels of the 10 x 10 rectangle are left
   // for the fill.
   EXPECT_TRUE(rectIs(RectI(21, 21, 8, 8), kFill));
   EXPECT_GT(countMatching(RectI(24, 19, 3, 2), kBorder), 0);
   EXPECT_GT(countMatching(RectI(19, 24, 2, 3), kBorder), 0);

   // A 2 x 2 rectangle has an empty fill: only the outline.
   RectI tiny(50, 50, 2, 2);
   // Taking one pixel off each side of 2 x 2 leaves 0 x 0, and no pixel of the fill colour may
   // appear even in a wider area around it.
   renderFilledBorder(tiny, profile);
   EXPECT_GT(countMatching(RectI(49, 49, 4, 4), kBorder), 0);
   EXPECT_EQ(countMatching(RectI(45, 45, 12, 12), kFill), 0);
}

TEST_F(GuiRenderTest, BevelStylesAndBoxesDrawEveryLine)
{
   // R and B are the last column and row inside the box, not the first ones past it: 100 + 20 - 1
   // = 119 and 100 + 16 - 1 = 115.
   const S32 x = 100, y = 100, R = 119, B = 115;
   RectI r(x, y, 20, 16);
   // Each case holds a drawing call, the lines it must produce and whether the middle is filled.
   // The numbered styles set mBorder inside their lambda because renderBorder picks the style from
   // the profile, while the box functions do not need it.
   const struct
   {
      const char* name;
      std::function<void()> draw;
      std::vector<Line> lines;
      bool filled;
   } cases[] = {
      {"style 2", [&] { profile->mBorder = 2; renderBorder(r, profile); },
       {{x + 1, y + 1, x + 1, B - 2, kBevelHL}, {x + 2, y + 1, R - 2, y + 1, kBevelHL}, {R, y, R, B, kBevelHL},
        {x, B, R - 1, B, kBevelHL}, {x, y, R - 1, y, kBorderNA}, {x, y + 1, x, B - 1, kBorderNA},
        {x + 1, B - 1, R - 1, B - 1, kBorderNA}, {R - 1, y + 1, R - 1, B - 2, kBorderNA}},
       false},
      {"style 3", [&] { profile->mBorder = 3; renderBorder(r, profile); },
       {{x, B, R, B, kBevelHL}, {R, y, R, B - 1, kBevelHL}, {x + 1, B - 1, R - 1, B - 1, kFill},
        {R - 1, y + 1, R - 1, B - 2, kFill}, {x, y, x, B - 1, kBorderNA}, {x + 1, y, R - 1, y, kBorderNA},
        {x + 1, y + 1, x + 1, B - 2, kBevelLL}, {x + 2, y + 1, R - 2, y + 1, kBevelLL}},
       false},
      {"style 4", [&] { profile->mBorder = 4; renderBorder(r, profile); },
       {{x, y, x, B - 1, kBevelHL}, {x + 1, y, R, y, kBevelHL}, {x, B, R, B, kBevelLL},
        {R, y + 1, R, B - 1, kBevelLL}, {x + 1, B - 1, R - 1, B - 1, kBorder}, {R - 1, y + 1, R - 1, B - 2, kBorder}},
       false},
      {"raised", [&] { renderRaisedBox(r, profile); },
       {{x, y, x, B - 1, kBevelHL}, {x, y, R - 1, y, kBevelHL}, {x, B, R, B, kBevelLL}, {R, B - 1, R, y, kBevelLL},
        {x + 1, B - 1, R - 1, B - 1, kBorder}, {R - 1, B - 2, R - 1, y + 1, kBorder}},
       true},
      {"slightly lowered", [&] { renderSlightlyLoweredBox(r, profile); },
       {{x, B, R, B, kBevelHL}, {R, y, R, B - 1, kBevelHL}, {x, y, x, B - 1, kBorder}, {x + 1, y, R - 1, y, kBorder}},
       true},
      {"lowered", [&] { renderLoweredBox(r, profile); },
       {{x, B, R, B, kBevelHL}, {R, B - 1, R, y, kBevelHL}, {x, y, R - 1, y, kBevelLL}, {x, y + 1, x, B - 1, kBevelLL},
        {x + 1, y + 1, R - 2, y + 1, kBorder}, {x + 1, y + 2, x + 1, B - 2, kBorder}},
       true},
   };
   for (const auto& c : cases)
   {
      // The cases all draw in the same place, so lines of the previous case have to be wiped
      // first.
      clear(kClear);
      c.draw();
      for (const Line& l : c.lines)
      {
         // Only the middle pixel of each line is compared, which keeps clear of the corners where
         // neighbouring lines meet. The line from (100, 100) to (118, 100) is checked at (109,
         // 100).
         const S32 mx = (l.x1 + l.x2) / 2, my = (l.y1 + l.y2) / 2;
         EXPECT_EQ(pixel(mx, my), l.color) << c.name << " line (" << l.x1 << ", " << l.y1 << ")-(" << l.x2 << ", "
                                           << l.y2 << ")";
      }
      EXPECT_EQ(pixel(x + 10, y + 8), c.filled ? kFill : kClear) << c.name;
      // This strip covers columns 97 and 98, just left of the box, and catches lines drawn outside
      // it.
      EXPECT_TRUE(rectIs(RectI(x - 3, y - 3, 2, 30), kClear)) << c.name;
   }
}

TEST_F(GuiRenderTest, UnknownStylesDrawNothing)
{
   // The list holds zero, two numbers above the styles used in this file and a negative one below
   // the bitmap styles -1 to -3.
   for (S32 style : {0, 6, 99, -4})
   {
      profile->mBorder = style;
      RectI r(10, 10, 40, 40);
      renderBorder(r, profile);
      EXPECT_TRUE(rectIs(RectI(0, 0, 80, 80), kClear)) << style;
   }
}

// The outer list holds the rows of pieces from top to bottom, and each inner list holds one row
// from left to right. The pieces end up numbered in that reading order.
BitmapArrayImage solidPieces(const std::vector<std::vector<Piece>>& bands)
{
   BitmapArrayImage image;
   image.bands = bands;
   return image;
}

// One colour per piece lets a single pixel name the piece it came from. Each colour also has a
// channel below 200, which mostlyWhite relies on to tell pieces from a white frame.
const ColorI kA(200, 0, 0, 255), kB(0, 200, 0, 255), kC(0, 0, 200, 255), kD(200, 200, 0, 255),
   kE(0, 200, 200, 255), kF(200, 0, 200, 255), kG(100, 100, 100, 255), kH(250, 120, 0, 255), kI(90, 40, 10, 255);

TEST_F(GuiRenderTest, EightPieceFrameHasNoCentreAndSevenDrawNothing)
{
   // The middle row has only two pieces, the left and right edges, which makes eight in all.
   // Border -1 selects this frame without a centre.
   usePieces(solidPieces({{{4, 4, kA}, {4, 4, kB}, {4, 4, kC}},
                          {{4, 4, kD}, {4, 4, kE}},
                          {{4, 4, kF}, {4, 4, kG}, {4, 4, kH}}}),
             -1);
   ASSERT_EQ(profile->mBitmapArrayRects.size(), 8u);
   RectI r(10, 10, 40, 30);
   renderBorder(r, profile);
   EXPECT_EQ(pixel(11, 11), kA);            // top-left
   EXPECT_EQ(pixel(30, 11), kB);            // top edge
   EXPECT_EQ(pixel(48, 11), kC);            // top-right
   EXPECT_EQ(pixel(11, 25), kD);            // left edge
   EXPECT_EQ(pixel(48, 25), kE);            // right edge
   EXPECT_EQ(pixel(11, 38), kF);            // bottom-left
   EXPECT_EQ(pixel(30, 38), kG);            // bottom edge
   EXPECT_EQ(pixel(48, 38), kH);            // bottom-right
   EXPECT_TRUE(rectIs(RectI(14, 14, 32, 22), kClear));   // no centre

   // Dropping the last rectangle leaves seven, one fewer than the frame needs. The whole frame
   // must then be left out, not drawn with a missing corner.
   profile->mBitmapArrayRects.decrement();
   clear(kClear);
   renderBorder(r, profile);
   EXPECT_TRUE(rectIs(RectI(0, 0, 80, 80), kClear));
}

TEST_F(GuiRenderTest, NinePieceEdgesMeetUnequalCorners)
{
   // The left pieces are 3 wide and the right ones 6, so code that took one corner's width for
   // both sides would put the joins in the wrong place.
   usePieces(solidPieces({{{3, 4, kA}, {4, 4, kB}, {6, 4, kC}},
                          {{3, 4, kD}, {4, 4, kE}, {6, 4, kF}},
                          {{3, 4, kG}, {4, 4, kH}, {6, 4, kI}}}),
             -2);
   ASSERT_EQ(profile->mBitmapArrayRects.size(), 9u);
   RectI r(20, 20, 50, 30);
   renderBorder(r, profile);
   // Top edge from x + TL.w to x + w - TR.w - 1.
   EXPECT_EQ(pixel(20 + 2, 21), kA);
   // The frame starts at 20 and is 50 wide. The left corner covers 20 to 22, the top edge 23 to 63
   // and the right corner 64 to 69, so the four probes sit on both sides of each join.
   EXPECT_EQ(pixel(20 + 3, 21), kB);
   EXPECT_EQ(pixel(20 + 50 - 6 - 1, 21), kB);
   EXPECT_EQ(pixel(20 + 50 - 6, 21), kC);
   EXPECT_EQ(pixel(45, 35), kE);   // centre
   EXPECT_EQ(pixel(68, 35), kF);   // right edge

   // The index form reads from the given piece; too few pieces draw nothing.
   clear(kClear);
   RectI other(100, 20, 30, 30);
   // Starting at piece 1 leaves eight of the nine pieces, one too few for a filled frame. The call
   // after it asks for a second set, which this image does not have.
   renderSizableBitmapBordersFilledIndex(other, 1, profile);
   EXPECT_TRUE(rectIs(RectI(90, 10, 60, 60), kClear));
   renderSizableBitmapBordersFilled(other, 2, profile);
   EXPECT_TRUE(rectIs(RectI(90, 10, 60, 60), kClear));
}

TEST_F(GuiRenderTest, StretchedPiecesDropTheirFrame)
{
   const ColorI frame(255, 255, 255, 255);
   // Each stretched piece framed along the directions it stretches in.
   auto framed = [&](U32 w, U32 h, ColorI c, bool columns, bool rows) {
      // The two flags choose whether white columns, white rows or both are put around the piece.
      // Only the directions in which a piece is stretched get them, so the corners stay plain.
      Piece p{w, h, c};
      p.frameColumns = columns;
      p.frameRows = rows;
      p.frame = frame;
      return p;
   };
   usePieces(solidPieces({{{4, 4, kA}, framed(5, 4, kB, true, false), {4, 4, kC}},
                          {framed(4, 5, kD, false, true), framed(5, 5, kE, true, true), framed(4, 5, kF, false, true)},
                          {{4, 4, kG}, framed(5, 4, kH, true, false), {4, 4, kI}}}),
             -2);
   RectI r(10, 10, 60, 50);
   renderBorder(r, profile);
   // Inside the stretched edges and centre (away from the unscaled
   // corners) nothing of the white frame shows.
   // Stretching filters texels: the inner texels next to the cut blend
   // with the frame by at most half, while a stretched frame texel would
   // show nearly pure white. Every piece colour has a channel below 200.
   EXPECT_EQ(mostlyWhite(RectI(14, 10, 52, 50)), 0);
   // The frame covers 10 to 69 across and 10 to 59 down. This rectangle and the one before it
   // together cover all of it except the four 4 x 4 corners.
   EXPECT_EQ(mostlyWhite(RectI(10, 14, 60, 42)), 0);

   // The three-piece bar likewise.
   BitmapArrayImage bar = solidPieces({{{3, 6, kA}, framed(5, 6, kB, true, false), {3, 6, kC}}});
   env.addFile("art/bar.png", bar.png());
   // The bar gets a profile of its own because the fixture's profile already has the other image
   // loaded and cut.
   GuiControlProfile* barProfile = new GuiControlProfile;
   ASSERT_TRUE(barProfile->registerObject());
   barProfile->mBitmapName = StringTable->insert("art/bar");
   barProfile->mBorder = -3;
   barProfile->incRefCount();
   // No pieces exist before constructBitmapArray runs; the call then returns how many it found.
   EXPECT_EQ(barProfile->mBitmapArrayRects.size(), 0u);
   EXPECT_EQ(barProfile->constructBitmapArray(), 3);
   clear(kClear);
   RectI br(100, 100, 40, 6);
   renderBorder(br, barProfile);
   EXPECT_EQ(pixel(101, 102), kA);
   EXPECT_EQ(pixel(120, 102), kB);
   EXPECT_EQ(pixel(138, 102), kC);
   // The two ends are 3 wide each, so the stretched middle runs for 40 - 6 = 34 pixels from column
   // 103.
   EXPECT_EQ(mostlyWhite(RectI(103, 100, 34, 6)), 0);
}

TEST_F(GuiRenderTest, CursorIsCentredByItsRenderOffset)
{
   env.addFile("art/cursor.png", TextureTests::flatPng(6, 4, kA));
   GuiCursor* cursor = new GuiCursor;
   cursor->setDataField(StringTable->insert("bitmapName"), nullptr, "art/cursor");
   cursor->setDataField(StringTable->insert("renderOffset"), nullptr, "0.5 0.5");
   ASSERT_TRUE(cursor->registerObject());
   // The extent is a placeholder of 1 x 1 until the first render loads the bitmap, after which it
   // is the bitmap's own size.
   EXPECT_EQ(cursor->getExtent(), Point2I(1, 1));
   cursor->render(Point2I(100, 100));
   EXPECT_EQ(cursor->getExtent(), Point2I(6, 4));
   // The offset is a fraction of the bitmap's size and is taken off the position: 100 - 0.5 * 6 =
   // 97 and 100 - 0.5 * 4 = 98.
   EXPECT_TRUE(rectIs(RectI(97, 98, 6, 4), kA));
   // The count of 24 is 6 * 4, so no cursor pixel lies outside the expected rectangle.
   EXPECT_EQ(countMatching(RectI(90, 90, 20, 20), kA), 24);

   // Rendering must also cope with a cursor that has no bitmap to draw, and must leave the view
   // untouched.
   for (const char* name : {"", "art/missing"})
   {
      clear(kClear);
      GuiCursor* empty = new GuiCursor;
      empty->setDataField(StringTable->insert("bitmapName"), nullptr, name);
      ASSERT_TRUE(empty->registerObject());
      empty->render(Point2I(100, 100));
      EXPECT_TRUE(rectIs(RectI(80, 80, 40, 40), kClear)) << name;
   }
}

TEST_F(GuiRenderTest, ChildrenAreClippedAndHiddenOnesSkipped)
{
   GuiControlProfile* boxed = new GuiControlProfile;
   ASSERT_TRUE(boxed->registerObject());
   // The checks below expect style 5 to draw both the fill and an outline.
   boxed->mBorder = 5;
   boxed->mBorderColor = kBorder;
   boxed->mFillColor = kFill;

   GuiControl* root = new GuiControl;
   ASSERT_TRUE(root->registerObject());
   root->resize(Point2I(0, 0), Point2I(width(), height()));
   GuiControl* parent = new GuiControl;
   ASSERT_TRUE(parent->registerObject());
   parent->resize(Point2I(20, 20), Point2I(50, 50));
   root->addObject(parent);
   GuiControl* kid = new GuiControl;
   ASSERT_TRUE(kid->registerObject());
   // In root coordinates the kid covers 50 to 109, while its parent ends at 69. Only the first 20
   // columns and rows of the kid may show.
   kid->resize(Point2I(30, 30), Point2I(60, 60));   // reaches past the parent
   parent->addObject(kid);
   kid->setControlProfile(boxed);

   GuiControl* hidden = new GuiControl;
   ASSERT_TRUE(hidden->registerObject());
   hidden->resize(Point2I(200, 200), Point2I(30, 30));
   root->addObject(hidden);
   // The hidden control gets the same visible style as the kid, so an empty area at its place can
   // only mean that it was skipped.
   hidden->setControlProfile(boxed);
   hidden->setVisible(false);

   root->awaken();
   // The root is drawn directly, without a canvas. The first argument is its offset on the screen
   // and the second the area that may be drawn to.
   root->onRender(Point2I(0, 0), RectI(0, 0, width(), height()));
   EXPECT_EQ(pixel(60, 60), kFill);
   EXPECT_GT(countMatching(RectI(49, 59, 3, 3), kBorder), 0);   // the kid's left edge
   EXPECT_EQ(pixel(69, 60), kFill);         // last column inside the parent
   EXPECT_TRUE(rectIs(RectI(70, 40, 40, 60), kClear));   // cut at the parent's edge
   EXPECT_TRUE(rectIs(RectI(190, 190, 50, 50), kClear));
   root->sleep();
}

TEST_F(GuiRenderTest, SelfDeletingChildDoesNotSkipItsSibling)
{
   GuiControlProfile* boxed = new GuiControlProfile;
   ASSERT_TRUE(boxed->registerObject());
   boxed->mBorder = 5;
   boxed->mBorderColor = kBorder;
   boxed->mFillColor = kFill;

   GuiControl* root = new GuiControl;
   ASSERT_TRUE(root->registerObject());
   root->resize(Point2I(0, 0), Point2I(width(), height()));
   SelfDeletingCtrl* gone = new SelfDeletingCtrl;
   ASSERT_TRUE(gone->registerObject());
   gone->resize(Point2I(0, 0), Point2I(20, 20));
   // The control that deletes itself is added before its sibling. When it leaves the list the
   // sibling moves from index 1 to 0, so a loop that simply went on to index 1 would miss it.
   root->addObject(gone);
   GuiControl* next = new GuiControl;
   ASSERT_TRUE(next->registerObject());
   next->resize(Point2I(40, 40), Point2I(20, 20));
   root->addObject(next);
   next->setControlProfile(boxed);

   root->onRender(Point2I(0, 0), RectI(0, 0, width(), height()));
   // One child is left, which proves that the deletion did happen during the draw and not later.
   EXPECT_EQ(root->size(), 1u);
   EXPECT_EQ(pixel(50, 50), kFill);
}

TEST_F(GuiRenderTest, JustifiedTextStaysInItsBox)
{
   profile->mFontType = StringTable->insert("DejaVu Sans");
   profile->mFontSize = 14;
   profile->mFontColors[0] = ColorI(255, 255, 255, 255);
   GuiControl* ctrl = new GuiControl;
   ASSERT_TRUE(ctrl->registerObject());
   // The profile has to be assigned before the control wakes, because the font read just below is
   // available only while the profile is in use.
   ctrl->setControlProfile(profile);
   ctrl->awaken();
   GFont* font = profile->getFont();
   ASSERT_NE(font, nullptr);
   // The width and height are measured from the loaded font, so the expected boxes do not depend
   // on the exact size of its glyphs.
   const S32 textW = (S32)font->getStrWidth((const UTF8*)"Hello");
   const S32 fontH = (S32)font->getHeight();
   const Point2I offset(20, 20), extent(200, 40);
   const S32 top = offset.y + (extent.y - fontH) / 2;

   // The left column is the distance from the start of the 200 pixel box. For a text 40 wide it
   // would be 0, 80 and 160.
   const struct
   {
      const char* justify;
      S32 left;
   } cases[] = {{"left", 0}, {"center", (200 - textW) / 2}, {"right", 200 - textW}};
   for (const auto& c : cases)
   {
      clear(kClear);
      dglSetClipRect(RectI(0, 0, width(), height()));
      profile->setDataField(StringTable->insert("justify"), nullptr, c.justify);
      ctrl->renderJustifiedText(offset, extent, "Hello");
      const RectI box(offset.x + c.left, top, textW, fontH);
      EXPECT_TRUE(somethingIn(box, kClear)) << c.justify;
      const S32 total = countMatching(RectI(0, 0, 300, 100), kClear);
      // The pixels drawn outside the text box are all pixels minus the clear ones minus those
      // drawn inside the box. With 29,900 clear pixels and 100 drawn in the box, the result is
      // 30,000 - 29,900 - 100 = 0.
      const S32 outside = 300 * 100 - total - (box.extent.x * box.extent.y - countMatching(box, kClear));
      EXPECT_EQ(outside, 0) << c.justify;
   }
   // A profile without a font draws nothing.
   ctrl->sleep();
   // The last text is wiped first, so anything found afterwards must come from the call made
   // without a font.
   clear(kClear);
   ctrl->renderJustifiedText(offset, extent, "Hello");
   EXPECT_TRUE(rectIs(RectI(0, 0, 300, 100), kClear));
}
}
