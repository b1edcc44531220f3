/*
 * Builds image files as byte strings, both well-formed ones and ones whose headers disagree with
 * their contents, for tests that feed them to readers. PNG, JPEG and GIF data comes from the
 * format libraries, which write into memory through callbacks or a memory buffer. The other
 * formats are put together field by field with Bytes, so that each header value can be set apart
 * from the data that follows. Pixel bytes there follow simple counting patterns, so a test can
 * work out which value belongs at which place. Two small helpers move such strings to and from
 * disk.
 */
#include "imageTestUtil.h"

#include <csetjmp>
#include <cstdio>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace ImageTest
{
namespace
{
// The io pointer is the std::string that makePng handed to png_set_write_fn; libpng calls this
// many times, so the data is appended.
void pngWriteToString(png_structp png, png_bytep data, png_size_t length)
{
   static_cast<std::string*>(png_get_io_ptr(png))->append((const char*)data, length);
}
// A string needs no flushing, but passing a null function would make libpng use its default flush,
// which takes the io pointer for a FILE.
void pngNoFlush(png_structp) {}

// Returns the full length because giflib takes a smaller count for a failed write.
int gifWriteToString(GifFileType* gif, const GifByteType* data, int length)
{
   static_cast<std::string*>(gif->UserData)->append((const char*)data, (size_t)length);
   return length;
}
}

std::string makePng(const PngSpec& spec)
{
   std::string out;
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
   png_infop info = png_create_info_struct(png);
   // libpng reports an error by jumping back here, so a spec it refuses yields an empty string.
   if (setjmp(png_jmpbuf(png)))
   {
      png_destroy_write_struct(&png, &info);
      return std::string();
   }
   png_set_write_fn(png, &out, pngWriteToString, pngNoFlush);
   png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                PNG_FILTER_TYPE_DEFAULT);
   std::vector<png_color> palette;
   // Takes whole triples only: seven bytes give two colours and the last byte is dropped.
   for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
      palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
   if (!palette.empty())
      png_set_PLTE(png, info, palette.data(), (int)palette.size());
   png_color_16 trans = {};
   // At most one kind of transparency is written, the alpha table first, then grey, then RGB. Zero
   // is a real sample value, which is why -1 stands for none.
   if (!spec.trnsAlpha.empty())
      png_set_tRNS(png, info, spec.trnsAlpha.data(), (int)spec.trnsAlpha.size(), nullptr);
   else if (spec.trnsGrey >= 0)
   {
      trans.gray = (png_uint_16)spec.trnsGrey;
      png_set_tRNS(png, info, nullptr, 0, &trans);
   }
   else if (spec.trnsRGB[0] >= 0)
   {
      trans.red = (png_uint_16)spec.trnsRGB[0];
      trans.green = (png_uint_16)spec.trnsRGB[1];
      trans.blue = (png_uint_16)spec.trnsRGB[2];
      png_set_tRNS(png, info, nullptr, 0, &trans);
   }
   png_write_info(png, info);
   // The row size is known only once the header is set. A row of three 1-bit pixels takes one
   // byte, for example, and spec.pixels must hold height such rows.
   const size_t rowBytes = png_get_rowbytes(png, info);
   std::vector<png_bytep> rows(spec.height);
   for (U32 y = 0; y < spec.height; y++)
      rows[y] = const_cast<png_bytep>(spec.pixels.data() + y * rowBytes);
   // Rows are passed in picture order even for an interlaced file, since png_write_image makes the
   // Adam7 passes itself.
   png_write_image(png, rows.data());
   png_write_end(png, info);
   png_destroy_write_struct(&png, &info);
   return out;
}

