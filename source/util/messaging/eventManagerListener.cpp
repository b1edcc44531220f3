// The event manager's listener: subscriber lists and delivery to them.

#include "util/messaging/eventManager.h"

#include "console/console.h"

namespace
{
U32 sNextSubscriberSerial = 0;

/// Serials of the list's entries as they stood when a delivery began; short
/// lists stay on the stack.
class SerialSnapshot
{
   enum
   {
      InlineCount = 8
   };
   U32 mInline[InlineCount];
   Vector<U32> mHeap;
   U32* mSerials;
   U32 mCount;

public:
   explicit SerialSnapshot(const Vector<EventManagerListener::Subscriber*>& entries) : mCount(entries.size())
   {
      if (mCount > InlineCount)
      {
         mHeap.setSize(mCount);
         mSerials = mHeap.address();
      }
      else
         mSerials = mInline;
      for (U32 i = 0; i < mCount; i++)
         mSerials[i] = entries[i]->serial;
   }
   U32 size() const { return mCount; }
   U32 operator[](U32 i) const { return mSerials[i]; }
};

/// Position of the subscription with this serial, or -1.
S32 findSerial(const Vector<EventManagerListener::Subscriber*>& entries, U32 serial)
{
   for (U32 i = 0; i < entries.size(); i++)
      if (entries[i]->serial == serial)
         return (S32)i;
   return -1;
}
}

//---------------------------------------------------------------- lists

EventManagerListener::SubscriberList::~SubscriberList()
{
   for (Subscriber* sub : mEntries)
      delete sub;
}

void EventManagerListener::SubscriberList::append(SimObject* object, StringTableEntry callback,
                                                  StringTableEntry event)
{
   Subscriber* sub = new Subscriber;
   sub->listener = object;
   sub->callback = callback;
   sub->event = event;
   sub->serial = ++sNextSubscriberSerial;
   sub->key = object;
   sub->index = mEntries.size();
   mEntries.push_back(sub);
   link(sub);
   mVersion++;
}

void EventManagerListener::SubscriberList::link(Subscriber* sub)
{
   Chain& chain = mChains.findOrAdd(sub->key);
   Subscriber* after = chain.tail;
   while (after && after->index > sub->index)
      after = after->prevSame;
   sub->prevSame = after;
   sub->nextSame = after ? after->nextSame : chain.head;
   if (sub->prevSame)
      sub->prevSame->nextSame = sub;
   else
      chain.head = sub;
   if (sub->nextSame)
      sub->nextSame->prevSame = sub;
   else
      chain.tail = sub;
}

void EventManagerListener::SubscriberList::unlink(Subscriber* sub)
{
   Chain* chain = mChains.find(sub->key);
   if (sub->prevSame)
      sub->prevSame->nextSame = sub->nextSame;
   else
      chain->head = sub->nextSame;
   if (sub->nextSame)
      sub->nextSame->prevSame = sub->prevSame;
   else
      chain->tail = sub->prevSame;
   if (!chain->head)
      mChains.erase(chain);
}

void EventManagerListener::SubscriberList::removeFirst(SimObject* object)
{
   // The key's chain holds the subscriptions made by whatever object had
   // this address; those of a deleted object are skipped.
   const Chain* chain = object ? mChains.find(object) : nullptr;
   Subscriber* sub = chain ? chain->head : nullptr;
   while (sub && sub->listener.getObject() != object)
      sub = sub->nextSame;
   if (!sub)
      return;
   const U32 index = sub->index;
   unlink(sub);
   delete sub;
   mEntries.erase_fast(index);
   if (index < mEntries.size())
   {
      Subscriber* moved = mEntries[index];
      unlink(moved);
      moved->index = index;
      link(moved);
   }
   mVersion++;
}

void EventManagerListener::SubscriberList::eraseAt(U32 index)
{
   Subscriber* sub = mEntries[index];
   unlink(sub);
   delete sub;
   mEntries.erase(index);
   // The order of the rest, and so of every chain, stays as it was.
   for (U32 i = index; i < mEntries.size(); i++)
      mEntries[i]->index = i;
   mVersion++;
}

void EventManagerListener::SubscriberList::dropDead()
{
   U32 kept = 0;
   for (U32 i = 0; i < mEntries.size(); i++)
   {
      Subscriber* sub = mEntries[i];
      if (sub->listener.isNull())
      {
         unlink(sub);
         delete sub;
         continue;
      }
      sub->index = kept;
      mEntries[kept++] = sub;
   }
   if (kept != mEntries.size())
   {
      mEntries.setSize(kept);
      mVersion++;
   }
}

//---------------------------------------------------------------- listener

EventManagerListener::EventManagerListener() : mSubscribers(64, true)
{
}

EventManagerListener::~EventManagerListener()
{
   // The owner removes every list it registered before this runs; whatever
   // is left is no delivery's any more.
   mSubscribers.clearTables();
}

void EventManagerListener::addList(const char* key)
{
   mSubscribers.insert(new SubscriberList, key);
}

void EventManagerListener::removeList(const char* key)
{
   SubscriberList* list = mSubscribers.remove(key);
   if (!list)
      return;
   list->mRemoved = true;
   if (!list->mDeliveries)
      delete list;
}

bool EventManagerListener::onMessageReceived(StringTableEntry, const char* event, const char* data)
{
   SubscriberList* list = mSubscribers.retreive(event);
   if (!list)
      return true;

   // Callbacks may subscribe, remove, unregister the event, move the
   // manager to another queue or delete it. The walk covers the
   // subscriptions present when it began and still present when their turn
   // comes; it ends when the list is removed. Nothing of the listener itself
   // is touched after the first call.
   const SerialSnapshot snapshot(list->mEntries);
   const U32 version = list->mVersion;
   list->mDeliveries++;
   bool result = true;
   for (U32 i = 0; i < snapshot.size() && !list->mRemoved; i++)
   {
      S32 at = list->mVersion == version ? (S32)i : findSerial(list->mEntries, snapshot[i]);
      if (at < 0)
         continue;
      Subscriber* sub = list->mEntries[(U32)at];
      SimObject* object = sub->listener.getObject();
      if (!object)
      {
         // Deleted since it subscribed.
         list->eraseAt((U32)at);
         continue;
      }
      const char* answer = Con::executef(object, 2, sub->callback, data);
      if (answer && answer[0] && !dAtob(answer))
      {
         result = false;
         break;
      }
   }
   list->mDeliveries--;
   if (list->mRemoved && !list->mDeliveries)
      delete list;
   return result;
}
