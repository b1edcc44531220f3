#ifndef _KORVANE_GUIDEFAULTCONTROLRENDER_H_
#define _KORVANE_GUIDEFAULTCONTROLRENDER_H_

// The standard control frames: plain and filled rectangles, bevels and
// borders cut from a profile's bitmap, all in canvas pixels inside the
// caller's clip rectangle.

#include "core/color.h"
#include "math/mRect.h"

class GuiControlProfile;

void renderBorder(RectI& bounds, GuiControlProfile* profile);
void renderFilledBorder(RectI& bounds, GuiControlProfile* profile);
void renderFilledBorder(RectI& bounds, ColorI& borderColor, ColorI& fillColor);
void renderRaisedBox(RectI& bounds, GuiControlProfile* profile);
void renderSlightlyLoweredBox(RectI& bounds, GuiControlProfile* profile);
void renderLoweredBox(RectI& bounds, GuiControlProfile* profile);
/// Three-piece bar of piece group n (from 1): ends unscaled, middle stretched.
void renderFixedBitmapBordersFilled(RectI& bounds, S32 baseMultiplier, GuiControlProfile* profile);
/// Nine-piece frame of piece group n (from 1) with a stretched centre.
void renderSizableBitmapBordersFilled(RectI& bounds, S32 baseMultiplier, GuiControlProfile* profile);
/// Nine-piece frame whose first piece is `startIndex`.
void renderSizableBitmapBordersFilledIndex(RectI& bounds, S32 startIndex, GuiControlProfile* profile);

#endif
