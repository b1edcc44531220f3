#include "core/frameAllocator.h"

#include <cstdio>
#include <cstdlib>

U8* FrameAllocator::smBuffer = nullptr;
U32 FrameAllocator::smWaterMark = 0;
U32 FrameAllocator::smHighWaterMark = 0;

void FrameAllocator::init(U32 size)
{
   AssertFatal(smBuffer == nullptr, "FrameAllocator::init - already initialised");
   smBuffer = static_cast<U8*>(::operator new(size, std::align_val_t(KorvaneAllocAlign)));
   smWaterMark = 0;
   smHighWaterMark = size;
}

void FrameAllocator::destroy()
{
   if (smBuffer)
      ::operator delete(smBuffer, std::align_val_t(KorvaneAllocAlign));
   smBuffer = nullptr;
   smWaterMark = 0;
   smHighWaterMark = 0;
}

// Where the next allocation starts: the watermark raised to the allocation
// alignment.
static inline U64 alignedStart()
{
   return ((U64)FrameAllocator::smWaterMark + (KorvaneAllocAlign - 1)) & ~(U64)(KorvaneAllocAlign - 1);
}

bool FrameAllocator::hasRoom(U64 size)
{
   if (!smBuffer)
      init();
   U64 start = alignedStart();
   return start <= smHighWaterMark && size <= smHighWaterMark - start;
}

void* FrameAllocator::alloc(U32 size)
{
   if (!hasRoom(size))
   {
      AssertFatal(false, avar("FrameAllocator::alloc - out of frame memory (%u bytes asked, %u of %u in use)", size,
                              smWaterMark, smHighWaterMark));
      std::abort();   // never hand out memory past the end
   }
   U32 start = (U32)alignedStart();
   smWaterMark = start + size;
   return smBuffer + start;
}
