// ScriptObject and ScriptGroup.

#include "console/scriptObjects.h"

#include "console/console.h"

IMPLEMENT_CONOBJECT(ScriptObject);
IMPLEMENT_CONOBJECT(ScriptGroup);

namespace
{
/// Calls the script's "onAdd" with the object's id. The script may delete
/// the object from inside its onAdd; the object is then no longer fit to
/// be registered, and the registration fails (the creator destroys it).
bool callScriptOnAdd(SimObject* object)
{
   Con::executef(object, 2, "onAdd", Con::getIntArg((S32)object->getId()));
   return !object->isDeleted();
}

void callScriptOnRemove(SimObject* object)
{
   Con::executef(object, 2, "onRemove", Con::getIntArg((S32)object->getId()));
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
