#ifndef _KORVANE_TPROBETABLE_H_
#define _KORVANE_TPROBETABLE_H_

// A hash table of small records keyed by a pointer (and whatever else the
// record's traits put in the key), held in one array with linear probing.
// It indexes long lists by pointer: finding, adding and removing a key cost
// the same however many keys the table holds. Main thread only.
//
// Traits give:
//   typedef ... Entry;   a plain record that holds its key
//   typedef ... Key;
//   static U64 keyBits(const Key&);        the key as one word, to be spread
//   static U64 entryBits(const Entry&);    keyBits of the entry's key
//   static bool matches(const Entry&, const Key&);
//   static bool isEmpty(const Entry&);
//   static void makeEmpty(Entry&);
//   static void make(Entry&, const Key&);  a fresh entry of that key

#include "platform/platformMemory.h"
#include "platform/types.h"

template <class Traits> class tProbeTable
{
public:
   typedef typename Traits::Entry Entry;
   typedef typename Traits::Key Key;

private:
   Entry* mSlots = nullptr;
   U32 mMask = 0;    ///< slot count - 1 (a power of two), while there are slots
   U32 mShift = 64;  ///< 64 - log2(slot count)
   U32 mCount = 0;

   /// Fibonacci hashing: the top bits of the product spread neighbouring
   /// addresses over the whole table.
   U32 slotOf(U64 bits) const { return (U32)((bits * 0x9E3779B97F4A7C15ull) >> mShift); }

   void grow()
   {
      const U32 oldSize = mSlots ? mMask + 1 : 0;
      Entry* old = mSlots;
      const U32 size = oldSize ? oldSize * 2 : 16;
      mSlots = static_cast<Entry*>(dMalloc(sizeof(Entry) * size));
      for (U32 i = 0; i < size; i++)
         Traits::makeEmpty(mSlots[i]);
      mMask = size - 1;
      mShift = 64;
      for (U32 s = size; s > 1; s >>= 1)
         mShift--;
      for (U32 i = 0; i < oldSize; i++)
      {
         if (Traits::isEmpty(old[i]))
            continue;
         U32 slot = slotOf(Traits::entryBits(old[i]));
         while (!Traits::isEmpty(mSlots[slot]))
            slot = (slot + 1) & mMask;
         mSlots[slot] = old[i];
      }
      dFree(old);
   }

public:
   tProbeTable() = default;
   ~tProbeTable() { dFree(mSlots); }
   tProbeTable(const tProbeTable&) = delete;
   tProbeTable& operator=(const tProbeTable&) = delete;

   U32 size() const { return mCount; }

   /// The entry of that key, or null.
   Entry* find(const Key& key) const
   {
      if (!mCount)
         return nullptr;
      for (U32 slot = slotOf(Traits::keyBits(key));; slot = (slot + 1) & mMask)
      {
         Entry& entry = mSlots[slot];
         if (Traits::isEmpty(entry))
            return nullptr;
         if (Traits::matches(entry, key))
            return &entry;
      }
   }

   /// The entry of that key, made fresh when absent. Valid until the table
   /// next changes.
   Entry& findOrAdd(const Key& key)
   {
      // At most half the slots are used, so probe runs stay short.
      if (!mSlots || (mCount + 1) * 2 > mMask + 1)
         grow();
      U32 slot = slotOf(Traits::keyBits(key));
      for (;; slot = (slot + 1) & mMask)
      {
         Entry& entry = mSlots[slot];
         if (Traits::isEmpty(entry))
            break;
         if (Traits::matches(entry, key))
            return entry;
      }
      mCount++;
      Traits::make(mSlots[slot], key);
      return mSlots[slot];
   }

   /// Removes an entry that find or findOrAdd gave.
   void erase(Entry* entry)
   {
      // Entries after the hole that would no longer be reached from their
      // home slot move back into it (no tombstones are left).
      U32 hole = (U32)(entry - mSlots);
      Traits::makeEmpty(mSlots[hole]);
      mCount--;
      for (U32 slot = (hole + 1) & mMask; !Traits::isEmpty(mSlots[slot]); slot = (slot + 1) & mMask)
      {
         const U32 home = slotOf(Traits::entryBits(mSlots[slot]));
         // The entry stays when its home lies cyclically in (hole, slot].
         const bool stays = hole <= slot ? (hole < home && home <= slot) : (hole < home || home <= slot);
         if (stays)
            continue;
         mSlots[hole] = mSlots[slot];
         Traits::makeEmpty(mSlots[slot]);
         hole = slot;
      }
   }

   /// Removes every entry and gives the slots back.
   void clear()
   {
      dFree(mSlots);
      mSlots = nullptr;
      mMask = 0;
      mShift = 64;
      mCount = 0;
   }
};

#endif
