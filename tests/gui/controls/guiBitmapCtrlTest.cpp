// The bitmap controls on the canvas: wrap offsets and tiles, stretching and
// source rectangles, loading while asleep, the eight-piece frame, the
// chunked image, and the plain container and movie controls.

#include <gtest/gtest.h>

#include "gui/controls/guiBitmapBorderCtrl.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "gui/controls/guiChunkedBitmapCtrl.h"
#include "gui/controls/guiControlsTestKit.h"
#include "platformLinux/consoleCapture.h"

using namespace ControlTests;

namespace
{
class BitmapCtrlTest : public SimpleControlTest
{
protected:
   // The image is supplied first, then the wrap field and the bitmap name are set, and show()
   // comes last, so tests can read the texture handle and draw at once. The control is registered
   // as B, the name the scripts use.
   GuiBitmapCtrl* wrapping(const RectI& bounds)
   {
      quadrants();
      GuiBitmapCtrl* b = add<GuiBitmapCtrl>(plain("Plain"), bounds, "B");
      b->setDataField(StringTable->insert("wrap"), nullptr, "1");
      b->setBitmap("art/quads");
      show();
      return b;
   }
};
}

// Each axis of the offset is the value plus 32, half of the 64 pixel bitmap, reduced to 0..255. A
// negative sum wraps upwards: -300 + 32 = -268, and adding 512 gives 244. A large one wraps down:
// 1000 + 32 = 1032, less 1024, gives 8.
TEST_F(BitmapCtrlTest, SetValueAddsHalfTheBitmapAndKeepsTheOffsetWithin256)
{
   GuiBitmapCtrl* b = wrapping(RectI(100, 100, 64, 64));
   ASSERT_TRUE(b->getTextureHandle().isValid());
   struct Case
   {
      S32 x, y;
      Point2I offset;
   } cases[] = {
      {0, 0, Point2I(32, 32)}, {-10, 0, Point2I(22, 32)}, {300, -300, Point2I(76, 244)}, {-1000, 1000, Point2I(56, 8)},
   };
   for (const Case& c : cases)
   {
      b->setValue(c.x, c.y);
      EXPECT_EQ(c.offset, b->getWrapOffset()) << c.x << " " << c.y;
   }

   // Without a texture the values are only reduced.
   b->setBitmap("");
   // No half size is added now: -10 becomes 246 and 300 becomes 44. With the bitmap loaded the
   // same call would give 22 and 76.
   b->setValue(-10, 300);
   EXPECT_EQ(Point2I(246, 44), b->getWrapOffset());

   // Script: the offset shows as the top-left pixel.
   b->setBitmap("art/quads");
   eval("B.setValue(0, 0);");
   frame();
   EXPECT_EQ(kBottomRight, pixel(100, 100)) << "bitmap pixel (32, 32) at the corner";
   EXPECT_EQ(kBottomLeft, pixel(132, 100));
   EXPECT_EQ(kTopRight, pixel(100, 132));
   // -10 + 32 gives an x offset of 22. Control x 9 then shows bitmap x 31, the last column of the
   // left half, and control x 10 shows 32, the first of the right half.
   eval("B.setValue(-10, 0);");
   frame();
   EXPECT_EQ(kBottomLeft, pixel(100 + 9, 100));
   EXPECT_EQ(kBottomRight, pixel(100 + 10, 100)) << "bitmap x 32 at control x 10";
}

TEST_F(BitmapCtrlTest, WrappedTilesFillTheControlAndStayInsideIt)
{
   GuiBitmapCtrl* b = wrapping(RectI(100, 100, 100, 40));
   b->setValue(0, -32);   // offset (32, 0)
   ASSERT_EQ(Point2I(32, 0), b->getWrapOffset());
   frame();
   // Columns: x 0-31 bitmap 32-63 (tile 0), x 32-95 tile 1, x 96-99 tile 2's start.
   EXPECT_EQ(kTopRight, pixel(100, 100));
   EXPECT_EQ(kTopLeft, pixel(132, 100));
   EXPECT_EQ(kTopRight, pixel(164, 100));
   EXPECT_EQ(kTopLeft, pixel(196, 100)) << "the third tile column fills the last columns";
   EXPECT_EQ(kTopLeft, pixel(199, 100));
   // Control pixel (99, 39): 99 + 32 = 131, less two tiles of 64, is bitmap x 3 in the left half,
   // and y 39 lies in the lower half.
   EXPECT_EQ(kBottomLeft, pixel(199, 139));
   // Nothing outside the control.
   EXPECT_EQ(kClear, pixel(200, 100));
   // The third tile starts at control x 96 and is 64 wide, and tiles are 64 high in a control of
   // 40. Unclipped drawing would therefore colour the samples to the right and below.
   EXPECT_EQ(kClear, pixel(99, 100));
   EXPECT_EQ(kClear, pixel(150, 140));
   EXPECT_EQ(kClear, pixel(150, 99));
}

