// The simulation clock and its queue of timed events, console events that
// replay a script call, and the "SimFunctions" console functions.
//
// Pending events sit in a four-way min-heap ordered by (due time, event id).
// Ids rise in posting order, so events of equal time run in the order they
// were posted, exactly as a time-sorted list that inserts after its equals
// would run them; posting and running cost O(log n) instead of a walk down
// the list. Heap entries carry their keys, so sifting never touches the
// events themselves.
//
// An open-addressing index holds every pending event by id: it answers the
// queries, and an entry of the heap is live only while the index still maps
// its id to its event. Cancelling destroys the event and drops its id from
// the index; the heap entry left behind is skipped when it surfaces, and the
// heap is compacted once such entries outnumber the live ones.
//
// Each object lists its own pending events, linked through the events, so
// that its removal cancels them without a look at anyone else's; an event
// leaves the list as it leaves the index (run, cancelled or dropped).

#include "console/simBase.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "platform/platformMutex.h"

namespace Sim
{
U32 gCurrentTime = 0;
U32 gTargetTime = 0;
Mutex* gEventQueueMutex = nullptr;
U32 gEventSequence = 1;
}

namespace
{
//---------------------------------------------------------------- id index

/// Pending events by id: linear probing over a power-of-two table at most
/// half full, deletion by backward shift (no tombstones).
class EventIdIndex
{
   struct Slot
   {
      U32 id;
      SimEvent* event;   ///< null: empty
   };

   Slot* mSlots = nullptr;
   U32 mMask = 0;
   U32 mCount = 0;

   U32 home(U32 id) const { return (id * 2654435761u) & mMask; }

   void grow()
   {
      U32 oldSize = mSlots ? mMask + 1 : 0;
      Slot* old = mSlots;
      U32 newSize = oldSize ? oldSize * 2 : 256;
      mSlots = static_cast<Slot*>(dMalloc(sizeof(Slot) * newSize));
      dMemset(mSlots, 0, sizeof(Slot) * newSize);
      mMask = newSize - 1;
      for (U32 i = 0; i < oldSize; i++)
      {
         if (!old[i].event)
            continue;
         U32 at = home(old[i].id);
         while (mSlots[at].event)
            at = (at + 1) & mMask;
         mSlots[at] = old[i];
      }
      dFree(old);
   }

public:
   EventIdIndex() = default;
   EventIdIndex(const EventIdIndex&) = delete;
   EventIdIndex& operator=(const EventIdIndex&) = delete;
   ~EventIdIndex() { dFree(mSlots); }

   U32 size() const { return mCount; }

   void insert(SimEvent* event)
   {
      if (!mSlots || (mCount + 1) * 2 > mMask + 1)
         grow();
      U32 at = home(event->sequenceCount);
      while (mSlots[at].event)
         at = (at + 1) & mMask;
      mSlots[at].id = event->sequenceCount;
      mSlots[at].event = event;
      mCount++;
   }

   SimEvent* find(U32 id) const
   {
      if (!mSlots)
         return nullptr;
      for (U32 at = home(id); mSlots[at].event; at = (at + 1) & mMask)
         if (mSlots[at].id == id)
            return mSlots[at].event;
      return nullptr;
   }

   /// Removes the id; returns its event, or null when it was not there.
   SimEvent* remove(U32 id)
   {
      if (!mSlots)
         return nullptr;
      U32 at = home(id);
      while (mSlots[at].event && mSlots[at].id != id)
         at = (at + 1) & mMask;
      SimEvent* found = mSlots[at].event;
      if (!found)
         return nullptr;
      // Pull later members of the probe run back over the hole.
      U32 hole = at;
      for (U32 next = (hole + 1) & mMask; mSlots[next].event; next = (next + 1) & mMask)
      {
         U32 want = home(mSlots[next].id);
         // Movable when its home does not lie cyclically within (hole, next].
         if (((next - want) & mMask) >= ((next - hole) & mMask))
         {
            mSlots[hole] = mSlots[next];
            hole = next;
         }
      }
      mSlots[hole].event = nullptr;
      mCount--;
      return found;
   }

   /// Every indexed event, in no particular order.
   template <class F>
   void forEach(F f) const
   {
      for (U32 i = 0; mSlots && i <= mMask; i++)
         if (mSlots[i].event)
            f(mSlots[i].event);
   }

