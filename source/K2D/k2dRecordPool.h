#ifndef _KORVANE_K2DRECORDPOOL_H_
#define _KORVANE_K2DRECORDPOOL_H_

// Storage for many small records of one type made and released one at a
// time (a tile layer's cell records): slots come from blocks that grow
// with the number in use, freed slots are reused first, and new slots are
// taken in order from the blocks. Once no record is left every block is
// given back, except those an owner asks to keep for a number of records
// it expects to make again (a grid emptied to be filled anew): those are
// handed out again in order, from the first.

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
      Slot* slot = mFree;
      if (slot)
         mFree = slot->mNext;
      else
      {
         if (mNext == mEnd)
            nextBlock();
         slot = mNext++;
      }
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
         emptied();
   }

   /// Blocks enough for this many records are kept when the pool empties
   /// (0, the default, gives every block back). Applies at once to an
   /// empty pool.
   void setKeptRecords(U64 count)
   {
      mKeptRecords = count;
      if (mLive == 0)
         emptied();
   }

   U32 getLiveCount() const { return mLive; }
   /// Slots in the blocks held now.
   U64 getCapacity() const
   {
      U64 total = 0;
      for (const Block& block : mBlocks)
         total += block.mCount;
      return total;
   }

private:
   struct Block
   {
      std::unique_ptr<Slot[]> mSlots;
      U32 mCount;
   };

   /// Moves the in-order taking to the next kept block, or to a new block
   /// (doubling from 64 slots up to 64K slots).
   void nextBlock()
   {
      if (mBlock + 1 < mBlocks.size())
         ++mBlock;
      else
      {
         const U32 count = mBlocks.empty() ? 64u : (mLastBlockSize < 65536u ? mLastBlockSize * 2u : 65536u);
         mBlocks.push_back(Block{std::unique_ptr<Slot[]>(new Slot[count]), count});
         mLastBlockSize = count;
         mBlock = mBlocks.size() - 1;
      }
      mNext = mBlocks[mBlock].mSlots.get();
      mEnd = mNext + mBlocks[mBlock].mCount;
   }

   /// No record is left: the blocks past those kept are given back and the
   /// rest are handed out again from the first slot.
   void emptied()
   {
      size_t keep = 0;
      U64 slots = 0;
      while (keep < mBlocks.size() && slots < mKeptRecords)
         slots += mBlocks[keep++].mCount;
      mBlocks.resize(keep);
      mLastBlockSize = keep ? mBlocks[keep - 1].mCount : 0;
      mFree = nullptr;
      mBlock = 0;
      if (keep)
      {
         mNext = mBlocks[0].mSlots.get();
         mEnd = mNext + mBlocks[0].mCount;
      }
      else
         mNext = mEnd = nullptr;
   }

   std::vector<Block> mBlocks;
   Slot* mFree = nullptr;
   /// The in-order taking: the next slot of block mBlock, and its end.
   Slot* mNext = nullptr;
   Slot* mEnd = nullptr;
   size_t mBlock = 0;
   U32 mLive = 0;
   U32 mLastBlockSize = 0;
   U64 mKeptRecords = 0;
};

#endif
