// The portable mip reducers and the replaceable pointers that reach them.
// Each takes one level and writes the next: max(1, w / 2) x max(1, h / 2).
// Rows are paired 2k with 2k + 1 (a single row with itself); columns likewise
// unless the level is one pixel wide, where the two rows alone are averaged.

#include "dgl/gBitmap.h"

BitmapExtrudeFn bitmapExtrudeRGB = bitmapExtrudeRGB_c;
BitmapExtrudeFn bitmapExtrudeRGBA = bitmapExtrudeRGBA_c;
BitmapExtrudeFn bitmapExtrude5551 = bitmapExtrude5551_c;
BitmapExtrudeFn bitmapExtrudePaletted = bitmapExtrudePaletted_c;

namespace
{
template <U32 Channels>
void extrudeBytes(const void* source, void* destination, U32 srcHeight, U32 srcWidth)
{
   const U8* src = static_cast<const U8*>(source);
   U8* dst = static_cast<U8*>(destination);
   const U32 dstHeight = getMax(U32(1), srcHeight >> 1);
   const U32 rowBytes = srcWidth * Channels;
   const U32 nextRow = srcHeight > 1 ? rowBytes : 0;

   if (srcWidth == 1)
   {
      for (U32 y = 0; y < dstHeight; y++)
      {
         const U8* a = src + 2 * y * rowBytes;
         const U8* b = a + nextRow;
         for (U32 c = 0; c < Channels; c++)
            *dst++ = (U8)((a[c] + b[c] + 1) >> 1);
      }
      return;
   }

   const U32 dstWidth = srcWidth >> 1;
   for (U32 y = 0; y < dstHeight; y++)
   {
      const U8* a = src + 2 * y * rowBytes;
      const U8* b = a + nextRow;
      for (U32 x = 0; x < dstWidth; x++)
      {
         for (U32 c = 0; c < Channels; c++)
            dst[c] = (U8)((a[c] + a[c + Channels] + b[c] + b[c + Channels] + 2) >> 2);
         dst += Channels;
         a += 2 * Channels;
         b += 2 * Channels;
      }
   }
}

inline U16 load16(const U8* p)
{
   U16 v;
   __builtin_memcpy(&v, p, 2);
   return v;
}

inline void store16(U8* p, U16 v)
{
   __builtin_memcpy(p, &v, 2);
}

/// Packs the truncated mean of n pixels (channel sums given) back into
/// 5551; the alpha bit is set when at least half of them had it.
inline U16 pack5551(U32 r, U32 g, U32 b, U32 alphaCount, U32 shift)
{
   const U32 n = 1u << shift;
   return (U16)(((r >> shift) << 11) | ((g >> shift) << 6) | ((b >> shift) << 1) | (alphaCount * 2 >= n ? 1 : 0));
}

inline void add5551(U16 v, U32& r, U32& g, U32& b, U32& a)
{
   r += (v >> 11) & 0x1F;
   g += (v >> 6) & 0x1F;
   b += (v >> 1) & 0x1F;
   a += v & 1;
}
}

void bitmapExtrudeRGB_c(const void* source, void* destination, U32 sourceHeight, U32 sourceWidth)
{
   extrudeBytes<3>(source, destination, sourceHeight, sourceWidth);
}

void bitmapExtrudeRGBA_c(const void* source, void* destination, U32 sourceHeight, U32 sourceWidth)
{
   extrudeBytes<4>(source, destination, sourceHeight, sourceWidth);
}

void bitmapExtrude5551_c(const void* source, void* destination, U32 srcHeight, U32 srcWidth)
{
   const U8* src = static_cast<const U8*>(source);
   U8* dst = static_cast<U8*>(destination);
   const U32 dstHeight = getMax(U32(1), srcHeight >> 1);
   const U32 rowBytes = srcWidth * 2;
   const U32 nextRow = srcHeight > 1 ? rowBytes : 0;

   for (U32 y = 0; y < dstHeight; y++)
   {
      const U8* a = src + 2 * y * rowBytes;
      const U8* b = a + nextRow;
      if (srcWidth == 1)
      {
         U32 r = 0, g = 0, bl = 0, al = 0;
         add5551(load16(a), r, g, bl, al);
         add5551(load16(b), r, g, bl, al);
         store16(dst, pack5551(r, g, bl, al, 1));
         dst += 2;
         continue;
      }
      for (U32 x = 0; x < srcWidth >> 1; x++)
      {
         U32 r = 0, g = 0, bl = 0, al = 0;
         add5551(load16(a), r, g, bl, al);
         add5551(load16(a + 2), r, g, bl, al);
         add5551(load16(b), r, g, bl, al);
         add5551(load16(b + 2), r, g, bl, al);
         store16(dst, pack5551(r, g, bl, al, 2));
         dst += 2;
         a += 4;
         b += 4;
      }
   }
}

void bitmapExtrudePaletted_c(const void*, void* destination, U32 sourceHeight, U32 sourceWidth)
{
   const U32 w = getMax(U32(1), sourceWidth >> 1);
   const U32 h = getMax(U32(1), sourceHeight >> 1);
   __builtin_memset(destination, 0, (size_t)w * h);
}
