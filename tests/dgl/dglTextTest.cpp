// The text call: glyph placement, colour codes, tabs, sheet changes, long
// texts, and real DejaVu glyphs.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <cstring>

#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "dgl/dgl.h"
#include "dgl/fontTestSupport.h"
#include "dgl/gFont.h"
#include "dgl/textureTestSupport.h"
#include "platformLinux/glTestFixture.h"

using namespace GLTests;
using FontTests::BoxFont;

namespace
{
const ColorI kBlack(0, 0, 0, 255);
const ColorI kWhite(255, 255, 255, 255);
const ColorI kTable[] = {ColorI(255, 0, 0), ColorI(0, 255, 0), ColorI(0, 0, 255), ColorI(255, 255, 0)};

class DglTextTest : public GLTestFixture
{
protected:
   TextureTests::TextureEnvironment env;
   std::unique_ptr<GFont> font;
   BoxFont* box = nullptr;

   void SetUp() override
   {
      GLTestFixture::SetUp();
      FontTests::useTestFontConfig();
      env.setUp();
      dglClearBitmapModulation();
      dglSetTextAnchorColor(ColorF(1, 1, 1, 1));
      dglSetClipRect(RectI(0, 0, width(), height()));
      clear(kBlack);
      // Boxes 8 x 10 standing on the baseline (11), advance 9.
      box = new BoxFont;
      font.reset(new GFont);
      font->initFromPlatformFont(box, "Box", 14, 0);
   }
   void TearDown() override
   {
      font.reset();
      dglClearBitmapModulation();
      dglSetTextAnchorColor(ColorF(1, 1, 1, 1));
      env.tearDown();
      GLTestFixture::TearDown();
   }

   /// The box of the i-th glyph cell (advance 9) of a text drawn at (x, y).
   static RectI glyphBox(S32 x, S32 y, S32 i) { return RectI(x + 9 * i, y + 1, 8, 10); }
};
}

TEST_F(DglTextTest, GlyphsStandOnTheBaselineAndTheAdvanceIsReturned)
{
   EXPECT_EQ(27u, dglDrawText(font.get(), Point2I(20, 40), "ABC"));
   for (S32 i = 0; i < 3; i++)
      EXPECT_TRUE(rectIs(glyphBox(20, 40, i), kWhite)) << i;
   EXPECT_TRUE(rectIs(RectI(28, 40, 1, 12), kBlack));
   EXPECT_TRUE(rectIs(RectI(20, 40, 30, 1), kBlack));
   EXPECT_TRUE(rectIs(RectI(20, 51, 30, 3), kBlack));
   EXPECT_EQ(GLEnabledState(), enabledState());

   // A glyph with its own origin and advance.
   box->boxes['W'] = BoxFont::Box{4, 3, 2, 6, 12};
   clear(kBlack);
   EXPECT_EQ(12u + 9u, dglDrawText(font.get(), Point2I(100, 100), "WA"));
   EXPECT_TRUE(rectIs(RectI(102, 105, 4, 3), kWhite));
   EXPECT_EQ(12u, countMatching(RectI(95, 95, 16, 16), kWhite));
   EXPECT_TRUE(rectIs(glyphBox(112, 100, 0), kWhite));
}

TEST_F(DglTextTest, RotationTurnsTheQuadsAboutTheDrawPoint)
{
   // A quarter turn of the z rotation: (x, y) becomes (y, -x) about the
   // draw point, so the 8 x 10 box at (0, 1) lands at (1, -8) as 10 x 8.
   EXPECT_EQ(9u, dglDrawText(font.get(), Point2I(200, 100), "A", nullptr, 9, 90.0f));
   EXPECT_TRUE(rectIs(RectI(201, 92, 10, 8), kWhite));
   EXPECT_EQ(80, countMatching(RectI(180, 80, 40, 40), kWhite));
}

TEST_F(DglTextTest, ColourCodesPickFromTheTable)
{
   dglDrawText(font.get(), Point2I(10, 10), "\x03" "A", kTable, 3);
   EXPECT_TRUE(rectIs(glyphBox(10, 10, 0), kTable[2]));
   ColorI after;
   dglGetBitmapModulation(&after);
   EXPECT_EQ(kTable[2], after) << "colours set by codes outlive the call";

   // Code 15 goes back to the anchor colour.
   dglClearBitmapModulation();
   dglSetTextAnchorColor(ColorF(0, 1, 1, 1));
   dglDrawText(font.get(), Point2I(10, 30), "\x01" "A\x0F" "B", kTable, 3);
   EXPECT_TRUE(rectIs(glyphBox(10, 30, 0), kTable[0]));
   EXPECT_TRUE(rectIs(glyphBox(10, 30, 1), ColorI(0, 255, 255)));

   // 16 saves, 17 restores the colour in force before 2.
   dglClearBitmapModulation();
   dglDrawText(font.get(), Point2I(10, 50), "\x10\x02" "AB\x11" "C", kTable, 3);
   EXPECT_TRUE(rectIs(glyphBox(10, 50, 0), kTable[1]));
   EXPECT_TRUE(rectIs(glyphBox(10, 50, 1), kTable[1]));
   EXPECT_TRUE(rectIs(glyphBox(10, 50, 2), kWhite));
   dglGetBitmapModulation(&after);
   EXPECT_EQ(kWhite, after);

   // Past the maximum index, or without a table: nothing changes.
   dglDrawText(font.get(), Point2I(10, 70), "\x04" "A", kTable, 2);
   dglDrawText(font.get(), Point2I(10, 90), "\x02" "A");
   EXPECT_TRUE(rectIs(glyphBox(10, 70, 0), kWhite));
   EXPECT_TRUE(rectIs(glyphBox(10, 90, 0), kWhite));
}