TEST_F(BitmapCtrlTest, StretchUsesTheSourceRectOnlyWhenItHasAnArea)
{
   quadrants();
   GuiBitmapCtrl* b = add<GuiBitmapCtrl>(plain("Plain"), RectI(10, 10, 80, 60), "B");
   show();
   // sourceRect holds the position, then the size, in bitmap pixels, so this picks the 32 x 32
   // block at x 32, y 0.
   eval("B.bitmap = \"art/quads\"; B.useSourceRect = 1; B.sourceRect = \"32 0 32 32\";");
   frame();
   EXPECT_EQ(78 * 58, count(RectI(11, 11, 78, 58), kTopRight)) << "the top-right quadrant stretched";

   // useSourceRect is still 1, so the empty width alone brings back the whole bitmap. Pixel (85,
   // 65) is 75 of 80 across and 55 of 60 down, inside the bottom-right quadrant.
   eval("B.sourceRect = \"32 0 0 32\";");
   frame();
   EXPECT_EQ(kTopLeft, pixel(15, 15)) << "a source width of 0 draws the whole bitmap";
   EXPECT_EQ(kBottomRight, pixel(85, 65));
   (void)b;
}

TEST_F(BitmapCtrlTest, AnEightBitBmpDrawsItsColours)
{
   // The quadrants as a paletted BMP, set from script.
   env.addFile("art/quads8.bmp", TextureTests::bmp8Of(64, 64, quadrant));
   GuiBitmapCtrl* b = add<GuiBitmapCtrl>(plain("Plain"), RectI(100, 100, 64, 64), "B");
   show();
   eval("B.setBitmap(\"art/quads8\");");
   ASSERT_TRUE(b->getTextureHandle().isValid());
   frame();
   // Canvas 131 and 132 are bitmap pixels 31 and 32, either side of the seam between quadrants, so
   // an image that is flipped or shifted by a pixel fails.
   struct Case
   {
      S32 x, y;
      ColorI color;
   } cases[] = {{100, 100, kTopLeft},    {131, 131, kTopLeft},    {132, 100, kTopRight}, {163, 131, kTopRight},
                {100, 132, kBottomLeft}, {131, 163, kBottomLeft}, {163, 163, kBottomRight}};
   for (const Case& c : cases)
      EXPECT_EQ(c.color, pixel(c.x, c.y)) << c.x << ", " << c.y;
}

TEST_F(BitmapCtrlTest, AMissingFileDrawsOnlyTheOutlineAndChildren)
{
   GuiControlProfile* p = plain("Plain");
   p->mBorderColor = ColorI(10, 220, 10, 255);
   GuiBitmapCtrl* b = add<GuiBitmapCtrl>(p, RectI(20, 20, 60, 40), "B");
   const ColorI childColor(40, 40, 200, 255);
   solid(RectI(10, 10, 10, 10), childColor, b);
   show();
   eval("B.bitmap = \"art/none\";");
   EXPECT_FALSE(b->getTextureHandle().isValid());
   frame();
   EXPECT_EQ(p->mBorderColor, pixel(50, 20)) << "top line middle";
   EXPECT_EQ(p->mBorderColor, pixel(50, 59)) << "bottom line middle";
   EXPECT_EQ(p->mBorderColor, pixel(20, 40));
   EXPECT_EQ(p->mBorderColor, pixel(79, 40));
   EXPECT_EQ(kClear, pixel(50, 40)) << "nothing inside";
   EXPECT_EQ(childColor, pixel(35, 35)) << "the child";
}

