// The game connection's handshake checks, run through local connects, and
// its roles once connected.

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/simObjectPtr.h"
#include "console/simTestSupport.h"
#include "game/gameConnection.h"
#include "game/net/remoteCommand.h"
#include "game/net/simpleNetObject.h"
#include "sim/netTestSupport.h"
#include "sim/netStringTable.h"

namespace
{
// Each test on this fixture starts with the default request seam, no server password and a script
// that accepts ordinary connects. The seam is static, so it is put back both before and after a
// test, and a test may change it freely.
class GameConnectionTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      NetStringTable::create();
      GameConnection::sRequestSeam = GameConnection::RequestSeam();
      Con::setVariable("Pref::Server::Password", "");
      // The text this callback returns is the refusal reason, and an empty text lets the client
      // in. A client whose first argument is "refuse" therefore gets "go away" back from
      // connectLocal, while "a" is accepted.
      Con::evaluate("function GameConnection::onConnectRequest(%this, %address, %a) "
                    "{ return %a $= \"refuse\" ? \"go away\" : \"\"; }",
                    false, nullptr);
   }
   void TearDown() override
   {
      GameConnection::sRequestSeam = GameConnection::RequestSeam();
      Con::setVariable("Pref::Server::Password", "");
      Con::evaluate("function GameConnection::onConnectRequest(%this) { return \"\"; }", false, nullptr);
      SimTest::TearDown();
   }

   /// A ghost-always object and a client connected locally to its server;
   /// null when the connect fails.
   GameConnection* connectWithObject(SimpleNetObject** object)
   {
      *object = NetTest::makeGrouped<SimpleNetObject>();
      GameConnection* client = NetTest::makeGrouped<GameConnection>();
      // connectLocal returns an error text, so a nonzero first character means the connect failed.
      // The null checks come first because the client is dereferenced in the same condition.
      if (!*object || !client || client->connectLocal()[0])
         return nullptr;
      return client;
   }

   /// Data packets both ways, forced.
   static void exchange(NetConnection* client, NetConnection* server, U32 rounds = 4)
   {
      // The client sends first, so what the server says in reply can leave in the same round,
      // while the client's answer to that waits for the next one. Starting ghosting takes such an
      // exchange, hence several rounds.
      for (U32 i = 0; i < rounds; i++)
      {
         client->checkPacketSend(true);
         server->checkPacketSend(true);
      }
   }

   struct Result
   {
      std::string error;
      bool clientLeft;
      U32 version;
   };

   /// A local connect with that password and those arguments.
   Result connect(const char* password, std::vector<const char*> args = {})
   {
      // Made on the heap and registered because a refused connect deletes the client itself, which
      // an object on the stack could not survive.
      GameConnection* client = new GameConnection;
      EXPECT_TRUE(client->registerObject());
      Sim::getRootGroup()->addObject(client);
      // Null leaves the password unset, which is a different case from an empty one. Password and
      // arguments have to be in place before connectLocal, which completes the handshake before it
      // returns.
      if (password)
         client->setJoinPassword(password);
      client->setConnectArgs((U32)args.size(), args.data());
      // This pointer turns null when the object is deleted, so it shows whether the client is gone
      // without touching the raw pointer, which dangles after a refused connect.
      SimObjectPtr<GameConnection> guard(client);
      U32 clients = Sim::gClientGroup->size();
      std::string error = client->connectLocal();
      Result result{error, guard.isNull(), 0};
      if (error.empty())
      {
         GameConnection* server = dynamic_cast<GameConnection*>(client->getRemoteConnection());
         EXPECT_NE(nullptr, server);
         result.version = server ? server->getProtocolVersion() : 0;
         EXPECT_EQ(clients + 1, Sim::gClientGroup->size());
         // Both ends are deleted so that no connection of one table row lives on into the next.
         // The refused branch has nothing to delete: the client is already gone and no server side
         // was kept.
         if (server)
            server->deleteObject();
         client->deleteObject();
      }
      else
         EXPECT_EQ(clients, Sim::gClientGroup->size()) << "a refused connect leaves no server side";
      return result;
   }
};
}

