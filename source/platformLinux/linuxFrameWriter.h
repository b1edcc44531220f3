#ifndef _KORVANE_LINUXFRAMEWRITER_H_
#define _KORVANE_LINUXFRAMEWRITER_H_

// Writes frames read back from the view: 8-bit RGB pictures, top row first,
// as PNG (libpng) or JPEG (libjpeg). Screenshots and frame files use it.

#include "platform/types.h"

namespace plat
{
namespace FrameWriter
{
/// Turns glReadPixels output (RGBA, bottom row first) into RGB top row
/// first; rgb holds width × height × 3 bytes.
void rgbaBottomUpToRgb(const U8* rgba, S32 width, S32 height, U8* rgb);

/// False, with the reason logged, when the file cannot be written (a
/// partial file is removed).
bool writePNG(const char* path, const U8* rgb, S32 width, S32 height);
bool writeJPEG(const char* path, const U8* rgb, S32 width, S32 height, S32 quality);
}
}

#endif
