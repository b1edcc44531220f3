// PNG reading and writing through libpng. libpng takes all its memory from
// the frame allocator (returned at once by restoring the watermark), and its
// fatal errors come back here through longjmp with every structure
// destroyed. One image is read or written at a time: the row tables are
// static.

#include <csetjmp>
#include <png.h>

#include "console/console.h"
#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"

namespace
{
// The sizes of the row tables are the height limits: decodePNG accepts up to 2048 rows, while
// _writePNG refuses 4096 and more.
const U32 MaxReadRows = 2048;
const U32 MaxWriteRows = 4096;

png_bytep sReadRows[MaxReadRows];
png_bytep sWriteRows[MaxWriteRows];

//------------------------------------------------------------------ callbacks

png_voidp pngMalloc(png_structp, png_alloc_size_t size)
{
   // Rounds up to a multiple of four, so 13 becomes 16. The sum is done in 64 bits and checked
   // against the free room before the size is narrowed to U32.
   const U64 rounded = ((U64)size + 3) & ~(U64)3;
   if (!FrameAllocator::hasRoom(rounded))
      return nullptr;   // libpng fails the read or write
   return FrameAllocator::alloc((U32)rounded);
}

void pngFree(png_structp, png_voidp)
{
   // Returned with the watermark at the end.
}

// libpng requires that this does not return. The jump goes to the setjmp in decodePNG or
// encodePNG, which returns false so that the caller can destroy the structures.
void pngError(png_structp png, png_const_charp message)
{
   Con::errorf("Error reading PNG file:\n %s", message);
   png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp)
{
}

// libpng has no notion of a partial read here, so fewer bytes than requested is a fatal error.
// png_error does not return.
void pngRead(png_structp png, png_bytep data, png_size_t length)
{
   Stream* stream = static_cast<Stream*>(png_get_io_ptr(png));
   if (!stream->read((U32)length, data) || stream->isShortRead())
      png_error(png, "read past the end of the file");
}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
   Stream* stream = static_cast<Stream*>(png_get_io_ptr(png));
   if (!stream->write((U32)length, data))
      png_error(png, "stream write failed");
}

void pngFlush(png_structp)
{
}

/// Restores the frame watermark it found when it goes.
struct WaterMarkRestorer
{
   // Taken at construction, so the object must exist before the first libpng allocation. writePNG
   // also reads it to rewind between trials.
   U32 mark = FrameAllocator::getWaterMark();
   ~WaterMarkRestorer() { FrameAllocator::setWaterMark(mark); }
};

/// The decoding part of readPNG; everything it touches after setjmp lives
/// in the bitmap or in statics, so the longjmp path is safe.
bool decodePNG(GBitmap& bitmap, Stream& stream, png_structp png, png_infop info, png_infop endInfo, bool& paletted)
{
   if (setjmp(png_jmpbuf(png)))
      return false;

   png_set_read_fn(png, &stream, pngRead);
   // readPNG has already consumed the eight signature bytes, and libpng must not look for them
   // again.
   png_set_sig_bytes(png, 8);
   png_read_info(png, info);

   bitmap.deleteImage();
   png_uint_32 width, height;
   int bitDepth, colorType;
   png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
   // Checked before the row table is filled, since sReadRows has exactly this many entries.
   if (height > MaxReadRows)
   {
      Con::errorf("Error, cannot load pngs taller than 2048 pixels!");
      return false;
   }

   if (bitDepth == 16)
      png_set_strip_16(png);

   GBitmap::BitmapFormat format = GBitmap::RGB;
   const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
   switch (colorType)
   {
      case PNG_COLOR_TYPE_GRAY:
         // Only low bit depths are widened: grey stays one byte per pixel,
         // its transparency chunk is not turned into an alpha channel.
         png_set_expand_gray_1_2_4_to_8(png);
         format = GBitmap::Alpha;
         break;
      case PNG_COLOR_TYPE_GRAY_ALPHA:
         // Widens the grey and alpha samples to bytes, then repeats grey into three channels,
         // giving the four bytes per pixel of RGBA.
         png_set_expand(png);
         png_set_gray_to_rgb(png);
         format = GBitmap::RGBA;
         break;
      case PNG_COLOR_TYPE_RGB_ALPHA:
         png_set_expand(png);
         format = GBitmap::RGBA;
         break;
      case PNG_COLOR_TYPE_PALETTE:
      case PNG_COLOR_TYPE_RGB:
      default:
         // Turns palette indices into RGB and a transparency chunk into an alpha channel, hence
         // three or four bytes per pixel depending on hasTransparency.
         png_set_expand(png);
         format = hasTransparency ? GBitmap::RGBA : GBitmap::RGB;
         break;
   }
   paletted = colorType == PNG_COLOR_TYPE_PALETTE;
   // Has to precede the update call. It lets png_read_image run all the passes of an interlaced
   // file over the same rows.
   png_set_interlace_handling(png);
   // Applies the requested conversions to info; without it png_get_rowbytes would describe the
   // rows as stored in the file.
   png_read_update_info(png, info);

   const png_size_t rowBytes = png_get_rowbytes(png, info);
   // libpng writes directly into the bitmap's rows, so the lengths must agree: 100 RGB pixels need
   // exactly 300 bytes.
   if (rowBytes != (png_size_t)width * GBitmap::getFormatBytesPerPixel(format))
   {
      Con::errorf("Error reading PNG file:\n %s", "unexpected row layout");
      return false;
   }
   if (!bitmap.allocateBitmap(width, height, false, format))
      return false;
   for (U32 y = 0; y < height; y++)
      sReadRows[y] = bitmap.getAddress(0, (S32)y);
   png_read_image(png, sReadRows);
   png_read_end(png, endInfo);
   return true;
}

