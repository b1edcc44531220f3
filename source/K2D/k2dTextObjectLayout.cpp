// Text layout: character boxes with word wrap and the four alignments, the
// line measures, sizing the box to the text and the settings that rescale
// the box.
//
// The wrap test after a space measures the next word without its last
// character, and after two spaces in a row the whole rest of the text:
// layouts made for the device break exactly there.

#include "K2D/k2dTextObject.h"

namespace
{
inline F32 advanceOf(GFont* font, UTF16 c)
{
   return (F32)font->getCharInfo(c).xIncrement;
}
} // namespace

k2dVector k2dTextObject::getSizeRatio(GFont* font) const
{
   const U32 height = font ? font->getHeight() : 0;
   if (height == 0)
      return k2dVector(0.0f, 0.0f);
   const F32 y = getLineHeight() / (F32)height;
   return k2dVector(y * mAspectRatio, y);
}

S32 k2dTextObject::getLineCount() const
{
   S32 lines = 1;
   for (const UTF16* p = mText.getPtr(); *p; ++p)
      if (*p == '\n')
         ++lines;
   return lines;
}

F32 k2dTextObject::getLineHeight() const
{
   if (mLineHeight > 0.0f)
      return mLineHeight;
   return mPhysics.getSize().y / (F32)getLineCount();
}

F32 k2dTextObject::getLineWidth(GFont* font) const
{
   if (!font)
      return 0.0f;
   const F32 space = advanceOf(font, ' ');
   F32 widest = 0.0f, line = 0.0f;
   for (const UTF16* p = mText.getPtr(); *p; ++p)
   {
      if (*p == '\n')
      {
         widest = getMax(widest, line);
         line = 0.0f;
      }
      else if (*p == '\t')
         line += 3.0f * space;
      else
         line += advanceOf(font, *p);
   }
   return getMax(widest, line);
}

// The layout below computes the same width from the advances it has read.
F32 k2dTextObject::getNextWrapWidth(GFont* font, const UTF16* rest) const
{
   if (rest[0] == '\n')
      return 0.0f;
   U32 n = 0;
   while (!isWhiteSpace(rest[n]))
      ++n;
   // n - 1 wraps to the largest count when the rest starts with white
   // space: the whole rest is measured then.
   return (F32)font->getStrNWidth(rest, n - 1);
}

//------------------------------------------------------------------ layout

