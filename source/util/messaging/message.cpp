// Message: reference counting, message ids and its console methods.

#include "util/messaging/message.h"

#include "console/console.h"

// Implements the script side and the lifetime of a reference-counted message. The count starts at
// 0 and is tested only when a reference is freed, so a new message stays until someone takes and
// frees a reference or deletes it outright.
IMPLEMENT_CONOBJECT(Message);

Message::Message() : Parent(LinkClassName | LinkSuperClassName), mRefCount(0)
{
}

bool Message::onAdd()
{
   if (!Parent::onAdd())
      return false;
   Con::executef(this, 1, "onAdd");
   return true;
}

void Message::onRemove()
{
   // Runs before the parent's removal, while the script can still use the message as a registered
   // object.
   Con::executef(this, 1, "onRemove");
   Parent::onRemove();
}

S32 Message::getNextMessageID()
{
   // Both ends count, which gives 63 ids. Nothing is reserved: two calls with no registration
   // between them return the same id.
   for (S32 id = FirstMessageId; id <= LastMessageId; id++)
      if (!Sim::findObject((SimObjectId)id))
         return id;
   return -1;
}

const char* Message::getType()
{
   StringTableEntry scriptClass = getClassNamespace();
   if (scriptClass && scriptClass[0])
      return scriptClass;
   return getClassName();
}

void Message::freeReference()
{
   // Freeing a message that was never referenced takes the count from 0 to -1 and destroys it as
   // well.
   if (--mRefCount > 0)
      return;
   if (isRegistered())
      deleteObject();
   else if (!isDead())
      delete this;   // never registered; a removed message is its deleter's to destroy
}

//---------------------------------------------------------------- console methods

ConsoleMethod(Message, getType, const char*, 2, 2,
              "() Get message type (script class name or engine class name if no script defined class)"
              "@return The type as a string")
{
   return object->getType();
}

ConsoleMethod(Message, addReference, void, 2, 2,
              "() Increment the reference count for this message\n@return No Return Value.")
{
   object->addReference();
}

ConsoleMethod(Message, freeReference, void, 2, 2,
              "() Decrement the reference count for this message\n@return No Return Value.")
{
   object->freeReference();
}
