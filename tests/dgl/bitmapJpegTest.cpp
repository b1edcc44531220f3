/*
 * Checks how GBitmap reads and writes JPEG data held in memory. Input comes from makeJpeg, fed
 * with a computed gradient, or from writeJpeg, whose result is decoded again or searched for its
 * quantisation table. Damaged files are made by patching or cutting a good one at known header
 * offsets, and must end in an ordinary failure. gJpegQuality is global, so the tests that change
 * it leave it at 90.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "console/consoleTestUtil.h"
#include "dgl/gBitmap.h"
#include "imageTestUtil.h"

using namespace ImageTest;

namespace
{
// Fills interleaved pixels with a smooth ramp, cut to a byte: in a 24 x 16 RGB picture the last
// value is 184 + 45 + 80 = 309, stored as 53.
std::vector<U8> gradient(U32 w, U32 h, U32 components)
{
   std::vector<U8> pixels(w * h * components);
   for (U32 y = 0; y < h; y++)
      for (U32 x = 0; x < w; x++)
         for (U32 c = 0; c < components; c++)
            pixels[(y * w + x) * components + c] = (U8)(x * 8 + y * 3 + c * 40);
   return pixels;
}

std::unique_ptr<GBitmap> readJpeg(const std::string& bytes)
{
   ByteStream in(bytes);
   std::unique_ptr<GBitmap> bitmap(new GBitmap);
   if (!bitmap->readJPEG(in.stream))
      return nullptr;
   return bitmap;
}

// Encodes into a fixed 1 MiB buffer and trims it to the stream position. A failed write gives an
// empty string, and result tells the two apart for callers that ask.
std::string writeJpeg(const GBitmap& bitmap, bool* result = nullptr)
{
   std::string buffer(1024 * 1024, '\0');
   MemStream out((U32)buffer.size(), &buffer[0], false, true);
   const bool ok = bitmap.writeJPEG(out);
   if (result)
      *result = ok;
   buffer.resize(ok ? out.getPosition() : 0);
   return buffer;
}

/// The first value of the first quantisation table of a JPEG file.
int firstQuantValue(const std::string& file)
{
   // The table marker is FF DB, followed by two length bytes and one byte for precision and table
   // number, which puts the first value at offset 5. Without a table the result is -1.
   for (size_t i = 0; i + 5 < file.size(); i++)
      if ((U8)file[i] == 0xFF && (U8)file[i + 1] == 0xDB)
         return (U8)file[i + 5];
   return -1;
}
}

TEST(BitmapJpeg, ColourSpaces)
{
   std::unique_ptr<GBitmap> grey = readJpeg(makeJpeg(16, 8, 1, gradient(16, 8, 1)));
   ASSERT_NE(nullptr, grey);
   EXPECT_EQ(GBitmap::Alpha, grey->internalFormat);
   EXPECT_EQ(16u, grey->width);
   EXPECT_EQ(8u, grey->height);
   EXPECT_EQ(128u, grey->byteSize);

   std::unique_ptr<GBitmap> rgb = readJpeg(makeJpeg(9, 5, 3, gradient(9, 5, 3)));
   ASSERT_NE(nullptr, rgb);
   EXPECT_EQ(GBitmap::RGB, rgb->internalFormat);
   // 9 x 5 x 3 = 135: rows are unpadded, and the size need not be a multiple of the codec's
   // 8-pixel blocks.
   EXPECT_EQ(135u, rgb->byteSize);

   ConsoleTest::ConsoleCapture capture;
   // Four components have no matching bitmap format here, so both the method and
   // constructBitmapJPEG must refuse them.
   EXPECT_EQ(nullptr, readJpeg(makeJpeg(8, 8, 4, gradient(8, 8, 4))));
   ByteStream cmyk(makeJpeg(8, 8, 4, gradient(8, 8, 4)));
   EXPECT_EQ(nullptr, constructBitmapJPEG(cmyk.stream));
}

TEST(BitmapJpeg, DamagedFilesFailWithoutEndingTheProcess)
{
   const std::string good = makeJpeg(32, 32, 3, gradient(32, 32, 3));
   ASSERT_NE(nullptr, readJpeg(good));

   // FF C0 opens the frame header. Counted from it, the sample precision is at 4 and the first
   // component's table number at 12, the two bytes patched below.
   const size_t sof = good.find("\xFF\xC0");
   ASSERT_NE(std::string::npos, sof);
   std::string badPrecision = good;
   badPrecision[sof + 4] = 7;
   std::string missingTable = good;
   missingTable[sof + 12] = 3;   // the first component names a table that does not exist

   std::vector<std::string> damaged = {"", "\xFF\xD8", "not a jpeg at all", badPrecision, missingTable};
   // Cuts in the middle of the file, shortly before its end, and inside the frame header.
   for (size_t cut : {good.size() / 2, good.size() - 40, (size_t)sof + 6})
      damaged.push_back(good.substr(0, cut));
   for (const std::string& file : damaged)
   {
      ConsoleTest::ConsoleCapture capture;
      // Uses its own bitmap instead of readJpeg, because the object must survive the failure to
      // show that no pixels are left in it.
      GBitmap bitmap;
      ByteStream in(file);
      EXPECT_FALSE(bitmap.readJPEG(in.stream)) << "file of " << file.size() << " bytes";
      EXPECT_FALSE(capture.lines.empty());
      EXPECT_EQ(nullptr, bitmap.pBits);
   }
}

TEST(BitmapJpeg, WriteFormatsAndRoundTrip)
{
   GBitmap rgba(4, 4, false, GBitmap::RGBA);
   bool ok = true;
   writeJpeg(rgba, &ok);
   EXPECT_FALSE(ok);
   // One pixel wide and in a format that can be written, so its height is what makes the write
   // fail.
   GBitmap tall(1, 4096, false, GBitmap::Alpha);
   writeJpeg(tall, &ok);
   EXPECT_FALSE(ok);

   GBitmap source(24, 16, false, GBitmap::RGB);
   const std::vector<U8> pixels = gradient(24, 16, 3);
   memcpy(source.pBits, pixels.data(), pixels.size());
   gJpegQuality = 90;
   const std::string file = writeJpeg(source, &ok);
   ASSERT_TRUE(ok);
   std::unique_ptr<GBitmap> back = readJpeg(file);
   ASSERT_NE(nullptr, back);
   ASSERT_EQ(GBitmap::RGB, back->internalFormat);
   ASSERT_EQ(source.byteSize, back->byteSize);
   // JPEG is lossy, so the mean difference per byte is limited instead of asking for equal pixels.
   double error = 0;
   for (U32 i = 0; i < source.byteSize; i++)
      error += std::abs((int)source.pBits[i] - (int)back->pBits[i]);
   EXPECT_LT(error / source.byteSize, 8.0);   // chroma is subsampled

   GBitmap grey(8, 8, false, GBitmap::Alpha);
   // A flat picture has no detail to lose, so one level of rounding is all that is allowed.
   memset(grey.pBits, 77, 64);
   std::unique_ptr<GBitmap> greyBack = readJpeg(writeJpeg(grey));
   ASSERT_NE(nullptr, greyBack);
   EXPECT_EQ(GBitmap::Alpha, greyBack->internalFormat);
   EXPECT_NEAR(77, greyBack->pBits[27], 1);

   // An empty bitmap is written as one pixel.
   GBitmap empty(0, 0, false, GBitmap::RGB);
   std::unique_ptr<GBitmap> emptyBack = readJpeg(writeJpeg(empty, &ok));
   EXPECT_TRUE(ok);
   ASSERT_NE(nullptr, emptyBack);
   EXPECT_EQ(1u, emptyBack->width);
}

TEST(BitmapJpeg, QualityFollowsTheGlobal)
{
   GBitmap source(8, 8, false, GBitmap::RGB);
   struct Case
   {
      S32 quality;
      int firstValue;
   };
   // The usual scaling of the standard table, whose first value is 16: quality 90 scales by 20
   // percent, (16 * 20 + 50) / 100 = 3; quality 60 by 80 percent gives 13; quality 50 leaves 16.
   for (const Case& c : {Case{90, 3}, Case{60, 13}, Case{50, 16}})
   {
      gJpegQuality = c.quality;
      EXPECT_EQ(c.firstValue, firstQuantValue(writeJpeg(source))) << "quality " << c.quality;
   }
   gJpegQuality = 90;
}

TEST(BitmapJpeg, EndlessProgressiveScansAreCut)
{
   const std::vector<U8> pixels = gradient(16, 16, 3);
   const std::string progressive = makeJpeg(16, 16, 3, pixels, 90, true);
   std::unique_ptr<GBitmap> bitmap = readJpeg(progressive);
   ASSERT_NE(nullptr, bitmap);
   EXPECT_EQ(GBitmap::RGB, bitmap->internalFormat);

   // The last scan repeated over and over: each repeat is only a warning to
   // the codec, so only a limit on the number of scans ends the decoding.
   const size_t lastScan = progressive.rfind("\xFF\xDA");
   // FF DA starts a scan and FF D9 ends the image. Inside compressed data an FF byte is followed
   // by 00, so searching backwards finds real markers.
   const size_t end = progressive.rfind("\xFF\xD9");
   ASSERT_NE(std::string::npos, lastScan);
   ASSERT_LT(lastScan, end);
   // The end marker is left off here and added once after the repeats, so the file is complete and
   // cannot be refused for being cut short.
   std::string endless = progressive.substr(0, end);
   const std::string scan = progressive.substr(lastScan, end - lastScan);
   for (int i = 0; i < 1100; i++)
      endless += scan;
   endless += "\xFF\xD9";
   ConsoleTest::ConsoleCapture capture;
   EXPECT_EQ(nullptr, readJpeg(endless));
   // A null bitmap alone could come from some other error; the message must mention scans to show
   // that the limit stopped the decoding.
   bool sawLimit = false;
   for (const std::string& line : capture.texts())
      sawLimit = sawLimit || line.find("scans") != std::string::npos;
   EXPECT_TRUE(sawLimit);
}
