/*
 * Checks how GBitmap lays out, reallocates and copies its levels, how the mip reducers average,
 * and how pixels, ".dbm" streams and files found by name are read. Many tests write pBits
 * directly, run one operation and compare bytes with values worked out by hand. They lean on a
 * newly allocated block being filled with 0xFF, so a byte nobody wrote can be recognised. The load
 * tests share a fixture that makes a temporary directory current and creates the resource manager,
 * then undoes both. The reducer pointer bitmapExtrudeRGB is global, so the test that swaps it must
 * put it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "imageTestUtil.h"
#include "platform/platformFileIO.h"
#include "platformLinux/testTempDir.h"

using namespace ImageTest;

namespace
{
// True when the n bytes from p all equal value; n may span several levels, because they lie one
// after the other in the block.
bool allBytes(const U8* p, size_t n, U8 value)
{
   for (size_t i = 0; i < n; i++)
      if (p[i] != value)
         return false;
   return true;
}
}

//------------------------------------------------------------------ allocation

TEST(GBitmapAllocate, LevelTable)
{
   struct Case
   {
      U32 w, h;
      GBitmap::BitmapFormat format;
      U32 levels;
      std::vector<U32> offsets;
      U32 byteSize;
   };
   // A level's size is width x height x bytes per pixel, each side halved down to no less than 1.
   // 4x4 RGBA takes 64 + 16 + 4 = 84 bytes; 8x2 Alpha takes 16 + 4 + 2 + 1 = 23. Even 1x1 RGB gets
   // a second level, 3 + 3 = 6. A side of 2048 halves to 1 in 12 levels.
   const Case cases[] = {
      {4, 4, GBitmap::RGBA, 3, {0, 64, 80}, 84},
      {1, 1, GBitmap::RGB, 2, {0, 3}, 6},
      {8, 2, GBitmap::Alpha, 4, {0, 16, 20, 22}, 23},
      {2048, 2048, GBitmap::Alpha, 12, {0, 2048u * 2048}, 0},
   };
   for (const Case& c : cases)
   {
      GBitmap bitmap(c.w, c.h, true, c.format);
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
      EXPECT_EQ(c.levels, bitmap.numMipLevels);
      for (size_t i = 0; i < c.offsets.size(); i++)
         EXPECT_EQ(c.offsets[i], bitmap.mipLevelOffsets[i]);
      // A byteSize of 0 in the table means the total is not compared for that row.
      if (c.byteSize)
      {
         EXPECT_EQ(c.byteSize, bitmap.byteSize);
      }
      EXPECT_TRUE(allBytes(bitmap.pBits, bitmap.byteSize, 0xFF));
   }
}

TEST(GBitmapAllocate, DefaultStateAndNoMips)
{
   GBitmap empty;
   EXPECT_EQ(GBitmap::RGB, empty.internalFormat);
   EXPECT_EQ(nullptr, empty.pBits);
   // Before anything is allocated, each slot of the offset table holds 0xFFFFFFFF, which cannot be
   // mistaken for the valid offset 0 of the first level.
   for (U32 offset : empty.mipLevelOffsets)
      EXPECT_EQ(0xFFFFFFFFu, offset);

   // 5 x 3 x 3 = 45: rows are packed without padding, since rounding them up to 4 bytes would give
   // 48.
   GBitmap plain(5, 3, false, GBitmap::RGB);
   EXPECT_EQ(1u, plain.numMipLevels);
   EXPECT_EQ(45u, plain.byteSize);
}

TEST(GBitmapAllocate, LargerReallocationKeepsOldBytes)
{
   GBitmap bitmap(2, 2, false, GBitmap::Alpha);
   for (U32 i = 0; i < 4; i++)
      bitmap.pBits[i] = (U8)(i + 1);
   // The old block is carried over as a flat run of bytes, not row by row: the four pixels of the
   // 2x2 bitmap become the first row of the 4x4 one, and the 12 bytes after them get the 0xFF
   // fill.
   bitmap.allocateBitmap(4, 4, false, GBitmap::Alpha);
   ASSERT_EQ(16u, bitmap.byteSize);
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(i + 1, bitmap.pBits[i]);
   EXPECT_TRUE(allBytes(bitmap.pBits + 4, 12, 0xFF));
}

TEST(GBitmapAllocate, PvrtcFormatLeavesBlockAlone)
{
   GBitmap bitmap(4, 4, false, GBitmap::RGB);
   U8* block = bitmap.pBits;
   // For a PVRTC format only the description changes. The block and its size stay those of the 4x4
   // RGB bitmap, 4 x 4 x 3 = 48, and the request for mip levels yields a single level.
   bitmap.allocateBitmap(8, 8, true, GBitmap::PVR4A);
   EXPECT_EQ(block, bitmap.pBits);
   EXPECT_EQ(48u, bitmap.byteSize);
   EXPECT_EQ(1u, bitmap.numMipLevels);
   EXPECT_EQ(GBitmap::PVR4A, bitmap.internalFormat);
   EXPECT_EQ(8u, bitmap.width);
   EXPECT_EQ(1u, bitmap.bytesPerPixel);
}

TEST(GBitmapAllocate, OversideMipChainGetsOneLevel)
{
   // Halving 4096 down to 1 takes 13 levels, one more than the 12 of the 2048 case above. The
   // bitmap then falls back to level 0 alone, 4096 x 2 = 8192 bytes.
   GBitmap bitmap(4096, 2, true, GBitmap::Alpha);
   EXPECT_EQ(1u, bitmap.numMipLevels);
   EXPECT_EQ(8192u, bitmap.byteSize);
   bitmap.extrudeMipLevels();   // must not run past the offset table
   EXPECT_EQ(1u, bitmap.numMipLevels);
}

TEST(GBitmapAllocate, AbsurdSizeIsRefused)
{
   GBitmap bitmap;
   // 65536 x 65536 x 4 is 2 to the 34th, which wraps to 0 in 32 bits and would pass for a tiny
   // request. The refusal has to leave the bitmap without a block and with size 0.
   EXPECT_FALSE(bitmap.allocateBitmap(65536, 65536, false, GBitmap::RGBA));
   EXPECT_EQ(nullptr, bitmap.pBits);
   EXPECT_EQ(0u, bitmap.byteSize);
}

TEST(GBitmapAllocate, CopyIsDeep)
{
   GBitmap source(2, 2, true, GBitmap::Palettized);
   source.pPalette = new GPalette;
   source.pPalette->setPaletteType(7);
   source.pPalette->getColors()[3].set(1, 2, 3, 4);
   source.pBits[0] = 3;
   source.mForce16Bit = true;
   // Different pointers with equal contents show that the pixels and the palette are duplicated
   // rather than shared; otherwise a change to one bitmap would show up in the other.
   GBitmap copy(source);
   EXPECT_EQ(nullptr, copy.mSourceResource);
   EXPECT_NE(source.pBits, copy.pBits);
   EXPECT_NE(source.pPalette, copy.pPalette);
   EXPECT_EQ(7u, copy.pPalette->getPaletteType());
   EXPECT_EQ(ColorI(1, 2, 3, 4), copy.pPalette->getColor(3));
   EXPECT_EQ(source.byteSize, copy.byteSize);
   EXPECT_EQ(0, memcmp(source.pBits, copy.pBits, source.byteSize));
   EXPECT_EQ(source.numMipLevels, copy.numMipLevels);
   EXPECT_EQ(source.mipLevelOffsets[1], copy.mipLevelOffsets[1]);
   EXPECT_TRUE(copy.mForce16Bit);
}

//------------------------------------------------------------------ reducers

TEST(GBitmapExtrude, RgbBoxAverageRoundsUp)
{
   // Made without mips: extrudeMipLevels adds the levels itself and keeps level 0. The reds sum to
   // 3, and (3 + 2) >> 2 is 1 where truncation would give 0. The blues sum to 1020, so the sum
   // needs more than 8 bits to come out as 255.
   GBitmap bitmap(2, 2, false, GBitmap::RGB);
   const U8 reds[4] = {0, 1, 1, 1};
   for (U32 i = 0; i < 4; i++)
   {
      bitmap.pBits[i * 3] = reds[i];
      bitmap.pBits[i * 3 + 1] = (U8)(i * 10);   // 0 10 20 30 -> 15
      bitmap.pBits[i * 3 + 2] = 255;
   }
   bitmap.extrudeMipLevels();
   ASSERT_EQ(2u, bitmap.numMipLevels);
   const U8* level1 = bitmap.getBits(1);
   EXPECT_EQ(1, level1[0]);
   EXPECT_EQ(15, level1[1]);
   EXPECT_EQ(255, level1[2]);
}

TEST(GBitmapExtrude, RgbaSingleColumnAveragesRowPairs)
{
   // With a width of 1 there is no neighbour to the right, so each result averages two rows: for
   // channel 0, (10 + 13 + 1) >> 1 = 12 and (200 + 255 + 1) >> 1 = 228. Subtracting c gives each
   // channel its own values, so mixed-up channels would show.
   GBitmap bitmap(1, 4, false, GBitmap::RGBA);
   const U8 values[4] = {10, 13, 200, 255};
   for (U32 y = 0; y < 4; y++)
      for (U32 c = 0; c < 4; c++)
         bitmap.getAddress(0, (S32)y)[c] = (U8)(values[y] - c);
   bitmap.extrudeMipLevels();
   ASSERT_EQ(3u, bitmap.numMipLevels);
   for (U32 c = 0; c < 4; c++)
   {
      EXPECT_EQ((values[0] - c + values[1] - c + 1) >> 1, bitmap.getAddress(0, 0, 1)[c]);
      EXPECT_EQ((values[2] - c + values[3] - c + 1) >> 1, bitmap.getAddress(0, 1, 1)[c]);
   }
}

TEST(GBitmapExtrude, SingleRowPairsWithItself)
{
   // With a height of 1 the row stands in for the missing one below it, so each pixel counts twice
   // in the average of four: 8 >> 2 = 2 and 404 >> 2 = 101.
   GBitmap bitmap(4, 1, false, GBitmap::RGB);
   const U8 reds[4] = {0, 3, 100, 101};
   for (U32 x = 0; x < 4; x++)
      bitmap.getAddress((S32)x, 0)[0] = reds[x];
   bitmap.extrudeMipLevels();
   EXPECT_EQ((0 + 3 + 0 + 3 + 2) >> 2, bitmap.getAddress(0, 0, 1)[0]);
   EXPECT_EQ((100 + 101 + 100 + 101 + 2) >> 2, bitmap.getAddress(1, 0, 1)[0]);
}

namespace
{
// Red takes the top five bits, then green, then blue, with alpha in bit 0. Nothing is masked, so
// colours must be 0..31 and alpha 0 or 1, or they spill into the neighbouring field.
U16 pack5551(U32 r, U32 g, U32 b, U32 a)
{
   return (U16)((r << 11) | (g << 6) | (b << 1) | a);
}
}

TEST(GBitmapExtrude, Rgb5551TruncatedMeansAndMajorityAlpha)
{
   struct Case
   {
      U16 pixels[4];
      U16 expected;
   };
   // Unlike the 8-bit reducers, this one does not round: in the second case blue sums to 31 x 3 +
   // 30 = 123, and 123 / 4 gives 30, where rounding would give 31.
   const Case cases[] = {
      // means 30/4 -> 7, 7/4 -> 1, 124/4 -> 31; two of four alpha bits -> set
      {{pack5551(0, 0, 31, 1), pack5551(10, 1, 31, 1), pack5551(10, 3, 31, 0), pack5551(10, 3, 31, 0)},
       pack5551(7, 1, 31, 1)},
      // one of four alpha bits -> clear
      {{pack5551(31, 31, 31, 1), pack5551(31, 31, 31, 0), pack5551(31, 31, 31, 0), pack5551(31, 31, 30, 0)},
       pack5551(31, 31, 30, 0)},
   };
   for (const Case& c : cases)
   {
      GBitmap bitmap(2, 2, false, GBitmap::RGB5551);
      // pBits is a byte pointer, so the 16-bit pixels go in and out through memcpy rather than a
      // cast.
      memcpy(bitmap.pBits, c.pixels, 8);
      bitmap.extrudeMipLevels();
      U16 result;
      memcpy(&result, bitmap.getBits(1), 2);
      EXPECT_EQ(c.expected, result);
   }

   // A column: two pixels, the mean of two, one alpha bit of two is half.
   GBitmap column(1, 2, false, GBitmap::RGB5551);
   // Red is 3 / 2 = 1 and green 5 / 2 = 2, both truncated.
   const U16 pixels[2] = {pack5551(3, 0, 0, 1), pack5551(0, 5, 0, 0)};
   memcpy(column.pBits, pixels, 4);
   column.extrudeMipLevels();
   U16 result;
   memcpy(&result, column.getBits(1), 2);
   EXPECT_EQ(pack5551(1, 2, 0, 1), result);
}

TEST(GBitmapExtrude, PalettedFillsIndexZeroAndOtherFormatsStayUntouched)
{
   // Averaging palette indices would give unrelated colours, so the smaller levels get index 0
   // instead.
   GBitmap paletted(4, 4, false, GBitmap::Palettized);
   memset(paletted.pBits, 9, 16);
   paletted.extrudeMipLevels();
   EXPECT_TRUE(allBytes(paletted.getBits(1), 4, 0));
   EXPECT_TRUE(allBytes(paletted.getBits(2), 1, 0));

   GBitmap alpha(4, 4, false, GBitmap::Alpha);
   memset(alpha.pBits, 9, 16);
   // Alpha has its levels laid out but not computed: levels 1 and 2, 4 + 1 bytes, still hold the
   // fill from allocation.
   alpha.extrudeMipLevels();
   EXPECT_TRUE(allBytes(alpha.getBits(1), 5, 0xFF));
}

namespace
{
S32 gReplacementCalls = 0;
// Stands in for the RGB reducer: height comes before width, and both are those of the source
// level. It fills exactly the halved level, no side below 1, at 3 bytes per pixel: 12 bytes for a
// 4x4 source, 3 for 2x2.
void countingReducer(const void*, void* destination, U32 h, U32 w)
{
   gReplacementCalls++;
   memset(destination, 0x42, (size_t)getMax(U32(1), w / 2) * getMax(U32(1), h / 2) * 3);
}
}

TEST(GBitmapExtrude, ReplacedReducerIsCalled)
{
   BitmapExtrudeFn saved = bitmapExtrudeRGB;
   bitmapExtrudeRGB = countingReducer;
   gReplacementCalls = 0;
   GBitmap bitmap(4, 4, false, GBitmap::RGB);
   bitmap.extrudeMipLevels();
   // Restored before the checks, so tests that run later get the real reducer whatever the outcome
   // here.
   bitmapExtrudeRGB = saved;
   // One call per new level: 4x4 to 2x2, then 2x2 to 1x1.
   EXPECT_EQ(2, gReplacementCalls);
   EXPECT_EQ(0x42, bitmap.getBits(2)[0]);
}

TEST(GBitmapExtrude, BorderClearing)
{
   GBitmap bitmap(16, 16, false, GBitmap::RGBA);
   memset(bitmap.pBits, 200, bitmap.byteSize);
   // The flag clears a one-pixel ring on the reduced levels and leaves level 0 alone. In the 8x8
   // and 4x4 levels the inside keeps 200: pixel (1,1) of the 4x4 level averages pixels 2 and 3 of
   // the 8x8 one, well inside its ring. The 2x2 and 1x1 levels consist of nothing but ring and
   // become zero.
   bitmap.extrudeMipLevels(true);
   ASSERT_EQ(5u, bitmap.numMipLevels);
   EXPECT_TRUE(allBytes(bitmap.getBits(0), 16 * 16 * 4, 200));
   for (U32 level = 1; level <= 2; level++)
   {
      const U32 size = 16 >> level;
      for (U32 y = 0; y < size; y++)
         for (U32 x = 0; x < size; x++)
         {
            const bool ring = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            EXPECT_TRUE(allBytes(bitmap.getAddress((S32)x, (S32)y, level), 4, ring ? 0 : 200))
               << "level " << level << " at " << x << "," << y;
         }
   }
   EXPECT_TRUE(allBytes(bitmap.getBits(3), 2 * 2 * 4, 0));
   EXPECT_TRUE(allBytes(bitmap.getBits(4), 4, 0));
}

//------------------------------------------------------------------ pixels

TEST(GBitmapPixels, GetColorPerFormat)
{
   struct Case
   {
      // For a row with ok false, expected is not looked at.
      GBitmap::BitmapFormat format;
      std::vector<U8> bytes;
      bool withPalette;
      bool ok;
      ColorI expected;
   };
   // One-byte formats repeat their value in all four channels, except Palettized, which needs a
   // palette to succeed. RGB5551 keeps colours at 0..31 but widens alpha to 0 or 255: bytes 0x3E,
   // 0x08 form 0x083E, which splits into red 1, green 0, blue 31, alpha 0. RGB565 is refused.
   const Case cases[] = {
      {GBitmap::Palettized, {2}, true, true, ColorI(9, 8, 7, 6)},
      {GBitmap::Palettized, {2}, false, false, ColorI()},
      {GBitmap::Intensity, {77}, false, true, ColorI(77, 77, 77, 77)},
      {GBitmap::RGB, {1, 2, 3}, false, true, ColorI(1, 2, 3, 255)},
      {GBitmap::RGBA, {1, 2, 3, 4}, false, true, ColorI(1, 2, 3, 4)},
      {GBitmap::Alpha, {5}, false, true, ColorI(5, 5, 5, 5)},
      {GBitmap::RGB5551, {0xFF, 0xFF}, false, true, ColorI(31, 31, 31, 255)},
      {GBitmap::RGB5551, {0x3E, 0x08}, false, true, ColorI(1, 0, 31, 0)},
      {GBitmap::Luminance, {6}, false, true, ColorI(6, 6, 6, 6)},
      {GBitmap::RGB565, {1, 2}, false, false, ColorI()},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "format " << c.format);
      GBitmap bitmap(1, 1, false, c.format);
      memcpy(bitmap.pBits, c.bytes.data(), c.bytes.size());
      if (c.withPalette)
      {
         bitmap.pPalette = new GPalette;
         bitmap.pPalette->getColors()[2].set(9, 8, 7, 6);
      }
      ColorI color(1, 1, 1, 1);
      EXPECT_EQ(c.ok, bitmap.getColor(0, 0, color));
      if (c.ok)
      {
         EXPECT_EQ(c.expected, color);
      }
   }

   GBitmap rgb(2, 2, false, GBitmap::RGB);
   ColorI color;
   // Coordinates run from 0 to 1 here, so 2 is the first value outside.
   EXPECT_FALSE(rgb.getColor(2, 0, color));
   EXPECT_FALSE(rgb.getColor(0, 2, color));
   for (U32 format = GBitmap::PVR2; format <= GBitmap::PVR4A; format++)
   {
      // The fields are set by hand because allocateBitmap gives PVRTC formats no block. Size,
      // block and level table are all filled in, which leaves the format as the reason for the
      // refusal.
      GBitmap pvr;
      pvr.internalFormat = (GBitmap::BitmapFormat)format;
      pvr.width = pvr.height = 8;
      pvr.byteSize = 32;
      pvr.pBits = new U8[32]();
      pvr.numMipLevels = 1;
      pvr.mipLevelOffsets[0] = 0;
      EXPECT_FALSE(pvr.getColor(0, 0, color));
   }
}

TEST(GBitmapPixels, CopyRect)
{
   GBitmap source(4, 3, false, GBitmap::RGB);
   for (U32 i = 0; i < source.byteSize; i++)
      source.pBits[i] = (U8)i;

   // Ends exactly at the source's right edge.
   GBitmap dest(4, 4, false, GBitmap::RGB);
   // The rectangle also ends at the bottom edge: 2 + 2 = 4 columns and 1 + 2 = 3 rows. Each copied
   // row is 2 pixels x 3 = 6 bytes, and the pixel just right of it must keep its fill.
   dest.copyRect(&source, RectI(2, 1, 2, 2), Point2I(0, 2));
   EXPECT_EQ(0, memcmp(dest.getAddress(0, 2), source.getAddress(2, 1), 6));
   EXPECT_EQ(0, memcmp(dest.getAddress(0, 3), source.getAddress(2, 2), 6));
   EXPECT_EQ(0xFF, dest.getAddress(2, 2)[0]);

   // Different formats: nothing.
   GBitmap rgba(4, 4, false, GBitmap::RGBA);
   rgba.copyRect(&source, RectI(0, 0, 1, 1), Point2I(0, 0));
   EXPECT_TRUE(allBytes(rgba.pBits, rgba.byteSize, 0xFF));

   // Rectangles out of either bitmap, with huge or negative values: nothing.
   const RectI badSource[] = {RectI(3, 0, 2, 1), RectI(0, 2, 1, 2), RectI(-1, 0, 2, 1), RectI(0, 0, -1, 1),
                              RectI(0x7FFFFFFF, 0, 2, 1), RectI(2, 0, 0x7FFFFFFF, 1), RectI(0, 0x7FFFFFFF, 1, 0x7FFFFFFF)};
   // One target serves all the refused copies and is checked once at the end. The source bytes are
   // 0..35, so a stray copy could not pass for the 0xFF fill.
   GBitmap target(4, 4, false, GBitmap::RGB);
   for (const RectI& r : badSource)
      target.copyRect(&source, r, Point2I(0, 0));
   const Point2I badPoints[] = {Point2I(3, 0), Point2I(-1, 0), Point2I(0, -5), Point2I(0x7FFFFFFF, 0),
                                Point2I(0, 0x7FFFFFFE)};
   // A 2x2 rectangle at x = 3 would need column 4 of a 4-wide target. At 0x7FFFFFFE, adding the
   // height 2 no longer fits a signed 32-bit value, so a plain comparison of the sum could be
   // fooled.
   for (const Point2I& p : badPoints)
      target.copyRect(&source, RectI(0, 0, 2, 2), p);
   EXPECT_TRUE(allBytes(target.pBits, target.byteSize, 0xFF));
}

//------------------------------------------------------------------ ".dbm"


TEST(GBitmapDbm, ReadsFieldsBack)
{
   ByteStream in(makeDbm(DbmSpec()));
   GBitmap bitmap;
   ASSERT_TRUE(bitmap.read(in.stream));
   EXPECT_EQ(GBitmap::RGB, bitmap.internalFormat);
   EXPECT_EQ(15u, bitmap.byteSize);
   EXPECT_EQ(3u, bitmap.bytesPerPixel);
   EXPECT_EQ(2u, bitmap.numMipLevels);
   EXPECT_EQ(12u, bitmap.mipLevelOffsets[1]);
   // The last of the 12 + 3 pixel bytes, which shows that the block was read to its end.
   EXPECT_EQ(7 * 14, bitmap.pBits[14]);
   EXPECT_EQ(nullptr, bitmap.pPalette);

   DbmSpec paletted;
   paletted.format = GBitmap::Palettized;
   // One byte per pixel: 4 for level 0, then 1 for level 1, 5 in all.
   paletted.offsets = {0, 4};
   paletted.byteSize = 5;
   paletted.palette = true;
   ByteStream in2(makeDbm(paletted));
   GBitmap withPalette;
   ASSERT_TRUE(withPalette.read(in2.stream));
   ASSERT_NE(nullptr, withPalette.pPalette);
   EXPECT_EQ(3u, withPalette.pPalette->getPaletteType());
   EXPECT_EQ(ColorI(10, 245, 5, 200), withPalette.pPalette->getColor(10));
}

TEST(GBitmapDbm, EveryTruncationFails)
{
   DbmSpec paletted;
   paletted.format = GBitmap::Palettized;
   paletted.offsets = {0, 4};
   paletted.byteSize = 5;
   paletted.palette = true;
   const std::string whole = makeDbm(paletted);
   // Tries each proper prefix, from no bytes to one short of the whole. The paletted form is used
   // so that cuts also fall inside the palette.
   for (size_t cut = 0; cut < whole.size(); cut++)
   {
      ByteStream in(whole.substr(0, cut));
      GBitmap bitmap;
      EXPECT_FALSE(bitmap.read(in.stream)) << "cut at " << cut;
      EXPECT_EQ(nullptr, constructBitmapDBM(in.stream));
   }
}

TEST(GBitmapDbm, InconsistentLevelsAreRefused)
{
   std::vector<DbmSpec> bad(5);
   // Each entry breaks one rule of a valid file. 13 levels are more than a bitmap can hold, since
   // a side of 4096 already falls back to one.
   bad[0].mipCount = 13;
   bad[1].mipCount = 0;
   bad[2].offsets = {0, 13};              // level 1 (3 bytes) ends past 15
   // 0xFFFFFFFE + 3 wraps to 1, which would look as if the level ended inside the 15 bytes.
   bad[3].offsets = {0, 0xFFFFFFFE};      // offset far outside, wraps in 32 bits
   bad[4].byteSize = 11;                  // smaller than level 0
   // With a single level, the level at offset 12 cannot be what gets the file refused; 11 bytes
   // against the 12 of level 0 is.
   bad[4].mipCount = 1;
   for (const DbmSpec& spec : bad)
   {
      ByteStream in(makeDbm(spec));
      GBitmap bitmap;
      EXPECT_FALSE(bitmap.read(in.stream));
   }
}

//------------------------------------------------------------------ resources and load

class GBitmapLoadTest : public ::testing::Test
{
protected:
   // Lives as long as the fixture object: it exists before SetUp and is destroyed only after
   // TearDown has moved out of the directory.
   FileTests::TestTempDir mTemp;
   std::string mRoot;
   std::string mSavedCwd;

   void SetUp() override
   {
      char real[4096];
      // Resolves symbolic links, so mRoot is the real path of the directory that becomes current.
      ASSERT_NE(nullptr, ::realpath(mTemp.path(), real));
      mRoot = real;
      mSavedCwd = Platform::getCurrentDirectory();
      ASSERT_TRUE(Platform::setCurrentDirectory(mRoot.c_str()));
      ResManager::create();
      // Only these two extensions get a constructor. The other image files in these tests are
      // looked up by name and never decoded.
      ResourceManager->registerExtension(".dbm", constructBitmapDBM);
      ResourceManager->registerExtension(".bmp", constructBitmapBMP);
   }
   void TearDown() override
   {
      ResManager::destroy();
      Platform::setCurrentDirectory(mSavedCwd.c_str());
   }

   /// Writes a file under the root and files it as a loose file.
   void addFile(const std::string& relative, const std::string& bytes)
   {
      const std::string full = mRoot + "/" + relative;
      std::filesystem::create_directories(std::filesystem::path(full).parent_path());
      writeFile(full, bytes);
      // Splits at the last slash, so a name without a folder, such as "button.dbm", is filed under
      // the root itself.
      const std::string dir = full.substr(0, full.rfind('/'));
      const std::string name = full.substr(full.rfind('/') + 1);
      ResourceObject* entry = ResourceManager->createResource(dir.c_str(), name.c_str());
      // A failed assertion leaves only this helper; the calling test carries on.
      ASSERT_NE(nullptr, entry);
      entry->mFlags = ResourceObject::LooseFile;
      entry->setDiskSpelling(dir.c_str(), name.c_str());
      // The same value for both sizes, as the file is stored uncompressed.
      entry->mFileSize = entry->mCompressedFileSize = (S32)bytes.size();
   }
};

TEST_F(GBitmapLoadTest, DropsInnermostDirectory)
{
   DbmSpec spec;
   addFile("ui/skin/button.dbm", makeDbm(spec));
   // The file lies in ui/skin, one folder above the one asked for, and is still found. The caller
   // owns the loaded bitmap, hence the unique_ptr.
   std::unique_ptr<GBitmap> bitmap(GBitmap::load("ui/skin/dark/button.dbm"));
   ASSERT_NE(nullptr, bitmap);
   EXPECT_EQ(15u, bitmap->byteSize);
   EXPECT_EQ(nullptr, GBitmap::load("ui/skin/dark/other.dbm"));
}

TEST_F(GBitmapLoadTest, NeverTriesTheBareName)
{
   addFile("button.dbm", makeDbm(DbmSpec()));
   // Loading by full path proves that the file itself is good, so the null results below come from
   // the search.
   std::unique_ptr<GBitmap> direct(GBitmap::load((mRoot + "/button.dbm").c_str()));
   EXPECT_NE(nullptr, direct);
   // Dropping folders from the name must stop before "button.dbm" is left alone, although that
   // file exists in the current directory. A name of 603 characters gives null as well.
   EXPECT_EQ(nullptr, GBitmap::load("ui/skin/dark/button.dbm"));
   EXPECT_EQ(nullptr, GBitmap::load(("ui/" + std::string(600, 'a')).c_str()));
}

TEST_F(GBitmapLoadTest, FindPrefersBareNameThenExtensionOrder)
{
   const std::string img = mRoot + "/img";
   // Files are added from the least preferred to the most preferred, so each new one has to
   // displace the last: bmp, gif, png, jpg, pvr, then the name without extension. One letter of
   // content is enough because the search does not read the files.
   addFile("img.bmp", "b");
   addFile("img.gif", "g");
   ResourceObject* found = GBitmap::findBmpResource(img.c_str());
   ASSERT_NE(nullptr, found);
   EXPECT_STREQ("img.gif", found->mName);
   addFile("img.png", "p");
   EXPECT_STREQ("img.png", GBitmap::findBmpResource(img.c_str())->mName);
   addFile("img.jpg", "j");
   EXPECT_STREQ("img.jpg", GBitmap::findBmpResource(img.c_str())->mName);
   addFile("img.pvr", "v");
   EXPECT_STREQ("img.pvr", GBitmap::findBmpResource(img.c_str())->mName);
   addFile("img", "x");
   EXPECT_STREQ("img", GBitmap::findBmpResource(img.c_str())->mName);
   EXPECT_EQ(nullptr, GBitmap::findBmpResource((mRoot + "/none").c_str()));
}

TEST_F(GBitmapLoadTest, DamagedFileGivesNoBitmap)
{
   // Only the first 30 bytes are kept: the file is found, but its reader fails, and load gives
   // null just as for a missing file.
   addFile("broken.dbm", makeDbm(DbmSpec()).substr(0, 30));
   EXPECT_EQ(nullptr, GBitmap::load((mRoot + "/broken.dbm").c_str()));
}
