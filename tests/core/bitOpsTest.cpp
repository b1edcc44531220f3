/*
 * Checks two U32 helpers by table: one rounds up to a power of two, the other gives the highest
 * set bit's index, and together they give a bit width.
 */
#include <gtest/gtest.h>

#include "core/bitOps.h"

namespace
{
TEST(BitOps, NextPow2)
{
   // No power of two above 0x80000000 fits in 32 bits, so larger values give 0.
   struct Case
   {
      U32 value;
      U32 expected;
   } cases[] = {
      {0, 0},           {1, 1},           {2, 2},           {3, 4},           {5, 8},
      {8, 8},           {9, 16},          {1000, 1024},     {0x40000001u, 0x80000000u},
      {0x80000000u, 0x80000000u},         {0x80000001u, 0}, {0xFFFFFFFFu, 0},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.expected, getNextPow2(c.value)) << c.value;
}

TEST(BitOps, BinLog2)
{
   struct Case
   {
      U32 value;
      S32 expected;
   } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {8, 3}, {9, 3}, {0x80000000u, 31}, {0xFFFFFFFFu, 31}};
   for (const Case& c : cases)
      EXPECT_EQ(c.expected, getBinLog2(c.value)) << c.value;
   // The bit-stream width of a range 0..31 and 0..63.
   EXPECT_EQ(5, getBinLog2(getNextPow2(32)));
   EXPECT_EQ(6, getBinLog2(getNextPow2(64)));
}
}
