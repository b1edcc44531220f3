#ifndef _KORVANE_TESTS_K2DTEXTTESTSUPPORT_H_
#define _KORVANE_TESTS_K2DTEXTTESTSUPPORT_H_

// Text-object tests share a platform font of solid box glyphs with round
// metrics: every font is 12 pixels high (baseline 10), letters are 10 x 10
// boxes standing on the baseline with an advance of 10, and the space
// advances 5 and has no pixels. With a line height of 12 world units one
// font pixel is one unit.

#include "K2D/k2dTextObject.h"
#include "dgl/fontTestSupport.h"

namespace TextTests
{
/// The face the box factory answers; any other face it refuses.
inline const char* boxFace()
{
   return "KorvaneTextBoxes";
}

inline PlatformFont* boxFactory(const char* name, U32, U32)
{
   if (!name || dStrcmp(name, boxFace()) != 0)
      return nullptr;
   FontTests::BoxFont* font = new FontTests::BoxFont;
   font->height = 12;
   font->baseline = 10;
   font->standard = FontTests::BoxFont::Box{10, 10, 0, 10, 10};
   font->boxes[' '] = FontTests::BoxFont::Box{0, 0, 0, 0, 5};
   return font;
}
} // namespace TextTests

#endif
