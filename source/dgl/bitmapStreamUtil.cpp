/*
 * Judges by a stream's position how much it delivered or still holds, so that codecs can tell a
 * file's end from a failed read and oversized headers are refused early.
 */
#include "dgl/bitmapStreamUtil.h"

namespace BitmapStream
{
U32 readSome(Stream& stream, void* buffer, U32 size)
{
   if (size == 0)
      return 0;
   const U32 start = stream.getPosition();
   const bool ok = stream.read(size, buffer);
   if (ok && !stream.isShortRead())
      return size;
   if (!ok && stream.getStatus() != Stream::EOS)
      return 0;
   const U32 end = stream.getPosition();
   return end > start ? getMin(end - start, size) : 0;
}

bool hasBytes(Stream& stream, U64 size)
{
   if (!stream.hasCapability(Stream::StreamPosition))
      return true;
   const U64 total = stream.getStreamSize();
   if (total == 0)
      return true;   // a stream that cannot tell; the reads will show
   const U64 position = stream.getPosition();
   // Testing the position first keeps the unsigned subtraction from wrapping.
   return position <= total && total - position >= size;
}
}
