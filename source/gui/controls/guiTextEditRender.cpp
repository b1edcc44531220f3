// The text edit's drawing: the fill, the border, the scrolled text with its
// selection and the blinking cursor line.

#include "gui/controls/guiTextEditCtrl.h"

#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"

// Draws the edit control and keeps its horizontal scroll. onRender paints fill and border, then
// drawText places the text, shifts mTextOffset.x so the cursor stays in view, and draws the text
// in pieces around the selection. The width helpers and drawPiece treat password text alike, one
// mask per character, so measured positions match what is drawn. Drawing also changes state: it
// clamps the cursor and clears a selection that no longer applies.
U32 GuiTextEditCtrl::charWidth(GFont* font, UTF16 c)
{
   // In password mode every character counts as one whole mask.
   if (mPasswordText)
      return font->getStrWidth((const UTF8*)mPasswordMask);
   return font->isValidChar(c) ? font->getStrNWidth(&c, 1) : 0;
}

// In password mode the start does not matter, as each character has the mask's width: 4 characters
// with a 7-pixel mask take 28.
U32 GuiTextEditCtrl::displayWidth(GFont* font, U32 start, U32 count)
{
   if (mPasswordText)
      return count * font->getStrWidth((const UTF8*)mPasswordMask);
   return font->getStrNWidth(mTextBuffer.getPtr() + start, count);
}

// Advances the pen by the width drawn, so successive calls lay their pieces end to end. The
// profile must not be null; drawText checks it.
void GuiTextEditCtrl::drawPiece(GFont* font, Point2I& pen, U32 start, U32 count, const ColorI& color)
{
   if (count == 0)
      return;
   GuiControlProfile* profile = mProfile;
   dglSetBitmapModulation(ColorF(color));
   if (mPasswordText)
   {
      for (U32 i = 0; i < count; i++)
         pen.x += (S32)dglDrawText(font, pen, (const UTF8*)mPasswordMask, profile->mFontColors);
      return;
   }
   pen.x += (S32)dglDrawTextN(font, pen, mTextBuffer.getPtr() + start, count, profile->mFontColors);
}

void GuiTextEditCtrl::onRender(Point2I offset, const RectI&)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const RectI ctrlRect(offset, mBounds.extent);
   const bool focused = isFirstResponder();
   if (profile->mOpaque)
      dglDrawRectFill(ctrlRect, focused ? profile->mFillColorHL : profile->mFillColor);
   if (profile->mBorder)
   {
      RectI border = ctrlRect;
      renderBorder(border, profile);
   }
   drawText(ctrlRect, focused);
}