TEST_F(DglTextTest, TabsAdvanceThreeSpacesAndUnknownCharactersAreSkipped)
{
   box->boxes[' '] = BoxFont::Box{0, 0, 0, 0, 5};
   EXPECT_EQ(9u + 15u + 9u, dglDrawText(font.get(), Point2I(10, 10), "A\tB"));
   EXPECT_TRUE(rectIs(RectI(10 + 9 + 15, 11, 8, 10), kWhite));
   clear(kBlack);
   EXPECT_EQ(18u, dglDrawText(font.get(), Point2I(10, 10), "A\x08\x1F" "B"));
   EXPECT_TRUE(rectIs(glyphBox(10, 10, 1), kWhite));
}

TEST_F(DglTextTest, EmptyTextTouchesNothing)
{
   glEnable(GL_BLEND);
   glEnableClientState(GL_COLOR_ARRAY);
   const GLEnabledState before = enabledState();
   EXPECT_EQ(0u, dglDrawTextN(font.get(), Point2I(10, 10), (const UTF8*)"ABC", 0));
   EXPECT_EQ(0u, dglDrawText(font.get(), Point2I(10, 10), ""));
   EXPECT_EQ(before, enabledState());
   glDisable(GL_BLEND);
   glDisableClientState(GL_COLOR_ARRAY);
   EXPECT_TRUE(rectIs(RectI(0, 0, 60, 30), kBlack));
}

TEST_F(DglTextTest, GlyphsAlternatingBetweenSheetsAllAppear)
{
   // 100 x 120 glyphs: two rows of two per sheet, so E and F go to a
   // second sheet.
   box->standard = BoxFont::Box{100, 120, 0, 10, 101};
   box->height = 120;   // the row height of the sheets
   for (UTF16 c = 'A'; c <= 'F'; c++)
      font->getCharInfo(c);
   ASSERT_EQ(2u, font->getNumSheets());
   ASSERT_EQ(1, font->getCharInfo('E').bitmapIndex);
   EXPECT_EQ(404u, dglDrawText(font.get(), Point2I(0, 0), "AEAE"));
   for (S32 i = 0; i < 4; i++)
      EXPECT_TRUE(rectIs(RectI(101 * i, 1, 100, 120), kWhite)) << i;
}

TEST_F(DglTextTest, LongTextsDrawWithoutExhaustingFrameMemory)
{
   const std::string text(100000, 'A');
   const U32 mark = FrameAllocator::getWaterMark();
   EXPECT_EQ(900000u, dglDrawText(font.get(), Point2I(0, 0), text.c_str()));
   EXPECT_EQ(mark, FrameAllocator::getWaterMark());
   EXPECT_TRUE(rectIs(glyphBox(0, 0, 0), kWhite));
}

TEST_F(DglTextTest, GlyphsWithoutPixelsOnAFontWithoutSheetsOnlyAdvance)
{
   // A font read from a file without sheets whose glyph is the empty record.
   auto bare = std::make_unique<GFont>();
   {
      BoxFont* pf = new BoxFont;
      pf->missing.push_back('Q');
      std::unique_ptr<GFont> source(new GFont);
      source->initFromPlatformFont(pf, "Bare", 14, 0);
      source->getCharInfo('Q');
      std::vector<U8> bytes(1 << 20);
      MemStream out((U32)bytes.size(), bytes.data());
      ASSERT_TRUE(source->write(out));
      // Drop the one sheet: patch M to 0 and cut its PNG out.
      bytes.resize(out.getPosition());
      const size_t m = 4 + 1 + 4 + 6 * 4 + 4 + 30;
      const size_t iend = std::string(bytes.begin(), bytes.end()).find("IEND") + 8;
      bytes.erase(bytes.begin() + (long)m + 4, bytes.begin() + (long)iend);
      std::memset(&bytes[m], 0, 4);
      // Current sheet -1 now that there are none.
      const S32 none = -1;
      std::memcpy(&bytes[m + 4 + 8], &none, 4);
      MemStream in((U32)bytes.size(), bytes.data(), true, false);
      ASSERT_TRUE(bare->read(in));
   }
   ASSERT_EQ(0u, bare->getNumSheets());
   EXPECT_EQ(0u, dglDrawText(bare.get(), Point2I(10, 10), "QQ"));
}

TEST_F(DglTextTest, DejaVuGlyphsLandInTheirCells)
{
   std::unique_ptr<GFont> dejavu(new GFont);
   PlatformFont* pf = createPlatformFont("DejaVu Sans", 20, 0);
   ASSERT_NE(nullptr, pf);
   dejavu->initFromPlatformFont(pf, "DejaVu Sans", 20, 0);
   const U32 advance = dglDrawText(dejavu.get(), Point2I(50, 50), "Hg\xC3\xA9");
   EXPECT_EQ(dejavu->getStrWidth((const UTF8*)"Hg\xC3\xA9"), advance);
   S32 pen = 50;
   for (UTF16 c : {(UTF16)'H', (UTF16)'g', (UTF16)0xE9})
   {
      const PlatformFont::CharInfo& ci = dejavu->getCharInfo(c);
      const RectI cell(pen + ci.xOrigin, 50 + 16 - ci.yOrigin, (S32)ci.width, (S32)ci.height);
      EXPECT_TRUE(somethingIn(cell, kBlack, 40)) << c;
      pen += ci.xIncrement;
   }
   EXPECT_TRUE(rectIs(RectI(50, 71, 100, 20), kBlack)) << "nothing below the cell";
}
