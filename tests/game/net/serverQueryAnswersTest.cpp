// A game server's answers to pings, info requests and master info requests,
// byte for byte, the per-source answer budget, and the heartbeat.

#include "game/net/serverQueryTestSupport.h"

using namespace QueryTest;
using namespace ServerQuery;

namespace
{
// Each test here hands the server a hand-built request through ask() and inspects the datagrams
// that come back. The answers are drawn from the console variables that SetUp fills, so the
// byte-exact tests depend on those values as literals: 16 players at most, region mask 2, one bot
// and three players all reappear in the master info answer.
class ServerAnswersTest : public ServerQueryTest
{
protected:
   NetAddress rawClient = ip(127, 0, 0, 1, 5000);

   void SetUp() override
   {
      ServerQueryTest::SetUp();
      Con::setVariable("Server::ServerType", "MultiPlayer");
      Con::setVariable("Pref::Server::Name", "Server name of thirty letters!");
      Con::setVariable("Server::GameType", "Deathmatch");
      Con::setVariable("Server::MissionType", "Capture");
      Con::setVariable("Server::MissionName", "arena.mis");
      Con::setBoolVariable("Server::Dedicated", true);
      Con::setVariable("Pref::Server::Password", "");
      Con::setIntVariable("Server::PlayerCount", 3);
      Con::setIntVariable("Pref::Server::MaxPlayers", 16);
      Con::setIntVariable("Server::BotCount", 1);
      Con::setIntVariable("Pref::Server::RegionMask", 2);
      Con::setVariable("Pref::Server::Info", "Be nice");
      Con::setVariable("Server::GuidList", "11\t22");
      // The script callback supplies the status text that closes an info answer; its 12 characters
      // are the length checked later.
      Con::evaluate("function onServerInfoQuery() { return \"Round 3 of 5\"; }");
   }

   /// Sends a request and returns the answers to the requester.
   std::vector<Datagram> ask(U8 type, U8 flags, U32 keyWord, const NetAddress& from)
   {
      // An answer's type is the request's type plus two, for example 14 for a ping and 16 for its
      // answer. The cast is needed because the sum is an int.
      receive(from, packet(type, flags, keyWord));
      return sentOf((U8)(type + 2), from);
   }
};
}

TEST_F(ServerAnswersTest, PingAnswerWithPlainTextsIsExact)
{
   // The name has to be longer than the 24 characters an answer carries, or the cut below would go
   // untested.
   ASSERT_EQ(30u, dStrlen(Con::getVariable("Pref::Server::Name")));
   std::vector<Datagram> answers = ask(GamePingRequest, 2, 0x00070005, rawClient);
   ASSERT_EQ(1u, answers.size());
   // Flag 2 asks for plain texts, each led by a length byte. In order: type 16, the echoed flags,
   // key word 0x00070005 with its low byte first, "VER1", protocol 12, minimum protocol 12,
   // version 0x0708 = 1800, and the name's length of 24.
   std::vector<U8> expected = {16, 2, 0x05, 0x00, 0x07, 0x00, 4, 'V', 'E', 'R', '1',
                               12, 0, 0, 0, 12, 0, 0, 0, 0x08, 0x07, 0, 0, 24};
   for (char c : std::string("Server name of thirty letters!").substr(0, 24))
      expected.push_back((U8)c);
   EXPECT_EQ(expected, answers[0].bytes);
}

TEST_F(ServerAnswersTest, PingAnswerWithCompressedStringsDecodes)
{
   // Without flag 2 the texts come compressed, so the answer is decoded field by field instead of
   // being compared as bytes. The fields and their order are the same as in the plain form.
   std::vector<Datagram> answers = ask(GamePingRequest, 0, 0x12345678, rawClient);
   ASSERT_EQ(1u, answers.size());
   BitStream in(answers[0].bytes.data(), (S32)answers[0].bytes.size());
   U8 type, flags;
   U32 keyWord, protocol, minProtocol, version;
   in.read(&type);
   in.read(&flags);
   in.read(&keyWord);
   EXPECT_EQ(GamePingResponse, type);
   EXPECT_EQ(0, flags);
   EXPECT_EQ(0x12345678u, keyWord);
   EXPECT_EQ("VER1", readText(in, 0));
   in.read(&protocol);
   in.read(&minProtocol);
   in.read(&version);
   EXPECT_EQ(12u, protocol);
   EXPECT_EQ(12u, minProtocol);
   EXPECT_EQ(1800u, version);
   EXPECT_EQ("Server name of thirty le", readText(in, 0));
   EXPECT_FALSE(in.getError());
}

