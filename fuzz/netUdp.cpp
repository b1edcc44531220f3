// libFuzzer target for the whole receiving path from the socket on: each
// input goes as a real datagram from a second socket on 127.0.0.1 to the
// engine's port, then one Net::process and a drain of the game's events
// hand it to the network interface. The sender's address has an
// established connection that receives ghosts and translates tagged
// strings, and a pending one, so the handshake readers, the event section
// and the ghost section are all in reach. What the input creates is
// deleted after it; no connection may outlive the input.

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "console/simBase.h"
#include "netFuzzSupport.h"
#include "platform/gameInterface.h"
#include "sim/netConnection.h"
#include "sim/netInterface.h"

#define FUZZ_CHECK(x) \
   do { if (!(x)) std::abort(); } while (0)

namespace
{
class UdpTestConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(UdpTestConnection);
   bool canRemoteCreate() override { return true; }
};

int sSender = -1;
U16 sEnginePort = 0;
NetAddress sPeer;

void initOnce()
{
   if (!fuzzSupport::startNetworkOnce())
      return;
   Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
   FUZZ_CHECK(Net::init());
   NetConnection::registerRemoteCreatable("UdpTestConnection");
   // The class a peer names is this target's own, whatever else is linked in.
   FUZZ_CHECK(AbstractClassRep::findClassRep("UdpTestConnection") == UdpTestConnection::getStaticClassRep());
   fuzzSupport::setFixedSecret(GNet, 5000);
   GNet->setAllowsConnections(true);
   for (U16 port = 28100; port < 28400 && !sEnginePort; port++)
      if (Net::openPort(port))
         sEnginePort = port;
   FUZZ_CHECK(sEnginePort);

   // The sender: 127.0.0.1:28001 when free, any port otherwise.
   sSender = socket(AF_INET, SOCK_DGRAM, 0);
   FUZZ_CHECK(sSender >= 0);
   sockaddr_in local = {};
   local.sin_family = AF_INET;
   local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   local.sin_port = htons(28001);
   if (bind(sSender, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0)
   {
      local.sin_port = 0;
      FUZZ_CHECK(bind(sSender, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0);
   }
   socklen_t length = sizeof(local);
   FUZZ_CHECK(getsockname(sSender, reinterpret_cast<sockaddr*>(&local), &length) == 0);
   sPeer = {};
   sPeer.type = Net::IPAddress;
   sPeer.netNum[0] = 127;
   sPeer.netNum[3] = 1;
   sPeer.port = ntohs(local.sin_port);
}

UdpTestConnection* makeConnection()
{
   UdpTestConnection* connection = new UdpTestConnection;
   FUZZ_CHECK(connection->registerObject());
   Sim::getRootGroup()->addObject(connection);
   return connection;
}
}

IMPLEMENT_CONOBJECT(UdpTestConnection);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   initOnce();
   if (size == 0 || size > Net::MaxPacketDataSize)
      return 0;

   UdpTestConnection* established = makeConnection();
   established->setNetAddress(&sPeer);
   established->setNetworkConnection(true);
   established->setIsConnectionToServer();
   established->setSequence(1000);
   established->setTranslatesStrings(true);
   established->setGhostTo(true);
   established->setEstablished();

   UdpTestConnection* pending = makeConnection();
   pending->connect(&sPeer);

   sockaddr_in to = {};
   to.sin_family = AF_INET;
   to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   to.sin_port = htons(sEnginePort);
   sendto(sSender, data, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
   Net::process();
   Game->processEvents();

   fuzzSupport::deleteAllConnections();
   return 0;
}
