/*
 * Creates and frees the one buffer that frame allocations are cut from, and ends the program when
 * a request does not fit.
 */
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
   // Holds the buffer's size, the fixed limit hasRoom() measures against, not a peak of use.
   smHighWaterMark = size;
}

void FrameAllocator::destroy()
{
   if (smBuffer)
      ::operator delete(smBuffer, std::align_val_t(KorvaneAllocAlign));
   // With the pointer null, the next hasRoom() or alloc() calls init() again at the default size.
   smBuffer = nullptr;
   smWaterMark = 0;
   smHighWaterMark = 0;
}

void FrameAllocator::outOfMemory(U32 size)
{
   AssertFatal(false, avar("FrameAllocator::alloc - out of frame memory (%u bytes asked, %u of %u in use)", size,
                           smWaterMark, smHighWaterMark));
   std::abort();   // never hand out memory past the end
}
