// The result texts of the scene object's methods: pairs read exactly as
// "%f %f" would print them, and id lists stop before the return space ends.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "../console/simTestSupport.h"
#include "K2D/k2dSceneObjectMethods.h"

namespace
{
std::string printed(F32 x, F32 y)
{
   char text[64];
   dSprintf(text, 32, "%f %f", x, y);
   return text;
}

TEST(K2DMethodText, PairsReadAsTheFormatterWouldPrintThem)
{
   const F32 inf = std::numeric_limits<F32>::infinity();
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 edges[] = {0.0f,       -0.0f,      1.0f,         -1.0f,       0.5f,         2.5e-7f,  -2.5e-7f,
                        5e-7f,      -5e-7f,     1.5e-6f,      1e-9f,       -1e-9f,       0.1f,     12.5f,
                        -3.25f,     0.0000005f, 9999999.0f,   -9999999.5f, 1e7f,         -1e7f,    123456.789f,
                        16777216.0f, 1e12f,     3.4e38f,      inf,         -inf,         nan,      1.0000005f};
   for (F32 x : edges)
      for (F32 y : {0.0f, -0.0f, x, 1.25f})
         EXPECT_EQ(printed(x, y), std::string(k2dMethodText::pair(x, y))) << x << " " << y;

   std::mt19937 random(7);
   std::uniform_int_distribution<U32> bits;
   for (U32 i = 0; i < 20000; i++)
   {
      // Any float pattern, and scaled small values where ties are likely.
      U32 raw = bits(random);
      F32 x;
      dMemcpy(&x, &raw, sizeof(x));
      const F32 y = (F32)((S32)(bits(random) % 2000001) - 1000000) / 64.0f / 1000000.0f * 1000.0f;
      ASSERT_EQ(printed(x, y), std::string(k2dMethodText::pair(x, y))) << raw;
   }
}

TEST(K2DMethodText, IdListsHoldWholeIdsOnly)
{
   ConsoleTest::ConsoleCapture capture;
   k2dIdListWriter list("test - Too many ids to return to scripts!");
   std::string expected;
   S32 id = 1000000;
   while (list.add(id))
   {
      expected += std::to_string(id) + " ";
      ++id;
   }
   EXPECT_EQ(expected, list.text());
   EXPECT_LE(expected.size() + 1, (size_t)k2dIdListWriter::Size);
   // The id refused would not have fitted with its terminator.
   EXPECT_GT(expected.size() + std::to_string(id).size() + 2, (size_t)k2dIdListWriter::Size);
   EXPECT_FALSE(list.add(1));
   EXPECT_EQ(std::vector<std::string>{"test - Too many ids to return to scripts!"}, capture.texts());

   k2dIdListWriter empty("unused");
   EXPECT_STREQ("", empty.text());
}
} // namespace
