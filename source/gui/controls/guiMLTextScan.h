#ifndef _KORVANE_GUIMLTEXTSCAN_H_
#define _KORVANE_GUIMLTEXTSCAN_H_

// Reading the markup's tags on UTF-16 units: tag names matched without
// case, arguments up to their terminator, integers saturated to 32 bits
// and colour digits. Shared by the layout and by StripMLControlChars.

#include "core/color.h"
#include "platform/types.h"

namespace MLText
{
/// Whether the units at pos start with the ASCII name, ignoring case.
/// Never reads past the text's terminating 0.
inline bool matchName(const UTF16* text, U32 pos, const char* name)
{
   for (U32 i = 0; name[i]; i++)
   {
      UTF16 c = text[pos + i];
      if (!c)
         return false;
      if (c >= 'A' && c <= 'Z')
         c = (UTF16)(c - 'A' + 'a');
      char n = name[i];
      if (n >= 'A' && n <= 'Z')
         n = (char)(n - 'A' + 'a');
      if (c != (UTF16)(U8)n)
         return false;
   }
   return true;
}

/// The length of the argument at pos up to the terminator; -1 when it is
/// empty or the end, a newline, ":" or ">" comes first.
inline S32 scanArg(const UTF16* text, U32 pos, UTF16 terminator)
{
   U32 i = pos;
   for (;; i++)
   {
      const UTF16 c = text[i];
      if (c == terminator)
         break;
      if (!c || c == '\n' || c == ':' || c == '>')
         return -1;
   }
   return i == pos ? -1 : (S32)(i - pos);
}

/// The integer the units start with (spaces, a sign, digits), saturated to
/// the 32-bit range; 0 without digits.
inline S32 readInt(const UTF16* text, U32 len)
{
   U32 i = 0;
   while (i < len && (text[i] == ' ' || text[i] == '\t'))
      i++;
   bool negative = false;
   if (i < len && (text[i] == '-' || text[i] == '+'))
      negative = text[i++] == '-';
   S64 value = 0;
   for (; i < len && text[i] >= '0' && text[i] <= '9'; i++)
   {
      value = value * 10 + (text[i] - '0');
      if (value > (S64)0x80000000LL)
         value = (S64)0x80000000LL;
   }
   if (negative)
      value = -value;
   if (value > 0x7FFFFFFF)
      value = 0x7FFFFFFF;
   return (S32)value;
}

/// The value kept to the 32-bit range.
inline S32 saturate(S64 value)
{
   if (value < (S64)-0x7FFFFFFF - 1)
      return -0x7FFFFFFF - 1;
   if (value > (S64)0x7FFFFFFF)
      return 0x7FFFFFFF;
   return (S32)value;
}

/// "0"-"9" 0-9, "A"-"Z" and "a"-"z" 10-35, else -1.
inline S32 digitValue(UTF16 c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'A' && c <= 'Z')
      return c - 'A' + 10;
   if (c >= 'a' && c <= 'z')
      return c - 'a' + 10;
   return -1;
}

/// One 8-bit component from two digits.
inline U8 colorComponent(UTF16 high, UTF16 low)
{
   return (U8)(digitValue(high) * 16 + digitValue(low));
}

/// A colour of 6 or 8 digits (alpha 255 by default); false for any other length.
inline bool readColor(const UTF16* text, U32 len, ColorI& out)
{
   if (len != 6 && len != 8)
      return false;
   out.red = colorComponent(text[0], text[1]);
   out.green = colorComponent(text[2], text[3]);
   out.blue = colorComponent(text[4], text[5]);
   out.alpha = len == 8 ? colorComponent(text[6], text[7]) : (U8)255;
   return true;
}

/// Whether the unit ends a text token.
inline bool isSpecial(UTF16 c)
{
   return !c || c == '\t' || c == '\n' || c == '<';
}
}

#endif