bool encodePNG(const GBitmap& bitmap, Stream& stream, png_structp png, png_infop info, U32 level, U32 strategy,
               U32 filter)
{
   if (setjmp(png_jmpbuf(png)))
      return false;

   png_set_write_fn(png, &stream, pngWrite, pngFlush);
   png_set_compression_strategy(png, (int)strategy);
   png_set_compression_window_bits(png, 15);
   png_set_compression_level(png, (int)level);
   png_set_filter(png, 0, (int)filter);

   // _writePNG lets only three formats through, so whatever is neither RGBA nor Alpha here is RGB.
   int colorType = PNG_COLOR_TYPE_RGB;
   if (bitmap.internalFormat == GBitmap::RGBA)
      colorType = PNG_COLOR_TYPE_RGB_ALPHA;
   else if (bitmap.internalFormat == GBitmap::Alpha)
      colorType = PNG_COLOR_TYPE_GRAY;
   png_set_IHDR(png, info, bitmap.width, bitmap.height, 8, colorType, PNG_INTERLACE_NONE,
                PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
   png_write_info(png, info);
   // libpng's row type is not const, although writing only reads the pixels.
   for (U32 y = 0; y < bitmap.height; y++)
      sWriteRows[y] = const_cast<png_bytep>(bitmap.getAddress(0, (S32)y));
   png_write_image(png, sWriteRows);
   png_write_end(png, info);
   return true;
}
}

bool GBitmap::readPNG(Stream& stream)
{
   U8 signature[8];
   // A stream that is not a PNG is turned away before libpng is set up, with the bitmap's present
   // contents untouched.
   if (!stream.read(sizeof(signature), signature) || stream.isShortRead() ||
       png_sig_cmp(signature, 0, sizeof(signature)) != 0)
      return false;

   WaterMarkRestorer restore;
   png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, nullptr,
                                              pngMalloc, pngFree);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   png_infop endInfo = info ? png_create_info_struct(png) : nullptr;
   if (!info || !endInfo)
   {
      // Covers both failures: no info at all, or info created but endInfo not.
      png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
      return false;
   }

   bool paletted = false;
   const bool ok = decodePNG(*this, stream, png, info, endInfo, paletted);
   png_destroy_read_struct(&png, &info, &endInfo);
   if (!ok)
   {
      deleteImage();
      return false;
   }
   // Only files that were stored with a palette are subject to this preference, even though their
   // pixels are RGB or RGBA by now.
   if (paletted)
      applyForce16Preference("$pref::iPhone::ForcePalletedPNGsTo16Bit");
   return true;
}

// Does not give frame memory back itself, and pngFree does nothing, so the caller must restore the
// watermark, as writePNG does.
bool GBitmap::_writePNG(Stream& stream, U32 compressionLevel, U32 strategy, U32 filter) const
{
   if (internalFormat != RGB && internalFormat != RGBA && internalFormat != Alpha)
      return false;
   if (height >= MaxWriteRows || !pBits)
      return false;

   png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, nullptr,
                                               pngMalloc, pngFree);
   if (!png)
      return false;
   png_infop info = png_create_info_struct(png);
   if (!info)
   {
      png_destroy_write_struct(&png, nullptr);
      return false;
   }
   const bool ok = encodePNG(*this, stream, png, info, compressionLevel, strategy, filter);
   png_destroy_write_struct(&png, &info);
   return ok;
}

// The hard mode compresses the picture into a scratch buffer with 10 levels x 2 strategies x 6
// filters = 120 settings, then writes it once more to the real stream with the smallest result's
// settings.
bool GBitmap::writePNG(Stream& stream, bool compressHard) const
{
   WaterMarkRestorer restore;
   if (!compressHard)
      return _writePNG(stream, 6, 0, PNG_ALL_FILTERS);

   static const U32 filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH,
                                 PNG_ALL_FILTERS};
   const U32 trialSize = 4 * 1024 * 1024;
   U8* buffer = new U8[trialSize];
   MemStream trial(trialSize, buffer, false, true);
   U32 bestSize = U32_MAX;
   // These stay in force when no trial succeeds, for instance when the format is refused, and
   // equal those of the ordinary mode.
   U32 bestLevel = 6, bestStrategy = 0, bestFilter = PNG_ALL_FILTERS;
   for (U32 level = 0; level <= 9; level++)
      for (U32 strategy = 0; strategy <= 1; strategy++)
         for (U32 filter : filters)
         {
            // Rewinding makes the position after the write equal to the size of this trial alone.
            trial.setPosition(0);
            const bool written = _writePNG(trial, level, strategy, filter);
            // Each trial gives its libpng and zlib memory back at once.
            FrameAllocator::setWaterMark(restore.mark);
            // A tie keeps the earlier setting, so a higher level has to save at least one byte to
            // be chosen.
            if (written && trial.getPosition() < bestSize)
            {
               bestSize = trial.getPosition();
               bestLevel = level;
               bestStrategy = strategy;
               bestFilter = filter;
            }
         }
   delete[] buffer;
   return _writePNG(stream, bestLevel, bestStrategy, bestFilter);
}
