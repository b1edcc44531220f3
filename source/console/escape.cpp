// Escape sequences of script text: collapsed when a literal is scanned,
// expanded wherever text is written back out as script.

#include "console/compiler.h"
#include "platform/platform.h"

S32 getHexDigit(char c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   return -1;
}

namespace
{
// Bytes written for the colour escapes \c0 to \c9.
const char gColorCodes[10] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0E};
}

bool collapseEscape(char* buf)
{
   char* src = buf;
   char* dst = buf;
   while (*src)
   {
      if (*src != '\\')
      {
         *dst++ = *src++;
         continue;
      }
      char c = src[1];
      switch (c)
      {
      case 0:
         // A lone backslash ends the text: nothing follows it to escape.
         *dst = 0;
         return false;
      case 'x':
      {
         S32 hi = getHexDigit(src[2]);
         if (hi < 0)
         {
            *dst = 0;
            return false;
         }
         S32 lo = getHexDigit(src[3]);
         if (lo < 0)
         {
            *dst = 0;
            return false;
         }
         *dst++ = (char)(hi * 16 + lo);
         src += 4;
         break;
      }
      case 'c':
      {
         char code = src[2];
         if (code == 'r')
            *dst++ = 0x0F;
         else if (code == 'p')
            *dst++ = 0x10;
         else if (code == 'o')
            *dst++ = 0x11;
         else if (code >= '0' && code <= '9')
         {
            if (code == '0' && src == buf)
            {
               // A leading \c0 becomes 0x02 0x01 (three bytes in, two out).
               *dst++ = 0x02;
               *dst++ = 0x01;
            }
            else
               *dst++ = gColorCodes[code - '0'];
         }
         else
         {
            *dst = 0;
            return false;
         }
         src += 3;
         break;
      }
      case 'r':
         *dst++ = '\r';
         src += 2;
         break;
      case 'n':
         *dst++ = '\n';
         src += 2;
         break;
      case 't':
         *dst++ = '\t';
         src += 2;
         break;
      default:
         *dst++ = c;
         src += 2;
         break;
      }
   }
   *dst = 0;
   return true;
}

void expandEscape(char* dst, const char* src)
{
   static const char hex[] = "0123456789ABCDEF";
   const U8* s = reinterpret_cast<const U8*>(src);
   const U8* start = s;
   for (; *s; s++)
   {
      U8 c = *s;
      switch (c)
      {
      case '\t': *dst++ = '\\'; *dst++ = 't'; continue;
      case '\n': *dst++ = '\\'; *dst++ = 'n'; continue;
      case '\r': *dst++ = '\\'; *dst++ = 'r'; continue;
      case '"':
      case '\'':
      case '\\':
         *dst++ = '\\';
         *dst++ = (char)c;
         continue;
      default:
         break;
      }
      // A leading 0x01 is written in hex: "\c0" at the very start would
      // collapse to 0x02 0x01.
      if (c >= 0x01 && c <= 0x07 && !(c == 0x01 && s == start))
      {
         *dst++ = '\\';
         *dst++ = 'c';
         *dst++ = (char)('0' + c - 1);
      }
      else if (c == 0x0B || c == 0x0C || c == 0x0E)
      {
         *dst++ = '\\';
         *dst++ = 'c';
         *dst++ = c == 0x0B ? '7' : c == 0x0C ? '8' : '9';
      }
      else if (c == 0x0F)
      {
         *dst++ = '\\';
         *dst++ = 'c';
         *dst++ = 'r';
      }
      else if (c < 0x20)
      {
         *dst++ = '\\';
         *dst++ = 'x';
         *dst++ = hex[c >> 4];
         *dst++ = hex[c & 0xF];
      }
      else
         *dst++ = (char)c;
   }
   *dst = 0;
}