   void clear()
   {
      if (mSlots)
         dMemset(mSlots, 0, sizeof(Slot) * (mMask + 1));
      mCount = 0;
   }
};

//---------------------------------------------------------------- the queue

/// One heap entry: the keys, copied out of the event so that ordering
/// reads nothing else.
struct QueueEntry
{
   U32 time;
   U32 sequence;
   SimEvent* event;
};

/// Whether a runs before b: earlier time, or equal time and posted first.
inline bool runsBefore(const QueueEntry& a, const QueueEntry& b)
{
   if (a.time != b.time)
      return a.time < b.time;
   return (S32)(a.sequence - b.sequence) < 0;
}

struct EventQueue
{
   Vector<QueueEntry> heap;
   /// Events posted for the running advance after its limit was reached;
   /// they join the heap when the run ends.
   Vector<QueueEntry> held;
   /// Every pending event; an entry whose id it no longer maps to its event
   /// was cancelled.
   EventIdIndex index;
   U32 deadEntries = 0;
   U32 runDepth = 0;
   U32 postedThisRun = 0;
   U32 ranThisRun = 0;
   bool warnedThisRun = false;
   bool warnedRunLimit = false;

   bool isLive(const QueueEntry& entry) const { return index.find(entry.sequence) == entry.event; }
};

EventQueue& queue()
{
   static EventQueue* q = new EventQueue;
   return *q;
}

//---------------------------------------------------------------- each target's events

void linkToTarget(SimEvent* event)
{
   SimObject* target = event->destObject;
   SimEvent* first = target->firstPendingEvent();
   event->prevOfTarget = nullptr;
   event->nextOfTarget = first;
   if (first)
      first->prevOfTarget = event;
   target->setFirstPendingEvent(event);
}

/// Takes the event out of its target's list: with its last event gone, the
/// target has nothing to cancel when it is removed.
void unlinkFromTarget(SimEvent* event)
{
   if (event->prevOfTarget)
      event->prevOfTarget->nextOfTarget = event->nextOfTarget;
   else
      event->destObject->setFirstPendingEvent(event->nextOfTarget);
   if (event->nextOfTarget)
      event->nextOfTarget->prevOfTarget = event->prevOfTarget;
   event->prevOfTarget = nullptr;
   event->nextOfTarget = nullptr;
}

/// Takes a pending event out of the index and its target's list; null when
/// no event of that id is pending. Its heap entry is dead from now on.
SimEvent* takePending(EventQueue& q, U32 eventId)
{
   SimEvent* event = q.index.remove(eventId);
   if (event)
      unlinkFromTarget(event);
   return event;
}

// A four-way heap: half the depth of a binary one, and a node's children
// share a cache line or two, which is what a pop pays for.
const U32 HeapWays = 4;

void siftUp(Vector<QueueEntry>& heap, U32 at)
{
   QueueEntry entry = heap[at];
   while (at > 0)
   {
      U32 parent = (at - 1) / HeapWays;
      if (!runsBefore(entry, heap[parent]))
         break;
      heap[at] = heap[parent];
      at = parent;
   }
   heap[at] = entry;
}

void siftDown(Vector<QueueEntry>& heap, U32 at)
{
   U32 count = heap.size();
   QueueEntry entry = heap[at];
   for (;;)
   {
      U32 first = at * HeapWays + 1;
      if (first >= count)
         break;
      U32 last = getMin(first + HeapWays, count);
      U32 child = first;
      for (U32 i = first + 1; i < last; i++)
         if (runsBefore(heap[i], heap[child]))
            child = i;
      if (!runsBefore(heap[child], entry))
         break;
      heap[at] = heap[child];
      at = child;
   }
   heap[at] = entry;
}

/// Appends with geometric growth: a queue can hold millions of events, and
/// growing it a few entries at a time would copy it over and over.
void appendEntry(Vector<QueueEntry>& entries, const QueueEntry& entry)
{
   if (entries.size() == entries.capacity())
      entries.reserve(getMax<U32>(64, entries.capacity() * 2));
   entries.push_back(entry);
}

void heapPush(Vector<QueueEntry>& heap, const QueueEntry& entry)
{
   appendEntry(heap, entry);
   siftUp(heap, heap.size() - 1);
}

QueueEntry heapPop(Vector<QueueEntry>& heap)
{
   QueueEntry top = heap[0U];
   heap[0U] = heap.last();
   heap.pop_back();
   if (heap.size())
      siftDown(heap, 0);
   return top;
}

void heapify(Vector<QueueEntry>& heap)
{
   for (U32 i = heap.size() / HeapWays + 1; i-- > 0;)
      if (i < heap.size())
         siftDown(heap, i);
}

/// Keeps the entries the predicate keeps, in place.
template <class Keep>
U32 filterEntries(Vector<QueueEntry>& list, Keep keep)
{
   U32 kept = 0;
   for (U32 i = 0; i < list.size(); i++)
      if (keep(list[i]))
         list[kept++] = list[i];
   U32 dropped = list.size() - kept;
   list.setSize(kept);
   return dropped;
}

/// Drops the entries of cancelled events once they outnumber the live ones.
void compactIfMostlyDead(EventQueue& q)
{
   if (q.deadEntries < 64 || q.deadEntries < q.index.size())
      return;
   auto live = [&q](const QueueEntry& entry) { return q.isLive(entry); };
   if (filterEntries(q.heap, live))
      heapify(q.heap);
   filterEntries(q.held, live);
   q.deadEntries = 0;
}

/// Moves the events held back during a run into the heap.
/// Called when an advance stops at its run limit: every live event still
/// due by the target time (in the heap or held) is moved to that time, so
/// events due later than they were (a scheduled quit among them) are not
/// starved by a fan-out whose children inherit their parent's time forever.
void deferDueEvents(EventQueue& q, U32 targetTime)
{
   auto defer = [&q, targetTime](Vector<QueueEntry>& entries) {
      for (QueueEntry& entry : entries)
         if (entry.time < targetTime && q.isLive(entry))
         {
            entry.time = targetTime;
            entry.event->time = targetTime;
         }
   };
   defer(q.heap);
   defer(q.held);
   heapify(q.heap);
}

void releaseHeldEvents(EventQueue& q)
{
   for (const QueueEntry& entry : q.held)
   {
      if (q.isLive(entry))
         heapPush(q.heap, entry);
      else
         q.deadEntries--;
   }
   q.held.clear();
}

/// Event of that id, or null; called with the queue mutex held (or, for the
/// two start-time queries, without it, as those have always read).
SimEvent* findPending(U32 eventId)
{
   return eventId ? queue().index.find(eventId) : nullptr;
}
}

