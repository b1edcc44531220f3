#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "console/consoleTestUtil.h"
#include "dgl/gBitmap.h"
#include "dgl/pvrtcDecoder.h"

namespace
{
/// Opaque colour words: A has a four-bit blue, B a five-bit one.
U32 opaqueA(U32 r5, U32 g5, U32 b4, bool punchMode = false)
{
   return 0x8000 | (r5 << 10) | (g5 << 5) | (b4 << 1) | (punchMode ? 1 : 0);
}
U32 opaqueB(U32 r5, U32 g5, U32 b5)
{
   return (0x8000 | (r5 << 10) | (g5 << 5) | b5) << 16;
}
U32 translucentA(U32 a3, U32 r4, U32 g4, U32 b3)
{
   return (a3 << 12) | (r4 << 8) | (g4 << 4) | (b3 << 1);
}
U32 translucentB(U32 a3, U32 r4, U32 g4, U32 b4)
{
   return ((a3 << 12) | (r4 << 8) | (g4 << 4) | b4) << 16;
}

void putBlock(std::vector<U8>& data, U32 index, U32 modulation, U32 color)
{
   for (U32 i = 0; i < 4; i++)
   {
      data[index * 8 + i] = (U8)(modulation >> (8 * i));
      data[index * 8 + 4 + i] = (U8)(color >> (8 * i));
   }
}

std::vector<U8> uniform(U32 blocks, U32 modulation, U32 color)
{
   std::vector<U8> data(blocks * 8);
   for (U32 i = 0; i < blocks; i++)
      putBlock(data, i, modulation, color);
   return data;
}

GBitmap makePvr(GBitmap::BitmapFormat format, U32 w, U32 h, const std::vector<U8>& data)
{
   GBitmap bitmap;
   bitmap.allocateBitmap(w, h, false, format);
   bitmap.pBits = new U8[data.size()];
   memcpy(bitmap.pBits, data.data(), data.size());
   bitmap.byteSize = (U32)data.size();
   bitmap.bytesPerPixel = 0;
   bitmap.numMipLevels = 1;
   bitmap.mipLevelOffsets[0] = 0;
   return bitmap;
}

bool twoBits(GBitmap::BitmapFormat f)
{
   return f == GBitmap::PVR2 || f == GBitmap::PVR2A;
}
bool hasAlpha(GBitmap::BitmapFormat f)
{
   return f == GBitmap::PVR2A || f == GBitmap::PVR4A;
}

U32 blockCount(GBitmap::BitmapFormat f, U32 w, U32 h)
{
   return (U32)(PVRTC::getDataSize(w, h, twoBits(f)) / 8);
}
}

TEST(PvrtcDecoder, UniformBlocksDecodeExactly)
{
   // r5 10 -> 82, g5 20 -> 165, blue 4-bit 8 (5-bit 17) -> 140.
   const U32 color = opaqueA(10, 20, 8) | opaqueB(10, 20, 17);
   const GBitmap::BitmapFormat formats[] = {GBitmap::PVR2, GBitmap::PVR2A, GBitmap::PVR4, GBitmap::PVR4A};
   const U32 sizes[][2] = {{16, 16}, {32, 8}, {8, 64}, {4, 4}, {1, 2}};
   for (GBitmap::BitmapFormat format : formats)
      for (const auto& size : sizes)
      {
         SCOPED_TRACE(testing::Message() << "format " << format << " " << size[0] << "x" << size[1]);
         const GBitmap pvr =
            makePvr(format, size[0], size[1], uniform(blockCount(format, size[0], size[1]), 0x6C93A51E, color));
         std::unique_ptr<GBitmap> out(PVRTC::decodeBitmap(pvr));
         ASSERT_NE(nullptr, out);
         EXPECT_EQ(hasAlpha(format) ? GBitmap::RGBA : GBitmap::RGB, out->internalFormat);
         EXPECT_EQ(size[0], out->width);
         EXPECT_EQ(size[1], out->height);
         for (U32 y = 0; y < size[1]; y++)
            for (U32 x = 0; x < size[0]; x++)
            {
               ColorI c;
               out->getColor(x, y, c);
               ASSERT_EQ(ColorI(82, 165, 140, 255), c) << "at " << x << "," << y;
            }
      }
}