std::string makeJpeg(U32 width, U32 height, int components, const std::vector<U8>& pixels, int quality,
                     bool progressive)
{
   jpeg_compress_struct cinfo;
   jpeg_error_mgr errors;
   // The standard error manager ends the process on a fatal error, so the arguments must be ones
   // libjpeg accepts.
   cinfo.err = jpeg_std_error(&errors);
   jpeg_create_compress(&cinfo);
   unsigned char* buffer = nullptr;
   unsigned long size = 0;
   jpeg_mem_dest(&cinfo, &buffer, &size);
   cinfo.image_width = width;
   cinfo.image_height = height;
   cinfo.input_components = components;
   // Must be set before jpeg_set_defaults, which picks the file's colour space from it. Any count
   // other than 1 or 3 is taken as CMYK.
   cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
   jpeg_set_defaults(&cinfo);
   jpeg_set_quality(&cinfo, quality, TRUE);
   if (progressive)
      jpeg_simple_progression(&cinfo);
   jpeg_start_compress(&cinfo, TRUE);
   while (cinfo.next_scanline < height)
   {
      // jpeg_write_scanlines advances next_scanline, which both picks the row and ends the loop.
      JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * width * components);
      jpeg_write_scanlines(&cinfo, &row, 1);
   }
   jpeg_finish_compress(&cinfo);
   jpeg_destroy_compress(&cinfo);
   // buffer and size are final only after jpeg_finish_compress; the bytes are copied before the
   // buffer, which belongs to the caller, is freed.
   std::string out((const char*)buffer, size);
   free(buffer);
   return out;
}

std::string makeGif(const GifSpec& spec)
{
   std::string out;
   int error = 0;
   GifFileType* gif = EGifOpen(&out, gifWriteToString, &error);
   if (!gif)
      return out;
   auto makeMap = [](const std::vector<U8>& colors) -> ColorMapObject* {
      if (colors.empty())
         return nullptr;
      int count = (int)colors.size() / 3;
      // GIF colour maps have a power of two entries, so five colours get a map of eight whose last
      // three entries are black.
      int size = 2;
      while (size < count)
         size <<= 1;
      std::vector<GifColorType> entries(size);
      for (int i = 0; i < count; i++)
         entries[i] = {colors[i * 3], colors[i * 3 + 1], colors[i * 3 + 2]};
      return GifMakeMapObject(size, entries.data());
   };
   ColorMapObject* screenMap = makeMap(spec.screenColors);
   ColorMapObject* imageMap = makeMap(spec.imageColors);
   EGifSetGifVersion(gif, true);
   EGifPutScreenDesc(gif, (int)spec.screenWidth, (int)spec.screenHeight, 8, spec.background, screenMap);
   if (spec.withExtension)
   {
      // The length passed on leaves out the string's terminating zero.
      const GifByteType comment[] = "made by a test";
      EGifPutExtension(gif, COMMENT_EXT_FUNC_CODE, (int)sizeof(comment) - 1, comment);
   }
   if (spec.withImage)
   {
      EGifPutImageDesc(gif, (int)spec.left, (int)spec.top, (int)spec.width, (int)spec.height, spec.interlaced,
                       imageMap);
      if (spec.interlaced)
      {
         // giflib stores lines in the order given, so the four interlace passes are made here: a
         // height of 5 sends rows 0, 4, 2, 1, 3.
         static const U32 starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
         for (U32 pass = 0; pass < 4; pass++)
            for (U32 y = starts[pass]; y < spec.height; y += steps[pass])
               EGifPutLine(gif, const_cast<GifPixelType*>(spec.indices.data() + y * spec.width), (int)spec.width);
      }
      else
         for (U32 y = 0; y < spec.height; y++)
            EGifPutLine(gif, const_cast<GifPixelType*>(spec.indices.data() + y * spec.width), (int)spec.width);
   }
   EGifCloseFile(gif, &error);
   // giflib works on its own copies of the maps, so these are still ours to free; either is null
   // when the spec has no colours for it.
   GifFreeMapObject(screenMap);
   GifFreeMapObject(imageMap);
   return out;
}

