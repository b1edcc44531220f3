// EventManager: events, subscriptions, the queue it posts on, and its
// console methods.

#include "util/messaging/eventManager.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"

// Ties named events to script callbacks by way of a dispatcher queue. Each registered event exists
// twice, as an entry in mEvents and as a subscriber list in mListener, and the two are added and
// removed together. Posting does not touch the subscribers directly: the message goes to the
// queue, and mListener, which sits on that queue, finds the list and calls the methods. Leaving a
// live queue drops the events, so the queue is set first, then events are registered, then objects
// subscribe.
IMPLEMENT_CONOBJECT(EventManager);

EventManager::EventManager() : mQueue(nullptr)
{
}

EventManager::~EventManager()
{
   setMessageQueue("");
   // Covers a manager that never had a queue, for which the call above drops nothing. The
   // listener's own destructor only clears its table, so a list still in it then would leak.
   unregisterAllEvents();
}

void EventManager::onRemove()
{
   setMessageQueue("");
   // Gone for good: the destructor must not reach a queue of the same name
   // that another manager registers meanwhile.
   mQueue = nullptr;
   Parent::onRemove();
}

void EventManager::initPersistFields()
{
   // The queue is the manager's only field; the object fields are not its.
   addProtectedField("queue", TypeString, Offset(mQueue, EventManager), &setQueueField, &defaultProtectedGetFn, "");
}

bool EventManager::setQueueField(void* obj, const char* data)
{
   static_cast<EventManager*>(obj)->setMessageQueue(data);
   // False tells the console not to write the raw text into mQueue itself; setMessageQueue has
   // already stored the interned name.
   return false;
}

void EventManager::setMessageQueue(const char* queue)
{
   // Setting the name already in use also passes through here: the events are dropped and the
   // queue is unregistered, then registered again below without them.
   if (mQueue && Dispatcher::isQueueRegistered(mQueue))
   {
      unregisterAllEvents();
      // The dispatcher was handed the address of a member of this object, so it has to let go of
      // it before the manager's memory is freed.
      Dispatcher::unregisterMessageListener(mQueue, &mListener);
      Dispatcher::unregisterMessageQueue(mQueue);
   }
   if (!queue || !queue[0])
      return;
   Dispatcher::registerMessageQueue(queue);
   Dispatcher::registerMessageListener(queue, &mListener);
   // Interned with exact letter case; otherwise the string table could return an earlier entry
   // that differs only in case.
   mQueue = StringTable->insert(queue, true);
}

//---------------------------------------------------------------- events

bool EventManager::isRegisteredEvent(const char* event) const
{
   // lookup adds nothing to the string table: null means the text was never interned, so no event
   // can bear it. Otherwise comparing pointers is enough, and null input is treated as "".
   StringTableEntry name = StringTable->lookup(event ? event : "");
   if (!name)
      return false;
   for (const Event& e : mEvents)
      if (e.name == name)
         return true;
   return false;
}

bool EventManager::registerEvent(const char* event)
{
   if (isRegisteredEvent(event))
   {
      Con::warnf("EventManager::registerEvent - event %s already registered", event);
      return false;
   }
   // The name is interned with case ignored and serves comparisons; the key keeps the exact text
   // and finds the list. If "onfire" was interned earlier, registering "OnFire" may get "onfire"
   // as its name, but its key is "OnFire".
   mEvents.push_back(Event{StringTable->insert(event), StringTable->insert(event, true)});
   mListener.addList(event);
   return true;
}

void EventManager::unregisterEvent(const char* event)
{
   StringTableEntry name = StringTable->lookup(event ? event : "");
   for (U32 i = 0; name && i < mEvents.size(); i++)
   {
      if (mEvents[i].name == name)
      {
         // The list goes by the text it was stored under, whatever the
         // caller's spelling.
         StringTableEntry key = mEvents[i].key;
         // The last entry fills the gap: with A, B, C registered, removing A leaves C, B. The key
         // is copied out first because this overwrites the entry.
         mEvents.erase_fast(i);
         mListener.removeList(key);
         return;
      }
   }
}

void EventManager::unregisterAllEvents()
{
   // The keys come from mEvents, so the lists must go before it is cleared. A list that a delivery
   // is walking is only marked here, and that delivery frees it.
   for (const Event& e : mEvents)
      mListener.removeList(e.key);
   mEvents.clear();
}

//---------------------------------------------------------------- posting and subscriptions

bool EventManager::postEvent(const char* event, const char* data)
{
   // A manager that never had a queue posts to the unknown queue "".
   return Dispatcher::dispatchMessage(mQueue ? mQueue : "", event, data);
}

