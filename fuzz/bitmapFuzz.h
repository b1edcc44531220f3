#ifndef _KORVANE_BITMAPFUZZ_H_
#define _KORVANE_BITMAPFUZZ_H_

// Shared body of the image reader fuzz targets: one reader on a MemStream
// over the input; a bitmap that is accepted has every byte of its pixel
// block touched (through a deep copy), its level-0 colours read and the last
// pixel (or, compressed, the last byte) of every level read, so a block
// smaller than its header claims shows up under the sanitizers.

#include <cstddef>
#include <cstdint>

#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "dgl/pvrtcDecoder.h"
#include "fuzzSupport.h"

namespace bitmapFuzz
{
inline int run(bool (GBitmap::*reader)(Stream&), const uint8_t* data, size_t size)
{
   if (size > 1 << 20)
      return 0;
   MemStream stream((U32)size, const_cast<uint8_t*>(data), true, false);
   GBitmap bitmap;
   if (!(bitmap.*reader)(stream))
      return 0;
   GBitmap copy(bitmap);
   volatile U32 sum = 0;
   for (U32 i = 0; i < copy.byteSize; i++)
      sum = sum + copy.pBits[i];
   ColorI color;
   for (U32 y = 0; y < bitmap.height && y < 64; y++)
      for (U32 x = 0; x < bitmap.width && x < 64; x++)
         bitmap.getColor(x, y, color);
   const bool compressed = GBitmap::isPVRTCFormat(bitmap.internalFormat);
   for (U32 level = 0; level < bitmap.numMipLevels; level++)
   {
      // Compressed levels are blocks, not rows of pixels: their last byte.
      if (compressed)
      {
         const U64 bytes = GBitmap::getLevelByteSize(bitmap.internalFormat, bitmap.bytesPerPixel, bitmap.width,
                                                     bitmap.height, level);
         sum = sum + bitmap.getBits(level)[bytes - 1];
      }
      else
         sum = sum + *bitmap.getAddress((S32)bitmap.getWidth(level) - 1, (S32)bitmap.getHeight(level) - 1, level);
   }
   if (compressed && bitmap.width <= 1024 && bitmap.height <= 1024)
      delete PVRTC::decodeBitmap(bitmap);
   return 0;
}
}

#endif
