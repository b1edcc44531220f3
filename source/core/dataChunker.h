#ifndef _KORVANE_DATACHUNKER_H_
#define _KORVANE_DATACHUNKER_H_

// Block arena: allocations come from the newest block and are released all
// at once. A request larger than the block size gets a block of its own.

#include "platform/types.h"

class DataChunker
{
public:
   enum { ChunkSize = 16376 };

private:
   struct DataBlock
   {
      DataBlock* next;
      U8* data;
      U32 curIndex;
      U32 size;
   };

   DataBlock* mCurBlock;
   S32 mChunkSize;

   DataBlock* newBlock(U32 size);

public:
   explicit DataChunker(S32 size = ChunkSize);
   ~DataChunker();
   DataChunker(const DataChunker&) = delete;
   DataChunker& operator=(const DataChunker&) = delete;

   /// Memory aligned to KorvaneAllocAlign, valid until freeBlocks().
   void* alloc(S32 size);
   void freeBlocks();
   S32 getChunkSize() const { return mChunkSize; }
};

#endif
