/*
 * Checks the GIF reader of GBitmap on files built in memory by makeGif from a GifSpec. The tests
 * start from a small shared picture or describe their own, decode it with readGif and compare
 * single pixels through colorAt. Because eightColors gives index i a recognisable colour, an
 * expected colour tells which index was decoded. Covered are transparency, local colour maps,
 * placement on the screen, indices beyond the map, interlacing and refusal.
 */
#include <gtest/gtest.h>

#include <memory>

#include "console/consoleTestUtil.h"
#include "dgl/gBitmap.h"
#include "imageTestUtil.h"

using namespace ImageTest;

namespace
{
std::unique_ptr<GBitmap> readGif(const std::string& bytes)
{
   ByteStream in(bytes);
   std::unique_ptr<GBitmap> bitmap(new GBitmap);
   if (!bitmap->readGIF(in.stream))
      return nullptr;
   return bitmap;
}

/// Eight colours: index i is (i * 10, i * 20, i * 30).
std::vector<U8> eightColors()
{
   // The largest component is 7 * 30 = 210, so nothing wraps in a byte.
   std::vector<U8> colors;
   for (U8 i = 0; i < 8; i++)
      colors.insert(colors.end(), {(U8)(i * 10), (U8)(i * 20), (U8)(i * 30)});
   return colors;
}

// A 3 x 2 picture that fills its screen. Index 5 sits at (0, 0) and (1, 1) and index 0 at (2, 1),
// so the background argument decides which pixels may turn transparent.
GifSpec simpleSpec(int background)
{
   GifSpec spec;
   spec.screenWidth = 3;
   spec.screenHeight = 2;
   spec.background = background;
   spec.screenColors = eightColors();
   spec.width = 3;
   spec.height = 2;
   spec.indices = {5, 1, 2, 3, 5, 0};
   return spec;
}

// Returns the colour by value, so RGB and RGBA bitmaps are compared alike; RGB pixels are expected
// with alpha 255.
ColorI colorAt(const GBitmap& b, U32 x, U32 y)
{
   ColorI c;
   b.getColor(x, y, c);
   return c;
}
}

TEST(BitmapGif, BackgroundIndexMakesTransparency)
{
   std::unique_ptr<GBitmap> bitmap = readGif(makeGif(simpleSpec(5)));
   ASSERT_NE(nullptr, bitmap);
   EXPECT_EQ(GBitmap::RGBA, bitmap->internalFormat);
   EXPECT_EQ(ColorI(0, 0, 0, 0), colorAt(*bitmap, 0, 0));
   EXPECT_EQ(ColorI(0, 0, 0, 0), colorAt(*bitmap, 1, 1));
   EXPECT_EQ(ColorI(10, 20, 30, 255), colorAt(*bitmap, 1, 0));
   // Index 0 is black too, but it is not the background here and must stay opaque.
   EXPECT_EQ(ColorI(0, 0, 0, 255), colorAt(*bitmap, 2, 1));

   // Background 0 gives no transparency: the bitmap is plain RGB although index 0 is used in the
   // picture.
   std::unique_ptr<GBitmap> opaque = readGif(makeGif(simpleSpec(0)));
   ASSERT_NE(nullptr, opaque);
   EXPECT_EQ(GBitmap::RGB, opaque->internalFormat);
   EXPECT_EQ(ColorI(50, 100, 150, 255), colorAt(*opaque, 0, 0));
   EXPECT_EQ(ColorI(30, 60, 90, 255), colorAt(*opaque, 0, 1));
}

TEST(BitmapGif, ExtensionsAreSkippedAndLocalMapsWin)
{
   GifSpec spec = simpleSpec(0);
   spec.withExtension = true;
   // Six local colours, where index i is (3i + 1, 3i + 2, 3i + 3). Index 1 must give (4, 5, 6);
   // the screen's map would give (10, 20, 30).
   spec.imageColors = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
   spec.indices = {0, 1, 2, 3, 4, 5};
   std::unique_ptr<GBitmap> bitmap = readGif(makeGif(spec));
   ASSERT_NE(nullptr, bitmap);
   EXPECT_EQ(ColorI(4, 5, 6, 255), colorAt(*bitmap, 1, 0));
   EXPECT_EQ(ColorI(16, 17, 18, 255), colorAt(*bitmap, 2, 1));
}

