#ifndef _KORVANE_K2DRENDERBATCH_H_
#define _KORVANE_K2DRENDERBATCH_H_

// Quads of a scene pass gathered into as few GL draws as their state allows.
// While a pass is open (the scene graph opens one around its objects), quads
// that share a texture and blend factors join one triangle list, each with
// its own colour; a change of texture or blending, an object that draws by
// itself, or the end of the pass flushes what is gathered, so the draw order
// is kept. Outside a pass a quad is drawn at once.

#include "K2D/k2dVector.h"
#include "core/color.h"
#include "platform/types.h"

namespace k2dRenderBatch
{
/// The state a quad needs: its texture (textured with `texture`, or not
/// textured at all) and its blending (off, or on with the two factors).
struct State
{
   bool textured = false;
   U32 texture = 0;
   bool blending = false;
   S32 srcFactor = 0;
   S32 dstFactor = 0;
   bool operator==(const State& other) const
   {
      return textured == other.textured && texture == other.texture && blending == other.blending &&
             (!blending || (srcFactor == other.srcFactor && dstFactor == other.dstFactor));
   }
};

/// One quad: the corners in the order top-left, top-right, bottom-right,
/// bottom-left, and (for a textured state) the texel rectangle u1 v1 u2 v2.
void quad(const State& state, const ColorF& colour, const k2dVector corners[4], const F32 texels[4]);

/// Draws what is gathered and leaves GL as an unbatched object expects it:
/// blending, texturing and the colour array off, the vertex array on, the
/// colour white.
void flush();

/// Opens and closes a pass (passes nest; the outermost close flushes).
void beginPass();
void endPass();
bool inPass();

/// GL draws issued by flushes since the process started (for tests).
U32 getDrawCount();
}

#endif