TEST_F(BitmapCtrlTest, TheBitmapLoadsWhenSetAsleepAndFollowsWakeAndSleep)
{
   quadrants();
   // Built by hand and not yet given a parent, so the control is still asleep while the bitmap is
   // set.
   GuiBitmapCtrl* b = new GuiBitmapCtrl;
   b->mProfile = plain("Plain");
   ASSERT_TRUE(b->registerObject("B"));
   eval("B.bitmap = \"art/quads\";");
   EXPECT_TRUE(b->getTextureHandle().isValid()) << "loaded at once, asleep";
   EXPECT_STREQ("art/quads", b->getBitmapName());
   EXPECT_STREQ("art/quads", eval("return B.bitmap;"));
   EXPECT_FALSE(b->isActive());

   root->addObject(b);
   show();
   EXPECT_TRUE(b->isActive()) << "active on wake";
   root->removeObject(b);
   EXPECT_FALSE(b->getTextureHandle().isValid()) << "sleep drops it";
   root->addObject(b);
   EXPECT_TRUE(b->getTextureHandle().isValid()) << "wake loads it again";

   // A 0 x 0 control takes the bitmap's size; a wrapping one stays 0 x 0.
   b->setDataField(StringTable->insert("MinExtent"), nullptr, "0 0");
   // The minimum extent goes to 0 x 0 first so that resize can reach that size; inspectPostApply
   // then fills in the bitmap's size.
   b->resize(Point2I(5, 5), Point2I(0, 0));
   b->inspectPostApply();
   EXPECT_EQ(Point2I(64, 64), b->getExtent());
   b->resize(Point2I(5, 5), Point2I(0, 0));
   b->setDataField(StringTable->insert("wrap"), nullptr, "1");
   b->inspectPostApply();
   EXPECT_EQ(Point2I(0, 0), b->getExtent());
}

//---------------------------------------------------------------- border

namespace
{
// One distinct colour per piece, so a pixel count tells which piece was drawn. The positions the
// test expects by index: 0 top left, 1 top right, 2 top edge, 3 left edge, 4 right edge, 5 bottom
// left, 6 bottom edge, 7 bottom right.
const ColorI kPiece[8] = {ColorI(250, 10, 10, 255),  ColorI(10, 250, 10, 255),  ColorI(10, 10, 250, 255),
                          ColorI(250, 250, 10, 255), ColorI(10, 250, 250, 255), ColorI(250, 10, 250, 255),
                          ColorI(120, 60, 10, 255),  ColorI(60, 120, 200, 255)};
const ColorI kFrame(90, 90, 90, 255);

class BorderCtrlTest : public SimpleControlTest
{
protected:
   /// Eight solid pieces: corners 6 x 5, edges 6 x 5 framed along their
   /// length by one pixel of kFrame (or fewer pieces).
   GuiControlProfile* borderProfile(U32 pieces = 8)
   {
      GuiTests::BitmapArrayImage image;
      std::vector<GuiTests::Piece> band;
      for (U32 i = 0; i < pieces; i++)
      {
         GuiTests::Piece p{6, 5, kPiece[i]};
         // Pieces 2 and 6 are stretched across, so their frame is on the columns; 3 and 4 are
         // stretched down and have it on the rows. A stretch that took in the frame would show
         // kFrame pixels.
         if (i == 2 || i == 6)
            p.frameColumns = true;
         if (i == 3 || i == 4)
            p.frameRows = true;
         p.frame = kFrame;
         band.push_back(p);
      }
      image.bands.push_back(band);
      env.addFile("art/border.png", image.png());
      GuiControlProfile* p = plain("BorderProfile");
      p->mBitmapName = StringTable->insert("art/border");
      return p;
   }
};
}

