/*
 * Implements the engine's mutex on a recursive pthread mutex: the thread holding it can lock it
 * again, and must unlock it once for each lock. The void* functions wrap the same objects and
 * accept null when locking and unlocking.
 */
#include "platform/platformMutex.h"

#include <pthread.h>
#include "platform/platformAssert.h"

struct PlatformMutexData
{
   pthread_mutex_t mutex;
};

Mutex::Mutex() : mData(new PlatformMutexData)
{
   pthread_mutexattr_t attr;
   pthread_mutexattr_init(&attr);
   pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
   int ok = pthread_mutex_init(&mData->mutex, &attr);
   pthread_mutexattr_destroy(&attr);
   AssertFatal(ok == 0, "Mutex::Mutex - could not create the system mutex");
}

Mutex::~Mutex()
{
   pthread_mutex_destroy(&mData->mutex);
   delete mData;
}

bool Mutex::lock(bool block)
{
   // trylock returns at once with an error when another thread holds the mutex, which gives false
   // here.
   if (block)
      return pthread_mutex_lock(&mData->mutex) == 0;
   return pthread_mutex_trylock(&mData->mutex) == 0;
}

void Mutex::unlock()
{
   pthread_mutex_unlock(&mData->mutex);
}

void* Mutex::createMutex()
{
   return new Mutex;
}

void Mutex::destroyMutex(void* mutex)
{
   delete static_cast<Mutex*>(mutex);
}

bool Mutex::lockMutex(void* mutex, bool block)
{
   return mutex && static_cast<Mutex*>(mutex)->lock(block);
}

void Mutex::unlockMutex(void* mutex)
{
   if (mutex)
      static_cast<Mutex*>(mutex)->unlock();
}
