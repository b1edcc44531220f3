#ifndef _KORVANE_SCRIPTMSGLISTENER_H_
#define _KORVANE_SCRIPTMSGLISTENER_H_

// Script objects on message queues. A ScriptMsgListener turns every queue
// callback into a script method of the same name on itself; the text a
// message callback returns, read as a bool, is its answer, so a method that
// returns nothing (or no method at all) consumes the message. A
// MessageForwarder first re-posts every message to the queue named by its
// `toQueue` field, then behaves as a ScriptMsgListener.

#include "console/simBase.h"
#include "util/messaging/dispatcher.h"

class ScriptMsgListener : public SimObject, public Dispatcher::IMessageListener
{
   typedef SimObject Parent;

public:
   ScriptMsgListener();
   /// Leaves its queues without calling the script.
   ~ScriptMsgListener() override;
   DECLARE_CONOBJECT(ScriptMsgListener);

   bool onAdd() override;
   void onRemove() override;

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* msg) override;
   void onAddToQueue(StringTableEntry queue) override;
   void onRemoveFromQueue(StringTableEntry queue) override;
};

class MessageForwarder : public ScriptMsgListener
{
   typedef ScriptMsgListener Parent;

protected:
   StringTableEntry mToQueue;

public:
   MessageForwarder();
   DECLARE_CONOBJECT(MessageForwarder);
   static void initPersistFields();

   StringTableEntry getToQueue() const { return mToQueue; }

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* msg) override;
};

#endif
