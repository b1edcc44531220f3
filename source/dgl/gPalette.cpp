/*
 * Starts with an all-zero colour table and fills it from a stream, reading the colours as one
 * block so that the table changes only once all bytes are in.
 */
#include "dgl/gPalette.h"

#include "core/stream.h"

GPalette::GPalette() : mPaletteType(0)
{
   for (U32 i = 0; i < NumColors; i++)
      mColors[i].set(0, 0, 0, 0);
}

bool GPalette::read(Stream& stream)
{
   U32 version;
   if (!stream.read(&version) || !stream.read(&mPaletteType))
      return false;
   U8 bytes[NumColors * 4];
   if (!stream.read(sizeof(bytes), bytes) || stream.isShortRead())
      return false;
   for (U32 i = 0; i < NumColors; i++)
      mColors[i].set(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]);
   // End of stream counts as success, since the table may be the last thing in the file.
   return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
}
