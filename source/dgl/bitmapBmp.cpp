// Windows BMP files (8-bit paletted and 24-bit, bottom-up, uncompressed) and
// the engine's own ".bm8" paletted files.

#include "console/console.h"
#include "dgl/bitmapStreamUtil.h"
#include "dgl/gBitmap.h"

namespace
{
const U16 BmpType = 0x4D42;   // "BM"
const U32 FileHeaderSize = 14;
const U32 InfoHeaderSize = 40;
/// Sides beyond this are taken for a damaged header.
const S32 MaxBmpSide = 32768;

// The two file headers, 14 and 40 bytes, read as one record. Fields are read one at a time in file
// order because the compiler may pad the struct: fileSize sits at byte 2 in the file but normally
// at byte 4 in memory.
struct BmpHeaders
{
   U16 type;
   U32 fileSize;
   U16 reserved1, reserved2;
   U32 dataOffset;
   U32 headerSize;
   S32 width, height;
   U16 planes, bitCount;
   U32 compression, imageSize;
   S32 xPelsPerMeter, yPelsPerMeter;
   U32 colorsUsed, colorsImportant;

   bool read(Stream& s)
   {
      return s.read(&type) && s.read(&fileSize) && s.read(&reserved1) && s.read(&reserved2) &&
             s.read(&dataOffset) && s.read(&headerSize) && s.read(&width) && s.read(&height) && s.read(&planes) &&
             s.read(&bitCount) && s.read(&compression) && s.read(&imageSize) && s.read(&xPelsPerMeter) &&
             s.read(&yPelsPerMeter) && s.read(&colorsUsed) && s.read(&colorsImportant);
   }
};
}

bool GBitmap::readMSBmp(Stream& stream)
{
   deleteImage();
   BmpHeaders h;
   if (!h.read(stream))
   {
      Con::errorf("GBitmap::readMSBmp: truncated header");
      return false;
   }
   if (h.type != BmpType || h.headerSize != InfoHeaderSize)
   {
      Con::errorf("GBitmap::readMSBmp: not a Windows bitmap with a 40-byte header");
      return false;
   }
   // A negative height marks a top-down image, which the row loop below does not handle, so it is
   // refused along with empty and oversized images.
   if (h.width <= 0 || h.height <= 0 || h.width > MaxBmpSide || h.height > MaxBmpSide)
   {
      Con::errorf("GBitmap::readMSBmp: unsupported size %dx%d (bottom-up images only)", h.width, h.height);
      return false;
   }
   if ((h.bitCount != 8 && h.bitCount != 24) || h.compression != 0)
   {
      Con::errorf("GBitmap::readMSBmp: only uncompressed 8 and 24-bit files are read");
      return false;
   }
   const bool paletted = h.bitCount == 8;
   // In an 8-bit file a colour count of 0 stands for the full 256 entries. The limit checked next
   // also protects the fixed-size table buffer.
   const U32 tableEntries = paletted ? (h.colorsUsed ? h.colorsUsed : 256) : 0;
   if (tableEntries > GPalette::NumColors)
   {
      Con::errorf("GBitmap::readMSBmp: colour table of %u entries", tableEntries);
      return false;
   }
   // Nothing is skipped between headers and pixels, so the offset must match exactly: 54 for a
   // 24-bit file, 1078 for an 8-bit file with 256 colours.
   if (h.dataOffset != FileHeaderSize + InfoHeaderSize + tableEntries * 4)
   {
      Con::errorf("GBitmap::readMSBmp: pixel data does not follow the headers");
      return false;
   }

   GPalette* palette = nullptr;
   if (paletted)
   {
      U8 table[GPalette::NumColors * 4];
      if (!BitmapStream::readExact(stream, table, tableEntries * 4))
      {
         Con::errorf("GBitmap::readMSBmp: truncated colour table");
         return false;
      }
      palette = new GPalette;
      ColorI* colors = palette->getColors();
      // Table entries are stored blue, green, red and a fourth byte, which is ignored; each colour
      // is made opaque.
      for (U32 i = 0; i < tableEntries; i++)
         colors[i].set(table[i * 4 + 2], table[i * 4 + 1], table[i * 4], 255);
   }

   const U32 w = (U32)h.width, ht = (U32)h.height;
   const U32 bpp = paletted ? 1 : 3;
   const U32 rowBytes = w * bpp;
   // File rows are padded to a multiple of 4 bytes. A 24-bit row 5 pixels wide has 15 bytes and 1
   // of padding; one 4 pixels wide has 12 and none.
   const U32 padding = ((rowBytes + 3) & ~3u) - rowBytes;
   // The data size is checked before allocating, so a damaged header fails without a large
   // allocation. The palette has not been passed to the bitmap yet, so the failure path deletes it
   // here.
   if (!BitmapStream::hasBytes(stream, (U64)(rowBytes + padding) * ht) ||
       !allocateBitmap(w, ht, false, paletted ? Palettized : RGB))
   {
      Con::errorf("GBitmap::readMSBmp: truncated pixel data");
      delete palette;
      deleteImage();
      return false;
   }
   setPalette(palette);

   for (U32 row = 0; row < ht; row++)
   {
      // The file stores the bottom row first: with 10 rows, file row 0 goes to image row 9 and
      // file row 9 to image row 0.
      U8* out = getAddress(0, (S32)(ht - 1 - row));
      U8 pad[4];
      if (!BitmapStream::readExact(stream, out, rowBytes) || !BitmapStream::readExact(stream, pad, padding))
      {
         Con::errorf("GBitmap::readMSBmp: truncated pixel data");
         deleteImage();
         return false;
      }
      if (bpp == 3)
         for (U32 x = 0; x < w; x++, out += 3)
         {
            // Pixels come as blue, green, red, and swapping the outer bytes in place gives the RGB
            // order of the bitmap.
            const U8 t = out[0];
            out[0] = out[2];
            out[2] = t;
         }
   }
   if (paletted)
      applyForce16Preference("$pref::iPhone::ForcePalletedBMPsTo16Bit");
   return true;
}

