// Numbers as script texts: the fast integer and float formatting gives the
// very text "%d" and "%g" give.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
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
