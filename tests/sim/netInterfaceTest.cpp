/*
 * Exercises the connection handshake from digest to time-out. The NetPairTest cases join a client
 * and a server interface through a router that queues and logs datagrams and can drop them by a
 * filter, so a test can replay or alter a packet and read the reply from the queue. The first byte
 * names the packet: 26 and 30 are challenge request and response, 32 and 36 connect request and
 * accept, 34 a reject and 38 a disconnect. Time-outs need two steps: advance the virtual time,
 * then call checkTimeouts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netTestSupport.h"
#include "platform/gameInterface.h"
#include "platformLinux/testTempDir.h"

using namespace NetTest;

namespace
{
/// Console lines of interest: the handshake's own.
std::vector<std::string> handshakeLines(const ConsoleCapture& capture)
{
   std::vector<std::string> out;
   // A match at position 0 means the line starts with the word, so other console output cannot
   // disturb the exact comparison of the handshake lines.
   for (const std::string& line : capture.texts())
      if (line.rfind("Adding", 0) == 0 || line.rfind("Sending", 0) == 0 || line.rfind("Got", 0) == 0 ||
          line.rfind("Issuing", 0) == 0)
         out.push_back(line);
   return out;
}

std::vector<U8> bytesOf(BitStream* stream)
{
   // Copies the bytes written so far, so the datagram no longer depends on the stream.
   return std::vector<U8>(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
}
}

TEST(NetDigest, BlockTransformKnownAnswers)
{
   // The padded empty message and the padded "abc": the MD5 of each.
   U32 empty[16] = {0x80};
   // The standard MD5 starting state. The transform updates it in place, so each message needs a
   // fresh copy.
   U32 state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
   NetInterface::md5Transform(state, empty);
   // Words are little-endian: 0xD98C1DD4 stands for the bytes D4 1D 8C D9, with which the MD5 of
   // the empty message begins.
   EXPECT_EQ((std::vector<U32>{0xD98C1DD4, 0x04B2008F, 0x980980E9, 0x7E42F8EC}),
             std::vector<U32>(state, state + 4));

   // Read from the low byte up, the word is 'a', 'b', 'c' and the padding byte 0x80. Word 14 holds
   // the message length in bits, 3 * 8 = 24.
   U32 abc[16] = {0x80636261};
   abc[14] = 24;
   U32 state2[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
   NetInterface::md5Transform(state2, abc);
   EXPECT_EQ((std::vector<U32>{0x98500190, 0xB04FD23C, 0x7D3F96D6, 0x727FE128}),
             std::vector<U32>(state2, state2 + 4));

   NetInterface netInterface;
   U32 words[NetInterface::SecretWordCount];
   for (U32 i = 0; i < NetInterface::SecretWordCount; i++)
      words[i] = i + 1;
   // With secret, address and sequence all fixed, the digest is a constant. A different result
   // means that the hashed data or its layout has changed.
   netInterface.setSecret(words, 0);
   NetAddress address = loopback(28000);
   U32 digest[4];
   netInterface.computeNetMD5(&address, 1, digest);
   EXPECT_EQ((std::vector<U32>{0x19C364B3, 0xA51047F5, 0x51AFA9CF, 0xEB416A8B}), std::vector<U32>(digest, digest + 4));
}

TEST(NetDigest, SecretIsDrawnOncePerInterface)
{
   // Neither interface is given a secret, so each draws its own. The same input must repeat on one
   // interface, while another sequence or another interface must change the digest.
   NetInterface first, second;
   NetAddress address = loopback(28000);
   U32 a[4], b[4], c[4], d[4];
   first.computeNetMD5(&address, 7, a);
   first.computeNetMD5(&address, 7, b);
   first.computeNetMD5(&address, 8, c);
   second.computeNetMD5(&address, 7, d);
   EXPECT_EQ(std::vector<U32>(a, a + 4), std::vector<U32>(b, b + 4));
   EXPECT_NE(std::vector<U32>(a, a + 4), std::vector<U32>(c, c + 4));
   EXPECT_NE(std::vector<U32>(a, a + 4), std::vector<U32>(d, d + 4));
   // The sequence offset stays below 2^31, so later attempts still count up.
   U32 before = first.makeConnectSequence();
   Platform::advanceTime(5);
   // The sequence is the virtual time plus an offset that stays fixed, so 5 ms later it is exactly
   // 5 higher.
   EXPECT_EQ(before + 5, first.makeConnectSequence());
}

TEST_F(NetPairTest, HandshakeEstablishesBothSides)
{
   ConsoleCapture capture;
   TestNetConnection* connection = startClient();
   EXPECT_EQ((U32)NetConnection::AwaitingChallengeResponse, connection->mConnectionState);
   ASSERT_EQ(1u, client.getPendingConnections().size());
   // The client's offset is 5000 in this fixture, which makes the sequence predictable.
   EXPECT_EQ(Platform::getVirtualMilliseconds() + 5000, connection->getSequence());

   router.run();
   EXPECT_EQ((std::vector<std::string>{"Adding a pending connection", "Sending Connect challenge Request",
                                       "Got Connect challenge Request from IP:127.0.0.1:28001",
                                       "Got Connect challenge Response", "Sending Connect Request",
                                       "Got Connect Request"}),
             handshakeLines(capture));
   EXPECT_TRUE(client.getPendingConnections().empty());
   EXPECT_TRUE(connection->isEstablished());
   EXPECT_TRUE(connection->isNetworkConnection());
   EXPECT_TRUE(connection->isConnectionToServer());
   // Both ends live in one process and share the lookup, so each connection is found under the
   // address of its peer.
   EXPECT_EQ(connection, NetConnection::lookup(&serverAddress));
   TestNetConnection* serverSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, serverSide);
   EXPECT_TRUE(serverSide->isEstablished());
   EXPECT_EQ(connection->getSequence(), serverSide->getSequence());
   EXPECT_EQ((std::vector<std::string>{"established client"}), connection->events);
   EXPECT_EQ((std::vector<std::string>{"established server"}), serverSide->events);
   EXPECT_EQ((std::vector<U8>{26, 30, 32, 36}), router.connectionlessTypes());
   // The challenge response is 21 bytes.
   EXPECT_EQ(21u, router.log[1].bytes.size());

   // Data packets flow both ways.
   advance(200);
   // Both sides send before the router runs, so the first packets cannot acknowledge each other.
   // Those of the second round do, which is why two packets have arrived but only one notify has
   // come back.
   client.processClient();
   server.processServer();
   router.run();
   advance(200);
   client.processClient();
   server.processServer();
   router.run();
   EXPECT_EQ((std::vector<U32>{1, 2}), serverSide->received);
   EXPECT_EQ((std::vector<U32>{1, 2}), connection->received);
   EXPECT_EQ((std::vector<bool>{true}), connection->notifies);
   EXPECT_TRUE(connection->connectionEstablished());
}

TEST_F(NetPairTest, HandshakeRules)
{
   TestNetConnection* connection = connectPair();
   TestNetConnection* serverSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, serverSide);
   // A copy, since later deliveries go through the same router. Index 2 is the connect request,
   // after the challenge request and its response.
   const Datagram request = router.log[2];
   ASSERT_EQ(32, request.bytes[0]);
   S32 constructed = TestNetConnection::sConstructed;

   // A repeated request gets another accept and creates nothing.
   router.deliver(request);
   // The construction counter shows that no second object was made, even one deleted again at
   // once.
   EXPECT_EQ(constructed, TestNetConnection::sConstructed);
   ASSERT_FALSE(router.queue.empty());
   EXPECT_EQ(36, router.queue.back().bytes[0]);
   EXPECT_EQ(serverSide, serverSideOf(clientAddress));
   router.queue.clear();

   // One changed digest word (with another sequence): no reply, nothing made.
   Datagram forged = request;
   // Byte 1 is the low byte of the sequence, so the packet does not pass as a repeat of the known
   // request. Byte 6 lies in the first digest word, which covers bytes 5 to 8.
   forged.bytes[1] ^= 1;
   forged.bytes[6] ^= 0x40;
   router.deliver(forged);
   EXPECT_TRUE(router.queue.empty());
   EXPECT_EQ(constructed, TestNetConnection::sConstructed);
   EXPECT_EQ(serverSide, serverSideOf(clientAddress));

   // An accept or a response for an unknown sequence is ignored.
   for (U8 type : {(U8)30, (U8)36, (U8)34})
   {
      // The logged accept already runs from server to client, so only type and sequence need
      // changing. The reject, type 34, is tried too: it must not end an established connection.
      Datagram stray = router.log[3];
      stray.bytes[0] = type;
      stray.bytes[1] ^= 0x10;
      router.deliver(stray);
   }
   EXPECT_TRUE(connection->isEstablished());
   EXPECT_TRUE(router.queue.empty());

   // A disconnect with another sequence does nothing; the right one deletes.
   SimObjectId serverId = serverSide->getId();
   BitStream* out = getPacketStream();
   out->write((U8)38);
   out->write(connection->getSequence() + 1);
   out->writeString("wrong");
   router.deliver({clientAddress, serverAddress, bytesOf(out)});
   EXPECT_NE(nullptr, Sim::findObject(serverId));
   // The one event is the earlier "established server"; the wrong disconnect added none.
   EXPECT_EQ(1u, serverSide->events.size());
   // The list is static and so can still be read after the connection that wrote to it is gone.
   TestNetConnection::sDisconnects.clear();
   connection->sendDisconnectPacket("bye");
   router.run();
   EXPECT_EQ((std::vector<std::string>{"onDisconnect bye"}), TestNetConnection::sDisconnects);
   EXPECT_EQ(nullptr, Sim::findObject(serverId));
   EXPECT_EQ(nullptr, NetConnection::lookup(&clientAddress));
}

TEST_F(NetPairTest, NewerAttemptReplacesOlderConnection)
{
   TestNetConnection* first = connectPair();
   TestNetConnection* firstServerSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, firstServerSide);
   SimObjectId firstId = firstServerSide->getId();
   // Saved before the log is cleared, to be sent again once a newer connection exists.
   Datagram oldRequest = router.log[2];
   first->deleteObject();
   router.log.clear();

   // Sequences follow the virtual time, so the second attempt gets a higher one and counts as
   // newer.
   advance(10);
   TestNetConnection* second = connectPair();
   EXPECT_TRUE(second->isEstablished());
   EXPECT_EQ(nullptr, Sim::findObject(firstId));
   TestNetConnection* secondServerSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, secondServerSide);
   EXPECT_EQ(second->getSequence(), secondServerSide->getSequence());

   // The older request (lower sequence) does not replace the newer one.
   router.queue.clear();
   router.deliver(oldRequest);
   EXPECT_EQ(secondServerSide, serverSideOf(clientAddress));
   EXPECT_TRUE(router.queue.empty());
}

TEST_F(NetPairTest, WrongStateAndRejects)
{
   // An accept while still waiting for the challenge response is ignored.
   TestNetConnection* connection = startClient();
   // Drops the challenge request before the server sees it, so the client keeps waiting for a
   // response.
   router.queue.clear();
   BitStream* out = getPacketStream();
   out->write((U8)36);
   out->write(connection->getSequence());
   router.deliver({serverAddress, clientAddress, bytesOf(out)});
   EXPECT_FALSE(connection->isEstablished());
   ASSERT_EQ(1u, client.getPendingConnections().size());

   // A reject reaches onConnectionRejected and deletes the connection.
   SimObjectId id = connection->getId();
   out = getPacketStream();
   out->write((U8)34);
   out->write(connection->getSequence());
   out->writeString("go away");
   TestNetConnection::sDisconnects.clear();
   router.deliver({serverAddress, clientAddress, bytesOf(out)});
   EXPECT_EQ(nullptr, Sim::findObject(id));
   EXPECT_TRUE(client.getPendingConnections().empty());
   EXPECT_EQ((std::vector<std::string>{"onConnectionRejected go away"}), TestNetConnection::sDisconnects);
}

TEST_F(NetPairTest, RefusedRequestIsRejectedWithItsReason)
{
   struct Row
   {
      const char* refusal;
      U32 classGroup;
      const char* expected;
   };
   // In the first row the connection class refuses with its own reason. The other two send class
   // groups the server does not accept and get the general reason; 70000 is also more than 16 bits
   // can hold.
   const Row rows[] = {{"CHR_PASSWORD", 0, "CHR_PASSWORD"}, {nullptr, 1, "CHR_INVALID"}, {nullptr, 70000, "CHR_INVALID"}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.expected);
      // This is static and outlives the test; the last row sets it to null, so nothing is refused
      // afterwards.
      TestNetConnection::sRefuseRequest = row.refusal;
      TestNetConnection* connection = makeGrouped<TestNetConnection>();
      connection->setNetClassGroup(row.classGroup);
      connection->setNetInterface(&client);
      // Each its own port, so no earlier connection is in the way.
      NetAddress address = serverAddress;
      connection->connect(&address);
      std::vector<std::string> seen;
      SimObjectId id = connection->getId();
      // Keep the events of the connection until it goes.
      router.filter = [&](Datagram& d) {
         // The filter only listens: it reads the reason out of a reject and lets every datagram
         // through.
         if (d.bytes[0] == 34)
         {
            BitStream in(d.bytes.data(), (S32)d.bytes.size());
            U8 type;
            U32 seq;
            char reason[256];
            in.read(&type);
            in.read(&seq);
            in.readString(reason);
            seen.push_back(reason);
         }
         return true;
      };
      router.run();
      // The filter holds a reference to `seen`, which ends with this iteration, so it has to go
      // first.
      router.filter = nullptr;
      EXPECT_EQ((std::vector<std::string>{row.expected}), seen);
      EXPECT_EQ(nullptr, Sim::findObject(id));
      EXPECT_EQ(nullptr, NetConnection::lookup(&clientAddress));
      advance(10);
   }
}

TEST_F(NetPairTest, ClassNamesThatMayNotBeCreatedMakeNothing)
{
   // The names cover the connection base class, classes that are no connections, a connection
   // class that may not be created remotely and a name without a class.
   for (const char* name : {"NetConnection", "ScriptObject", "SimObject", "CountingNetConnection", "NoSuchClass"})
   {
      SCOPED_TRACE(name);
      S32 counted = CountingNetConnection::sConstructed;
      BitStream* out = startConnectRequest(clientAddress, 77, name);
      out->write((U32)0);
      out->write((U32)0xFFFFFFFF);
      router.deliver({clientAddress, serverAddress, bytesOf(out)});
      EXPECT_EQ(nullptr, NetConnection::lookup(&clientAddress));
      // Unlike a refused request, these get no reject either.
      EXPECT_TRUE(router.queue.empty());
      // The counter would show a connection that was constructed and then thrown away, which the
      // lookup alone would miss.
      EXPECT_EQ(counted, CountingNetConnection::sConstructed);
   }
}

TEST_F(NetPairTest, DisallowedConnectionsAreNotAnswered)
{
   ConsoleCapture capture;
   server.setAllowsConnections(false);
   TestNetConnection* connection = startClient();
   router.run();
   EXPECT_TRUE(hasLine(capture, "Got Connect challenge Request from IP:127.0.0.1:28001"));
   // The server notes the challenge request on its console but sends no response, so 26 is the
   // only type on the wire.
   EXPECT_EQ((std::vector<U8>{26}), router.connectionlessTypes());

   EXPECT_EQ((U32)NetConnection::AwaitingChallengeResponse, connection->mConnectionState);

   // A valid connect request is dropped before it is even announced.
   capture.lines.clear();
   BitStream* out = startConnectRequest(clientAddress, connection->getSequence(), "TestNetConnection");
   connection->writeConnectRequest(out);
   Datagram request{clientAddress, serverAddress, bytesOf(out)};
   router.deliver(request);
   EXPECT_FALSE(hasLine(capture, "Got Connect Request"));
   EXPECT_EQ(nullptr, NetConnection::lookup(&clientAddress));
   EXPECT_TRUE(router.queue.empty());

   // The same request once connections are allowed again.
   server.setAllowsConnections(true);
   router.deliver(request);
   // The datagram is the same byte for byte, so the earlier drop came from the setting and not
   // from its contents.
   EXPECT_TRUE(hasLine(capture, "Got Connect Request"));
   EXPECT_NE(nullptr, NetConnection::lookup(&clientAddress));
}

// One host may hold only "pref::Net::MaxConnectionsPerAddress" connections;
// requests beyond it are rejected before anything is made for them.
TEST_F(NetPairTest, ConnectionsPerHostAreCapped)
{
   struct Reply
   {
      U8 type = 0;
      U32 sequence = 0;
      std::string reason;
   };
   // Sends one connect request and decodes the reply. The type stays 0 unless exactly one datagram
   // was queued and it goes back to the sender, so silence fails both the accept and the reject
   // checks.
   auto request = [&](const NetAddress& from, U32 sequence) {
      BitStream* out = startConnectRequest(from, sequence, "TestNetConnection");
      out->write((U32)0);
      out->write(AbstractClassRep::classCRC[0]);
      // Anything left in the queue would be counted as a reply.
      router.queue.clear();
      router.deliver({from, serverAddress, bytesOf(out)});
      Reply reply;
      if (router.queue.size() != 1 || !Net::compareAddresses(&router.queue[0].to, &from))
         return reply;
      BitStream in(router.queue[0].bytes.data(), (S32)router.queue[0].bytes.size());
      in.read(&reply.type);
      in.read(&reply.sequence);
      if (reply.type == 34)
      {
         char reason[256];
         in.readString(reason);
         reply.reason = reason;
      }
      router.queue.clear();
      return reply;
   };
   auto expectAccepted = [&](const NetAddress& from, U32 sequence) {
      Reply reply = request(from, sequence);
      EXPECT_EQ(36, reply.type) << from.port;
      EXPECT_EQ(sequence, reply.sequence);
      // A failed ASSERT leaves only this lambda, which protects the next line from a null pointer
      // while the test goes on to restore the console variable.
      ASSERT_NE(nullptr, serverSideOf(from)) << from.port;
      EXPECT_EQ(sequence, serverSideOf(from)->getSequence());
   };
   auto expectRefused = [&](const NetAddress& from, U32 sequence) {
      const S32 constructed = TestNetConnection::sConstructed;
      // Null for a new port. Comparing with it afterwards shows that a refusal neither adds nor
      // replaces a connection.
      NetConnection* before = NetConnection::lookup(&from);
      Reply reply = request(from, sequence);
      EXPECT_EQ(34, reply.type) << from.port;
      EXPECT_EQ(sequence, reply.sequence);
      EXPECT_EQ("CHR_INVALID", reply.reason);
      EXPECT_EQ(constructed, TestNetConnection::sConstructed) << "nothing is made for a refused request";
      EXPECT_EQ(before, NetConnection::lookup(&from));
   };

   EXPECT_STREQ("32", Con::getVariable("$pref::Net::MaxConnectionsPerAddress"));
   // The variable is global to the console, so the test puts 32 back at its end. With a cap of 3,
   // ports 30000 to 30002 fill the host and 30003 is the fourth.
   Con::setIntVariable("$pref::Net::MaxConnectionsPerAddress", 3);
   for (U16 port = 30000; port < 30003; port++)
      expectAccepted(loopback(port), 100);
   ConsoleCapture capture;
   expectRefused(loopback(30003), 100);
   EXPECT_TRUE(hasLine(capture, "Connect request from IP:127.0.0.1:30003 refused: 3 connections from that address."));

   // A connection being set up to that host counts as well.
   TestNetConnection* outgoing = makeGrouped<TestNetConnection>();
   outgoing->setNetInterface(&server);
   NetAddress other = loopback(30004);
   other.netNum[3] = 2;
   outgoing->connect(&other);
   NetAddress otherPeer = other;
   for (U16 port : {30005, 30006})
   {
      otherPeer.port = port;
      expectAccepted(otherPeer, 100);
   }
   otherPeer.port = 30007;
   expectRefused(otherPeer, 100);
   outgoing->deleteObject();
   expectAccepted(otherPeer, 100);

   // At the cap, a repeated request still gets its accept, and a newer
   // attempt from the same port still replaces its connection.
   EXPECT_EQ(36, request(loopback(30001), 100).type);
   expectAccepted(loopback(30001), 200);
   // A connection that goes frees its place.
   serverSideOf(loopback(30000))->deleteObject();
   // With 30000 gone, the host holds 30001 and 30002, so 30003 fits and fills it again.
   expectAccepted(loopback(30003), 100);
   expectRefused(loopback(30007), 100);

   // 0 sets no cap.
   Con::setIntVariable("$pref::Net::MaxConnectionsPerAddress", 0);
   // These two bring the host to five connections, above the earlier cap of 3.
   expectAccepted(loopback(30007), 100);
   expectAccepted(loopback(30008), 100);
   Con::setIntVariable("$pref::Net::MaxConnectionsPerAddress", 32);
}

TEST_F(NetPairTest, PendingConnectionsTimeOut)
{
   struct Row
   {
      const char* what;
      U8 answered;   ///< the packet type the server still answers, else 0
      const char* line;
   };
   const Row rows[] = {{"challenge requests", 0, "Sending Connect challenge Request"},
                       {"connect requests", 26, nullptr}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      router.log.clear();
      // The first row loses every datagram, so the client never leaves the challenge stage. The
      // second loses only type 32, so the challenge is answered and the connect requests go
      // unheard.
      router.filter = [&](Datagram& d) { return row.answered && d.bytes[0] != 32; };
      ConsoleCapture capture;
      // Longer than the 1500 ms between checks, so a check falls due now and the new connection
      // starts at a known point in the cycle.
      advance(2000);
      client.checkTimeouts();
      TestNetConnection* connection = startClient();
      SimObjectId id = connection->getId();
      router.run();
      U32 timedOutAt = 0;
      // The limit ends the loop if the connection never times out; the checks below then fail
      // instead of the test hanging.
      for (U32 t = 0; t < 40000 && Sim::findObject(id); t += 100)
      {
         advance(100);
         client.checkTimeouts();
         router.run();
         timedOutAt = t;
      }
      EXPECT_EQ(nullptr, Sim::findObject(id));
      EXPECT_TRUE(client.getPendingConnections().empty());
      // In the second row the log also holds the challenge exchange, so only the packets of the
      // stage under test are counted. Dropped datagrams are in the log as well.
      U8 type = row.answered ? 32 : 26;
      U32 sends = 0;
      for (const Datagram& d : router.log)
         if (d.bytes[0] == type)
            sends++;
      EXPECT_EQ(5u, sends);
      if (row.line)
      {
         U32 lines = 0;
         for (const std::string& text : capture.texts())
            lines += text == row.line;
         EXPECT_EQ(5u, lines);
      }
      // Four resends 2500 ms apart at 1500 ms checks, then one more wait.
      EXPECT_GT(timedOutAt, 12000u);
      EXPECT_LT(timedOutAt, 20000u);
      router.filter = nullptr;
   }
}

TEST_F(NetPairTest, DeletedPendingConnectionLeavesTheList)
{
   TestNetConnection* connection = startClient();
   router.queue.clear();
   ASSERT_EQ(1u, client.getPendingConnections().size());
   // Deletes from script, outside the interface's own paths. The object has to take itself off the
   // pending list, or checkTimeouts would reach a deleted connection.
   Con::evaluatef("%d.delete();", connection->getId());
   EXPECT_TRUE(client.getPendingConnections().empty());
   // Twice the 2500 ms resend wait, so a connection still listed would put another request into
   // the queue.
   advance(5000);
   client.checkTimeouts();
   EXPECT_TRUE(router.queue.empty());
}

TEST_F(NetPairTest, SilentPeerIsPingedThenTimesOut)
{
   TestNetConnection* connection = connectPair();
   ASSERT_TRUE(connection->isEstablished());
   SimObjectId id = connection->getId();
   router.queue.clear();
   router.filter = [](Datagram&) { return false; };
   // The ping lines are counted below, so logging is switched on for the loop. The flag is global
   // and is reset right after it.
   gLogToConsole = true;
   ConsoleCapture capture;
   U32 start = Platform::getVirtualMilliseconds();
   U32 pingTimes[32];
   U32 pings = 0;
   U32 end = 0;
   for (U32 t = 0; t < 100000 && Sim::findObject(id); t += 100)
   {
      // The router is not run here, so the queue only grows, and a longer queue after the check
      // means that a ping was sent.
      size_t before = router.queue.size();
      advance(100);
      client.checkTimeouts();
      // The bound keeps a runaway ping count inside the array.
      if (router.queue.size() > before && pings < 32)
         pingTimes[pings++] = Platform::getVirtualMilliseconds() - start;
      end = Platform::getVirtualMilliseconds() - start;
   }
   gLogToConsole = false;
   EXPECT_EQ(nullptr, Sim::findObject(id));
   ASSERT_EQ(15u, pings);
   for (U32 i = 1; i < pings; i++)
   {
      EXPECT_GT(pingTimes[i] - pingTimes[i - 1], 4500u);
      EXPECT_LT(pingTimes[i] - pingTimes[i - 1], 6100u);
   }
   // The last ping gets a full wait too before the connection is dropped. Sixteen waits of at most
   // 6100 ms come to 97600 ms, just within the loop's limit of 100000.
   EXPECT_GT(end - pingTimes[14], 4500u);
   U32 pingLines = 0;
   for (const std::string& text : capture.texts())
      pingLines += text.rfind("send ping ", 0) == 0;
   EXPECT_EQ(15u, pingLines);
}

TEST_F(NetPairTest, HeardPeerResetsThePings)
{
   TestNetConnection* connection = connectPair();
   TestNetConnection* serverSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, serverSide);
   SimObjectId id = connection->getId();
   // Runs longer than the 100000 ms within which a silent peer is dropped, so the connection
   // survives only because packets heard in between start the count afresh.
   for (U32 t = 0; t < 120000; t += 500)
   {
      advance(500);
      client.processClient();
      server.processServer();
      client.checkTimeouts();
      router.run();
   }
   EXPECT_NE(nullptr, Sim::findObject(id));
   EXPECT_EQ(0u, connection->getPingRetryCount());
}

TEST_F(NetPairTest, CallbacksThatDeleteTheirConnectionAreSafe)
{
   // A connect time-out.
   router.filter = [](Datagram&) { return false; };
   advance(2000);
   client.checkTimeouts();
   TestNetConnection* pending = startClient();
   // The callback deletes the connection while the interface is still handling its time-out, so
   // the interface must not use the object after the call.
   pending->deleteInCallbacks = true;
   SimObjectId pendingId = pending->getId();
   TestNetConnection::sDisconnects.clear();
   for (U32 t = 0; t < 40000 && Sim::findObject(pendingId); t += 500)
   {
      advance(500);
      client.checkTimeouts();
      router.run();
   }
   // A single entry also shows that the callback ran once and not again on a later check.
   EXPECT_EQ((std::vector<std::string>{"onConnectTimedOut"}), TestNetConnection::sDisconnects);
   EXPECT_TRUE(client.getPendingConnections().empty());
   router.filter = nullptr;

   // A disconnect, then a time-out of an established connection.
   TestNetConnection* connection = connectPair();
   TestNetConnection* serverSide = serverSideOf(clientAddress);
   ASSERT_NE(nullptr, serverSide);
   // The server side deletes itself on the disconnect. The client side stays, as sending a
   // disconnect does not end it, and later hears nothing and times out.
   serverSide->deleteInCallbacks = true;
   connection->deleteInCallbacks = true;
   TestNetConnection::sDisconnects.clear();
   connection->sendDisconnectPacket("bye");
   router.run();
   EXPECT_EQ(nullptr, NetConnection::lookup(&clientAddress));
   // From here on nothing arrives, so the client's pings stay unanswered.
   router.filter = [](Datagram&) { return false; };
   SimObjectId id = connection->getId();
   for (U32 t = 0; t < 100000 && Sim::findObject(id); t += 500)
   {
      advance(500);
      client.checkTimeouts();
   }
   // Both sides write to the same static list, so it shows the server's disconnect first and the
   // client's time-out after it.
   EXPECT_EQ((std::vector<std::string>{"onDisconnect bye", "onTimedOut"}), TestNetConnection::sDisconnects);
}

TEST(NetDigest, JournalHoldsTheSecretAndPlaybackReadsItBack)
{
   FileTests::TestTempDir dir;
   std::string path = dir / "net.jrn";
   NetAddress address = loopback(28000);
   U32 recorded[4], replayed[4];
   U32 recordedOffset, replayedOffset;
   {
      // The scope ends this game and its interface before playback begins, so nothing but the
      // journal file carries the secret over.
      GameInterface game;
      ASSERT_TRUE(game.saveJournal(path.c_str()));
      NetInterface netInterface;
      netInterface.computeNetMD5(&address, 9, recorded);
      // Taking off the virtual time leaves the bare offset, which can be compared although the two
      // runs happen at different times.
      recordedOffset = netInterface.makeConnectSequence() - Platform::getVirtualMilliseconds();
   }
   EXPECT_LT(recordedOffset, 0x80000000u);
   {
      GameInterface game;
      ASSERT_TRUE(game.playJournal(path.c_str()));
      // A fresh interface that would otherwise draw its own secret; equal digests and offsets show
      // that both values came from the journal.
      NetInterface netInterface;
      netInterface.computeNetMD5(&address, 9, replayed);
      replayedOffset = netInterface.makeConnectSequence() - Platform::getVirtualMilliseconds();
   }
   EXPECT_EQ(std::vector<U32>(recorded, recorded + 4), std::vector<U32>(replayed, replayed + 4));
   EXPECT_EQ(recordedOffset, replayedOffset);
}