TEST_F(BorderCtrlTest, CornersAtNaturalSizeEdgesStretchedWithoutTheirFrame)
{
   GuiControlProfile* p = borderProfile();
   p->mOpaque = true;
   p->mFillColor = ColorI(1, 100, 1, 255);
   GuiBitmapBorderCtrl* b = add<GuiBitmapBorderCtrl>(p, RectI(50, 50, 100, 80), "Border");
   const ColorI childColor(200, 100, 50, 255);
   // The child is as large as the control, so any part of it left uncovered by the border and the
   // fill would show up in the count at the end.
   solid(RectI(0, 0, 100, 80), childColor, b);
   show();
   frame();

   // The right corners start at 50 + 100 - 6 = 144 and the lower ones at 50 + 80 - 5 = 125. That
   // leaves an inner area of 88 x 70 from (56, 55).
   EXPECT_EQ(6 * 5, count(RectI(50, 50, 6, 5), kPiece[0]));
   EXPECT_EQ(6 * 5, count(RectI(144, 50, 6, 5), kPiece[1]));
   EXPECT_EQ(6 * 5, count(RectI(50, 125, 6, 5), kPiece[5]));
   EXPECT_EQ(6 * 5, count(RectI(144, 125, 6, 5), kPiece[7]));
   // Edges between the corners: their middles in the piece's colour (the
   // ends blend with the neighbouring texels), never a pixel of the frame.
   EXPECT_GT(count(RectI(56, 50, 88, 5), kPiece[2]), 88 * 5 / 2);
   EXPECT_GT(count(RectI(56, 125, 88, 5), kPiece[6]), 88 * 5 / 2);
   EXPECT_GT(count(RectI(50, 55, 6, 70), kPiece[3]), 6 * 70 / 2);
   EXPECT_GT(count(RectI(144, 55, 6, 70), kPiece[4]), 6 * 70 / 2);
   EXPECT_EQ(kPiece[2], pixel(100, 52));
   EXPECT_EQ(kPiece[6], pixel(100, 127));
   EXPECT_EQ(kPiece[3], pixel(52, 90));
   EXPECT_EQ(kPiece[4], pixel(147, 90));
   EXPECT_EQ(0, count(RectI(50, 50, 100, 80), kFrame)) << "the edges' frames are inset away";
   // The inner fill covers the child drawn first.
   EXPECT_EQ(88 * 70, count(RectI(56, 55, 88, 70), p->mFillColor));
   EXPECT_EQ(0, count(RectI(50, 50, 100, 80), childColor));
}

// With seven pieces index 7, the bottom-right corner, is missing. Waking fails, the error names
// the control, and the control is deleted instead of staying on the canvas undrawn.
TEST_F(BorderCtrlTest, SevenPiecesFailTheWakeAndTheControlGoes)
{
   GuiControlProfile* p = borderProfile(7);
   add<GuiBitmapBorderCtrl>(p, RectI(50, 50, 100, 80), "Border");
   {
      // The capture has to exist before show(), because that is where the control wakes and
      // reports its failure.
      FileTests::ConsoleCapture capture;
      show();
      bool reported = false;
      std::string all;
      for (const std::string& line : capture.lines())
      {
         reported |= line.find("failed onWake for obj: ") != std::string::npos &&
                     !dStricmp(line.substr(line.rfind(' ') + 1).c_str(), "Border");
         all += line + "\n";
      }
      EXPECT_TRUE(reported) << all;
   }
   EXPECT_EQ(nullptr, Sim::findObject("Border"));
   EXPECT_EQ(0, p->getRefCount()) << "the failed wake gave its profile back";
   frame();
   for (const ColorI& c : kPiece)
      EXPECT_EQ(0, count(RectI(50, 50, 100, 80), c));
}

//---------------------------------------------------------------- chunked

namespace
{
const ColorI kChunk0(220, 20, 20, 255);
const ColorI kChunk1(20, 20, 220, 255);

/// 300 x 200: x below 256 in chunk 0's colour, the rest in chunk 1's.
ColorI chunkColor(U32 x, U32)
{
   return x < 256 ? kChunk0 : kChunk1;
}
}

