#include "core/jsonString.h"

namespace
{
/// The length of the well-formed UTF-8 sequence at text (1 to 4 bytes), or
/// 0 when the bytes there are not one: a stray continuation byte, a
/// sequence cut short, an overlong form, a surrogate or a code point above
/// U+10FFFF.
unsigned validSequenceLength(const unsigned char* text)
{
   const unsigned char c = text[0];
   if (c < 0x80)
      return 1;
   unsigned length;
   unsigned char low = 0x80, high = 0xBF;   // the range of the second byte
   if (c >= 0xC2 && c <= 0xDF)
      length = 2;
   else if (c >= 0xE0 && c <= 0xEF)
   {
      length = 3;
      if (c == 0xE0)
         low = 0xA0;
      else if (c == 0xED)
         high = 0x9F;
   }
   else if (c >= 0xF0 && c <= 0xF4)
   {
      length = 4;
      if (c == 0xF0)
         low = 0x90;
      else if (c == 0xF4)
         high = 0x8F;
   }
   else
      return 0;
   if (text[1] < low || text[1] > high)
      return 0;
   for (unsigned i = 2; i < length; i++)
      if (text[i] < 0x80 || text[i] > 0xBF)
         return 0;
   return length;
}
}

namespace Json
{
void appendEscaped(std::string& out, const char* text)
{
   static const char hex[] = "0123456789abcdef";
   if (!text)
      return;
   const unsigned char* walk = reinterpret_cast<const unsigned char*>(text);
   while (*walk)
   {
      const unsigned char c = *walk;
      if (c == '"' || c == '\\')
      {
         out += '\\';
         out += (char)c;
      }
      else if (c == '\n')
         out += "\\n";
      else if (c == '\t')
         out += "\\t";
      else if (c < 0x20)
      {
         out += "\\u00";
         out += hex[c >> 4];
         out += hex[c & 15];
      }
      else if (c >= 0x80)
      {
         // JSON text is UTF-8: a byte that starts no well-formed sequence
         // becomes U+FFFD, the replacement character.
         const unsigned length = validSequenceLength(walk);
         if (!length)
         {
            out += "\xEF\xBF\xBD";
            walk++;
            continue;
         }
         out.append(reinterpret_cast<const char*>(walk), length);
         walk += length;
         continue;
      }
      else
         out += (char)c;
      walk++;
   }
}

std::string quoted(const char* text)
{
   std::string out = "\"";
   appendEscaped(out, text);
   out += '"';
   return out;
}
}
