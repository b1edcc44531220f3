#ifndef _KORVANE_PLATFORMSEMAPHORE_H_
#define _KORVANE_PLATFORMSEMAPHORE_H_

// Counting semaphore.

#include "platform/types.h"

struct PlatformSemaphoreData;

class Semaphore
{
public:
   explicit Semaphore(S32 initialCount = 1);
   ~Semaphore();

   /// Takes one count. When none is available, block true waits for one and
   /// block false returns false at once.
   bool acquire(bool block = true);
   /// Gives one count back and wakes one waiter.
   void release();

   // Opaque handles for code that keeps only a pointer.
   static void* createSemaphore(S32 initialCount = 1);
   static void destroySemaphore(void* semaphore);
   static bool acquireSemaphore(void* semaphore, bool block = true);
   static void releaseSemaphore(void* semaphore);

private:
   PlatformSemaphoreData* mData;

   Semaphore(const Semaphore&) = delete;
   Semaphore& operator=(const Semaphore&) = delete;
};

#endif