namespace Sim
{
//---------------------------------------------------------------- start and end

void initEventQueue()
{
   gCurrentTime = 0;
   gTargetTime = 0;
   gEventSequence = 1;
   EventQueue& q = queue();
   AssertFatal(!q.index.size(), "Sim::init - events left from an earlier run");
   q.runDepth = 0;
   gEventQueueMutex = new Mutex;
}

void shutdownEventQueue()
{
   if (!gEventQueueMutex)
      return;
   {
      MutexHandle lock;
      lock.lock(gEventQueueMutex);
      EventQueue& q = queue();
      Vector<SimEvent*> doomed;
      q.index.forEach([&doomed](SimEvent* event) { doomed.push_back(event); });
      q.heap.clear();
      q.held.clear();
      q.index.clear();
      q.deadEntries = 0;
      for (SimEvent* event : doomed)
      {
         unlinkFromTarget(event);
         delete event;
      }
   }
   delete gEventQueueMutex;
   gEventQueueMutex = nullptr;
}

//---------------------------------------------------------------- posting and queries

U32 postEvent(SimObject* destObject, SimEvent* event, U32 time)
{
   AssertFatal(event, "Sim::postEvent - no event");
   AssertFatal(gEventQueueMutex, "Sim::postEvent - Sim::init has not run");
   MutexHandle lock;
   lock.lock(gEventQueueMutex);

   if (time == TimeNow)
      time = gCurrentTime;
   event->time = time;
   event->startTime = gCurrentTime;
   event->destObject = destObject;
   if (!destObject)
   {
      delete event;
      return 0;
   }

   event->sequenceCount = gEventSequence++;
   if (!gEventSequence)
      gEventSequence = 1;   // 0 is never an event id

   EventQueue& q = queue();
   q.index.insert(event);
   linkToTarget(event);
   QueueEntry entry = {time, event->sequenceCount, event};

   // An advance keeps running what its events post for times it reaches;
   // past the limit such events wait for the next advance, so a handler that
   // keeps re-posting itself cannot hold the run for ever.
   if (q.runDepth && time <= gTargetTime && ++q.postedThisRun > MaxEventsPostedPerAdvance)
   {
      if (!q.warnedThisRun)
      {
         q.warnedThisRun = true;
         Con::warnf("Sim::advanceToTime - more than %u events were posted for one advance; the rest wait for the "
                    "next advance.",
                    (U32)MaxEventsPostedPerAdvance);
      }
      appendEntry(q.held, entry);
   }
   else
      heapPush(q.heap, entry);
   return event->sequenceCount;
}

void cancelEvent(U32 eventId)
{
   if (!gEventQueueMutex || !eventId)
      return;
   SimEvent* event;
   {
      MutexHandle lock;
      lock.lock(gEventQueueMutex);
      EventQueue& q = queue();
      event = takePending(q, eventId);
      if (!event)
         return;
      q.deadEntries++;
      compactIfMostlyDead(q);
   }
   delete event;
}

bool isEventPending(U32 eventId)
{
   if (!gEventQueueMutex)
      return false;
   MutexHandle lock;
   lock.lock(gEventQueueMutex);
   return findPending(eventId) != nullptr;
}

S32 getEventTimeLeft(U32 eventId)
{
   if (!gEventQueueMutex)
      return 0;
   MutexHandle lock;
   lock.lock(gEventQueueMutex);
   SimEvent* event = findPending(eventId);
   return event ? (S32)(event->time - gCurrentTime) : 0;
}

S32 getScheduleDuration(U32 eventId)
{
   SimEvent* event = gEventQueueMutex ? findPending(eventId) : nullptr;
   return event ? (S32)(event->time - event->startTime) : 0;
}

S32 getTimeSinceStart(U32 eventId)
{
   SimEvent* event = gEventQueueMutex ? findPending(eventId) : nullptr;
   return event ? (S32)(getCurrentTime() - event->startTime) : 0;
}

U32 getPendingEventCount()
{
   if (!gEventQueueMutex)
      return 0;
   MutexHandle lock;
   lock.lock(gEventQueueMutex);
   return queue().index.size();
}

U32 getCurrentTime()
{
   if (!gEventQueueMutex)
      return gCurrentTime;
   MutexHandle lock;
   lock.lock(gEventQueueMutex);
   return gCurrentTime;
}

U32 getTargetTime()
{
   return gTargetTime;
}

void cancelPendingEvents(SimObject* obj)
{
   // Most objects have no event pending.
   if (!gEventQueueMutex || !obj || !obj->hasPendingEvents())
      return;
   SimEvent* doomed;
   {
      MutexHandle lock;
      lock.lock(gEventQueueMutex);
      EventQueue& q = queue();
      // The object's own events, as each would be cancelled by its id: their
      // heap entries stay behind until they surface or the heap is compacted.
      doomed = obj->firstPendingEvent();
      obj->setFirstPendingEvent(nullptr);
      for (SimEvent* event = doomed; event; event = event->nextOfTarget)
      {
         q.index.remove(event->sequenceCount);
         q.deadEntries++;
      }
      compactIfMostlyDead(q);
   }
   while (doomed)
   {
      SimEvent* next = doomed->nextOfTarget;
      delete doomed;
      doomed = next;
   }
}

//---------------------------------------------------------------- running

void advanceToTime(U32 targetTime)
{
   AssertFatal(gEventQueueMutex, "Sim::advanceToTime - Sim::init has not run");
   // Held for the whole run: handlers may post, cancel and query events.
   MutexHandle lock;
   lock.lock(gEventQueueMutex);
   EventQueue& q = queue();

   if (!q.runDepth)
   {
      q.postedThisRun = 0;
      q.ranThisRun = 0;
      q.warnedThisRun = false;
      q.warnedRunLimit = false;
   }
   q.runDepth++;
   gTargetTime = targetTime;

   while (q.heap.size() && q.heap[0U].time <= targetTime)
   {
      if (q.ranThisRun >= MaxEventsRunPerAdvance)
      {
         if (!q.warnedRunLimit)
         {
            q.warnedRunLimit = true;
            Con::warnf("Sim::advanceToTime - more than %u events were due in one advance; the rest wait for the next "
                       "advance.",
                       (U32)MaxEventsRunPerAdvance);
         }
         deferDueEvents(q, targetTime);
         break;
      }
      QueueEntry entry = heapPop(q.heap);
      SimEvent* event = takePending(q, entry.sequence);
      if (!event)
      {
         q.deadEntries--;   // cancelled earlier
         continue;
      }
      AssertFatal(event == entry.event, "Sim::advanceToTime - two pending events share an id");
      gCurrentTime = entry.time;
      SimObject* target = event->destObject;
      q.ranThisRun++;
      if (target && !target->isDeleted())
         event->process(target);
      delete event;
   }

   gCurrentTime = targetTime;
   if (!--q.runDepth)
      releaseHeldEvents(q);
}

void advanceTime(U32 delta)
{
   advanceToTime(getCurrentTime() + delta);
}

//---------------------------------------------------------------- script calls

U32 delayFromText(const char* text)
{
   F32 value = dAtof(text);
   if (!(value > 0.0f))
      return 0;   // negative, zero and not-a-number
   if (value >= 4294967296.0f)
      return 0xFFFFFFFF;
   return (U32)value;
}

U32 schedule(U32 delay, SimObject* object, S32 argc, const char** argv, bool onObject)
{
   if (!object)
   {
      object = gRootGroup;
      onObject = false;
   }
   SimConsoleEvent* event = new SimConsoleEvent(argc, argv, onObject);

   MutexHandle lock;
   lock.lock(gEventQueueMutex);
   U32 now = gCurrentTime;
   // A delay beyond the end of the clock would wrap round to a time already
   // past; such an event is due at the latest time the clock can show.
   U32 room = now < LatestEventTime ? LatestEventTime - now : 0;
   return postEvent(object, event, now + getMin(delay, room));
}
}

