// ScriptObject and ScriptGroup.

#include "console/scriptObjects.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/stringStack.h"
#include "core/stringTable.h"

IMPLEMENT_CONOBJECT(ScriptObject);
IMPLEMENT_CONOBJECT(ScriptGroup);

namespace
{
/// Con::executef (object, 2, method, the object's id). Script objects and
/// groups take no component calls, so when their namespace has no such
/// method the call would only reset the argument scratch space: then that
/// is all that happens, without formatting the id or looking the name up.
///
/// Objects of one class come and go by the thousand: each callback keeps
/// what the look-up found for the namespace it saw last, while no namespace,
/// package or link has changed (Namespace::mCacheSequence).
struct CallbackLookUp
{
   StringTableEntry method;
   Namespace* ns;
   U32 sequence;
   bool found;

   bool defined(Namespace* in)
   {
      if (in != ns || sequence != Namespace::mCacheSequence)
      {
         found = in->lookup(method) != nullptr;
         ns = in;
         sequence = Namespace::mCacheSequence;
      }
      return found;
   }
};

void callScriptCallback(SimObject* object, CallbackLookUp& lookUp)
{
   Namespace* ns = object->getNamespace();
   if (ns && !lookUp.defined(ns))
   {
      STR.clearFunctionOffset();
      return;
   }
   Con::executef(object, 2, lookUp.method, Con::getIntArg((S32)object->getId()));
}

/// Calls the script's "onAdd" with the object's id. The script may delete
/// the object from inside its onAdd; the object is then no longer fit to
/// be registered, and the registration fails (the creator destroys it).
bool callScriptOnAdd(SimObject* object)
{
   static CallbackLookUp onAdd = {StringTable->insert("onAdd"), nullptr, 0, false};
   callScriptCallback(object, onAdd);
   return !object->isDeleted();
}

void callScriptOnRemove(SimObject* object)
{
   static CallbackLookUp onRemove = {StringTable->insert("onRemove"), nullptr, 0, false};
   callScriptCallback(object, onRemove);
}
}

//---------------------------------------------------------------- ScriptObject

ScriptObject::ScriptObject() : Parent(LinkClassName | LinkSuperClassName)
{
}

bool ScriptObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   return callScriptOnAdd(this);
}

void ScriptObject::onRemove()
{
   callScriptOnRemove(this);
   Parent::onRemove();
}

//---------------------------------------------------------------- ScriptGroup

ScriptGroup::ScriptGroup()
{
   mNSLinkMask = LinkClassName | LinkSuperClassName;
}

bool ScriptGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   return callScriptOnAdd(this);
}

void ScriptGroup::onRemove()
{
   // Before the members go: the script may still walk them.
   callScriptOnRemove(this);
   Parent::onRemove();
}
