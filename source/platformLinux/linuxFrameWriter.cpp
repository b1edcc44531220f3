/*
 * Encodes RGB pictures as PNG or JPEG and writes them to disk. The encoders build the complete
 * file in memory, and only a successful encoding reaches the writing step, which either writes
 * straight to the path or goes through AtomicFileWriter. Errors inside libpng and libjpeg are
 * logged by callbacks that jump back to the setjmp in the running encoder, which frees the
 * library's state and returns false. Pixels are expected as tightly packed rows, top row first,
 * the layout that rgbaBottomUpToRgb produces.
 */
#include "platformLinux/linuxFrameWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>
#include <vector>
#include "console/console.h"
#include "core/atomicFileWriter.h"

namespace plat
{
namespace FrameWriter
{
namespace
{
// libpng requires that its error handler does not return, hence the jump to encodePNG.
void pngError(png_structp png, png_const_charp message)
{
   Con::errorf("PNG writer: %s", message);
   png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// libpng hands over its output in pieces; the vector registered by png_set_write_fn collects them
// in order.
void pngAppend(png_structp png, png_bytep data, png_size_t length)
{
   auto* bytes = static_cast<std::vector<U8>*>(png_get_io_ptr(png));
   bytes->insert(bytes->end(), data, data + length);
}

void pngFlush(png_structp) {}

struct JpegErrorManager
{
   // Must stay the first member: jpegError gets a pointer to this part and casts it back to the
   // whole struct to reach jump.
   jpeg_error_mgr base;
   jmp_buf jump;
};

// The default error_exit ends the process; this one jumps back to encodeJPEG instead.
void jpegError(j_common_ptr info)
{
   char message[JMSG_LENGTH_MAX];
   info->err->format_message(info, message);
   Con::errorf("JPEG writer: %s", message);
   longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

/// The picture as a PNG file's bytes; false (logged) when it cannot be made.
bool encodePNG(const U8* rgb, S32 width, S32 height, std::vector<U8>& bytes)
{
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &pngError, &pngWarning);
   png_infop info = png ? png_create_info_struct(png) : nullptr;
   // A null info covers both failures, since it is only created when png exists.
   if (!info)
   {
      png_destroy_write_struct(&png, nullptr);
      return false;
   }
   // Nothing assigned after this point is read on the error path.
   if (setjmp(png_jmpbuf(png)))
   {
      png_destroy_write_struct(&png, &info);
      return false;
   }
   png_set_write_fn(png, &bytes, &pngAppend, &pngFlush);
   png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
   // Frames are written every pass when asked: favour speed over size.
   png_set_compression_level(png, 1);
   png_write_info(png, info);
   // Rows have no padding: at a width of 100, row 2 starts at byte 600.
   for (S32 row = 0; row < height; row++)
      png_write_row(png, const_cast<png_bytep>(rgb + (size_t)row * width * 3));
   png_write_end(png, nullptr);
   png_destroy_write_struct(&png, &info);
   return true;
}

/// The picture as a JPEG file's bytes; false (logged) when it cannot be
/// made.
bool encodeJPEG(const U8* rgb, S32 width, S32 height, S32 quality, std::vector<U8>& bytes)
{
   jpeg_compress_struct info;
   JpegErrorManager error;
   info.err = jpeg_std_error(&error.base);
   error.base.error_exit = &jpegError;
   // The library's buffer, which it grows as it writes; freed here. Both
   // live in memory (their addresses are taken), so they are read back
   // safely after a jump.
   unsigned char* out = nullptr;
   unsigned long size = 0;
   // Set before jpeg_create_compress, because that call can already report an error through the
   // jump.
   if (setjmp(error.jump))
   {
      jpeg_destroy_compress(&info);
      std::free(out);
      return false;
   }
   jpeg_create_compress(&info);
   jpeg_mem_dest(&info, &out, &size);
   info.image_width = (JDIMENSION)width;
   info.image_height = (JDIMENSION)height;
   info.input_components = 3;
   info.in_color_space = JCS_RGB;
   // The defaults depend on in_color_space, so it is set first; they also choose a quality, so
   // ours comes after.
   jpeg_set_defaults(&info);
   jpeg_set_quality(&info, quality, TRUE);
   jpeg_start_compress(&info, TRUE);
   // jpeg_write_scanlines advances next_scanline, which ends the loop.
   while (info.next_scanline < info.image_height)
   {
      JSAMPROW row = const_cast<JSAMPROW>(rgb + (size_t)info.next_scanline * width * 3);
      jpeg_write_scanlines(&info, &row, 1);
   }
   jpeg_finish_compress(&info);
   // out and size are final only after jpeg_finish_compress has flushed the last data.
   bytes.assign(out, out + size);
   jpeg_destroy_compress(&info);
   std::free(out);
   return true;
}

bool writeInPlace(const char* path, const std::vector<U8>& bytes)
{
   FILE* file = std::fopen(path, "wb");
   if (!file)
   {
      Con::errorf("frame writer: cannot create \"%s\"", path);
      return false;
   }
   const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
   // fclose is tested first so that it runs even after a short write. It can also fail itself,
   // when buffered data cannot be written. Either way the partial file is removed.
   if (std::fclose(file) != 0 || !written)
   {
      Con::errorf("frame writer: cannot finish \"%s\"", path);
      std::remove(path);
      return false;
   }
   return true;
}

bool writeWhole(const char* path, const std::vector<U8>& bytes)
{
   AtomicFileWriter writer;
   if (!writer.openChecked(path))
   {
      Con::errorf("frame writer: cannot create \"%s\"", path);
      return false;
   }
   // The commit is tried only when all the bytes were accepted.
   if (!writer.write((U32)bytes.size(), bytes.data()) || !writer.commit())
   {
      Con::errorf("frame writer: cannot finish \"%s\"", path);
      return false;
   }
   return true;
}

bool writeBytes(const char* path, const std::vector<U8>& bytes, Writing writing)
{
   return writing == Writing::Whole ? writeWhole(path, bytes) : writeInPlace(path, bytes);
}
}

void rgbaBottomUpToRgb(const U8* rgba, S32 width, S32 height, U8* rgb)
{
   for (S32 row = 0; row < height; row++)
   {
      // The source has its bottom row first: at a height of 3, output row 0 comes from source row
      // 2. Alpha is dropped.
      const U8* src = rgba + (size_t)(height - 1 - row) * width * 4;
      U8* dst = rgb + (size_t)row * width * 3;
      for (S32 x = 0; x < width; x++, src += 4, dst += 3)
      {
         dst[0] = src[0];
         dst[1] = src[1];
         dst[2] = src[2];
      }
   }
}

bool writePNG(const char* path, const U8* rgb, S32 width, S32 height, Writing writing)
{
   std::vector<U8> bytes;
   // The && keeps a failed encoding from touching the path, so an existing file there stays as it
   // was.
   return encodePNG(rgb, width, height, bytes) && writeBytes(path, bytes, writing);
}

bool writeJPEG(const char* path, const U8* rgb, S32 width, S32 height, S32 quality, Writing writing)
{
   std::vector<U8> bytes;
   // As in writePNG, the path is touched only once the encoding has succeeded.
   return encodeJPEG(rgb, width, height, quality, bytes) && writeBytes(path, bytes, writing);
}
}
}
