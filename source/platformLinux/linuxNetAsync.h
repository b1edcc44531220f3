#ifndef _KORVANE_LINUXNETASYNC_H_
#define _KORVANE_LINUXNETASYNC_H_

// Host-name lookups for outgoing TCP connections, resolved on a background
// thread. The main thread queues a request per socket and polls for its
// result; the worker resolves one request at a time outside the lock.

#include <atomic>
#include "core/tVector.h"
#include "platform/platformMutex.h"
#include "platform/platformNet.h"
#include "platform/platformSemaphore.h"

class Thread;

class NetAsync
{
public:
   NetAsync();
   ~NetAsync();

   /// Starts the worker unless it runs. False when it could not be started.
   bool startAsync();
   /// Stops the worker and waits for it to finish its current lookup.
   void stopAsync();
   bool isRunning() const { return mRunning.load(std::memory_order_acquire); }

   /// Queues a lookup of hostName for the socket; ignored when the socket
   /// has a request already.
   void queueLookup(const char* hostName, NetSocket socket);
   /// Takes the finished lookup of the socket: copies at most size bytes of
   /// the address into out, stores the address length (-1: the name did not
   /// resolve) and forgets the request. False when nothing has finished.
   bool checkLookup(NetSocket socket, void* out, S32* outLength, S32 size);
   /// Forgets any request of the socket, finished or not (the socket is
   /// closing; its number may soon name another socket).
   void cancelLookup(NetSocket socket);
   /// Number of queued requests, finished or not.
   U32 getRequestCount();

private:
   struct Request
   {
      NetSocket socket;
      U32 serial;       ///< tells the request apart from later ones of a reused socket number
      char* hostName;
      U8 address[4];
      S32 resultLength; ///< -1 until resolved, and when the lookup failed
      bool complete;
   };

   static void threadFunction(void* arg);
   void run();
   void freeRequest(U32 index);

   Mutex mMutex;
   Semaphore mWake;
   Vector<Request*> mRequests;
   Thread* mThread;
   std::atomic<bool> mRunning;
   U32 mNextSerial;
};

extern NetAsync gNetAsync;

/// Resolves through the installed resolver (Net::setHostResolver), else
/// the system's; any thread.
bool netResolveHost(const char* hostName, U8 address[4]);

#endif