TEST_F(GameConnectionTest, RequestChecksInOrder)
{
   // Each refused row departs from an acceptable request in one respect, so the expected text
   // names the check that stopped it. Null or zero in a seam field leaves that part of the request
   // as it would normally be.
   struct Case
   {
      const char* name;
      // The newest and oldest version the client offers, against a server at 12. 11/11 ends too
      // low and 13/13 starts too high, but 13/12 includes 12 and connects at that version.
      U32 current, minimum;
      const char* game;
      U32 crcFlip;
      const char* pref;
      const char* password;
      // Overrides the argument count in the request without adding texts: the 17 row still passes
      // one argument through connect, yet is refused for its count.
      U32 extraArgs;
      const char* arg;
      // A nonzero value changes the version named in the server's accept, so this row tests the
      // client's check of the answer, not the server's check of the request.
      U32 acceptVersion;
      const char* expected;
   } cases[] = {
      {"versions 11/11", 11, 11, nullptr, 0, "", nullptr, 0, "a", 0, "CHR_PROTOCOL_LESS"},
      {"versions 13/13", 13, 13, nullptr, 0, "", nullptr, 0, "a", 0, "CHR_PROTOCOL_GREATER"},
      {"versions 13/12", 13, 12, nullptr, 0, "", nullptr, 0, "a", 0, ""},
      {"another game", 12, 12, "Another Game", 0, "", nullptr, 0, "a", 0, "CHR_GAME"},
      {"another class list", 12, 12, nullptr, 0x55, "", nullptr, 0, "a", 0, "CHR_INVALID"},
      {"password with other case", 12, 12, nullptr, 0, "Secret", "secret", 0, "a", 0, "CHR_PASSWORD"},
      {"password right", 12, 12, nullptr, 0, "Secret", "Secret", 0, "a", 0, ""},
      {"no password set", 12, 12, nullptr, 0, "", "anything", 0, "a", 0, ""},
      {"17 arguments", 12, 12, nullptr, 0, "", nullptr, 17, "a", 0, "CR_INVALID_ARGS"},
      {"script refuses", 12, 12, nullptr, 0, "", nullptr, 0, "refuse", 0, "go away"},
      {"accept of version 13", 12, 12, nullptr, 0, "", nullptr, 0, "a", 13, "CHR_PROTOCOL"},
   };
   for (const Case& c : cases)
   {
      GameConnection::RequestSeam seam;
      seam.currentVersion = c.current;
      seam.minVersion = c.minimum;
      seam.gameString = c.game;
      seam.classCrcFlip = c.crcFlip;
      seam.argumentCount = c.extraArgs;
      seam.acceptVersion = c.acceptVersion;
      GameConnection::sRequestSeam = seam;
      Con::setVariable("Pref::Server::Password", c.pref);
      Result result = connect(c.password, {c.arg});
      EXPECT_EQ(c.expected, result.error) << c.name;
      if (result.error.empty())
         EXPECT_EQ(12u, result.version) << c.name;
      else
         EXPECT_TRUE(result.clientLeft) << c.name << ": a refused connect deletes the client";
   }
}

TEST_F(GameConnectionTest, ConnectArgumentsKeepTheFirstSixteen)
{
   GameConnection connection;
   std::vector<std::string> texts;
   std::vector<const char*> args;
   for (U32 i = 0; i < 17; i++)
      texts.push_back("arg" + std::to_string(i));
   // The pointers are taken in a second loop, once all texts are in place. Growing the vector
   // moves its strings, which would leave pointers taken earlier dangling.
   for (const std::string& t : texts)
      args.push_back(t.c_str());
   connection.setConnectArgs(17, args.data());
   // Of "arg0" to "arg16" the last one is dropped, so index 15 still holds "arg15". The disconnect
   // reason is likewise cut, from 400 characters to 255, and not refused.
   EXPECT_EQ(16u, connection.getConnectArgCount());
   EXPECT_STREQ("arg15", connection.getConnectArg(15));
   connection.setDisconnectReason(std::string(400, 'r').c_str());
   EXPECT_EQ(255u, std::string(connection.getDisconnectReason()).size());
}

