#ifndef _KORVANE_SIMBASE_H_
#define _KORVANE_SIMBASE_H_

// The object system's global state and look-ups: the id and global name
// dictionaries, the object id counter, the root group and the standard sets
// and groups, Sim::findObject, and the simulation clock with its queue of
// timed events. Including this header brings in objects, sets, groups and
// object pointers.

#include "console/simObject.h"
#include "console/simObjectPtr.h"
#include "console/simSet.h"
#include "console/simDictionary.h"

class Mutex;
class Stream;

//---------------------------------------------------------------- timed events

/// An action due at a simulation time, aimed at an object. Once posted the
/// queue owns the event: it is destroyed after it has run, when it is
/// cancelled, or when its target is unregistered or destroyed first.
class SimEvent
{
public:
   SimEvent* nextEvent;   ///< free for the owner's own lists; the queue does not use it
   U32 startTime;         ///< simulation time at which it was posted
   U32 time;              ///< simulation time at which it is due
   U32 sequenceCount;     ///< the event id
   SimObject* destObject; ///< the target
   /// The target's other pending events (the queue's own links).
   SimEvent* prevOfTarget;
   SimEvent* nextOfTarget;

   SimEvent()
      : nextEvent(nullptr), startTime(0), time(0), sequenceCount(0), destObject(nullptr), prevOfTarget(nullptr),
        nextOfTarget(nullptr)
   {
   }
   virtual ~SimEvent() {}

   /// Runs the event against its target.
   virtual void process(SimObject* object) = 0;
};

/// A copy of a script call run when due: a global function, a function
/// named "Namespace::function", or (on an object) a method of the target.
class SimConsoleEvent : public SimEvent
{
protected:
   S32 mArgc;
   char** mArgv;   ///< one block: mArgc pointers followed by the texts
   bool mOnObject;

public:
   /// Copies argc texts. With onObject, argv[0] is the method name and
   /// argv[1] the place of the target's id.
   SimConsoleEvent(S32 argc, const char** argv, bool onObject);
   ~SimConsoleEvent() override;
   SimConsoleEvent(const SimConsoleEvent&) = delete;
   SimConsoleEvent& operator=(const SimConsoleEvent&) = delete;

   void process(SimObject* object) override;

   S32 getArgc() const { return mArgc; }
   const char* getArgv(S32 index) const { return mArgv[index]; }
   bool isOnObject() const { return mOnObject; }
};

//---------------------------------------------------------------- datablock group

/// The group every registered datablock joins. It answers to its parent's
/// class record (it reports itself as a SimGroup).
class SimDataBlockGroup : public SimGroup
{
   typedef SimGroup Parent;

   U32 mLastModifiedKey;

public:
   SimDataBlockGroup();
   ~SimDataBlockGroup() override;

   U32 getLastModifiedKey() const { return mLastModifiedKey; }
};

//---------------------------------------------------------------- the Sim namespace

namespace Sim
{
/// Ids of ordinary objects start here; lower ids belong to datablocks and messages.
static const U32 FirstObjectId = 1091;
/// The first id left free once the standard sets and groups exist.
static const U32 FirstFreeObjectId = 1106;
/// The root group's id (it prints as -1).
static const U32 RootGroupId = 0xFFFFFFFF;
/// As an event time: the current simulation time.
static const U32 TimeNow = 0xFFFFFFFF;
/// The latest time an event can be due; later times are clamped to it.
static const U32 LatestEventTime = 0xFFFFFFFE;
/// How many events posted during one advance may run in that same advance;
/// past it (a handler that keeps re-posting itself with no delay) the newer
/// events wait for the next advance.
static const U32 MaxEventsPostedPerAdvance = 100000;
/// How many events one advance runs at most, counting events that were due
/// when it began. Past it (a handler that fans out into ever more events)
/// the due events left over wait for the next advance, after the events that
/// were due before them.
static const U32 MaxEventsRunPerAdvance = 2 * MaxEventsPostedPerAdvance;

extern SimIdDictionary* gIdDictionary;
extern SimManagerNameDictionary* gNameDictionary;
extern U32 gNextObjectId;

extern U32 gCurrentTime;
extern U32 gTargetTime;
extern Mutex* gEventQueueMutex;
extern U32 gEventSequence;

/// One of the engine's standard objects: the root group, or a set or group
/// made by init. Scripts may delete them. Read through this, such an object
/// is made again as init makes it (the same class and name, in the root
/// group) at its next use; between init and shutdown it never reads null,
/// outside them it always does.
template <class T>
class StandardObject
{
public:
   explicit StandardObject(const char* name) : mName(name) {}
   StandardObject(const StandardObject&) = delete;
   StandardObject& operator=(const StandardObject&) = delete;

