#ifndef _KORVANE_SIMBASE_H_
#define _KORVANE_SIMBASE_H_

// The object system's global state and look-ups: the id and global name
// dictionaries, the object id counter, the root group and Sim::findObject.
// Including this header brings in objects, sets, groups and object pointers.

#include "console/simObject.h"
#include "console/simObjectPtr.h"
#include "console/simSet.h"
#include "console/simDictionary.h"

namespace Sim
{
/// Ids of ordinary objects start here; lower ids belong to datablocks and messages.
static const U32 FirstObjectId = 1091;
/// The root group's id (it prints as -1).
static const U32 RootGroupId = 0xFFFFFFFF;

extern SimIdDictionary* gIdDictionary;
extern SimManagerNameDictionary* gNameDictionary;
extern U32 gNextObjectId;
extern SimGroup* gRootGroup;

/// Creates the dictionaries and the root group and starts the id counter.
void init();
/// Deletes the root group (and so every object) and the dictionaries.
void shutdown();

SimGroup* getRootGroup();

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

/// Drops every pending timed event aimed at the object; run as it unregisters.
void cancelPendingEvents(SimObject* obj);
}

#endif
