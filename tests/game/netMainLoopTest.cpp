// The networking layer's place in the main loop: datagrams reach GNet
// through the event queue, and each time event runs the server's sends, the
// simulation, the client's sends and the time-outs in that order.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "console/simBase.h"
#include "game/demoGame.h"
#include "game/net/gameNetInterface.h"
#include "platform/platformProcess.h"
#include "platformLinux/platformState.h"

namespace
{
// Records the order in which DemoGame calls the network layer. TracingInterface notes a call in
// the trace below and forwards it to NetInterface, so the real work still happens, and TraceEvent
// adds the simulation's step to the same list. The fixture installs the tracer as GNet for the
// length of one test. The last test does without the tracer and talks to the engine through a real
// UDP socket.
std::vector<std::string> gTrace;

class TracingInterface : public NetInterface
{
public:
   void processPacketReceiveEvent(PacketReceiveEvent* event) override
   {
      // The event's size includes the header, so a size of HeaderSize + 3 is recorded as "packet
      // 3".
      gTrace.push_back("packet " + std::to_string(event->size - PacketReceiveEvent::HeaderSize));
      NetInterface::processPacketReceiveEvent(event);
   }
   void processClient() override
   {
      gTrace.push_back("processClient");
      NetInterface::processClient();
   }
   void processServer() override
   {
      gTrace.push_back("processServer");
      NetInterface::processServer();
   }
   void checkTimeouts() override
   {
      gTrace.push_back("checkTimeouts");
      NetInterface::checkTimeouts();
   }
};

/// Marks the simulation's advance in the trace.
class TraceEvent : public SimEvent
{
public:
   void process(SimObject*) override { gTrace.push_back("Sim::advanceTime"); }
};

class NetMainLoopTest : public ::testing::Test
{
protected:
   DemoGame game;
   TracingInterface tracer;
   NetInterface* saved = nullptr;

   void SetUp() override
   {
      Sim::init();
      initGameVariables();
      // The tracer dies with the fixture, so TearDown must put this pointer back or GNet would
      // dangle.
      saved = GNet;
      GNet = &tracer;
      gTrace.clear();
   }
   void TearDown() override
   {
      Sim::shutdown();
      GNet = saved;
   }
};
}

TEST_F(NetMainLoopTest, OnePassRunsTheNetworkAroundTheSimulation)
{
   // Due at the current time + 1, well inside the 40 that elapse below, so the event runs within
   // this single pass.
   Sim::postEvent(Sim::getRootGroup(), new TraceEvent, Sim::getCurrentTime() + 1);
   TimeEvent event;
   event.elapsedTime = 40;
   game.processTimeEvent(&event);
   EXPECT_EQ((std::vector<std::string>{"processServer", "Sim::advanceTime", "processClient", "checkTimeouts"}),
             gTrace);

   // A datagram posted to the application reaches GNet at the next drain.
   gTrace.clear();
   PacketReceiveEvent packet;
   packet.sourceAddress.type = Net::IPAddress;
   packet.data[0] = 100;   // an ignored type
   packet.size = PacketReceiveEvent::HeaderSize + 3;
   game.postEvent(packet);
   EXPECT_TRUE(gTrace.empty());
   game.processEvents();
   EXPECT_EQ((std::vector<std::string>{"packet 3"}), gTrace);
}

TEST(NetInit, MasterServerAddressIsRegisteredAndEmpty)
{
   Con::setVariable("MasterServerAddress", "somewhere");
   netInit();
   // The old value "somewhere" must be gone after netInit(); the console write below must then
   // show up in gMasterAddress, which proves the two are bound.
   EXPECT_STREQ("", Con::getVariable("MasterServerAddress"));
   Con::setVariable("MasterServerAddress", "127.0.0.1:28002");
   EXPECT_STREQ("127.0.0.1:28002", gMasterAddress);
   netInit();
}

TEST(NetRawProbe, ChallengeRequestsGetTwentyOneByteAnswers)
{
   // The engine's UDP port on 127.0.0.1 and a plain socket talking to it.
   platState.quit = false;
   Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
   ASSERT_TRUE(Net::init());
   Sim::init();
   DemoGame game;
   U16 port = 0;
   for (int attempt = 0; attempt < 100 && !port; attempt++)
   {
      // Candidates run from 20000 to 59999, which fits a U16 and is never 0, so a port still 0
      // after the loop means no try succeeded.
      U16 candidate = (U16)(20000 + std::rand() % 40000);
      if (Net::openPort(candidate))
         port = candidate;
   }
   ASSERT_NE(0, port);

   int probe = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in local = {};
   local.sin_family = AF_INET;
   local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   ASSERT_EQ(0, bind(probe, reinterpret_cast<sockaddr*>(&local), sizeof(local)));
   // A recv gives up after 20 ms, so a pass without an answer goes on to drive the engine again.
   timeval wait = {0, 20000};
   setsockopt(probe, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
   sockaddr_in engine = local;
   engine.sin_port = htons(port);

   auto ask = [&](U32 sequence) {
      U8 request[5] = {26, (U8)sequence, (U8)(sequence >> 8), (U8)(sequence >> 16), (U8)(sequence >> 24)};
      sendto(probe, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&engine), sizeof(engine));
      std::vector<U8> answer;
      for (int pass = 0; pass < 500 && answer.empty(); pass++)
      {
         // The engine is driven from this loop: the first call takes in network traffic, the
         // second delivers the queued events.
         Net::process();
         game.processEvents();
         U8 buffer[64];
         ssize_t got = recv(probe, buffer, sizeof(buffer), 0);
         if (got > 0)
            answer.assign(buffer, buffer + got);
      }
      return answer;
   };

   std::vector<U8> first = ask(1234);
   ASSERT_EQ(21u, first.size());
   EXPECT_EQ(30, first[0]);
   // 1234 is 0x04D2 and travels low byte first, hence D2 04 00 00.
   EXPECT_EQ((std::vector<U8>{0xD2, 0x04, 0, 0}), std::vector<U8>(first.begin() + 1, first.begin() + 5));
   EXPECT_EQ(first, ask(1234));
   std::vector<U8> other = ask(1235);
   ASSERT_EQ(21u, other.size());
   // The echoed sequence in bytes 1 to 4 differs anyway, so only the 16 bytes after it are
   // compared.
   EXPECT_NE(std::vector<U8>(first.begin() + 5, first.end()), std::vector<U8>(other.begin() + 5, other.end()));

   close(probe);
   Sim::shutdown();
   Net::shutdown();
   Con::setVariable("Pref::Net::BindAddress", "");
}
