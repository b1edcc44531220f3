// libFuzzer target for the network interface: each input is one datagram
// from 127.0.0.1:28001, with connections allowed, the secret fixed, an
// established connection for that address and a pending one to it. What
// the input creates is deleted after it; nothing may read or write outside
// its buffers, and no connection may outlive the input. The established
// connection translates tagged strings, so data packets reach the event
// section and its string slots; the events it queues or keeps waiting go
// with it.

#include <cstdlib>
#include <vector>

#include "console/simBase.h"
#include "fuzzSupport.h"
#include "netFuzzSupport.h"
#include "sim/netConnection.h"
#include "sim/netInterface.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

namespace
{
/// A connection a peer may create; it reads a packed string from each data
/// packet, as the layers above read their sections, then the event section.
class TestNetConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(TestNetConnection);
   bool canRemoteCreate() override { return true; }
   void readPacket(BitStream* stream) override
   {
      char text[StringBufferSize];
      unpackString(stream, text);
      Parent::readPacket(stream);
   }
};

class DropEndpoint : public NetEndpoint
{
public:
   Net::Error sendto(const NetAddress*, const U8*, S32) override { return Net::NoError; }
};

DropEndpoint sDrop;

using fuzzSupport::peerAddress;

void initOnce()
{
   if (!fuzzSupport::startNetworkOnce())
      return;
   NetConnection::registerRemoteCreatable("TestNetConnection");
   // The class a peer names is this target's own, whatever else is linked in.
   FUZZ_CHECK(AbstractClassRep::findClassRep("TestNetConnection") == TestNetConnection::getStaticClassRep());
   fuzzSupport::setFixedSecret(GNet, 5000);
   GNet->setEndpoint(&sDrop);
   GNet->setAllowsConnections(true);
}

TestNetConnection* makeConnection()
{
   TestNetConnection* connection = new TestNetConnection;
   FUZZ_CHECK(connection->registerObject());
   Sim::getRootGroup()->addObject(connection);
   return connection;
}
}

IMPLEMENT_CONOBJECT(TestNetConnection);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   initOnce();
   if (size > Net::MaxPacketDataSize)
      return 0;
   NetAddress peer = peerAddress();

   TestNetConnection* established = makeConnection();
   established->setNetAddress(&peer);
   established->setNetworkConnection(true);
   established->setSequence(1000);
   established->setTranslatesStrings(true);
   established->setEstablished();

   TestNetConnection* pending = makeConnection();
   pending->connect(&peer);

   PacketReceiveEvent event;
   event.sourceAddress = peer;
   if (size)
      dMemcpy(event.data, data, size);
   event.size = (U16)(PacketReceiveEvent::HeaderSize + size);
   GNet->processPacketReceiveEvent(&event);

   fuzzSupport::deleteAllConnections();
   FUZZ_CHECK(!NetConnection::lookup(&peer));
   return 0;
}
