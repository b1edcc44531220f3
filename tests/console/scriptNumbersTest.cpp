// Numbers as script texts: the fast integer and float formatting gives the
// very text "%d" and "%g" give.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/scriptNumbers.h"

namespace
{
std::string printed(const char* format, S32 value)
{
   char text[64];
   std::snprintf(text, sizeof(text), format, value);
   return text;
}

void expectFormatInt(S32 value)
{
   char buffer[32];
   std::memset(buffer, 'x', sizeof(buffer));
   U32 len = ScriptNumbers::formatInt(buffer, value);
   std::string expected = printed("%d", value);
   ASSERT_EQ(expected, std::string(buffer)) << value;
   ASSERT_EQ(expected.size(), len) << value;
}
}

TEST(ScriptNumbers, FormatIntAroundEveryPowerOfTen)
{
   S64 power = 1;
   for (int digits = 0; digits <= 10; digits++, power *= 10)
   {
      for (S64 delta = -2; delta <= 2; delta++)
      {
         S64 v = power + delta;
         if (v >= INT_MIN && v <= INT_MAX)
         {
            expectFormatInt((S32)v);
            expectFormatInt((S32)-v);
         }
      }
   }
}

TEST(ScriptNumbers, FormatIntExtremesAndSmallValues)
{
   expectFormatInt(INT_MAX);
   expectFormatInt(INT_MIN);
   expectFormatInt(INT_MIN + 1);
   for (S32 v = -1000; v <= 1000; v++)
      expectFormatInt(v);
}

TEST(ScriptNumbers, FormatIntSpreadValues)
{
   // A walk over the whole range with an odd step meets every digit pair.
   U32 x = 12345;
   for (int i = 0; i < 200000; i++)
   {
      x = x * 1664525u + 1013904223u;
      expectFormatInt((S32)x);
      expectFormatInt((S32)(x % 1000003u));
   }
}

TEST(ScriptNumbers, FormatFloatWholeNumbersAsIntegers)
{
   char buffer[32];
   const double values[] = {0.0, 1.0, -1.0, 999999.0, -999999.0, 1000000.0, 0.5, -0.0, 123456.0, 1e-5};
   for (double v : values)
   {
      char expected[64];
      std::snprintf(expected, sizeof(expected), "%g", v);
      U32 len = ScriptNumbers::formatFloat(buffer, v);
      EXPECT_STREQ(expected, buffer) << v;
      EXPECT_EQ(std::strlen(expected), len) << v;
   }
}

namespace
{
// The fast "%g" and "%.Nf" against the library, over a value and its
// neighbours one unit in the last place either way (where rounding turns).
void expectLikeLibrary(F64 value)
{
   char expected[128];
   char got[128];
   std::snprintf(expected, sizeof(expected), "%g", value);
   U32 len = ScriptNumbers::formatGeneral(got, value);
   ASSERT_STREQ(expected, got) << "%g of " << value;
   ASSERT_EQ(std::strlen(expected), len);
   // The fixed form is asked of float-range values (its texts fit 64 bytes).
   if (std::isfinite(value) && std::fabs(value) >= 1e38)
      return;
   for (U32 decimals : {0u, 1u, 3u, 6u, 9u})
   {
      char format[8];
      std::snprintf(format, sizeof(format), "%%.%uf", decimals);
      std::snprintf(expected, sizeof(expected), format, value);
      len = ScriptNumbers::formatFixed(got, value, decimals);
      ASSERT_STREQ(expected, got) << format << " of " << value;
      ASSERT_EQ(std::strlen(expected), len);
   }
}

void expectLikeLibraryAround(F64 value)
{
   expectLikeLibrary(value);
   expectLikeLibrary(std::nextafter(value, HUGE_VAL));
   expectLikeLibrary(std::nextafter(value, -HUGE_VAL));
   expectLikeLibrary(-value);
}
}

// Exact ties round half to even as the library does (1234565 has six
// significant digits and a five after them; 0.0625 three decimals and a five),
// carries make a new digit (999999.5, 9.9999995), and the boundaries of the
// fixed and exponent forms.
TEST(ScriptNumbers, FormatGeneralAndFixedEdgeValues)
{
   const F64 values[] = {0.0, 1.0, 0.5, 0.1, 0.0625, 0.125, 2.5, 1234565.0, 1234575.0, 999999.5, 9.9999995,
                         999999.4999, 0.00001, 0.0001, 0.00009999995, 123456.0, 1e6, 1e15, 1e16, 9.5e16, 1e17,
                         1e-15, 3.14159265358979, 2.718281828, 1.0 / 3.0, 100000.5, 0.0005, 0.0015, 0.0025,
                         1e300, 1e-300, 5e-324, HUGE_VAL, 4294967296.0, 123.456, -0.0};
   for (F64 value : values)
      expectLikeLibraryAround(value);
   char got[64];
   ScriptNumbers::formatGeneral(got, NAN);
   char expected[64];
   std::snprintf(expected, sizeof(expected), "%g", NAN);
   EXPECT_STREQ(expected, got);
}

