#ifndef _KORVANE_BITMAPSTREAMUTIL_H_
#define _KORVANE_BITMAPSTREAMUTIL_H_

// Stream helpers shared by the image file readers and the codec glue.

#include "core/stream.h"

namespace BitmapStream
{
/// Reads up to size bytes: size when all arrived; at the end of the stream
/// the number of bytes that came before it; 0 on any other failure.
U32 readSome(Stream& stream, void* buffer, U32 size);

/// True when the stream still holds at least size bytes after its position,
/// as far as it can tell; used to refuse sizes from headers before
/// allocating for them.
bool hasBytes(Stream& stream, U64 size);

/// Reads exactly size bytes; false when fewer arrived.
inline bool readExact(Stream& stream, void* buffer, U32 size)
{
   return size == 0 || (stream.read(size, buffer) && !stream.isShortRead());
}
}

#endif
