#ifndef _KORVANE_K2DSTRINGELEMENTS_H_
#define _KORVANE_K2DSTRINGELEMENTS_H_

// Word lists: the way every 2D script method reads points, sizes and lists
// out of argument text. A word is a maximal run of characters other than
// space, tab and newline; any number of separators may stand before, between
// and after words. Nothing here allocates. getStringElement copies into one
// process-wide 4096-byte buffer, so its result lasts until the next call
// (main thread only).

#include "K2D/k2dVector.h"
#include "math/mPoint.h"

namespace k2dStringElements
{
enum
{
   /// Bytes of the shared word buffer, terminator included; a longer word
   /// comes back cut to its first BufferSize - 1 characters.
   BufferSize = 4096,
   /// Most numbers getStringElementNumbers reads at once.
   MaxNumbers = 4
};

/// Number of words; 0 for an empty text or one of separators only.
U32 getStringElementCount(const char* text);
/// Word `index` (0 is the first) in the shared buffer, or the constant " "
/// when the text has no such word.
const char* getStringElement(const char* text, U32 index);
/// Words index .. index + count - 1 (count at most MaxNumbers) read as
/// numbers into out; false, with nothing written, when the text has fewer
/// words.
bool getStringElementNumbers(const char* text, U32 index, U32 count, F32* out);
/// Words index and index + 1 read as numbers, or the zero vector when the
/// text has fewer than index + 2 words.
k2dVector getStringElementVector(const char* text, U32 index = 0);
/// Words index .. index + 2 read as numbers, or (0, 0, 0) when missing.
Point3F getStringElementVector3D(const char* text, U32 index = 0);
}

#endif
