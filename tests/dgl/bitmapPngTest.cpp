/*
 * Feeds GBitmap's PNG reader and writer with images held in memory and checks format, pixels,
 * limits and failure behaviour. A PngSpec becomes file bytes through makePng, a ByteStream carries
 * those bytes into readPNG, and bytesOf turns the decoded pixels into a vector that can be
 * compared. The write tests run the other way, from a generated bitmap through writePNG into a
 * buffer and back through the reader. Console output and the frame allocator are shared by the
 * whole process, so tests capture console lines and compare the allocator's water mark around
 * calls.
 */
#include <gtest/gtest.h>

#include <png.h>

#include "console/consoleTestUtil.h"
#include "core/frameAllocator.h"
#include "dgl/gBitmap.h"
#include "imageTestUtil.h"

using namespace ImageTest;

namespace
{
// A captured line shorter than the prefix compares unequal, so short or empty lines need no check
// of their own.
bool sawLineStarting(const ConsoleTest::ConsoleCapture& capture, const std::string& prefix)
{
   for (const std::string& text : capture.texts())
      if (text.compare(0, prefix.size(), prefix) == 0)
         return true;
   return false;
}

// The caller owns the returned bitmap. A failed read deletes it and gives null, so a test that
// must inspect a bitmap after a failure calls readPNG directly instead.
GBitmap* readPng(const std::string& bytes)
{
   ByteStream in(bytes);
   GBitmap* bitmap = new GBitmap;
   if (!bitmap->readPNG(in.stream))
   {
      delete bitmap;
      return nullptr;
   }
   return bitmap;
}

// Copies width x height x bytesPerPixel bytes from the start of pBits, which is the top level only
// and assumes rows without padding. pBits must be set.
std::vector<U8> bytesOf(const GBitmap& b)
{
   return std::vector<U8>(b.pBits, b.pBits + b.width * b.height * b.bytesPerPixel);
}

// Two pixels with indices 0 and 1 into a palette of two RGB triples, so they decode to 10, 20, 30
// and 40, 50, 60.
PngSpec palettedSpec()
{
   PngSpec s(PNG_COLOR_TYPE_PALETTE, 8, 2, 1, {0, 1});
   s.palette = {10, 20, 30, 40, 50, 60};
   return s;
}
}

