/*
 * Exercises Mutex, Semaphore, Thread and ThreadManager with real threads. Semaphores set the order
 * of events: a run releases one to say it has arrived and waits on another until the test lets it
 * go, so the checks need no sleeps. A mutex can be taken again by its holder, so whether it is
 * free is tested from a second thread, which runOnThread starts and joins before the result is
 * read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include "platform/platformMutex.h"
#include "platform/platformSemaphore.h"
#include "platform/platformThread.h"

namespace
{
/// Runs fn on a Thread and waits for it.
template <class F> void runOnThread(F fn)
{
   // Carries the callable through the void* argument of Thread. It lives on this stack frame,
   // which is enough because join() returns before the frame goes away.
   struct Box
   {
      F* fn;
      static void call(void* arg) { (*static_cast<Box*>(arg)->fn)(); }
   } box{&fn};
   // The last argument starts the thread at once; with false it would wait for start().
   Thread thread(&Box::call, &box, true);
   thread.join();
}
}

TEST(Mutex, IsRecursiveAndTryLockFailsOnlyForOtherThreads)
{
   Mutex mutex;
   ASSERT_TRUE(mutex.lock(true));
   EXPECT_TRUE(mutex.lock(false));   // the holder may take it again

   // Starts as true, so a false afterwards must come from the attempt on the other thread.
   bool otherGotIt = true;
   runOnThread([&] { otherGotIt = mutex.lock(false); });
   EXPECT_FALSE(otherGotIt);

   mutex.unlock();   // one level left: still held
   runOnThread([&] { otherGotIt = mutex.lock(false); });
   EXPECT_FALSE(otherGotIt);

   mutex.unlock();
   runOnThread([&] {
      otherGotIt = mutex.lock(false);
      // A successful lock has to be undone on the thread that took it, since no other thread may
      // unlock it.
      if (otherGotIt)
         mutex.unlock();
   });
   EXPECT_TRUE(otherGotIt);
}

TEST(Mutex, HandleUnlocksWhatItHoldsOnce)
{
   Mutex mutex;
   {
      MutexHandle handle;
      ASSERT_TRUE(handle.lock(&mutex));
      EXPECT_TRUE(handle.isLocked());
   }
   // The handle went out of scope above, and its destructor should have released the mutex. A try
   // from this thread would prove nothing, as a holder can lock again.
   bool otherGotIt = false;
   runOnThread([&] {
      otherGotIt = mutex.lock(false);
      if (otherGotIt)
         mutex.unlock();
   });
   EXPECT_TRUE(otherGotIt);

   // A handle whose lock failed holds nothing and unlocks nothing.
   ASSERT_TRUE(mutex.lock());
   runOnThread([&] {
      MutexHandle handle;
      EXPECT_FALSE(handle.lock(&mutex, false));
      EXPECT_FALSE(handle.isLocked());
   });
   EXPECT_TRUE(mutex.lock(false));   // still ours, two levels
   // One unlock for each level taken by this thread: the plain lock and the repeated one.
   mutex.unlock();
   mutex.unlock();

   void* opaque = Mutex::createMutex();
   EXPECT_TRUE(Mutex::lockMutex(opaque, false));
   Mutex::unlockMutex(opaque);
   Mutex::destroyMutex(opaque);
}

TEST(Semaphore, CountsAcquiresAndReleases)
{
   Semaphore empty(0);
   EXPECT_FALSE(empty.acquire(false));
   // Raises the count from 0 to 1, which pays for exactly one of the two acquires that follow.
   empty.release();
   EXPECT_TRUE(empty.acquire(false));
   EXPECT_FALSE(empty.acquire(false));

   Semaphore three(3);
   for (int i = 0; i < 3; i++)
      EXPECT_TRUE(three.acquire(false)) << i;
   EXPECT_FALSE(three.acquire(false));

   // A blocked acquire is woken by a release from another thread.
   Semaphore gate(0);
   std::atomic<bool> acquired(false);
   runOnThread([&] {
      Semaphore started(0);
      struct Args
      {
         Semaphore* gate;
         Semaphore* started;
         std::atomic<bool>* acquired;
      } args{&gate, &started, &acquired};
      Thread inner(
         [](void* arg) {
            Args* a = static_cast<Args*>(arg);
            a->started->release();
            a->gate->acquire(true);
            a->acquired->store(true);
         },
         &args, true);
      // Once this returns, the inner thread is running and cannot get past the gate, so isAlive()
      // must be true whether or not it has begun to wait.
      started.acquire(true);
      EXPECT_TRUE(inner.isAlive());
      gate.release();
      inner.join();
   });
   EXPECT_TRUE(acquired.load());
   // The woken acquire used up the single release, so the count is back at 0.
   EXPECT_FALSE(gate.acquire(false));

   void* opaque = Semaphore::createSemaphore(1);
   EXPECT_TRUE(Semaphore::acquireSemaphore(opaque, false));
   EXPECT_FALSE(Semaphore::acquireSemaphore(opaque, false));
   Semaphore::releaseSemaphore(opaque);
   EXPECT_TRUE(Semaphore::acquireSemaphore(opaque, false));
   Semaphore::destroySemaphore(opaque);
}

namespace
{
/// A run that reports from inside itself and waits to be let go.
struct HeldRun
{
   // Released once per run, after idInside and foundInside are written. A test must acquire it
   // before reading those fields.
   Semaphore entered{0};
   // Each run takes one release to finish, so a test that starts the thread twice must release it
   // twice.
   Semaphore letGo{0};
   Thread* foundInside = nullptr;
   U32 idInside = 0;

   static void run(void* arg)
   {
      HeldRun* self = static_cast<HeldRun*>(arg);
      self->idInside = ThreadManager::getCurrentThreadId();
      self->foundInside = ThreadManager::getThreadById(self->idInside);
      self->entered.release();
      self->letGo.acquire(true);
   }
};

// A thread that overrides run() instead of passing a function and is built to delete itself
// afterwards. It reports through pointers to the test's variables because the object may be gone
// by the time the test looks.
class SelfDeletingThread : public Thread
{
public:
   SelfDeletingThread(Semaphore* deleted, U32* idInside, bool* listedInside)
      : Thread(nullptr, nullptr, false, true), mDeleted(deleted), mIdInside(idInside), mListedInside(listedInside)
   {
   }
   ~SelfDeletingThread() override { mDeleted->release(); }
   void run(void*) override
   {
      *mIdInside = getId();
      *mListedInside = ThreadManager::getThreadById(getId()) == this;
   }

private:
   Semaphore* mDeleted;
   U32* mIdInside;
   bool* mListedInside;
};
}

TEST(Thread, NeverStartedIsNotAliveAndJoinsAtOnce)
{
   // The null argument does no harm here: HeldRun::run would dereference it, but the thread is
   // never started.
   Thread thread(&HeldRun::run, nullptr, false);
   EXPECT_FALSE(thread.isAlive());
   EXPECT_TRUE(thread.join());
   EXPECT_EQ(0u, thread.getId());
}

TEST(Thread, AliveDuringTheRunAndListedUntilDeleted)
{
   HeldRun held;
   Thread* thread = new Thread(&HeldRun::run, &held, true);
   held.entered.acquire(true);

   EXPECT_TRUE(thread->isAlive());
   EXPECT_EQ(thread, held.foundInside);   // found by its own id from inside the run
   EXPECT_EQ(held.idInside, thread->getId());
   EXPECT_NE(ThreadManager::getCurrentThreadId(), thread->getId());
   EXPECT_TRUE(ThreadManager::compare(held.idInside, thread->getId()));

   held.letGo.release();
   EXPECT_TRUE(thread->join());
   EXPECT_FALSE(thread->isAlive());

   // A finished thread can run again; the id changes with the new run.
   thread->start();
   held.entered.acquire(true);
   EXPECT_TRUE(thread->isAlive());
   EXPECT_EQ(thread, ThreadManager::getThreadById(held.idInside));
   held.letGo.release();
   thread->join();

   // Read before the delete, since the id is needed for the lookup once the object is gone.
   U32 id = thread->getId();
   delete thread;
   EXPECT_EQ(nullptr, ThreadManager::getThreadById(id));
}

TEST(Thread, DestructorAsksTheRunToStopAndWaits)
{
   // State shared with a run that ends only when shouldStop() turns true. If the destructor did
   // not ask for the stop, the join would never finish and the test would hang.
   struct Loop
   {
      Thread* self = nullptr;
      Semaphore entered{0};
      std::atomic<int> passes{0};
      std::atomic<bool> finished{false};
   } loop;
   {
      Thread thread(
         [](void* arg) {
            Loop* l = static_cast<Loop*>(arg);
            l->entered.release();
            while (!l->self->shouldStop())
               l->passes++;
            l->finished = true;
         },
         &loop, false);
      // The run reads self, so it has to be set first; that is why the thread is created
      // unstarted.
      loop.self = &thread;
      thread.start();
      loop.entered.acquire(true);
   }
   // The flag is the last thing the run sets, so true here shows that the destructor waited for
   // the run to end.
   EXPECT_TRUE(loop.finished.load());
}

TEST(Thread, AutoDeletingThreadDeletesItselfAndLeavesTheList)
{
   Semaphore deleted(0);
   U32 id = 0;
   bool listedInside = false;
   // The pointer must not be used once start() has returned, as the thread may already have
   // deleted itself. The semaphore takes the place of join().
   SelfDeletingThread* thread = new SelfDeletingThread(&deleted, &id, &listedInside);
   ASSERT_TRUE(thread->start());
   deleted.acquire(true);   // its destructor ran, on the thread itself
   EXPECT_TRUE(listedInside);
   EXPECT_NE(0u, id);
   EXPECT_EQ(nullptr, ThreadManager::getThreadById(id));
}

TEST(ThreadManager, AddsOncePerIdAndRemovesByThread)
{
   HeldRun held;
   Thread thread(&HeldRun::run, &held, true);
   held.entered.acquire(true);
   U32 id = thread.getId();

   // If this made a second entry, the single removal below would leave one behind and the lookup
   // would still find the thread. The run is held meanwhile, so its id stays valid.
   ThreadManager::addThread(&thread);   // listed already: not added twice
   ThreadManager::removeThread(&thread);
   EXPECT_EQ(nullptr, ThreadManager::getThreadById(id));
   ThreadManager::addThread(&thread);
   EXPECT_EQ(&thread, ThreadManager::getThreadById(id));

   held.letGo.release();
   thread.join();
   EXPECT_EQ(ThreadManager::singleton(), ThreadManager::singleton());
}
