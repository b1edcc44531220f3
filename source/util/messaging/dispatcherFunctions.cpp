// Script access to the dispatcher's queues.

#include "console/console.h"
#include "console/simBase.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/message.h"

namespace
{
// Gives scripts plain functions over the Dispatcher, each passing its string arguments to the
// Dispatcher function of the same name. Where an argument names an object, the object is looked up
// and cast first; a missing object and one of the wrong class both come out as null, and the
// function logs an error and returns before the dispatcher is reached. No state is kept here
// between calls.
Dispatcher::IMessageListener* findListener(const char* name)
{
   // The listener interface is not a base of SimObject, so only a run-time cast can cross from one
   // to the other; it works for classes that derive from both, as ScriptMsgListener does.
   return dynamic_cast<Dispatcher::IMessageListener*>(Sim::findObject(name));
}
}

ConsoleFunction(isQueueRegistered, bool, 2, 2,
                "(queueName) Checks whether message queue is registered\n@param queueName The name of the queue to "
                "check\n@return Returns true if registered and false if not")
{
   return Dispatcher::isQueueRegistered(argv[1]);
}

ConsoleFunction(registerMessageQueue, void, 2, 2,
                "(queueName) Registers given message queue\n@param queueName The name of the message queue\n@return "
                "No Return Value")
{
   Dispatcher::registerMessageQueue(argv[1]);
}

ConsoleFunction(unregisterMessageQueue, void, 2, 2,
                "(queueName) Unregisters given message queue\n@param The name of the message queue\n@return No Return "
                "Value")
{
   Dispatcher::unregisterMessageQueue(argv[1]);
}

ConsoleFunction(registerMessageListener, bool, 3, 3,
                "(queueName, listener) Registers a message listener on a message queue\n@param queueName The name of "
                "the message queue\n@param listener The name of the listener to register\n@return Returns true on "
                "success, and false otherwise (probably not found)")
{
   Dispatcher::IMessageListener* listener = findListener(argv[2]);
   if (!listener)
   {
      Con::errorf("registerMessageListener - Unable to find listener object, not an IMessageListener ?!");
      return false;
   }
   return Dispatcher::registerMessageListener(argv[1], listener);
}

ConsoleFunction(unregisterMessageListener, void, 3, 3,
                "(queueName, listener) Unregisters the message listener on given message queue@param queueName The "
                "name of the message queue\n@param listener The name of the listener to unregister\n@return No Return "
                "Value")
{
   // The object must still exist to be found by name. A ScriptMsgListener that is being deleted
   // leaves its queues by itself and needs no call here.
   Dispatcher::IMessageListener* listener = findListener(argv[2]);
   if (!listener)
   {
      Con::errorf("unregisterMessageListener - Unable to find listener object, not an IMessageListener ?!");
      return;
   }
   Dispatcher::unregisterMessageListener(argv[1], listener);
}

ConsoleFunction(dispatchMessage, bool, 3, 4,
                "(queueName, event, data) Dispatches a message to given message queue\n@param queueName The queue to "
                "dispatch to\n@param event The message you are passing\n@param data Data\n@return Returns true on "
                "success and false otherwise")
{
   // argc counts the function name too, so 3 means no data was given; listeners then get an empty
   // string rather than null.
   return Dispatcher::dispatchMessage(argv[1], argv[2], argc > 3 ? argv[3] : "");
}

ConsoleFunction(dispatchMessageObject, bool, 3, 3,
                "(queueName, message) Dispatches a message object to the given queue\n@param queueName The name of "
                "the queue to dispatch object to\n@param message The message object\n")
{
   Message* msg = dynamic_cast<Message*>(Sim::findObject(argv[2]));
   if (!msg)
   {
      Con::errorf("dispatchMessageObject - Unable to find message object");
      return false;
   }
   // A new message has a count of 0. The reference held during delivery makes it 1, and releasing
   // it brings it back to 0, which destroys the message unless somebody called addReference.
   return Dispatcher::dispatchMessageObject(argv[1], msg);
}
