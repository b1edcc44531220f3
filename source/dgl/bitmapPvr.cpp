// PowerVR ".pvr" files: a 52-byte header of thirteen little-endian words,
// then PVRTC data that becomes the pixel block as it is.

#include "console/console.h"
#include "dgl/bitmapStreamUtil.h"
#include "dgl/gBitmap.h"

namespace
{
// The order is the order of the words in the file, as readPvr uses the names as indices.
// HeaderWords counts them: 13 x 4 = 52 bytes.
enum PvrHeaderWord
{
   HeaderLength,
   Height,
   Width,
   MipCount,
   Flags,
   DataLength,
   BitsPerPixel,
   RedMask,
   GreenMask,
   BlueMask,
   AlphaMask,
   Tag,
   SurfaceCount,
   HeaderWords
};

const U32 AlphaFlag = 0x8000;
}

bool GBitmap::readPvr(Stream& stream)
{
   deleteImage();
   U32 header[HeaderWords];
   for (U32 i = 0; i < HeaderWords; i++)
      if (!stream.read(&header[i]))
      {
         Con::errorf("GBitmap::readPvr: truncated header");
         return false;
      }

   const bool twoBits = header[BitsPerPixel] == 2;
   const bool alpha = (header[Flags] & AlphaFlag) != 0;
   const BitmapFormat format = twoBits ? (alpha ? PVR2A : PVR2) : (alpha ? PVR4A : PVR4);
   const U32 dataLength = header[DataLength];
   // The size that level 0 must have for these dimensions, in 64 bits. More data than this is
   // accepted, less is refused.
   const U64 needed = getLevelByteSize(format, 0, header[Width], header[Height], 0);
   if (dataLength < needed)
   {
      Con::errorf("GBitmap::readPvr: %u bytes of data for a %ux%u image (%llu needed)", dataLength, header[Width],
                  header[Height], (unsigned long long)needed);
      return false;
   }
   // Both limits are tested before allocating, because the length comes straight from the file.
   if (dataLength > MaxByteSize || !BitmapStream::hasBytes(stream, dataLength))
   {
      Con::errorf("GBitmap::readPvr: data of %u bytes does not fit the file", dataLength);
      return false;
   }
   pBits = new U8[dataLength];
   if (!BitmapStream::readExact(stream, pBits, dataLength))
   {
      Con::errorf("GBitmap::readPvr: truncated data");
      deleteImage();
      return false;
   }
   internalFormat = format;
   width = header[Width];
   height = header[Height];
   // Records the whole block as read, which may exceed level 0; even so, only one level is
   // announced below.
   byteSize = dataLength;
   // PVRTC packs pixels in blocks, so there is no whole number of bytes per pixel.
   bytesPerPixel = 0;
   numMipLevels = 1;
   mipLevelOffsets[0] = 0;
   return true;
}
