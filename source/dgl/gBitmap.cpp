/*
 * Keeps an image and its mip levels in one block of bytes, with an offset for each level, and
 * finds and loads such images through the resource manager. allocateBitmap sets the sides, offsets
 * and block together, and extrudeMipLevels then fills each smaller level from the one above. The
 * .dbm reader takes the same fields from a stream, so validateLevels has to check them against the
 * block before the pixels are used. load searches for a name directory by directory, and the
 * construct functions at the end wrap a file reader so that it yields a finished bitmap or null.
 */
#include "dgl/gBitmap.h"

#include "console/console.h"
#include "core/stream.h"
#include "dgl/bitmapStreamUtil.h"
#include "platform/platform.h"

S32 gJpegQuality = 90;

namespace
{
// Indexed by the format value, so the entries must stay in the order of the format enum, and a
// format added after PVR4A needs a larger table.
const U32 sFormatBytesPerPixel[GBitmap::PVR4A + 1] = {1, 1, 3, 4, 1, 2, 2, 1, 1, 1, 1, 1};

/// Longest name load and findBmpResource take.
const U32 MaxLoadName = 511;
}

U32 GBitmap::getFormatBytesPerPixel(U32 format)
{
   // A format number read from a file may be anything; beyond the table it counts as one byte per
   // pixel.
   return format <= PVR4A ? sFormatBytesPerPixel[format] : 1;
}

namespace
{
// Stands for "too large": size checks reject it, where a wrapped product could pass as a small
// number.
const U64 SaturatedSize = ~U64(0);

/// a * b, or SaturatedSize when the product does not fit in 64 bits.
U64 saturatingProduct(U64 a, U64 b)
{
   U64 product;
   return __builtin_mul_overflow(a, b, &product) ? SaturatedSize : product;
}
}

// Sides stop shrinking at 1: level 7 of a 256 x 64 RGB image is 2 x 1, or 6 bytes. mipLevel must
// stay below 32, the width of the shifted sides.
U64 GBitmap::getLevelByteSize(U32 format, U32 bpp, U32 w, U32 h, U32 mipLevel)
{
   const U64 lw = getMax(U32(1), w >> mipLevel);
   const U64 lh = getMax(U32(1), h >> mipLevel);
   if (isPVRTCFormat(format))
   {
      const bool twoBits = format == PVR2 || format == PVR2A;
      // The smallest compressed level is 16 x 8 at 2 bits or 8 x 8 at 4 bits, 32 bytes either way.
      const U64 minWidth = twoBits ? 16 : 8;
      const U64 bits = saturatingProduct(saturatingProduct(getMax(lh, U64(8)), getMax(lw, minWidth)), twoBits ? 2 : 4);
      // Rounds up without adding 7 first, which could wrap. The saturated value is passed on
      // undivided so that callers still see it as too large.
      return bits == SaturatedSize ? bits : bits / 8 + (bits % 8 ? 1 : 0);
   }
   return saturatingProduct(saturatingProduct(lw, lh), getMax(bpp, U32(1)));
}

//------------------------------------------------------------------ construction

GBitmap::GBitmap()
   : internalFormat(RGB), pBits(nullptr), byteSize(0), width(0), height(0), bytesPerPixel(0), numMipLevels(0),
     mForce16Bit(false), pPalette(nullptr)
{
   // No level can start at this offset, so validateLevels rejects a level whose offset was never
   // set.
   for (U32 i = 0; i < c_maxMipLevels; i++)
      mipLevelOffsets[i] = 0xFFFFFFFF;
}

GBitmap::GBitmap(U32 w, U32 h, bool extrudeMips, BitmapFormat format) : GBitmap()
{
   // A constructor returns no result, so a size that is refused shows only as an empty bitmap.
   allocateBitmap(w, h, extrudeMips, format);
}

