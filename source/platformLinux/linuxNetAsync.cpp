/*
 * Resolves host names on one worker thread, so that callers only queue and poll. queueLookup adds
 * a request and signals mWake; run copies the name, calls netResolveHost without holding mMutex
 * and writes the answer back; checkLookup hands the answer out and drops the request. mMutex
 * guards the request list shared by both sides, while mRunning is atomic because the loop reads it
 * without the lock. Requests may be queued before startAsync, since run scans the list before it
 * first waits.
 */
#include "platformLinux/linuxNetAsync.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include "console/console.h"
#include "platform/platformThread.h"

NetAsync gNetAsync;

namespace
{
// Atomic because setHostResolver may store while the worker loads; null selects systemResolveHost.
std::atomic<Net::HostResolver> sgHostResolver(nullptr);

bool systemResolveHost(const char* hostName, U8 address[4])
{
   addrinfo hints = {};
   hints.ai_family = AF_INET;
   hints.ai_socktype = SOCK_STREAM;
   addrinfo* result = nullptr;
   if (getaddrinfo(hostName, nullptr, &hints, &result) != 0 || !result)
      return false;
   bool found = false;
   for (addrinfo* entry = result; entry; entry = entry->ai_next)
      if (entry->ai_family == AF_INET && entry->ai_addr)
      {
         const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
         // sin_addr is in network byte order, so address[0] receives the most significant byte on
         // any machine.
         dMemcpy(address, &in->sin_addr, 4);
         found = true;
         break;
      }
   freeaddrinfo(result);
   return found;
}
}

void Net::setHostResolver(HostResolver resolver)
{
   sgHostResolver.store(resolver);
}

bool netResolveHost(const char* hostName, U8 address[4])
{
   if (!hostName || !*hostName)
      return false;
   // Loaded once into a local, so the test and the call use the same pointer even if it is
   // replaced in between.
   Net::HostResolver resolver = sgHostResolver.load();
   return resolver ? resolver(hostName, address) : systemResolveHost(hostName, address);
}

NetAsync::NetAsync() : mWake(0), mThread(nullptr), mRunning(false), mNextSerial(0) {}

NetAsync::~NetAsync()
{
   // The worker must be joined before the requests are freed, because run reads them.
   stopAsync();
   for (U32 i = mRequests.size(); i > 0; i--)
      freeRequest(i - 1);
}

bool NetAsync::startAsync()
{
   if (isRunning())
      return true;
   // Set before the thread starts: run tests the flag first and would return at once if it still
   // read false.
   mRunning.store(true, std::memory_order_release);
   mThread = new Thread(&NetAsync::threadFunction, this, false, false);
   if (!mThread->start())
   {
      Con::errorf("Error starting net async thread.");
      mRunning.store(false, std::memory_order_release);
      delete mThread;
      mThread = nullptr;
      return false;
   }
   return true;
}

void NetAsync::stopAsync()
{
   mRunning.store(false, std::memory_order_release);
   if (!mThread)
      return;
   // The flag is already false, so a woken worker leaves its loop. A release that comes before the
   // acquire is kept in the semaphore's count, so the wake is not lost.
   mWake.release();
   mThread->join();
   delete mThread;
   mThread = nullptr;
}

void NetAsync::threadFunction(void* arg)
{
   static_cast<NetAsync*>(arg)->run();
}

void NetAsync::run()
{
   while (isRunning())
   {
      // Pick the newest unfinished request; resolve it outside the lock.
      char* hostName = nullptr;
      U32 serial = 0;
      {
         MutexHandle lock;
         lock.lock(&mMutex);
         for (S32 i = (S32)mRequests.size() - 1; i >= 0; i--)
            if (!mRequests[i]->complete)
            {
               // A private copy, because cancelLookup can free the request and its hostName once
               // the lock is gone.
               hostName = dStrdup(mRequests[i]->hostName);
               serial = mRequests[i]->serial;
               break;
            }
      }

      if (!hostName)
      {
         // Woken by a new request or by stopAsync.
         mWake.acquire(true);
         continue;
      }

      U8 address[4];
      bool resolved = netResolveHost(hostName, address);
      dFree(hostName);

      // The request may have been cancelled meanwhile: find it again by its
      // serial, and finish it under the lock.
      MutexHandle lock;
      lock.lock(&mMutex);
      for (U32 i = 0; i < mRequests.size(); i++)
         if (mRequests[i]->serial == serial)
         {
            // A failed lookup is completed too, with resultLength left at -1, so that checkLookup
            // can report it.
            if (resolved)
            {
               dMemcpy(mRequests[i]->address, address, sizeof(address));
               mRequests[i]->resultLength = sizeof(address);
            }
            mRequests[i]->complete = true;
            break;
         }
   }
}

void NetAsync::queueLookup(const char* hostName, NetSocket socket)
{
   {
      MutexHandle lock;
      lock.lock(&mMutex);
      for (U32 i = 0; i < mRequests.size(); i++)
         if (mRequests[i]->socket == socket)
            return;

      Request* request = new Request;
      request->socket = socket;
      request->serial = ++mNextSerial;
      // Longer names are cut to 4095 bytes; the extra byte allocated below holds the terminator.
      U32 length = getMin(dStrlen(hostName), 4095u);
      request->hostName = static_cast<char*>(dMalloc(length + 1));
      dMemcpy(request->hostName, hostName, length);
      request->hostName[length] = 0;
      dMemset(request->address, 0, sizeof(request->address));
      request->resultLength = -1;
      request->complete = false;
      mRequests.push_back(request);
   }
   mWake.release();
}

bool NetAsync::checkLookup(NetSocket socket, void* out, S32* outLength, S32 size)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   for (U32 i = 0; i < mRequests.size(); i++)
   {
      Request* request = mRequests[i];
      if (request->socket != socket || !request->complete)
         continue;
      // A failure leaves out untouched. With size 2, a success copies two bytes but still reports
      // a length of 4.
      if (request->resultLength > 0 && size > 0)
         dMemcpy(out, request->address, getMin(request->resultLength, size));
      *outLength = request->resultLength;
      freeRequest(i);
      return true;
   }
   return false;
}

void NetAsync::cancelLookup(NetSocket socket)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   // Runs from the end because freeRequest erases the entry and shifts the later ones down.
   for (U32 i = mRequests.size(); i > 0; i--)
      if (mRequests[i - 1]->socket == socket)
         freeRequest(i - 1);
}

U32 NetAsync::getRequestCount()
{
   MutexHandle lock;
   lock.lock(&mMutex);
   return mRequests.size();
}

// Callers hold mMutex or, in the destructor, have already joined the worker.
void NetAsync::freeRequest(U32 index)
{
   dFree(mRequests[index]->hostName);
   delete mRequests[index];
   mRequests.erase(index);
}
