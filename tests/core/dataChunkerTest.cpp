/*
 * Checks where DataChunker places allocations by looking at the addresses it returns. The cases
 * cover alignment for mixed sizes, requests larger than a block, moving on from a full block, and
 * allocating again after freeBlocks.
 */
#include <gtest/gtest.h>

#include "core/dataChunker.h"
#include "platform/platform.h"

namespace
{
bool isAligned(const void* p)
{
   return (reinterpret_cast<dsize_t>(p) % KorvaneAllocAlign) == 0;
}

TEST(DataChunker, AllocationsAreAlignedForPointersAndDoubles)
{
   DataChunker chunker(256);
   for (S32 size : {1, 3, 8, 13, 16, 7})
   {
      void* p = chunker.alloc(size);
      EXPECT_TRUE(isAligned(p)) << size;
      dMemset(p, 0xAB, size);
   }
   double* d = static_cast<double*>(chunker.alloc(sizeof(double)));
   *d = 2.5;
   void** ptr = static_cast<void**>(chunker.alloc(sizeof(void*)));
   *ptr = d;
   EXPECT_EQ(2.5, **reinterpret_cast<double**>(ptr));
}

TEST(DataChunker, OversizeRequestGetsABlockOfItsOwn)
{
   DataChunker chunker(64);
   U8* before = static_cast<U8*>(chunker.alloc(8));
   U8* big = static_cast<U8*>(chunker.alloc(1000));
   dMemset(big, 0x5A, 1000);   // the whole request is usable
   // Eight bytes take up one alignment unit, so this request must land one unit past the first,
   // although 1000 bytes were handed out in between.
   U8* after = static_cast<U8*>(chunker.alloc(8));
   // The current block keeps serving small requests after the big one.
   EXPECT_EQ(before + KorvaneAllocAlign, after);
   EXPECT_EQ(0x5A, big[999]);
}

TEST(DataChunker, FullBlockMovesToANewOne)
{
   DataChunker chunker(64);
   U8* blocks[10];
   for (U8*& p : blocks)
   {
      p = static_cast<U8*>(chunker.alloc(40));
      dMemset(p, 1, 40);
   }
   // Two requests need 80 bytes, more than the 64 in a block. With 16-byte alignment, 40 rounds up
   // to 48, or three units, which is where a second request would sit if the block were shared.
   for (U32 i = 1; i < 10; i++)
      EXPECT_NE(blocks[i - 1] + KorvaneAllocAlign * 3, blocks[i]);   // 40 bytes never share a 64-byte block
   chunker.freeBlocks();
   void* again = chunker.alloc(10);   // usable after freeBlocks
   EXPECT_NE(nullptr, again);
}
}
