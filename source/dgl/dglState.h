#ifndef _KORVANE_DGLSTATE_H_
#define _KORVANE_DGLSTATE_H_

// Colour state the drawing calls share (the bitmap calls and the text
// call): private to source/dgl.

#include "core/color.h"
#include "dgl/gTexManager.h"

namespace DGLState
{
/// Colour that modulates bitmaps and text.
extern ColorI sg_bitmapModulation;
/// Colour text code 15 restores.
extern ColorI sg_textAnchorColor;
/// The one colour text codes 16 and 17 save and restore.
extern ColorI sg_stackColor;

/// The GL name to bind for a texture object (its small one when small
/// textures are in use), without touching its lock count.
inline U32 glNameOf(const TextureObject* to)
{
   return (TextureManager::smUseSmallTextures && to->smallGlName) ? to->smallGlName : to->glName;
}
}

#endif
