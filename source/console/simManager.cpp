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
SimGroup* gRootGroup = nullptr;

SimSet* gActiveActionMapSet = nullptr;
SimSet* gGhostAlwaysSet = nullptr;
SimSet* gLightSet = nullptr;
SimSet* gWayPointSet = nullptr;
SimSet* gfxReplicatorSet = nullptr;
SimSet* gfxFoliageSet = nullptr;
SimGroup* gActionMapGroup = nullptr;
SimGroup* gClientGroup = nullptr;
SimGroup* gGuiGroup = nullptr;
SimGroup* gGuiDataGroup = nullptr;
SimGroup* gTCPGroup = nullptr;
SimGroup* gClientConnectionGroup = nullptr;
SimGroup* gChunkFileGroup = nullptr;
SimSet* gBehaviorSet = nullptr;
SimDataBlockGroup* gDataBlockGroup = nullptr;

namespace
{
/// Registers a standard object under its name, adds it to the root group
/// and stores it in its global.
template <class T, class Global>
void makeStandardObject(Global*& global, const char* name)
{
   T* obj = new T;
   obj->assignName(name);
   obj->registerObject();
   gRootGroup->addObject(obj);
   global = obj;
}
}

void init()
{
   AssertFatal(!gIdDictionary, "Sim::init - already initialised");
   initEventQueue();

   gIdDictionary = new SimIdDictionary;
   gNameDictionary = new SimManagerNameDictionary;

   gRootGroup = new SimGroup;
   gRootGroup->setId(RootGroupId);
   gRootGroup->assignName("RootGroup");
   gRootGroup->registerObject();

   gNextObjectId = FirstObjectId;
   // A fresh object system holds no datablocks: their ids start again.
   SimDataBlock::resetCounters();

   // They take the ids 1091 to 1105 in this order.
   makeStandardObject<SimSet>(gActiveActionMapSet, "ActiveActionMapSet");
   makeStandardObject<SimSet>(gGhostAlwaysSet, "GhostAlwaysSet");
   makeStandardObject<SimSet>(gLightSet, "LightSet");
   makeStandardObject<SimSet>(gWayPointSet, "WayPointSet");
   makeStandardObject<SimSet>(gfxReplicatorSet, "fxReplicatorSet");
   makeStandardObject<SimSet>(gfxFoliageSet, "fxFoliageSet");
   makeStandardObject<SimGroup>(gActionMapGroup, "ActionMapGroup");
   makeStandardObject<SimGroup>(gClientGroup, "ClientGroup");
   makeStandardObject<SimGroup>(gGuiGroup, "GuiGroup");
   makeStandardObject<SimGroup>(gGuiDataGroup, "GuiDataGroup");
   makeStandardObject<SimGroup>(gTCPGroup, "TCPGroup");
   makeStandardObject<SimGroup>(gClientConnectionGroup, "ClientConnectionGroup");
   makeStandardObject<SimGroup>(gChunkFileGroup, "ChunkFileGroup");
   makeStandardObject<SimSet>(gBehaviorSet, "BehaviorSet");
   makeStandardObject<SimDataBlockGroup>(gDataBlockGroup, "DataBlockGroup");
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
   // Every object goes with the root group, and their pending events with them.
   if (gRootGroup)
      gRootGroup->deleteObject();
   gRootGroup = nullptr;
   deleteObjectsOutsideTheTree();
   gActiveActionMapSet = gGhostAlwaysSet = gLightSet = gWayPointSet = nullptr;
   gfxReplicatorSet = gfxFoliageSet = gBehaviorSet = nullptr;
   gActionMapGroup = gClientGroup = gGuiGroup = gGuiDataGroup = nullptr;
   gTCPGroup = gClientConnectionGroup = gChunkFileGroup = nullptr;
   gDataBlockGroup = nullptr;

   delete gNameDictionary;
   gNameDictionary = nullptr;
   delete gIdDictionary;
   gIdDictionary = nullptr;

   shutdownEventQueue();
}

SimGroup* getRootGroup()
{
   return gRootGroup;
}

SimDataBlockGroup* getDataBlockGroup()
{
   return gDataBlockGroup;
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
