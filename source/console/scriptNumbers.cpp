// "%g" and "%.Nf" of doubles without the C library's general formatter: the
// value is scaled by a power of ten and rounded (half to even, as the library
// rounds the exact binary value) in 128-bit integer arithmetic, which is
// exact for every value whose scaling fits; any other value goes to the
// library.

#include "console/scriptNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
typedef unsigned __int128 U128;

const U64 Pow10[20] = {1ull,
                       10ull,
                       100ull,
                       1000ull,
                       10000ull,
                       100000ull,
                       1000000ull,
                       10000000ull,
                       100000000ull,
                       1000000000ull,
                       10000000000ull,
                       100000000000ull,
                       1000000000000ull,
                       10000000000000ull,
                       100000000000000ull,
                       1000000000000000ull,
                       10000000000000000ull,
                       100000000000000000ull,
                       1000000000000000000ull,
                       10000000000000000000ull};

const F64 Pow10Double[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
const F32 Pow10Float[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

/// sscanf of count "%g" conversions separated by blanks into out; the count
/// converted.
U32 scanFloatsWithLibrary(const char* text, F32* out, U32 count)
{
   switch (count)
   {
   case 1:
      return (U32)std::max(0, dSscanf(text, "%g", &out[0]));
   case 2:
      return (U32)std::max(0, dSscanf(text, "%g %g", &out[0], &out[1]));
   case 3:
      return (U32)std::max(0, dSscanf(text, "%g %g %g", &out[0], &out[1], &out[2]));
   default:
      return (U32)std::max(0, dSscanf(text, "%g %g %g %g", &out[0], &out[1], &out[2], &out[3]));
   }
}

/// Bits needed for x (0 for 0).
U32 bitLength(U128 x)
{
   U32 n = 0;
   const U64 high = (U64)(x >> 64);
   if (high)
      return 128 - (U32)__builtin_clzll(high);
   const U64 low = (U64)x;
   if (low)
      n = 64 - (U32)__builtin_clzll(low);
   return n;
}

/// value (finite, above 0) times 10^scale, rounded to a whole number half to
/// even, into out; false when the exact arithmetic would not fit (the caller
/// then asks the library) or the result reaches 2^63.
bool scaledRound(F64 value, S32 scale, U64& out)
{
   if (scale > 19 || scale < -19)
      return false;
   // value = mantissa * 2^binary, the mantissa odd.
   U64 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   const U32 biased = (U32)(bits >> 52) & 0x7FF;
   U64 mantissa = bits & ((1ull << 52) - 1);
   S32 binary = -1074;
   if (biased)
   {
      mantissa |= 1ull << 52;
      binary = (S32)biased - 1075;
   }
   const U32 zeros = (U32)__builtin_ctzll(mantissa);
   mantissa >>= zeros;
   binary += (S32)zeros;

   // value * 10^scale = numerator / denominator, both exact.
   U128 numerator = mantissa;
   U128 denominator = 1;
   if (scale >= 0)
      numerator *= Pow10[scale];
   else
      denominator = Pow10[-scale];
   // The rounded quotient, unless it reaches 2^63.
   const auto result = [&out](U128 quotient) {
      if (quotient >> 63)
         return false;
      out = (U64)quotient;
      return true;
   };
   if (binary >= 0)
   {
      if (bitLength(numerator) + (U32)binary > 126)
         return false;
      numerator <<= binary;
      if (denominator == 1)
         return result(numerator);
   }
   else
   {
      const U32 shift = (U32)-binary;
      if (bitLength(denominator) + shift > 126)
         return false;
      if (denominator == 1)
      {
         // A power of two below: the quotient and remainder are shifts.
         const U128 quotient = numerator >> shift;
         const U128 remainder = numerator & (((U128)1 << shift) - 1);
         const U128 half = (U128)1 << (shift - 1);
         return result(quotient + (remainder > half || (remainder == half && (quotient & 1))));
      }
      denominator <<= shift;
   }
   U128 quotient, remainder;
   if (!(numerator >> 64) && !(denominator >> 64))
   {
      // Both fit 64 bits: the machine's division.
      const U64 n = (U64)numerator, d = (U64)denominator;
      quotient = n / d;
      remainder = n % d;
   }
   else
   {
      quotient = numerator / denominator;
      remainder = numerator - quotient * denominator;
   }
   const U128 twice = remainder << 1;
   return result(quotient + (twice > denominator || (twice == denominator && (quotient & 1))));
}

/// scaledRound for a value a float holds exactly (24 significant bits) and a
/// scale of 0 to 9: 10^scale is 5^scale (at most 21 bits) times a power of
/// two, so the product is exact in a double and its fraction part says how
/// to round. False (ask scaledRound) for any other value or a product from
/// 2^53 up.
bool scaledRoundFloat(F64 value, S32 scale, U64& out)
{
   if (scale < 0 || scale > 9 || (F64)(F32)value != value)
      return false;
   const F64 product = value * Pow10Double[scale];
   if (!(product < 9007199254740992.0))
      return false;
   const F64 whole = std::floor(product);
   // Exact: whole is at least half the product, or zero.
   const F64 fraction = product - whole;
   U64 rounded = (U64)whole;
   if (fraction > 0.5 || (fraction == 0.5 && (rounded & 1)))
      rounded++;
   out = rounded;
   return true;
}

/// value (finite, above 0) times 10^scale rounded half to even, by the
/// quicker route where it applies.
bool roundScaled(F64 value, S32 scale, U64& out)
{
   return scaledRoundFloat(value, scale, out) || scaledRound(value, scale, out);
}

/// The decimal digits of value, two at a time from the end, into buffer;
/// their count (no terminator).
U32 writeUnsigned(char* buffer, U64 value)
{
   char reversed[20];
   U32 n = 0;
   while (value >= 100)
   {
      const U32 pair = (U32)(value % 100) * 2;
      value /= 100;
      reversed[n++] = ScriptNumbers::DigitPairs[pair + 1];
      reversed[n++] = ScriptNumbers::DigitPairs[pair];
   }
   if (value >= 10)
   {
      reversed[n++] = ScriptNumbers::DigitPairs[value * 2 + 1];
      reversed[n++] = ScriptNumbers::DigitPairs[value * 2];
   }
   else
      reversed[n++] = (char)('0' + value);
   for (U32 i = 0; i < n; i++)
      buffer[i] = reversed[n - 1 - i];
   return n;
}

/// 10^-15 to 10^17 as the doubles nearest them.
const F64 DecimalSteps[33] = {1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5,
                              1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,  1e3,  1e4,  1e5,  1e6,
                              1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13, 1e14, 1e15, 1e16, 1e17};

/// floor(log10(value)) for a value from 10^-15 up to below 10^17, near
/// enough for the digit search (which corrects an exponent one off): the
/// binary exponent times log10(2), then moved to the power of ten at or
/// below the value.
S32 decimalExponentOf(F64 value)
{
   U64 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   const S32 binary = (S32)((bits >> 52) & 0x7FF) - 1023;
   // 78913 / 2^18 is log10(2) to six places; the shift floors.
   S32 exponent = (binary * 78913) >> 18;
   if (exponent < -15)
      exponent = -15;
   if (exponent > 16)
      exponent = 16;
   if (value >= DecimalSteps[exponent + 16])
      exponent++;
   else if (value < DecimalSteps[exponent + 15] && exponent > -15)
      exponent--;
   return exponent;
}

/// The decimal digits of value (below 10^19), left-aligned in digits; their
/// count.
U32 writeDigits(char* digits, U64 value)
{
   char reversed[20];
   U32 n = 0;
   do
   {
      reversed[n++] = (char)('0' + value % 10);
      value /= 10;
   } while (value);
   for (U32 i = 0; i < n; i++)
      digits[i] = reversed[n - 1 - i];
   return n;
}
}

namespace ScriptNumbers
{
U32 formatGeneral(char* buffer, F64 value)
{
   // Zero, infinities and NaNs, and numbers too large or small for the exact
   // path, as the library writes them.
   if (value == 0 || !std::isfinite(value))
      return (U32)dSprintf(buffer, 32, "%g", value);
   const bool negative = std::signbit(value);
   const F64 magnitude = negative ? -value : value;
   if (magnitude < 1e-15 || magnitude >= 1e17)
      return (U32)dSprintf(buffer, 32, "%g", value);

   // Six significant digits: q = the value times 10^(5 - X) rounded, X the
   // decimal exponent, which the estimate may miss by one either way.
   S32 decimalExponent = decimalExponentOf(magnitude);
   U64 digits = 0;
   for (U32 attempt = 0;; attempt++)
   {
      if (attempt == 3 || !roundScaled(magnitude, 5 - decimalExponent, digits))
         return (U32)dSprintf(buffer, 32, "%g", value);
      if (digits >= 1000000)
      {
         // Either the estimate was low, or the rounding carried into a new
         // digit: one exponent up rounds the value anew.
         decimalExponent++;
         continue;
      }
      if (digits < 100000)
      {
         decimalExponent--;
         continue;
      }
      break;
   }

   char text[8];
   writeDigits(text, digits);
   U32 significant = 6;
   while (significant > 1 && text[significant - 1] == '0')
      significant--;

   char* w = buffer;
   if (negative)
      *w++ = '-';
   if (decimalExponent < -4 || decimalExponent >= 6)
   {
      *w++ = text[0];
      if (significant > 1)
      {
         *w++ = '.';
         for (U32 i = 1; i < significant; i++)
            *w++ = text[i];
      }
      *w++ = 'e';
      *w++ = decimalExponent < 0 ? '-' : '+';
      U32 e = (U32)(decimalExponent < 0 ? -decimalExponent : decimalExponent);
      if (e >= 100)
      {
         *w++ = (char)('0' + e / 100);
         e %= 100;
      }
      *w++ = (char)('0' + e / 10);
      *w++ = (char)('0' + e % 10);
   }
   else if (decimalExponent >= 0)
   {
      const U32 whole = (U32)decimalExponent + 1;
      for (U32 i = 0; i < whole; i++)
         *w++ = text[i];
      if (significant > whole)
      {
         *w++ = '.';
         for (U32 i = whole; i < significant; i++)
            *w++ = text[i];
      }
   }
   else
   {
      *w++ = '0';
      *w++ = '.';
      for (S32 i = -1; i > decimalExponent; i--)
         *w++ = '0';
      for (U32 i = 0; i < significant; i++)
         *w++ = text[i];
   }
   *w = 0;
   return (U32)(w - buffer);
}

bool parsePlainDecimal(const char* s, PlainDecimal& out)
{
   const char* p = s;
   out.negative = *p == '-';
   if (*p == '-' || *p == '+')
      p++;
   U64 mantissa = 0;
   U32 digits = 0;
   S32 exponent = 0;
   bool any = false;
   for (; (U8)(*p - '0') <= 9; p++)
   {
      any = true;
      if (mantissa || *p != '0')
      {
         if (++digits > 18)
            return false;
         mantissa = mantissa * 10 + (U32)(*p - '0');
      }
   }
   if (*p == '.')
   {
      for (p++; (U8)(*p - '0') <= 9; p++)
      {
         any = true;
         if (mantissa || *p != '0')
         {
            if (++digits > 18)
               return false;
            mantissa = mantissa * 10 + (U32)(*p - '0');
         }
         exponent--;
      }
   }
   // An exponent, a hexadecimal number ("0x"), or no digit at all: the
   // library reads those.
   if (!any || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')
      return false;
   out.mantissa = mantissa;
   out.exponent = exponent;
   out.end = p;
   return true;
}

F32 decimalToFloatThroughDouble(const PlainDecimal& d, bool& exact)
{
   // Both operands exact in a double, so one correctly rounded operation
   // gives what strtod gives; then the one conversion to 32 bits.
   exact = d.mantissa < (1ull << 53) && d.exponent >= -22;
   if (!exact)
      return 0;
   F64 value = (F64)d.mantissa;
   if (d.exponent)
      value /= (F64)Pow10Double[-d.exponent];
   return (F32)(d.negative ? -value : value);
}

bool decimalToFloat(const PlainDecimal& d, F32& out)
{
   // Both operands exact in a float, so the one operation rounds correctly.
   if (d.mantissa >= (1ull << 24) || d.exponent < -10)
      return false;
   F32 value = (F32)d.mantissa;
   if (d.exponent)
      value /= Pow10Float[-d.exponent];
   out = d.negative ? -value : value;
   return true;
}

U32 scanFloats(const char* text, F32* out, U32 count)
{
   const char* p = text;
   for (U32 i = 0; i < count; i++)
   {
      // "%g" skips white space, then strtof: correctly rounded to 32 bits,
      // which one float operation on exact operands gives.
      while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
         p++;
      PlainDecimal d;
      F32 value;
      if (!parsePlainDecimal(p, d) || (*d.end && *d.end != ' ' && (*d.end < '\t' || *d.end > '\r')) ||
          !decimalToFloat(d, value))
         return scanFloatsWithLibrary(text, out, count);
      out[i] = value;
      p = d.end;
   }
   return count;
}

U32 formatFixed(char* buffer, F64 value, U32 decimals)
{
   const bool negative = std::signbit(value);
   const F64 magnitude = negative ? -value : value;
   // The whole part and `decimals` digits of fraction, rounded; NaNs and
   // infinities fail the first test and go to the library.
   U64 whole = 0, fraction = 0;
   bool exact = decimals <= 9 && magnitude < 1e12;
   if (exact)
   {
      whole = (U64)magnitude;
      if ((F64)whole != magnitude)
      {
         // Not a whole number (positions and sizes often are): scaled.
         U64 scaled = 0;
         exact = roundScaled(magnitude, (S32)decimals, scaled);
         whole = scaled / Pow10[decimals];
         fraction = scaled - whole * Pow10[decimals];
      }
   }
   if (!exact)
   {
      char format[8] = "%.0f";
      format[2] = (char)('0' + (decimals > 9 ? 9 : decimals));
      return (U32)dSprintf(buffer, 64, format, value);
   }
   char* w = buffer;
   if (negative)
      *w++ = '-';
   if (whole < 10)
      *w++ = (char)('0' + whole);
   else
      w += writeUnsigned(w, whole);
   if (decimals)
   {
      *w++ = '.';
      if (!fraction)
         std::memset(w, '0', decimals);
      else
         for (U32 i = decimals; i > 0; i--)
         {
            w[i - 1] = (char)('0' + fraction % 10);
            fraction /= 10;
         }
      w += decimals;
   }
   *w = 0;
   return (U32)(w - buffer);
}
}
