#ifndef _KORVANE_BITRENDER_H_
#define _KORVANE_BITRENDER_H_

// Fills front-facing triangles of indexed lists or strips into a square
// one-bit mask (shadow masks). The mask is dim rows of dim / 32 words; pixel
// x of a row is bit x % 32 of word x / 32, bit 0 leftmost. Filling only sets
// bits.
//
// A draw record starts with two S16: the first index and the number of
// indices it uses; records are recordSize bytes apart. A record reaching
// past the indices, or naming a point past the points, is skipped. Rows and
// spans are clipped to the mask; a dim that is not a positive multiple of 32
// draws nothing.

#include "math/mPoint.h"
#include "platform/types.h"

namespace BitRender
{
/// Each record's indices taken in threes, one triangle per triple.
void render_tris(const U8* draw, S32 numDraw, S32 recordSize, const U16* indices, U32 numIndices,
                 const Point2I* points, U32 numPoints, S32 dim, U32* bits);
/// Each record's indices form a strip: (i0 i1 i2), (i2 i1 i3), (i2 i3 i4), ...
/// keeping one facing; triangles repeating an index are skipped.
void render_strips(const U8* draw, S32 numDraw, S32 recordSize, const U16* indices, U32 numIndices,
                   const Point2I* points, U32 numPoints, S32 dim, U32* bits);
}

#endif