TEST_F(ServerAnswersTest, InfoAnswerCarriesTheFieldsInOrder)
{
   // A password turns on bit 2 of the status byte beside bit 1 for a dedicated server, which gives
   // the 3 expected below.
   Con::setVariable("Pref::Server::Password", "secret");
   for (U8 flags : {(U8)0, (U8)2})
   {
      std::vector<Datagram> answers = ask(GameInfoRequest, flags, 0x00010002, rawClient);
      ASSERT_EQ(1u, answers.size());
      BitStream in(answers[0].bytes.data(), (S32)answers[0].bytes.size());
      U8 type, echoed, status, players, maxPlayers, bots;
      U16 cpu, length;
      U32 keyWord;
      in.read(&type);
      in.read(&echoed);
      in.read(&keyWord);
      EXPECT_EQ(flags, echoed);
      EXPECT_EQ(0x00010002u, keyWord);
      EXPECT_EQ("Deathmatch", readText(in, flags));
      EXPECT_EQ("Capture", readText(in, flags));
      EXPECT_EQ("arena.mis", readText(in, flags));
      in.read(&status);
      in.read(&players);
      in.read(&maxPlayers);
      in.read(&bots);
      in.read(&cpu);
      EXPECT_EQ(3, status);
      EXPECT_EQ(3, players);
      EXPECT_EQ(16, maxPlayers);
      EXPECT_EQ(1, bots);
      EXPECT_EQ(412, cpu);
      EXPECT_EQ("Be nice", readText(in, flags));
      in.read(&length);
      // This has to stop the test on a mismatch: the next read copies length bytes into a buffer
      // with room for 12 and a terminator.
      ASSERT_EQ(12, length);
      char statusText[13] = {};
      in.read(length, statusText);
      EXPECT_STREQ("Round 3 of 5", statusText);
      EXPECT_FALSE(in.getError());
      // Nothing may follow the status text, so the stream must be used up exactly.
      EXPECT_EQ(0, in.getReadByteSize());
   }
}

TEST_F(ServerAnswersTest, LongStatusTextIsCutToOneDatagramWithItsTrueLength)
{
   Con::evaluate("function onServerInfoQuery() { %t = \"0123456789\";"
                 "for (%i = 0; %i < 9; %i++) %t = %t @ %t; return %t; }");   // 5120 characters
   std::vector<Datagram> answers = ask(GameInfoRequest, 2, 1, rawClient);
   ASSERT_EQ(1u, answers.size());
   const std::vector<U8>& bytes = answers[0].bytes;
   EXPECT_LE(bytes.size(), (size_t)Net::MaxPacketDataSize);
   // The cast drops const because this constructor takes a plain void pointer; the stream is only
   // read from.
   BitStream in((void*)bytes.data(), (S32)bytes.size());
   U8 skip8;
   U32 skip32;
   U16 skip16, length;
   in.read(&skip8);
   in.read(&skip8);
   in.read(&skip32);
   // Skips to the status text along the order of the info answer: game type, mission type and
   // mission name, then status, players, maximum players and bots, then the CPU speed and the info
   // text.
   for (int i = 0; i < 3; i++)
      readText(in, 2);
   for (int i = 0; i < 4; i++)
      in.read(&skip8);
   in.read(&skip16);
   readText(in, 2);
   in.read(&length);
   EXPECT_GT(length, 1000);
   // The length field has to give the bytes really sent, not the 5120 the script returned;
   // otherwise a reader would expect text beyond the datagram.
   EXPECT_EQ((S32)length, in.getReadByteSize());
   // The cut takes the end off the text, so what remains still starts with the first digit.
   EXPECT_EQ('0', bytes[bytes.size() - (size_t)length]);
}

TEST_F(ServerAnswersTest, MasterInfoAnswerPadsPlayerIdsWithZero)
{
   Con::setVariable("Pref::Master0", "2:127.0.0.1:27999");
   std::vector<Datagram> answers = ask(GameMasterInfoRequest, 0, 0x00090001, rawClient);
   // The asker's port 5000 differs from the 27999 in the preference, yet it counts as the master:
   // the host alone decides.
   EXPECT_TRUE(saw("Received info request from a master server [IP:127.0.0.1:5000]."));
   ASSERT_EQ(1u, answers.size());
   // After the two texts come maximum players 16, region mask 2 and version 1800 as four bytes
   // each for the last two, one byte each for status and bots, CPU speed 0x019C = 412 in four
   // bytes, and 3 players. The GUID list names only 11 and 22, so the third player's id is zero.
   std::vector<U8> expected = {12, 0, 0x01, 0, 0x09, 0,
                               10, 'D', 'e', 'a', 't', 'h', 'm', 'a', 't', 'c', 'h',
                               7, 'C', 'a', 'p', 't', 'u', 'r', 'e',
                               16, 2, 0, 0, 0, 0x08, 0x07, 0, 0, 1, 1, 0x9C, 0x01, 0, 0, 3,
                               11, 0, 0, 0, 22, 0, 0, 0, 0, 0, 0, 0};
   EXPECT_EQ(expected, answers[0].bytes);

   // A master named at another loopback address: the asker is "a machine",
   // and it is answered all the same.
   Con::setVariable("Pref::Master0", "2:127.0.0.9:27999");
   capture.lines.clear();
   std::vector<Datagram> again = ask(GameMasterInfoRequest, 0, 0x00090001, rawClient);
   EXPECT_TRUE(saw("Received info request from a machine [IP:127.0.0.1:5000]."));
   ASSERT_EQ(1u, again.size());
   EXPECT_EQ(expected, again[0].bytes);
}