TEST_F(GameConnectionTest, PasswordComparisonIsExactWhateverTheLength)
{
   // The rows differ from the required text by letter case, by being a prefix of it, by one extra
   // character and by being empty. A comparison limited to the shorter length would wrongly match
   // "Hunt" and "Hunter22".
   struct Case
   {
      const char* given;
      const char* required;
      bool match;
   } cases[] = {{"Hunter2", "Hunter2", true},  {"hunter2", "Hunter2", false}, {"Hunt", "Hunter2", false},
                {"Hunter22", "Hunter2", false}, {"", "Hunter2", false},       {"", "", true}};
   for (const Case& c : cases)
      EXPECT_EQ(c.match, GameConnection::passwordMatches(c.given, c.required)) << c.given << " / " << c.required;
   std::string longA(300, 'a'), longB(300, 'a');
   EXPECT_TRUE(GameConnection::passwordMatches(longA.c_str(), longB.c_str()));
   longB[299] = 'b';
   EXPECT_FALSE(GameConnection::passwordMatches(longA.c_str(), longB.c_str()))
      << "texts past the bound differ only by the last byte";
}

TEST_F(GameConnectionTest, ThePasswordIsPrintedNowhere)
{
   ConsoleCapture capture;
   Con::setVariable("Pref::Server::Password", "Hunter2");
   Result ok = connect("Hunter2", {"a"});
   EXPECT_EQ("", ok.error);
   Result refused = connect("hunter2", {"a"});
   EXPECT_EQ("CHR_PASSWORD", refused.error);
   // Searching for "unter2" catches both the server's "Hunter2" and the wrong "hunter2" that the
   // second client sent.
   for (const ConsoleCapture::Line& line : capture.lines)
      EXPECT_EQ(std::string::npos, line.text.find("unter2")) << line.text;
}

TEST_F(GameConnectionTest, TheServerScriptStartsGhostingInOnConnect)
{
   // Defined before the connect because the server side calls it while connectLocal runs. It is
   // emptied again at the end so that a later connect does not start ghosting by itself.
   Con::evaluate("function GameConnection::onConnect(%this) { %this.activateGhosting(); }", false, nullptr);
   ConsoleCapture capture;
   SimpleNetObject* object;
   GameConnection* client = connectWithObject(&object);
   ASSERT_NE(nullptr, client);
   NetConnection* server = client->getRemoteConnection();
   exchange(client, server);
   EXPECT_TRUE(hasLine(capture, "Got message: Hello World!"));
   EXPECT_TRUE(server->isGhosting());
   EXPECT_EQ(1, client->getGhostsActive());
   EXPECT_EQ(client, NetConnection::getServerConnection());
   Con::evaluate("function GameConnection::onConnect(%this) {}", false, nullptr);
   client->deleteObject();
   EXPECT_EQ(nullptr, NetConnection::getServerConnection());
}

// A client that never gets ghosting started costs its server no ghost
// tables: they are made when ghosting starts.
TEST_F(GameConnectionTest, GhostTablesAreMadeWhenGhostingStarts)
{
   Con::evaluate("function GameConnection::onConnect(%this) {}", false, nullptr);
   ConsoleCapture capture;
   SimpleNetObject* object;
   GameConnection* client = connectWithObject(&object);
   ASSERT_NE(nullptr, client);
   NetConnection* server = client->getRemoteConnection();
   ASSERT_NE(nullptr, server);
   // The checks below use raw pointers to both ends. If reading a packet dropped either
   // connection, these guards turn null and the ASSERTs stop the test before a dangling pointer is
   // used.
   SimObjectPtr<NetConnection> clientAlive(client), serverAlive(server);
   EXPECT_TRUE(server->doesGhostFrom());
   EXPECT_EQ(nullptr, server->getGhostArray());
   EXPECT_EQ(nullptr, server->getGhostRecords());
   // Lookups have to cope with tables that do not exist yet: an object without a ghost gives -1,
   // and an index without a table gives null.
   EXPECT_EQ(-1, server->getGhostIndex(object));
   EXPECT_EQ(nullptr, server->resolveObjectFromGhostIndex(0));
   server->resetGhosting();   // nothing to reset yet
   exchange(client, server);
   EXPECT_EQ(nullptr, server->getGhostArray());
   EXPECT_FALSE(server->isGhosting());
   ASSERT_FALSE(clientAlive.isNull()) << "the ghost sections of both sides still agree";
   ASSERT_FALSE(serverAlive.isNull());

   server->activateGhosting();
   ASSERT_NE(nullptr, server->getGhostArray());
   exchange(client, server);
   EXPECT_TRUE(hasLine(capture, "Got message: Hello World!"));
   EXPECT_TRUE(server->isGhosting());
   EXPECT_EQ(1, client->getGhostsActive());
   // The first ghost gets the highest index, so with a single object in scope it is MaxGhostCount
   // - 1 and not 0.
   EXPECT_EQ((S32)NetConnection::MaxGhostCount - 1, server->getGhostIndex(object));
   client->deleteObject();
}