void k2dTextObject::calculateCharacterBounds()
{
   const U32 n = mText.length();
   if (mCharacterBounds.size() != n + 2)
      mCharacterBounds.setSize(n + 2);
   GFont* font = mFonts.empty() ? nullptr : mFonts[0].font.getObject();
   if (!font)
   {
      // Nothing to measure with: every box stays empty.
      for (CharBounds& box : mCharacterBounds)
         box = CharBounds();
      mBoundsDirty = false;
      return;
   }

   const UTF16* text = mText.getPtr();
   const F32 space = advanceOf(font, ' ');
   // Advances in font pixels as GFont::getStrNWidth counts them (a tab
   // three spaces, summed in U32), ASCII from a table of our own.
   U32 ascii[128];
   for (UTF16 c = 0; c < 128; ++c)
      ascii[c] = font->isValidChar(c) ? (U32)font->getCharInfo(c).xIncrement : 0;
   ascii[(U32)'\t'] = 3 * (U32)font->getCharInfo(' ').xIncrement;
   auto advanceAt = [&](U32 index) -> U32 {
      const UTF16 c = text[index];
      if (c < 128)
         return ascii[c];
      return font->isValidChar(c) ? (U32)font->getCharInfo(c).xIncrement : 0;
   };
   // The whole text's advances, measured once, the first time a wrap test
   // needs all of the rest.
   U32 total = 0;
   bool haveTotal = false;

   CharBounds* boxes = mCharacterBounds.address();
   const k2dVector ratio = getSizeRatio(font);
   const k2dVector& half = mPhysics.getHalfSize();
   const F32 pitch = mLineHeight + ratio.y * mLineSpacing;
   // Locals: the boxes written below could alias the members' floats.
   const F32 lineHeight = mLineHeight;
   const F32 spacing = mCharacterSpacing * ratio.x;
   const bool wrap = mWordWrap;
   // The pen on a line is its left edge plus the advances since the line
   // began plus the character spacing of each character but tabs: kept as
   // a sum and a count, so no float is carried from character to character.
   U32 before = 0;     // advances of the characters before i
   U32 lineBase = 0;   // advances before the line's first character
   U32 spaced = 0;
   U32 lineStart = 0;
   F32 penY = -half.y;
   bool firstWord = true;
   const F32 left = -half.x, scale = ratio.x;

   for (U32 i = 0; i < n; ++i)
   {
      const UTF16 c = text[i];
      const U32 advanceUnits = c < 128 ? ascii[c] : advanceAt(i);
      const F32 penX = left + (F32)(S32)(before - lineBase) * scale + (F32)spaced * spacing;
      CharBounds& box = boxes[i];
      if (c > ' ' && !(wrap && firstWord))
      {
         // The common case: a character that neither wraps nor breaks.
         box = CharBounds{penX, penY, (F32)(S32)advanceUnits * ratio.x, lineHeight};
         before += advanceUnits;
         ++spaced;
         continue;
      }
      box = CharBounds{penX, penY, 0.0f, lineHeight};
      if (isWhiteSpace(c))
         firstWord = false;

      bool breaks = false;
      if (c == '\t')
         box.width = 3.0f * space * ratio.x;
      else if (c == '\n')
      {
         alignText(lineStart, i, half.x);
         breaks = true;
      }
      else
      {
         const F32 advance = (F32)(S32)advanceUnits;
         box.width = advance * ratio.x;
         if (wrap && c == ' ')
         {
            // getNextWrapWidth over the rest: the next word without its
            // last character, or everything when white space follows.
            const U32 rest = i + 1;
            U32 width = 0;
            if (text[rest] != '\n')
            {
               U32 end = rest;
               while (!isWhiteSpace(text[end]))
                  ++end;
               if (end == rest)
               {
                  if (!haveTotal)
                  {
                     total = before;
                     for (U32 k = i; k < n; ++k)
                        total += advanceAt(k);
                     haveTotal = true;
                  }
                  width = total - before - advanceUnits;
               }
               else
               {
                  for (U32 k = rest; k + 1 < end; ++k)
                     width += advanceAt(k);
               }
            }
            // The space ends the line.
            breaks = penX + ((F32)(S32)width + space) * ratio.x > half.x;
            if (breaks)
               alignText(lineStart, i, half.x);
         }
         else if (wrap && firstWord && i + 1 < n && !isWhiteSpace(text[i + 1]) &&
                  penX + advance * ratio.x + (F32)(S32)advanceAt(i + 1) * ratio.x > half.x)
         {
            // A first word wider than the line breaks between characters
            // (and the rest of it may break again).
            breaks = true;
            alignText(lineStart, i + 1, half.x);
         }
      }
      before += advanceUnits;
      if (breaks)
      {
         lineStart = i + 1;
         lineBase = before;
         spaced = 0;
         penY += pitch;
         firstWord = true;
      }
      else if (c != '\t')
         ++spaced;
   }

   CharBounds& last = boxes[n];
   last.x = left + (F32)(S32)(before - lineBase) * scale + (F32)spaced * spacing;
   last.y = penY;
   last.width = 0.0f;
   last.height = lineHeight;
   alignText(lineStart, n + 1, half.x);
   mBoundsDirty = false;
}

void k2dTextObject::alignText(U32 first, U32 end, F32 halfWidth)
{
   CharBounds* boxes = mCharacterBounds.address();
   const F32 left = boxes[first].x;
   const F32 right = end > first ? boxes[end - 1].x + boxes[end - 1].width : left;
   const F32 lineWidth = right - left;
   const F32 width = mPhysics.getSize().x;
   F32 offset = 0.0f;
   switch (mTextAlign)
   {
   case ALIGN_LEFT:
      offset = -halfWidth - left;
      break;
   case ALIGN_CENTER:
      offset = -halfWidth + (width - lineWidth) * 0.5f - left;
      break;
   case ALIGN_RIGHT:
      offset = halfWidth - right;
      break;
   case ALIGN_JUSTIFY:
   {
      // Only lines ended by a wrap are spread.
      const U32 n = mText.length();
      if (end > n)
         return;
      const UTF16 next = mText.getPtr()[end];
      const F32 extra = width - lineWidth;
      if (next == 0 || next == '\n' || extra < 0.0f || end < first + 2)
         return;
      const UTF16* text = mText.getPtr();
      U32 spaces = 0;
      for (U32 j = first; j < end; ++j)
         if (text[j] == ' ')
            ++spaces;
      if (spaces)
      {
         const F32 gap = extra / (F32)spaces;
         F32 running = 0.0f;
         for (U32 j = first + 1; j < end; ++j)
         {
            boxes[j].x += running;
            if (text[j] == ' ')
            {
               running += gap;
               boxes[j - 1].width += running;
            }
         }
      }
      else
      {
         const F32 gap = extra / (F32)(end - first - 1);
         for (U32 j = first + 1; j < end; ++j)
         {
            boxes[j - 1].width += gap;
            boxes[j].x += (F32)(j - first) * gap;
         }
      }
      return;
   }
   default:
      return;
   }
   if (offset == 0.0f)
      return;
   // The box of the character that ended the line moves with it.
   const U32 last = getMin(end, mCharacterBounds.size() - 1);
   for (U32 j = first; j <= last; ++j)
      boxes[j].x += offset;
}