TEST(PvrtcDecoder, TranslucentColourEncoding)
{
   // Alpha 3-bit 5 -> 4-bit 10 -> 170; red 4-bit 15 -> 255; blue 3 / 4 bits
   // at full -> 255.
   const U32 color = translucentA(5, 15, 0, 7) | translucentB(5, 15, 0, 15);
   for (GBitmap::BitmapFormat format : {GBitmap::PVR4A, GBitmap::PVR2A, GBitmap::PVR4})
   {
      const GBitmap pvr = makePvr(format, 16, 16, uniform(blockCount(format, 16, 16), 0x12345678, color));
      std::unique_ptr<GBitmap> out(PVRTC::decodeBitmap(pvr));
      ASSERT_NE(nullptr, out);
      ColorI c;
      out->getColor(5, 9, c);
      EXPECT_EQ(ColorI(255, 0, 255, hasAlpha(format) ? 170 : 255), c);
   }
}

TEST(PvrtcDecoder, BlocksAreInMortonOrder)
{
   const U32 gray = opaqueA(16, 16, 8) | opaqueB(16, 16, 16);
   const U32 red = opaqueA(31, 0, 0) | opaqueB(31, 0, 0);
   struct Case
   {
      GBitmap::BitmapFormat format;
      U32 w, h;
      U32 index;   // where the red block is stored
      U32 px, py;  // the centre of the block that index stands for
   };
   const Case cases[] = {
      // 4 x 4 blocks: block (1, 0) is word 2 (y takes the lower bit).
      {GBitmap::PVR4, 16, 16, 2, 6, 2},
      {GBitmap::PVR4, 16, 16, 1, 2, 6},
      {GBitmap::PVR4, 16, 16, 11, 14, 6},   // (3, 1): bits y0 x0 y1 x1 = 1 1 0 1
      // 8 x 4 blocks: past the smaller side, x's bits go on top: (4, 0) is 16.
      {GBitmap::PVR4, 32, 16, 16, 18, 2},
      {GBitmap::PVR4, 32, 16, 9, 10, 6},   // (2, 1)
      // 2 bpp blocks are 8 x 4 pixels: 4 x 4 blocks of a 32 x 16 image.
      {GBitmap::PVR2, 32, 16, 2, 12, 2},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " index " << c.index);
      std::vector<U8> data = uniform(blockCount(c.format, c.w, c.h), 0, gray);
      putBlock(data, c.index, 0, red);
      const GBitmap pvr = makePvr(c.format, c.w, c.h, data);
      std::unique_ptr<GBitmap> out(PVRTC::decodeBitmap(pvr));
      ASSERT_NE(nullptr, out);
      ColorI centre;
      out->getColor(c.px, c.py, centre);
      EXPECT_EQ(ColorI(255, 0, 0, 255), centre);
      // Half a block further the colour is mixed with the grey around it.
      ColorI mixed;
      out->getColor(c.px, (c.py + 2) % c.h, mixed);
      EXPECT_GT(mixed.red, 132);
      EXPECT_LT(mixed.red, 255);
   }
}