GBitmap::GBitmap(const GBitmap& other) : GBitmap()
{
   // Each bitmap deletes its own palette, so the copy needs a separate one; a shared pointer would
   // be deleted twice.
   if (other.pPalette)
   {
      pPalette = new GPalette;
      pPalette->setPaletteType(other.pPalette->getPaletteType());
      dMemcpy(pPalette->getColors(), other.pPalette->getColors(), sizeof(ColorI) * GPalette::NumColors);
   }
   internalFormat = other.internalFormat;
   mForce16Bit = other.mForce16Bit;
   byteSize = other.byteSize;
   pBits = new U8[byteSize];
   if (byteSize)
      dMemcpy(pBits, other.pBits, byteSize);
   width = other.width;
   height = other.height;
   bytesPerPixel = other.bytesPerPixel;
   numMipLevels = other.numMipLevels;
   dMemcpy(mipLevelOffsets, other.mipLevelOffsets, sizeof(mipLevelOffsets));
}

GBitmap::~GBitmap()
{
   deleteImage();
}

// Can be called repeatedly, because the pointers are nulled. The format, bytes per pixel and level
// offsets keep their old values.
void GBitmap::deleteImage()
{
   delete[] pBits;
   pBits = nullptr;
   byteSize = 0;
   width = 0;
   height = 0;
   numMipLevels = 0;
   delete pPalette;
   pPalette = nullptr;
}

// Takes ownership of the palette. Setting the one already held changes nothing, and null drops it.
void GBitmap::setPalette(GPalette* palette)
{
   if (palette != pPalette)
      delete pPalette;
   pPalette = palette;
}

bool GBitmap::allocateBitmap(U32 w, U32 h, bool extrudeMips, BitmapFormat format)
{
   internalFormat = format;
   width = w;
   height = h;
   bytesPerPixel = getFormatBytesPerPixel(format);
   // Only the format and sides are set here; the block, its size and the level count stay as they
   // were.
   if (isPVRTCFormat(format))
      return true;   // the block is the compressed data the reader supplies

   // The longest side decides how many levels the loop below appends to a fixed array, so
   // MaxMipSide and c_maxMipLevels must be changed together.
   if (extrudeMips && getMax(w, h) > MaxMipSide)
   {
      Con::warnf("GBitmap::allocateBitmap: no mip levels for a %ux%u bitmap (sides up to %u only)", w, h,
                 (U32)MaxMipSide);
      extrudeMips = false;
   }

   U32 offsets[c_maxMipLevels];
   U32 levels = 1;
   offsets[0] = 0;
   // Sides from a file header: the product saturates rather than wraps.
   U64 total = saturatingProduct(saturatingProduct(w, h), bytesPerPixel);
   if (extrudeMips)
   {
      // Halve until the level just appended is 1 x 1 (so 1 x 1 gets two).
      U32 lw = w, lh = h;
      // A 4 x 2 RGB bitmap puts level 0 at byte 0, the 2 x 1 level at 24 and the 1 x 1 level at
      // 30, for a total of 33 bytes.
      do
      {
         lw = getMax(U32(1), lw >> 1);
         lh = getMax(U32(1), lh >> 1);
         offsets[levels++] = (U32)total;
         total += (U64)lw * lh * bytesPerPixel;
      } while (lw != 1 || lh != 1);
   }
   // A refusal also throws away the image held before the call.
   if (total > MaxByteSize)
   {
      Con::errorf("GBitmap::allocateBitmap: %ux%u bitmap of format %u is too large", w, h, (U32)format);
      deleteImage();
      return false;
   }

   numMipLevels = levels;
   dMemcpy(mipLevelOffsets, offsets, sizeof(U32) * levels);

   U8* bits = new U8[total];
   // Bytes that no old pixel fills start as 0xFF.
   dMemset(bits, 0xFF, (dsize_t)total);
   if (pBits)
   {
      // The old block is copied flat from its start, not row by row. Level 0 survives a call that
      // only adds mip levels, since its offset is 0 both times.
      dMemcpy(bits, pBits, getMin(byteSize, (U32)total));
      delete[] pBits;
   }
   pBits = bits;
   byteSize = (U32)total;
   return true;
}

