// The script face of the messaging classes: console functions and methods
// with their argument limits and usage texts, classes and fields.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleTypes.h"
#include "console/simTestSupport.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/eventManager.h"
#include "util/messaging/message.h"
#include "util/messaging/scriptMsgListener.h"

namespace
{
// Each row holds a name, the smallest and largest argument count, and the usage text. The counts
// include the function name in argv[0], so 2, 2 means one script argument, and 3, 4 for
// dispatchMessage makes its data optional. The usage texts must match to the character, as a
// refused call prints them.
const RegistrationRow kFunctions[] = {
   {"isQueueRegistered", 2, 2,
    "(queueName) Checks whether message queue is registered\n@param queueName The name of the queue to check\n"
    "@return Returns true if registered and false if not"},
   {"registerMessageQueue", 2, 2,
    "(queueName) Registers given message queue\n@param queueName The name of the message queue\n@return No Return "
    "Value"},
   {"unregisterMessageQueue", 2, 2,
    "(queueName) Unregisters given message queue\n@param The name of the message queue\n@return No Return Value"},
   {"registerMessageListener", 3, 3,
    "(queueName, listener) Registers a message listener on a message queue\n@param queueName The name of the "
    "message queue\n@param listener The name of the listener to register\n@return Returns true on success, and "
    "false otherwise (probably not found)"},
   {"unregisterMessageListener", 3, 3,
    "(queueName, listener) Unregisters the message listener on given message queue@param queueName The name of "
    "the message queue\n@param listener The name of the listener to unregister\n@return No Return Value"},
   {"dispatchMessage", 3, 4,
    "(queueName, event, data) Dispatches a message to given message queue\n@param queueName The queue to "
    "dispatch to\n@param event The message you are passing\n@param data Data\n@return Returns true on success "
    "and false otherwise"},
   {"dispatchMessageObject", 3, 3,
    "(queueName, message) Dispatches a message object to the given queue\n@param queueName The name of the queue "
    "to dispatch object to\n@param message The message object\n"},
};

// Method counts include one more slot, for the object, after the name: 2, 2 is a call without
// arguments.
const RegistrationRow kMessageMethods[] = {
   {"getType", 2, 2,
    "() Get message type (script class name or engine class name if no script defined class)@return The type as "
    "a string"},
   {"addReference", 2, 2, "() Increment the reference count for this message\n@return No Return Value."},
   {"freeReference", 2, 2, "() Decrement the reference count for this message\n@return No Return Value."},
};

// Counted like the message methods: subscribe with 4, 5 takes a listener and an event, plus an
// optional callback, and dumpSubscribers with 2, 3 can go without its event.
const RegistrationRow kEventManagerMethods[] = {
   {"registerEvent", 3, 3,
    "( String event )\nRegister an event with the event manager.\n@param event The event to register.\n@return "
    "Whether or not the event was registered successfully."},
   {"unregisterEvent", 3, 3,
    "( String event )\nRemove an event from the EventManager.\n@param event The event to remove.\n"},
   {"isRegisteredEvent", 3, 3,
    "( String event )\nCheck if an event is registered or not.\n@param event The event to check.\n@return "
    "Whether or not the event exists."},
   {"postEvent", 3, 4,
    "( String event, String data )\nTrigger an event.\n@param event The event to trigger.\n@param data The data "
    "associated with the event.\n@return Whether or not the event was dispatched successfully."},
   {"subscribe", 4, 5,
    "( SimObject listener, String event, String callback )\n\nSubscribe a listener to an event.\n@param listener "
    "The listener to subscribe.\n@param event The event to subscribe to.\n@param callback Optional method name "
    "to receive the event notification. If this is not specified, \"on[event]\" will be used.\n@return Whether "
    "or not the subscription was successful."},
   {"remove", 4, 4,
    "( SimObject listener, String event )\n\nRemove a listener from an event.\n@param listener The listener to "
    "remove.\n@param event The event to be removed from.\n"},
   {"dumpEvents", 2, 2, "()\n\nPrint all registered events to the console."},
   {"dumpSubscribers", 2, 3,
    "( String event )\n\nPrint all subscribers to an event to the console.\n@param event The event whose "
    "subscribers are to be printed. If this parameter isn't specified, all events will be dumped."},
};

// Gives null for an unknown class name, so callers assert on the result before they walk the
// namespace.
Namespace* classNamespace(const char* className)
{
   AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
   return rep ? rep->getNameSpace() : nullptr;
}

/// Calls the registration with a count it refuses: the two warning lines
/// and an empty result.
template <class Execute>
void expectRefused(const RegistrationRow& row, S32 argc, const std::string& nsName, Execute execute)
{
   SCOPED_TRACE(std::string(row.name) + " with " + std::to_string(argc));
   // Every slot after the name gets the same telltale word. Should a call run after all,
   // registerMessageQueue for one would leave a queue of that name behind for the caller to find.
   // As argv[0] is written next, argc must be at least 1.
   std::vector<const char*> argv(argc, "MsgRegVictim");
   argv[0] = row.name;
   ConsoleCapture capture;
   EXPECT_STREQ(execute(argc, argv.data()), "");
   // The whole captured output must be these two lines and nothing else. For global functions
   // nsName is empty, so the first line starts with "::", as in "::dispatchMessage - wrong number
   // of arguments."
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{nsName + "::" + row.name + " - wrong number of arguments.",
                                                        std::string("usage: ") + row.usage}));
}

