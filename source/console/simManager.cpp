// The object system's global state: dictionaries, the id counter, the root
// group and the standard sets and groups, and finding objects by name, id or
// path.

#include <algorithm>
#include <utility>
#include <vector>

#include "console/simBase.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/simDatablock.h"
#include "component/simComponent.h"
#include "core/memoCast.h"

//---------------------------------------------------------------- SimDataBlockGroup

SimDataBlockGroup::SimDataBlockGroup() : mLastModifiedKey(0)
{
}

SimDataBlockGroup::~SimDataBlockGroup()
{
}

namespace Sim
{
// The event queue starts and ends with the object system.
void initEventQueue();
void shutdownEventQueue();

SimIdDictionary* gIdDictionary = nullptr;
SimManagerNameDictionary* gNameDictionary = nullptr;
U32 gNextObjectId = FirstObjectId;

StandardObject<SimGroup> gRootGroup("RootGroup");
StandardObject<SimSet> gActiveActionMapSet("ActiveActionMapSet");
StandardObject<SimSet> gGhostAlwaysSet("GhostAlwaysSet");
StandardObject<SimSet> gLightSet("LightSet");
StandardObject<SimSet> gWayPointSet("WayPointSet");
StandardObject<SimSet> gfxReplicatorSet("fxReplicatorSet");
StandardObject<SimSet> gfxFoliageSet("fxFoliageSet");
StandardObject<SimGroup> gActionMapGroup("ActionMapGroup");
StandardObject<SimGroup> gClientGroup("ClientGroup");
StandardObject<SimGroup> gGuiGroup("GuiGroup");
StandardObject<SimGroup> gGuiDataGroup("GuiDataGroup");
StandardObject<SimGroup> gTCPGroup("TCPGroup");
StandardObject<SimGroup> gClientConnectionGroup("ClientConnectionGroup");
StandardObject<SimGroup> gChunkFileGroup("ChunkFileGroup");
StandardObject<SimSet> gBehaviorSet("BehaviorSet");
StandardObject<SimDataBlockGroup> gDataBlockGroup("DataBlockGroup");

namespace
{
/// Set from the start of shutdown to its end: what the teardown deletes
/// stays deleted.
bool gShuttingDown = false;
/// Set while a standard object is being made: its own registration asks
/// for the root group and must find it as it stands.
bool gMakingStandardObject = false;
}

template <class T>
T* StandardObject<T>::get() const
{
   if (!mObject.isNull() || !gIdDictionary || gShuttingDown || gMakingStandardObject)
      return mObject;

   const bool isRoot = static_cast<const void*>(this) == static_cast<const void*>(&gRootGroup);
   SimGroup* root = isRoot ? nullptr : gRootGroup.get();
   if (!isRoot && !root)
      return nullptr;

   T* obj = new T;
   if (isRoot)
      obj->setId(RootGroupId);
   obj->assignName(mName);
   gMakingStandardObject = true;
   const bool registered = obj->registerObject();
   gMakingStandardObject = false;
   if (!registered)
   {
      delete obj;
      return nullptr;
   }
   if (root)
      root->addObject(obj);
   mObject = obj;
   return obj;
}

template class StandardObject<SimSet>;
template class StandardObject<SimGroup>;
template class StandardObject<SimDataBlockGroup>;

void init()
{
   AssertFatal(!gIdDictionary, "Sim::init - already initialised");
   initEventQueue();

   gIdDictionary = new SimIdDictionary;
   gNameDictionary = new SimManagerNameDictionary;

   gRootGroup.get();

   gNextObjectId = FirstObjectId;
   // A fresh object system holds no datablocks: their ids start again.
   SimDataBlock::resetCounters();

   // They take the ids 1091 to 1105 in this order.
   gActiveActionMapSet.get();
   gGhostAlwaysSet.get();
   gLightSet.get();
   gWayPointSet.get();
   gfxReplicatorSet.get();
   gfxFoliageSet.get();
   gActionMapGroup.get();
   gClientGroup.get();
   gGuiGroup.get();
   gGuiDataGroup.get();
   gTCPGroup.get();
   gClientConnectionGroup.get();
   gChunkFileGroup.get();
   gBehaviorSet.get();
   gDataBlockGroup.get();
}

namespace
{
/// Objects registered by engine code but never put into a group are not
/// reached by the root group's deletion. They go oldest first, so an owner
/// that deletes what it made goes before what it made; whatever an earlier
/// deletion took along is skipped, and objects made by those deletions are
/// taken in a later round.
void deleteObjectsOutsideTheTree()
{
   for (U32 round = 0; round < 16; round++)
   {
      Vector<SimObject*> objects;
      gIdDictionary->collect(objects);
      if (objects.empty())
         return;
      std::vector<std::pair<U32, SimObject*>> left;
      for (SimObject* obj : objects)
         left.emplace_back(obj->getId(), obj);
      std::stable_sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& entry : left)
         if (gIdDictionary->contains(entry.first, entry.second))
            entry.second->deleteObject();
   }
}
}