//------------------------------------------------------------------ mips

void GBitmap::extrudeMipLevels(bool clear)
{
   // Level 0 keeps its pixels while the block grows. If the mip levels are refused, the count
   // stays at 1 and the next check returns.
   if (numMipLevels == 1)
      allocateBitmap(getMax(U32(1), width), getMax(U32(1), height), true, internalFormat);
   if (numMipLevels < 2 || !pBits)
      return;

   BitmapExtrudeFn reduce = nullptr;
   switch (internalFormat)
   {
      case RGB: reduce = bitmapExtrudeRGB; break;
      case RGBA: reduce = bitmapExtrudeRGBA; break;
      case RGB5551: reduce = bitmapExtrude5551; break;
      case Palettized: reduce = bitmapExtrudePaletted; break;
      default: break;
   }
   // Runs from large to small, because each level is made from the one just finished. Formats
   // without a reducer keep their smaller levels as they are.
   if (reduce)
      for (U32 i = 1; i < numMipLevels; i++)
         reduce(getBits(i - 1), getWritableBits(i), getHeight(i - 1), getWidth(i - 1));

   // Done last, so that the zeroed edges are not blended into the smaller levels.
   if (clear)
      clearBorders();
}

void GBitmap::clearBorders()
{
   // Level 0 keeps its border.
   for (U32 i = 1; i < numMipLevels; i++)
   {
      const U32 w = getWidth(i);
      const U32 h = getHeight(i);
      U8* bits = getWritableBits(i);
      const U32 pitch = w * bytesPerPixel;
      // A level at most 2 pixels wide or high is all border, so it is zeroed whole.
      if ((height >> i) == 0 || w <= 2 || h <= 2)
      {
         dMemset(bits, 0, pitch * h);
         continue;
      }
      // Top and bottom rows go whole; the rows between lose only their first and last pixel.
      dMemset(bits, 0, pitch);
      dMemset(bits + pitch * (h - 1), 0, pitch);
      for (U32 y = 1; y < h - 1; y++)
      {
         dMemset(bits + pitch * y, 0, bytesPerPixel);
         dMemset(bits + pitch * y + pitch - bytesPerPixel, 0, bytesPerPixel);
      }
   }
}

//------------------------------------------------------------------ pixels

void GBitmap::copyRect(const GBitmap* source, const RectI& sourceRect, const Point2I& destination)
{
   // A copy that cannot be done in full is skipped without a message; nothing is clipped, and
   // formats are not converted.
   if (!source || source->internalFormat != internalFormat || !pBits || !source->pBits)
      return;
   // Must come before the casts below, which would turn a negative value into a huge one.
   if (sourceRect.point.x < 0 || sourceRect.point.y < 0 || sourceRect.extent.x < 0 || sourceRect.extent.y < 0 ||
       destination.x < 0 || destination.y < 0)
      return;
   // In 64 bits the sums of position and extent cannot wrap past the bounds check.
   const U64 sx = (U64)sourceRect.point.x, sy = (U64)sourceRect.point.y;
   const U64 w = (U64)sourceRect.extent.x, h = (U64)sourceRect.extent.y;
   const U64 dx = (U64)destination.x, dy = (U64)destination.y;
   if (sx + w > source->getWidth() || sy + h > source->getHeight() || dx + w > getWidth() || dy + h > getHeight())
      return;
   // A 0 x 0 bitmap counts as 1 x 1 above, but holds no pixel.
   if (w == 0 || h == 0 || source->width == 0 || source->height == 0 || width == 0 || height == 0)
      return;
   const U32 rowBytes = (U32)w * bytesPerPixel;
   // memmove allows a row to overlap itself when a bitmap is copied within itself.
   for (U32 y = 0; y < (U32)h; y++)
      dMemmove(getAddress((S32)dx, (S32)(dy + y)), source->getAddress((S32)sx, (S32)(sy + y)), rowBytes);
}

