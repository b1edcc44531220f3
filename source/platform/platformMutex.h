#ifndef _KORVANE_PLATFORMMUTEX_H_
#define _KORVANE_PLATFORMMUTEX_H_

// Recursive lock. The thread that holds it may lock it again; every lock
// needs its own unlock.

#include "platform/types.h"

struct PlatformMutexData;

class Mutex
{
public:
   Mutex();
   virtual ~Mutex();

   /// block true waits for the lock; block false takes it only when it is
   /// free or already held by the calling thread. True when the lock is held.
   virtual bool lock(bool block = true);
   /// Releases one level of the lock.
   virtual void unlock();

   // Opaque handles for code that keeps only a pointer.
   static void* createMutex();
   static void destroyMutex(void* mutex);
   static bool lockMutex(void* mutex, bool block = true);
   static void unlockMutex(void* mutex);

private:
   PlatformMutexData* mData;

   Mutex(const Mutex&) = delete;
   Mutex& operator=(const Mutex&) = delete;
};

/// Scoped holder of a Mutex lock: unlocks what it holds, once, when it goes.
class MutexHandle
{
public:
   MutexHandle() : mMutex(nullptr) {}
   ~MutexHandle() { unlock(); }

   /// Locks mutex; keeps it and returns true when the lock was taken.
   bool lock(Mutex* mutex, bool block = true)
   {
      unlock();
      if (mutex && mutex->lock(block))
      {
         mMutex = mutex;
         return true;
      }
      return false;
   }
   /// Releases the held lock early (nothing when none is held).
   void unlock()
   {
      if (mMutex)
      {
         mMutex->unlock();
         mMutex = nullptr;
      }
   }
   bool isLocked() const { return mMutex != nullptr; }

private:
   Mutex* mMutex;

   MutexHandle(const MutexHandle&) = delete;
   MutexHandle& operator=(const MutexHandle&) = delete;
};

#endif
