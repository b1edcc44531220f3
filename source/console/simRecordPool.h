#ifndef _KORVANE_SIMRECORDPOOL_H_
#define _KORVANE_SIMRECORDPOOL_H_

// Small fixed-size records (notification records, dynamic field entries)
// recycled through a free list and carved from a block arena. Records are
// never handed back to the arena, which lives for the process. Main thread only.

#include "core/dataChunker.h"

/// T has a `next` pointer the free list threads through.
template <class T>
class SimRecordPool
{
   T* mFreeList;
   DataChunker* mChunker;
   S32 mBlockSize;

public:
   explicit constexpr SimRecordPool(S32 blockSize) : mFreeList(nullptr), mChunker(nullptr), mBlockSize(blockSize) {}
   SimRecordPool(const SimRecordPool&) = delete;
   SimRecordPool& operator=(const SimRecordPool&) = delete;

   T* alloc()
   {
      if (T* record = mFreeList)
      {
         mFreeList = record->next;
         // Freed records lie anywhere in the arena: the next one's line is
         // fetched now, so the next alloc does not wait for it.
         if (mFreeList)
            __builtin_prefetch(mFreeList, 1);
         return record;
      }
      if (!mChunker)
         mChunker = new DataChunker(mBlockSize);
      return static_cast<T*>(mChunker->alloc(sizeof(T)));
   }

   void free(T* record)
   {
      record->next = mFreeList;
      mFreeList = record;
   }
};

#endif