bool GBitmap::getColor(U32 x, U32 y, ColorI& color) const
{
   // On false the caller's colour is left untouched.
   if (x >= width || y >= height || !pBits)
      return false;
   const U8* p = getAddress((S32)x, (S32)y);
   switch (internalFormat)
   {
      case Palettized:
         if (!pPalette)
            return false;
         color = pPalette->getColor(*p);
         return true;
      case Intensity:
      case Alpha:
      case Luminance:
         // The single byte goes to all four channels, alpha included.
         color.set(*p, *p, *p, *p);
         return true;
      case RGB:
         color.set(p[0], p[1], p[2], 255);
         return true;
      case RGBA:
         color.set(p[0], p[1], p[2], p[3]);
         return true;
      case RGB5551:
      {
         // The two bytes are copied out because p need not be aligned for a U16. The colour
         // channels come back as 0 to 31, so 0xF801 gives red 31, green 0, blue 0 and alpha 255.
         U16 v;
         dMemcpy(&v, p, sizeof(v));
         color.set((U8)((v >> 11) & 0x1F), (U8)((v >> 6) & 0x1F), (U8)((v >> 1) & 0x1F), (v & 1) ? 255 : 0);
         return true;
      }
      default:
         return false;
   }
}

//------------------------------------------------------------------ checks shared by the file readers

bool GBitmap::validateLevels(const char* fileKind) const
{
   // Checked first, because the loop below uses the count to index the offset table.
   if (numMipLevels == 0 || numMipLevels > c_maxMipLevels)
   {
      Con::errorf("%s: %u mip levels (1 to %u allowed)", fileKind, numMipLevels, (U32)c_maxMipLevels);
      return false;
   }
   if (getLevelByteSize(internalFormat, bytesPerPixel, width, height, 0) > byteSize)
   {
      Con::errorf("%s: %u bytes cannot hold a %ux%u image", fileKind, byteSize, width, height);
      return false;
   }
   for (U32 i = 0; i < numMipLevels; i++)
   {
      // Compared against what is left after the offset, so nothing can wrap.
      const U32 offset = mipLevelOffsets[i];
      // With 100 bytes and an offset of 90, a 12-byte level fails because only 10 are left. The
      // first test keeps the subtraction from going below zero.
      if (offset > byteSize ||
          getLevelByteSize(internalFormat, bytesPerPixel, width, height, i) > (U64)(byteSize - offset))
      {
         Con::errorf("%s: mip level %u lies outside the pixel data", fileKind, i);
         return false;
      }
   }
   return true;
}

void GBitmap::applyForce16Preference(const char* variableName)
{
   // Only ever switches the flag on; a false preference does not clear it.
   if (dAtob(Con::getVariable(variableName)))
      mForce16Bit = true;
}

//------------------------------------------------------------------ ".dbm"

bool GBitmap::read(Stream& stream)
{
   // The fields are read straight into the object, so the old image goes first and each failure
   // below empties it again.
   deleteImage();
   U32 version, format, size;
   if (!stream.read(&version) || !stream.read(&format) || !stream.read(&size))
   {
      Con::errorf("GBitmap::read: truncated header");
      return false;
   }
   // Tested before the allocation, so a bad size in the header cannot ask for a huge block.
   if (size > MaxByteSize || !BitmapStream::hasBytes(stream, size))
   {
      Con::errorf("GBitmap::read: pixel data of %u bytes does not fit the file", size);
      return false;
   }
   internalFormat = (BitmapFormat)format;
   bytesPerPixel = getFormatBytesPerPixel(format);
   pBits = new U8[size];
   byteSize = size;
   // The short-circuit keeps the file order: pixels, width, height, level count. After a failed
   // read nothing more is taken from the stream.
   bool ok = BitmapStream::readExact(stream, pBits, size) && stream.read(&width) && stream.read(&height) &&
             stream.read(&numMipLevels);
   // The file holds the full offset table whatever the level count, so every entry must be read to
   // reach the palette.
   for (U32 i = 0; ok && i < c_maxMipLevels; i++)
      ok = stream.read(&mipLevelOffsets[i]);
   if (ok && format == Palettized)
   {
      pPalette = new GPalette;
      ok = pPalette->read(stream);
   }
   if (!ok)
   {
      Con::errorf("GBitmap::read: truncated file");
      deleteImage();
      return false;
   }
   // Needs the sides, level count and offsets, so it can only run once everything has been read.
   if (!validateLevels("GBitmap::read"))
   {
      deleteImage();
      return false;
   }
   return true;
}