TEST(BitmapGif, ImageIsPlacedAndClippedToTheScreen)
{
   GifSpec spec;
   spec.screenWidth = 4;
   spec.screenHeight = 4;
   spec.background = 0;
   spec.screenColors = eightColors();
   // A 4 x 3 image at (2, 3) on a 4 x 4 screen overlaps it only in row 3, columns 2 and 3. Its
   // first two pixels, indices 2 and 1, are all that remains visible.
   spec.left = 2;
   spec.top = 3;
   spec.width = 4;
   spec.height = 3;
   spec.indices = std::vector<U8>(12, 1);
   spec.indices[0] = 2;
   std::unique_ptr<GBitmap> bitmap = readGif(makeGif(spec));
   ASSERT_NE(nullptr, bitmap);
   EXPECT_EQ(4u, bitmap->width);
   EXPECT_EQ(ColorI(20, 40, 60, 255), colorAt(*bitmap, 2, 3));
   EXPECT_EQ(ColorI(10, 20, 30, 255), colorAt(*bitmap, 3, 3));
   // Where the image does not reach, the allocation's 0xFF stays.
   EXPECT_EQ(ColorI(255, 255, 255, 255), colorAt(*bitmap, 1, 3));
   EXPECT_EQ(ColorI(255, 255, 255, 255), colorAt(*bitmap, 3, 2));

   // An image that misses the screen is no error: the reader still returns a bitmap, with the fill
   // untouched.
   spec.left = 40;   // entirely off the screen
   bitmap = readGif(makeGif(spec));
   ASSERT_NE(nullptr, bitmap);
   EXPECT_EQ(ColorI(255, 255, 255, 255), colorAt(*bitmap, 3, 3));
}

TEST(BitmapGif, IndicesPastTheMapCountAsZero)
{
   // Written with sixteen colours, then the global table is cut to eight:
   // the pixel codes still reach 15.
   GifSpec spec = simpleSpec(0);
   std::vector<U8> colors = eightColors();
   for (U8 i = 8; i < 16; i++)
      colors.insert(colors.end(), {200, 200, 200});
   spec.screenColors = colors;
   spec.indices = {15, 1, 9, 8, 2, 3};
   std::string file = makeGif(spec);
   // The low three bits n of byte 10 mean 2^(n + 1) colours: 3 stands for sixteen, and 2, set
   // next, for eight.
   ASSERT_EQ(0x03, (U8)file[10] & 0x07);
   file[10] = (char)(((U8)file[10] & ~0x07) | 0x02);
   // The table starts at 13, after the 6-byte signature and 7-byte screen descriptor. Its first 24
   // bytes stay; the other 24 must go, or the reader would take them for the blocks that follow.
   file.erase(13 + 24, 24);

   std::unique_ptr<GBitmap> bitmap = readGif(file);
   ASSERT_NE(nullptr, bitmap);
   EXPECT_EQ(ColorI(0, 0, 0, 255), colorAt(*bitmap, 0, 0));
   EXPECT_EQ(ColorI(10, 20, 30, 255), colorAt(*bitmap, 1, 0));
   EXPECT_EQ(ColorI(0, 0, 0, 255), colorAt(*bitmap, 2, 0));
   // Index 8 is the first one past the shortened map, so this pixel tests the exact limit.
   EXPECT_EQ(ColorI(0, 0, 0, 255), colorAt(*bitmap, 0, 1));
   EXPECT_EQ(ColorI(20, 40, 60, 255), colorAt(*bitmap, 1, 1));
}

TEST(BitmapGif, InterlacedMatchesItsPlainTwin)
{
   GifSpec spec;
   spec.screenWidth = 2;
   spec.screenHeight = 11;
   spec.background = 0;
   spec.screenColors = eightColors();
   spec.width = 2;
   spec.height = 11;
   // Eleven rows give all four interlace passes work: rows 0 and 8, then 4, then 2, 6 and 10, then
   // the odd ones. Neighbouring rows differ, so a misplaced row shows.
   for (U32 y = 0; y < 11; y++)
      spec.indices.insert(spec.indices.end(), {(U8)(y % 8), (U8)((y + 3) % 8)});
   std::unique_ptr<GBitmap> plain = readGif(makeGif(spec));
   spec.interlaced = true;
   std::unique_ptr<GBitmap> interlaced = readGif(makeGif(spec));
   ASSERT_NE(nullptr, plain);
   ASSERT_NE(nullptr, interlaced);
   EXPECT_EQ(0, memcmp(plain->pBits, interlaced->pBits, plain->byteSize));
   // Compares with a known colour as well, since two equally wrong bitmaps would still match each
   // other. Row 7 starts with index 7.
   EXPECT_EQ(ColorI(70, 140, 210, 255), colorAt(*interlaced, 0, 7));
}

TEST(BitmapGif, RefusedFiles)
{
   GifSpec noImage = simpleSpec(0);
   noImage.withImage = false;
   noImage.withExtension = true;
   GifSpec emptyScreen = simpleSpec(0);
   emptyScreen.screenWidth = 0;
   emptyScreen.screenHeight = 0;
   GifSpec noMap = simpleSpec(0);
   noMap.screenColors.clear();
   const std::string good = makeGif(simpleSpec(0));

   // Losing six bytes takes the trailer, the block terminator and the end of the pixel data. The
   // last two files are a bare signature and text that is no GIF.
   for (const std::string& file : {makeGif(noImage), makeGif(emptyScreen), makeGif(noMap),
                                   good.substr(0, good.size() - 6), std::string("GIF89a"), std::string("nothing")})
   {
      ConsoleTest::ConsoleCapture capture;
      EXPECT_EQ(nullptr, readGif(file)) << "file of " << file.size() << " bytes";
      EXPECT_FALSE(capture.lines.empty());
   }
}
