#ifndef _KORVANE_GBITMAP_H_
#define _KORVANE_GBITMAP_H_

// The engine's in-memory image: a pixel format, one pixel block holding the
// full-size image and, optionally, its chain of reduced mip levels back to
// back, and a palette for paletted images.
//
// Bitmaps are resources: the resource manager makes them from image files
// through the loaders declared at the end of this file. The readers and
// writers of the individual file formats live in their own files
// (bitmapPng.cpp, bitmapJpeg.cpp, bitmapGif.cpp, bitmapBmp.cpp,
// bitmapPvr.cpp); every reader refuses a damaged file with a console error
// and a false result.

#include "core/color.h"
#include "core/resManager.h"
#include "dgl/gPalette.h"
#include "math/mRect.h"
#include "platform/types.h"

class Stream;

class GBitmap : public ResourceInstance
{
public:
   /// Pixel formats; the numbers are stored in files.
   enum BitmapFormat : U32
   {
      Palettized = 0,   ///< one index byte per pixel
      Intensity = 1,    ///< one grey byte
      RGB = 2,          ///< red, green, blue bytes
      RGBA = 3,         ///< red, green, blue, alpha bytes
      Alpha = 4,        ///< one byte (grey PNG and JPEG files too)
      RGB565 = 5,       ///< one 16-bit word
      RGB5551 = 6,      ///< one 16-bit word: red 11-15, green 6-10, blue 1-5, alpha bit 0
      Luminance = 7,    ///< one byte
      PVR2 = 8,         ///< PVRTC, 2 bits per pixel, no alpha
      PVR2A = 9,        ///< PVRTC, 2 bits per pixel, alpha
      PVR4 = 10,        ///< PVRTC, 4 bits per pixel, no alpha
      PVR4A = 11,       ///< PVRTC, 4 bits per pixel, alpha
   };

   enum : U32
   {
      c_maxMipLevels = 12,
      /// Largest side a mip chain can be built for (12 levels).
      MaxMipSide = 2048,
      /// Largest pixel block the engine allocates for one bitmap; larger
      /// requests (from damaged or absurd files) are refused.
      MaxByteSize = 256u * 1024 * 1024,
   };

   BitmapFormat internalFormat;
   U8* pBits;
   U32 byteSize;
   U32 width;
   U32 height;
   U32 bytesPerPixel;
   U32 numMipLevels;
   U32 mipLevelOffsets[c_maxMipLevels];
   /// Paletted image to be uploaded as 16-bit texels.
   bool mForce16Bit;
   GPalette* pPalette;

   GBitmap();
   GBitmap(U32 width, U32 height, bool extrudeMipLevels = false, BitmapFormat format = RGB);
   /// A deep copy (pixels and palette); not linked to any resource entry.
   GBitmap(const GBitmap& other);
   GBitmap& operator=(const GBitmap&) = delete;
   ~GBitmap() override;

   /// Bytes per pixel of a format (1 for numbers above 11).
   static U32 getFormatBytesPerPixel(U32 format);
   static bool isPVRTCFormat(U32 format) { return format >= PVR2 && format <= PVR4A; }

   /// Sets format and size and makes a new pixel block of 0xFF bytes holding
   /// level 0 and, when asked, the reduced levels down to 1 x 1; the first
   /// bytes of the old block are kept. PVRTC formats only set format, size
   /// and bytes per pixel. A side over 2048 gets one level (with a warning).
   /// False, leaving an empty bitmap, when the block would exceed MaxByteSize.
   bool allocateBitmap(U32 width, U32 height, bool extrudeMipLevels = false, BitmapFormat format = RGB);
   /// Builds the reduced levels from level 0 (making room for them first
   /// when there is only one); with clearBorders the outer ring of every
   /// reduced level becomes zero bytes (the smallest levels entirely).
   void extrudeMipLevels(bool clearBorders = false);
   void deleteImage();

   /// Copies the source rectangle of the source's level 0 to the point of
   /// this bitmap's level 0. Nothing happens when the formats differ or
   /// either rectangle is not inside its bitmap.
   void copyRect(const GBitmap* source, const RectI& sourceRect, const Point2I& destination);

   BitmapFormat getFormat() const { return internalFormat; }
   U32 getWidth(U32 mipLevel = 0) const { return getMax(U32(1), width >> mipLevel); }
   U32 getHeight(U32 mipLevel = 0) const { return getMax(U32(1), height >> mipLevel); }
   U32 getBytesPerPixel() const { return bytesPerPixel; }
   U32 getNumMipLevels() const { return numMipLevels; }
   U32 getByteSize() const { return byteSize; }
   GPalette* getPalette() const { return pPalette; }
   void setPalette(GPalette* palette);

