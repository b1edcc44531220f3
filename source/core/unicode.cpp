#include "core/unicode.h"
#include "core/frameAllocator.h"
#include "platform/platform.h"

namespace
{
// Sequence length started by a byte, indexed by the byte shifted right by one:
// 0x00-0x7F 1; 0x80-0xBF (continuation) 0; 0xC0-0xDF 2; 0xE0-0xEF 3;
// 0xF0-0xF7 4; 0xF8-0xFB 5; 0xFC-0xFD 6; 0xFE-0xFF 0.
const U8 sFirstByteLength[128] = {
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 6, 0,
};

// Surrogate kind of a 16-bit unit, indexed by the unit shifted right by 10:
// 1 for high surrogates (0xD800-0xDBFF), 2 for low ones (0xDC00-0xDFFF).
enum
{
   NotSurrogate = 0,
   HighSurrogate = 1,
   LowSurrogate = 2
};
const U8 sSurrogate[64] = {
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Payload bits of the first byte by sequence length (index 0: a continuation byte).
const U8 sByteMask[8] = {0x3F, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01, 0x00};

// Smallest value each sequence length may carry; anything below is an
// overlong form and decodes to the replacement character.
const U32 sMinValue[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

inline bool isBMPCharacter(UTF32 cp)
{
   return cp <= 0xFFFF && (cp < 0xD800 || cp > 0xDFFF);
}
}

UTF32 oneUTF8toUTF32(const UTF8* text, U32* bytesWalked)
{
   U32 walked = 1;
   UTF32 result;
   const U8* p = reinterpret_cast<const U8*>(text);
   U8 first = p[0];
   U32 n;
   if (first < 0x80)
      result = first;
   else if ((n = sFirstByteLength[first >> 1]) == 0)
      result = kReplacementChar;
   else
   {
      result = first & sByteMask[n];
      for (U32 i = 1; i < n; i++)
      {
         // The terminator is not a continuation byte, so this never reads
         // past the end of the text.
         if (!isUTF8ContinuationByte(p[i]))
         {
            result = kReplacementChar;
            n = 1;
            break;
         }
         result = (result << 6) | (p[i] & 0x3F);
      }
      walked = n;
      if (n > 1 && (result < sMinValue[n] || !isBMPCharacter(result)))
         result = kReplacementChar;
   }
   if (bytesWalked)
      *bytesWalked = walked;
   return result;
}

UTF32 oneUTF16toUTF32(const UTF16* text, U32* unitsWalked)
{
   U32 walked = 1;
   UTF32 result = text[0];
   switch (sSurrogate[text[0] >> 10])
   {
   case HighSurrogate:
      // A pair encodes a code point above U+FFFF, which the engine does not
      // keep; a high surrogate alone is malformed. Both become U+FFFD.
      if (sSurrogate[text[1] >> 10] == LowSurrogate)
         walked = 2;
      result = kReplacementChar;
      break;
   case LowSurrogate:
      result = kReplacementChar;
      break;
   default:
      break;
   }
   if (unitsWalked)
      *unitsWalked = walked;
   return result;
}

UTF16 oneUTF32toUTF16(UTF32 codepoint)
{
   return isBMPCharacter(codepoint) ? (UTF16)codepoint : (UTF16)kReplacementChar;
}

U32 oneUTF32toUTF8(UTF32 codepoint, UTF8* out)
{
   if (!isBMPCharacter(codepoint))
      codepoint = kReplacementChar;
   U32 n = codepoint < 0x80 ? 1 : codepoint < 0x800 ? 2 : 3;
   U8* p = reinterpret_cast<U8*>(out);
   for (U32 i = n - 1; i > 0; i--)
   {
      p[i] = (U8)(0x80 | (codepoint & 0x3F));
      codepoint >>= 6;
   }
   p[0] = (U8)((codepoint & sByteMask[n]) | (((U32)~sByteMask[n] << 1) & 0xFF));
   return n;
}

U32 convertUTF8toUTF16(const UTF8* text, UTF16* out, U32 size)
{
   if (!out || !size)
      return 0;
   U32 written = 0;
   if (text)
   {
      const U8* p = reinterpret_cast<const U8*>(text);
      while (*p && written < size)
      {
         if (*p < 0x80)
         {
            out[written++] = *p++;
            continue;
         }
         U32 walked;
         out[written++] = (UTF16)oneUTF8toUTF32(reinterpret_cast<const UTF8*>(p), &walked);
         p += walked;
      }
   }
   U32 end = getMin(written, size - 1);
   out[end] = 0;
   return end;
}

U32 convertUTF16toUTF8(const UTF16* text, UTF8* out, U32 size)
{
   if (!out || !size)
      return 0;
   U32 written = 0;
   if (text)
   {
      while (*text && (U64)written + 3 < size)
      {
         if (*text < 0x80)
         {
            out[written++] = (UTF8)*text++;
            continue;
         }
         U32 walked;
         UTF32 cp = oneUTF16toUTF32(text, &walked);
         text += walked;
         written += oneUTF32toUTF8(cp, out + written);
      }
   }
   U32 end = getMin(written, size - 1);
   out[end] = 0;
   return end;
}

UTF16* convertUTF8toUTF16(const UTF8* text)
{
   // Every character takes at least one byte, so length + 1 units hold any text.
   U32 len = dStrlen(text);
   FrameScratch<UTF16> scratch((U64)len + 1);
   U32 n = convertUTF8toUTF16(text, scratch, len + 1);
   UTF16* result = new UTF16[n + 1];
   dMemcpy(result, scratch.address(), (n + 1) * sizeof(UTF16));
   return result;
}

UTF8* convertUTF16toUTF8(const UTF16* text)
{
   // Every unit becomes at most three bytes.
   U32 len = dStrlen(text);
   U64 room = (U64)len * 3 + 1;
   AssertFatal(room <= U32_MAX, "convertUTF16toUTF8 - text too long");
   FrameScratch<UTF8> scratch(room);
   U32 n = convertUTF16toUTF8(text, scratch, (U32)room);
   UTF8* result = new UTF8[n + 1];
   dMemcpy(result, scratch.address(), n + 1);
   return result;
}

const UTF8* getNthCodepoint(const UTF8* text, U32 n)
{
   const U8* p = reinterpret_cast<const U8*>(text);
   U32 seen = 0;
   for (; *p; p++)
   {
      if (isUTF8ContinuationByte(*p))
         continue;
      if (seen == n)
         break;
      seen++;
   }
   return reinterpret_cast<const UTF8*>(p);
}
