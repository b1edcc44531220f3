#ifndef _KORVANE_SCRIPTNUMBERS_H_
#define _KORVANE_SCRIPTNUMBERS_H_

// Numbers as script texts: dAtoi, dAtof, "%d" and "%g" with fast paths for
// plain decimal integers, the commonest values by far. Every fast path gives
// exactly what the general routine gives; anything else goes to it.

#include <cmath>
#include <cstring>

#include "platform/platform.h"

namespace ScriptNumbers
{
/// Digits of a plain decimal integer ("-"? digits, nothing else): the value
/// and true, for at most maxDigits digits.
inline bool parsePlainInteger(const char* s, S64& value, U32 maxDigits)
{
   const char* p = s;
   bool negative = *p == '-';
   if (negative)
      p++;
   U64 v = 0;
   U32 digits = 0;
   while ((U8)(*p - '0') <= 9)
   {
      v = v * 10 + (U32)(*p++ - '0');
      if (++digits > maxDigits)
         return false;
   }
   if (*p || !digits)
      return false;
   value = negative ? -(S64)v : (S64)v;
   return true;
}

/// True when a text cannot start a number for atoi or atof: after leading
/// white space, no digit, sign or point (nor the i or n of "inf" and "nan").
inline bool startsWithoutNumber(const char* s)
{
   while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
      s++;
   char c = *s;
   if ((U8)(c - '0') <= 9 || c == '-' || c == '+' || c == '.')
      return false;
   return c != 'i' && c != 'I' && c != 'n' && c != 'N';
}

/// dAtoi.
inline S32 textToInt(const char* s)
{
   S64 v;
   if (s && parsePlainInteger(s, v, 9))
      return (S32)v;
   if (s && startsWithoutNumber(s))
      return 0;
   return dAtoi(s);
}

/// A plain decimal number at the start of a text: an optional sign, digits
/// with an optional point, at most 18 significant digits and no exponent.
struct PlainDecimal
{
   bool negative;
   U64 mantissa;
   S32 exponent;      ///< the value is mantissa times 10^exponent (0 or below)
   const char* end;   ///< the first character after the number
};
/// Reads a PlainDecimal from s (no white space skipped); false when the text
/// does not start with one or strtod could read further (an exponent, "0x").
bool parsePlainDecimal(const char* s, PlainDecimal& out);
/// (F32) strtod of the number, when one double operation gives it exactly
/// (exact true); exact false otherwise.
F32 decimalToFloatThroughDouble(const PlainDecimal& d, bool& exact);
/// strtof of the number into out, when one float operation gives it exactly;
/// false otherwise.
bool decimalToFloat(const PlainDecimal& d, F32& out);
/// sscanf (text, "%g %g ...", out...) for count (1 to 4) floats; the count
/// converted, or sscanf's answer (0 for none or at the end of the text).
U32 scanFloats(const char* text, F32* out, U32 count);

/// dAtof: the text's value at 32-bit precision.
inline F32 textToFloat(const char* s)
{
   S64 v;
   if (s && parsePlainInteger(s, v, 15))
   {
      // Exact as a double below 2^53, so one rounding to 32 bits, as strtod
      // followed by the conversion gives; "-0" keeps its sign.
      F64 d = (F64)(v < 0 ? -v : v);
      return (F32)(s[0] == '-' ? -d : d);
   }
   if (s && startsWithoutNumber(s))
      return 0;
   return dAtof(s);
}

/// dAtoi and dAtof of one text, reading a plain integer once.
inline void textToNumbers(const char* s, S32& intValue, F32& floatValue)
{
   S64 v;
   if (s && parsePlainInteger(s, v, 9))
   {
      intValue = (S32)v;
      F64 d = (F64)(v < 0 ? -v : v);
      floatValue = (F32)(s[0] == '-' ? -d : d);
      return;
   }
   intValue = textToInt(s);
   floatValue = textToFloat(s);
}

/// The two-digit texts "00" to "99", one after the other.
inline constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";

/// The number of decimal digits of v. A few comparisons instead of a loop
/// over powers of ten.
inline U32 decimalDigits(U32 v)
{
   return v < 100000u     ? (v < 100u ? (v < 10u ? 1 : 2) : v < 1000u ? 3 : v < 10000u ? 4 : 5)
          : v < 10000000u ? (v < 1000000u ? 6 : 7)
          : v < 100000000u ? 8
          : v < 1000000000u ? 9
                            : 10;
}

/// The length of "%d" of value (what formatInt returns).
inline U32 intTextLength(S32 value)
{
   return value < 0 ? 1 + decimalDigits(0u - (U32)value) : decimalDigits((U32)value);
}

/// "%d" into buffer (at least 12 bytes); the length. The digits are counted
/// first and written from the end, two at a time.
inline U32 formatInt(char* buffer, S32 value)
{
   U32 v = value < 0 ? 0u - (U32)value : (U32)value;
   U32 len = 0;
   if (value < 0)
      buffer[len++] = '-';
   const U32 digits = decimalDigits(v);
   len += digits;
   buffer[len] = 0;
   char* p = buffer + len;
   while (v >= 100)
   {
      U32 pair = (v % 100) * 2;
      v /= 100;
      *--p = DigitPairs[pair + 1];
      *--p = DigitPairs[pair];
   }
   if (v >= 10)
   {
      *--p = DigitPairs[v * 2 + 1];
      *--p = DigitPairs[v * 2];
   }
   else
      *--p = (char)('0' + v);
   return len;
}

/// Whether "%g" prints the value as the integer (S32)value: a whole number
/// below a million in size (negative zero prints "-0", which is not).
inline bool printsAsInteger(F64 value)
{
   // In range (NaN is not) and whole: converting back gives the same bits,
   // which also tells -0 from 0.
   if (!(std::fabs(value) < 1000000.0))
      return false;
   const F64 whole = (F64)(S32)value;
   U64 a, b;
   std::memcpy(&a, &whole, sizeof(a));
   std::memcpy(&b, &value, sizeof(b));
   return a == b;
}

/// "%g" into buffer (at least 32 bytes) for any value; the length. Exact
/// integer arithmetic for the usual magnitudes, the library otherwise.
U32 formatGeneral(char* buffer, F64 value);

/// "%.Nf" (N = decimals, at most 9) into buffer (at least 64 bytes, enough
/// for any value of float range); the length. As formatGeneral, the library
/// writes what the exact path cannot.
U32 formatFixed(char* buffer, F64 value, U32 decimals);

/// "%g" into buffer (at least 32 bytes); the length.
inline U32 formatFloat(char* buffer, F64 value)
{
   if (printsAsInteger(value))
      return formatInt(buffer, (S32)value);
   return formatGeneral(buffer, value);
}
}

#endif
