#ifndef _KORVANE_K2DRECORDPOOL_H_
#define _KORVANE_K2DRECORDPOOL_H_

// Storage for many small records of one type made and released one at a
// time (a tile layer's cell records): slots come from blocks that grow
// with the number in use, freed slots are reused first, and every block
// is given back once no record is left.

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/types.h"

template <class T>
class k2dRecordPool
{
   union Slot
   {
      Slot* mNext;
      alignas(T) unsigned char mBytes[sizeof(T)];
   };

public:
   k2dRecordPool() = default;
   k2dRecordPool(const k2dRecordPool&) = delete;
   k2dRecordPool& operator=(const k2dRecordPool&) = delete;
   /// Records still alive must have been released before.
   ~k2dRecordPool() = default;

   template <class... Args>
   T* make(Args&&... args)
   {
      if (!mFree)
         grow();
      Slot* slot = mFree;
      mFree = slot->mNext;
      T* record = new (slot->mBytes) T(std::forward<Args>(args)...);
      ++mLive;
      return record;
   }

   void release(T* record)
   {
      if (!record)
         return;
      record->~T();
      Slot* slot = reinterpret_cast<Slot*>(record);
      slot->mNext = mFree;
      mFree = slot;
      if (--mLive == 0)
         reset();
   }

   U32 getLiveCount() const { return mLive; }

private:
   /// Blocks double from 64 slots up to 64K slots.
   void grow()
   {
      const U32 count = mBlocks.empty() ? 64u : (mLastBlockSize < 65536u ? mLastBlockSize * 2u : 65536u);
      mBlocks.emplace_back(new Slot[count]);
      mLastBlockSize = count;
      Slot* block = mBlocks.back().get();
      for (U32 i = 0; i + 1 < count; ++i)
         block[i].mNext = &block[i + 1];
      block[count - 1].mNext = mFree;
      mFree = block;
   }

   void reset()
   {
      mBlocks.clear();
      mFree = nullptr;
      mLastBlockSize = 0;
   }

   std::vector<std::unique_ptr<Slot[]>> mBlocks;
   Slot* mFree = nullptr;
   U32 mLive = 0;
   U32 mLastBlockSize = 0;
};

#endif