TEST(BitmapPng, FormatTable)
{
   struct Case
   {
      const char* name;
      PngSpec spec;
      GBitmap::BitmapFormat format;
      std::vector<U8> pixels;
   };
   // Grey samples under 8 bits are packed from the high bit down and scaled to the full byte
   // range: 0x70 at 2 bits holds 1 and 3, giving 1 x 85 = 85 and 3 x 85 = 255, and 0xF1 at 4 bits
   // gives 15 x 17 = 255 and 1 x 17 = 17. 16-bit samples keep their high byte.
   std::vector<Case> cases = {
      {"grey 1", {PNG_COLOR_TYPE_GRAY, 1, 3, 1, {0xA0}}, GBitmap::Alpha, {255, 0, 255}},
      {"grey 2", {PNG_COLOR_TYPE_GRAY, 2, 2, 1, {0x70}}, GBitmap::Alpha, {85, 255}},
      {"grey 4", {PNG_COLOR_TYPE_GRAY, 4, 2, 1, {0xF1}}, GBitmap::Alpha, {255, 17}},
      {"grey 8", {PNG_COLOR_TYPE_GRAY, 8, 2, 2, {1, 2, 3, 4}}, GBitmap::Alpha, {1, 2, 3, 4}},
      {"grey 16", {PNG_COLOR_TYPE_GRAY, 16, 2, 1, {0x12, 0x34, 0xAB, 0xCD}}, GBitmap::Alpha, {0x12, 0xAB}},
      {"grey alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 1, 1, {7, 9}}, GBitmap::RGBA, {7, 7, 7, 9}},
      {"rgb 8", {PNG_COLOR_TYPE_RGB, 8, 1, 1, {1, 2, 3}}, GBitmap::RGB, {1, 2, 3}},
      {"rgb 16", {PNG_COLOR_TYPE_RGB, 16, 1, 1, {1, 0, 2, 0, 3, 0}}, GBitmap::RGB, {1, 2, 3}},
      {"rgba", {PNG_COLOR_TYPE_RGB_ALPHA, 8, 1, 1, {1, 2, 3, 4}}, GBitmap::RGBA, {1, 2, 3, 4}},
      {"paletted", palettedSpec(), GBitmap::RGB, {10, 20, 30, 40, 50, 60}},
   };
   Case palettedTrns{"paletted tRNS", palettedSpec(), GBitmap::RGBA, {10, 20, 30, 0, 40, 50, 60, 255}};
   // Only palette entry 0 gets an alpha value; entry 1 has none and must read as opaque, 255.
   palettedTrns.spec.trnsAlpha = {0};
   cases.push_back(palettedTrns);
   Case rgbTrns{"rgb tRNS", {PNG_COLOR_TYPE_RGB, 8, 2, 1, {1, 2, 3, 4, 5, 6}}, GBitmap::RGBA,
                {1, 2, 3, 255, 4, 5, 6, 0}};
   // The transparent colour equals the second pixel, 4, 5, 6, so that pixel gets alpha 0 and the
   // first gets 255.
   rgbTrns.spec.trnsRGB[0] = 4;
   rgbTrns.spec.trnsRGB[1] = 5;
   rgbTrns.spec.trnsRGB[2] = 6;
   cases.push_back(rgbTrns);
   // Grey with a transparency chunk keeps one byte per pixel.
   Case greyTrns{"grey tRNS", {PNG_COLOR_TYPE_GRAY, 8, 3, 1, {0, 5, 9}}, GBitmap::Alpha, {0, 5, 9}};
   greyTrns.spec.trnsGrey = 5;
   cases.push_back(greyTrns);
   Case interlaced{"interlaced", {PNG_COLOR_TYPE_GRAY, 8, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, GBitmap::Alpha,
                   {1, 2, 3, 4, 5, 6, 7, 8, 9}};
   // Interlacing spreads the nine pixels over several passes; the reader must still return them in
   // row order.
   interlaced.spec.interlaced = true;
   cases.push_back(interlaced);

   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      const std::string file = makePng(c.spec);
      ASSERT_FALSE(file.empty());
      const U32 mark = FrameAllocator::getWaterMark();
      std::unique_ptr<GBitmap> bitmap(readPng(file));
      // Compared while the bitmap is still alive, so neither its pixels nor the reader's scratch
      // memory may remain in the frame allocator.
      EXPECT_EQ(mark, FrameAllocator::getWaterMark());
      ASSERT_NE(nullptr, bitmap);
      EXPECT_EQ(c.format, bitmap->internalFormat);
      EXPECT_EQ(c.spec.width, bitmap->width);
      EXPECT_EQ(c.spec.height, bitmap->height);
      EXPECT_EQ(1u, bitmap->numMipLevels);
      EXPECT_EQ(c.pixels.size(), bitmap->byteSize);
      EXPECT_EQ(c.pixels, bytesOf(*bitmap));
   }
}

TEST(BitmapPng, ForcePalettedTo16BitPreference)
{
   const std::string file = makePng(palettedSpec());
   const char* variable = "$pref::iPhone::ForcePalletedPNGsTo16Bit";
   struct Case
   {
      const char* value;
      bool expected;
   };
   for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"", false}})
   {
      Con::setVariable(variable, c.value);
      std::unique_ptr<GBitmap> bitmap(readPng(file));
      ASSERT_NE(nullptr, bitmap);
      EXPECT_EQ(c.expected, bitmap->mForce16Bit) << "value '" << c.value << "'";
   }
   // Not for an RGB file.
   Con::setVariable(variable, "1");
   std::unique_ptr<GBitmap> rgb(readPng(makePng({PNG_COLOR_TYPE_RGB, 8, 1, 1, {1, 2, 3}})));
   ASSERT_NE(nullptr, rgb);
   EXPECT_FALSE(rgb->mForce16Bit);
   // Console variables outlast the test, so the preference is cleared for whatever runs next.
   Con::setVariable(variable, "");
}