// Every float's bits spread over the whole range (floats are what fields
// hold), and doubles of many magnitudes.
TEST(ScriptNumbers, FormatGeneralAndFixedLikeLibraryAcrossValues)
{
   U32 bits = 12345;
   for (U32 i = 0; i < 50000; i++)
   {
      bits = bits * 1664525u + 1013904223u;
      F32 f;
      std::memcpy(&f, &bits, sizeof(f));
      if (!std::isfinite(f))
         continue;
      expectLikeLibrary((F64)f);
   }
   U64 wide = 99;
   for (U32 i = 0; i < 30000; i++)
   {
      wide = wide * 6364136223846793005ull + 1442695040888963407ull;
      F64 scale = std::ldexp(1.0, (S32)(wide >> 58) - 32);
      expectLikeLibrary(((F64)(wide >> 11) / 9007199254740992.0) * scale);
   }
}

// Game-sized values with few binary digits after the point (halves,
// quarters ... 1/1024ths): their decimal expansions end in a five, so the
// last digit kept is often an exact tie, rounded half to even.
TEST(ScriptNumbers, FormatGeneralAndFixedTiesOfBinaryFractions)
{
   for (S32 n = -2000; n <= 2000; n += 3)
      for (S32 k = 1; k <= 10; k++)
         expectLikeLibrary(std::ldexp((F64)n, -k) + 1000.0 * (n % 7));
}

namespace
{
// dAtof and sscanf "%g %g" against the fast readers.
void expectReadLikeLibrary(const char* text)
{
   F32 expected = (F32)std::atof(text);
   F32 got = ScriptNumbers::textToFloat(text);
   ASSERT_EQ(0, std::memcmp(&expected, &got, sizeof(F32))) << "atof of '" << text << "'";
   F32 x = 7, y = 8;
   S32 count = std::sscanf(text, "%g %g", &x, &y);
   F32 read[2] = {7, 8};
   U32 readCount = ScriptNumbers::scanFloats(text, read, 2);
   ASSERT_EQ(count < 0 ? 0u : (U32)count, readCount) << "'" << text << "'";
   ASSERT_EQ(0, std::memcmp(&x, &read[0], sizeof(F32))) << "'" << text << "'";
   ASSERT_EQ(0, std::memcmp(&y, &read[1], sizeof(F32))) << "'" << text << "'";
}
}

// Texts the fast readers leave to the library (exponents, hexadecimal,
// words, too many digits) and ones they read (signs, points, blanks between).
TEST(ScriptNumbers, ReadFloatsLikeLibrary)
{
   const char* texts[] = {"", " ", "-", "+", ".", "1.", ".5", "-.5", "+1.5", "1e5", "1.5e", "0x10", "1 2",
                          "1  2", " 1\t2 ", "1,2", "1 x", "x 1", "-0", "-0.000", "00012.500", "1.5.3", "inf",
                          "nan", "1 2 3", "123456789012345678901", "0.1 0.2", "3.4028236e38", "9999999.5",
                          "16777217", "16777217.0 1", "0.333333343",
                          // Around 18 significant digits, with zeros that are not significant.
                          "123456789012345678", "1234567890123456789", "0.123456789012345678",
                          "0.1234567890123456789", "000000000000000000000001.5", "0.0000000000000000000000123",
                          "12345678901234567.8", "123456789012345678.9", "1.00000000000000000000", "-00.00", "+.0",
                          "0.", "00", "-0.0001", "1.5 00002.25"};
   for (const char* text : texts)
      expectReadLikeLibrary(text);
   U32 bits = 777;
   char text[128];
   for (U32 i = 0; i < 40000; i++)
   {
      bits = bits * 1664525u + 1013904223u;
      F32 f;
      std::memcpy(&f, &bits, sizeof(f));
      if (!std::isfinite(f))
         continue;
      if (i % 3 == 0)
         std::snprintf(text, sizeof(text), "%g %g", f, -f / 3);
      else if (i % 3 == 1)
         std::snprintf(text, sizeof(text), "%.3f %.3f", f, f * 0.37f);
      else
         std::snprintf(text, sizeof(text), "%.9g", f);
      expectReadLikeLibrary(text);
   }
}
