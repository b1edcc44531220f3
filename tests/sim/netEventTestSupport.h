#ifndef _KORVANE_TESTS_NETEVENTTESTSUPPORT_H_
#define _KORVANE_TESTS_NETEVENTTESTSUPPORT_H_

// Pieces of the event tests: a connection class that runs the event layer and
// records errors and connection messages, event classes that log their runs
// and notifications, and a fixture with a local connection pair.

#include <map>
#include <string>
#include <vector>

#include "math/mRandom.h"
#include "netTestSupport.h"
#include "sim/connectionStringTable.h"
#include "sim/netEvent.h"

namespace NetTest
{
/// A connection that keeps the event layer and records what reaches it.
class EventTestConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(EventTestConnection);
   static std::vector<std::string> sErrors;

   struct Message
   {
      U32 message, sequence, ghostCount;
   };
   std::vector<Message> messages;

   bool canRemoteCreate() override { return true; }
   void connectionError(const char* error) override { sErrors.push_back(error); }
   void handleConnectionMessage(U32 message, U32 sequence, U32 ghostCount) override
   {
      messages.push_back({message, sequence, ghostCount});
   }

   bool eventReadStartBlockForTest(BitStream* stream) { return eventReadStartBlock(stream); }
   using NetConnection::eventPacketDropped;
   using NetConnection::eventPacketReceived;
   using NetConnection::eventReadPacket;
   using NetConnection::eventWritePacket;
   using NetConnection::mNotifyEventList;
   using NetConnection::mSendEventQueueHead;
   using NetConnection::mUnorderedSendEventQueueHead;
};

/// Logs runs (by value), sends and notifications of every instance.
class TestEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(TestEvent);

   U32 mValue;
   static std::vector<U32> sRuns;
   static std::map<U32, U32> sSent;
   static std::map<U32, std::vector<bool>> sDelivered;
   static S32 sLive;

   explicit TestEvent(U32 value = 0, S32 kind = GuaranteedOrdered) : mValue(value)
   {
      mGuaranteeType = kind;
      sLive++;
   }
   ~TestEvent() override { sLive--; }

   static void reset()
   {
      sRuns.clear();
      sSent.clear();
      sDelivered.clear();
   }

   void pack(NetConnection*, BitStream* stream) override { stream->write(mValue); }
   void unpack(NetConnection*, BitStream* stream) override { stream->read(&mValue); }
   void process(NetConnection*) override { sRuns.push_back(mValue); }
   void notifySent(NetConnection*) override { sSent[mValue]++; }
   void notifyDelivered(NetConnection*, bool delivered) override { sDelivered[mValue].push_back(delivered); }
};

/// May only travel from a server to its clients.
class ServerToClientTestEvent : public TestEvent
{
   typedef TestEvent Parent;

public:
   DECLARE_CONOBJECT(ServerToClientTestEvent);
   explicit ServerToClientTestEvent(U32 value = 0, S32 kind = GuaranteedOrdered) : TestEvent(value, kind) {}
};

/// Deletes the connection it runs on, as a script callback may.
class DeletingTestEvent : public TestEvent
{
   typedef TestEvent Parent;

public:
   DECLARE_CONOBJECT(DeletingTestEvent);
   explicit DeletingTestEvent(U32 value = 0, S32 kind = GuaranteedOrdered) : TestEvent(value, kind) {}
   void process(NetConnection* connection) override
   {
      TestEvent::process(connection);
      connection->deleteObject();
   }
};

/// A local connection pair of EventTestConnections; the generator behind
/// simulated loss is seeded.
class LocalPairTest : public SimTest
{
protected:
   EventTestConnection* client = nullptr;
   EventTestConnection* server = nullptr;

   void SetUp() override
   {
      SimTest::SetUp();
      NetStringTable::create();
      Platform::setRandomSeed(12345);
      TestEvent::reset();
      EventTestConnection::sErrors.clear();
      makePair();
   }

   /// A fresh client and its server half.
   void makePair()
   {
      client = makeGrouped<EventTestConnection>();
      ASSERT_NE(nullptr, client);
      ASSERT_STREQ("", client->connectLocal());
      server = dynamic_cast<EventTestConnection*>(client->getRemoteConnection());
      ASSERT_NE(nullptr, server);
   }

   /// Both sides send one packet each, `rounds` times.
   void pump(U32 rounds = 1)
   {
      for (U32 i = 0; i < rounds; i++)
      {
         client->checkPacketSend(true);
         server->checkPacketSend(true);
      }
   }
};
}

#endif
