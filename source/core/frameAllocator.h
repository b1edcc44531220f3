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
   static void* alloc(U32 size);
   static U32 getWaterMark() { return smWaterMark; }
   static void setWaterMark(U32 mark) { smWaterMark = mark; }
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
      mMemory = static_cast<T*>(FrameAllocator::alloc(count * sizeof(T)));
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

#endif
