/*
 * Runs client and server connections against each other in one process, over a router that logs,
 * filters and queues datagrams in place of a network. A paired case advances time by hand, lets
 * each side process, and calls router.run() to deliver what was sent. Results are then read from
 * the test connection: sendChecks for packets produced, received for counters that arrived, and
 * notifies for the fate reported for each packet. Both ends share the process-wide rate
 * preferences, so a case that changes them holds a RatePrefs, and the order of changing them,
 * connecting and calling checkMaxRate decides which end takes which values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/consoleInternal.h"
#include "core/memStream.h"
#include "core/resizeStream.h"
#include "math/mRandom.h"
#include "netTestSupport.h"

using namespace NetTest;

namespace
{
/// Restores the rate preferences a case changes.
struct RatePrefs
{
   // The initialisers copy the globals when the object is made, so it has to be declared before
   // the first change.
   S32 toServer = gPacketRateToServer;
   S32 toClient = gPacketRateToClient;
   S32 size = gPacketSize;
   ~RatePrefs()
   {
      gPacketRateToServer = toServer;
      gPacketRateToClient = toClient;
      gPacketSize = size;
      // This delay is derived from the rate and must be put back along with it: 1024 / 32 = 32 ms.
      // getMax keeps a rate of 0 from dividing by zero.
      gPacketUpdateDelayToServer = 1024u / (U32)getMax(toServer, 1);
   }
};

/// Data packets (first bit set) sent from one address, with their sizes.
std::vector<size_t> dataPacketSizes(const Router& router, const NetAddress& from)
{
   // The packet type is the two bits from bit 20 on, which are bits 4 and 5 of byte 2. Type 0 is
   // data, so pings and acknowledgements that also have the first bit set are left out.
   std::vector<size_t> sizes;
   for (const Datagram& d : router.log)
      if (!d.bytes.empty() && (d.bytes[0] & 1) && Net::compareAddresses(&d.from, &from) &&
          ((d.bytes[2] >> 4) & 3) == 0)
         sizes.push_back(d.bytes.size());
   return sizes;
}

/// How many data packets from that address carried a current-rate block.
U32 currentRateAnnouncements(const Router& router, const NetAddress& from)
{
   U32 count = 0;
   for (const Datagram& d : router.log)
   {
      // The header read below takes 20 + 2 + 3 = 25 bits, which needs four bytes.
      if (d.bytes.size() < 4 || !(d.bytes[0] & 1) || !Net::compareAddresses(&d.from, &from))
         continue;
      // The log is const and the stream wants writable bytes, so it reads from a copy.
      std::vector<U8> bytes = d.bytes;
      BitStream in(bytes.data(), (S32)bytes.size());
      in.readInt(20);
      S32 type = in.readInt(2);
      S32 ackBytes = in.readInt(3);
      if (type != 0)
         continue;
      // The acknowledgement mask varies in length and has to be stepped over exactly; the flag of
      // the current-rate block is the first bit after it.
      in.readInt(ackBytes * 8);
      count += in.readFlag();
   }
   return count;
}

/// The virtual times (relative to start) at which the connection produced a
/// data packet, over `span` ms of 1 ms main-loop passes of both sides.
std::vector<U32> sendTimes(TestNetConnection* connection, NetInterface& client, NetInterface& server, U32 span,
                           Router& router)
{
   // One main-loop pass: the server processes before the client, and the router delivers what both
   // have sent at the end.
   auto pass = [&]() {
      Platform::advanceTime(1);
      server.processServer();
      client.processClient();
      router.run();
   };
   // The first send after a pause spends the credit it built up: the pace
   // is measured once that is used.
   for (U32 t = 0; t < 200; t++)
      pass();
   std::vector<U32> times;
   U32 start = Platform::getVirtualMilliseconds();
   for (U32 t = 0; t < span; t++)
   {
      // A changed count means that this pass produced a packet. A pass is noted once, so the times
      // are exact to 1 ms.
      U32 before = connection->sendChecks;
      pass();
      if (connection->sendChecks != before)
         times.push_back(Platform::getVirtualMilliseconds() - start);
   }
   return times;
}
}

TEST(NetConnectionStrings, PackedFormsAndSizes)
{
   // The first two bits tell the form: 0 empty, 1 string, 2 tagged id, 3 number. Only text that a
   // number would give back unchanged is packed as one, so "012", "+5" and "-0" stay strings.
   // "-2147483648" does too, although it fits in 32 bits.
   struct Row
   {
      const char* text;
      S32 code;
      // Numbers grow in three steps, code included: 11 bits for "-127", 20 for "200" and 36 for
      // "-40000".
      S32 bits;   ///< -1: a string, size not checked
   };
   const Row rows[] = {
      {"", 0, 2},           {"12", 3, 11},          {"200", 3, 20},     {"-40000", 3, 36},
      {"2147483647", 3, 36}, {"-127", 3, 11},        {"0", 3, 11},       {"012", 1, -1},
      {"1.5", 1, -1},       {"+5", 1, -1},          {" 5", 1, -1},      {"-0", 1, -1},
      {"-2147483648", 1, -1}, {"2147483648", 1, -1}, {"12a", 1, -1},     {"hello world", 1, -1},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.text);
      U8 buffer[256] = {};
      BitStream out(buffer, sizeof(buffer));
      NetConnection::packString(&out, row.text);
      EXPECT_EQ(row.code, (S32)(buffer[0] & 3));
      if (row.bits >= 0)
      {
         EXPECT_EQ(row.bits, out.getCurPos());
      }
      BitStream in(buffer, sizeof(buffer));
      char text[NetConnection::StringBufferSize];
      NetConnection::unpackString(&in, text);
      EXPECT_STREQ(row.text, text);
      // The reader must stop at the very bit where the writer did, or whatever follows the string
      // in a packet would be misread.
      EXPECT_EQ(out.getCurPos(), in.getCurPos());
   }

   // Code 2: a tagged string id.
   U8 buffer[4] = {};
   BitStream out(buffer, sizeof(buffer));
   out.writeInt(2, 2);
   // The id takes five bits here, right after the two bits of the code.
   out.writeInt(7, 5);
   BitStream in(buffer, sizeof(buffer));
   char text[NetConnection::StringBufferSize];
   NetConnection::unpackString(&in, text);
   // The literal is split because a hex escape takes in every hex digit that follows; "\x017"
   // would be read as a single character.
   EXPECT_STREQ("\x01"
                "7",
                text);

   // A truncated number reads as nothing.
   U8 shortBuffer[1] = {0x03 | 0x08};
   // The low bits of 0x0B are 11, the code for a number. The shortest number needs 11 bits in all,
   // and the stream ends after 8.
   BitStream truncated(shortBuffer, 1);
   NetConnection::unpackString(&truncated, text);
   // The buffer still held the tagged text from the call before, so an empty result shows that it
   // was overwritten.
   EXPECT_STREQ("", text);
}

TEST(NetConnectionRates, CheckMaxRateClampsThePreferences)
{
   RatePrefs restore;
   struct Row
   {
      // The first row goes over and under the limits at once: 50 is cut to 32, 0 raised to 1 and
      // 1000 cut to 450. The second takes the other ends, 3 to 8, 40 to 32 and 50 to 100.
      S32 toServer, toClient, size;
      S32 wantToServer, wantToClient, wantSize;
      // Delays are 1024 divided by the clamped rate: 1024 / 32 = 32 and 1024 / 1 = 1024 in the
      // first row, 1024 / 8 = 128 and 1024 / 32 = 32 in the second.
      U32 delayToServer, maxDelay;
   };
   const Row rows[] = {{50, 0, 1000, 32, 1, 450, 32, 1024}, {3, 40, 50, 8, 32, 100, 128, 32}};
   for (const Row& row : rows)
   {
      gPacketRateToServer = row.toServer;
      gPacketRateToClient = row.toClient;
      gPacketSize = row.size;
      // Making a connection is enough to clamp the preferences, and the clamped values are written
      // back to the globals.
      NetConnection connection;
      EXPECT_EQ(row.wantToServer, gPacketRateToServer);
      EXPECT_EQ(row.wantToClient, gPacketRateToClient);
      EXPECT_EQ(row.wantSize, gPacketSize);
      EXPECT_EQ(row.delayToServer, gPacketUpdateDelayToServer);
      // The maximum comes from the rate to the client, as it limits what the other end may send;
      // the rate to the server only sets the delay checked above.
      EXPECT_EQ(row.maxDelay, connection.getMaxRate().updateDelay);
      EXPECT_EQ(row.wantSize, connection.getMaxRate().packetSize);
      EXPECT_TRUE(connection.getMaxRate().changed);
   }
}

TEST_F(NetPairTest, DefaultPacingToAndFromTheServer)
{
   TestNetConnection* connection = connectPair();
   TestNetConnection* serverSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, serverSide);
   advance(2000);
   std::vector<U32> clientTimes = sendTimes(connection, client, server, 1000, router);
   // 1000 / 32 leaves room for about 31 sends. The lower bound keeps the loop below from passing
   // on an almost empty list.
   ASSERT_GE(clientTimes.size(), 20u);
   for (size_t i = 1; i < clientTimes.size(); i++)
      EXPECT_GE(clientTimes[i] - clientTimes[i - 1], 32u);
   std::vector<U32> serverTimes = sendTimes(serverSide, client, server, 1000, router);
   ASSERT_GE(serverTimes.size(), 8u);
   // The default rate to the client is 10 a second, and 1024 / 10 is cut down to 102 ms.
   for (size_t i = 1; i < serverTimes.size(); i++)
      EXPECT_GE(serverTimes[i] - serverTimes[i - 1], 102u);
   EXPECT_EQ(200, serverSide->getCurrentRate().packetSize);
}

TEST_F(NetPairTest, ClientMaximumSlowsTheServer)
{
   RatePrefs restore;
   // Set before connecting, so that the client's connection takes these values as its maximum.
   gPacketRateToClient = 4;   // 256 ms
   gPacketSize = 150;
   TestNetConnection* connection = connectPair();
   TestNetConnection* serverSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, serverSide);
   // The server's own preferences are the defaults.
   gPacketRateToClient = 10;
   gPacketSize = 200;
   // Both ends read the same globals, so the server side has to take the defaults over again after
   // they are put back. From here on the two ends have different limits.
   serverSide->checkMaxRate();
   for (U32 i = 0; i < 20; i++)
   {
      advance(300);
      client.processClient();
      server.processServer();
      router.run();
   }
   // The slower delay and the smaller size win: 1024 / 4 = 256 against the server's 102, and 150
   // against its 200.
   EXPECT_EQ(256u, serverSide->getCurrentRate().updateDelay);
   EXPECT_EQ(150, serverSide->getCurrentRate().packetSize);
   // Announced back once.
   EXPECT_EQ(1u, currentRateAnnouncements(router, serverAddress));
   // The client learns its current rate from the block that the server sent back.
   EXPECT_EQ(256u, connection->getCurrentRate().updateDelay);
   EXPECT_EQ(150, connection->getCurrentRate().packetSize);
   EXPECT_EQ(32u, gPacketUpdateDelayToServer);
   std::vector<U32> serverTimes = sendTimes(serverSide, client, server, 2000, router);
   ASSERT_GE(serverTimes.size(), 5u);
   for (size_t i = 1; i < serverTimes.size(); i++)
      EXPECT_GE(serverTimes[i] - serverTimes[i - 1], 256u);
   // Its pace to the server stays 1024 / the rate to server, and its packets
   // keep within 150 bytes however much it has to say.
   connection->padding = 400;
   serverSide->padding = 400;
   // Drops the unpadded packets sent so far; they would be shorter than the 150 bytes expected of
   // all packets below.
   router.log.clear();
   std::vector<U32> clientTimes = sendTimes(connection, client, server, 400, router);
   ASSERT_GE(clientTimes.size(), 10u);
   for (size_t i = 1; i < clientTimes.size(); i++)
      EXPECT_GE(clientTimes[i] - clientTimes[i - 1], 32u);
   // The server sends only every 256 ms, so it gets a longer span to be sure of some full packets.
   sendTimes(serverSide, client, server, 600, router);
   std::vector<size_t> clientSizes = dataPacketSizes(router, clientAddress);
   std::vector<size_t> serverSizes = dataPacketSizes(router, serverAddress);
   ASSERT_FALSE(clientSizes.empty());
   ASSERT_FALSE(serverSizes.empty());
   for (size_t size : clientSizes)
      EXPECT_EQ(150u, size);
   for (size_t size : serverSizes)
      EXPECT_EQ(150u, size);
}

TEST_F(NetPairTest, PeerRatesCannotExceedOurMaximum)
{
   TestNetConnection* connection = connectPair();
   TestNetConnection* serverSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, serverSide);
   struct Row
   {
      bool current;   ///< the current rate block, else the maximum
      U32 delay;
      U32 size;
      U32 wantDelay;
      S32 wantSize;
   };
   // Our maximum is 102 ms and 200 bytes. A peer may ask for less but not for more: a delay of 32
   // or 0 is raised to 102, while 1023 is kept, and a size of 400 is cut to 200. Sizes of 1 and 0
   // are raised to the least allowed, 100.
   const Row rows[] = {{false, 32, 400, 102, 200},
                       {true, 0, 1023, 102, 200},
                       {true, 1023, 1, 1023, 100},
                       {false, 0, 0, 102, 100}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.delay);
      U8 buffer[16] = {};
      BitStream payload(buffer, sizeof(buffer));
      // Each rate block is a flag followed, when set, by delay and size in ten bits each, the
      // current rate first and then the maximum. Exactly one of the two is present in a row.
      payload.writeFlag(row.current);
      if (row.current)
      {
         payload.writeInt((S32)row.delay, 10);
         payload.writeInt((S32)row.size, 10);
      }
      payload.writeFlag(!row.current);
      if (!row.current)
      {
         payload.writeInt((S32)row.delay, 10);
         payload.writeInt((S32)row.size, 10);
      }
      payload.writeInt(9, 16);
      BitStream in(buffer, sizeof(buffer));
      // The payload goes straight to the handler, past the header, so sequence numbers, window and
      // router play no part.
      serverSide->handlePacket(&in);
      EXPECT_EQ(row.wantDelay, serverSide->getCurrentRate().updateDelay);
      EXPECT_EQ(row.wantSize, serverSide->getCurrentRate().packetSize);
   }
   (void)connection;
}

TEST_F(NetPairTest, RateChangeInADroppedPacketIsAnnouncedAgain)
{
   RatePrefs restore;
   TestNetConnection* connection = connectPair();
   // Four packets go out first, so the one that carries the change is the fifth.
   for (U32 i = 0; i < 4; i++)
   {
      advance(200);
      client.processClient();
      router.run();
   }
   gPacketRateToClient = 4;
   connection->checkMaxRate();
   ASSERT_TRUE(connection->getMaxRate().changed);
   // The packet carrying the change is lost.
   router.filter = [](Datagram&) { return false; };
   advance(200);
   client.processClient();
   router.run();
   // The mark is cleared when the block is sent, not when it arrives. From now on only the report
   // of the loss can bring it back.
   EXPECT_FALSE(connection->getMaxRate().changed);
   router.filter = nullptr;
   // The next packets get through; their acknowledgement reports the loss.
   for (U32 i = 0; i < 3; i++)
   {
      advance(200);
      client.processClient();
      server.processServer();
      router.run();
   }
   // Reports come in sending order, so index 4 is the fifth packet, the one the filter dropped.
   EXPECT_EQ(false, connection->notifies[4]);
   TestNetConnection* serverSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, serverSide);
   for (U32 i = 0; i < 4; i++)
   {
      advance(300);
      client.processClient();
      server.processServer();
      router.run();
   }
   // 1024 / 4 = 256. The only packet that had carried this value was lost, so the server can know
   // it only from a second announcement.
   EXPECT_EQ(256u, serverSide->getCurrentRate().updateDelay);
}

TEST_F(NetPairTest, LateSendCheckCarriesAtMostOneSecondOfCredit)
{
   TestNetConnection* connection = connectPair();
   // A first pass sets the time of the last update, so the lateness measured next starts from a
   // known point.
   advance(100);
   client.processClient();
   // A packet was due after 32 ms, so this check comes 1500 ms late, and only 1000 of that may be
   // carried over.
   advance(1500 + 32);
   client.processClient();
   EXPECT_EQ(1000u, connection->mSendDelayCredit);
}

TEST_F(NetPairTest, FullWindowEarlyInTheRunRecovers)
{
   // A connection whose credit outgrows its threshold keeps sending once
   // acknowledgements arrive.
   TestNetConnection* connection = connectPair();
   connection->mLastUpdateTime = 0;
   connection->mSendDelayCredit = 1000;
   router.filter = [](Datagram&) { return false; };
   // True sends without waiting for the delay. 40 calls are more than the window of 30 takes, so
   // it is certainly full.
   for (U32 i = 0; i < 40; i++)
      connection->checkPacketSend(true);
   EXPECT_TRUE(connection->windowFull());
   U32 checks = connection->sendChecks;
   connection->mLastUpdateTime = 10;
   connection->mSendDelayCredit = 1000;
   router.filter = nullptr;
   // Also throws away packets that are queued but not delivered, so that the server has received
   // none of them when the ping arrives.
   router.queue.clear();
   // A ping makes the server hear of sequence 30; its next packet
   // acknowledges every one of them as dropped.
   connection->sendPingPacket();
   router.run();
   TestNetConnection* serverSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, serverSide);
   // The ping itself gets no acknowledgement mask back that could empty the window; a data packet
   // from the server is needed for that.
   serverSide->checkPacketSend(true);
   router.run();
   EXPECT_FALSE(connection->windowFull());
   advance(40);
   client.processClient();
   EXPECT_GT(connection->sendChecks, checks);
}

TEST_F(NetPairTest, WindowHoldsDataButNotPings)
{
   TestNetConnection* connection = connectPair();
   router.filter = [](Datagram&) { return false; };
   // Each pass of 40 ms is longer than the 32 ms delay, so every one of the 35 would send if the
   // window did not stop it.
   for (U32 i = 0; i < 35; i++)
   {
      advance(40);
      client.processClient();
      router.run();
   }
   EXPECT_EQ(30u, connection->sendChecks);
   U32 sequence = connection->getLastSendSequence();
   connection->sendPingPacket();
   // A ping carries the current sequence number without using up a new one, so it takes no place
   // in the window.
   EXPECT_EQ(sequence, connection->getLastSendSequence());
}

TEST_F(NetPairTest, SimulatedLossAndLatency)
{
   TestNetConnection* connection = connectPair();
   TestNetConnection* serverSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, serverSide);

   // Every packet lost.
   connection->setSimulatedNetParams(1.0f, 0);
   for (U32 i = 0; i < 10; i++)
   {
      advance(40);
      client.processClient();
      server.processServer();
      router.run();
   }
   // The loss applies on the sending side, so the connection counts these packets as sent although
   // none of them arrived.
   EXPECT_TRUE(serverSide->received.empty());
   // Acknowledged (as lost) once the server hears of them (a ping) and
   // answers with a data packet.
   connection->sendPingPacket();
   router.run();
   serverSide->checkPacketSend(true);
   router.run();
   EXPECT_EQ(std::vector<bool>(connection->notifies.size(), false), connection->notifies);
   // The comparison above also holds for an empty list, so it needs this check to mean anything.
   EXPECT_FALSE(connection->notifies.empty());

   // 30% lost over a thousand packets: each notified once, received exactly
   // when it arrived, in order.
   connection->setSimulatedNetParams(0.3f, 0);
   connection->notifies.clear();
   // Counters go on from the earlier packets, so this number maps a counter to its place among the
   // thousand.
   U32 firstCounter = connection->nextCounter;
   // The server answers after each packet, so acknowledgements keep coming and the window never
   // fills up in spite of the losses.
   for (U32 i = 0; i < 1000; i++)
   {
      connection->checkPacketSend(true);
      router.run();
      serverSide->checkPacketSend(true);
      router.run();
   }
   // One more answer from the server is needed to settle the last packets; without it the count of
   // 1000 below would fall short.
   connection->setSimulatedNetParams(0, 0);
   serverSide->checkPacketSend(true);
   router.run();
   ASSERT_EQ(1000u, connection->notifies.size());
   std::vector<bool> arrived(1000, false);
   U32 last = 0;
   for (U32 counter : serverSide->received)
   {
      if (counter < firstCounter)
         continue;
      // Strictly greater rules out both a packet delivered twice and one delivered out of order.
      ASSERT_GT(counter, last);
      last = counter;
      arrived[counter - firstCounter] = true;
   }
   EXPECT_EQ(arrived, connection->notifies);
   size_t lost = std::count(arrived.begin(), arrived.end(), false);
   // About 300 losses are expected. The bounds lie so far out that chance alone does not fail the
   // test.
   EXPECT_GT(lost, 200u);
   EXPECT_LT(lost, 400u);

   // 100 ms of latency: the packet leaves 100 ms of simulation time later.
   connection->setSimulatedNetParams(0, 100);
   size_t before = serverSide->received.size();
   connection->checkPacketSend(true);
   router.run();
   EXPECT_EQ(before, serverSide->received.size());
   // The delay runs on simulation time, not on the platform clock that advance() moves. Nothing
   // may leave at 99 ms, and the packet goes with the one that completes 100.
   Sim::advanceTime(99);
   router.run();
   EXPECT_EQ(before, serverSide->received.size());
   Sim::advanceTime(1);
   router.run();
   EXPECT_EQ(before + 1, serverSide->received.size());

   // Deleted with a delayed packet waiting: nothing goes afterwards.
   connection->checkPacketSend(true);
   router.log.clear();
   connection->deleteObject();
   // Twice the latency, so the waiting packet would certainly have gone out if it had outlived its
   // connection.
   Sim::advanceTime(200);
   router.run();
   // Other traffic may still go out when a connection is deleted; only packets with the first bit
   // set, which belong to the connection's sequence, must not appear.
   for (const Datagram& d : router.log)
      EXPECT_FALSE(d.bytes[0] & 1);
}

TEST_F(NetPairTest, RemovalReportsPacketsInFlightDropped)
{
   TestNetConnection* connection = connectPair();
   router.filter = [](Datagram&) { return false; };
   U32 first = connection->nextCounter;
   for (U32 i = 0; i < 5; i++)
      connection->checkPacketSend(true);
   router.run();
   // The list is static because the reports are made while the connection is being deleted, and it
   // has to be readable afterwards.
   TestNetConnection::sDropped.clear();
   connection->deleteObject();
   // The five packets are reported oldest first, the order in which acknowledgements would have
   // settled them.
   EXPECT_EQ((std::vector<U32>{first, first + 1, first + 2, first + 3, first + 4}), TestNetConnection::sDropped);
}

TEST_F(NetPairTest, AddressesAndConnectErrors)
{
   TestNetConnection* connection = makeGrouped<TestNetConnection>();
   connection->setNetInterface(&client);
   EXPECT_STREQ("IP:0.0.0.0:0", Con::evaluatef("%d.getAddress();", connection->getId()));
   Con::evaluatef("%d.connect(\"127.0.0.1:28001\");", connection->getId());
   // The address is set as soon as connect is called, although no server has answered yet.
   EXPECT_STREQ("IP:127.0.0.1:28001", Con::evaluatef("%d.getAddress();", connection->getId()));

   TestNetConnection* other = makeGrouped<TestNetConnection>();
   other->setNetInterface(&client);
   // Removes what the first connect sent, so that the empty log below speaks for the second call
   // alone.
   router.log.clear();
   router.queue.clear();
   std::string longText(300, '1');
   ConsoleCapture capture;
   Con::evaluatef("%d.connect(\"%s\");", other->getId(), longText.c_str());
   EXPECT_TRUE(hasLine(capture, "NetConnection::connect: invalid address - " + longText));
   EXPECT_TRUE(router.log.empty());
   EXPECT_STREQ("IP:0.0.0.0:0", Con::evaluatef("%d.getAddress();", other->getId()));
}

TEST_F(NetPairTest, LocalConnectionPairs)
{
   TestNetConnection* local = makeGrouped<TestNetConnection>();
   local->setNetInterface(&client);
   // An empty string means success; a refused request returns its reason here, as further down.
   EXPECT_STREQ("", Con::evaluatef("%d.connectLocal();", local->getId()));
   TestNetConnection* serverHalf = dynamic_cast<TestNetConnection*>(Sim::findObject("LocalClientConnection"));
   ASSERT_NE(nullptr, serverHalf);
   EXPECT_EQ(serverHalf, NetConnection::getLocalClientConnection());
   EXPECT_TRUE(local->isEstablished());
   EXPECT_TRUE(serverHalf->isEstablished());
   EXPECT_TRUE(serverHalf->getTypeFlags() & NetConnection::LocalClientConnection);
   EXPECT_TRUE(local->isLocalConnection());
   EXPECT_STREQ("local", Con::evaluatef("%d.getAddress();", local->getId()));
   EXPECT_STREQ("local", Con::evaluatef("%d.getAddress();", serverHalf->getId()));
   // Main-loop passes: the server half, then the client half.
   for (U32 i = 0; i < 6; i++)
   {
      // 110 ms is longer than both delays, 102 and 32, so each half sends exactly one packet in a
      // pass. Both halves belong to the same interface, which is why client runs both process
      // calls.
      advance(110);
      client.processServer();
      client.processClient();
   }
   EXPECT_EQ((std::vector<U32>{1, 2, 3, 4, 5, 6}), serverHalf->received);
   EXPECT_EQ((std::vector<U32>{1, 2, 3, 4, 5, 6}), local->received);
   EXPECT_EQ(6u, local->getLastSendSequence());
   // The server half runs first in a pass, so the client's sixth packet may still wait for its
   // acknowledgement.
   EXPECT_GE(local->getHighestAckedSequence(), 5u);
   // The server half hears back within the same pass; the client within one.
   EXPECT_STREQ("0", Con::evaluatef("return %d.getPing();", serverHalf->getId()));
   EXPECT_LE(dAtoi(Con::evaluatef("return %d.getPing();", local->getId())), 110);
   EXPECT_STREQ("0", Con::evaluatef("return %d.getPacketLoss();", serverHalf->getId()));
   EXPECT_STREQ("0", Con::evaluatef("return %d.getPacketLoss();", local->getId()));
   // Local connections never time out.
   advance(200000);
   client.checkTimeouts();
   EXPECT_TRUE(local->isProperlyAdded());
   // The two halves hand packets to each other directly, so nothing ever reached the router.
   EXPECT_TRUE(router.log.empty());

   // A failing request: its text, both objects gone.
   TestNetConnection::sRefuseRequest = "CHR_NOPE";
   TestNetConnection* refused = makeGrouped<TestNetConnection>();
   // Only the id is used after the call, because a failed connectLocal deletes the object.
   SimObjectId refusedId = refused->getId();
   S32 constructed = TestNetConnection::sConstructed;
   EXPECT_STREQ("CHR_NOPE", Con::evaluatef("%d.connectLocal();", refusedId));
   // The server half was made before the request was refused, and it was deleted again.
   EXPECT_EQ(constructed + 1, TestNetConnection::sConstructed);
   EXPECT_EQ(nullptr, Sim::findObject(refusedId));
   // The failed attempt must leave the earlier local connection under this name.
   EXPECT_EQ(serverHalf, Sim::findObject("LocalClientConnection"));
   // Static, so it would make later requests in this process fail too.
   TestNetConnection::sRefuseRequest = nullptr;

   // A plain connection: nothing constructed, both gone.
   NetConnection* plain = makeGrouped<NetConnection>();
   SimObjectId plainId = plain->getId();
   EXPECT_STREQ("Unknown Error", Con::evaluatef("%d.connectLocal();", plainId));
   EXPECT_EQ(nullptr, Sim::findObject(plainId));
}

TEST_F(NetPairTest, RecordedTrafficReplays)
{
   TestNetConnection* connection = connectPair();
   U8 storage[8192];
   MemStream recording(sizeof(storage), storage, true, true);
   connection->setRecordingStream(&recording);
   for (U32 i = 0; i < 5; i++)
   {
      advance(120);
      client.processClient();
      server.processServer();
      router.run();
   }
   connection->setRecordingStream(nullptr);
   // The position is the number of bytes written. The storage is larger than that, so the replay
   // loop needs it to know where to stop.
   U32 recorded = recording.getPosition();
   ASSERT_GT(recorded, 0u);
   std::vector<U32> received = connection->received;
   U32 checks = connection->sendChecks;

   // The same blocks into a fresh connection in playback.
   TestNetConnection* replay = makeGrouped<TestNetConnection>();
   replay->setNetInterface(&client);
   // The copy takes the original's connect sequence, so that the recorded packets match it.
   replay->setConnectSequence(connection->getSequence());
   replay->setPlaybackStream(&recording);
   recording.setPosition(0);
   U32 replayedChecks = 0;
   while (recording.getPosition() < recorded)
   {
      U16 header = 0;
      ASSERT_TRUE(recording.read(&header));
      // The header packs the size into the low 12 bits and the type into the high 4: 0x1005 is
      // type 1 with 5 bytes.
      U32 size = header & 0xFFF;
      U32 type = header >> 12;
      std::vector<U8> data(size);
      if (size)
      {
         ASSERT_TRUE(recording.read(size, data.data()));
      }
      // Blocks of type 1 stand for the send checks, so replaying them must give the same count as
      // the recorded run.
      replayedChecks += type == 1;
      replay->handleRecordedBlock(type, size, data.data());
   }
   EXPECT_EQ(received, replay->received);
   EXPECT_EQ(checks, replayedChecks);
   EXPECT_EQ(checks, replay->sendChecks);

   // Out-of-range blocks are not recorded.
   U8 small[8];
   MemStream other(sizeof(small), small, true, true);
   connection->setRecordingStream(&other);
   // Type 16 does not fit in 4 bits, nor size 4096 in 12, so neither header could be written
   // without changing its meaning.
   connection->recordBlock(16, 1, small);
   connection->recordBlock(1, 4096, small);
   EXPECT_EQ(0u, other.getPosition());
   connection->setRecordingStream(nullptr);

   // The protocol start block round-trips.
   ResizeBitStream block;
   // The qualified call runs only the protocol's part of the block, even where the connection
   // class extends the function.
   connection->ConnectionProtocol::writeDemoStartBlock(&block);
   EXPECT_EQ(153u, block.getPosition());
   U32 size = block.getPosition();
   block.setPosition(0);
   BitStream in(block.getBuffer(), (S32)size);
   TestNetConnection* copy = makeGrouped<TestNetConnection>();
   copy->ConnectionProtocol::readDemoStartBlock(&in);
   EXPECT_EQ(connection->getLastSendSequence(), copy->getLastSendSequence());
   EXPECT_EQ(connection->getLastReceivedSequence(), copy->getLastReceivedSequence());
   EXPECT_EQ(connection->getAckMask(), copy->getAckMask());
   EXPECT_EQ(connection->getHighestAckedSequence(), copy->getHighestAckedSequence());
   EXPECT_EQ(connection->getSequence(), copy->getSequence());
   EXPECT_TRUE(copy->connectionEstablished());
}

TEST(NetConnectionConsole, RegistrationsAndVariables)
{
   // The counts include the method name and the object, so connect with its one address is 3. Some
   // texts are split after \x93 because the next letter, A, is a hex digit and the escape would
   // take it in.
   const RegistrationRow methods[] = {
      {"getAddress", 2, 2,
       "() Use the getAddress method to get the address and port that this NetConnection is currently attached "
       "to.\n@return Returns the address and port that this NetConnection is currently attached to, where the "
       "addres will be of the form: \x93"
       "A.B.C.D:Port\x94. A .. B are standard IP numbers between 0 and 255 and Port can be between 1000 and "
       "65536. If the connection is local, the string \x93"
       "local\x94 will be returned. If a this NetConnection is not currently connected the method will return a "
       "NULL string.\n@sa connect, connectLocal"},
      {"setSimulatedNetParams", 4, 4,
       "( packetLoss , delay ) Use the setSimulatedNetParams method to force a connection to experience a certain "
       "degree of packet-loss and/or latency. This is a debug feature to allow us to see how a distributed game "
       "will behave in the face of poor connection quality.\n@param packetLoss A floating-point value between 0.0 "
       "(0%) and 1.0 (100%) dictating the percentage of packets to be artificially lost.\n@param delay An integer "
       "value specifying the number of milliseconds to insert into transmission latencies.\n@return No return "
       "value.\n@sa getPacketLoss, getPing"},
      {"getPing", 2, 2,
       "() Use the getPing method to determine the round-trip travel time from this connection to the agent on "
       "the other end and back again.\n@return Returns an integer value representing the total time in "
       "milliseconds it takes for a ping request to travel to the agent on the other end of a connection and back "
       "to this agent.\n@sa getPacketLoss"},
      {"getPacketLoss", 2, 2,
       "() Use the getPacketLoss method to determine the current packetLoss count for this connection.\n@return "
       "Returns an integer value between 0 and inf, indicating the number of packets that have been lost to date "
       "on this net connection.\n@sa getPing"},
      {"checkMaxRate", 2, 2,
       "() Use the checkMaxRate method to retrieve the current maximum packet rate for this connection.\nThe "
       "period may not neccesarily be one second. To adjust packet rates, see the preference variables above\n"
       "@return Returns an integer value representing the maximum number of packets that can be transmitted by "
       "this connection per transmission period."},
      {"connect", 3, 3,
       "( remoteAddress ) Use the connect method to request a connection to a remote server at the address "
       "remoteAddress.\n@param remoteAddress A string containing an address of the form: \x93"
       "A.B.C.D:Port\x94, where A .. B are standard IP numbers between 0 and 255 and Port can be between 1000 "
       "and 65536.\n@return No return value.\n@sa connectLocal, getAddress"},
      {"connectLocal", 2, 2,
       "() Use the connectLocal method to connect the current client-side connection to a local NetConnection, "
       "that is to create an internal connection from this client to the internal server. This is accomplished "
       "through the use of a back door mechanism and has an extremely high bandwidth.\n@return No return value."
       "\n@sa connect, getAddress"},
   };
   expectRegistrations(Namespace::find(StringTable->insert("NetConnection")), methods);

   // Plain functions have no object, so their count of 2 is the name and one argument.
   const RegistrationRow functions[] = {
      {"DNetSetLogging", 2, 2, "(bool enabled)"},
      {"allowConnections", 2, 2,
       "( enable ) Use the allowConnections to enable (or disable) remote connections to the local game server.\n"
       "@param enable A boolean value enabling, or disabling connections to the local server.\n"
       "@return No return value"},
   };
   expectRegistrations(Namespace::global(), functions);

   struct Variable
   {
      const char* name;
      // A null value means that the content depends on earlier traffic, and the variable only has
      // to be non-empty.
      const char* value;
   };
   const Variable variables[] = {{"pref::Net::PacketRateToServer", "32"}, {"pref::Net::PacketRateToClient", "10"},
                                 {"pref::Net::PacketSize", "200"},       {"Stats::netBitsSent", nullptr},
                                 {"Stats::netBitsReceived", nullptr},     {"Stats::netGhostUpdates", "0"}};
   for (const Variable& v : variables)
   {
      SCOPED_TRACE(v.name);
      const char* value = Con::getVariable(v.name);
      ASSERT_NE(nullptr, value);
      if (v.value)
         EXPECT_STREQ(v.value, value);
      else
         EXPECT_NE('\0', value[0]);
   }

   // Outside the limits: a warning and nothing done.
   bool logging = gLogToConsole;
   ConsoleCapture capture;
   Con::evaluate("DNetSetLogging();");
   Con::evaluate("DNetSetLogging(1, 2);");
   EXPECT_EQ(logging, gLogToConsole);
   Con::evaluate("DNetSetLogging(1);");
   EXPECT_TRUE(gLogToConsole);
   Con::evaluate("DNetSetLogging(0);");
   EXPECT_FALSE(gLogToConsole);
   U32 usages = 0;
   for (const auto& line : capture.lines)
      usages += line.text.find("(bool enabled)") != std::string::npos;
   // Exactly the two calls with a wrong count print the usage; the two valid calls must not add to
   // it.
   EXPECT_EQ(2u, usages);
}

TEST_F(NetPairTest, MethodsOutsideTheirLimitsWarnAndDoNothing)
{
   TestNetConnection* connection = makeGrouped<TestNetConnection>();
   connection->setNetInterface(&client);
   S32 id = (S32)connection->getId();
   // The allowConnections texts have no %d; the id passed along with them is simply not used.
   const char* calls[] = {
      "%d.getAddress(1);",          "%d.setSimulatedNetParams(1);", "%d.setSimulatedNetParams(1, 2, 3);",
      "%d.getPing(1);",             "%d.getPacketLoss(1);",         "%d.checkMaxRate(1);",
      "%d.connect();",              "%d.connect(\"127.0.0.1:28000\", 1);", "%d.connectLocal(1);",
      "allowConnections();",        "allowConnections(0, 1);",
   };
   bool allowed = client.doesAllowConnections();
   for (const char* call : calls)
   {
      SCOPED_TRACE(call);
      ConsoleCapture capture;
      Con::evaluatef(call, id);
      U32 warnings = 0;
      for (const auto& line : capture.lines)
         warnings += line.level == ConsoleLogEntry::Warning;
      // At least one, since a call may warn more than once.
      EXPECT_GE(warnings, 1u);
   }
   // Covers both connect rows: had either got through, there would be a packet in the log or a
   // pending connection.
   EXPECT_TRUE(router.log.empty());
   EXPECT_TRUE(client.getPendingConnections().empty());
   EXPECT_STREQ("IP:0.0.0.0:0", Con::evaluatef("%d.getAddress();", id));
   EXPECT_EQ(nullptr, NetConnection::getLocalClientConnection());
   EXPECT_EQ(allowed, client.doesAllowConnections());
   EXPECT_TRUE(GNet->doesAllowConnections());
}

TEST_F(NetPairTest, LossyRouterNotifiesEveryPacketOnceInOrder)
{
   TestNetConnection* connection = connectPair();
   TestNetConnection* serverSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, serverSide);
   // A fixed start makes every run see the same losses, so a failure can be repeated.
   U32 rng = 2024;
   std::vector<Datagram> held;
   router.filter = [&](Datagram& d) {
      rng = rng * 1103515245u + 12345u;
      // The low bits of such a generator repeat after a few steps, so the roll uses the bits from
      // 16 up. Each value from 0 to 9 is one packet in ten.
      U32 roll = (rng >> 16) % 10;
      if (roll == 0)
         return false;   // lost
      if (roll == 1)
         router.queue.push_back(d);   // duplicated
      if (roll == 2)
      {
         held.push_back(d);   // late
         return false;
      }
      // A held packet is let go only along with a later one, so it arrives out of order as well as
      // late.
      if (roll == 3 && !held.empty())
      {
         router.queue.push_back(held.front());
         held.erase(held.begin());
      }
      return true;
   };
   U32 first = connection->nextCounter;
   // Three passes make 33 ms, just over the 32 ms delay, so the client sends about a thousand
   // packets in all.
   for (U32 i = 0; i < 3000; i++)
   {
      advance(11);
      client.processClient();
      server.processServer();
      router.run();
   }
   // The filter refers to rng and held in this function, so it must be gone before they are.
   router.filter = nullptr;

   U32 maxAckBytes = 0;
   // The length of the mask is the three bits from bit 22 on: two at the top of byte 2 and the
   // third at the bottom of byte 3. A length of 4 is 0 in byte 2 and 1 in byte 3.
   for (const Datagram& d : router.log)
      if (d.bytes.size() >= 4 && (d.bytes[0] & 1))
         maxAckBytes = getMax(maxAckBytes, (U32)((d.bytes[2] >> 6) | ((d.bytes[3] & 1) << 2)));
   EXPECT_LE(maxAckBytes, 4u);
   EXPECT_GT(maxAckBytes, 0u);

   // One report for each acknowledged sequence number, so none is left out or given twice.
   ASSERT_EQ(connection->getHighestAckedSequence(), connection->notifies.size());
   ASSERT_GT(connection->notifies.size(), 500u);
   std::vector<bool> arrived(connection->notifies.size(), false);
   U32 last = 0;
   for (U32 counter : serverSide->received)
   {
      ASSERT_GT(counter, last) << "delivered twice or out of order";
      last = counter;
      // Packets after the last acknowledged one may have arrived without a report yet, so they are
      // left out of the comparison.
      if (counter - first < arrived.size())
         arrived[counter - first] = true;
   }
   EXPECT_EQ(arrived, connection->notifies);
   // Makes sure that the filter did lose packets, so that the comparison above covers both
   // outcomes.
   EXPECT_GT(std::count(arrived.begin(), arrived.end(), false), 0);
}
