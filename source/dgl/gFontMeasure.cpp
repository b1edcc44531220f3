// Measuring and breaking text with a font's glyph advances.

#include "dgl/gFont.h"

#include "core/frameAllocator.h"
#include "core/unicode.h"
#include "platform/platform.h"

namespace
{
// Measures text by adding up glyph advances and finds where a line must break. The UTF-8 forms
// convert into scratch memory and the forms without a length count one, so the work ends in the
// UTF-16 getStrNWidth. Characters already in the table are read straight from the records; others
// go through isValidChar and getCharInfo, so measuring can load glyphs and move the records.
U32 utf16Length(const UTF16* text)
{
   U32 length = 0;
   while (text[length])
      length++;
   return length;
}

/// The text converted into scratch memory (n + 1 units); the units written.
struct Utf16Copy
{
   // Must stay declared before length: members are initialised in declaration order, and length's
   // conversion writes into this buffer. A UTF-8 byte yields at most one UTF-16 unit, so n + 1
   // leaves room for the terminator.
   FrameScratch<UTF16> units;
   U32 length;
   Utf16Copy(const UTF8* text, U32 n) : units((U64)n + 1), length(convertUTF8toUTF16(text, units.address(), n + 1)) {}
};
}

U32 GFont::getStrWidth(const UTF8* in_pString)
{
   if (!in_pString || !*in_pString)
      return 0;
   return getStrNWidth(in_pString, dStrlen(in_pString));
}

U32 GFont::getStrWidth(const UTF16* in_pString)
{
   if (!in_pString || !*in_pString)
      return 0;
   return getStrNWidth(in_pString, utf16Length(in_pString));
}

U32 GFont::getStrNWidth(const UTF8* str, U32 n)
{
   if (!str || !n || !*str)
      return 0;
   Utf16Copy copy(str, n);
   return getStrNWidth(copy.units.address(), copy.length);
}

U32 GFont::getStrNWidth(const UTF16* str, U32 n)
{
   if (!str || !n || !str[0])
      return 0;
   U32 width = 0;
   // Locals, so the loop does not reload them after every store.
   const U32* table = mRemapTable;
   const PlatformFont::CharInfo* glyphs = mCharInfoList.address();
   for (U32 i = 0; i < n && str[i]; i++)
   {
      const UTF16 c = str[i];
      const U32 index = table[c];
      // A tab with its own glyph uses that advance; one without counts as three spaces, so a space
      // of 4 pixels makes it 12.
      if (index != Unmapped)
         width += (U32)glyphs[index].xIncrement;
      else
      {
         // Loading a glyph may move the records.
         if (isValidChar(c))
            width += (U32)getCharInfo(c).xIncrement;
         else if (c == '\t')
            width += 3 * (U32)getCharInfo(' ').xIncrement;
         glyphs = mCharInfoList.address();
      }
   }
   return width;
}

U32 GFont::getStrWidthPrecise(const UTF8* in_pString)
{
   if (!in_pString || !*in_pString)
      return 0;
   return getStrNWidthPrecise(in_pString, dStrlen(in_pString));
}

U32 GFont::getStrWidthPrecise(const UTF16* in_pString)
{
   if (!in_pString || !*in_pString)
      return 0;
   return getStrNWidthPrecise(in_pString, utf16Length(in_pString));
}

U32 GFont::getStrNWidthPrecise(const UTF8* str, U32 n)
{
   if (!str || !n || !*str)
      return 0;
   Utf16Copy copy(str, n);
   return getStrNWidthPrecise(copy.units.address(), copy.length);
}

U32 GFont::getStrNWidthPrecise(const UTF16* str, U32 n)
{
   if (!str || !n || !str[0])
      return 0;
   U32 width = getStrNWidth(str, n);
   U32 stop = 0;
   while (stop < n && str[stop])
      stop++;
   // A last glyph whose bitmap overhangs its advance widens the text.
   const UTF16 c = str[getMin(stop, n - 1)];
   if (isValidChar(c))
   {
      const PlatformFont::CharInfo& ci = getCharInfo(c);
      // An advance of 7 under a bitmap 9 wide adds 2. The signed 64-bit comparison keeps a
      // negative advance from looking huge.
      if ((S64)ci.xIncrement < (S64)ci.width)
         width += ci.width - (U32)ci.xIncrement;
   }
   return width;
}

// width counts down as the room left. With 20 pixels and glyphs of 8, the room goes 12, then 4,
// and the third glyph does not fit, so the result is 2. A first glyph that is too wide gives 0.
U32 GFont::getBreakPos(const UTF16* string, U32 strlen, U32 width, bool breakOnWhitespace)
{
   if (!string)
      return 0;
   U32 lastBreak = 0;
   bool sawSpace = false;
   const U32* table = mRemapTable;
   const PlatformFont::CharInfo* glyphs = mCharInfoList.address();
   U32 i = 0;
   for (; i < strlen && string[i]; i++)
   {
      UTF16 c = string[i];
      if (c == '\t')
         c = ' ';
      const U32 index = table[c];
      const PlatformFont::CharInfo* ci;
      if (index != Unmapped)
         ci = glyphs + index;
      else if (isValidChar(c))
      {
         ci = &getCharInfo(c);
         glyphs = mCharInfoList.address();
      }
      else
         continue;
      if (c == ' ')
      {
         // Set before the fit test, so a space that itself overflows still allows a break just
         // after it.
         lastBreak = i + 1;
         sawSpace = true;
      }
      // Fits when the room left holds both its bitmap and its advance.
      const U32 advance = ci->xIncrement > 0 ? (U32)ci->xIncrement : 0;
      if (width < getMax(ci->width, advance))
         return (breakOnWhitespace && sawSpace) ? lastBreak : i;
      // The test above keeps this from going below zero; a negative advance gives room back.
      width -= (U32)ci->xIncrement;
   }
   return i;
}