//---------------------------------------------------------------- SimConsoleEvent

SimConsoleEvent::SimConsoleEvent(S32 argc, const char** argv, bool onObject)
   : mArgc(argc > 0 ? argc : 0), mArgv(nullptr), mOnObject(onObject)
{
   if (!mArgc)
      return;
   dsize_t total = sizeof(char*) * (dsize_t)mArgc;
   for (S32 i = 0; i < mArgc; i++)
      total += dStrlen(argv[i] ? argv[i] : "") + 1;
   mArgv = static_cast<char**>(dMalloc(total));
   char* text = reinterpret_cast<char*>(mArgv + mArgc);
   for (S32 i = 0; i < mArgc; i++)
   {
      const char* src = argv[i] ? argv[i] : "";
      U32 len = dStrlen(src) + 1;
      dMemcpy(text, src, len);
      mArgv[i] = text;
      text += len;
   }
}

SimConsoleEvent::~SimConsoleEvent()
{
   dFree(mArgv);
}

void SimConsoleEvent::process(SimObject* object)
{
   if (!mArgc)
      return;
   const char** argv = const_cast<const char**>(mArgv);
   if (mOnObject)
   {
      Con::execute(object, mArgc, argv);
      return;
   }

   const char* separator = dStrstr(mArgv[0], "::");
   if (!separator)
   {
      Con::execute(mArgc, argv);
      return;
   }

   // "Namespace::function". Names nobody ever interned name nothing, so the
   // look-ups do not intern them either.
   StringTableEntry nsName = StringTable->lookupn(mArgv[0], (S32)(separator - mArgv[0]));
   StringTableEntry fnName = StringTable->lookup(separator + 2);
   if (!nsName || !fnName)
      return;
   Namespace::Entry* entry = Namespace::find(nsName)->lookup(fnName);
   if (!entry)
      return;
   // The callee sees its own name as argv[0], not the qualified text.
   const char* saved = argv[0];
   argv[0] = fnName;
   entry->execute(mArgc, argv, &gEvalState);
   argv[0] = saved;
}

