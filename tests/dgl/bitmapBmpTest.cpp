/*
 * Builds small BMP, .bm8 and .pvr files in memory and checks what the GBitmap readers make of
 * them: format, sizes, pixel order, palette and mip levels. A spec struct or plain arguments
 * describe a file, a make function turns that into bytes, and read() passes them to the chosen
 * reader and returns null on refusal. The refusal tests start from a good description and spoil
 * one aspect at a time, and most also expect a console message. The 16-bit preference is a global
 * console variable, so tests that set it also reset it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "console/consoleTestUtil.h"
#include "dgl/gBitmap.h"
#include "imageTestUtil.h"

using namespace ImageTest;

namespace
{

// Takes the reader as a member pointer so that one helper serves all three formats. When the
// reader returns false, the partly filled bitmap is destroyed here and the caller sees just null.
std::unique_ptr<GBitmap> read(bool (GBitmap::*reader)(Stream&), const std::string& bytes)
{
   ByteStream in(bytes);
   std::unique_ptr<GBitmap> bitmap(new GBitmap);
   if (!(bitmap.get()->*reader)(in.stream))
      return nullptr;
   return bitmap;
}
}

TEST(BitmapBmp, TwentyFourBitRowsArePaddedBottomUpAndSwapped)
{
   std::unique_ptr<GBitmap> bitmap = read(&GBitmap::readMSBmp, makeBmp(BmpSpec()));
   ASSERT_NE(nullptr, bitmap);
   EXPECT_EQ(GBitmap::RGB, bitmap->internalFormat);
   EXPECT_EQ(3u, bitmap->width);
   EXPECT_EQ(2u, bitmap->height);
   // 3 x 2 pixels at 3 bytes are 18: the rows lie back to back in memory, although each 9-byte row
   // takes 12 bytes in the file.
   EXPECT_EQ(18u, bitmap->byteSize);
   // The file's first row (bytes 1-9) is the bottom row; padding skipped.
   const U8 bottom[9] = {3, 2, 1, 6, 5, 4, 9, 8, 7};
   const U8 top[9] = {12, 11, 10, 15, 14, 13, 18, 17, 16};
   // The file stores blue first, so its bytes 1, 2, 3 must come out as 3, 2, 1.
   EXPECT_EQ(0, memcmp(bitmap->getAddress(0, 1), bottom, 9));
   EXPECT_EQ(0, memcmp(bitmap->getAddress(0, 0), top, 9));
}

TEST(BitmapBmp, PalettedTables)
{
   BmpSpec full;
   full.bitCount = 8;
   full.width = 5;
   full.tableEntries = 256;
   std::unique_ptr<GBitmap> bitmap = read(&GBitmap::readMSBmp, makeBmp(full));
   ASSERT_NE(nullptr, bitmap);
   EXPECT_EQ(GBitmap::Palettized, bitmap->internalFormat);
   ASSERT_NE(nullptr, bitmap->pPalette);
   EXPECT_EQ(0u, bitmap->pPalette->getPaletteType());
   // Table entry i holds blue i, green i + 1 and red i + 2, each cut to a byte. Entry 200
   // therefore reads as (202, 201, 200), and entry 255 wraps to red 1 and green 0. Alpha is
   // expected to be 255 for colours that come from the file.
   EXPECT_EQ(ColorI(202, 201, 200, 255), bitmap->pPalette->getColor(200));
   EXPECT_EQ(ColorI(1, 0, 255, 255), bitmap->pPalette->getColor(255));
   // With five one-byte pixels a row, the first file row holds 1 to 5 and the second starts at 6.
   EXPECT_EQ(6, *bitmap->getAddress(0, 0));   // top row: the file's second
   EXPECT_EQ(1, *bitmap->getAddress(0, 1));

   // The table shrinks to two entries together with colorsUsed, so the pixels follow it directly.
   // Entry 1 is the last one in the file; entry 2 must be zero, alpha included, and not hold pixel
   // bytes.
   BmpSpec small = full;
   small.colorsUsed = 2;
   small.tableEntries = 2;
   bitmap = read(&GBitmap::readMSBmp, makeBmp(small));
   ASSERT_NE(nullptr, bitmap);
   EXPECT_EQ(ColorI(3, 2, 1, 255), bitmap->pPalette->getColor(1));
   EXPECT_EQ(ColorI(0, 0, 0, 0), bitmap->pPalette->getColor(2));
}

TEST(BitmapBmp, ForceTo16BitPreference)
{
   BmpSpec paletted;
   paletted.bitCount = 8;
   paletted.tableEntries = 256;
   const char* variable = "$pref::iPhone::ForcePalletedBMPsTo16Bit";
   Con::setVariable(variable, "1");
   EXPECT_TRUE(read(&GBitmap::readMSBmp, makeBmp(paletted))->mForce16Bit);
   // The preference concerns paletted files, so a 24-bit one stays unforced even while it is set.
   EXPECT_FALSE(read(&GBitmap::readMSBmp, makeBmp(BmpSpec()))->mForce16Bit);
   Con::setVariable(variable, "0");
   EXPECT_FALSE(read(&GBitmap::readMSBmp, makeBmp(paletted))->mForce16Bit);
   // The variable outlives the test, so it is reset for the tests that run after it.
   Con::setVariable(variable, "");
}

TEST(BitmapBmp, RefusedFiles)
{
   std::vector<BmpSpec> bad(11);
   bad[0].height = -2;          // top-down
   bad[1].width = 0;
   // At 3 bytes a pixel, two such rows need 6,442,450,944 bytes, more than 32 bits can hold.
   bad[2].width = 0x40000000;   // nonsense size
   bad[3].bitCount = 32;
   bad[4].bitCount = 16;
   bad[5].compression = 1;
   bad[6].headerSize = 108;     // a larger information header
   bad[7].offsetAdjust = 4;     // a gap before the pixels
   bad[8].bitCount = 8;
   // An 8-bit pixel can name 256 colours at most, so a table of 300 is refused even though the
   // file really contains it.
   bad[8].colorsUsed = 300;
   bad[8].tableEntries = 300;
   bad[9].type = 0x4142;
   // Still positive as a signed number, so a check for negative heights does not catch it; the
   // total size has to be checked too.
   bad[10].height = 0x7FFFFFF0;
   for (size_t i = 0; i < bad.size(); i++)
   {
      ConsoleTest::ConsoleCapture capture;
      EXPECT_EQ(nullptr, read(&GBitmap::readMSBmp, makeBmp(bad[i]))) << "case " << i;
      EXPECT_FALSE(capture.lines.empty());
   }

   const std::string good = makeBmp(BmpSpec());
   // Tries each shorter length, from the empty file up to one missing just its last byte.
   for (size_t cut = 0; cut < good.size(); cut++)
   {
      ConsoleTest::ConsoleCapture capture;
      EXPECT_EQ(nullptr, read(&GBitmap::readMSBmp, good.substr(0, cut))) << "cut at " << cut;
   }
}

//------------------------------------------------------------------ ".bm8"


TEST(BitmapBm8, Layout)
{
   std::unique_ptr<GBitmap> bitmap = read(&GBitmap::readBmp8, makeBm8(Bm8Spec()));
   ASSERT_NE(nullptr, bitmap);
   EXPECT_EQ(GBitmap::Palettized, bitmap->internalFormat);
   // Level 0 is 2 x 2 at one byte a pixel, so level 1 starts at offset 4 and its single pixel
   // brings the total to 5.
   EXPECT_EQ(5u, bitmap->byteSize);
   EXPECT_EQ(2u, bitmap->numMipLevels);
   EXPECT_EQ(4u, bitmap->mipLevelOffsets[1]);
   EXPECT_EQ(104, *bitmap->getAddress(0, 0, 1));
   ASSERT_NE(nullptr, bitmap->pPalette);
   EXPECT_EQ(9u, bitmap->pPalette->getPaletteType());
   ColorI color;
   // Pixel (1, 1) is the fourth byte, 103, one before the 104 of level 1; getColor looks that
   // index up in the palette.
   ASSERT_TRUE(bitmap->getColor(1, 1, color));
   EXPECT_EQ(ColorI(103, 103, 0, 255), color);

   Con::setVariable("$pref::iPhone::ForcePalletedBMPsTo16Bit", "1");
   EXPECT_TRUE(read(&GBitmap::readBmp8, makeBm8(Bm8Spec()))->mForce16Bit);
   Con::setVariable("$pref::iPhone::ForcePalletedBMPsTo16Bit", "");
   EXPECT_FALSE(read(&GBitmap::readBmp8, makeBm8(Bm8Spec()))->mForce16Bit);
}

TEST(BitmapBm8, RefusedFiles)
{
   std::vector<Bm8Spec> bad(5);
   bad[0].mipCount = 13;
   // The offset list grows with the count, so the file stays consistent and the number of levels
   // is what gets it refused.
   bad[0].offsets = std::vector<U32>(13, 0);
   bad[1].mipCount = 0;
   bad[1].offsets.clear();
   bad[2].offsets = {0, 5};   // level 1 starts at the end
   bad[3].byteSize = 3;       // less than level 0
   bad[3].mipCount = 1;
   bad[3].offsets = {0};
   bad[4].bpp = 4;            // 2 x 2 x 4 does not fit in 5 bytes
   for (size_t i = 0; i < bad.size(); i++)
   {
      ConsoleTest::ConsoleCapture capture;
      EXPECT_EQ(nullptr, read(&GBitmap::readBmp8, makeBm8(bad[i]))) << "case " << i;
      EXPECT_FALSE(capture.lines.empty());
   }
   const std::string good = makeBm8(Bm8Spec());
   // Steps of seven only sample the lengths, so the file that lacks just its last byte gets its
   // own check below.
   for (size_t cut = 0; cut < good.size(); cut += 7)
   {
      ConsoleTest::ConsoleCapture capture;
      EXPECT_EQ(nullptr, read(&GBitmap::readBmp8, good.substr(0, cut))) << "cut at " << cut;
   }
   EXPECT_EQ(nullptr, read(&GBitmap::readBmp8, good.substr(0, good.size() - 1)));
}

//------------------------------------------------------------------ ".pvr"


TEST(BitmapPvr, HeaderChoosesFormat)
{
   struct Case
   {
      U32 flags, bits;
      GBitmap::BitmapFormat format;
   };
   // In the first four cases flags and bit count agree, and 0x8000 selects the variant with the A.
   // The last has no type in its flags and an odd bit count of 3, and is expected to be read as
   // PVR4.
   const Case cases[] = {{0x8018, 2, GBitmap::PVR2A}, {0x0018, 2, GBitmap::PVR2}, {0x8019, 4, GBitmap::PVR4A},
                         {0x0019, 4, GBitmap::PVR4}, {0x0000, 3, GBitmap::PVR4}};
   for (const Case& c : cases)
   {
      // Sixteen bytes more than the pixels need: 256 + 16 = 272 at 2 bits, 512 + 16 = 528 at 4.
      // Since byteSize must equal this, it has to follow the length in the header and not the
      // dimensions.
      const U32 length = 32 * 32 * (c.bits == 2 ? 2 : 4) / 8 + 16;
      std::unique_ptr<GBitmap> bitmap = read(&GBitmap::readPvr, makePvr(32, 32, c.flags, c.bits, length, length));
      ASSERT_NE(nullptr, bitmap);
      EXPECT_EQ(c.format, bitmap->internalFormat);
      EXPECT_EQ(length, bitmap->byteSize);
      // A pixel takes less than a byte in these formats, hence zero.
      EXPECT_EQ(0u, bitmap->bytesPerPixel);
      EXPECT_EQ(1u, bitmap->numMipLevels);
      EXPECT_EQ(0u, bitmap->mipLevelOffsets[0]);
      EXPECT_EQ(32u, bitmap->width);
      EXPECT_EQ(7, bitmap->pBits[7]);
   }
}

TEST(BitmapPvr, ShortDataIsRefused)
{
   struct Case
   {
      U32 width, height, bits, length, written;
   };
   const Case cases[] = {
      {32, 32, 4, 511, 511},   // 512 needed
      {4, 4, 4, 31, 31},       // small images still take 8 x 8: 32 bytes
      {8, 8, 2, 31, 31},       // 16 x 8 at 2 bits: 32 bytes
      {32, 32, 2, 256, 200},   // the file ends before the data
      {8, 8, 4, 0xFFFFFFFF, 64},
   };
   // The last case claims far more than the 32 bytes it needs, but only 64 follow, so the length
   // must be held against the stream as well as against the dimensions.
   for (const Case& c : cases)
   {
      ConsoleTest::ConsoleCapture capture;
      EXPECT_EQ(nullptr, read(&GBitmap::readPvr, makePvr(c.width, c.height, 0, c.bits, c.length, c.written)));
      EXPECT_FALSE(capture.lines.empty());
   }
   // Exactly the 32 bytes of the 8 x 8 minimum are enough, which fixes the boundary from the
   // accepted side.
   EXPECT_NE(nullptr, read(&GBitmap::readPvr, makePvr(4, 4, 0, 4, 32, 32)));
   EXPECT_EQ(nullptr, read(&GBitmap::readPvr, makePvr(4, 4, 0, 4, 32, 32).substr(0, 40)));
}
