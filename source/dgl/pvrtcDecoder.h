#ifndef _KORVANE_PVRTCDECODER_H_
#define _KORVANE_PVRTCDECODER_H_

// Software decoder for PVRTC compressed images (2 and 4 bits per pixel), for
// GLs that cannot take them as they are.

#include "platform/types.h"

class GBitmap;

namespace PVRTC
{
/// Bytes of PVRTC data an image of the given size needs: images below
/// 16 x 8 (2 bpp) or 8 x 8 (4 bpp) still take that many blocks.
U64 getDataSize(U32 width, U32 height, bool twoBitsPerPixel);

/// Decodes width x height pixels (sides powers of two, square or not) into
/// out, channels (3 or 4) bytes per pixel. False, with nothing written, for
/// other sizes or data shorter than getDataSize.
bool decode(const U8* data, U64 dataSize, U32 width, U32 height, bool twoBitsPerPixel, U32 channels, U8* out);

/// A new RGB (formats 8, 10) or RGBA (9, 11) bitmap of the PVRTC bitmap's
/// level 0; null, with a console error, when it cannot be decoded.
GBitmap* decodeBitmap(const GBitmap& source);
}

#endif
