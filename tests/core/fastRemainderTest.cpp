/*
 * Compares FastRemainder::remainder, given a reciprocal computed once per divisor, with the %
 * operator on boundary values and a repeatable pseudo-random sequence.
 */
#include <gtest/gtest.h>

#include "core/fastRemainder.h"

namespace
{
TEST(FastRemainder, MatchesTheDivisionForEveryKindOfValue)
{
   // The string table's bucket counts (29, then four times minus one), small
   // and extreme divisors.
   const U32 divisors[] = {1, 2, 3, 7, 29, 115, 459, 1835, 7339, 29355, 117419, 469675, 1878699,
                           65536, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu};
   for (U32 d : divisors)
   {
      const U64 r = FastRemainder::reciprocal(d);
      // U32 arithmetic wraps for large divisors: with d = 0xffffffff, d + 1 is 0 and 2 * d - 1 is
      // 0xfffffffd, still valid dividends.
      const U32 edges[] = {0, 1, d - 1, d, d + 1, 2 * d - 1, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu};
      for (U32 v : edges)
         ASSERT_EQ(v % d, FastRemainder::remainder(v, r, d)) << v << " % " << d;
      U32 v = 12345;
      for (S32 i = 0; i < 20000; i++)
      {
         v = v * 1664525u + 1013904223u;
         ASSERT_EQ(v % d, FastRemainder::remainder(v, r, d)) << v << " % " << d;
      }
   }
}
}
