// The client side of the server query against scripted game servers and
// master servers on the in-memory endpoint: LAN and master queries, lost
// list packets, refusals, filters, progress, favourites, refreshes, and the
// checks on who may hand the client lists, game types and servers.

#include "game/net/serverQueryTestSupport.h"

#include <algorithm>
#include <deque>
#include <set>

using namespace QueryTest;
using namespace ServerQuery;

namespace
{
// A game server played by the test. handle() reads these fields when a request arrives, so a test
// can change them between queries and the next answer shows the change. Pings and info requests
// can be left unanswered separately.
struct FakeServer
{
   NetAddress address;
   PingFields ping;
   InfoFields info;
   bool answersPings = true;
   bool answersInfo = true;
   U32 delay = 0;   ///< milliseconds before an answer arrives
   S32 infoDelay = -1;   ///< for info answers, when not negative
};

// A master server played by the test. It notes each list request it gets, and when alive it
// answers with the list packets asked for.
struct FakeMaster
{
   NetAddress address;
   bool alive = true;
   // One inner list per list packet; the position in the outer vector is the packet's index on the
   // wire.
   std::vector<std::vector<NetAddress>> packets;
   // Indices, counted from 0, that are held back. They still count in the total sent with the
   // other packets, so the client can tell that one is missing.
   std::set<U8> withheld;
   std::vector<std::vector<U8>> requests;
   // Runs parallel to requests: entry i is the virtual time at which request i was seen.
   std::vector<U32> requestTimes;
};

bool isBroadcast(const NetAddress& a)
{
   return a.netNum[0] == 255 && a.netNum[1] == 255 && a.netNum[2] == 255 && a.netNum[3] == 255;
}

// Plays the whole network around the client. A query's datagrams are taken from sent() and given
// to handle(), which lets the matching peers queue answers in pending; serve() delivers those that
// are due, and pump() repeats this for each millisecond. Tests that write an answer by hand call
// receive() directly.
class ServerQueryClientTest : public ServerQueryTest
{
protected:
   std::vector<FakeServer> servers;
   std::vector<FakeMaster> masters;

   struct Pending
   {
      U32 due;
      NetAddress from;
      std::vector<U8> bytes;
   };
   // Answers on their way to the client. They are not sorted by time, because peers have different
   // delays, so serve() looks through all of them.
   std::deque<Pending> pending;

   void SetUp() override
   {
      ServerQueryTest::SetUp();
      // References into these stay valid while a test adds peers.
      servers.reserve(16);
      // Sixteen is the limit for references: a seventeenth peer could move the elements and leave
      // the references returned earlier dangling. Clearing a vector keeps its capacity, so tests
      // may start over with new peers.
      masters.reserve(16);
      // Without favourites a query pings only what the broadcast or a master's list brings up; the
      // favourites test sets its own count.
      Con::setIntVariable("$pref::Client::ServerFavoriteCount", 0);
      // Masters given with region 1 count as being in the client's region, those given with region
      // 2 do not.
      Con::setIntVariable("$pref::Net::RegionMask", 1);
   }

   FakeServer& addServer(U8 last, U16 port = 28000)
   {
      servers.push_back(FakeServer());
      servers.back().address = ip(127, 0, 0, last, port);
      return servers.back();
   }

   // The preference is what the client reads, while the port is where the scripted master listens,
   // so the two have to agree. The variable's number follows the vector's size: after
   // masters.clear() the next master takes over Pref::Master0.
   FakeMaster& addMaster(const char* pref, U16 port)
   {
      const U32 index = (U32)masters.size();
      Con::setVariable(("Pref::Master" + std::to_string(index)).c_str(), pref);
      masters.push_back(FakeMaster());
      masters.back().address = ip(127, 0, 0, 1, port);
      return masters.back();
   }

   // A delay of 0 is due at once and is delivered within the same serve() call, with no time
   // passing for the client.
   void answer(const NetAddress& from, std::vector<U8> bytes, U32 delay)
   {
      pending.push_back({Platform::getVirtualMilliseconds() + delay, from, std::move(bytes)});
   }

   /// Lets the scripted peers answer what the client sent.
   void serve()
   {
      // An answer may make the client send again, so this goes on until a round has nothing sent
      // and nothing delivered. The bound of 100 keeps an endless exchange from hanging the test.
      for (U32 round = 0; round < 100; round++)
      {
         std::vector<Datagram> out = sent();
         for (const Datagram& d : out)
            handle(d);
         bool delivered = false;
         const U32 time = Platform::getVirtualMilliseconds();
         for (size_t i = 0; i < pending.size();)
            if (pending[i].due <= time)
            {
               // The entry is moved out of the queue before delivery, so a copy is needed: erase
               // destroys the original. The index stays put afterwards because the next entry has
               // slid into its place.
               Pending p = pending[i];
               pending.erase(pending.begin() + (long)i);
               receive(p.from, p.bytes);
               delivered = true;
            }
            else
               i++;
         if (out.empty() && !delivered)
            return;
      }
   }

   void handle(const Datagram& d)
   {
      const U8 type = d.bytes[0];
      const U32 keyWord = keyWordOf(d.bytes);
      for (FakeServer& s : servers)
      {
         // A broadcast reaches every scripted server on the port it was sent to, so one datagram
         // can lead to several answers.
         const bool toServer = Net::compareAddresses(&d.to, &s.address) ||
                               (isBroadcast(d.to) && d.to.port == s.address.port);
         if (!toServer)
            continue;
         // The request's key word is handed back in the answer, as the client has to recognise its
         // own request by it.
         if (type == GamePingRequest && s.answersPings)
            answer(s.address, pingResponse(0, keyWord, s.ping), s.delay);
         // A negative infoDelay means that info answers take as long as ping answers.
         if (type == GameInfoRequest && s.answersInfo)
            answer(s.address, infoResponse(0, keyWord, s.info), s.infoDelay < 0 ? s.delay : (U32)s.infoDelay);
      }
      for (FakeMaster& m : masters)
      {
         if (type != ListRequest || !Net::compareAddresses(&d.to, &m.address))
            continue;
         // The request is noted before the check for being alive, so tests can count what was sent
         // to a dead master.
         m.requests.push_back(d.bytes);
         m.requestTimes.push_back(Platform::getVirtualMilliseconds());
         if (!m.alive)
            continue;
         // Byte 6 comes after the type, the flags and the four-byte key word. It is the index of
         // one list packet, or 255 for the whole list.
         const U8 asked = d.bytes[6];
         for (U8 k = 0; k < m.packets.size(); k++)
            if ((asked == 255 || asked == k) && !m.withheld.count(k))
               answer(m.address, listResponse(keyWord, k, (U8)m.packets.size(), m.packets[k]), 0);
      }
   }

