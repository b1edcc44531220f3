#ifndef _KORVANE_TESTS_NETTESTSUPPORT_H_
#define _KORVANE_TESTS_NETTESTSUPPORT_H_

// Pieces of the connection tests: in-memory datagram endpoints joined by a
// router that can drop, duplicate, reorder or hold datagrams; a connection
// class that peers may create and that records what happens to it; and a
// fixture with a server and a client interface at two loopback addresses.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/simTestSupport.h"
#include "core/bitStream.h"
#include "platform/platformProcess.h"
#include "sim/netConnection.h"
#include "sim/netInterface.h"

namespace NetTest
{
inline NetAddress loopback(U16 port)
{
   NetAddress address = {};
   address.type = Net::IPAddress;
   address.netNum[0] = 127;
   address.netNum[3] = 1;
   address.port = port;
   return address;
}

struct Datagram
{
   NetAddress from;
   NetAddress to;
   std::vector<U8> bytes;
};

class Router;

/// One interface's address on the router.
class MemoryEndpoint : public NetEndpoint
{
public:
   MemoryEndpoint(Router* router, const NetAddress& self) : mRouter(router), mSelf(self) {}
   Net::Error sendto(const NetAddress* address, const U8* buffer, S32 bufferSize) override;
   const NetAddress& self() const { return mSelf; }

private:
   Router* mRouter;
   NetAddress mSelf;
};

/// Queues every datagram and delivers on demand. `filter` may drop (false)
/// or alter what passes.
class Router
{
public:
   std::deque<Datagram> queue;
   std::vector<Datagram> log;   ///< everything ever sent
   std::vector<std::pair<NetAddress, NetInterface*>> interfaces;
   std::function<bool(Datagram&)> filter;

   void attach(NetInterface* netInterface, const NetAddress& address)
   {
      interfaces.push_back({address, netInterface});
   }

   void deliver(const Datagram& datagram)
   {
      for (auto& entry : interfaces)
      {
         if (!Net::compareAddresses(&entry.first, &datagram.to))
            continue;
         PacketReceiveEvent event;
         event.sourceAddress = datagram.from;
         U32 size = (U32)getMin(datagram.bytes.size(), (size_t)Net::MaxPacketDataSize);
         dMemcpy(event.data, datagram.bytes.data(), size);
         event.size = (U16)(PacketReceiveEvent::HeaderSize + size);
         entry.second->processPacketReceiveEvent(&event);
      }
   }

   /// Delivers until nothing is queued (bounded).
   void run(U32 maxDatagrams = 10000)
   {
      for (U32 i = 0; i < maxDatagrams && !queue.empty(); i++)
      {
         Datagram datagram = queue.front();
         queue.pop_front();
         if (filter && !filter(datagram))
            continue;
         deliver(datagram);
      }
   }

   /// The type bytes of the connectionless datagrams sent so far.
   std::vector<U8> connectionlessTypes() const
   {
      std::vector<U8> types;
      for (const Datagram& d : log)
         if (!d.bytes.empty() && !(d.bytes[0] & 1))
            types.push_back(d.bytes[0]);
      return types;
   }
};

inline Net::Error MemoryEndpoint::sendto(const NetAddress* address, const U8* buffer, S32 bufferSize)
{
   Datagram datagram{mSelf, *address, std::vector<U8>(buffer, buffer + bufferSize)};
   mRouter->queue.push_back(datagram);
   mRouter->log.push_back(datagram);
   return Net::NoError;
}

/// A connection a peer may create; it records its callbacks and carries a
/// counter in each data packet.
class TestNetConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(TestNetConnection);

   static S32 sConstructed;
   /// When set, readConnectRequest fails with this text.
   static const char* sRefuseRequest;

   std::vector<std::string> events;
   std::vector<bool> notifies;
   std::vector<U32> received;   ///< counters read from data packets
   U32 nextCounter = 1;
   U32 sendChecks = 0;
   U32 padding = 0;   ///< filler bytes after the counter

   TestNetConnection() { sConstructed++; }

   bool canRemoteCreate() override { return true; }
   /// The callbacks that end a connection delete it themselves, as a script may.
   bool deleteInCallbacks = false;

   void onTimedOut() override
   {
      events.push_back("onTimedOut");
      sDisconnects.push_back(events.back());
      selfDelete();
   }
   void onConnectTimedOut() override
   {
      events.push_back("onConnectTimedOut");
      sDisconnects.push_back(events.back());
      selfDelete();
   }
   void selfDelete()
   {
      if (deleteInCallbacks)
         deleteObject();
   }
   /// Disconnects and rejections seen by any test connection, kept past its deletion.
   static std::vector<std::string> sDisconnects;