//------------------------------------------------------------------ resources

ResourceObject* GBitmap::findBmpResource(const char* name)
{
   // The order decides which file wins: with both img.jpg and img.png present, the .jpg is found.
   static const char* const extensions[] = {"", ".pvr", ".jpg", ".png", ".gif", ".bmp"};
   if (!name || !ResourceManager || dStrlen(name) > MaxLoadName)
      return nullptr;
   // Holds the longest name, a four-character extension and the terminator.
   char buffer[MaxLoadName + 8];
   for (const char* extension : extensions)
   {
      dSprintf(buffer, sizeof(buffer), "%s%s", name, extension);
      if (ResourceObject* entry = ResourceManager->find(buffer))
         return entry;
   }
   return nullptr;
}

GBitmap* GBitmap::load(const char* name)
{
   // The length limit is what keeps the copy below inside the buffer.
   if (!name || !ResourceManager || dStrlen(name) > MaxLoadName)
      return nullptr;
   char buffer[MaxLoadName + 1];
   dStrcpy(buffer, name);
   for (;;)
   {
      // The first match ends the search, even if it fails to load or is not a bitmap, which gives
      // null.
      if (ResourceObject* entry = findBmpResource(buffer))
         return dynamic_cast<GBitmap*>(ResourceManager->loadInstance(entry, false));
      // a/b/c/img becomes a/b/img: the innermost directory goes.
      char* fileSlash = dStrrchr(buffer, '/');
      if (!fileSlash)
         return nullptr;
      *fileSlash = '\0';
      // The string was cut at the last slash, so this finds the one before it. a/b/img is followed
      // by a/img, and there the search stops: plain img is not tried.
      char* dirSlash = dStrrchr(buffer, '/');
      if (!dirSlash)
         return nullptr;
      const char* fileName = fileSlash + 1;
      // The name moves left within the same buffer and may overlap itself, hence memmove. The
      // extra 1 carries the terminator.
      dMemmove(dirSlash + 1, fileName, dStrlen(fileName) + 1);
   }
}

namespace
{
// The reader is a template argument, so each instance is a plain function of a stream, with no
// reader to pass at run time.
template <bool (GBitmap::*Reader)(Stream&)>
ResourceInstance* constructBitmap(Stream& stream)
{
   GBitmap* bitmap = new GBitmap;
   if ((bitmap->*Reader)(stream))
      return bitmap;
   // A half-read bitmap is not handed out; on success the caller receives the new object.
   delete bitmap;
   return nullptr;
}
}

ResourceInstance* constructBitmapJPEG(Stream& stream) { return constructBitmap<&GBitmap::readJPEG>(stream); }
ResourceInstance* constructBitmapGIF(Stream& stream) { return constructBitmap<&GBitmap::readGIF>(stream); }
ResourceInstance* constructBitmapBMP(Stream& stream) { return constructBitmap<&GBitmap::readMSBmp>(stream); }
ResourceInstance* constructBitmapBM8(Stream& stream) { return constructBitmap<&GBitmap::readBmp8>(stream); }
ResourceInstance* constructBitmapDBM(Stream& stream) { return constructBitmap<&GBitmap::read>(stream); }
ResourceInstance* constructBitmapPNG(Stream& stream) { return constructBitmap<&GBitmap::readPNG>(stream); }
ResourceInstance* constructBitmapPVR(Stream& stream) { return constructBitmap<&GBitmap::readPvr>(stream); }
