// ScriptMsgListener and MessageForwarder.

#include "util/messaging/scriptMsgListener.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simObjectPtr.h"
#include "util/messaging/message.h"

// Carries dispatcher callbacks over into script methods and, for a forwarder, passes the message
// through a second queue first. The forwarder's dispatch runs to its end before its own script
// method is called, and only that method's answer goes back to the first queue. Any of these calls
// can run script that deletes the object, so code that goes on using it afterwards holds a
// SimObjectPtr to itself and checks it.
IMPLEMENT_CONOBJECT(ScriptMsgListener);
IMPLEMENT_CONOBJECT(MessageForwarder);

//---------------------------------------------------------------- ScriptMsgListener

ScriptMsgListener::ScriptMsgListener() : Parent(LinkClassName | LinkSuperClassName)
{
}

ScriptMsgListener::~ScriptMsgListener()
{
   leaveAllQueues();
}

bool ScriptMsgListener::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Comes after the parent's onAdd because the script method needs a registered object to run on.
   Con::executef(this, 1, "onAdd");
   return true;
}

void ScriptMsgListener::onRemove()
{
   Con::executef(this, 1, "onRemove");
   // A listener that goes hears no more messages, even while its memory is
   // kept for the engine code that called it.
   leaveAllQueues();
   Parent::onRemove();
}

bool ScriptMsgListener::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   // The 4 counts the method name and its three arguments. An empty answer reads as false.
   return dAtob(Con::executef(this, 4, "onMessageReceived", queue, event, data));
}

bool ScriptMsgListener::onMessageObjectReceived(StringTableEntry queue, Message* msg)
{
   // A 32-bit id takes at most 11 characters with its sign, plus the terminator, so 16 is enough.
   char id[16];
   dSprintf(id, sizeof(id), "%d", (S32)msg->getId());
   return dAtob(Con::executef(this, 3, "onMessageObjectReceived", queue, id));
}

void ScriptMsgListener::onAddToQueue(StringTableEntry queue)
{
   SimObjectPtr<SimObject> self(this);
   Con::executef(this, 2, "onAddToQueue", queue);
   // The script may have deleted the object; it then left every queue.
   if (!self.isNull())
      IMessageListener::onAddToQueue(queue);
}

void ScriptMsgListener::onRemoveFromQueue(StringTableEntry queue)
{
   SimObjectPtr<SimObject> self(this);
   Con::executef(this, 2, "onRemoveFromQueue", queue);
   if (!self.isNull())
      IMessageListener::onRemoveFromQueue(queue);
}

//---------------------------------------------------------------- MessageForwarder

MessageForwarder::MessageForwarder() : mToQueue(StringTable->insert("", true))
{
}

void MessageForwarder::initPersistFields()
{
   Parent::initPersistFields();
   // A case-keeping string type, so the queue name stays as the script spelled it.
   addField("toQueue", TypeCaseString, Offset(mToQueue, MessageForwarder), "Queue to forward to");
}

bool MessageForwarder::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   if (mToQueue && mToQueue[0])
   {
      SimObjectPtr<SimObject> self(this);
      // The result is ignored: a listener that consumes the message on the other queue does not
      // stop it on this one.
      Dispatcher::dispatchMessage(mToQueue, event, data);
      // Destroyed by a listener of the other queue: nothing was consumed here.
      if (self.isNull())
         return true;
   }
   return Parent::onMessageReceived(queue, event, data);
}

bool MessageForwarder::onMessageObjectReceived(StringTableEntry queue, Message* msg)
{
   if (mToQueue && mToQueue[0])
   {
      SimObjectPtr<SimObject> self(this);
      // The message needs its own guard: listeners of the other queue may destroy it, and the
      // parent's handler reads its id.
      SimObjectPtr<Message> message(msg);
      Dispatcher::dispatchMessageObject(mToQueue, msg);
      if (self.isNull() || message.isNull())
         return true;
   }
   return Parent::onMessageObjectReceived(queue, msg);
}