//---------------------------------------------------------------- console functions

ConsoleFunctionGroupBegin(SimFunctions, "Functions relating to Sim.");

ConsoleFunction(nameToID, S32, 2, 2,
                "( objectName ) Use the nameToID function to convert an object name into an object ID.\nThis "
                "function is a helper for those odd cases where a string will not covert properly, but generally "
                "this can be replaced with a statement like: (\"someName\")\n@param objectName A string "
                "containing the name of an object.\n@return Returns a positive non-zero value if the name "
                "corresponds to an object, or a -1 if it does not.")
{
   SimObject* obj = Sim::findObject(argv[1]);
   return obj ? (S32)obj->getId() : -1;
}

ConsoleFunction(isObject, bool, 2, 2,
                "( handle ) Use the isObject function to check if the name or ID specified in handle is a valid "
                "object.\n@param handle A name or ID of a possible object.\n@return Returns true if handle refers to "
                "a valid object, false otherwise")
{
   if (!dStrcmp(argv[1], "0") || !dStrcmp(argv[1], ""))
      return false;
   return Sim::findObject(argv[1]) != nullptr;
}

ConsoleFunction(cancel, void, 2, 2,
                "( eventID ) Use the cancel function to cancel a previously scheduled event as specified by "
                "eventID.\n@param eventID The numeric ID of a previously scheduled event.\n@return No return "
                "value.\n@sa getEventTimeLeft, getScheduleDuration, getTimeSinceStart, isEventPending, schedule, "
                "obj.schedule")
{
   Sim::cancelEvent((U32)dAtoi(argv[1]));
}

