#ifndef _KORVANE_LINUXFRAMEWRITER_H_
#define _KORVANE_LINUXFRAMEWRITER_H_

// Writes frames read back from the view: 8-bit RGB pictures, top row first,
// as PNG (libpng) or JPEG (libjpeg). Screenshots and frame files use it.

#include "platform/types.h"

namespace plat
{
namespace FrameWriter
{
/// How a picture reaches its file.
enum class Writing
{
   /// Written at its name (frame files, whose names are new): a file that
   /// cannot be finished is removed.
   InPlace,
   /// Written whole or not at all (screenshots, which may replace an
   /// earlier one): a temporary file beside it is renamed over it once
   /// complete, and a failure leaves the file that was there as it was.
   Whole
};

/// Turns glReadPixels output (RGBA, bottom row first) into RGB top row
/// first; rgb holds width × height × 3 bytes.
void rgbaBottomUpToRgb(const U8* rgba, S32 width, S32 height, U8* rgb);

/// False, with the reason logged, when the file cannot be written.
bool writePNG(const char* path, const U8* rgb, S32 width, S32 height, Writing writing = Writing::InPlace);
bool writeJPEG(const char* path, const U8* rgb, S32 width, S32 height, S32 quality,
               Writing writing = Writing::InPlace);
}
}

#endif