   void onDisconnect(const char* reason) override
   {
      events.push_back(std::string("onDisconnect ") + reason);
      sDisconnects.push_back(events.back());
      selfDelete();
   }
   void onConnectionRejected(const char* reason) override
   {
      events.push_back(std::string("onConnectionRejected ") + reason);
      sDisconnects.push_back(events.back());
      selfDelete();
   }
   void onConnectionEstablished(bool initiator) override
   {
      events.push_back(initiator ? "established client" : "established server");
   }
   void handleStartupError(const char* error) override { events.push_back(std::string("startupError ") + error); }
   bool readConnectRequest(BitStream* stream, const char** errorString) override
   {
      if (!Parent::readConnectRequest(stream, errorString))
         return false;
      if (sRefuseRequest)
      {
         *errorString = sRefuseRequest;
         return false;
      }
      return true;
   }
   /// The counter each notify record's packet carried.
   struct CountedNotify : PacketNotify
   {
      U32 counter = 0;
   };
   /// Counters of dropped packets, kept past the connection's deletion.
   static std::vector<U32> sDropped;

   PacketNotify* allocNotify() override { return new CountedNotify; }
   void writePacket(BitStream* stream, PacketNotify* note) override
   {
      sendChecks++;
      static_cast<CountedNotify*>(note)->counter = nextCounter;
      stream->writeInt((S32)nextCounter++, 16);
      // Writers stop adding at the packet size (the stream's size).
      for (U32 i = 0; i < padding && stream->getCurPos() + 8 <= (S32)stream->getStreamSize() * 8; i++)
         stream->writeInt(0xAA, 8);
   }
   void readPacket(BitStream* stream) override { received.push_back((U32)stream->readInt(16)); }
   void packetReceived(PacketNotify*) override { notifies.push_back(true); }
   void packetDropped(PacketNotify* note) override
   {
      notifies.push_back(false);
      sDropped.push_back(static_cast<CountedNotify*>(note)->counter);
   }

   using NetConnection::mConnectionState;
   using NetConnection::mLastUpdateTime;
   using NetConnection::mSendDelayCredit;
};

/// A connection class that counts constructions and is never offered to peers.
class CountingNetConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(CountingNetConnection);
   static S32 sConstructed;
   CountingNetConnection() { sConstructed++; }
   bool canRemoteCreate() override { return true; }
};

/// A registered object owned by the root group, so it goes with the object
/// system.
template <class T>
T* makeGrouped()
{
   T* obj = makeRegistered<T>();
   if (obj)
      Sim::getRootGroup()->addObject(obj);
   return obj;
}

enum : U16
{
   ServerPort = 28000,
   ClientPort = 28001
};

/// A server and a client interface on the router; the secret is fixed.
class NetPairTest : public SimTest
{
protected:
   Router router;
   NetInterface server;
   NetInterface client;
   NetAddress serverAddress = loopback(ServerPort);
   NetAddress clientAddress = loopback(ClientPort);
   MemoryEndpoint serverEndpoint{&router, serverAddress};
   MemoryEndpoint clientEndpoint{&router, clientAddress};

   void SetUp() override
   {
      SimTest::SetUp();
      U32 words[NetInterface::SecretWordCount];
      for (U32 i = 0; i < NetInterface::SecretWordCount; i++)
         words[i] = i + 1;
      server.setSecret(words, 1000);
      client.setSecret(words, 5000);
      server.setEndpoint(&serverEndpoint);
      client.setEndpoint(&clientEndpoint);
      router.attach(&server, serverAddress);
      router.attach(&client, clientAddress);
      TestNetConnection::sRefuseRequest = nullptr;
   }

   void TearDown() override
   {
      SimTest::TearDown();
      gLogToConsole = false;
   }

   /// Advances the virtual clock.
   static void advance(U32 ms) { Platform::advanceTime(ms); }

   /// A registered client connection started toward the server.
   template <class T = TestNetConnection>
   T* startClient()
   {
      T* connection = makeGrouped<T>();
      connection->setNetInterface(&client);
      connection->connect(&serverAddress);
      return connection;
   }

   /// The established connection of this interface with that peer address.
   static TestNetConnection* serverSideOf(const NetAddress& peer)
   {
      return dynamic_cast<TestNetConnection*>(NetConnection::lookup(&peer));
   }

   /// The start of a connect request from `from` carrying the digest the
   /// server hands that address: type, sequence, digest and class name, in
   /// the shared packet stream; the caller writes the rest.
   BitStream* startConnectRequest(const NetAddress& from, U32 sequence, const char* className)
   {
      U32 digest[4];
      server.computeNetMD5(&from, sequence, digest);
      BitStream* out = getPacketStream();
      out->write((U8)NetInterface::ConnectRequest);
      out->write(sequence);
      for (U32 word : digest)
         out->write(word);
      out->writeString(className);
      return out;
   }

   /// A client connected to the server through a full handshake.
   TestNetConnection* connectPair()
   {
      TestNetConnection* connection = startClient();
      router.run();
      return connection;
   }
};
}

#endif