TEST(PvrtcDecoder, ModulationModes)
{
   const U32 blackWhite = opaqueA(0, 0, 0) | opaqueB(31, 31, 31);
   struct Case
   {
      GBitmap::BitmapFormat format;
      U32 modulation;
      bool punchMode;
      std::vector<ColorI> firstRow;   // the first pixels of every block row 0
   };
   const Case cases[] = {
      // 4 bpp, two bits per pixel: 0, 3/8, 5/8, 1 of the way from A to B.
      {GBitmap::PVR4A, 0xE4, false,
       {ColorI(0, 0, 0), ColorI(95, 95, 95), ColorI(159, 159, 159), ColorI(255, 255, 255)}},
      // Punch-through: 1 and 2 are the half-way colour, 2 with alpha 0.
      {GBitmap::PVR4A, 0xE4, true,
       {ColorI(0, 0, 0), ColorI(127, 127, 127), ColorI(127, 127, 127, 0), ColorI(255, 255, 255)}},
      {GBitmap::PVR4, 0xE4, true,
       {ColorI(0, 0, 0), ColorI(127, 127, 127), ColorI(127, 127, 127), ColorI(255, 255, 255)}},
      // 2 bpp direct: one bit per pixel, A or B.
      {GBitmap::PVR2, 0xAAAAAAAA, false,
       {ColorI(0, 0, 0), ColorI(255, 255, 255), ColorI(0, 0, 0), ColorI(255, 255, 255), ColorI(0, 0, 0)}},
   };
   for (const Case& c : cases)
   {
      const U32 color = blackWhite | (c.punchMode ? 1 : 0);
      const GBitmap pvr = makePvr(c.format, 16, 16, uniform(blockCount(c.format, 16, 16), c.modulation, color));
      std::unique_ptr<GBitmap> out(PVRTC::decodeBitmap(pvr));
      ASSERT_NE(nullptr, out);
      const U32 blockWidth = twoBits(c.format) ? 8 : 4;
      for (U32 bx = 0; bx < 16; bx += blockWidth)
         for (U32 i = 0; i < c.firstRow.size(); i++)
         {
            ColorI got;
            out->getColor(bx + i, 4, got);
            EXPECT_EQ(c.firstRow[i], got) << "format " << c.format << " pixel " << bx + i;
         }
   }
}

TEST(PvrtcDecoder, RefusesBadSizesAndShortData)
{
   ConsoleTest::ConsoleCapture capture;
   const U32 color = opaqueA(1, 1, 1) | opaqueB(1, 1, 1);
   EXPECT_EQ(nullptr, PVRTC::decodeBitmap(makePvr(GBitmap::PVR4, 12, 16, uniform(64, 0, color))));
   EXPECT_EQ(nullptr, PVRTC::decodeBitmap(makePvr(GBitmap::PVR4, 0, 16, uniform(64, 0, color))));
   EXPECT_EQ(nullptr, PVRTC::decodeBitmap(makePvr(GBitmap::PVR4, 16, 16, uniform(15, 0, color))));
   EXPECT_EQ(nullptr, PVRTC::decodeBitmap(makePvr(GBitmap::PVR2, 16, 16, uniform(7, 0, color))));
   EXPECT_EQ(nullptr, PVRTC::decodeBitmap(GBitmap(4, 4, false, GBitmap::RGB)));
   std::unique_ptr<GBitmap> ok(PVRTC::decodeBitmap(makePvr(GBitmap::PVR2, 16, 16, uniform(8, 0, color))));
   EXPECT_NE(nullptr, ok);
}

TEST(PvrtcDecoder, TwoBitInterpolatedModulation)
{
   // Stored values sit on the checkerboard (x ^ y even), sixteen of two bits
   // in scan order: rows 0 and 2 store 3 (B), rows 1 and 3 store 0 (A). Bit 0
   // picks both-neighbour averaging (clear) or one axis (set), bit 20 then
   // picking vertical (set) or horizontal (clear).
   const U32 blackWhite = opaqueA(0, 0, 0, true) | opaqueB(31, 31, 31);
   struct Case
   {
      const char* name;
      U32 modulation;
      U8 expected[4][2];   // rows 0-3, even and odd columns
   };
   const Case cases[] = {
      {"both", 0x00FF00FE, {{255, 127}, {127, 0}, {255, 127}, {127, 0}}},
      {"horizontal", 0x00EF00FF, {{255, 255}, {0, 0}, {255, 255}, {0, 0}}},
      {"vertical", 0x00FF00FF, {{255, 0}, {255, 0}, {255, 0}, {255, 0}}},
   };
   for (const Case& c : cases)
   {
      const GBitmap pvr = makePvr(GBitmap::PVR2, 16, 16, uniform(blockCount(GBitmap::PVR2, 16, 16), c.modulation,
                                                                  blackWhite));
      std::unique_ptr<GBitmap> out(PVRTC::decodeBitmap(pvr));
      ASSERT_NE(nullptr, out);
      for (U32 y = 0; y < 16; y++)
         for (U32 x = 0; x < 16; x++)
         {
            ColorI got;
            out->getColor(x, y, got);
            EXPECT_EQ(c.expected[y % 4][x % 2], got.red) << c.name << " at " << x << "," << y;
         }
   }
}
