#ifndef _KORVANE_GUICAPTIONBAR_H_
#define _KORVANE_GUICAPTIONBAR_H_

// What panes and forms share: the header size (the "thumb") taken from the
// profile's bitmap pieces and font, and the three-piece caption bar drawn
// from pieces 2 (left end), 3 (stretched middle) and 4 (right end).

#include "gui/core/guiTypes.h"

namespace GuiCaptionBar
{
/// The header size: with two pieces or more, the larger width of pieces 0
/// and 1 by the largest height of pieces 0, 1 and the font (none counts 0);
/// otherwise 20 x 20.
Point2I thumbSize(GuiControlProfile* profile, GFont* font);

/// The bar from x0 to the control's right edge (controlLeft + width),
/// centred on the header line. Needs at least five pieces.
void render(GuiControlProfile* profile, S32 x0, S32 controlLeft, S32 width, S32 top, S32 thumbHeight);

/// Width of piece 4 (the bar's right end), 0 when the profile has none.
S32 rightEndWidth(GuiControlProfile* profile);
}

#endif