// Reads the header values in fixed order, then one offset per mip level, the palette and the pixel
// block. The fields are filled directly from the file, so later failures call deleteImage to drop
// the half-built bitmap.
bool GBitmap::readBmp8(Stream& stream)
{
   deleteImage();
   U32 size, w, ht, bpp, mips;
   if (!stream.read(&size) || !stream.read(&w) || !stream.read(&ht) || !stream.read(&bpp) || !stream.read(&mips))
   {
      Con::errorf("GBitmap::readBmp8: truncated header");
      return false;
   }
   // Checked before the offset loop, which writes one mipLevelOffsets entry per level.
   if (mips == 0 || mips > c_maxMipLevels)
   {
      Con::errorf("GBitmap::readBmp8: %u mip levels (1 to %u allowed)", mips, (U32)c_maxMipLevels);
      return false;
   }
   internalFormat = Palettized;
   // Stays 0 until the size from the header has been checked against the limit and the stream.
   byteSize = 0;
   width = w;
   height = ht;
   bytesPerPixel = bpp;
   numMipLevels = mips;
   for (U32 i = 0; i < mips; i++)
      if (!stream.read(&mipLevelOffsets[i]))
      {
         Con::errorf("GBitmap::readBmp8: truncated mip table");
         deleteImage();
         return false;
      }
   pPalette = new GPalette;
   if (!pPalette->read(stream))
   {
      Con::errorf("GBitmap::readBmp8: truncated palette");
      deleteImage();
      return false;
   }
   if (size > MaxByteSize || !BitmapStream::hasBytes(stream, size))
   {
      Con::errorf("GBitmap::readBmp8: pixel data of %u bytes does not fit the file", size);
      deleteImage();
      return false;
   }
   // The size is set before validateLevels runs, and the pixel memory is allocated only after the
   // levels pass.
   byteSize = size;
   if (!validateLevels("GBitmap::readBmp8"))
   {
      deleteImage();
      return false;
   }
   pBits = new U8[size];
   if (!BitmapStream::readExact(stream, pBits, size))
   {
      Con::errorf("GBitmap::readBmp8: truncated pixel data");
      deleteImage();
      return false;
   }
   applyForce16Preference("$pref::iPhone::ForcePalletedBMPsTo16Bit");
   return true;
}
