/*
 * Supplies the engine's C-string, number-text and formatted-output helpers, most of them direct
 * passes to the C library. The case-blind compares share one constant fold table and one C-locale
 * object, so their answers do not hang on the process locale. Number reading tries an exact fast
 * path before the library, and the formatted writers funnel through one bounded routine that
 * reports what was really stored. The library's number conversions follow the process-wide numeric
 * locale, so that locale has to be forced to "C" before number text is read or written.
 */
#include "platform/platform.h"
#include "platform/platformAssert.h"

#include "console/scriptNumbers.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

U32 dStrlen(const char* str)
{
   return str ? (U32)std::strlen(str) : 0;
}

U32 dStrlen(const UTF16* str)
{
   if (!str)
      return 0;
   // Counts 16-bit units, not characters: a surrogate pair adds 2.
   U32 n = 0;
   while (str[n])
      n++;
   return n;
}

char* dStrcpy(char* dst, const char* src) { return std::strcpy(dst, src); }
// As with strncpy, a source of len or more bytes leaves dst without a terminator, and a shorter
// one is padded with zeros up to len.
char* dStrncpy(char* dst, const char* src, U32 len) { return std::strncpy(dst, src, len); }
char* dStrcat(char* dst, const char* src) { return std::strcat(dst, src); }
// Here len limits the bytes taken from src, not the size of dst; the terminator is written in
// addition.
char* dStrncat(char* dst, const char* src, U32 len) { return std::strncat(dst, src, len); }
S32 dStrcmp(const char* a, const char* b) { return std::strcmp(a, b); }
S32 dStrncmp(const char* a, const char* b, U32 len) { return std::strncmp(a, b, len); }

S32 dStrcmp(const UTF16* a, const UTF16* b)
{
   for (;; a++, b++)
   {
      // The difference of two 16-bit values fits an S32, so it carries sign and distance: "a"
      // against "c" gives -2.
      if (*a != *b)
         return (S32)(U16)*a - (S32)(U16)*b;
      if (!*a)
         return 0;
   }
}

