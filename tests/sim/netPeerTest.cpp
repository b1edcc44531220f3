// Two processes over real UDP on 127.0.0.1: this test binary starts a second
// copy of itself in peer mode (the NetPeer.ServerMode case with
// KORVANE_NET_PEER_FILE set), which serves test connections on a port of
// its own and writes that port to the file. They handshake, exchange data
// packets both ways, and the client's disconnect reason reaches the server,
// whose exit status tells whether it saw all of that.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "game/demoGame.h"
#include "netPeerPass.h"
#include "netTestSupport.h"
#include "platform/platformTime.h"
#include "platformLinux/platformState.h"
#include "platformLinux/testTempDir.h"


using namespace NetTest;
using namespace NetPeerPass;

namespace
{

class NetPeer : public ::testing::Test
{
protected:
   void SetUp() override
   {
      platState.quit = false;
      Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
      ASSERT_TRUE(Net::init());
      Sim::init();
   }
   void TearDown() override
   {
      Sim::shutdown();
      Net::shutdown();
      Con::setVariable("Pref::Net::BindAddress", "");
   }
};
}

TEST_F(NetPeer, ServerMode)
{
   const char* portFile = std::getenv("KORVANE_NET_PEER_FILE");
   if (!portFile || !*portFile)
      GTEST_SKIP() << "the server half of the two-process test";
   DemoGame game;
   GNet->setAllowsConnections(true);
   U16 port = openEnginePort();
   ASSERT_NE(0, port);
   {
      std::ofstream file(std::string(portFile) + ".tmp");
      file << port;
   }
   std::rename((std::string(portFile) + ".tmp").c_str(), portFile);

   TestNetConnection::sDisconnects.clear();
   U32 last = Platform::getRealMilliseconds();
   U32 start = last;
   size_t received = 0;
   while (TestNetConnection::sDisconnects.empty() && Platform::getRealMilliseconds() - start < 20000)
   {
      pass(game, last);
      if (TestNetConnection* served = dynamic_cast<TestNetConnection*>(NetConnection::getConnectionList()))
         received = served->received.size();
   }
   Net::closePort();
   ASSERT_EQ(1u, TestNetConnection::sDisconnects.size());
   EXPECT_EQ("onDisconnect test over", TestNetConnection::sDisconnects[0]);
   EXPECT_GE(received, 3u);
}

TEST_F(NetPeer, TwoProcessesHandshakeExchangeAndDisconnect)
{
   FileTests::TestTempDir dir;
   std::string portFile = dir / "port";
   pid_t child = spawnPeer("NetPeer.ServerMode", {"KORVANE_NET_PEER_FILE=" + portFile});
   ASSERT_NE(0, child);

   U16 serverPort = waitForPeerPort(portFile);
   ASSERT_NE(0, serverPort);

   DemoGame game;
   U16 port = openEnginePort();
   ASSERT_NE(0, port);
   TestNetConnection* connection = makeGrouped<TestNetConnection>();
   NetAddress server = loopback(serverPort);
   connection->connect(&server);

   U32 last = Platform::getRealMilliseconds();
   U32 start = last;
   while (Platform::getRealMilliseconds() - start < 15000 &&
          (connection->received.size() < 3 || connection->notifies.size() < 3))
      pass(game, last);
   EXPECT_TRUE(connection->isEstablished());
   EXPECT_GE(connection->received.size(), 3u);
   EXPECT_GE(std::count(connection->notifies.begin(), connection->notifies.end(), true), 3);
   connection->sendDisconnectPacket("test over");
   connection->deleteObject();
   Net::closePort();

   int status = -1;
   for (int i = 0; i < 4000; i++)
   {
      if (waitpid(child, &status, WNOHANG) == child)
         break;
      if (i == 3999)
      {
         kill(child, SIGKILL);
         waitpid(child, &status, 0);
      }
      Platform::sleep(5);
   }
   EXPECT_TRUE(WIFEXITED(status));
   EXPECT_EQ(0, WEXITSTATUS(status));
}