TEST_F(ServerAnswersTest, QuietWhenAskedSoOrWhenConnectionsAreRefused)
{
   // Bit 1 of the flags asks for silence. The info request sends 3, which is that bit together
   // with the plain-text bit 2.
   EXPECT_TRUE(ask(GamePingRequest, 1, 1, rawClient).empty());
   EXPECT_TRUE(ask(GameInfoRequest, 3, 1, rawClient).empty());

   // A single player server, in either spelling, stays silent to pings but still answers info
   // requests.
   for (const char* type : {"SinglePlayer", "singleplayer"})
   {
      Con::setVariable("Server::ServerType", type);
      EXPECT_TRUE(ask(GamePingRequest, 0, 1, rawClient).empty()) << type;
      EXPECT_EQ(1u, ask(GameInfoRequest, 0, 1, rawClient).size()) << type;
   }

   Con::setVariable("Server::ServerType", "MultiPlayer");
   GNet->setAllowsConnections(false);
   // With connections refused, even the log line for a master info request must be missing, so the
   // capture starts empty.
   capture.lines.clear();
   EXPECT_TRUE(ask(GamePingRequest, 0, 1, rawClient).empty());
   EXPECT_TRUE(ask(GameInfoRequest, 0, 1, rawClient).empty());
   EXPECT_TRUE(ask(GameMasterInfoRequest, 0, 1, rawClient).empty());
   EXPECT_TRUE(lines().empty());
}

TEST_F(ServerAnswersTest, AnswersToOneSourceAreRationed)
{
   // Clock held: eight answers, whatever the mix, then silence for that
   // source only (its master info request is still logged).
   const U8 types[] = {GamePingRequest, GameInfoRequest, GameMasterInfoRequest};
   for (U32 i = 0; i < 8; i++)
      EXPECT_EQ(1u, ask(types[i % 3], 0, i, rawClient).size()) << i;
   EXPECT_TRUE(ask(GamePingRequest, 0, 8, rawClient).empty());
   capture.lines.clear();
   // Port 5001 on the same host gets nothing either: the budget belongs to the host, not to the
   // host and port.
   EXPECT_TRUE(ask(GameMasterInfoRequest, 0, 8, ip(127, 0, 0, 1, 5001)).empty());
   EXPECT_TRUE(saw("Received info request from a machine [IP:127.0.0.1:5001]."));

   NetAddress other = ip(127, 0, 0, 5, 5000);
   EXPECT_EQ(1u, ask(GamePingRequest, 0, 9, other).size());

   // The bucket refills at eight a second.
   Platform::advanceTime(124);
   // One answer is earned per 125 ms, an eighth of a second. At 124 ms there is still none, and
   // the refused request does not set the refill back.
   EXPECT_TRUE(ask(GamePingRequest, 0, 10, rawClient).empty());
   Platform::advanceTime(1);
   EXPECT_EQ(1u, ask(GamePingRequest, 0, 11, rawClient).size());
   Platform::advanceTime(1000);
   // A full second brings back eight answers and no more, so the ninth request is refused.
   for (U32 i = 0; i < 8; i++)
      EXPECT_EQ(1u, ask(GamePingRequest, 0, 12 + i, rawClient).size()) << i;
   EXPECT_TRUE(ask(GamePingRequest, 0, 20, rawClient).empty());
}

TEST_F(ServerAnswersTest, ManySourcesReplaceTheLeastRecentlySeen)
{
   // More sources than the table holds: a source pushed out comes back full.
   for (U32 i = 0; i < 8; i++)
      ask(GamePingRequest, 0, i, rawClient);
   EXPECT_TRUE(ask(GamePingRequest, 0, 0, rawClient).empty());
   for (U32 i = 0; i < 200; i++)
      EXPECT_EQ(1u, ask(GamePingRequest, 0, i, ip(10, 0, (U8)(i / 250), (U8)(i % 250 + 1), 1)).size());
   // The clock has not moved since the refusal, so an answer can only mean that the old, empty
   // budget was forgotten.
   EXPECT_EQ(1u, ask(GamePingRequest, 0, 0, rawClient).size());
}