//------------------------------------------------------------------ over the in-memory endpoints

namespace
{
class GameConnectionTimeoutTest : public NetTest::NetPairTest
{
protected:
   void SetUp() override
   {
      NetTest::NetPairTest::SetUp();
      NetStringTable::create();
      // Each callback appends its name and a semicolon to one global, so a test can see which ran,
      // how often and in what order. Client and server share the script, so both write to the same
      // log.
      Con::evaluate("$GC::log = \"\";"
                    "function GameConnection::onConnectRequest(%this) { return \"\"; }"
                    "function GameConnection::onConnectRequestTimedOut(%this) { $GC::log = $GC::log @ \"requestTimedOut;\"; }"
                    "function GameConnection::onConnectionTimedOut(%this) { $GC::log = $GC::log @ \"timedOut;\"; }"
                    "function GameConnection::onConnectRequestRejected(%this, %r) { $GC::log = $GC::log @ \"rejected \" @ %r @ \";\"; }"
                    "function GameConnection::onDrop(%this, %r) { $GC::log = $GC::log @ \"drop \" @ %r @ \";\"; }",
                    false, nullptr);
      server.setAllowsConnections(true);
   }
   std::string log() { return Con::getVariable("$GC::log"); }

   /// Time passes with nothing getting through.
   void silence(U32 seconds)
   {
      // The filter drops every datagram and stays in place after the call. Time moves in
      // half-second steps, so silence(30) makes 60 of them, and both ends check their timeouts at
      // each step.
      router.filter = [](NetTest::Datagram&) { return false; };
      for (U32 i = 0; i < seconds * 2; i++)
      {
         advance(500);
         server.checkTimeouts();
         client.checkTimeouts();
         router.run();
      }
   }
};
}

TEST_F(GameConnectionTimeoutTest, ARequestNobodyAnswersTimesOut)
{
   GameConnection* connection = startClient<GameConnection>();
   SimObjectPtr<GameConnection> guard(connection);
   // The router has not run since the client started, so even the first request is lost. The exact
   // comparison of the log also shows that no other callback ran.
   silence(30);
   EXPECT_EQ("requestTimedOut;", log());
   EXPECT_TRUE(guard.isNull());
}

TEST_F(GameConnectionTimeoutTest, ASilentPeerTimesOutOnBothSides)
{
   GameConnection* connection = startClient<GameConnection>();
   router.run();
   ASSERT_TRUE(connection->isEstablished());
   NetConnection* serverSide = NetConnection::lookup(&clientAddress);
   ASSERT_NE(nullptr, serverSide);
   // Noted while the server side still exists, because the timeout deletes it and the console line
   // names it by this id.
   S32 serverId = (S32)serverSide->getId();
   ConsoleCapture capture;
   silence(120);
   EXPECT_TRUE(hasLine(capture, "Connection to server timed out"));
   EXPECT_TRUE(hasLine(capture, "Client " + std::to_string(serverId) + " timed out."));
   EXPECT_NE(std::string::npos, log().find("timedOut;"));
   EXPECT_NE(std::string::npos, log().find("drop TimedOut;"));
   EXPECT_EQ(nullptr, NetConnection::getServerConnection());
}

