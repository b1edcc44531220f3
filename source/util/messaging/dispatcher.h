#ifndef _KORVANE_DISPATCHER_H_
#define _KORVANE_DISPATCHER_H_

// Process-wide named message queues. A message is either two texts (an
// event and its data) or a reference-counted Message object; posting it to a
// queue hands it to the queue's listeners, the most recently added first,
// until one of them consumes it by answering false.
//
// Both dispatch operations answer true when nobody consumed the message, and
// also for an unknown queue, a null message or a lock that cannot be taken.
// False means a listener consumed it (or an unregistered message found no
// free message id).
//
// One recursive lock guards every queue. It is held while listeners run, so
// a listener may dispatch, register or unregister on the same thread.
// Delivery works on the list as it stood when the dispatch began: listeners
// added meanwhile wait for the next message, listeners removed or destroyed
// meanwhile are skipped, and a queue unregistered by one of its listeners
// ends the delivery after that listener.

#include "core/stringTable.h"
#include "core/tSimpleHashTable.h"
#include "core/tVector.h"
#include "platform/platformMutex.h"

class Message;

namespace Dispatcher
{
/// Something that hears the messages of the queues it is added to.
class IMessageListener
{
protected:
   /// Names of the queues the listener has been added to, as handed to
   /// onAddToQueue.
   Vector<StringTableEntry> mQueues;

   /// Takes the listener off every queue that lists it, whatever the
   /// spelling it recorded, without calling any of its callbacks. This
   /// interface's destructor does it too, but by then the derived parts are
   /// gone: a derived class calls it first thing in its own destructor, so
   /// no delivery (from another thread, say) reaches a half-destroyed object.
   void leaveAllQueues();

public:
   IMessageListener() = default;
   IMessageListener(const IMessageListener&) = delete;
   IMessageListener& operator=(const IMessageListener&) = delete;
   virtual ~IMessageListener();

   /// A text message. False consumes it: later listeners do not see it.
   virtual bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) = 0;
   /// A message object. False consumes it.
   virtual bool onMessageObjectReceived(StringTableEntry queue, Message* msg) = 0;

   /// The listener was added to a queue; the default records the name.
   virtual void onAddToQueue(StringTableEntry queue);
   /// The listener left a queue; the default forgets the first record of
   /// that very name, keeping the order of the others.
   virtual void onRemoveFromQueue(StringTableEntry queue);

   const Vector<StringTableEntry>& getQueues() const { return mQueues; }
};

/// One named queue. The queue does not own its listeners.
struct MessageQueue
{
   struct Entry
   {
      IMessageListener* listener;
      U32 serial;   ///< unique per addition, so a delivery can tell a re-added listener from the one it saw
   };

   StringTableEntry mQueueName;   ///< interned without regard to case
   StringTableEntry mKey;         ///< the name exactly as registered
   Vector<Entry> mListeners;      ///< newest first
   U32 mVersion;                  ///< bumped whenever the list changes
   U32 mDeliveries;               ///< deliveries walking the queue right now
   bool mRemoved;                 ///< unregistered; freed when the last delivery ends

   MessageQueue() : mQueueName(nullptr), mKey(nullptr), mVersion(0), mDeliveries(0), mRemoved(false) {}

   /// Position of the listener in the list, or -1.
   S32 find(const IMessageListener* listener) const;
   /// True while the list holds this very addition.
   bool holds(const Entry& entry) const;
};

/// The queue table and its lock, built on first use.
struct _DispatchData
{
   Mutex mMutex;
   SimpleHashTable<MessageQueue> mQueues;   ///< keyed by the name as first registered, case-sensitive
   Vector<MessageQueue*> mAllQueues;        ///< every queue in the table, for listeners leaving them all
   MessageQueue* mLastFound;                ///< the queue found last, tried before hashing
   U32 mNextSerial;

   /// The queue registered under exactly this name, or null.
   MessageQueue* findQueue(const char* name);

   _DispatchData();
   ~_DispatchData();
};

/// The one dispatcher data of the process.
_DispatchData& gDispatchData();

/// Deliveries nested deeper than this on one thread are refused.
constexpr U32 MaxDispatchDepth = 32;

bool isQueueRegistered(const char* name);
void registerMessageQueue(const char* name);
void unregisterMessageQueue(const char* name);
bool registerMessageListener(const char* queue, IMessageListener* listener);
void unregisterMessageListener(const char* queue, IMessageListener* listener);
bool dispatchMessage(const char* queue, const char* event, const char* data);
bool dispatchMessageObject(const char* queue, Message* msg);
}

#endif