   /// The object, made again first when it was deleted.
   T* get() const;
   /// The object as it stands: null once it was deleted; makes nothing.
   T* peek() const { return mObject; }

   operator T*() const { return get(); }
   T* operator->() const { return get(); }
   T& operator*() const { return *get(); }

private:
   const char* mName;
   /// Reads null once the object is unregistered.
   mutable SimObjectPtr<T> mObject;
};

// The root group and the standard sets and groups, made by init in this order.
extern StandardObject<SimGroup> gRootGroup;
extern StandardObject<SimSet> gActiveActionMapSet;
extern StandardObject<SimSet> gGhostAlwaysSet;
extern StandardObject<SimSet> gLightSet;
extern StandardObject<SimSet> gWayPointSet;
extern StandardObject<SimSet> gfxReplicatorSet;
extern StandardObject<SimSet> gfxFoliageSet;
extern StandardObject<SimGroup> gActionMapGroup;
extern StandardObject<SimGroup> gClientGroup;
extern StandardObject<SimGroup> gGuiGroup;
extern StandardObject<SimGroup> gGuiDataGroup;
extern StandardObject<SimGroup> gTCPGroup;
extern StandardObject<SimGroup> gClientConnectionGroup;
extern StandardObject<SimGroup> gChunkFileGroup;
extern StandardObject<SimSet> gBehaviorSet;
extern StandardObject<SimDataBlockGroup> gDataBlockGroup;

/// Starts the clock and the event queue, makes the dictionaries, the root
/// group and the standard sets and groups.
void init();
/// Deletes the root group (and so every object), the dictionaries and every
/// event still queued. Any standard object a script deleted is simply
/// missing.
void shutdown();

/// The root group and the datablock group (gRootGroup.get(),
/// gDataBlockGroup.get()).
SimGroup* getRootGroup();
SimDataBlockGroup* getDataBlockGroup();

/// The next ordinary object id; the counter moves on by one.
U32 getNextObjectId();

SimObject* findObject(SimObjectId id);
/// A name (any letter case), an id, or a path: "/a/b", "1234/b", "a/b".
SimObject* findObject(const char* name);

template <class T>
inline bool findObject(SimObjectId id, T*& t)
{
   t = dynamic_cast<T*>(findObject(id));
   return t != nullptr;
}

template <class T>
inline bool findObject(const char* name, T*& t)
{
   t = dynamic_cast<T*>(findObject(name));
   return t != nullptr;
}

//------------------------------------------------------------- timed events
/// Queues the event for the target at a simulation time (TimeNow: the
/// current time) and returns its id. With no target the event is destroyed
/// and the result is 0.
U32 postEvent(SimObject* destObject, SimEvent* event, U32 time);
inline U32 postCurrentEvent(SimObject* destObject, SimEvent* event)
{
   return postEvent(destObject, event, TimeNow);
}
/// Removes and destroys a pending event; nothing when it is not pending.
void cancelEvent(U32 eventId);
bool isEventPending(U32 eventId);
/// Due time minus the current time; 0 when the event is not pending.
S32 getEventTimeLeft(U32 eventId);
/// Due time minus the time it was posted at; 0 when not pending.
S32 getScheduleDuration(U32 eventId);
/// Current time minus the time it was posted at; 0 when not pending.
S32 getTimeSinceStart(U32 eventId);
/// The number of events waiting.
U32 getPendingEventCount();

U32 getCurrentTime();
U32 getTargetTime();

/// Runs every event due at or before the target time, in time order (equal
/// times in posting order), then sets the clock to the target time.
void advanceToTime(U32 targetTime);
/// advanceToTime of the current time plus the milliseconds.
void advanceTime(U32 delta);

/// Posts a copy of a script call after `delay` milliseconds against the
/// object (null: the root group, and then the call is never a method).
/// Delays past the end of the clock are clamped. Returns the event id.
U32 schedule(U32 delay, SimObject* object, S32 argc, const char** argv, bool onObject);

/// A script delay text as whole milliseconds: rounded toward zero, negative
/// and non-numbers give 0, values past the clock's range its largest value.
U32 delayFromText(const char* text);

/// Drops every pending timed event aimed at the object; run as it
/// unregisters. Costs in proportion to the object's own pending events.
void cancelPendingEvents(SimObject* obj);

//------------------------------------------------------------- object streams
/// Writes the object's class name, then its writeObject body.
bool saveObject(SimObject* obj, Stream* stream);
/// The same into a file, written whole or not at all.
bool saveObject(SimObject* obj, const char* fileName);
/// Creates, reads and registers the object a stream holds (members of a set
/// first); null when the stream is damaged or the object is refused.
SimObject* loadObjectStream(Stream* stream);
/// The same from a file the resource manager knows; null when none.
SimObject* loadObjectStream(const char* fileName);
}

#endif
