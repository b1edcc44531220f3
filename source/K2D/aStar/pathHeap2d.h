#ifndef _KORVANE_PATHHEAP2D_H_
#define _KORVANE_PATHHEAP2D_H_

// The open list of the path search: a binary heap kept 1-based in one
// array (slot 0 stays empty), smallest cost on top. Its tie rules decide
// which of equally cheap cells the search takes first, so the paths found
// depend on them: an entry moves up only past a strictly larger parent,
// moves down only below a strictly smaller child, and of two equal children
// the left one is taken.

#include "core/tVector.h"

/// Compare(a, b) gives 1 when a belongs above b, 0 when they tie and -1
/// when a belongs below b.
template <class T, class Compare>
class Heap
{
public:
   explicit Heap(U32 reserve = 0)
   {
      mSlots.reserve(reserve + 1);
      mSlots.push_back(T());
   }

   U32 size() const { return mSlots.size() - 1; }
   bool empty() const { return mSlots.size() == 1; }
   const T& top() const { return mSlots.address()[1]; }
   /// The storage, slot 0 unused (tests read the order).
   const Vector<T>& slots() const { return mSlots; }

   void clear() { mSlots.setSize(1); }

   void insert(const T& entry)
   {
      // The entry rises through a hole: parents move down past it while it
      // is strictly smaller.
      mSlots.push_back(entry);
      T* slots = mSlots.address();
      U32 i = mSlots.size() - 1;
      while (i > 1 && Compare()(entry, slots[i / 2]) == 1)
      {
         slots[i] = slots[i / 2];
         i /= 2;
      }
      slots[i] = entry;
   }

   /// Removes the top entry (nothing when empty).
   ///
   /// The rule: the last entry is moved to slot 1 and sinks within the
   /// slots that remain, below its smaller child (the left one unless the
   /// right is strictly smaller) while that child is strictly smaller than
   /// it. The same order is reached in fewer comparisons: the hole left at
   /// the top follows the smaller children down to the bottom, then the
   /// moving entry climbs back up past every entry on that path that is not
   /// smaller than it. Along the path costs never fall (no child is smaller
   /// than its parent), so the slot where the climb stops is the slot where
   /// sinking would have stopped.
   void removeTop()
   {
      if (empty())
         return;
      const U32 last = size() - 1;   // entries that remain
      T* slots = mSlots.address();
      const T moving = slots[last + 1];
      U32 i = 1;
      U32 child = 2;
      // Both children exist: the right one only when strictly smaller.
      for (; child < last; child = i * 2)
      {
         child += (U32)(Compare()(slots[child], slots[child + 1]) == -1);
         slots[i] = slots[child];
         i = child;
      }
      if (child == last)
      {
         slots[i] = slots[child];
         i = child;
      }
      // Back up while the parent is not smaller than the moving entry.
      while (i > 1 && Compare()(slots[i / 2], moving) != 1)
      {
         slots[i] = slots[i / 2];
         i /= 2;
      }
      slots[i] = moving;
      mSlots.pop_back();
   }

private:
   Vector<T> mSlots;
};

#endif
