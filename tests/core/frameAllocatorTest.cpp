/*
 * Exercises the frame allocator as a stack: a FrameTemp raises the shared watermark while it lives
 * and restores it on leaving scope. The tests read the watermark around nested scopes, then check
 * alignment, element construction, FrameScratch's heap fallback and the fatal exits, which run in
 * child processes.
 */
#include <gtest/gtest.h>

#include "core/frameAllocator.h"
#include "platform/assertsToStderr.h"

namespace
{
bool isAligned(const void* p)
{
   return (reinterpret_cast<dsize_t>(p) % KorvaneAllocAlign) == 0;
}

TEST(FrameAllocator, NestedUsersRestoreTheWatermark)
{
   U32 start = FrameAllocator::getWaterMark();
   {
      FrameTemp<U8> outer(3);
      U32 afterOuter = FrameAllocator::getWaterMark();
      EXPECT_GT(afterOuter, start);
      {
         FrameTemp<double> inner(5);
         EXPECT_GT(FrameAllocator::getWaterMark(), afterOuter);
         inner[4] = 1.0;
      }
      EXPECT_EQ(afterOuter, FrameAllocator::getWaterMark());
   }
   EXPECT_EQ(start, FrameAllocator::getWaterMark());
}

TEST(FrameAllocator, TempsAreAlignedAfterOddSizes)
{
   // Three bytes come first so that the double and pointer buffers would start misaligned if raw
   // sizes were simply added up.
   FrameTemp<char> odd(3);
   FrameTemp<double> d(2);
   FrameTemp<void*> p(2);
   EXPECT_TRUE(isAligned(d.address()));
   EXPECT_TRUE(isAligned(p.address()));
   d[1] = 3.0;
   p[1] = &d[1];
   EXPECT_EQ(3.0, *static_cast<double*>(p[1]));
}

struct Counted
{
   S32 value = 42;
};

TEST(FrameAllocator, ElementsWithConstructorsAreConstructed)
{
   FrameTemp<Counted> items(4);
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(42, items[i].value);
}

TEST(FrameAllocator, ScratchFallsBackToTheHeapWhenTooLarge)
{
   U32 start = FrameAllocator::getWaterMark();
   {
      FrameScratch<U8> small(100);
      EXPECT_FALSE(small.isOnHeap());
      EXPECT_GT(FrameAllocator::getWaterMark(), start);
   }
   {
      FrameScratch<U8> big((U64)FrameAllocator::smHighWaterMark + 1);
      EXPECT_TRUE(big.isOnHeap());
      // The last valid index, since the buffer holds smHighWaterMark + 1 bytes.
      big.address()[FrameAllocator::smHighWaterMark] = 7;
      EXPECT_EQ(start, FrameAllocator::getWaterMark());
   }
   EXPECT_EQ(start, FrameAllocator::getWaterMark());
}

TEST(FrameAllocatorDeathTest, RequestPastTheEndIsFatal)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         AssertsToStderr asserts;
         FrameTemp<U8> most(FrameAllocator::smHighWaterMark - 64);
         FrameTemp<U8> tooMuch(128);
         tooMuch[127] = 1;
      },
      testing::ExitedWithCode(1), "out of frame memory");
   // 0x40000001 elements of four bytes make 0x100000004 bytes, which cut to 32 bits is 4. The
   // request must die instead of yielding a tiny buffer.
   EXPECT_EXIT(
      {
         AssertsToStderr asserts;
         FrameTemp<U32> wraps(0x40000001u);
      },
      testing::ExitedWithCode(1), "too large");
}
}