/// min-1 (when a call can be that short) and max+1 for every row.
template <size_t N, class Execute>
void expectCountsRefused(const RegistrationRow (&rows)[N], S32 lowest, const std::string& nsName, Execute execute)
{
   for (const RegistrationRow& row : rows)
   {
      // Skips counts too short to form a call at all. With lowest 1, isQueueRegistered (2, 2) is
      // tried with 1 and 3; with lowest 2, getType (2, 2) is tried with 3 only, since 1 would
      // leave no slot for the object.
      if (row.minArgs - 1 >= lowest)
         expectRefused(row, row.minArgs - 1, nsName, execute);
      expectRefused(row, row.maxArgs + 1, nsName, execute);
   }
}
}

TEST(MessagingRegistration, FunctionsAndMethodsAsRegistered)
{
   expectRegistrations(Namespace::global(), kFunctions);
   Namespace* message = classNamespace("Message");
   Namespace* manager = classNamespace("EventManager");
   // Both pointers are used right below, so a missing class has to end the test here instead of
   // crashing it.
   ASSERT_NE(message, nullptr);
   ASSERT_NE(manager, nullptr);
   expectRegistrations(message, kMessageMethods);
   expectRegistrations(manager, kEventManagerMethods);

   // The listener classes have no methods of their own.
   for (const char* name : {"ScriptMsgListener", "MessageForwarder"})
   {
      Namespace* ns = classNamespace(name);
      ASSERT_NE(ns, nullptr) << name;
      // Any entry found in the class's own list is a failure, and reporting each by name shows
      // what was added.
      for (Namespace::Entry* e = ns->mEntryList; e; e = e->mNext)
         ADD_FAILURE() << name << " registers " << e->mFunctionName;
   }
}

TEST_F(SimTest, MessagingCallsWithWrongArgumentCountsAreRefused)
{
   Message* msg = makeRegistered<Message>("MsgRegMessage");
   EventManager* manager = makeRegistered<EventManager>("MsgRegManager");
   ASSERT_NE(msg, nullptr);
   ASSERT_NE(manager, nullptr);
   // Gives the message a known count of 1. An addReference or freeReference that ran despite its
   // wrong argument count would change that, and the check at the end would notice.
   msg->addReference();

   expectCountsRefused(kFunctions, 1, "", [](S32 n, const char** v) { return Con::execute(n, v); });
   // The lowest count is 2 for methods, the name and the object slot, against 1 for the plain
   // functions above.
   expectCountsRefused(kMessageMethods, 2, "Message",
                       [msg](S32 n, const char** v) { return Con::execute(msg, n, v); });
   expectCountsRefused(kEventManagerMethods, 2, "EventManager",
                       [manager](S32 n, const char** v) { return Con::execute(manager, n, v); });

   // Nothing ran.
   EXPECT_FALSE(Dispatcher::isQueueRegistered("MsgRegVictim"));
   EXPECT_EQ(msg->getRefCount(), 1);
   // An empty list shows that registerEvent was refused on both sides of its range and did not
   // take the filler word as an event.
   EXPECT_TRUE(manager->getEvents().empty());
   manager->deleteObject();
   msg->deleteObject();
}

