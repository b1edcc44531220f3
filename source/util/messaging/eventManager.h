#ifndef _KORVANE_EVENTMANAGER_H_
#define _KORVANE_EVENTMANAGER_H_

// A publish-and-subscribe hub over one message queue. Scripts register
// event names on the manager and subscribe objects to them, each with the
// name of a method to call; posting an event dispatches it on the manager's
// queue, where the manager's own listener calls the subscribed methods in
// order until one answers false. Other listeners of the queue hear the same
// messages.

#include <cstdint>

#include "console/simBase.h"
#include "console/simObjectPtr.h"
#include "core/tProbeTable.h"
#include "core/tSimpleHashTable.h"
#include "util/messaging/dispatcher.h"

/// The manager's listener on its queue: subscriber lists by event.
class EventManagerListener : public Dispatcher::IMessageListener
{
public:
   struct Subscriber
   {
      SimObjectPtr<SimObject> listener;   ///< null once the object is gone
      StringTableEntry callback;          ///< script method name
      StringTableEntry event;
      U32 serial;                         ///< unique per subscription
      SimObject* key;                     ///< the object as it subscribed
      U32 index;                          ///< its place in the list
      /// The subscriptions made under the same key, in list order.
      Subscriber* prevSame;
      Subscriber* nextSame;
   };

   /// The subscribers of one event. A list removed while a delivery walks
   /// it is freed by that delivery. The subscriptions of each object are
   /// chained in list order, so finding an object's first one does not walk
   /// the list.
   struct SubscriberList
   {
      Vector<Subscriber*> mEntries;
      U32 mVersion;       ///< bumped whenever the entries change
      U32 mDeliveries;    ///< deliveries walking the list right now
      bool mRemoved;

      SubscriberList() : mVersion(0), mDeliveries(0), mRemoved(false) {}
      ~SubscriberList();
      SubscriberList(const SubscriberList&) = delete;
      SubscriberList& operator=(const SubscriberList&) = delete;

      void append(SimObject* object, StringTableEntry callback, StringTableEntry event);
      /// The first subscription of the object leaves; the last entry takes its place.
      void removeFirst(SimObject* object);
      /// Drops the subscriptions whose objects are gone, keeping the order.
      void dropDead();
      /// Drops the subscription at index, keeping the order of the rest.
      void eraseAt(U32 index);

   private:
      struct Chain
      {
         SimObject* key;
         Subscriber* head;
         Subscriber* tail;
      };
      struct ChainTraits
      {
         typedef Chain Entry;
         typedef SimObject* Key;
         static U64 keyBits(SimObject* key) { return (U64)(std::uintptr_t)key; }
         static U64 entryBits(const Chain& chain) { return keyBits(chain.key); }
         static bool matches(const Chain& chain, SimObject* key) { return chain.key == key; }
         static bool isEmpty(const Chain& chain) { return !chain.key; }
         static void makeEmpty(Chain& chain) { chain.key = nullptr; }
         static void make(Chain& chain, SimObject* key)
         {
            chain.key = key;
            chain.head = chain.tail = nullptr;
         }
      };
      tProbeTable<ChainTraits> mChains;

      /// Puts the subscription into its key's chain by its index.
      void link(Subscriber* sub);
      void unlink(Subscriber* sub);
   };

   /// Lists keyed by the event text exactly as registered.
   SimpleHashTable<SubscriberList> mSubscribers;

   EventManagerListener();
   ~EventManagerListener() override;

   /// A new empty list under the key.
   void addList(const char* key);
   /// Takes the list under the key out of the table and frees it (once no
   /// delivery walks it).
   void removeList(const char* key);

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry, Message*) override { return true; }
};

class EventManager : public SimObject
{
   typedef SimObject Parent;

public:
   /// One registered event: its interned name and the exact text its
   /// subscriber list is stored under.
   struct Event
   {
      StringTableEntry name;
      StringTableEntry key;
   };

protected:
   StringTableEntry mQueue;   ///< exactly as given; null until set
   Vector<Event> mEvents;     ///< in registration order
   EventManagerListener mListener;

   static bool setQueueField(void* obj, const char* data);

public:
   EventManager();
   ~EventManager() override;
   DECLARE_CONOBJECT(EventManager);
   static void initPersistFields();
   /// Leaves (and unregisters) the queue when the object is removed, even
   /// while its memory is kept for engine code still using it.
   void onRemove() override;

   /// Leaves the current queue (dropping the events and unregistering the
   /// queue), then joins the named one; "" only leaves.
   void setMessageQueue(const char* queue);
   StringTableEntry getMessageQueue() const { return mQueue; }

   bool registerEvent(const char* event);
   void unregisterEvent(const char* event);
   /// Whether the event's interned name is registered (letter case aside).
   bool isRegisteredEvent(const char* event) const;
   void unregisterAllEvents();
   const Vector<Event>& getEvents() const { return mEvents; }

   bool postEvent(const char* event, const char* data);
   bool subscribe(SimObject* listener, const char* event, const char* callback = nullptr);
   void remove(SimObject* listener, const char* event);

   void dumpEvents();
   void dumpSubscribers(const char* event);
   void dumpSubscribers();

   const EventManagerListener& getListener() const { return mListener; }
};

#endif