namespace
{
// Lower-case table of the C locale (the engine never changes LC_CTYPE, so
// this is exactly what tolower gives): only 'A'..'Z' fold.
struct LowerTable
{
   U8 t[256];
   // Being constexpr, the table is filled at compile time and is ready for callers that run during
   // static initialisation.
   constexpr LowerTable() : t()
   {
      for (U32 c = 0; c < 256; c++)
         t[c] = (U8)((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
   }
};
constexpr LowerTable gLower;

// Compares lowered bytes as signed 8-bit values, so bytes of 0x80 and above
// order before all ASCII.
inline S32 compareNoCase(const U8* a, const U8* b, U32 len)
{
   for (U32 i = 0; i < len; i++)
   {
      // Byte 0xE9 reads as -23 here, so it sorts before 'a' (97) and even before the terminator
      // (0).
      S8 la = (S8)gLower.t[a[i]];
      S8 lb = (S8)gLower.t[b[i]];
      if (la != lb)
         return la < lb ? -1 : 1;
      // Both bytes are equal at this point, so one zero means both texts ended together.
      if (!la)
         return 0;
   }
   return 0;
}
}

// Texts that differ without case mostly differ in their first byte, which is
// settled here. Otherwise equality is the C library's case-insensitive compare
// in the C locale (vectorised in most C libraries, and the same predicate as
// ours); only when the texts differ is the order worked out by our own walk.
// A function-local object, so callers during static initialisation find it made.
static locale_t cLocale()
{
   // Made once on first use and kept for the life of the process; every compare shares it.
   static const locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
   return loc;
}

S32 dStrnicmp(const char* a, const char* b, U32 len)
{
   // With no bytes to compare the texts count as equal, and neither pointer is read.
   if (!len)
      return 0;
   S8 la = (S8)gLower.t[(U8)a[0]];
   S8 lb = (S8)gLower.t[(U8)b[0]];
   if (la != lb)
      return la < lb ? -1 : 1;
   // Only zero or non-zero is used: the library's sign may order bytes of 0x80 and above the other
   // way.
   if (!strncasecmp_l(a, b, len, cLocale()))
      return 0;
   return compareNoCase((const U8*)a, (const U8*)b, len);
}

S32 dStricmp(const char* a, const char* b)
{
   S8 la = (S8)gLower.t[(U8)a[0]];
   S8 lb = (S8)gLower.t[(U8)b[0]];
   if (la != lb)
      return la < lb ? -1 : 1;
   if (!strcasecmp_l(a, b, cLocale()))
      return 0;
   // No length limit is needed, as the texts are known to differ and the walk stops at that
   // difference.
   return compareNoCase((const U8*)a, (const U8*)b, U32_MAX);
}

const char* dStrchr(const char* str, S32 c) { return std::strchr(str, c); }
char* dStrchr(char* str, S32 c) { return std::strchr(str, c); }
const char* dStrrchr(const char* str, S32 c) { return std::strrchr(str, c); }
char* dStrrchr(char* str, S32 c) { return std::strrchr(str, c); }
const char* dStrstr(const char* str, const char* pattern) { return std::strstr(str, pattern); }
char* dStrstr(char* str, const char* pattern) { return std::strstr(str, pattern); }
U32 dStrcspn(const char* str, const char* set) { return (U32)std::strcspn(str, set); }
// strtok writes terminators into str and keeps its position in library state, so one scan must
// finish before another begins; a null str continues the current one.
char* dStrtok(char* str, const char* delim) { return std::strtok(str, delim); }

char* dStrupr(char* str)
{
   // The cast keeps bytes of 0x80 and above from reaching toupper as negative values, which it
   // does not accept.
   for (char* p = str; *p; p++)
      *p = (char)std::toupper((unsigned char)*p);
   return str;
}

char* dStrlwr(char* str)
{
   for (char* p = str; *p; p++)
      *p = (char)std::tolower((unsigned char)*p);
   return str;
}

void dStrrev(char* str)
{
   S32 len = (S32)dStrlen(str);
   // Stops before the middle, so length 5 swaps pairs 0-4 and 1-3; empty or null text swaps
   // nothing.
   for (S32 i = 0; i < len - 1 - i; i++)
   {
      char t = str[i];
      str[i] = str[len - 1 - i];
      str[len - 1 - i] = t;
   }
}

void dItoa(S32 value, char* buffer)
{
   // Negating as unsigned avoids signed overflow: -2147483648 gives 2147483648.
   U32 magnitude = value < 0 ? 0u - (U32)value : (U32)value;
   char* p = buffer;
   // Digits come out lowest first with the sign last, then get reversed: -120 is built as "021-".
   // Running the body once first makes 0 print as "0". The buffer needs up to 12 bytes.
   do
   {
      *p++ = (char)('0' + magnitude % 10);
      magnitude /= 10;
   } while (magnitude);
   if (value < 0)
      *p++ = '-';
   *p = 0;
   dStrrev(buffer);
}

// Joins the given strings into dst, whose whole capacity is size. The list must end with a null
// pointer.
char* dStrcpyl(char* dst, U32 size, ...)
{
   if (!size)
      return dst;
   va_list args;
   va_start(args, size);
   U32 used = 0;
   const char* src;
   while ((src = va_arg(args, const char*)) != nullptr)
   {
      // One byte stays free for the terminator: size 4 with "ab" and "cd" gives "abc".
      while (*src && used < size - 1)
         dst[used++] = *src++;
      if (used >= size - 1)
         break;
   }
   va_end(args);
   dst[used] = 0;
   return dst;
}

char* dStrdup_r(const char* src, const char* fileName, U32 lineNumber)
{
   // The extra byte carries the terminator along; the caller owns the copy.
   U32 len = dStrlen(src) + 1;
   char* copy = (char*)dMalloc_r(len, fileName, lineNumber);
   dMemcpy(copy, src, len);
   return copy;
}

S32 dAtoi(const char* str) { return str ? std::atoi(str) : 0; }
F32 dAtof(const char* str)
{
   if (!str)
      return 0.0f;
   // A plain decimal that one exact double operation gives is read here;
   // anything else by the library.
   ScriptNumbers::PlainDecimal d;
   if (ScriptNumbers::parsePlainDecimal(str, d))
   {
      bool exact;
      // A result not marked exact is dropped, and the text is read again by atof below.
      const F32 value = ScriptNumbers::decimalToFloatThroughDouble(d, exact);
      if (exact)
         return value;
   }
   return (F32)std::atof(str);
}

bool dAtob(const char* str)
{
   if (!str)
      return false;
   // "0" and "1", the texts truth values are written as, answer at once.
   if ((str[0] == '0' || str[0] == '1') && !str[1])
      return str[0] == '1';
   // Other text counts by its leading integer: "2x" is true, "yes" and "0.5" are false.
   return !dStricmp(str, "true") || !dStricmp(str, "1") || dAtoi(str) != 0;
}

S32 dVsprintf(char* buffer, U32 size, const char* format, va_list args)
{
   if (!size)
      return 0;
   S32 n = std::vsnprintf(buffer, size, format, args);
   // A negative count is a formatting error; the buffer is left as an empty string.
   if (n < 0)
   {
      buffer[0] = 0;
      return 0;
   }
   // vsnprintf returns the length it wanted, so cut text is reported as stored: 10 characters into
   // size 8 return 7. Callers can therefore advance by the result.
   return (U32)n < size ? n : (S32)(size - 1);
}

S32 dSprintf(char* buffer, U32 size, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   S32 n = dVsprintf(buffer, size, format, args);
   va_end(args);
   return n;
}

S32 dSscanf(const char* buffer, const char* format, ...)
{
   va_list args;
   va_start(args, format);
   S32 n = std::vsscanf(buffer, format, args);
   va_end(args);
   return n;
}

S32 dPrintf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   S32 n = std::vprintf(format, args);
   va_end(args);
   return n;
}

bool dIsdigit(char c) { return c >= '0' && c <= '9'; }
bool dIsalpha(char c) { return std::isalpha((unsigned char)c) != 0; }
bool dIsalnum(char c) { return std::isalnum((unsigned char)c) != 0; }
bool dIsspace(char c) { return std::isspace((unsigned char)c) != 0; }
char dToupper(char c) { return (char)std::toupper((unsigned char)c); }
char dTolower(char c) { return (char)std::tolower((unsigned char)c); }

void dQsort(void* base, U32 count, U32 size, S32 (*compare)(const void*, const void*))
{
   // qsort is not stable: elements that compare equal may end in any order.
   std::qsort(base, count, size, compare);
}

const char* getCharSetName(S32 charSet)
{
   // The index is the character set's number, so entries must keep their places.
   static const char* const names[] = {"ansi",   "symbol", "shiftjis", "hangeul",    "hangul",     "gb2312", "chinesebig5",
                                       "oem",    "johab",  "hebrew",   "arabic",     "greek",      "turkish",
                                       "vietnamese", "thai", "easteurope", "russian", "mac",       "baltic"};
   if (charSet >= 0 && charSet < (S32)KORVANE_ARRAY_SIZE(names))
      return names[charSet];
   AssertFatal(false, "getCharSetName - unknown charset! Update table in platformString!");
   return "";
}

void dForceCNumericLocale()
{
   // Keeps "." as the decimal point in atof, printf and scanf; a later setlocale on LC_NUMERIC
   // would undo it.
   std::setlocale(LC_NUMERIC, "C");
}