TEST_F(SimTest, MessagingClassesAndFields)
{
   // Creatable by name, with their parents.
   const char* classes[][2] = {{"Message", "SimObject"},
                               {"EventManager", "SimObject"},
                               {"ScriptMsgListener", "SimObject"},
                               {"MessageForwarder", "ScriptMsgListener"}};
   for (auto& c : classes)
   {
      AbstractClassRep* rep = AbstractClassRep::findClassRep(c[0]);
      ASSERT_NE(rep, nullptr) << c[0];
      ASSERT_NE(rep->getParentClass(), nullptr) << c[0];
      EXPECT_STREQ(rep->getParentClass()->getClassName(), c[1]);
      // Creating by name does not register the object, so it is freed with a plain delete and not
      // with deleteObject().
      ConsoleObject* made = AbstractClassRep::create(c[0]);
      EXPECT_NE(dynamic_cast<SimObject*>(made), nullptr) << c[0];
      delete made;
   }

   // The manager's one field is its queue, protected: writing it moves the
   // manager, reading it gives the name as written.
   const AbstractClassRep::FieldList& fields = AbstractClassRep::findClassRep("EventManager")->mFieldList;
   // The manager's list leaves out the object fields that its parent class has, while the
   // forwarder's list further down includes them.
   ASSERT_EQ(fields.size(), 1u);
   EXPECT_STREQ(fields[0U].pFieldname, "queue");
   EXPECT_EQ(fields[0U].type, TypeString);
   EXPECT_STREQ(fields[0U].pFieldDocs, "");
   // A setter other than the default is what lets a plain field write have an effect, here the
   // move to another queue.
   EXPECT_NE(fields[0U].setDataFn, &ConsoleObject::defaultProtectedSetFn);

   EventManager* manager = makeRegistered<EventManager>();
   ASSERT_NE(manager, nullptr);
   EXPECT_STREQ(manager->getDataField(StringTable->insert("queue"), nullptr), "");
   // Goes through the field and not through setMessageQueue, yet the queue must exist straight
   // afterwards.
   manager->setDataField(StringTable->insert("queue"), nullptr, "MsgRegField");
   EXPECT_TRUE(Dispatcher::isQueueRegistered("MsgRegField"));
   EXPECT_STREQ(manager->getDataField(StringTable->insert("queue"), nullptr), "MsgRegField");
   // The manager takes its queue with it: the name is no longer registered once the manager is
   // deleted.
   manager->deleteObject();
   EXPECT_FALSE(Dispatcher::isQueueRegistered("MsgRegField"));

   // The forwarder's target: the object fields, then toQueue.
   const AbstractClassRep::FieldList& forwarderFields = AbstractClassRep::findClassRep("MessageForwarder")->mFieldList;
   ASSERT_GT(forwarderFields.size(), 1u);
   // toQueue is added after the inherited fields, so it is the last entry. The size check above
   // keeps this index valid.
   const AbstractClassRep::Field& toQueue = forwarderFields[forwarderFields.size() - 1];
   EXPECT_STREQ(toQueue.pFieldname, "toQueue");
   // The type differs from the TypeString of the manager's queue field.
   EXPECT_EQ(toQueue.type, TypeCaseString);
   EXPECT_STREQ(toQueue.pFieldDocs, "Queue to forward to");
   MessageForwarder forwarder;
   // A fresh forwarder has an empty string as its target, not null, which this comparison would
   // reject.
   EXPECT_STREQ(forwarder.getToQueue(), "");
}
