// Image headers whose sizes multiply past 64 bits: each reader refuses the
// file with a console error before it takes its pixels, and the shared size
// arithmetic never wraps to a small number that a tiny pixel block passes.

#include <gtest/gtest.h>

#include <memory>

#include "console/consoleTestUtil.h"
#include "dgl/gBitmap.h"
#include "imageTestUtil.h"

using namespace ImageTest;

namespace
{
const U32 k2To24 = 1u << 24, k2To26 = 1u << 26, k2To31 = 1u << 31;

struct WrapCase
{
   const char* name;
   bool (GBitmap::*reader)(Stream&);
   std::string bytes;
};

Bm8Spec bm8(U32 width, U32 height, U32 bpp)
{
   Bm8Spec spec;
   spec.byteSize = 16;
   spec.width = width;
   spec.height = height;
   spec.bpp = bpp;
   spec.mipCount = 1;
   spec.offsets = {0};
   return spec;
}

DbmSpec dbm(U32 format, U32 width, U32 height)
{
   DbmSpec spec;
   spec.format = format;
   spec.width = width;
   spec.height = height;
   spec.mipCount = 1;
   spec.offsets = {0};
   spec.byteSize = 16;
   return spec;
}
}

TEST(BitmapSizeWrap, HeadersWhoseSizeProductWrapsAreRefused)
{
   // Each header's width x height x bytes per pixel is a multiple of 2^64
   // (so a 64-bit product reads 0), over 16 bytes of pixels or fewer.
   const WrapCase cases[] = {
      {"bm8 2^26 x 2^24 x 0x09000000", &GBitmap::readBmp8, makeBm8(bm8(k2To26, k2To24, 0x09000000))},
      {"bm8 2^31 x 2^31 x 4", &GBitmap::readBmp8, makeBm8(bm8(k2To31, k2To31, 4))},
      {"dbm RGBA 2^31 x 2^31", &GBitmap::read, makeDbm(dbm(GBitmap::RGBA, k2To31, k2To31))},
      {"pvr 4 bits 2^31 x 2^31", &GBitmap::readPvr, makePvr(k2To31, k2To31, 0, 4, 16, 16)},
   };
   for (const WrapCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      ConsoleTest::ConsoleCapture capture;
      ByteStream in(c.bytes);
      GBitmap bitmap;
      EXPECT_FALSE((bitmap.*c.reader)(in.stream));
      EXPECT_EQ(bitmap.pBits, nullptr);
      EXPECT_FALSE(capture.lines.empty());
   }
}

TEST(BitmapSizeWrap, LevelSizesSaturateAndAllocationRefusesWrappingSides)
{
   const U64 limit = GBitmap::MaxByteSize;
   EXPECT_GT(GBitmap::getLevelByteSize(GBitmap::Palettized, 0x09000000, k2To26, k2To24, 0), limit);
   EXPECT_GT(GBitmap::getLevelByteSize(GBitmap::RGBA, 4, k2To31, k2To31, 0), limit);
   EXPECT_GT(GBitmap::getLevelByteSize(GBitmap::PVR4, 0, k2To31, k2To31, 0), limit);
   EXPECT_GT(GBitmap::getLevelByteSize(GBitmap::PVR2, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0), limit);
   // Ordinary sizes as before: whole bytes, PVRTC rounded up to its minimum blocks.
   EXPECT_EQ(GBitmap::getLevelByteSize(GBitmap::RGB, 3, 3, 2, 0), 18u);
   EXPECT_EQ(GBitmap::getLevelByteSize(GBitmap::RGB, 3, 3, 2, 1), 3u);
   EXPECT_EQ(GBitmap::getLevelByteSize(GBitmap::PVR2, 0, 16, 8, 0), 32u);
   EXPECT_EQ(GBitmap::getLevelByteSize(GBitmap::PVR4, 0, 4, 4, 0), 32u);
   EXPECT_EQ(GBitmap::getLevelByteSize(GBitmap::PVR4, 0, 32, 32, 0), 512u);

   ConsoleTest::ConsoleCapture capture;
   GBitmap bitmap;
   EXPECT_FALSE(bitmap.allocateBitmap(k2To31, k2To31, false, GBitmap::RGBA));
   EXPECT_EQ(bitmap.pBits, nullptr);
   EXPECT_EQ(bitmap.byteSize, 0u);
   EXPECT_FALSE(capture.lines.empty());
}