TEST(BitmapPng, TallImageIsRefused)
{
   PngSpec spec{PNG_COLOR_TYPE_GRAY, 8, 1, 2049, std::vector<U8>(2049, 7)};
   ConsoleTest::ConsoleCapture capture;
   EXPECT_EQ(nullptr, readPng(makePng(spec)));
   EXPECT_TRUE(sawLineStarting(capture, "Error, cannot load pngs taller than 2048 pixels!"));

   // Height and pixel data shrink together, keeping one byte per pixel. 2048 rows are accepted, so
   // the limit is inclusive.
   spec.height = 2048;
   spec.pixels.resize(2048);
   std::unique_ptr<GBitmap> fits(readPng(makePng(spec)));
   EXPECT_NE(nullptr, fits);
}

TEST(BitmapPng, DamagedFilesFailCleanly)
{
   PngSpec spec{PNG_COLOR_TYPE_RGB, 8, 16, 16, std::vector<U8>(16 * 16 * 3)};
   for (size_t i = 0; i < spec.pixels.size(); i++)
      spec.pixels[i] = (U8)(i * 31);
   const std::string good = makePng(spec);
   // This is the offset of the chunk type; the chunk's data starts four bytes later.
   const size_t idat = good.find("IDAT");
   ASSERT_NE(std::string::npos, idat);

   std::string badCrc = good;
   badCrc[idat + 6] ^= 0x55;   // a data byte: the chunk's CRC no longer matches
   std::string badHeaderCrc = good;
   // Byte 16 follows the 8-byte signature, the 4-byte length and the 4-byte type, so it is the top
   // byte of the width.
   badHeaderCrc[16] ^= 0x01;   // inside IHDR
   const std::string truncated = good.substr(0, idat + 20);

   for (const std::string& file : {badCrc, badHeaderCrc, truncated})
   {
      ConsoleTest::ConsoleCapture capture;
      const U32 mark = FrameAllocator::getWaterMark();
      GBitmap bitmap;
      ByteStream in(file);
      EXPECT_FALSE(bitmap.readPNG(in.stream));
      EXPECT_EQ(mark, FrameAllocator::getWaterMark());
      EXPECT_TRUE(sawLineStarting(capture, "Error reading PNG file:"));
      EXPECT_EQ(nullptr, bitmap.pBits);
   }

   GBitmap notPng;
   ByteStream text("this is not a png file");
   EXPECT_FALSE(notPng.readPNG(text.stream));
   ByteStream empty("");
   EXPECT_FALSE(notPng.readPNG(empty.stream));
   EXPECT_EQ(nullptr, constructBitmapPNG(text.stream));
}

TEST(BitmapPng, FrameMemoryShortageFailsTheRead)
{
   PngSpec spec{PNG_COLOR_TYPE_RGB, 8, 64, 4, std::vector<U8>(64 * 4 * 3, 9)};
   const std::string file = makePng(spec);
   const U32 mark = FrameAllocator::getWaterMark();
   // Leave only a few hundred bytes of the frame buffer.
   U32 size = 0;
   // Grows in 4096-byte steps until another step no longer fits. The sum is made in 64 bits so it
   // cannot wrap.
   while (FrameAllocator::hasRoom((U64)size + 4096))
      size += 4096;
   FrameAllocator::alloc(size);
   {
      GBitmap bitmap;
      ByteStream in(file);
      EXPECT_FALSE(bitmap.readPNG(in.stream));
      // The mark must stand exactly where the filler allocation left it, so the failed read gave
      // back whatever it took.
      EXPECT_EQ(mark + size, FrameAllocator::getWaterMark());
   }
   FrameAllocator::setWaterMark(mark);
   // The same file reads once the memory is back, which ties the failure above to the shortage.
   std::unique_ptr<GBitmap> ok(readPng(file));
   EXPECT_NE(nullptr, ok);
}