TEST_F(ServerAnswersTest, ShortOrForeignRequestsGetNothing)
{
   // Three bytes end inside the key word, and the next datagram ends before the flags.
   receive(rawClient, {GamePingRequest, 0, 1});
   receive(rawClient, {GameInfoRequest});
   // Walks the even types from 0 to 22, leaving out the three requests a game server answers.
   for (U8 type = 0; type < 23; type += 2)
      if (type != GamePingRequest && type != GameInfoRequest && type != GameMasterInfoRequest)
         receive(rawClient, packet(type, 0, 0));
   EXPECT_TRUE(sent().empty());
}

//------------------------------------------------------------------ heartbeat

namespace
{
// Runs the heartbeat on simulated time. A test starts or stops it, lets run() move both clocks,
// and compares the times collected in beats.
class HeartbeatTest : public ServerQueryTest
{
protected:
   NetAddress master = ip(127, 0, 0, 1, 27999);
   std::vector<U32> beats;   ///< simulation times of heartbeats sent

   void SetUp() override
   {
      ServerQueryTest::SetUp();
      Con::setVariable("Pref::Master0", "2:127.0.0.1:27999");
   }

   /// Steps the clocks, noting when heartbeats leave.
   void run(U32 ms)
   {
      const U32 chunk = 1000;
      for (U32 done = 0; done < ms; done += chunk)
      {
         // Collecting before the clocks move records the beat sent by startHeartbeat itself at its
         // own time, such as 0. A beat set off by the last step of a run is picked up by the next
         // run.
         for (const Datagram& d : sentOf(GameHeartbeat, master))
         {
            // Type 22, flags 0 and a zero key word, since these runs have no query session.
            EXPECT_EQ((std::vector<U8>{22, 0, 0, 0, 0, 0}), d.bytes);
            beats.push_back(Sim::getCurrentTime());
         }
         Platform::advanceTime(chunk);
         Sim::advanceTime(chunk);
      }
   }
};
}

TEST_F(HeartbeatTest, BeatsEveryTwoMinutes)
{
   startHeartbeat();
   run(250000);
   EXPECT_EQ((std::vector<U32>{0, 120000, 240000}), beats);
   std::vector<std::string> all = lines();
   EXPECT_EQ(3, (S32)std::count(all.begin(), all.end(), "Sending heartbeat to master server [IP:127.0.0.1:27999]"));
}

TEST_F(HeartbeatTest, StopThenStartKeepsOneChain)
{
   startHeartbeat();
   run(60000);
   stopHeartbeat();
   startHeartbeat();
   run(200000);
   // The restart beats at once at 60000 and then two minutes later. A surviving first chain would
   // have added 120000 and 240000.
   EXPECT_EQ((std::vector<U32>{0, 60000, 180000}), beats);
   stopHeartbeat();
   run(200000);
   EXPECT_EQ(3u, beats.size());
}

TEST_F(HeartbeatTest, CarriesTheQuerySessionAndReportsBadMasters)
{
   Con::setVariable("Pref::Master0", "");
   capture.lines.clear();
   startHeartbeat();
   EXPECT_TRUE(saw("No master servers found"));
   EXPECT_TRUE(sent().empty());

   // Region 0 and an entry without region and port are both reported and skipped; the good third
   // entry still gets its heartbeat.
   Con::setVariable("Pref::Master0", "0:1.2.3.4:5");
   Con::setVariable("Pref::Master1", "127.0.0.1");
   Con::setVariable("Pref::Master2", "7:127.0.0.1:27999");
   capture.lines.clear();
   sendHeartbeat();
   EXPECT_TRUE(saw("Bad master server address: 0:1.2.3.4:5"));
   EXPECT_TRUE(saw("Bad master server address: 127.0.0.1"));
   std::vector<Datagram> out = sent();
   ASSERT_EQ(1u, out.size());
   EXPECT_EQ(27999, out[0].to.port);

   // A query session moves the key word's upper half.
   queryLanServers(28000, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
   // Discards the LAN query's own datagrams so that only the heartbeat is looked at.
   sent();
   sendHeartbeat();
   std::vector<Datagram> beat = sentOf(GameHeartbeat, master);
   ASSERT_EQ(1u, beat.size());
   EXPECT_EQ(getPingSession() << 16, keyWordOf(beat[0].bytes));
   // A session of zero would make the comparison above hold without proving anything.
   EXPECT_NE(0u, getPingSession());
}