RectF k2dTextObject::getCharacterBounds(S32 index)
{
   if (mBoundsDirty)
      calculateCharacterBounds();
   if (index < 0 || (U32)index >= mCharacterBounds.size())
      return RectF(0.0f, 0.0f, 0.0f, 0.0f);
   const CharBounds& box = mCharacterBounds[(U32)index];
   const k2dVector& position = mPhysics.getRenderTickPosition();
   return RectF(box.x + position.x, box.y + position.y, box.width, box.height);
}

//------------------------------------------------------------------ sizing

void k2dTextObject::resizeBox(const k2dVector& size)
{
   Parent::setSize(size);
   updateSpatialConfig(true);
}

void k2dTextObject::autoSize()
{
   if (mFonts.empty() || mWordWrap)
      return;
   GFont* font = mFonts[0].font.getObject();
   if (!font)
      return;
   const k2dVector ratio = getSizeRatio(font);
   const k2dVector old = mPhysics.getSize();
   // An empty text keeps its width: a box of no width would turn the next
   // resize's scale, and so the aspect ratio, into an enormous number.
   const F32 width = mText.length() == 0 ? old.x : getLineWidth(font) * mAspectRatio * ratio.y;
   const k2dVector size(width, (F32)getLineCount() * (mLineHeight + mLineSpacing));
   k2dVector position = mPhysics.getPosition();
   const F32 dx = (size.x - old.x) * 0.5f;
   switch (mTextAlign)
   {
   case ALIGN_LEFT:
   case ALIGN_JUSTIFY:
      position.x += dx;
      position.y += (size.y - old.y) * 0.5f;
      break;
   case ALIGN_RIGHT:
      position.x -= dx;
      position.y += (size.y - old.y) * 0.5f;
      break;
   case ALIGN_CENTER:
      position.y += (size.y - old.y) * 0.5f;
      break;
   default:
      break;
   }
   Parent::setSize(size);
   setPosition(position);
   updateSpatialConfig(true);
   mAutoSize = true;
   mBoundsDirty = true;
}

void k2dTextObject::setSize(const k2dVector& size)
{
   // Scaled by the size the body keeps (never zero: the body refuses sizes
   // of nothing), so the text's scale stays finite.
   const k2dVector old = mPhysics.getSize();
   Parent::setSize(size);
   const k2dVector& now = mPhysics.getSize();
   const F32 sx = now.x / old.x;
   const F32 sy = now.y / old.y;
   mAspectRatio *= sx / sy;
   mLineHeight *= sy;
   mBoundsDirty = true;
}

void k2dTextObject::setLineHeight(F32 height)
{
   // With no positive old height there is nothing to scale by.
   if (!mWordWrap && mIntegrated && mLineHeight > 0.0f)
      resizeBox(mPhysics.getSize() * (height / mLineHeight));
   mLineHeight = height;
   mBoundsDirty = true;
}

void k2dTextObject::setAspectRatio(F32 ratio)
{
   if (!mWordWrap && mIntegrated && mAspectRatio > 0.0f)
   {
      const k2dVector& size = mPhysics.getSize();
      resizeBox(k2dVector(ratio / mAspectRatio * size.x, size.y));
   }
   mAspectRatio = ratio;
   mBoundsDirty = true;
}

void k2dTextObject::setWordWrap(bool wrap)
{
   mBoundsDirty = true;
   mWordWrap = wrap;
   if (wrap)
      mAutoSize = false;
   else
      autoSize();
}
