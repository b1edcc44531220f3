// The object system's global state: dictionaries, the id counter, the root
// group, and finding objects by name, id or path.

#include "console/simBase.h"

#include "console/console.h"
#include "console/consoleInternal.h"

namespace Sim
{
SimIdDictionary* gIdDictionary = nullptr;
SimManagerNameDictionary* gNameDictionary = nullptr;
U32 gNextObjectId = FirstObjectId;
SimGroup* gRootGroup = nullptr;

void init()
{
   AssertFatal(!gIdDictionary, "Sim::init - already initialised");
   gIdDictionary = new SimIdDictionary;
   gNameDictionary = new SimManagerNameDictionary;

   gRootGroup = new SimGroup;
   gRootGroup->setId(RootGroupId);
   gRootGroup->assignName("RootGroup");
   gRootGroup->registerObject();

   gNextObjectId = FirstObjectId;
}

void shutdown()
{
   if (gRootGroup)
      gRootGroup->deleteObject();
   gRootGroup = nullptr;

   delete gNameDictionary;
   gNameDictionary = nullptr;
   delete gIdDictionary;
   gIdDictionary = nullptr;
}

SimGroup* getRootGroup()
{
   return gRootGroup;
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
   if (!name || !gNameDictionary)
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

void cancelPendingEvents(SimObject*)
{
   // The timed event queue purges an unregistered object's events here once
   // it exists; until then no event can be pending.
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

struct ConsoleObjectHookup
{
   ConsoleObjectHookup()
   {
      gConsoleObjectHooks.findObject = consoleFindObject;
      gConsoleObjectHooks.getNamespace = consoleGetNamespace;
      gConsoleObjectHooks.getId = consoleGetId;
      gConsoleObjectHooks.getDataField = consoleGetDataField;
      gConsoleObjectHooks.tabComplete = consoleTabComplete;
   }
} gConsoleObjectHookup;
}