namespace
{
// Returns the written bytes, or an empty string when writePNG fails; result also reports the
// outcome. Output has to fit the 8 MiB buffer, which is cut to the stream's position afterwards.
std::string writeToString(const GBitmap& bitmap, bool compressHard, bool* result = nullptr)
{
   std::string buffer(8 * 1024 * 1024, '\0');
   MemStream out((U32)buffer.size(), &buffer[0], false, true);
   const bool ok = bitmap.writePNG(out, compressHard);
   if (result)
      *result = ok;
   buffer.resize(ok ? out.getPosition() : 0);
   return buffer;
}

GBitmap patterned(U32 w, U32 h, GBitmap::BitmapFormat format)
{
   GBitmap bitmap(w, h, false, format);
   // The shifted term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while byte
   // 256 is 0 ^ 8 = 8.
   for (U32 i = 0; i < bitmap.byteSize; i++)
      bitmap.pBits[i] = (U8)((i * 7) ^ (i >> 5));
   return bitmap;
}
}

TEST(BitmapPng, WriteReadRoundTrip)
{
   for (GBitmap::BitmapFormat format : {GBitmap::RGB, GBitmap::RGBA, GBitmap::Alpha})
   {
      // The odd width gives RGB rows of 39 bytes, so any row padding would show up as shifted
      // pixels.
      const GBitmap source = patterned(13, 7, format);
      const std::string file = writeToString(source, false);
      ASSERT_FALSE(file.empty());
      std::unique_ptr<GBitmap> back(readPng(file));
      ASSERT_NE(nullptr, back);
      EXPECT_EQ(format, back->internalFormat);
      EXPECT_EQ(bytesOf(source), bytesOf(*back));
   }
}

TEST(BitmapPng, DefaultWriteUsesLevelSixAndRefusesOtherFormats)
{
   // Large enough for libpng to keep zlib's full 32K window.
   const std::string file = writeToString(patterned(128, 128, GBitmap::RGB), false);
   const size_t idat = file.find("IDAT");
   ASSERT_NE(std::string::npos, idat);
   // The two-byte zlib header: 0x78 means deflate with a 32K window, and the top bits of 0x9C mark
   // the default level. The image supplies 128 x (384 + 1) = 49280 bytes with filter bytes, more
   // than that window.
   EXPECT_EQ(0x78, (U8)file[idat + 4]);
   EXPECT_EQ(0x9C, (U8)file[idat + 5]);

   bool ok = true;
   writeToString(patterned(2, 2, GBitmap::RGB565), false, &ok);
   EXPECT_FALSE(ok);
   // The writer's height limit lies between 4095, accepted, and 4096, refused; it differs from the
   // reader's 2048.
   writeToString(patterned(1, 4096, GBitmap::Alpha), false, &ok);
   EXPECT_FALSE(ok);
   writeToString(patterned(1, 4095, GBitmap::Alpha), false, &ok);
   EXPECT_TRUE(ok);
}

TEST(BitmapPng, CompressHardIsNoLargerAndKeepsFrameMemory)
{
   GBitmap source(64, 64, false, GBitmap::RGB);
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
      {
         U8* p = source.getAddress((S32)x, (S32)y);
         p[0] = (U8)(x * 4);
         p[1] = (U8)(y * 4);
         p[2] = (U8)((x * y) & 0xF0);
      }
   const std::string normal = writeToString(source, false);
   const U32 mark = FrameAllocator::getWaterMark();
   const std::string hard = writeToString(source, true);
   EXPECT_EQ(mark, FrameAllocator::getWaterMark());
   ASSERT_FALSE(hard.empty());
   // Equal sizes pass, since the harder setting only has to be no worse.
   EXPECT_LE(hard.size(), normal.size());
   std::unique_ptr<GBitmap> back(readPng(hard));
   ASSERT_NE(nullptr, back);
   EXPECT_EQ(bytesOf(source), bytesOf(*back));
}
