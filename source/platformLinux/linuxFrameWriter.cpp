#include "platformLinux/linuxFrameWriter.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include "console/console.h"

namespace plat
{
namespace FrameWriter
{
namespace
{
void pngError(png_structp png, png_const_charp message)
{
   Con::errorf("PNG writer: %s", message);
   png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

struct JpegErrorManager
{
   jpeg_error_mgr base;
   jmp_buf jump;
};

void jpegError(j_common_ptr info)
{
   char message[JMSG_LENGTH_MAX];
   info->err->format_message(info, message);
   Con::errorf("JPEG writer: %s", message);
   longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

bool finish(FILE* file, const char* path, bool ok)
{
   if (std::fclose(file) != 0 && ok)
   {
      Con::errorf("frame writer: cannot finish \"%s\"", path);
      ok = false;
   }
   if (!ok)
      std::remove(path);
   return ok;
}
}

void rgbaBottomUpToRgb(const U8* rgba, S32 width, S32 height, U8* rgb)
{
   for (S32 row = 0; row < height; row++)
   {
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

bool writePNG(const char* path, const U8* rgb, S32 width, S32 height)
{
   FILE* file = std::fopen(path, "wb");
   if (!file)
   {
      Con::errorf("frame writer: cannot create \"%s\"", path);
      return false;
   }
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &pngError, &pngWarning);
   png_infop info = png ? png_create_info_struct(png) : nullptr;
   if (!info)
   {
      png_destroy_write_struct(&png, nullptr);
      return finish(file, path, false);
   }
   // Nothing assigned after this point is read on the error path.
   if (setjmp(png_jmpbuf(png)))
   {
      png_destroy_write_struct(&png, &info);
      return finish(file, path, false);
   }
   png_init_io(png, file);
   png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
   // Frames are written every pass when asked: favour speed over size.
   png_set_compression_level(png, 1);
   png_write_info(png, info);
   for (S32 row = 0; row < height; row++)
      png_write_row(png, const_cast<png_bytep>(rgb + (size_t)row * width * 3));
   png_write_end(png, nullptr);
   png_destroy_write_struct(&png, &info);
   return finish(file, path, true);
}

bool writeJPEG(const char* path, const U8* rgb, S32 width, S32 height, S32 quality)
{
   FILE* file = std::fopen(path, "wb");
   if (!file)
   {
      Con::errorf("frame writer: cannot create \"%s\"", path);
      return false;
   }
   jpeg_compress_struct info;
   JpegErrorManager error;
   info.err = jpeg_std_error(&error.base);
   error.base.error_exit = &jpegError;
   if (setjmp(error.jump))
   {
      jpeg_destroy_compress(&info);
      return finish(file, path, false);
   }
   jpeg_create_compress(&info);
   jpeg_stdio_dest(&info, file);
   info.image_width = (JDIMENSION)width;
   info.image_height = (JDIMENSION)height;
   info.input_components = 3;
   info.in_color_space = JCS_RGB;
   jpeg_set_defaults(&info);
   jpeg_set_quality(&info, quality, TRUE);
   jpeg_start_compress(&info, TRUE);
   while (info.next_scanline < info.image_height)
   {
      JSAMPROW row = const_cast<JSAMPROW>(rgb + (size_t)info.next_scanline * width * 3);
      jpeg_write_scanlines(&info, &row, 1);
   }
   jpeg_finish_compress(&info);
   jpeg_destroy_compress(&info);
   return finish(file, path, true);
}
}
}
