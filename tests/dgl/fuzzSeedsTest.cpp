// Writes the seed corpora of the image fuzz targets (fuzz/corpus/NAME) when
// KORVANE_WRITE_FUZZ_SEEDS names the corpus directory; skipped otherwise.
// Every seed is first checked to be accepted by its reader.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <png.h>

#include "dgl/gBitmap.h"
#include "imageTestUtil.h"

using namespace ImageTest;

namespace
{
// One corpus file: target is the subdirectory it goes into, and reader is the GBitmap member that
// must accept the bytes, so one loop can check seeds of different formats.
struct Seed
{
   const char* target;
   const char* name;
   std::string bytes;
   bool (GBitmap::*reader)(Stream&);
};

// Fills n bytes with a fixed pattern, so each run gives the same pixels. The i >> 3 term shifts
// the sequence by one more every eight bytes, and the cast wraps it: i = 7 gives 259, stored as 3;
// i = 8 gives 296 + 1 = 297, stored as 41.
std::vector<U8> ramp(size_t n)
{
   std::vector<U8> v(n);
   for (size_t i = 0; i < n; i++)
      v[i] = (U8)(i * 37 + (i >> 3));
   return v;
}
}

TEST(FuzzSeeds, WriteCorpora)
{
   const char* root = std::getenv("KORVANE_WRITE_FUZZ_SEEDS");
   // An empty value counts as unset. GTEST_SKIP returns from the test, so nothing is written.
   if (!root || !*root)
      GTEST_SKIP() << "set KORVANE_WRITE_FUZZ_SEEDS to the fuzz corpus directory";

   // Five 4-bit pixels need 20 bits, so a row takes 3 bytes and three rows take 9. The 48 palette
   // bytes make 16 entries, one for each value a 4-bit pixel can hold.
   PngSpec paletted(PNG_COLOR_TYPE_PALETTE, 4, 5, 3, ramp(9));
   paletted.palette = ramp(48);
   paletted.trnsAlpha = {0, 128};
   PngSpec interlaced(PNG_COLOR_TYPE_RGB_ALPHA, 8, 9, 9, ramp(9 * 9 * 4));
   interlaced.interlaced = true;
   PngSpec greyTrns(PNG_COLOR_TYPE_GRAY, 16, 4, 4, ramp(32));
   greyTrns.trnsGrey = 7;

   GifSpec gif;
   gif.screenWidth = 6;
   gif.screenHeight = 5;
   gif.background = 3;
   gif.screenColors = ramp(24);
   gif.left = 1;
   gif.top = 1;
   gif.width = 4;
   gif.height = 4;
   gif.indices = ramp(16);
   // 24 bytes of screen colours make 8 entries; the mask keeps each index inside that table.
   for (U8& i : gif.indices)
      i &= 7;
   gif.withExtension = true;
   GifSpec gifInterlaced = gif;
   gifInterlaced.interlaced = true;
   gifInterlaced.background = 0;
   // A table of its own with 12 bytes has only 4 entries, so the copied indices are cut down
   // again, to 0..3.
   gifInterlaced.imageColors = ramp(12);
   for (U8& i : gifInterlaced.indices)
      i &= 3;

   BmpSpec bmp8;
   bmp8.bitCount = 8;
   bmp8.colorsUsed = 16;
   bmp8.tableEntries = 16;
   DbmSpec dbmPaletted;
   dbmPaletted.format = GBitmap::Palettized;
   dbmPaletted.offsets = {0, 4};
   dbmPaletted.byteSize = 5;
   dbmPaletted.palette = true;

   const Seed seeds[] = {
      {"pngRead", "rgb.png", makePng(PngSpec(PNG_COLOR_TYPE_RGB, 8, 4, 3, ramp(36))), &GBitmap::readPNG},
      {"pngRead", "paletted.png", makePng(paletted), &GBitmap::readPNG},
      {"pngRead", "interlaced.png", makePng(interlaced), &GBitmap::readPNG},
      {"pngRead", "grey16trns.png", makePng(greyTrns), &GBitmap::readPNG},
      {"jpegRead", "rgb.jpg", makeJpeg(16, 8, 3, ramp(16 * 8 * 3)), &GBitmap::readJPEG},
      {"jpegRead", "grey.jpg", makeJpeg(9, 9, 1, ramp(81)), &GBitmap::readJPEG},
      {"gifRead", "background.gif", makeGif(gif), &GBitmap::readGIF},
      {"gifRead", "interlaced.gif", makeGif(gifInterlaced), &GBitmap::readGIF},
      {"bmpRead", "rgb.bmp", makeBmp(BmpSpec()), &GBitmap::readMSBmp},
      {"bmpRead", "paletted.bmp", makeBmp(bmp8), &GBitmap::readMSBmp},
      {"bm8Read", "mips.bm8", makeBm8(Bm8Spec()), &GBitmap::readBmp8},
      {"pvrRead", "twobit.pvr", makePvr(16, 8, 0x8018, 2, 32, 32), &GBitmap::readPvr},
      {"pvrRead", "fourbit.pvr", makePvr(8, 16, 0x0019, 4, 64, 64), &GBitmap::readPvr},
      {"dbmRead", "rgb.dbm", makeDbm(DbmSpec()), &GBitmap::read},
      {"dbmRead", "paletted.dbm", makeDbm(dbmPaletted), &GBitmap::read},
   };
   for (const Seed& seed : seeds)
   {
      // Each seed gets a new stream and bitmap. A seed its reader refuses ends the test before its
      // file is written; files from earlier rounds stay.
      ByteStream in(seed.bytes);
      GBitmap bitmap;
      ASSERT_TRUE((bitmap.*seed.reader)(in.stream)) << seed.name;
      const std::filesystem::path dir = std::filesystem::path(root) / seed.target;
      std::filesystem::create_directories(dir);
      writeFile((dir / seed.name).string(), seed.bytes);
   }

   // The decoder target: width byte, height byte, mode byte, then blocks.
   const std::filesystem::path dir = std::filesystem::path(root) / "pvrtcDecode";
   std::filesystem::create_directories(dir);
   // 512 bytes, more than the 128 the longest seed below takes from the front.
   const std::vector<U8> blocks = ramp(8 * 64);
   struct DecodeSeed
   {
      const char* name;
      U8 w, h, mode;
      size_t blockBytes;
   };
   // In the first three seeds the size bytes match the names as powers of two: 4 and 4 for 16x16,
   // 5 and 3 for 32x8.
   for (const DecodeSeed& s : {DecodeSeed{"4bpp16x16", 4, 4, 2, 128}, DecodeSeed{"2bpp32x8", 5, 3, 1, 128},
                               DecodeSeed{"4bpp8x32alpha", 3, 5, 2, 128}, DecodeSeed{"small", 0x83, 0x81, 0, 32}})
   {
      // The brace list keeps a zero mode byte, as in "small", which a C string would end at.
      std::string bytes = {(char)s.w, (char)s.h, (char)s.mode};
      bytes.append((const char*)blocks.data(), s.blockBytes);
      writeFile((dir / s.name).string(), bytes);
   }
}
