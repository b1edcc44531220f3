#include "core/crc.h"

#include "core/stream.h"

#include <zlib.h>

// zlib's crc32 is the same CRC, but it inverts the register on the way in
// and on the way out: crc32(c, d) = ~raw(~c, d). Undoing both inversions
// gives the engine's form, where the caller's value is the register itself.

U32 calculateCRC(const void* buffer, S32 len, U32 crc)
{
   if (len <= 0 || !buffer)
      return crc;
   return ~(U32)crc32((uLong)(~crc), static_cast<const Bytef*>(buffer), (uInt)len);
}

U32 calculateCRCStream(Stream* stream, U32 crc)
{
   if (!stream)
      return crc;
   stream->setPosition(0);
   U32 remaining = stream->getStreamSize();
   U8 piece[4096];
   while (remaining)
   {
      U32 count = getMin(remaining, (U32)sizeof(piece));
      if (stream->read(count, piece) && !stream->isShortRead())
         crc = calculateCRC(piece, (S32)count, crc);
      remaining -= count;
   }
   stream->setPosition(0);
   return crc;
}
