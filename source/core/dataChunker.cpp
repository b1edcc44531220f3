/*
 * Hands out aligned memory by moving an index through a linked list of blocks whose head is the
 * block being filled. The constructor makes the first block at once, and alloc() adds more as they
 * run out. freeBlocks() empties the list, after which alloc() starts a new one.
 */
#include "core/dataChunker.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"

static inline U32 alignUp(U32 v)
{
   return (v + (KorvaneAllocAlign - 1)) & ~(KorvaneAllocAlign - 1);
}

DataChunker::DataChunker(S32 size) : mCurBlock(nullptr), mChunkSize(size)
{
   mCurBlock = newBlock((U32)mChunkSize);
}

DataChunker::~DataChunker()
{
   freeBlocks();
}

DataChunker::DataBlock* DataChunker::newBlock(U32 size)
{
   DataBlock* block = new DataBlock;
   block->next = nullptr;
   block->data = static_cast<U8*>(::operator new(size, std::align_val_t(KorvaneAllocAlign)));
   block->curIndex = 0;
   block->size = size;
   return block;
}

void* DataChunker::alloc(S32 size)
{
   AssertFatal(size >= 0, "DataChunker::alloc - negative size");
   U32 want = size > 0 ? (U32)size : 0;
   if (want > (U32)mChunkSize)
   {
      // An oversize request gets a block of its own, linked behind the
      // current one so the current block keeps serving small requests.
      DataBlock* own = newBlock(want);
      // Marked full, so that if it becomes the head the next small request starts a new block.
      own->curIndex = want;
      if (mCurBlock)
      {
         own->next = mCurBlock->next;
         mCurBlock->next = own;
      }
      else
         mCurBlock = own;
      return own->data;
   }
   if (!mCurBlock || mCurBlock->curIndex + want > mCurBlock->size)
   {
      DataBlock* block = newBlock((U32)mChunkSize);
      block->next = mCurBlock;
      mCurBlock = block;
   }
   void* result = mCurBlock->data + mCurBlock->curIndex;
   // Rounding up keeps the next result aligned; the cap stops curIndex passing a size that is not
   // a multiple of the alignment.
   mCurBlock->curIndex = getMin<U32>(alignUp(mCurBlock->curIndex + want), mCurBlock->size);
   return result;
}

void DataChunker::freeBlocks()
{
   while (mCurBlock)
   {
      DataBlock* next = mCurBlock->next;
      ::operator delete(mCurBlock->data, std::align_val_t(KorvaneAllocAlign));
      delete mCurBlock;
      mCurBlock = next;
   }
}
