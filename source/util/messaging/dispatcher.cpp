// The dispatcher: queue table, listener lists and delivery.

#include "util/messaging/dispatcher.h"

#include "console/console.h"
#include "console/simObjectPtr.h"
#include "util/messaging/message.h"

namespace Dispatcher
{
namespace
{
/// Set once the dispatcher data is gone at process exit; listeners destroyed
/// after that have nothing to leave. Constant-initialised, so it is valid
/// before and after every static constructor and destructor.
bool sDispatchDataGone = false;

/// Deliveries in progress on this thread.
thread_local U32 sDispatchDepth = 0;

const char* const kUnknownQueue = "Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'";

MessageQueue* createQueue(_DispatchData& data, const char* name)
{
   MessageQueue* queue = new MessageQueue;
   queue->mQueueName = StringTable->insert(name);
   queue->mKey = StringTable->insert(name, true);
   data.mQueues.insert(queue, name);
   data.mAllQueues.push_back(queue);
   return queue;
}

void forgetQueue(_DispatchData& data, MessageQueue* queue)
{
   if (data.mLastFound == queue)
      data.mLastFound = nullptr;
   S32 at = data.mAllQueues.find_next(queue);
   if (at >= 0)
      data.mAllQueues.erase_fast((U32)at);
}

/// Counts one delivery level on this thread for as long as it lives.
class DepthGuard
{
public:
   DepthGuard() { sDispatchDepth++; }
   ~DepthGuard() { sDispatchDepth--; }
   DepthGuard(const DepthGuard&) = delete;
   DepthGuard& operator=(const DepthGuard&) = delete;
};

/// True when one more delivery may start; reports the refusal otherwise.
bool depthAllows(const char* queue)
{
   if (sDispatchDepth < MaxDispatchDepth)
      return true;
   Con::errorf("Dispatcher::dispatchMessage - Dispatches nested more than %u deep; the message to queue '%s' "
               "is dropped",
               MaxDispatchDepth, queue);
   return false;
}

/// The listener list as it stood when a delivery began. Short lists stay on
/// the stack.
class Snapshot
{
   enum
   {
      InlineCount = 8
   };
   MessageQueue::Entry mInline[InlineCount];
   Vector<MessageQueue::Entry> mHeap;
   const MessageQueue::Entry* mEntries;
   U32 mCount;

public:
   explicit Snapshot(const Vector<MessageQueue::Entry>& list) : mCount(list.size())
   {
      if (mCount <= InlineCount)
      {
         for (U32 i = 0; i < mCount; i++)
            mInline[i] = list[i];
         mEntries = mInline;
      }
      else
      {
         mHeap = list;
         mEntries = mHeap.address();
      }
   }
   U32 size() const { return mCount; }
   const MessageQueue::Entry& operator[](U32 i) const { return mEntries[i]; }
};

/// Walks the queue's listeners with call(listener) until one answers false.
/// The walk also ends when the queue is unregistered or the message (when
/// given) is destroyed by a listener. Runs with the lock held.
template <class Call> bool deliver(_DispatchData& data, MessageQueue* queue, Call call,
                                   const SimObjectPtr<Message>* watched = nullptr)
{
   const Snapshot snapshot(queue->mListeners);
   const U32 version = queue->mVersion;
   queue->mDeliveries++;
   bool result = true;
   for (U32 i = 0; i < snapshot.size(); i++)
   {
      const MessageQueue::Entry& entry = snapshot[i];
      if (queue->mVersion != version && !queue->holds(entry))
         continue;
      if (!call(entry.listener))
      {
         result = false;
         break;
      }
      if (queue->mRemoved || (watched && watched->isNull()))
         break;
   }
   queue->mDeliveries--;
   if (queue->mRemoved && !queue->mDeliveries)
   {
      forgetQueue(data, queue);
      delete queue;
   }
   return result;
}
}

//---------------------------------------------------------------- data

_DispatchData::_DispatchData() : mQueues(64, true), mLastFound(nullptr), mNextSerial(0)
{
}

MessageQueue* _DispatchData::findQueue(const char* name)
{
   // Dispatches mostly go to the same queue again: one text comparison
   // instead of hashing the name.
   if (mLastFound && !dStrcmp(mLastFound->mKey, name))
      return mLastFound;
   MessageQueue* queue = mQueues.retreive(name);
   if (queue)
      mLastFound = queue;
   return queue;
}

_DispatchData::~_DispatchData()
{
   MutexHandle mh;
   mh.lock(&mMutex, true);
   sDispatchDataGone = true;
   // Queues still walked by a delivery are out of the table; free them too.
   for (MessageQueue* queue : mAllQueues)
      if (queue->mRemoved)
         delete queue;
   mAllQueues.clear();
   mLastFound = nullptr;
   mQueues.clearTables();
}

_DispatchData& gDispatchData()
{
   static _DispatchData data;
   return data;
}

//---------------------------------------------------------------- queues

S32 MessageQueue::find(const IMessageListener* listener) const
{
   for (U32 i = 0; i < mListeners.size(); i++)
      if (mListeners[i].listener == listener)
         return (S32)i;
   return -1;
}

bool MessageQueue::holds(const Entry& entry) const
{
   for (const Entry& e : mListeners)
      if (e.serial == entry.serial)
         return e.listener == entry.listener;
   return false;
}

//---------------------------------------------------------------- listeners

IMessageListener::~IMessageListener()
{
   leaveAllQueues();
}

void IMessageListener::leaveAllQueues()
{
   if (!sDispatchDataGone)
   {
      _DispatchData& data = gDispatchData();
      MutexHandle mh;
      if (mh.lock(&data.mMutex, true))
      {
         // Every queue is searched: the names recorded may be spelled
         // differently from the keys the queues are stored under.
         for (MessageQueue* queue : data.mAllQueues)
         {
            S32 at = queue->find(this);
            if (at >= 0)
            {
               queue->mListeners.erase((U32)at);
               queue->mVersion++;
            }
         }
      }
   }
   mQueues.clear();
}

void IMessageListener::onAddToQueue(StringTableEntry queue)
{
   mQueues.push_back(queue);
}

void IMessageListener::onRemoveFromQueue(StringTableEntry queue)
{
   S32 at = mQueues.find_next(queue);
   if (at >= 0)
      mQueues.erase((U32)at);
}

//---------------------------------------------------------------- operations

bool isQueueRegistered(const char* name)
{
   _DispatchData& data = gDispatchData();
   MutexHandle mh;
   if (!mh.lock(&data.mMutex, true))
      return false;
   return data.findQueue(name ? name : "") != nullptr;
}

void registerMessageQueue(const char* name)
{
   _DispatchData& data = gDispatchData();
   MutexHandle mh;
   if (!name || !mh.lock(&data.mMutex, true))
      return;
   if (!data.findQueue(name))
      createQueue(data, name);
}

void unregisterMessageQueue(const char* name)
{
   _DispatchData& data = gDispatchData();
   MutexHandle mh;
   if (!name || !mh.lock(&data.mMutex, true))
      return;
   MessageQueue* queue = data.mQueues.remove(name);
   if (!queue)
      return;
   queue->mRemoved = true;
   if (data.mLastFound == queue)
      data.mLastFound = nullptr;
   // One listener at a time leaves, so a callback that destroys another
   // listener of the queue finds it still listed and takes it off.
   while (!queue->mListeners.empty())
   {
      IMessageListener* listener = queue->mListeners[0U].listener;
      queue->mListeners.erase(0U);
      queue->mVersion++;
      listener->onRemoveFromQueue(queue->mQueueName);
   }
   if (!queue->mDeliveries)
   {
      forgetQueue(data, queue);
      delete queue;
   }
}

bool registerMessageListener(const char* name, IMessageListener* listener)
{
   _DispatchData& data = gDispatchData();
   MutexHandle mh;
   if (!name || !listener || !mh.lock(&data.mMutex, true))
      return false;
   MessageQueue* queue = data.findQueue(name);
   if (!queue)
      queue = createQueue(data, name);
   if (queue->find(listener) >= 0)
      return false;
   queue->mListeners.insert(0U, MessageQueue::Entry{listener, ++data.mNextSerial});
   queue->mVersion++;
   listener->onAddToQueue(queue->mQueueName);
   return true;
}

void unregisterMessageListener(const char* name, IMessageListener* listener)
{
   _DispatchData& data = gDispatchData();
   MutexHandle mh;
   if (!name || !listener || !mh.lock(&data.mMutex, true))
      return;
   MessageQueue* queue = data.findQueue(name);
   if (!queue)
      return;
   S32 at = queue->find(listener);
   if (at < 0)
      return;
   // Off the list before it is told, so whatever the callback does to the
   // queue finds a consistent list.
   queue->mListeners.erase((U32)at);
   queue->mVersion++;
   listener->onRemoveFromQueue(queue->mQueueName);
}

bool dispatchMessage(const char* name, const char* event, const char* data)
{
   if (!name)
      name = "";
   _DispatchData& dd = gDispatchData();
   MutexHandle mh;
   if (!mh.lock(&dd.mMutex, true))
      return true;
   MessageQueue* queue = dd.findQueue(name);
   if (!queue)
   {
      Con::errorf(kUnknownQueue, name);
      return true;
   }
   if (!depthAllows(name))
      return true;
   DepthGuard depth;
   const StringTableEntry queueName = queue->mQueueName;
   if (!event)
      event = "";
   if (!data)
      data = "";
   return deliver(dd, queue, [&](IMessageListener* l) { return l->onMessageReceived(queueName, event, data); });
}

bool dispatchMessageObject(const char* name, Message* msg)
{
   if (!msg)
      return true;
   if (!name)
      name = "";
   msg->addReference();
   _DispatchData& dd = gDispatchData();
   MutexHandle mh;
   if (!mh.lock(&dd.mMutex, true))
   {
      msg->freeReference();
      return true;
   }
   MessageQueue* queue = dd.findQueue(name);
   if (!queue)
   {
      Con::errorf(kUnknownQueue, name);
      msg->freeReference();
      return true;
   }
   if (!depthAllows(name))
   {
      msg->freeReference();
      return true;
   }
   if (!msg->isRegistered())
   {
      const S32 id = Message::getNextMessageID();
      if (id == -1)
      {
         Con::errorf("dispatchMessageObject: Message was not registered and no more object IDs are available for "
                     "messages");
         msg->freeReference();
         return false;
      }
      if (!msg->registerObject((U32)id))
      {
         // Its own onAdd refused it: nothing to deliver. One that deleted
         // itself there is left for its registrar to destroy.
         if (msg->isDeleted())
            delete msg;
         else
            msg->freeReference();
         return true;
      }
   }

   DepthGuard depth;
   const StringTableEntry queueName = queue->mQueueName;
   SimObjectPtr<Message> watched(msg);
   const bool result = deliver(dd, queue, [&](IMessageListener* l) { return l->onMessageObjectReceived(queueName, msg); },
                    &watched);
   // A listener that destroyed the message has already released it.
   if (!watched.isNull())
   {
      watched = nullptr;
      msg->freeReference();
   }
   return result;
}
}