TEST_F(GameConnectionTimeoutTest, ARefusalReachesTheClientScript)
{
   Con::setVariable("Pref::Server::Password", "Secret");
   GameConnection* connection = startClient<GameConnection>();
   // The router has delivered nothing yet, so the password can still be set after startClient.
   connection->setJoinPassword("wrong");
   router.run();
   // Cleared before the check, since this fixture has no TearDown of its own that would do it.
   Con::setVariable("Pref::Server::Password", "");
   EXPECT_NE(std::string::npos, log().find("rejected CHR_PASSWORD;"));
}

TEST_F(GameConnectionTest, StringsOfOnePacketSharePrefixes)
{
   GameConnection* client = new GameConnection;
   ASSERT_TRUE(client->registerObject());
   Sim::getRootGroup()->addObject(client);
   ASSERT_STREQ("", client->connectLocal());
   NetConnection* server = client->getRemoteConnection();
   Con::evaluate("function serverCmdPair(%c, %a, %b) { $pair = %a @ \"|\" @ %b; }", false, nullptr);
   char name[16];
   dSprintf(name, sizeof(name), "%c%u", StringTagPrefixByte, GameAddTaggedString("Pair"));
   // The name's slot first, so both packets below carry the same event.
   client->validateSendString(name);
   client->checkPacketSend(true);
   server->checkPacketSend(true);

   U8 buffer[Net::MaxPacketDataSize];
   // Writes one command event into a packet and hands it straight to the server, bypassing the
   // transport. The qualified calls skip GameConnection's own packet methods, so the same event is
   // measured with and without prefix sharing. Reader and writer must take the same branch, or the
   // server would misread the bits.
   auto sendPair = [&](bool shared) {
      Con::setVariable("$pair", "");
      const char* argv[] = {name, "hello world", "hello there"};
      client->postNetEvent(new RemoteCommandEvent(3, argv, client));
      BitStream out(buffer, sizeof(buffer));
      NetConnection::PacketNotify* note = client->allocNotify();
      if (shared)
         client->writePacket(&out, note);
      else
         client->NetConnection::writePacket(&out, note);
      // Rounds up to whole bytes: 301 bits need (301 + 7) >> 3 = 38 bytes.
      U32 bits = (U32)out.getCurPos();
      BitStream in(buffer, (S32)((bits + 7) >> 3));
      if (shared)
         server->readPacket(&in);
      else
         server->NetConnection::readPacket(&in);
      // Reports the packet as delivered, so the event does not stay pending and get into the next
      // measurement. The note is then deleted here.
      client->packetReceived(note);
      delete note;
      EXPECT_STREQ("hello world|hello there", Con::getVariable("$pair")) << (shared ? "shared" : "plain");
      return bits;
   };
   U32 plain = sendPair(false);
   U32 shared = sendPair(true);
   EXPECT_LT(shared, plain);
   client->deleteObject();
}

TEST_F(GameConnectionTest, ARequestCutShortIsRefusedAsInvalid)
{
   GameConnection writer;
   const char* args[] = {"bob", "x"};
   writer.setConnectArgs(2, args);
   U8 buffer[Net::MaxPacketDataSize];
   BitStream out(buffer, sizeof(buffer));
   writer.writeConnectRequest(&out);
   U32 whole = out.getPosition();
   // Cut after the class checksum, inside the game string, and inside the
   // last argument.
   for (U32 cut : {8u, 10u, whole - 1})
   {
      GameConnection* reader = new GameConnection;
      ASSERT_TRUE(reader->registerObject());
      BitStream in(buffer, (S32)cut);
      const char* error = nullptr;
      EXPECT_FALSE(reader->readConnectRequest(&in, &error)) << cut;
      EXPECT_STREQ("CHR_INVALID", error) << cut;
      reader->deleteObject();
   }
   // The uncut request is the counterpart to the loop: it is accepted with both arguments, so the
   // refusals above come from the cut alone.
   GameConnection* reader = new GameConnection;
   ASSERT_TRUE(reader->registerObject());
   BitStream in(buffer, (S32)whole);
   const char* error = nullptr;
   EXPECT_TRUE(reader->readConnectRequest(&in, &error)) << (error ? error : "");
   EXPECT_EQ(2u, reader->getConnectArgCount());
   reader->deleteObject();
}
