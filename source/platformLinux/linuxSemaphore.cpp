/*
 * A counting semaphore made of a pthread mutex and a condition variable. acquire takes one from
 * the count, waiting or failing at once while it is not positive; release adds one and wakes a
 * waiter. The static functions offer the same through a void* handle and accept null: acquiring
 * then returns false and releasing does nothing.
 */
#include "platform/platformSemaphore.h"

#include <pthread.h>

struct PlatformSemaphoreData
{
   pthread_mutex_t mutex;
   pthread_cond_t cond;
   S32 count;
};

Semaphore::Semaphore(S32 initialCount) : mData(new PlatformSemaphoreData)
{
   pthread_mutex_init(&mData->mutex, nullptr);
   pthread_cond_init(&mData->cond, nullptr);
   mData->count = initialCount;
}

Semaphore::~Semaphore()
{
   pthread_cond_destroy(&mData->cond);
   pthread_mutex_destroy(&mData->mutex);
   delete mData;
}

bool Semaphore::acquire(bool block)
{
   pthread_mutex_lock(&mData->mutex);
   if (mData->count <= 0)
   {
      if (!block)
      {
         pthread_mutex_unlock(&mData->mutex);
         return false;
      }
      // Tested again after each wake, since a wait can end spuriously or another thread may take
      // the count first.
      while (mData->count <= 0)
         pthread_cond_wait(&mData->cond, &mData->mutex);
   }
   mData->count--;
   pthread_mutex_unlock(&mData->mutex);
   return true;
}

void Semaphore::release()
{
   // Signalled under the lock: a waiter that wakes and then destroys the
   // semaphore cannot run before this thread has let go of it.
   pthread_mutex_lock(&mData->mutex);
   mData->count++;
   // A count that started at -1 is only 0 after one release, so nobody is woken yet.
   if (mData->count > 0)
      pthread_cond_signal(&mData->cond);
   pthread_mutex_unlock(&mData->mutex);
}

void* Semaphore::createSemaphore(S32 initialCount)
{
   return new Semaphore(initialCount);
}

void Semaphore::destroySemaphore(void* semaphore)
{
   delete static_cast<Semaphore*>(semaphore);
}

bool Semaphore::acquireSemaphore(void* semaphore, bool block)
{
   return semaphore && static_cast<Semaphore*>(semaphore)->acquire(block);
}

void Semaphore::releaseSemaphore(void* semaphore)
{
   if (semaphore)
      static_cast<Semaphore*>(semaphore)->release();
}
