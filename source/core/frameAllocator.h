#ifndef _KORVANE_FRAMEALLOCATOR_H_
#define _KORVANE_FRAMEALLOCATOR_H_

// Scratch allocation over one buffer made at start-up. Every user restores the
// watermark it found, so nested users release in reverse order.

#include <new>
#include <type_traits>
#include "platform/platform.h"
#include "platform/platformAssert.h"

class FrameAllocator
{
public:
   enum : U32 { DefaultSize = 3145728 };

   static U8* smBuffer;
   static U32 smWaterMark;
   static U32 smHighWaterMark;

   /// Allocates the buffer (DefaultSize bytes unless given).
   static void init(U32 size = DefaultSize);
   static void destroy();

   /// Bumps the watermark; a request past the end of the buffer is a fatal
   /// assert, never an overrun.
   static void* alloc(U32 size)
   {
      if (!hasRoom(size))
         outOfMemory(size);
      const U32 start = (U32)alignedStart();
      smWaterMark = start + size;
      return smBuffer + start;
   }
   /// True when alloc(size) would succeed now.
   static bool hasRoom(U64 size)
   {
      if (!smBuffer)
         init();
      const U64 start = alignedStart();
      return start <= smHighWaterMark && size <= smHighWaterMark - start;
   }
   static U32 getWaterMark() { return smWaterMark; }
   static void setWaterMark(U32 mark) { smWaterMark = mark; }

private:
   /// Where the next allocation starts: the watermark raised to the
   /// allocation alignment.
   static U64 alignedStart() { return ((U64)smWaterMark + (KorvaneAllocAlign - 1)) & ~(U64)(KorvaneAllocAlign - 1); }
   /// The fatal end of a request the buffer cannot hold.
   [[noreturn]] static void outOfMemory(U32 size);
};

/// Scoped scratch array from the frame buffer.
template <class T>
class FrameTemp
{
   U32 mWaterMark;
   T* mMemory;
   U32 mCount;

public:
   explicit FrameTemp(U32 count = 1) : mWaterMark(FrameAllocator::getWaterMark()), mCount(count)
   {
      U64 bytes = (U64)count * sizeof(T);
      AssertFatal(bytes <= U32_MAX, "FrameTemp - request too large for the frame buffer");
      mMemory = static_cast<T*>(FrameAllocator::alloc(bytes <= U32_MAX ? (U32)bytes : U32_MAX));
      if (!std::is_trivially_default_constructible<T>::value)
         for (U32 i = 0; i < count; i++)
            new (&mMemory[i]) T();
   }
   ~FrameTemp()
   {
      if (!std::is_trivially_destructible<T>::value)
         for (U32 i = 0; i < mCount; i++)
            mMemory[i].~T();
      FrameAllocator::setWaterMark(mWaterMark);
   }
   FrameTemp(const FrameTemp&) = delete;
   FrameTemp& operator=(const FrameTemp&) = delete;

   T* address() const { return mMemory; }
   operator T*() { return mMemory; }
   operator const T*() const { return mMemory; }
   T& operator*() { return *mMemory; }
   T* operator->() { return mMemory; }
   T& operator[](U32 i) { return mMemory[i]; }
   U32 size() const { return mCount; }
};

/// Scratch array for plain data of a size known only at run time: frame
/// memory when it fits, otherwise a heap block, so large texts never run the
/// frame buffer out. Released on scope exit either way.
template <class T>
class FrameScratch
{
   static_assert(std::is_trivially_copyable<T>::value, "FrameScratch holds plain data only");

   U32 mWaterMark;
   T* mMemory;
   bool mOnHeap;

public:
   explicit FrameScratch(U64 count) : mWaterMark(FrameAllocator::getWaterMark()), mMemory(nullptr), mOnHeap(false)
   {
      U64 bytes = count * sizeof(T);
      if (FrameAllocator::hasRoom(bytes))
         mMemory = static_cast<T*>(FrameAllocator::alloc((U32)bytes));
      else
      {
         mOnHeap = true;
         mMemory = static_cast<T*>(dMalloc((dsize_t)bytes));
      }
   }
   ~FrameScratch()
   {
      if (mOnHeap)
         dFree(mMemory);
      else
         FrameAllocator::setWaterMark(mWaterMark);
   }
   FrameScratch(const FrameScratch&) = delete;
   FrameScratch& operator=(const FrameScratch&) = delete;

   T* address() const { return mMemory; }
   operator T*() { return mMemory; }
   bool isOnHeap() const { return mOnHeap; }
};

#endif