   /// Steps the clocks one millisecond at a time with the peers answering.
   void pump(U32 ms)
   {
      // Requests already out are answered before the clock moves; otherwise a server without delay
      // would show a ping of one millisecond.
      serve();
      for (U32 i = 0; i < ms; i++)
      {
         // Steps of one millisecond let answers arrive at their exact delay and keep the measured
         // request times precise.
         step(1);
         serve();
      }
   }

   /// Pumps until the query reports "done" (bounded); false when it never does.
   bool pumpUntilDone(U32 limitMs = 20000)
   {
      // Looks through the statuses captured so far, not just new ones. A test that runs a second
      // query therefore has to clear capture.lines first, or the first query's "done" would end
      // the wait at once.
      for (U32 i = 0; i < limitMs; i++)
      {
         std::vector<std::string> s = statuses();
         if (std::any_of(s.begin(), s.end(), [](const std::string& x) { return x.rfind("done|", 0) == 0; }))
            return true;
         pump(1);
      }
      return false;
   }

   std::string lastStatus() const
   {
      std::vector<std::string> s = statuses();
      return s.empty() ? "" : s.back();
   }

   // The defaults let the scripted servers through, so a test names only the limit it is about.
   // The region mask has all bits set and is not a parameter.
   void masterQuery(const char* gameType = "any", const char* missionType = "any", U8 minPlayers = 0,
                    U8 maxPlayers = 255, U8 maxBots = 16, U32 maxPing = 0, U16 minCPU = 0, U8 filterFlags = 0)
   {
      queryMasterServer(0, gameType, missionType, minPlayers, maxPlayers, maxBots, 0xFFFFFFFF, maxPing, minCPU,
                        filterFlags);
   }
};
}

//------------------------------------------------------------------ LAN

TEST_F(ServerQueryClientTest, LanQueryFindsBothServersWhateverTheLimits)
{
   // The query asks for at least 50 players and allows no bots, which neither server meets; both
   // must be listed because a LAN query does not filter.
   FakeServer& a = addServer(2);
   // The mission name is reported as "levels/arena": the extension goes together with what follows
   // it, and the directory stays.
   a.info.missionName = "levels/arena.mis.bak";
   a.ping.name = "Alpha";
   FakeServer& b = addServer(3);
   b.ping.name = "Bravo";
   b.info.gameType = "CTF";
   b.info.players = 0;
   b.info.bots = 9;
   Con::evaluate("queryLanServers(28000, 0, \"\", \"\", 50, 0, 0, 0, 0, 0, 0);");
   ASSERT_TRUE(pumpUntilDone());
   EXPECT_TRUE(saw("LAN server ping: IP:Broadcast:28000..."));
   EXPECT_TRUE(saw("Pinging Server IP:127.0.0.2:28000 (3)..."));
   EXPECT_TRUE(saw("Pinging Server IP:127.0.0.3:28000 (3)..."));
   EXPECT_TRUE(saw("Querying Server IP:127.0.0.2:28000 (3)..."));
   // A status line reads state, text and progress, separated by bars.
   EXPECT_EQ("done|2 servers found.|1", lastStatus());
   EXPECT_EQ("start|Querying LAN servers|0", statuses().front());
   EXPECT_STREQ("2", Con::evaluate("return getServerCount();"));

   // Names are collected in a set, since the order of the two servers in the list is not part of
   // what is promised.
   std::set<std::string> names;
   for (S32 i = 0; i < 2; i++)
   {
      ASSERT_STREQ("1", Con::evaluatef("return setServerInfo(%d);", i));
      names.insert(Con::getVariable("ServerInfo::Name"));
      if (!dStrcmp(Con::getVariable("ServerInfo::Name"), "Alpha"))
      {
         EXPECT_STREQ("IP:127.0.0.2:28000", Con::getVariable("ServerInfo::Address"));
         EXPECT_STREQ("levels/arena", Con::getVariable("ServerInfo::MissionName"));
         EXPECT_STREQ("Deathmatch", Con::getVariable("ServerInfo::GameType"));
         EXPECT_STREQ("Capture", Con::getVariable("ServerInfo::MissionType"));
         EXPECT_STREQ("Round 3", Con::getVariable("ServerInfo::State"));
         EXPECT_STREQ("Welcome", Con::getVariable("ServerInfo::Info"));
         EXPECT_EQ(4, Con::getIntVariable("ServerInfo::PlayerCount"));
         EXPECT_EQ(16, Con::getIntVariable("ServerInfo::MaxPlayers"));
         EXPECT_EQ(2, Con::getIntVariable("ServerInfo::BotCount"));
         EXPECT_EQ(1800, Con::getIntVariable("ServerInfo::Version"));
         EXPECT_EQ(412, Con::getIntVariable("ServerInfo::CPUSpeed"));
         // The answer arrives while the clock stands still, so the ping is exactly 0.
         EXPECT_EQ(0, Con::getIntVariable("ServerInfo::Ping"));
         EXPECT_EQ((S32)(StatusResponded | StatusDedicated), Con::getIntVariable("ServerInfo::Status"));
         EXPECT_TRUE(Con::getBoolVariable("ServerInfo::Dedicated"));
         EXPECT_FALSE(Con::getBoolVariable("ServerInfo::Password"));
         EXPECT_FALSE(Con::getBoolVariable("ServerInfo::Favorite"));
      }
      else
         EXPECT_STREQ("CTF", Con::getVariable("ServerInfo::GameType"));
   }
   EXPECT_EQ((std::set<std::string>{"Alpha", "Bravo"}), names);
}

