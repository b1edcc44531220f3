// The ".uft" font cache file: header, glyph records, sheets as PNG
// streams, pen position and the compressed code-point table. Every field
// is read and written on its own, little-endian; the table entries are
// big-endian inside their zlib stream. Counts read from a file are checked
// against what the file can hold before anything is made from them.

#include "dgl/gFont.h"

#include <zlib.h>

#include "console/console.h"
#include "core/frameAllocator.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "platform/platform.h"

namespace
{
// Saves a font to a stream and loads it back. GFont::read and GFont::write handle the same fields
// in the same order, so a change to one needs the matching change in the other. Glyph records come
// before the sheets they point into, so their positions are checked once the sheets are decoded;
// the code-point table comes last, when its entries can be compared with the glyph count. A false
// result from read can leave the font partly replaced.
enum : U32
{
   // Size in the file of the eight fields that readGlyph and writeGlyph handle; it has to change
   // with them, as read uses it to bound the glyph count.
   GlyphRecordBytes = 30,
   /// The smallest PNG stream: signature, header, data and end chunks.
   MinPngBytes = 8 + 25 + 12 + 12,
};

// Reverses the byte order: 0x11223344 becomes 0x44332211. Swapping twice restores the value, so
// read and write share it, and Unmapped looks the same either way.
inline U32 swapBytes(U32 v)
{
   return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

/// Bytes left after the position, or U32_MAX when the stream cannot tell.
U32 bytesLeft(Stream& stream)
{
   // With U32_MAX the size checks in read let every count through, and only their fixed limits
   // still apply.
   if (!stream.hasCapability(Stream::StreamPosition))
      return U32_MAX;
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   return size >= position ? size - position : 0;
}

bool readGlyph(Stream& stream, PlatformFont::CharInfo& ci)
{
   // Members the file does not store start as zero, and a read that stops early leaves no stale
   // values.
   dMemset(&ci, 0, sizeof(ci));
   return stream.read(&ci.bitmapIndex) && stream.read(&ci.xOffset) && stream.read(&ci.yOffset) &&
          stream.read(&ci.width) && stream.read(&ci.height) && stream.read(&ci.xOrigin) &&
          stream.read(&ci.yOrigin) && stream.read(&ci.xIncrement);
}

void writeGlyph(Stream& stream, const PlatformFont::CharInfo& ci)
{
   stream.write(ci.bitmapIndex);
   stream.write(ci.xOffset);
   stream.write(ci.yOffset);
   stream.write(ci.width);
   stream.write(ci.height);
   stream.write(ci.xOrigin);
   stream.write(ci.yOrigin);
   stream.write(ci.xIncrement);
}
}

bool GFont::read(Stream& io_rStream)
{
   U32 version = 0;
   if (!io_rStream.read(&version) || version != FileVersion)
      return false;

   char buf[256];
   io_rStream.readString(buf);
   // buf ends with this call while mFaceName lives on, so the name is kept in the string table.
   mFaceName = StringTable->insert(buf);
   io_rStream.read(&mSize);
   io_rStream.read(&mCharSet);
   io_rStream.read(&mHeight);
   io_rStream.read(&mBaseline);
   io_rStream.read(&mAscent);
   io_rStream.read(&mDescent);

   U32 numGlyphs = 0;
   if (!io_rStream.read(&numGlyphs) || io_rStream.getStatus() != Stream::Ok)
      return false;
   // One record per code point at most, and no more than the file holds.
   if (numGlyphs > RemapTableSize || (U64)numGlyphs * GlyphRecordBytes > bytesLeft(io_rStream))
   {
      Con::errorf("GFont::read - glyph count %u does not fit the file", numGlyphs);
      return false;
   }
   clearGlyphs();
   mCharInfoList.setSize(numGlyphs);
   for (U32 i = 0; i < numGlyphs; i++)
      if (!readGlyph(io_rStream, mCharInfoList[i]))
      {
         mCharInfoList.clear();
         return false;
      }

   U32 numSheets = 0;
   if (!io_rStream.read(&numSheets))
      return false;
   // Checked before reserve(), so a damaged count cannot ask for a huge allocation. At 57 bytes
   // for the smallest PNG, 10 sheets need at least 570 bytes still unread.
   if (numSheets > 32767 || (U64)numSheets * MinPngBytes > bytesLeft(io_rStream))
   {
      Con::errorf("GFont::read - sheet count %u does not fit the file", numSheets);
      return false;
   }
   mTextureSheets.clear();
   mTextureSheets.reserve(numSheets);
   for (U32 i = 0; i < numSheets; i++)
   {
      GBitmap* bmp = new GBitmap;
      if (!bmp->readPNG(io_rStream))
      {
         // The bitmap is still owned here when decoding fails; past this point it is handed to
         // registerSheet.
         delete bmp;
         return false;
      }
      if (!registerSheet(bmp, "font"))
         return false;
   }

   // Every glyph with pixels lies inside its sheet.
   for (U32 i = 0; i < numGlyphs; i++)
   {
      const PlatformFont::CharInfo& ci = mCharInfoList[i];
      const bool hasPixels = ci.width && ci.height;
      // A negative index means the glyph is on no sheet. A glyph without pixels may keep index 0
      // even in a font with no sheets, but any higher index must name a real one.
      if (ci.bitmapIndex < 0 || (!hasPixels && ci.bitmapIndex == 0))
         continue;
      if ((U32)ci.bitmapIndex >= numSheets)
      {
         Con::errorf("GFont::read - glyph %u names sheet %d of %u", i, ci.bitmapIndex, numSheets);
         return false;
      }
      const TextureHandle& sheet = mTextureSheets[(size_t)ci.bitmapIndex];
      const GBitmap* bmp = sheet.getBitmap();
      // The sums are made in 64 bits so a huge offset cannot wrap to a small number and pass. On a
      // sheet 256 wide, offset 250 with width 10 gives 260 and is refused.
      if (hasPixels && (!bmp || (U64)ci.xOffset + ci.width > bmp->getWidth() ||
                        (U64)ci.yOffset + ci.height > bmp->getHeight()))
      {
         Con::errorf("GFont::read - glyph %u lies outside its sheet", i);
         return false;
      }
   }

   io_rStream.read(&mCurX);
   io_rStream.read(&mCurY);
   io_rStream.read(&mCurSheet);
   // -1 is accepted as having no current sheet, which is the only value that passes when there are
   // no sheets.
   if (mCurSheet < -1 || mCurSheet >= (S32)numSheets || mCurX < 0 || mCurY < 0)
   {
      Con::errorf("GFont::read - bad pen position");
      return false;
   }

   U32 first = 0, last = 0;
   io_rStream.read(&first);
   if (!io_rStream.read(&last))
      return false;
   // An empty table is stored with first above last, so nothing follows it and this block is
   // skipped.
   if (last >= first)
   {
      if (last >= RemapTableSize)
      {
         Con::errorf("GFont::read - code points up to 0x%x are out of range", last);
         return false;
      }
      const U32 count = last - first + 1;
      const uLong rawBytes = (uLong)count * sizeof(U32);
      U32 compressedLength = 0;
      if (!io_rStream.read(&compressedLength))
         return false;
      // compressBound is zlib's worst case for this much raw data, so a longer length cannot have
      // come from write.
      if (compressedLength == 0 || compressedLength > compressBound(rawBytes) ||
          compressedLength > bytesLeft(io_rStream))
      {
         Con::errorf("GFont::read - compressed table length %u is impossible", compressedLength);
         return false;
      }
      FrameScratch<U8> compressed(compressedLength);
      if (!io_rStream.read(compressedLength, compressed.address()) || io_rStream.getStatus() != Stream::Ok)
         return false;
      FrameScratch<U32> table(count);
      uLongf destLength = rawBytes;
      const int result = uncompress((Bytef*)table.address(), &destLength, compressed.address(), compressedLength);
      // destLength goes in as the room in the table and comes back as the bytes produced. Code
      // points 32 to 126 need 95 entries, exactly 380 bytes; fewer would leave the tail of the
      // table unset.
      if (result != Z_OK || destLength != rawBytes)
      {
         Con::warnf("GFont::read - invalid remap table data!");
         return false;
      }
      for (U32 i = 0; i < count; i++)
      {
         const U32 entry = swapBytes(table.address()[i]);
         if (entry != Unmapped && entry >= numGlyphs)
         {
            Con::errorf("GFont::read - code point 0x%x names glyph %u of %u", first + i, entry, numGlyphs);
            // Entries before the bad one are already stored, so the whole table is reset; bytes of
            // 0xFF make each entry Unmapped.
            dMemset(mRemapTable, 0xFF, sizeof(U32) * RemapTableSize);
            return false;
         }
         mRemapTable[first + i] = entry;
         if (entry == Unmapped)
            Con::errorf("bogus mRemapTable[i] value in %s %i", mFaceName, (S32)mSize);
      }
   }

   return io_rStream.getStatus() == Stream::Ok;
}

bool GFont::write(Stream& stream)
{
   S32 first = -1, last = -1;
   for (U32 i = 0; i < RemapTableSize; i++)
      if (mRemapTable[i] != Unmapped)
      {
         if (first < 0)
            first = (S32)i;
         last = (S32)i;
      }

   // Fill the gaps inside the range so the table has no holes.
   for (S32 i = first; first >= 0 && i <= last; i++)
      if (mRemapTable[i] == Unmapped)
      {
         // Loading can add records and sheets, so gaps are filled before any count is written.
         // With only 65 and 90 mapped, 66 to 89 are asked for here.
         getCharInfo((UTF16)i);
         if (mRemapTable[i] == Unmapped)
            Con::errorf("GFont::write() couldn't get character info for char %i", i);
      }

   stream.write((U32)FileVersion);
   stream.writeString(mFaceName ? mFaceName : "");
   stream.write(mSize);
   stream.write(mCharSet);
   stream.write(mHeight);
   stream.write(mBaseline);
   stream.write(mAscent);
   stream.write(mDescent);

   stream.write((U32)mCharInfoList.size());
   for (U32 i = 0; i < mCharInfoList.size(); i++)
      writeGlyph(stream, mCharInfoList[i]);

   stream.write((S32)mTextureSheets.size());
   for (size_t i = 0; i < mTextureSheets.size(); i++)
   {
      const GBitmap* bmp = mTextureSheets[i].getBitmap();
      // Each sheet must yield one PNG, or later sheets would shift and the glyphs' sheet indices
      // would point at the wrong ones.
      if (bmp)
         bmp->writePNG(stream);
      else
      {
         // A sheet without a kept bitmap is written blank.
         GBitmap blank(TextureSheetSize, TextureSheetSize, false, GBitmap::Alpha);
         dMemset(blank.getWritableBits(), 0, blank.getByteSize());
         blank.writePNG(stream);
      }
   }

   stream.write(mCurX);
   stream.write(mCurY);
   stream.write(mCurSheet);

   if (first < 0)
   {
      stream.write((S32)0x7FFFFFFF);
      stream.write((S32)0);
      return stream.getStatus() == Stream::Ok;
   }

   stream.write(first);
   stream.write(last);
   const U32 count = (U32)(last - first + 1);
   FrameScratch<U32> table(count);
   for (U32 i = 0; i < count; i++)
   {
      const U32 entry = mRemapTable[(U32)first + i];
      if (entry == Unmapped)
         Con::errorf("bogus mRemapTable[i] value in %s %i", mFaceName, (S32)mSize);
      table.address()[i] = swapBytes(entry);
   }
   const uLong rawBytes = (uLong)count * sizeof(U32);
   // Starts as the buffer's capacity; compress2 replaces it with the real length, which is why the
   // length is written only afterwards.
   uLongf compressedLength = compressBound(rawBytes);
   FrameScratch<U8> compressed(compressedLength);
   if (compress2(compressed.address(), &compressedLength, (const Bytef*)table.address(), rawBytes, 9) != Z_OK)
      return false;
   stream.write((U32)compressedLength);
   stream.write((U32)compressedLength, compressed.address());
   return stream.getStatus() == Stream::Ok;
}
