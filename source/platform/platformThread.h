#ifndef _KORVANE_PLATFORMTHREAD_H_
#define _KORVANE_PLATFORMTHREAD_H_

// Threads with a start gate, and the process-wide list of running threads.

#include <atomic>
#include "core/tVector.h"
#include "platform/platformMutex.h"

typedef void (*ThreadRunFunction)(void* data);

struct PlatformThreadData;

class Thread
{
public:
   /// Stores the run function and its argument; starts at once when
   /// startThread is set. An auto-deleting thread deletes itself when its run
   /// ends, and its owner must not delete it.
   Thread(ThreadRunFunction func = nullptr, void* arg = nullptr, bool startThread = true,
          bool autoDelete = false);
   /// Asks the run to stop, waits for it to end and leaves the manager's list.
   /// A subclass that overrides run() must stop and join in its own
   /// destructor, before its members go.
   virtual ~Thread();

   /// Starts the thread unless it is running. A finished thread may start
   /// again. False when the system could not create the thread.
   bool start();
   /// Waits until the run has ended (at once when it is not running). Always true.
   bool join();
   /// True while the run executes.
   bool isAlive();
   /// The system id of the running thread (0 until the run has begun).
   U32 getId() const;

   /// The run body: calls the run function with the argument when there is
   /// one. Subclasses override it.
   virtual void run(void* arg = nullptr);

   /// The request to end, set by the destructor (and stop()); a run that
   /// loops polls it.
   bool shouldStop() const { return mShouldStop.load(std::memory_order_acquire); }
   void stop() { mShouldStop.store(true, std::memory_order_release); }
   bool isAutoDelete() const { return mAutoDelete; }

private:
   friend struct PlatformThreadData;
   PlatformThreadData* mData;
   std::atomic<bool> mShouldStop;
   bool mAutoDelete;

   Thread(const Thread&) = delete;
   Thread& operator=(const Thread&) = delete;
};

class ThreadManager
{
public:
   /// The one manager, made on first use and kept for the whole run.
   static ThreadManager* singleton();

   /// The calling thread's system id.
   static U32 getCurrentThreadId();
   /// True when the two ids name the same system thread.
   static bool compare(U32 threadId1, U32 threadId2);

   /// The listed thread with that id (most recently added first), or null.
   static Thread* getThreadById(U32 id);
   /// Lists the thread unless one with its id is listed.
   static void addThread(Thread* thread);
   /// Removes the thread from the list.
   static void removeThread(Thread* thread);

private:
   ThreadManager() {}

   Vector<Thread*> mThreads;
   Mutex mMutex;
};

#endif