std::string makeBmp(const BmpSpec& s)
{
   const U32 bpp = s.bitCount / 8;
   // Nonsense sizes get a few short rows only.
   const U32 rowBytes = std::min((U32)s.width * bpp, 64u);
   const U32 padded = (rowBytes + 3) & ~3u;
   Bytes b;
   // The pixel offset is 14 + 40 = 54 by default; offsetAdjust shifts the stated value.
   b.u16(s.type).u32(0).u16(0).u16(0).u32((U32)((S32)(14 + s.headerSize + s.tableEntries * 4) + s.offsetAdjust));
   b.u32(s.headerSize).u32((U32)s.width).u32((U32)s.height).u16(1).u16(s.bitCount).u32(s.compression).u32(0);
   b.u32(0).u32(0).u32(s.colorsUsed).u32(0);
   b.fill(s.headerSize > 40 ? s.headerSize - 40 : 0, 0);
   for (U32 i = 0; i < s.tableEntries; i++)
      b.u8(i).u8(i + 1).u8(i + 2).u8(0);   // blue, green, red, unused
   // A positive adjustment is matched by real filler, so the offset stays true. A negative one
   // adds nothing, and the offset then points before the end of the header or table.
   b.fill(s.offsetAdjust > 0 ? (size_t)s.offsetAdjust : 0, 0);
   U8 value = 1;
   for (S32 row = 0; row < std::min(std::abs(s.height), 4); row++)
   {
      for (U32 i = 0; i < rowBytes; i++)
         b.u8(value++);
      // Padding is 0xEE and not zero, so a reader that takes it for pixels shows it.
      b.fill(padded - rowBytes, 0xEE);
   }
   return b.data;
}

std::string makeBm8(const Bm8Spec& s)
{
   Bytes b;
   // mipCount is written as given and need not match the number of offsets, which lets a spec
   // contradict itself.
   b.u32(s.byteSize).u32(s.width).u32(s.height).u32(s.bpp).u32(s.mipCount);
   for (U32 offset : s.offsets)
      b.u32(offset);
   b.u32(1).u32(9);
   for (U32 i = 0; i < 256; i++)
      b.u8(i).u8(i).u8(0).u8(255);
   // By default bytes 100 to 103 are the 2 x 2 level and 104 is the 1 x 1 level at offset 4.
   for (U32 i = 0; i < s.byteSize; i++)
      b.u8(i + 100);
   return b.data;
}

std::string makePvr(U32 width, U32 height, U32 flags, U32 bitsPerPixel, U32 dataLength, U32 dataWritten)
{
   Bytes b;
   // Height comes before width. dataLength is only what the header claims, so a smaller
   // dataWritten makes a file that is cut short. The thirteen fields together take the 52 bytes
   // named first.
   b.u32(52).u32(height).u32(width).u32(0).u32(flags).u32(dataLength).u32(bitsPerPixel);
   b.u32(0).u32(0).u32(0).u32(0).u32(0x21525650).u32(1);
   for (U32 i = 0; i < dataWritten; i++)
      b.u8(i);
   return b.data;
}

std::string makeDbm(const DbmSpec& s)
{
   Bytes b;
   b.u32(1).u32(s.format).u32(s.byteSize);
   for (U32 i = 0; i < s.byteSize; i++)
      b.u8(i * 7);
   // In this layout the sizes follow the pixels. The 15 default bytes are 12 for a 2 x 2 RGB level
   // and 3 for a 1 x 1 level.
   b.u32(s.width).u32(s.height).u32(s.mipCount);
   // The offset table has twelve slots whatever mipCount says; unused ones hold 0xFFFFFFFF, and
   // offsets past the twelfth are left out.
   for (U32 i = 0; i < 12; i++)
      b.u32(i < s.offsets.size() ? s.offsets[i] : 0xFFFFFFFF);
   if (s.palette)
   {
      b.u32(1).u32(3);
      for (U32 i = 0; i < 256; i++)
         b.u8(i).u8(255 - i).u8(i / 2).u8(200);
   }
   return b.data;
}

void writeFile(const std::string& path, const std::string& bytes)
{
   // A file that cannot be opened is skipped without a report, so a test notices only when it
   // reads the file.
   if (FILE* f = std::fopen(path.c_str(), "wb"))
   {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
   }
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
   std::string bytes;
   if (FILE* f = std::fopen(path.c_str(), "rb"))
   {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
         bytes.append(buffer, n);
      std::fclose(f);
   }
   return bytes;
}
}