TEST_F(ServerQueryClientTest, LanQueryWithNoAnswerEndsAfterOnePingTime)
{
   queryLanServers(28000, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
   EXPECT_TRUE(saw("LAN server ping: IP:Broadcast:28000..."));
   std::vector<Datagram> out = sent();
   ASSERT_EQ(1u, out.size());
   EXPECT_TRUE(isBroadcast(out[0].to));
   // Type 14 is the ping request, sent with no flags.
   EXPECT_EQ((std::vector<U8>{14, 0}), std::vector<U8>(out[0].bytes.begin(), out[0].bytes.begin() + 2));
   // The broadcast is waited on for just over 800 ms: at 800 the query is still open, two
   // milliseconds later it is over.
   step(800);
   EXPECT_NE("done|No servers found.|1", lastStatus());
   step(2);
   EXPECT_EQ("done|No servers found.|1", lastStatus());
   EXPECT_TRUE(sent().empty());
}

TEST_F(ServerQueryClientTest, UnknownPingAnswersCountOnlyWhileTheBroadcastIsOut)
{
   FakeMaster& m = addMaster("1:127.0.0.1:27001", 27001);
   // The master lists one server, whose 50 ms delay keeps the query running while the stranger's
   // answer comes in.
   m.packets = {{ip(127, 0, 0, 2, 28000)}};
   addServer(2).delay = 50;
   masterQuery();
   serve();
   // A stranger's answer in the middle of a master query is no server.
   receive(ip(127, 0, 0, 66, 28000), pingResponse(0, 0, PingFields()));
   ASSERT_TRUE(pumpUntilDone());
   // An index of -1 means that the line was not logged: no ping went to the stranger, and the
   // final count is one.
   EXPECT_EQ(-1, lineIndex("Pinging Server IP:127.0.0.66:28000 (3)..."));
   EXPECT_EQ("done|One server found.|1", lastStatus());
}

//------------------------------------------------------------------ master servers

TEST_F(ServerQueryClientTest, DeadMastersGetThreeRequestsEachThenTheQueryGivesUp)
{
   // Region 1 matches the client's mask and region 2 does not, so the first master is used up
   // before the second is tried.
   addMaster("1:127.0.0.1:27001", 27001).alive = false;
   addMaster("2:127.0.0.1:27002", 27002).alive = false;
   masterQuery();
   // Two masters with three requests of two seconds each take about 12 seconds, so the limit has
   // to lie above that.
   ASSERT_TRUE(pumpUntilDone(15000));
   EXPECT_TRUE(saw("Found master server IP:127.0.0.1:27001 in same region."));
   ASSERT_EQ(3u, masters[0].requests.size());
   // The wait is measured on the virtual clock: longer than 2000 ms, with two milliseconds allowed
   // for stepping.
   EXPECT_GT(masters[0].requestTimes[1] - masters[0].requestTimes[0], 2000u);
   EXPECT_LE(masters[0].requestTimes[1] - masters[0].requestTimes[0], 2002u);
   EXPECT_GT(masters[0].requestTimes[2] - masters[0].requestTimes[1], 2000u);
   EXPECT_TRUE(saw("Requesting the server list from master server IP:127.0.0.1:27001 (2 tries left)..."));
   const S32 switched = lineIndex("status update|Switching master servers...|0");
   ASSERT_GE(switched, 0);
   // Compares positions in the log: the first master's time-out has to come before the switch.
   EXPECT_LT(lineIndex("Server list request to IP:127.0.0.1:27001 timed out."), switched);
   EXPECT_TRUE(saw("No master servers found in this region, trying IP:127.0.0.1:27002."));
   ASSERT_EQ(3u, masters[1].requests.size());
   // The second master is not asked until the last request to the first has had its full two
   // seconds.
   EXPECT_GT(masters[1].requestTimes[0], masters[0].requestTimes[2] + 2000);
   EXPECT_TRUE(saw("status update|Retrying the master server...|0"));

   EXPECT_TRUE(saw("Server list request to IP:127.0.0.1:27002 timed out."));
   EXPECT_TRUE(saw("There are no more master servers to try!"));
   EXPECT_EQ("done|No master servers found.|0", lastStatus());

   // The full request: index 255 and the filter.
   const std::vector<U8>& r = masters[0].requests[0];
   ASSERT_GE(r.size(), 7u);
   EXPECT_EQ(ListRequest, r[0]);
   EXPECT_EQ(255, r[6]);
   // The filter starts with the default game type "any": its length 3, then its characters.
   EXPECT_EQ(3, r[7]);
   EXPECT_EQ('a', r[8]);
}

TEST_F(ServerQueryClientTest, NoMasterServersAtAll)
{
   // Without any master the query ends at once, with the same two texts apart from the exclamation
   // mark, and sends nothing.
   masterQuery();
   EXPECT_TRUE(saw("No master servers found"));
   EXPECT_TRUE(saw("No master servers found!"));
   EXPECT_TRUE(sent().empty());
}

TEST_F(ServerQueryClientTest, LostListPacketIsAskedForFourTimesThenGivenUp)
{
   FakeMaster& m = addMaster("1:127.0.0.1:27001", 27001);
   m.packets = {{ip(127, 0, 0, 2, 28000)}, {ip(127, 0, 0, 3, 28000)}, {ip(127, 0, 0, 4, 28000)}};
   // Index 1 is the second of three packets. The log counts from 1, so it shows up there as #2.
   m.withheld = {1};
   addServer(2);
   addServer(3);
   addServer(4);
   masterQuery();
   ASSERT_TRUE(pumpUntilDone(15000));
   EXPECT_TRUE(saw("Received server list packet 1 of 3 from the master server (1 servers)."));
   EXPECT_TRUE(saw("Received server list packet 3 of 3 from the master server (1 servers)."));
   std::vector<U32> rerequests;
   // The first request asks for index 255, so those asking for index 1 are exactly the repeats for
   // the lost packet.
   for (size_t i = 0; i < masters[0].requests.size(); i++)
      if (masters[0].requests[i][6] == 1)
         rerequests.push_back(masters[0].requestTimes[i]);
   ASSERT_EQ(4u, rerequests.size());
   for (size_t i = 1; i < rerequests.size(); i++)
   {
      // Each repeat follows the one before after a little more than one second, by 31 ms at the
      // most.
      EXPECT_GT(rerequests[i] - rerequests[i - 1], 1000u);
      EXPECT_LE(rerequests[i] - rerequests[i - 1], 1031u);
   }
   EXPECT_TRUE(saw("Rerequesting server list packet #2..."));
   EXPECT_TRUE(saw("Server list packet #2 timed out."));
   EXPECT_TRUE(saw("Querying Server IP:127.0.0.2:28000 (3)..."));
   EXPECT_TRUE(saw("Querying Server IP:127.0.0.4:28000 (3)..."));
   // This server is up and would answer, but it is named only in the lost packet, so the client
   // cannot know of it.
   EXPECT_EQ(-1, lineIndex("Pinging Server IP:127.0.0.3:28000 (3)..."));
   EXPECT_EQ("done|2 servers found.|1", lastStatus());
}

TEST_F(ServerQueryClientTest, ListsComeOnlyFromTheMasterAskedWithItsKey)
{
   FakeMaster& m = addMaster("1:127.0.0.1:27001", 27001);
   // The master stays silent so that the test can write the answers itself, around the key word of
   // the real request.
   m.alive = false;
   masterQuery();
   std::vector<Datagram> out = sent();
   ASSERT_EQ(1u, out.size());
   const U32 keyWord = keyWordOf(out[0].bytes);
   const std::vector<NetAddress> list = {ip(127, 0, 0, 2, 28000)};

   // Each of the three answers is wrong in one point: the lower half of the key word, its upper
   // half with the session, or the host. None may add to the list or cause a ping.
   receive(m.address, listResponse(keyWord ^ 1, 0, 1, list));
   receive(m.address, listResponse(keyWord ^ 0x10000, 0, 1, list));
   receive(ip(127, 0, 0, 5, 27001), listResponse(keyWord, 0, 1, list));
   EXPECT_EQ(-1, lineIndex("Received server list packet 1 of 1 from the master server (1 servers)."));
   EXPECT_TRUE(sentOf(GamePingRequest, ip(127, 0, 0, 2, 28000)).empty());

   // The master's machine answering from another port is the master.
   receive(ip(127, 0, 0, 1, 40000), listResponse(keyWord, 0, 1, list));
   EXPECT_TRUE(saw("Received server list packet 1 of 1 from the master server (1 servers)."));
   EXPECT_EQ(1u, sentOf(GamePingRequest, ip(127, 0, 0, 2, 28000)).size());
}

TEST_F(ServerQueryClientTest, GameTypesComeOnlyFromPreferenceMasters)
{
   addMaster("1:127.0.0.1:27001", 27001);
   // The callbacks echo what they are given, so the log shows both the names and the order: each
   // list is cleared before it is filled.
   Con::evaluate("function onClearGameTypes() { echo(\"clear games\"); }"
                 "function onAddGameType(%t) { echo(\"game \" @ %t); }"
                 "function onClearMissionTypes() { echo(\"clear missions\"); }"
                 "function onAddMissionType(%t) { echo(\"mission \" @ %t); }");
   // Two counted lists of strings follow the header, the game types first and then the mission
   // types.
   std::vector<U8> bytes = packet(GameTypesResponse, 0, 0, [](BitStream& out) {
      out.write((U8)2);
      out.writeCString("CTF");
      out.writeCString("Deathmatch");
      out.write((U8)1);
      out.writeCString("Capture");
   });
   // The sender's host is not among the preference masters, so the message is dropped without a
   // log line.
   receive(ip(127, 0, 0, 7, 27001), bytes);
   EXPECT_TRUE(lines().empty());

   // The host matches and the odd port 999 does not matter. No query is running either: this
   // message is accepted without having been asked for.
   receive(ip(127, 0, 0, 1, 999), bytes);
   EXPECT_EQ((std::vector<std::string>{"Received game type list from the master server.", "clear games", "game CTF",
                                       "game Deathmatch", "clear missions", "mission Capture"}),
             lines());
}

//------------------------------------------------------------------ answers and filters

TEST_F(ServerQueryClientTest, RefusedVersionsAndProtocolsMarkTheServer)
{
   // The client speaks VER1 with protocol 12. The second row's server offers 11, below what the
   // client accepts; the third demands at least 13, more than the client has.
   struct Row
   {
      const char* version;
      U32 protocol;
      U32 minProtocol;
      const char* line;
   } rows[] = {
      {"VER2", 12, 12, "Server IP:127.0.0.2:28000 is a different version."},
      {"VER1", 11, 11, "Protocol for server IP:127.0.0.2:28000 does not meet minimum protocol."},
      {"VER1", 13, 13, "You do not meet the minimum protocol for server IP:127.0.0.2:28000."},
   };
   for (const Row& row : rows)
   {
      servers.clear();
      capture.lines.clear();
      FakeServer& s = addServer(2);
      // The server is first found with acceptable answers, so that it has an entry whose status
      // can show the later refusal.
      queryLanServers(28000, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
      ASSERT_TRUE(pumpUntilDone());
      ASSERT_EQ(1u, gServerList.size()) << row.line;

      // Changed through the reference after the first query, so the refusal is met during the
      // refresh.
      s.ping.version = row.version;
      s.ping.protocol = row.protocol;
      s.ping.minProtocol = row.minProtocol;
      // Drops the first query's "done", on which the wait below would otherwise return
      // immediately.
      capture.lines.clear();
      querySingleServer(&s.address, 0);
      ASSERT_TRUE(pumpUntilDone()) << row.line;
      EXPECT_TRUE(saw(row.line)) << row.line;
      ASSERT_EQ(1u, gServerList.size());
      // A refused server keeps its entry but is marked as timed out.
      EXPECT_EQ((U32)StatusTimedOut, gServerList[0].status) << row.line;
      EXPECT_TRUE(sentOf(GameInfoRequest, s.address).empty());
   }
}

TEST_F(ServerQueryClientTest, FilterRules)
{
   // Each row sets one limit against an otherwise ordinary server with 4 players, 2 bots, a CPU
   // speed of 412 and version 1800. So a minimum of 5 players fails, as does a maximum of 3, a
   // maximum of 1 bot or a minimum speed of 500. Filter flag 1 wants a dedicated server, 2 one
   // without a password, and 0x80 one of at least the client's version.
   struct Row
   {
      const char* rule;
      const char* gameType;
      const char* missionType;
      U8 minPlayers, maxPlayers, maxBots;
      U32 maxPing;
      U16 minCPU;
      U8 filterFlags;
      // Adjusts the server before the query. The lambdas capture nothing, which is what lets them
      // convert to a plain function pointer.
      void (*server)(FakeServer&);
      const char* line;   ///< null: the server passes
   } rows[] = {
      {"max ping", "any", "any", 0, 255, 16, 5, 0, 0, [](FakeServer& s) { s.delay = 20; },
       "Server IP:127.0.0.2:28000 filtered out by maximum ping."},
      {"version", "any", "any", 0, 255, 16, 0, 0, 0x80, [](FakeServer& s) { s.ping.versionNumber = 1799; },
       "Server IP:127.0.0.2:28000 filtered out by version number."},
      {"same version", "any", "any", 0, 255, 16, 0, 0, 0x80, [](FakeServer&) {}, nullptr},
      {"dedicated", "any", "any", 0, 255, 16, 0, 0, 1, [](FakeServer& s) { s.info.status = 0; },
       "Server IP:127.0.0.2:28000 filtered out by dedicated flag."},
      {"no password", "any", "any", 0, 255, 16, 0, 0, 2, [](FakeServer& s) { s.info.status = 3; },
       "Server IP:127.0.0.2:28000 filtered out by no-password flag."},
      {"min players", "any", "any", 5, 255, 16, 0, 0, 0, [](FakeServer&) {},
       "Server IP:127.0.0.2:28000 filtered out by player count."},
      {"max players", "any", "any", 0, 3, 16, 0, 0, 0, [](FakeServer&) {},
       "Server IP:127.0.0.2:28000 filtered out by player count."},
      {"bots", "any", "any", 0, 255, 1, 0, 0, 0, [](FakeServer&) {},
       "Server IP:127.0.0.2:28000 filtered out by maximum bot count."},
      {"cpu", "any", "any", 0, 255, 16, 0, 500, 0, [](FakeServer&) {},
       "Server IP:127.0.0.2:28000 filtered out by minimum CPU speed."},
      {"any in any case", "ANY", "Any", 0, 255, 16, 0, 0, 0, [](FakeServer&) {}, nullptr},
      {"type case", "deathMATCH", "CAPTURE", 0, 255, 16, 0, 0, 0, [](FakeServer&) {}, nullptr},
      {"game type", "CTF", "any", 0, 255, 16, 0, 0, 0, [](FakeServer&) {},
       "Server IP:127.0.0.2:28000 filtered out by rules set. (CTF:Deathmatch)"},
      {"mission type", "any", "Hunt", 0, 255, 16, 0, 0, 0, [](FakeServer&) {},
       "Server IP:127.0.0.2:28000 filtered out by mission type. (Hunt:Capture)"},
   };
   for (const Row& row : rows)
   {
      servers.clear();
      // Starting with no masters makes the new one Pref::Master0 again, so rows do not add up to a
      // list of masters.
      masters.clear();
      capture.lines.clear();
      FakeMaster& m = addMaster("1:127.0.0.1:27001", 27001);
      m.packets = {{ip(127, 0, 0, 2, 28000)}};
      row.server(addServer(2));
      masterQuery(row.gameType, row.missionType, row.minPlayers, row.maxPlayers, row.maxBots, row.maxPing,
                  row.minCPU, row.filterFlags);
      ASSERT_TRUE(pumpUntilDone()) << row.rule;
      if (row.line)
      {
         EXPECT_TRUE(saw(row.line)) << row.rule;
         // A filtered server is taken out of the list altogether, unlike one that timed out or was
         // refused on a refresh.
         EXPECT_EQ(0u, gServerList.size()) << row.rule;
         EXPECT_EQ("done|No servers found.|1", lastStatus()) << row.rule;
      }
      else
      {
         ASSERT_EQ(1u, gServerList.size()) << row.rule;
         EXPECT_EQ("done|One server found.|1", lastStatus()) << row.rule;
         // Matching ignores case, but the entry keeps the server's own spelling even when the
         // query said "CAPTURE".
         EXPECT_EQ("Capture", *gServerList[0].missionType) << row.rule;
      }
   }
}

TEST_F(ServerQueryClientTest, ProgressFollowsTheCounts)
{
   FakeMaster& m = addMaster("1:127.0.0.1:27001", 27001);
   m.packets = {{ip(127, 0, 0, 2, 28000), ip(127, 0, 0, 3, 28000), ip(127, 0, 0, 4, 28000)}};
   addServer(2);
   // Different delays make the answers arrive one at a time, so each one produces a progress line
   // of its own.
   addServer(3).delay = 10;
   addServer(4).delay = 20;
   masterQuery();
   ASSERT_TRUE(pumpUntilDone());
   std::vector<std::string> progress;
   for (const std::string& s : statuses())
      if (s.rfind("ping|", 0) == 0 || s.rfind("query|", 0) == 0)
         progress.push_back(s);
   // Pings fill the first half and info queries the second. With 2 of 3 pings left the progress is
   // 1/3 of 0.5 = 0.166667; with 2 of 3 queries left it is 0.5 + 0.166667 = 0.666667.
   EXPECT_EQ((std::vector<std::string>{
                "ping|Pinging servers: 2 left...|0.166667", "ping|Pinging servers: 1 left...|0.333333",
                "ping|Pinging servers: 0 left...|0.5", "query|Querying servers: 2 left...|0.666667",
                "query|Querying servers: 1 left...|0.833333", "query|Querying servers: 0 left...|1"}),
             progress);
}

TEST_F(ServerQueryClientTest, FavouritesAreQueuedWithTheirNames)
{
   // A negative count is corrected in the preference itself as soon as a query reads it.
   Con::setIntVariable("$pref::Client::ServerFavoriteCount", -1);
   queryLanServers(28000, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
   EXPECT_EQ(0, Con::getIntVariable("$pref::Client::ServerFavoriteCount"));
   // Ends the query that was started just for the count, so the next one begins afresh.
   ServerQuery::cancelServerQuery();

   addServer(2).ping.name = "Not this name";
   FakeServer& quiet = addServer(5);
   quiet.answersPings = false;
   Con::setIntVariable("$pref::Client::ServerFavoriteCount", 4);
   // The name and the address are separated by a tab. The name is cut to 24 characters and is kept
   // over the name that the server reports.
   Con::setVariable("Pref::Client::ServerFavorite0", "A favourite whose name is too long\tIP:127.0.0.2:28000");
   // Without a tab, or with an empty name as in the next entry, a favourite is skipped and gets no
   // ping.
   Con::setVariable("Pref::Client::ServerFavorite1", "No tab 127.0.0.3:28000");
   Con::setVariable("Pref::Client::ServerFavorite2", "\t127.0.0.4:28000");
   // Port 28001 is not the one being broadcast to, so a ping there can only come from the
   // favourite entry. No scripted server listens on it, hence the time-out.
   Con::setVariable("Pref::Client::ServerFavorite3", "Quiet\t127.0.0.5:28001");
   sent();
   queryLanServers(28000, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
   EXPECT_EQ(1u, sentOf(GamePingRequest, ip(127, 0, 0, 5, 28001)).size());
   ASSERT_TRUE(pumpUntilDone());
   EXPECT_TRUE(saw("Ping to server IP:127.0.0.5:28001 timed out."));
   EXPECT_EQ(-1, lineIndex("Pinging Server IP:127.0.0.3:28000 (3)..."));
   EXPECT_EQ(-1, lineIndex("Pinging Server IP:127.0.0.4:28000 (3)..."));
   ASSERT_EQ(2u, gServerList.size());
   EXPECT_EQ("A favourite whose name i", *gServerList[0].name);
   EXPECT_TRUE(gServerList[0].isFavorite);
   // A favourite that does not answer stays listed, marked as timed out.
   EXPECT_EQ((U32)StatusTimedOut, gServerList[1].status);
   EXPECT_TRUE(setServerInfo(0));
   EXPECT_TRUE(Con::getBoolVariable("ServerInfo::Favorite"));
   // SetUp resets the count but not the entries, so they are emptied here.
   for (U32 i = 0; i < 4; i++)
      Con::setVariable(("Pref::Client::ServerFavorite" + std::to_string(i)).c_str(), "");
}

TEST_F(ServerQueryClientTest, SetServerInfoOutsideTheListChangesNothing)
{
   addServer(2);
   queryLanServers(28000, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
   ASSERT_TRUE(pumpUntilDone());
   // Fills the variables from a real server first, so there are values that a bad index could
   // spoil.
   ASSERT_STREQ("1", Con::evaluate("return setServerInfo(0);"));
   const char* names[] = {"Status", "Address", "Name", "GameType", "MissionName", "MissionType",
                          "State", "Info", "PlayerCount", "MaxPlayers", "BotCount", "Version",
                          "Ping", "CPUSpeed", "Favorite", "Dedicated", "Password"};
   std::vector<std::string> before;
   for (const char* n : names)
      before.push_back(Con::getVariable((std::string("ServerInfo::") + n).c_str()));
   EXPECT_STREQ("0", Con::evaluate("return setServerInfo(-1);"));
   // The count itself is the first index past the end, here 1.
   EXPECT_STREQ("0", Con::evaluate("return setServerInfo(getServerCount());"));
   for (size_t i = 0; i < before.size(); i++)
      EXPECT_EQ(before[i], Con::getVariable((std::string("ServerInfo::") + names[i]).c_str())) << names[i];
}

TEST_F(ServerQueryClientTest, RefreshUpdatesOneServerAndKeepsTheOthers)
{
   FakeServer& a = addServer(2);
   addServer(3).info.info = "Other";
   queryLanServers(28000, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
   ASSERT_TRUE(pumpUntilDone());
   ASSERT_EQ(2u, gServerList.size());
   // Finds the refreshed server by address, as either may have answered first; 1 - ia is then the
   // other one.
   const size_t ia = Net::compareAddresses(&gServerList[0].address, &a.address) ? 0 : 1;

   // The scripted server reports the new values from its next answer on.
   a.info.players = 9;
   a.info.statusText = "Round 4";
   a.delay = 5;
   capture.lines.clear();
   Con::evaluate("querySingleServer(\"127.0.0.2:28000\", 0);");
   // The entry is marked as updating right away, before an answer has come.
   EXPECT_EQ((U32)StatusUpdating, gServerList[ia].status);
   EXPECT_EQ("start|Refreshing server...|0", statuses().front());
   ASSERT_TRUE(pumpUntilDone());
   ASSERT_EQ(2u, gServerList.size());
   EXPECT_EQ(9, gServerList[ia].numPlayers);
   EXPECT_EQ("Round 4", *gServerList[ia].statusString);
   EXPECT_EQ((U32)(StatusResponded | StatusDedicated), gServerList[ia].status);
   // The other server's data must come through the refresh untouched, and the final text counts
   // both entries.
   EXPECT_EQ("Other", *gServerList[1 - ia].infoString);
   EXPECT_EQ("done|2 servers found.|1", lastStatus());
}

TEST_F(ServerQueryClientTest, CancelAndStop)
{
   // Cancel: servers not yet answered time out, and nothing more is sent.
   FakeServer& a = addServer(2);
   // The server answers the ping but not the info request, so its entry stays in the querying
   // state. The 900 ms below reach past the broadcast's wait, after which that request goes out.
   a.answersInfo = false;
   queryLanServers(28000, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
   pump(900);
   ASSERT_EQ(1u, gServerList.size());
   EXPECT_TRUE(gServerList[0].status & StatusQuerying);
   Con::evaluate("cancelServerQuery();");
   EXPECT_TRUE(saw("Server query canceled."));
   EXPECT_EQ((U32)StatusTimedOut, gServerList[0].status);
   // Throws away what was sent before the cancel; five seconds of stepping then must not bring any
   // repeat.
   sent();
   step(5000);
   EXPECT_TRUE(sent().empty());
   capture.lines.clear();
   // With nothing running, a second cancel is silent.
   cancelServerQuery();
   EXPECT_FALSE(saw("Server query canceled."));

   // Stop with pings out: the pings end, the info queries go on.
   servers.clear();
   FakeServer& b = addServer(2);
   FakeServer& c = addServer(3);
   c.delay = 100;
   queryLanServers(28000, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
   pump(1);
   // After 21 ms the first server has answered its ping and the second, due at 100 ms, has not.
   // Stopping now leaves just the first to be queried, and the late answer adds no entry.
   pump(20);
   Con::evaluate("stopServerQuery();");
   ASSERT_TRUE(pumpUntilDone());
   EXPECT_EQ("done|One server found.|1", lastStatus());
   EXPECT_TRUE(Net::compareAddresses(&gServerList[0].address, &b.address));
   EXPECT_TRUE(gServerList[0].status & StatusResponded);
}

TEST_F(ServerQueryClientTest, StatusTextReadsNoFurtherThanTheDatagram)
{
   FakeServer& s = addServer(2);
   s.info.statusText = "short";
   // The length field claims 60000 bytes while the datagram holds 5. The client has to keep to
   // what is really there.
   s.info.statusLength = 60000;
   queryLanServers(28000, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
   ASSERT_TRUE(pumpUntilDone());
   ASSERT_EQ(1u, gServerList.size());
   EXPECT_EQ("short", *gServerList[0].statusString);
}

//------------------------------------------------------------------ console functions

TEST_F(ServerQueryClientTest, FunctionsAreRegisteredWithTheirUsage)
{
   // queryLanServers' usage is checked by its exact beginning and end, and
   // between them one lower-case word of 13 letters (the servers' required
   // kind), which is the registered text's own.
   static const char* const lanUsageHead =
      "( port , flags , gametype , missiontype , minplayers , maxplayers , maxbots , regionmask , maxping , mincpu , "
      "filterflags ) Use the queryLANServers function to establish whether any game servers of the required ";
   static const char* const lanUsageTail =
      "(s) are available on the local area network (LAN).\n@param port Look for any game servers "
      "advertising at this port. Set to 0 if you don't care what port the game server is using.\n@param flags Look "
      "for any game servers with these special flags set. Set to 0 for no flags.\n@param gametype Look for any game "
      "servers playing a game type that matches this string. Set to the NULL string to look for any game "
      "type.\n@param missiontype Look for any game servers playing a mission type that matches this string. Set to "
      "the NULL string to look for any mission type.\n@param minplayers Look for any game servers with this number "
      "of players or more. Set to 0 for no lower limit.\n@param maxplayers Look for any game servers with this "
      "number of players or fewer. Set to 0 for no upper limit.\n@param maxbots Look for any game servers with this "
      "number of AI controlled players or fewer. Set to 0 for no limit.\n@param regionmask Look for any master "
      "servers, on our master server list, in this region. Set to 0 to examine all regions.\n@param maxping Look for "
      "any game servers with a PING rate equal to or lower than this. Set to 0 for no upper PING limit.\n@param "
      "mincpu Look for any game servers with a CPU (clock speed) equal or greater than this. Set to 0 for no CPU "
      "(clock speed) limit.\n@param filterflags Look for any game servers with this game version number or higher. "
      "Set to 0 to find all versions.\n@return No return value.\n@sa getServerCount, queryMasterServer, "
      "setServerInfo, stopServerQuery";
   const size_t lanUsageWordLength = 13;
   // Function names are compared as string table entries, so the name is interned before the
   // lookup.
   Namespace::Entry* lan = Namespace::global()->lookupLocal(StringTable->insert("queryLanServers"));
   ASSERT_NE(nullptr, lan);
   ASSERT_NE(nullptr, lan->mUsage);
   const std::string lanUsage = lan->mUsage;
   const std::string head = lanUsageHead, tail = lanUsageTail;
   // This must end the test on a mismatch: with the total length known, head, word and tail
   // neither overlap nor run past the end in the checks that follow.
   ASSERT_EQ(head.size() + lanUsageWordLength + tail.size(), lanUsage.size());
   EXPECT_EQ(head, lanUsage.substr(0, head.size()));
   EXPECT_EQ(tail, lanUsage.substr(lanUsage.size() - tail.size()));
   for (size_t i = head.size(); i < head.size() + lanUsageWordLength; i++)
      EXPECT_TRUE(lanUsage[i] >= 'a' && lanUsage[i] <= 'z') << "character " << i << " of the word";

   // The argument counts include the function's own name, so the 12 of queryLanServers stands for
   // eleven arguments. The first row takes over the registered usage, which was checked piece by
   // piece above.
   const RegistrationRow rows[] = {
      {"queryLanServers", 12, 12, lan->mUsage},
      {"queryMasterServer", 11, 11,
       "( flags , gametype , missiontype , minplayers , maxplayers , maxbots , regionmask , maxping , mincpu , "
       "filterflags ) Use the queryMasterServer function to query all master servers in the master server list and "
       "to establish if they are aware of any game servers that meet the specified requirements, as established by "
       "the arguments passed to this function.\nIn order for this function to do anything, a list of master servers "
       "must have been previously specified. This list may contain one or more server addresses. A call to this "
       "function will search all servers in the list. To specify a list, simply create a set of array entries like "
       "this:\n$pref::Master[0] = \"2:192.168.123.15:28002\";\n$pref::Master[1] = \"2:192.168.123.2:28002\";\nThe "
       "format of these values is ==> Region Number : IP Address : Port Number\nThese values should be specified in "
       "either the client's or the server's preferences file (prefs.cs). You may specifiy it elsewhere, however be "
       "sure that it is specified prior to this function being called and before any other functions that rely on "
       "it.\n@param flags Look for any game servers with these special flags set. Set to 0 for no flags.\n@param "
       "gametype Look for any game servers playing a game type that matches this string. Set to the NULL string to "
       "look for any game type.\n@param missiontype Look for any game servers playing a mission type that matches "
       "this string. Set to the NULL string to look for any mission type.\n@param minplayers Look for any game "
       "servers with this number of players or more. Set to 0 for no lower limit.\n@param maxplayers Look for any "
       "game servers with this number of players or fewer. Set to 0 for no upper limit.\n@param maxbots Look for any "
       "game servers with this number of AI controlled players or fewer. Set to 0 for no limit.\n@param regionmask "
       "Look for any master servers, on our master server list, in this region. Set to 0 to examine all "
       "regions.\n@param maxping Look for any game servers with a PING rate equal to or lower than this. Set to 0 for "
       "no upper PING limit.\n@param mincpu Look for any game servers with a CPU (clock speed) equal or greater than "
       "this. Set to 0 for no CPU (clock speed) limit.\n@param filterflags Look for any game servers with this game "
       "version number or higher. Set to 0 to find all versions.\n@return No return value.\n@sa getServerCount, "
       "queryLANServers, setServerInfo, startHeartbeat, stopServerQuery"},
      {"querySingleServer", 3, 3,
       "( address [ , flags ] ) Use the querySingleServer function to re-query a previously queried lan server, OR a "
       "game server found with queryLANServers or with queryMasterServer and selected with setServerInfo. This will "
       "refresh the information stored by KVX about this server. It will not however modify the values of the "
       "$ServerInfo::* global variables.\n@param address The IP address and Port to re-query, i.e. "
       "\"192.168.123.2:28000\".\n@param flags No longer used.\n@return No return value.\n@sa getServerCount, "
       "queryLANServers, queryMasterServer, setServerInfo, stopServerQuery"},
      {"cancelServerQuery", 1, 1,
       "() Use the cancelServerQuery function to cancel a previous query*() call.\n@return No return value.\n@sa "
       "queryLANServers, queryMasterServer, querySingleServer"},
      {"stopServerQuery", 1, 1,
       "() Use the stopServerQuery function to cancel any outstanding server queries.\n@return No return "
       "value.\n@sa queryLANServers, queryMasterServer, querySingleServer"},
      {"getServerCount", 1, 1,
       "() Use the getServerCount function to determine the number of game servers found on the last "
       "queryLANServers() or queryMasterServer() call.\nThis value is important because it allows us to properly "
       "index when calling setServerInfo().\n@return Returns a numeric value equal to the number of game servers "
       "found on the last queryLANServers() or queryMasterServer() call. Returns 0 if the function was not called, "
       "or none were found.\n@sa queryLANServers, queryMasterServer, setServerInfo"},
      {"setServerInfo", 2, 2,
       "( index ) Use the setServerInfo function to set the values of the $ServerInfo::* global variables with "
       "information for a server found with queryLANServers or with queryMasterServer.\n@param index The index of "
       "the server to get information about.\n@return Will return true if the information was successfully set, "
       "false otherwise.\n@sa getServerCount, queryLANServers, queryMasterServer, querySingleServer"},
      {"startHeartbeat", 1, 1,
       "() Use the startHeartbeat function to start advertising this game serer to any master servers on the master "
       "server list.\nIn order for this function to do anything, a list of master servers must have been previously "
       "specified. This list may contain one or more server addresses. Once this function is called, the game server "
       "will re-advertise itself to all the master servers on its master server lits every two minutes. To specify "
       "a list, simply create a set of array entries like this:\n$pref::Master[0] = "
       "\"2:192.168.123.15:28002\";\n$pref::Master[1] = \"2:192.168.123.2:28002\";\nThe format of these values is "
       "==> Region Number : IP Address : Port Number\nThese values should be specified in either the client's or "
       "the server's preferences file (prefs.cs). You may specifiy it elsewhere, however be sure that it is "
       "specified prior to this function being called and before any other functions that rely on it.\n@return No "
       "return value.\n@sa queryMasterServer, stopHeartbeat"},
      {"stopHeartbeat", 1, 1,
       "() Use the startHeartbeat function to stop advertising this game serer to any master servers on the master "
       "server list.\n@return No return value.\n@sa queryMasterServer, startHeartbeat"},
   };
   expectRegistrations(Namespace::global(), rows);

   // One argument too few or too many: the warning and the usage, nothing run.
   for (const RegistrationRow& row : rows)
      for (S32 count : {row.minArgs - 1, row.maxArgs + 1})
      {
         // A function without arguments has a minimum of 1, and one less would be a call without
         // even a name.
         if (count < 1)
            continue;
         // The arguments are plain "1"s because the call must be turned away by their number
         // before they are read.
         std::vector<const char*> argv((size_t)count, "1");
         argv[0] = row.name;
         capture.lines.clear();
         EXPECT_STREQ("", Con::execute(count, argv.data()));
         const std::string call = std::string(row.name) + " with " + std::to_string(count);
         EXPECT_TRUE(saw(std::string("::") + row.name + " - wrong number of arguments.")) << call;
         EXPECT_TRUE(saw(std::string("usage: ") + row.usage)) << call;
         // A query that ran in spite of the wrong count would have given itself away by sending
         // something.
         EXPECT_TRUE(sent().empty()) << call;
      }
}

TEST_F(ServerQueryClientTest, ListRequestCarriesTheFilterCutToItsFieldWidths)
{
   // The silent master keeps the query at its first request, which is the only datagram wanted
   // here.
   addMaster("1:127.0.0.1:27001", 27001).alive = false;
   // Three values are too large for their fields and wrap: 261 becomes 5 and 258 becomes 2 in one
   // byte, and 65537 becomes 1 in two bytes.
   Con::evaluate("queryMasterServer(2, \"CTF\", \"Hunt\", 261, 258, 17, 7, 0, 65537, 129);");
   std::vector<Datagram> out = sentOf(ListRequest, masters[0].address);
   ASSERT_EQ(1u, out.size());
   const U32 keyWord = keyWordOf(out[0].bytes);
   EXPECT_EQ(getPingSession(), keyWord >> 16);
   // After the header come index 255, the two types with their lengths, players 5 and 2, region
   // mask 7 and version 1800 in four bytes each, filter flags 129, 17 bots, CPU speed 1 in two
   // bytes, and a closing zero. The session sits in the upper half of the key word.
   std::vector<U8> expected = {6, 2, (U8)keyWord, (U8)(keyWord >> 8), (U8)(keyWord >> 16), (U8)(keyWord >> 24),
                               255, 3, 'C', 'T', 'F', 4, 'H', 'u', 'n', 't', 5, 2, 7, 0, 0, 0,
                               0x08, 0x07, 0, 0, 129, 17, 1, 0, 0};
   EXPECT_EQ(expected, out[0].bytes);
}

TEST_F(ServerQueryClientTest, QueryProgressIsHalfWayWhenNoQueryWasStarted)
{
   // A refresh restarts the counts while an earlier info query is still out.
   FakeServer& s = addServer(2);
   // The ping answer comes at 500 ms and the info request goes out once the broadcast's wait of
   // some 800 ms is over. Its answer, 300 ms later, therefore falls after the refresh at 1100 ms.
   s.delay = 500;
   s.infoDelay = 300;
   queryLanServers(28000, 0, "", "", 0, 255, 16, 0, 0, 0, 0);
   pump(1100);
   ASSERT_EQ(1u, gServerList.size());
   querySingleServer(&s.address, 0);
   capture.lines.clear();
   // Long enough for the old info answer but not for the refresh's ping, which is answered 500 ms
   // after it was sent.
   pump(250);
   // The refresh has started no info query of its own, so there is no share to work out, and the
   // second half of the progress stays at its start, 0.5.
   EXPECT_EQ((std::vector<std::string>{"query|Querying servers: 0 left...|0.5"}), statuses());
}