void GuiTextEditCtrl::drawText(const RectI& drawRect, bool focused)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getObject();
   if (!profile || !font)
      return;
   const S32 length = (S32)mTextBuffer.length();
   // The text may have become shorter since the cursor was set, and the position is used below as
   // a character count.
   if (mCursorPos > length)
      mCursorPos = length;

   const S32 margin = profile->mTextOffset.x != 0 ? profile->mTextOffset.x : 3;
   const S32 fontHeight = (S32)font->getHeight();
   // Centres the line between the upper and lower offsets: height 20, offset 2 and font height 14
   // give 2 + (20 - 4 - 14) / 2 = 3 pixels from the top.
   const S32 textY =
      drawRect.point.y + profile->mTextOffset.y +
      (drawRect.extent.y - 2 * profile->mTextOffset.y - fontHeight) / 2;

   const S32 width = (S32)displayWidth(font, 0, (U32)length);
   const bool fits = width < drawRect.extent.x - margin;
   S32 justifiedX = drawRect.point.x + margin;
   if (fits)
   {
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         justifiedX = drawRect.point.x + drawRect.extent.x - margin - width;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         justifiedX = drawRect.point.x + (drawRect.extent.x - width) / 2;
   }
   const ColorI& textColor = mActive ? profile->mFontColors[GuiControlProfile::BaseColor]
                                     : profile->mFontColors[GuiControlProfile::ColorNA];

   mTextOffset.y = textY;
   if (mTextOffsetReset)
   {
      mTextOffset.x = justifiedX;
      mTextOffsetReset = false;
   }
   const S32 rightLimit = drawRect.point.x + drawRect.extent.x - margin;
   // Text that fits is placed anew on each draw; longer text keeps its scroll from the last one.
   if (fits)
      mTextOffset.x = justifiedX;
   else if (profile->mAlignment == GuiControlProfile::RightJustify ||
            profile->mAlignment == GuiControlProfile::CenterJustify)
   {
      // Long right or centre aligned text leaves no gap at the right: width 150, limit 97 and
      // offset -60 would end at 90, so the offset becomes -53.
      if (mTextOffset.x + width < rightLimit)
         mTextOffset.x = rightLimit - width;
   }

   Point2I cursorTop, cursorBottom;
   if (focused)
   {
      const S32 before = mCursorPos > 0 ? (S32)displayWidth(font, 0, (U32)mCursorPos) : 0;
      // At the end of the text there is no character to keep visible, so the margin stands in for
      // its width.
      const S32 glyph = mCursorPos < length ? (S32)charWidth(font, mTextBuffer.getChar((U32)mCursorPos)) : margin;
      const S32 quarter = drawRect.extent.x / 4;
      const S32 leftLimit = drawRect.point.x + margin;
      // Scrolls by a quarter of the control when the cursor leaves the visible part. For a control
      // 100 wide at x 0 with margin 3, text 200 wide, the cursor at 100 and offset 3, the offset
      // becomes -22 and the cursor shows at 78. Near either end the text is aligned to that limit
      // instead.
      if (glyph + before + mTextOffset.x < rightLimit)
      {
         if (before + mTextOffset.x < leftLimit)
            mTextOffset.x = before - quarter < 0 ? leftLimit : mTextOffset.x + quarter;
      }
      else
         mTextOffset.x = width < before + quarter ? rightLimit - width : mTextOffset.x - quarter;

      const S32 x = before + mTextOffset.x;
      // A font as tall as the control or taller gets a cursor line of the control's height, so it
      // stays inside.
      if (fontHeight < drawRect.extent.y)
      {
         cursorTop.set(x, textY);
         cursorBottom.set(x, textY + fontHeight);
      }
      else
      {
         cursorTop.set(x, drawRect.point.y);
         cursorBottom.set(x, drawRect.point.y + drawRect.extent.y);
      }
   }
   else
      clearSelection();
   // Offsets past the text or in reverse order would turn into huge unsigned counts in the pieces
   // below.
   if (mBlockStart > length || mBlockEnd > length || mBlockEnd < mBlockStart)
      clearSelection();

   Point2I pen = mTextOffset;
   if (hasSelection())
   {
      // Three pieces: before, inside and after the block. After the first one the pen stands at
      // the block's left edge, where the highlight starts; the fill must precede the selected text
      // or it would cover it.
      drawPiece(font, pen, 0, (U32)mBlockStart, textColor);
      const U32 count = (U32)(mBlockEnd - mBlockStart);
      const S32 selWidth = (S32)displayWidth(font, (U32)mBlockStart, count);
      dglDrawRectFill(Point2I(pen.x, drawRect.point.y),
                      Point2I(pen.x + selWidth, drawRect.point.y + drawRect.extent.y - 1), profile->mFillColorHL);
      drawPiece(font, pen, (U32)mBlockStart, count, profile->mFontColors[GuiControlProfile::ColorHL]);
      drawPiece(font, pen, (U32)mBlockEnd, (U32)(length - mBlockEnd), textColor);
   }
   else
      drawPiece(font, pen, 0, (U32)length, textColor);

   // Drawn last so that it lies over the text and the highlight.
   if (focused && mCursorOn)
      dglDrawLine(cursorTop, cursorBottom, profile->mCursorColor);
}