TEST_F(SimpleControlTest, TheChunkedImageIsDrawnInStretchedPieces)
{
   env.addFile("art/big.png", TextureTests::pngOf(300, 200, chunkColor));
   GuiChunkedBitmapCtrl* c = add<GuiChunkedBitmapCtrl>(plain("Plain"), RectI(0, 0, 450, 300), "Chunky");
   eval("Chunky.bitmap = \"art/big\";");
   show();
   ASSERT_TRUE(c->getTexture().isValid());
   // 300 pixels of width split into a piece of 256 and one of 44. Drawn at 450 wide they cover 256
   // * 1.5 = 384 and 44 * 1.5 = 66 columns.
   ASSERT_EQ(2u, c->getTexture().getTextureCountWidth());
   frame();
   // At 1.5 times: piece 0 spans x 0-383, piece 1 x 384-449 (seam pixels excepted).
   EXPECT_EQ(383 * 300, count(RectI(0, 0, 383, 300), kChunk0));
   EXPECT_EQ(65 * 300, count(RectI(385, 0, 65, 300), kChunk1));
   EXPECT_EQ(kClear, pixel(450, 150));

   // Tiles at natural size from (0, 0), (300, 0), (0, 200) and (300, 200).
   eval("Chunky.tile = 1;");
   frame();
   for (S32 y : {0, 200})
   {
      EXPECT_EQ(kChunk0, pixel(10, y + 10)) << y;
      EXPECT_EQ(kChunk0, pixel(254, y + 20));
      EXPECT_EQ(kChunk1, pixel(257, y + 10));
      EXPECT_EQ(kChunk1, pixel(299, y + 50));
      EXPECT_EQ(kChunk0, pixel(300, y + 50)) << "the next tile starts";
      // The second tile column is cut off by the control's right edge: x 449 is image x 149, still
      // in chunk 0. The second row is cut after 100 of its 200 lines.
      EXPECT_EQ(kChunk0, pixel(449, y + 50));
   }
   EXPECT_EQ(kClear, pixel(450, 150));
   EXPECT_EQ(kClear, pixel(150, 300));
}

TEST_F(SimpleControlTest, TheChunkedImageComesFromTheVariableAndReloadsWhenSet)
{
   env.addFile("art/one.png", TextureTests::flatPng(40, 40, kChunk0));
   env.addFile("art/two.png", TextureTests::flatPng(40, 40, kChunk1));
   GuiControlProfile* p = plain("Plain");
   p->mBorder = 1;
   p->mBorderColor = ColorI(5, 150, 5, 255);
   GuiChunkedBitmapCtrl* c = add<GuiChunkedBitmapCtrl>(p, RectI(10, 10, 80, 80), "Chunky");
   eval("$chunkName = \"art/two\"; Chunky.variable = \"$chunkName\"; Chunky.useVariable = 1;"
        "Chunky.bitmap = \"art/one\";");
   show();
   frame();
   // The full 80 x 80 count also shows that the border set in the profile is not drawn over a
   // loaded image.
   EXPECT_EQ(80 * 80, count(RectI(10, 10, 80, 80), kChunk1)) << "the name from the variable";

   eval("Chunky.useVariable = 0; Chunky.setBitmap(\"art/one\");");
   frame();
   EXPECT_EQ(80 * 80, count(RectI(10, 10, 80, 80), kChunk0)) << "setBitmap on an awake control reloads";

   eval("Chunky.setBitmap(\"art/missing\");");
   EXPECT_FALSE(c->getTexture().isValid());
   frame();
   EXPECT_EQ(p->mBorderColor, pixel(50, 10)) << "the plain control look";
   EXPECT_EQ(kClear, pixel(50, 50));

   // Asleep, only the name is stored.
   root->removeObject(c);
   // The script can still reach the control by name, since removing it from the root did not
   // delete it. Loading waits for the wake that addObject brings.
   eval("Chunky.setBitmap(\"art/two\");");
   EXPECT_FALSE(c->getTexture().isValid());
   EXPECT_STREQ("art/two", eval("return Chunky.bitmap;"));
   root->addObject(c);
   EXPECT_TRUE(c->getTexture().isValid());
}

TEST_F(SimpleControlTest, TheBackgroundDrawsOnlyItsChildren)
{
   GuiControlProfile* p = plain("Plain");
   p->mOpaque = true;
   p->mBorder = 1;
   p->mFillColor = ColorI(5, 150, 5, 255);
   p->mBorderColor = ColorI(150, 5, 5, 255);
   GuiBackgroundCtrl* bg = add<GuiBackgroundCtrl>(p, RectI(10, 10, 100, 100), "Bg");
   const ColorI childColor(40, 40, 200, 255);
   solid(RectI(10, 10, 20, 20), childColor, bg);
   show();
   frame();
   EXPECT_TRUE(bg->isContainer());
   // The profile asks for both a fill and a border, so a count of zero shows that the control
   // ignores them and does not merely lack them.
   EXPECT_EQ(0, count(RectI(10, 10, 100, 100), p->mFillColor));
   EXPECT_EQ(0, count(RectI(10, 10, 100, 100), p->mBorderColor));
   EXPECT_EQ(20 * 20, count(RectI(20, 20, 20, 20), childColor));
}