// Every successful call adds a subscription, with no check for duplicates: an object that
// subscribes twice is called twice per event, and needs two remove calls to be rid of both.
bool EventManager::subscribe(SimObject* listener, const char* event, const char* callback)
{
   // Only the spelling the event was registered under has a list.
   EventManagerListener::SubscriberList* list =
      isRegisteredEvent(event) ? mListener.mSubscribers.retreive(event) : nullptr;
   // An event registered as "Fire" passes isRegisteredEvent as "fire", yet has no list under that
   // spelling, so the call ends here.
   if (!list)
   {
      Con::warnf("EventManager::subscribe - %s is not a registered event.", event);
      return false;
   }
   StringTableEntry method;
   if (callback && callback[0])
      method = StringTable->insert(callback);
   else
   {
      // Event "Fire" without a callback calls "onFire". The text is interned because the
      // subscription keeps the pointer after this buffer is gone.
      char name[1024];
      dSprintf(name, sizeof(name), "on%s", event);
      method = StringTable->insert(name);
   }
   // The subscription holds the listener through a SimObjectPtr, so an object may be deleted
   // without unsubscribing; its entry is dropped when a delivery or a dump meets it.
   list->append(listener, method, StringTable->insert(event));
   return true;
}

// Takes away one subscription and can change the calling order: removing A from A, B, C, D leaves
// D, B, C.
void EventManager::remove(SimObject* listener, const char* event)
{
   if (!isRegisteredEvent(event))
      return;
   if (EventManagerListener::SubscriberList* list = mListener.mSubscribers.retreive(event))
      list->removeFirst(listener);
}

//---------------------------------------------------------------- dumps

void EventManager::dumpEvents()
{
   Con::printf("%s Events", mQueue ? mQueue : "");
   for (const Event& e : mEvents)
      Con::printf("   %s", e.name);
}

void EventManager::dumpSubscribers(const char* event)
{
   EventManagerListener::SubscriberList* list = mListener.mSubscribers.retreive(event);
   if (!list)
   {
      Con::warnf("EventManager::dumpSubscriber - %s is not a valid event.", event);
      return;
   }
   // The loop below dereferences every listener, so entries of deleted objects must go first. If
   // this happens inside a delivery, the changed version makes that delivery look up its remaining
   // entries by serial.
   list->dropDead();
   Con::printf("%s Subscribers", event);
   for (const EventManagerListener::Subscriber* sub : list->mEntries)
   {
      Namespace* ns = sub->listener->getNamespace();
      // Prints the name of the listener's namespace, not of the object, so two objects sharing a
      // namespace look alike.
      Con::printf("   %s -> %s", ns && ns->mName ? ns->mName : "", sub->callback);
   }
}

void EventManager::dumpSubscribers()
{
   Con::printf("%s Events", mQueue ? mQueue : "");
   // The lists are found by exact text, so the key is passed and not the name, whose letter case
   // may differ.
   for (const Event& e : mEvents)
      dumpSubscribers(e.key);
}

//---------------------------------------------------------------- console methods

ConsoleMethod(EventManager, registerEvent, bool, 3, 3,
              "( String event )\nRegister an event with the event manager.\n@param event The event to register.\n"
              "@return Whether or not the event was registered successfully.")
{
   // In a console method argv[0] is the method name and argv[1] the object, so the script's first
   // argument is argv[2].
   return object->registerEvent(argv[2]);
}

ConsoleMethod(EventManager, unregisterEvent, void, 3, 3,
              "( String event )\nRemove an event from the EventManager.\n@param event The event to remove.\n")
{
   object->unregisterEvent(argv[2]);
}

ConsoleMethod(EventManager, isRegisteredEvent, bool, 3, 3,
              "( String event )\nCheck if an event is registered or not.\n@param event The event to check.\n"
              "@return Whether or not the event exists.")
{
   return object->isRegisteredEvent(argv[2]);
}

ConsoleMethod(EventManager, postEvent, bool, 3, 4,
              "( String event, String data )\nTrigger an event.\n@param event The event to trigger.\n@param data The "
              "data associated with the event.\n@return Whether or not the event was dispatched successfully.")
{
   return object->postEvent(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(EventManager, subscribe, bool, 4, 5,
              "( SimObject listener, String event, String callback )\n\nSubscribe a listener to an event.\n@param "
              "listener The listener to subscribe.\n@param event The event to subscribe to.\n@param callback Optional "
              "method name to receive the event notification. If this is not specified, \"on[event]\" will be used.\n"
              "@return Whether or not the subscription was successful.")
{
   SimObject* listener = Sim::findObject(argv[2]);
   if (!listener)
   {
      Con::warnf("EventManager::subscribe - Invalid listener.");
      return false;
   }
   // A null callback makes subscribe build the default method name from the event.
   return object->subscribe(listener, argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(EventManager, remove, void, 4, 4,
              "( SimObject listener, String event )\n\nRemove a listener from an event.\n@param listener The listener "
              "to remove.\n@param event The event to be removed from.\n")
{
   if (SimObject* listener = Sim::findObject(argv[2]))
      object->remove(listener, argv[3]);
}

ConsoleMethod(EventManager, dumpEvents, void, 2, 2, "()\n\nPrint all registered events to the console.")
{
   object->dumpEvents();
}

ConsoleMethod(EventManager, dumpSubscribers, void, 2, 3,
              "( String event )\n\nPrint all subscribers to an event to the console.\n@param event The event whose "
              "subscribers are to be printed. If this parameter isn't specified, all events will be dumped.")
{
   if (argc > 2)
      object->dumpSubscribers(argv[2]);
   else
      object->dumpSubscribers();
}