   /// Address of a pixel of a level; not bounds-checked.
   U8* getAddress(S32 x, S32 y, U32 mipLevel = 0)
   {
      return pBits + mipLevelOffsets[mipLevel] + bytesPerPixel * ((U32)x + (U32)y * getWidth(mipLevel));
   }
   const U8* getAddress(S32 x, S32 y, U32 mipLevel = 0) const
   {
      return pBits + mipLevelOffsets[mipLevel] + bytesPerPixel * ((U32)x + (U32)y * getWidth(mipLevel));
   }
   const U8* getBits(U32 mipLevel = 0) const { return pBits + mipLevelOffsets[mipLevel]; }
   U8* getWritableBits(U32 mipLevel = 0) { return pBits + mipLevelOffsets[mipLevel]; }

   /// The colour of a level-0 pixel; false outside the bitmap, for a
   /// paletted bitmap without palette and for formats 5 and 8-11.
   bool getColor(U32 x, U32 y, ColorI& color) const;

   //------------------------------------------------------------------ files
   /// ".dbm" reader.
   bool read(Stream& stream);

   bool readPNG(Stream& stream);
   /// Normal: level 6, default strategy, all filters. Compress hard: the
   /// smallest of every level, strategy and filter combination.
   bool writePNG(Stream& stream, bool compressHard = false) const;
   bool _writePNG(Stream& stream, U32 compressionLevel, U32 strategy, U32 filter) const;
   bool readJPEG(Stream& stream);
   bool writeJPEG(Stream& stream) const;
   bool readGIF(Stream& stream);
   bool readMSBmp(Stream& stream);
   bool readBmp8(Stream& stream);
   bool readPvr(Stream& stream);

   //------------------------------------------------------------------ resources
   /// The resource entry of the name, else of the name with ".pvr", ".jpg",
   /// ".png", ".gif" or ".bmp" appended, in that order; null when none.
   static ResourceObject* findBmpResource(const char* name);
   /// A new bitmap (the caller's to delete) read from the file of
   /// findBmpResource, dropping the innermost directory of the name while
   /// nothing is found (a/b/c/img, a/b/img, a/img; never a bare img).
   /// Null when no file is found or it cannot be read; names are limited
   /// to 511 characters.
   static GBitmap* load(const char* name);

   /// Byte size of a level chain of the given format (PVRTC data size for
   /// formats 8-11); used to check stored sizes against their blocks. A
   /// size beyond 64 bits gives the largest U64 rather than wrapping.
   static U64 getLevelByteSize(U32 format, U32 bytesPerPixel, U32 width, U32 height, U32 mipLevel);

private:
   void clearBorders();
   /// Checks a block size, level count and offsets read from a file; a
   /// console error and false when they do not fit together.
   bool validateLevels(const char* fileKind) const;
   /// Applies a force-16-bit preference to a paletted image.
   void applyForce16Preference(const char* variableName);

};

/// JPEG quality of writeJPEG (0-100).
extern S32 gJpegQuality;

//---------------------------------------------------------------------- mip reducers
/// reduce(source level, destination level, source height, source width)
typedef void (*BitmapExtrudeFn)(const void* source, void* destination, U32 sourceHeight, U32 sourceWidth);

extern BitmapExtrudeFn bitmapExtrudeRGB;
extern BitmapExtrudeFn bitmapExtrudeRGBA;
extern BitmapExtrudeFn bitmapExtrude5551;
extern BitmapExtrudeFn bitmapExtrudePaletted;

void bitmapExtrudeRGB_c(const void* source, void* destination, U32 sourceHeight, U32 sourceWidth);
void bitmapExtrudeRGBA_c(const void* source, void* destination, U32 sourceHeight, U32 sourceWidth);
void bitmapExtrude5551_c(const void* source, void* destination, U32 sourceHeight, U32 sourceWidth);
void bitmapExtrudePaletted_c(const void* source, void* destination, U32 sourceHeight, U32 sourceWidth);

//---------------------------------------------------------------------- resource loaders
// One per file extension: a new bitmap read from the stream, or null.
ResourceInstance* constructBitmapJPEG(Stream& stream);
ResourceInstance* constructBitmapGIF(Stream& stream);
ResourceInstance* constructBitmapBMP(Stream& stream);
ResourceInstance* constructBitmapBM8(Stream& stream);
ResourceInstance* constructBitmapDBM(Stream& stream);
ResourceInstance* constructBitmapPNG(Stream& stream);
ResourceInstance* constructBitmapPVR(Stream& stream);

#endif