void shutdown()
{
   // Every object goes with the root group, and their pending events with
   // them; the standard objects read null from then on.
   gShuttingDown = true;
   if (SimGroup* root = gRootGroup.peek())
      root->deleteObject();
   deleteObjectsOutsideTheTree();
   // Shutdown runs inside the platform's call scope, which ends after the
   // libraries have gone: what waits is destroyed now, while they are here.
   destroyDeferredAfter(0);

   delete gNameDictionary;
   gNameDictionary = nullptr;
   delete gIdDictionary;
   gIdDictionary = nullptr;

   shutdownEventQueue();
   gShuttingDown = false;
}

SimGroup* getRootGroup()
{
   return gRootGroup.get();
}

SimDataBlockGroup* getDataBlockGroup()
{
   return gDataBlockGroup.get();
}

U32 getNextObjectId()
{
   return gNextObjectId++;
}

SimObject* findObject(SimObjectId id)
{
   return gIdDictionary ? gIdDictionary->find(id) : nullptr;
}

SimObject* findObject(const char* name)
{
   // No object is named "" (that name takes an object's name away).
   if (!name || !name[0] || !gNameDictionary)
      return nullptr;

   if (name[0] == '/')
      return gRootGroup ? gRootGroup->findObject(name + 1) : nullptr;

   const char* slash = dStrchr(name, '/');
   SimObject* obj;
   if (name[0] >= '0' && name[0] <= '9')
      obj = findObject((SimObjectId)dAtoi(name));
   else
   {
      // A name that was never interned names no object; look it up without
      // interning so failed look-ups leave the string table alone.
      S32 len = slash ? S32(slash - name) : (S32)dStrlen(name);
      StringTableEntry stName = StringTable->lookupn(name, len);
      obj = stName ? gNameDictionary->find(stName) : nullptr;
   }
   if (!obj || !slash)
      return obj;
   return obj->findObject(slash + 1);
}
}

//---------------------------------------------------------------- console hookup
// The console reaches objects (variable paths, method calls on objects, name
// completion) through these.
namespace
{
SimObject* consoleFindObject(const char* name)
{
   return Sim::findObject(name);
}

Namespace* consoleGetNamespace(SimObject* object)
{
   return object->getNamespace();
}

U32 consoleGetId(SimObject* object)
{
   return object->getId();
}

const char* consoleGetDataField(SimObject* object, StringTableEntry field, const char* index)
{
   return object->getDataField(field, index);
}

const char* consoleTabComplete(SimObject* object, const char* prevText, S32 baseLen, bool forward)
{
   return object->tabComplete(prevText, baseLen, forward);
}

bool consoleCallComponentMethods(SimObject* object, S32 argc, const char** argv)
{
   DynamicConsoleMethodComponent* component = memoCast<DynamicConsoleMethodComponent>(object);
   // Most objects carry no behaviour and no sub-component: nothing to offer
   // the call to, and nothing that could delete the object meanwhile.
   if (!component || !component->hasMethodReceivers())
      return true;
   // The components' methods may delete the object.
   SimObjectPtr<SimObject> alive(object);
   component->callMethodArgList((U32)argc, argv, false);
   return !alive.isNull();
}

struct ConsoleObjectHookup
{
   ConsoleObjectHookup()
   {
      gConsoleObjectHooks.findObject = consoleFindObject;
      gConsoleObjectHooks.getNamespace = consoleGetNamespace;
      gConsoleObjectHooks.getId = consoleGetId;
      gConsoleObjectHooks.getDataField = consoleGetDataField;
      gConsoleObjectHooks.tabComplete = consoleTabComplete;
      gConsoleObjectHooks.callComponentMethods = consoleCallComponentMethods;
   }
} gConsoleObjectHookup;
}
