// Image decoding and mip building: readPNG and readJPEG of a 2048 x 2048
// picture on a MemStream against libpng's and libjpeg's own reads of the
// same bytes from memory; extrudeMipLevels of 2048 x 2048 RGBA against a
// memcpy of its level 0; the PVRTC decoder on 1024 x 1024 at 4 bpp.

#include <benchmark/benchmark.h>

#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "dgl/pvrtcDecoder.h"

namespace
{
// Width and height in pixels. One RGB decode therefore yields 2048 * 2048 * 3 = 12,582,912 bytes.
const U32 Side = 2048;

/// A photo-like RGB picture: smooth gradients with some noise.
const GBitmap& picture()
{
   static GBitmap* bitmap = nullptr;
   if (!bitmap)
   {
      bitmap = new GBitmap(Side, Side, false, GBitmap::RGB);
      U32 noise = 12345;
      for (U32 y = 0; y < Side; y++)
         for (U32 x = 0; x < Side; x++)
         {
            // A linear congruential step that relies on U32 wrapping. The fixed seed gives the
            // same picture in each run, and the noise is taken from high bits because the low bits
            // of such a generator repeat quickly.
            noise = noise * 1664525u + 1013904223u;
            U8* p = bitmap->getAddress((S32)x, (S32)y);
            // The gradient rises by one every 8 pixels, with noise of 0 to 3 on top. The cast
            // keeps the low eight bits: at x = 2047 the gradient is 255, and with noise 3 the sum
            // 258 is stored as 2.
            p[0] = (U8)((x >> 3) + ((noise >> 28) & 3));
            p[1] = (U8)((y >> 3) + ((noise >> 24) & 3));
            p[2] = (U8)(((x + y) >> 4) + ((noise >> 20) & 3));
         }
   }
   return *bitmap;
}

const std::string& pngBytes()
{
   static std::string bytes;
   if (bytes.empty())
   {
      // 64 MB against about 12.6 MB of raw pixels leaves ample room for the encoder; the stream's
      // final position tells how much of it to keep.
      std::string buffer(64 * 1024 * 1024, '\0');
      MemStream out((U32)buffer.size(), &buffer[0], false, true);
      picture().writePNG(out);
      bytes = buffer.substr(0, out.getPosition());
   }
   return bytes;
}

const std::string& jpegBytes()
{
   static std::string bytes;
   if (bytes.empty())
   {
      std::string buffer(32 * 1024 * 1024, '\0');
      MemStream out((U32)buffer.size(), &buffer[0], false, true);
      picture().writeJPEG(out);
      bytes = buffer.substr(0, out.getPosition());
   }
   return bytes;
}

void BM_ReadPNG_Engine(benchmark::State& state)
{
   const std::string& bytes = pngBytes();
   for (auto _ : state)
   {
      // Stream and bitmap are new in each iteration, so reading starts at byte 0 and the bitmap's
      // set-up and release are part of the time.
      MemStream in((U32)bytes.size(), const_cast<char*>(bytes.data()), true, false);
      GBitmap bitmap;
      if (!bitmap.readPNG(in))
         state.SkipWithError("readPNG failed");
      benchmark::DoNotOptimize(bitmap.pBits);
   }
   // Counts decoded bytes, not compressed ones, as the library's benchmark does. The int64_t cast
   // comes first so that the whole product is computed in 64 bits.
   state.SetBytesProcessed((int64_t)state.iterations() * Side * Side * 3);
}
BENCHMARK(BM_ReadPNG_Engine)->Unit(benchmark::kMillisecond);

void BM_ReadPNG_Libpng(benchmark::State& state)
{
   const std::string& bytes = pngBytes();
   std::vector<U8> pixels(Side * Side * 3);
   for (auto _ : state)
   {
      png_image image;
      // libpng's simplified API needs the struct zeroed and its version set before the read
      // begins.
      memset(&image, 0, sizeof(image));
      image.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
         state.SkipWithError("libpng refused the file");
      // Must stand between begin and finish: begin fills in the file's own format, and this
      // replaces it with the three bytes a pixel that the vector is sized for.
      image.format = PNG_FORMAT_RGB;
      // A row stride of 0 means tightly packed rows. Finishing also frees the read state that
      // begin allocated.
      png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
      benchmark::DoNotOptimize(pixels.data());
   }
   state.SetBytesProcessed((int64_t)state.iterations() * Side * Side * 3);
}
BENCHMARK(BM_ReadPNG_Libpng)->Unit(benchmark::kMillisecond);

void BM_ReadJPEG_Engine(benchmark::State& state)
{
   const std::string& bytes = jpegBytes();
   for (auto _ : state)
   {
      MemStream in((U32)bytes.size(), const_cast<char*>(bytes.data()), true, false);
      GBitmap bitmap;
      if (!bitmap.readJPEG(in))
         state.SkipWithError("readJPEG failed");
      benchmark::DoNotOptimize(bitmap.pBits);
   }
   state.SetBytesProcessed((int64_t)state.iterations() * Side * Side * 3);
}
BENCHMARK(BM_ReadJPEG_Engine)->Unit(benchmark::kMillisecond);

void BM_ReadJPEG_Libjpeg(benchmark::State& state)
{
   const std::string& bytes = jpegBytes();
   std::vector<U8> pixels(Side * Side * 3);
   for (auto _ : state)
   {
      jpeg_decompress_struct cinfo;
      jpeg_error_mgr errors;
      // The error handler has to be in place before the decompressor is created, since creation
      // can already report an error.
      cinfo.err = jpeg_std_error(&errors);
      jpeg_create_decompress(&cinfo);
      jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      jpeg_read_header(&cinfo, TRUE);
      jpeg_start_decompress(&cinfo);
      while (cinfo.output_scanline < cinfo.output_height)
      {
         // jpeg_read_scanlines advances output_scanline, so the address is worked out anew for
         // each row: row 100 starts at byte 100 * 2048 * 3 = 614,400.
         JSAMPROW row = pixels.data() + (size_t)cinfo.output_scanline * Side * 3;
         jpeg_read_scanlines(&cinfo, &row, 1);
      }
      jpeg_finish_decompress(&cinfo);
      jpeg_destroy_decompress(&cinfo);
      benchmark::DoNotOptimize(pixels.data());
   }
   state.SetBytesProcessed((int64_t)state.iterations() * Side * Side * 3);
}
BENCHMARK(BM_ReadJPEG_Libjpeg)->Unit(benchmark::kMillisecond);

void BM_ExtrudeMipLevels_RGBA(benchmark::State& state)
{
   GBitmap bitmap(Side, Side, true, GBitmap::RGBA);
   for (U32 i = 0; i < Side * Side * 4; i++)
      bitmap.pBits[i] = (U8)(i * 13);
   for (auto _ : state)
   {
      bitmap.extrudeMipLevels();
      benchmark::DoNotOptimize(bitmap.pBits);
   }
   state.SetBytesProcessed((int64_t)state.iterations() * Side * Side * 4);   // level-0 input
}
BENCHMARK(BM_ExtrudeMipLevels_RGBA)->Unit(benchmark::kMillisecond);

void BM_MemcpyLevel0_RGBA(benchmark::State& state)
{
   std::vector<U8> source(Side * Side * 4, 1), destination(Side * Side * 4);
   for (auto _ : state)
   {
      memcpy(destination.data(), source.data(), source.size());
      benchmark::DoNotOptimize(destination.data());
      // Makes the compiler treat the copied bytes as observed, so it cannot drop the memcpy.
      benchmark::ClobberMemory();
   }
   state.SetBytesProcessed((int64_t)state.iterations() * Side * Side * 4);
}
BENCHMARK(BM_MemcpyLevel0_RGBA)->Unit(benchmark::kMillisecond);

void BM_PvrtcDecode_1024_4bpp(benchmark::State& state)
{
   const U32 side = 1024;
   std::vector<U8> data(PVRTC::getDataSize(side, side, false));
   U32 x = 99;
   for (U8& b : data)
   {
      // Pseudo-random input from a fixed seed, so each run decodes the same blocks.
      x = x * 1664525u + 1013904223u;
      b = (U8)(x >> 24);
   }
   std::vector<U8> out(side * side * 4);
   for (auto _ : state)
   {
      PVRTC::decode(data.data(), data.size(), side, side, false, 4, out.data());
      benchmark::DoNotOptimize(out.data());
   }
}
BENCHMARK(BM_PvrtcDecode_1024_4bpp)->Unit(benchmark::kMillisecond);
}
