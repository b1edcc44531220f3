#include "platform/platformThread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "platform/platformAssert.h"
#include "platform/platformSemaphore.h"

struct PlatformThreadData
{
   ThreadRunFunction runFunction;
   void* runArgument;
   Thread* thread;
   /// Held for as long as the run executes: the only link between the
   /// object and its running body.
   Semaphore gate;
   std::atomic<U32> threadId;
   std::atomic<bool> started;

   PlatformThreadData() : runFunction(nullptr), runArgument(nullptr), thread(nullptr), gate(1), threadId(0), started(false)
   {
   }

   static void* body(void* arg);
};

void* PlatformThreadData::body(void* arg)
{
   Thread* thread = static_cast<Thread*>(arg);
   PlatformThreadData* data = thread->mData;

   data->threadId.store(ThreadManager::getCurrentThreadId(), std::memory_order_release);
   ThreadManager::addThread(thread);
   thread->run(data->runArgument);

   // Once the gate is open the owner may delete the object: read what is
   // still needed first.
   bool autoDelete = thread->mAutoDelete;
   data->gate.release();
   if (autoDelete)
   {
      ThreadManager::removeThread(thread);
      delete thread;
   }
   return nullptr;
}

Thread::Thread(ThreadRunFunction func, void* arg, bool startThread, bool autoDelete)
   : mData(new PlatformThreadData), mShouldStop(false), mAutoDelete(autoDelete)
{
   mData->runFunction = func;
   mData->runArgument = arg;
   mData->thread = this;
   if (startThread)
      start();
}

Thread::~Thread()
{
   stop();
   join();
   ThreadManager::removeThread(this);
   delete mData;
}

bool Thread::start()
{
   if (isAlive())
      return true;

   mData->gate.acquire(true);
   mShouldStop.store(false, std::memory_order_release);
   mData->threadId.store(0, std::memory_order_release);

   // Detached: nothing waits on the system thread itself; the gate tells
   // when the run is over.
   pthread_attr_t attr;
   pthread_attr_init(&attr);
   pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
   pthread_t handle;
   mData->started.store(true, std::memory_order_release);
   int result = pthread_create(&handle, &attr, &PlatformThreadData::body, this);
   pthread_attr_destroy(&attr);
   if (result != 0)
   {
      mData->started.store(false, std::memory_order_release);
      mData->gate.release();
      return false;
   }
   return true;
}

bool Thread::isAlive()
{
   if (!mData->started.load(std::memory_order_acquire))
      return false;
   if (mData->gate.acquire(false))
   {
      mData->gate.release();
      return false;
   }
   return true;
}

bool Thread::join()
{
   if (isAlive())
   {
      mData->gate.acquire(true);
      mData->gate.release();
   }
   return true;
}

U32 Thread::getId() const
{
   return mData->threadId.load(std::memory_order_acquire);
}

void Thread::run(void* arg)
{
   if (mData->runFunction)
      mData->runFunction(arg);
}

//------------------------------------------------------------------ ThreadManager

ThreadManager* ThreadManager::singleton()
{
   // Made once and never destroyed: a detached thread may still leave the
   // list while the process exits.
   static ThreadManager* manager = new ThreadManager;
   AssertFatal(manager, "Thread manager doesn't exist.");
   return manager;
}

U32 ThreadManager::getCurrentThreadId()
{
   // The kernel's thread id: unique among live threads and fits 32 bits,
   // unlike a pthread_t on a 64-bit host.
   return (U32)syscall(SYS_gettid);
}

bool ThreadManager::compare(U32 threadId1, U32 threadId2)
{
   return threadId1 == threadId2;
}

Thread* ThreadManager::getThreadById(U32 id)
{
   ThreadManager* manager = singleton();
   MutexHandle lock;
   lock.lock(&manager->mMutex);
   for (S32 i = (S32)manager->mThreads.size() - 1; i >= 0; i--)
      if (manager->mThreads[i]->getId() == id)
         return manager->mThreads[i];
   return nullptr;
}

void ThreadManager::addThread(Thread* thread)
{
   ThreadManager* manager = singleton();
   MutexHandle lock;
   lock.lock(&manager->mMutex);
   if (getThreadById(thread->getId()))
      return;
   manager->mThreads.push_back(thread);
}

void ThreadManager::removeThread(Thread* thread)
{
   ThreadManager* manager = singleton();
   MutexHandle lock;
   lock.lock(&manager->mMutex);
   for (U32 i = 0; i < manager->mThreads.size(); i++)
      if (manager->mThreads[i] == thread)
      {
         manager->mThreads.erase(i);
         return;
      }
}