ConsoleFunction(isEventPending, bool, 2, 2,
                "( eventID ) Use the isEventPending function to see if the event associated with eventID is still "
                "pending.\nWhen an event passes, the eventID is removed from the event queue, becoming invalid, so "
                "there is no discnerable difference between a completed event and a bad event ID.\n@param eventID "
                "The numeric ID of a previously scheduled event.\n@return Returns true if this event is still "
                "outstanding and false if it has passed or eventID is invalid.\n@sa cancel, getEventTimeLeft, "
                "getScheduleDuration, getTimeSinceStart, schedule, obj.schedule")
{
   return Sim::isEventPending((U32)dAtoi(argv[1]));
}

ConsoleFunction(getEventTimeLeft, S32, 2, 2,
                "( eventID ) Use the getEventTimeLeft function to determine how much time remains until the event "
                "specified by eventID occurs.\n@param eventID The numeric ID of a previously scheduled "
                "event.\n@return Returns a non-zero integer value equal to the milliseconds until the event "
                "specified by eventID will occur. However, if eventID is invalid, or the event has passed, this "
                "function will return zero.\n@sa cancel, getScheduleDuration, getTimeSinceStart, isEventPending, "
                "schedule, obj.schedule")
{
   return Sim::getEventTimeLeft((U32)dAtoi(argv[1]));
}

ConsoleFunction(getScheduleDuration, S32, 2, 2,
                " ( eventID ) Use the getScheduleDuration function to determine how long the event associated with "
                "eventID was scheduled for.\n@param eventID The numeric ID of a previously scheduled "
                "event.\n@return Returns a non-zero integer value equal to the milliseconds used in the schedule "
                "call that created this event. However, if eventID is invalid, this function will return "
                "zero.\n@sa cancel, getEventTimeLeft, getTimeSinceStart, isEventPending, schedule, obj.schedule")
{
   return Sim::getScheduleDuration((U32)dAtoi(argv[1]));
}

ConsoleFunction(getTimeSinceStart, S32, 2, 2,
                "( eventID ) Use the getTimeSinceStart function to determine how much time has passed since the "
                "event specified by eventID was scheduled.\n@param eventID The numeric ID of a previously scheduled "
                "event.\n@return Returns a non-zero integer value equal to the milliseconds that have passed since "
                "this event was scheduled. However, if eventID is invalid, or the event has passed, this function "
                "will return zero.\n@sa cancel, getEventTimeLeft, getScheduleDuration, isEventPending, schedule, "
                "obj.schedule")
{
   return Sim::getTimeSinceStart((U32)dAtoi(argv[1]));
}

// The dash in the usage text is an en dash in UTF-8.
ConsoleFunction(schedule, S32, 4, 0,
                "( t , objID || 0 , functionName, arg0, ... , argN ) Use the schedule function to schedule "
                "functionName to be executed with optional arguments at time t (specified in milliseconds) in the "
                "future. This function may be associated with an object ID or not. If it is associated with an "
                "object ID and the object is deleted prior to this event occurring, the event is automatically "
                "canceled.\n@param t The time to wait (in milliseconds) before executing functionName.\n@param "
                "objID An optional ID to associate this event with.\n@param functionName An unadorned (flat) "
                "function name.\n@param arg0, .. , argN \xE2\x80\x93 Any number of optional arguments to be passed to "
                "functionName.\n@return Returns a non-zero integer representing the event ID for the scheduled "
                "event.\n@sa cancel, getEventTimeLeft, getScheduleDuration, getTimeSinceStart, isEventPending, "
                "obj.schedule")
{
   U32 delay = Sim::delayFromText(argv[1]);
   SimObject* refObject = Sim::findObject(argv[2]);
   if (!refObject)
   {
      if (argv[2][0] != '0')
         return 0;
      refObject = Sim::getRootGroup();
   }
   return (S32)Sim::schedule(delay, refObject, argc - 3, argv + 3, false);
}

ConsoleFunctionGroupEnd(SimFunctions);
