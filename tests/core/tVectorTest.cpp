/*
 * Pins down how a dynamic array grows, gives back storage and edits its elements, along with the
 * function that resizes raw storage. Capacity moves in multiples of 16 elements: requests round
 * up, and erasing leaves the storage as it is until a call such as shrinkToFit or freeStorage
 * releases it. The editing test carries its contents from call to call, so its steps can't be
 * reordered.
 */
#include <gtest/gtest.h>

#include "core/tVector.h"

namespace
{
TEST(Vector, CapacityMovesInStepsOfSixteen)
{
   Vector<S32> v;
   EXPECT_EQ(0u, v.capacity());
   EXPECT_EQ(nullptr, v.address());
   for (S32 i = 0; i < 17; i++)
   {
      v.push_back(i);
      EXPECT_EQ(i < 16 ? 16u : 32u, v.capacity()) << i;
   }
   ASSERT_EQ(17u, v.size());
   for (S32 i = 0; i < 17; i++)
      EXPECT_EQ(i, v[i]);

   while (!v.empty())
      v.erase(0u);
   EXPECT_EQ(32u, v.capacity());   // erasing never shrinks

   // The argument reserves room without adding elements: 5 rounds up to 16.
   Vector<S32> initial(5);
   EXPECT_EQ(16u, initial.capacity());
   EXPECT_EQ(0u, initial.size());
}

TEST(Vector, ResizeToZeroFreesTheBuffer)
{
   U32 capacity = 0, count = 0;
   void* buffer = nullptr;
   // 40 elements round up to three steps of 16, while the count stays exact.
   EXPECT_TRUE(VectorResize(&capacity, &count, &buffer, 40, sizeof(double)));
   EXPECT_EQ(48u, capacity);
   EXPECT_EQ(40u, count);
   ASSERT_NE(nullptr, buffer);
   static_cast<double*>(buffer)[47] = 1.0;   // the whole capacity is usable
   EXPECT_TRUE(VectorResize(&capacity, &count, &buffer, 0, sizeof(double)));
   EXPECT_EQ(nullptr, buffer);
   EXPECT_EQ(0u, capacity);
   EXPECT_EQ(0u, count);
}

TEST(Vector, ReserveKeepsTheCount)
{
   Vector<U8> v;
   v.push_back(1);
   v.push_back(2);
   // 100 rounds up to 7 * 16 = 112; the smaller request below changes nothing.
   v.reserve(100);
   EXPECT_EQ(2u, v.size());
   EXPECT_EQ(112u, v.capacity());
   v.reserve(10);
   EXPECT_EQ(112u, v.capacity());
   EXPECT_EQ(2, v[1]);
}

TEST(Vector, PushingOwnElementAcrossGrowth)
{
   // The value may live in the storage that the push reallocates.
   Vector<S32> v;
   for (S32 i = 0; i < 16; i++)
      v.push_back(i + 100);
   // The 16 elements fill the capacity, so this push reallocates while its argument refers to the
   // old storage.
   v.push_back(v[0]);
   // There is room this time, but the shift puts 115 into slot 16, which the argument refers to.
   // The value 100 must be read before that.
   v.insert(0u, v[16]);
   EXPECT_EQ(100, v[17]);
   EXPECT_EQ(100, v[0]);
   EXPECT_EQ(18u, v.size());
}

TEST(Vector, InsertEraseAndFriends)
{
   Vector<S32> v;
   for (S32 i = 0; i < 5; i++)
      v.push_back(i);             // 0 1 2 3 4
   v.insert(2u, 9);               // 0 1 9 2 3 4
   v.push_front(7);               // 7 0 1 9 2 3 4
   v.erase(3u);                   // 7 0 1 2 3 4
   v.erase(1u, 2);                // 7 2 3 4
   // The last element fills the hole, which avoids shifting but loses the order.
   v.erase_fast(0u);              // 4 2 3
   S32 expected[] = {4, 2, 3};
   ASSERT_EQ(3u, v.size());
   for (U32 i = 0; i < 3; i++)
      EXPECT_EQ(expected[i], v[i]);

   EXPECT_EQ(1, v.find_next(2));
   // The search starts at index 2, past the match at index 1.
   EXPECT_EQ(-1, v.find_next(2, 2));
   // 2 is already there and is not added; 8 is new, giving 4 2 3 8.
   v.push_back_unique(2);
   v.push_back_unique(8);
   EXPECT_EQ(4u, v.size());
   EXPECT_EQ(8, v.last());
   v.pop_back();
   v.pop_front();
   EXPECT_EQ(2, v.first());

   v.reverse();                   // 3 2
   EXPECT_EQ(3, v[0]);
   Vector<S32> other;
   other.push_back(5);
   v.merge(other);                // 3 2 5
   v.sort([](const S32* a, const S32* b) { return *a - *b; });
   EXPECT_EQ(2, v[0]);
   EXPECT_EQ(5, v[2]);
   v.fill(1);
   EXPECT_EQ(1, v[2]);

   Vector<S32> copy(v);
   // The copy was made before the swap and has its own storage, so it keeps three elements.
   v.swap(other);
   EXPECT_EQ(1u, v.size());
   EXPECT_EQ(3u, other.size());
   EXPECT_EQ(3u, copy.size());
   copy.freeStorage();
   EXPECT_EQ(0u, copy.capacity());
}
}

namespace
{
TEST(VectorStorage, ShrinkToFitKeepsTheElementsAndFreeStorageEmpties)
{
   struct Row
   {
      U32 pushed;
      U32 erased;
      U32 capacityAfter;
   } rows[] = {
      {1000, 500, 512},   // 500 rounded up to the growth step
      {1000, 0, 1008},
      {32, 32, 0},        // nothing left: the storage goes
      {17, 1, 16},
   };
   for (const Row& row : rows)
   {
      Vector<S32> v;
      for (U32 i = 0; i < row.pushed; i++)
         v.push_back(10000 + (S32)i);
      for (U32 i = 0; i < row.erased; i++)
         v.erase(0U);
      v.shrinkToFit();
      ASSERT_EQ(row.pushed - row.erased, v.size()) << row.pushed << "/" << row.erased;
      EXPECT_EQ(row.capacityAfter, v.capacity()) << row.pushed << "/" << row.erased;
      // Erasing from the front drops the lowest values: after 500 of 1000, v[0] must be 10500.
      for (U32 i = 0; i < v.size(); i++)
         ASSERT_EQ(10000 + (S32)(i + row.erased), v[i]);
      v.freeStorage();
      EXPECT_EQ(0u, v.size());
      EXPECT_EQ(0u, v.capacity());
      EXPECT_EQ(nullptr, v.address());
   }
}
}
