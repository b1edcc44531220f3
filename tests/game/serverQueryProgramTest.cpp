// The server query between korvane processes and a scripted master server
// on the loopback: two game servers bound to 127.0.0.2 and 127.0.0.3 on one
// port answer a client whose broadcast the launcher sends to those two
// addresses; a game server's heartbeat reaches the master on the stepped
// clock; a client on the stepped clock asks the master again for a list
// packet it withholds. A stepped clock runs ahead of a peer on real time, so
// that client holds its clock until the master has answered its request;
// from then on only its own timeouts are left, which the clock passes
// without waiting.

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <future>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platformLinux/testTempDir.h"
#include "programRunner.h"

using namespace ProgramTests;

namespace
{
/// A scripted master server: a thread of the test on a UDP port of
/// 127.0.0.1 that answers a server list request (type 6) from 127.0.0.1
/// with its list, echoing the request's flags and key word: the whole list
/// for packet index 255, one packet otherwise, and never the packets named
/// as withheld. Every datagram it gets is then appended to the record file
/// as a line of hex, so a line there means the answer already waits in the
/// sender's socket.
class FakeMaster
{
public:
   /// `list` holds the packets separated by ';' and each packet's servers by
   /// ',' ("127.0.0.2:28000,127.0.0.3:28000;127.0.0.4:28000"); `withheld`
   /// the 0-based packet indices, separated by ','.
   FakeMaster(const std::string& record, const std::string& list, const std::string& withheld)
      : recordFile(record)
   {
      std::stringstream packets(list);
      std::string packet;
      while (std::getline(packets, packet, ';'))
      {
         mPackets.emplace_back();
         std::stringstream servers(packet);
         std::string server;
         while (std::getline(servers, server, ','))
         {
            in_addr ip = {};
            const size_t colon = server.find(':');
            if (colon != std::string::npos && inet_pton(AF_INET, server.substr(0, colon).c_str(), &ip) == 1)
               mPackets.back().push_back({ip, (uint16_t)std::atoi(server.c_str() + colon + 1)});
         }
      }
      std::stringstream indices(withheld);
      std::string index;
      while (std::getline(indices, index, ','))
         mWithheld.push_back(std::atoi(index.c_str()));
      std::fclose(std::fopen(recordFile.c_str(), "wb"));

      mSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_in address = loopbackAddress(0);
      socklen_t length = sizeof(address);
      if (mSocket >= 0 && ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
          ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      {
         port = ntohs(address.sin_port);
         mThread = std::thread([this] { serve(); });
      }
   }
   ~FakeMaster()
   {
      mStop = true;
      if (mThread.joinable())
         mThread.join();
      if (mSocket >= 0)
         ::close(mSocket);
   }
   FakeMaster(const FakeMaster&) = delete;
   FakeMaster& operator=(const FakeMaster&) = delete;

   int port = 0;
   const std::string recordFile;

   /// The datagrams got so far (each in hex), waiting up to five seconds for
   /// `atLeast` of them.
   std::vector<std::string> received(size_t atLeast = 0) const
   {
      std::vector<std::string> out;
      for (int wait = 0; wait < 500; wait++)
      {
         out.clear();
         std::ifstream in(recordFile);
         std::string hex;
         while (in >> hex)
            out.push_back(hex);
         if (out.size() >= atLeast)
            break;
         usleep(10000);
      }
      return out;
   }

private:
   struct Server
   {
      in_addr ip;
      uint16_t port;
   };
   std::vector<std::vector<Server>> mPackets;
   std::vector<int> mWithheld;
   int mSocket = -1;
   std::atomic<bool> mStop{false};
   std::thread mThread;

   void serve()
   {
      while (!mStop)
      {
         pollfd waiting = {mSocket, POLLIN, 0};
         if (::poll(&waiting, 1, 20) <= 0)
            continue;
         unsigned char data[2048];
         sockaddr_in sender = {};
         socklen_t length = sizeof(sender);
         const ssize_t size =
            ::recvfrom(mSocket, data, sizeof(data), 0, reinterpret_cast<sockaddr*>(&sender), &length);
         if (size <= 0)
            continue;
         if (size >= 7 && data[0] == 6 && sender.sin_addr.s_addr == htonl(INADDR_LOOPBACK))
            answerListRequest(data, sender);
         std::string hex;
         for (ssize_t i = 0; i < size; i++)
         {
            char digits[3];
            std::snprintf(digits, sizeof(digits), "%02x", data[i]);
            hex += digits;
         }
         FILE* record = std::fopen(recordFile.c_str(), "ab");
         if (record)
         {
            std::fprintf(record, "%s\n", hex.c_str());
            std::fclose(record);
         }
      }
   }

   /// Request: type, flags, key word (4 bytes), packet index. Answer: type
   /// 8, flags, key word, index, total, server count (2 bytes), then each
   /// server's address and port (2 bytes); numbers little-endian.
   void answerListRequest(const unsigned char* request, const sockaddr_in& sender)
   {
      const int asked = request[6];
      const int total = (int)mPackets.size();
      for (int index = 0; index < total; index++)
      {
         if ((asked != 255 && asked != index) ||
             std::find(mWithheld.begin(), mWithheld.end(), index) != mWithheld.end())
            continue;
         const std::vector<Server>& servers = mPackets[index];
         std::vector<unsigned char> answer = {8, request[1], request[2], request[3], request[4], request[5],
                                              (unsigned char)index, (unsigned char)total,
                                              (unsigned char)(servers.size() & 0xff),
                                              (unsigned char)(servers.size() >> 8)};
         for (const Server& server : servers)
         {
            const unsigned char* ip = reinterpret_cast<const unsigned char*>(&server.ip);
            answer.insert(answer.end(), ip, ip + 4);
            answer.push_back((unsigned char)(server.port & 0xff));
            answer.push_back((unsigned char)(server.port >> 8));
         }
         ::sendto(mSocket, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&sender),
                  sizeof(sender));
      }
   }
};

int count(const std::vector<std::string>& lines, const std::string& line)
{
   return (int)std::count(lines.begin(), lines.end(), line);
}

/// Binds a UDP socket to ip:port (0 picks one); the port it got, or 0.
/// `keep` receives the socket, or it is closed.
int bindUdp(const char* ip, int port, int* keep = nullptr)
{
   int fd = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_port = htons((uint16_t)port);
   inet_pton(AF_INET, ip, &address.sin_addr);
   socklen_t length = sizeof(address);
   int got = 0;
   if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      got = ntohs(address.sin_port);
   if (keep && got)
      *keep = fd;
   else
      close(fd);
   return got;
}

/// A UDP port free on 127.0.0.2 and 127.0.0.3 a moment ago.
int freeUdpPortOnBoth()
{
   for (int attempt = 0; attempt < 20; attempt++)
   {
      int first = -1;
      const int port = bindUdp("127.0.0.2", 0, &first);
      const bool both = port && bindUdp("127.0.0.3", port);
      if (first >= 0)
         close(first);
      if (both)
         return port;
   }
   return 0;
}

/// Reads a started program's standard output into `seen` until it has
/// printed the line `marker` (true) or ended (false).
bool readUntilLine(const StartedProgram& started, const std::string& marker, std::string& seen)
{
   char c;
   size_t lineStart = seen.size();
   while (started.out >= 0 && ::read(started.out, &c, 1) == 1)
   {
      seen += c;
      if (c != '\n')
         continue;
      if (seen.compare(lineStart, std::string::npos, marker + "\n") == 0)
         return true;
      lineStart = seen.size();
   }
   return false;
}
}

TEST(ServerQueryProgram, LanQueryFindsTwoServersThroughTheBroadcastOverride)
{
   FileTests::TestTempDir dir;
   ::mkdir((dir / "project").c_str(), 0700);
   ::mkdir((dir / "bundle").c_str(), 0700);
   ::mkdir((dir / "userdata").c_str(), 0700);
   const int port = freeUdpPortOnBoth();
   ASSERT_NE(0, port);
   const std::string portText = std::to_string(port);
   // The three processes start together. Each server prints "serving" from
   // its first pass, once it holds its port; the test then writes the first
   // file, and the client queries. Once the client has ended the test
   // writes the second, and the servers leave.
   const std::string serversUp = dir / "serversUp.txt";
   const std::string clientDone = dir / "clientDone.txt";
   auto serverScript = [&](const char* bind, const char* name) {
      return std::string("$pref::iPhone::UsesNetwork = 1;\n$Pref::Net::BindAddress = \"") + bind +
             "\";\nsetNetPort(" + portText + ");\nallowConnections(true);\n$Pref::Server::Name = \"" + name +
             "\";\n$Server::GameType = \"Deathmatch\";\n$Server::MissionType = \"Capture\";\n"
             "$Server::MissionName = \"levels/" + name + ".mis\";\n$Server::PlayerCount = 2;\n"
             "$Pref::Server::MaxPlayers = 8;\n"
             "function onServerInfoQuery() { return \"Playing\"; }\n"
             "function leaveOnceTold() { if (fileSize(\"" + clientDone + "\") > 0) quit();\n"
             "   else schedule(50, 0, \"leaveOnceTold\"); }\n"
             "leaveOnceTold();\nschedule(0, 0, \"echo\", \"serving\");\nschedule(30000, 0, \"quit\");\n";
   };
   dir.writeFile("project/serverA.cs", serverScript("127.0.0.2", "Alpha"));
   dir.writeFile("project/serverB.cs", serverScript("127.0.0.3", "Bravo"));
   dir.writeFile("project/client.cs",
                 "$pref::iPhone::UsesNetwork = 1;\n$Pref::Net::BindAddress = \"127.0.0.1\";\nsetNetPort(0);\n"
                 "function onServerQueryStatus(%kind, %message, %value) {\n"
                 "   echo(\"status\" SPC %kind SPC %message SPC %value);\n"
                 "   if (%kind !$= \"done\") return;\n"
                 "   for (%i = 0; %i < getServerCount(); %i++) { setServerInfo(%i);\n"
                 "      echo(\"found\" SPC $ServerInfo::Name SPC $ServerInfo::MissionName SPC $ServerInfo::State); }\n"
                 "   quit();\n}\n"
                 "function queryOnceTold() { if (fileSize(\"" + serversUp + "\") == 0) {\n"
                 "      schedule(20, 0, \"queryOnceTold\"); return; }\n"
                 "   queryLanServers(" + portText + ", 0, \"\", \"\", 50, 0, 0, 0, 0, 0, 0);\n"
                 "   schedule(3000, 0, \"quit\"); }\n"
                 "queryOnceTold();\nschedule(40000, 0, \"quit\");\n");
   std::vector<std::string> env = {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")};
   auto args = [&](std::vector<std::string> words) {
      words.insert(words.begin(), {"-project", dir / "project"});
      words.push_back("--headless");
      return words;
   };
   const StartedProgram serverA = startProgram(args({"serverA.cs"}), env);
   const StartedProgram serverB = startProgram(args({"serverB.cs"}), env);
   std::future<ProgramResult> c = std::async(std::launch::async, [&] {
      return runProgram(args({"client.cs", "--broadcast-to=127.0.0.2,127.0.0.3"}), env);
   });
   std::string seenA, seenB;
   const bool servingA = readUntilLine(serverA, "serving", seenA);
   const bool servingB = readUntilLine(serverB, "serving", seenB);
   // Their output is read from here on while the client runs, so no
   // process waits on a full pipe.
   std::future<ProgramResult> a = std::async(std::launch::async, finishProgram, serverA);
   std::future<ProgramResult> b = std::async(std::launch::async, finishProgram, serverB);
   dir.writeFile("serversUp.txt", "up\n");
   ProgramResult client = c.get();
   dir.writeFile("clientDone.txt", "done\n");
   ProgramResult servedA = a.get();
   ProgramResult servedB = b.get();
   servedA.out = seenA + servedA.out;
   servedB.out = seenB + servedB.out;
   ASSERT_TRUE(servingA && servingB) << servedA.out << servedA.err << servedB.out << servedB.err;
   EXPECT_EQ(0, client.exitCode) << client.err;
   EXPECT_EQ(0, servedA.exitCode) << servedA.err;
   EXPECT_EQ(0, servedB.exitCode) << servedB.err;

   std::vector<std::string> lines = client.outLines();
   auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
   EXPECT_TRUE(has("LAN server ping: IP:Broadcast:" + portText + "...")) << client.out;
   EXPECT_TRUE(has("Pinging Server IP:127.0.0.2:" + portText + " (3)...")) << client.out;
   EXPECT_TRUE(has("Pinging Server IP:127.0.0.3:" + portText + " (3)...")) << client.out;
   EXPECT_TRUE(has("status done 2 servers found. 1")) << client.out;
   EXPECT_TRUE(has("found Alpha levels/Alpha Playing")) << client.out;
   EXPECT_TRUE(has("found Bravo levels/Bravo Playing")) << client.out;
}

TEST(ServerQueryProgram, BadBroadcastOverrideIsALauncherError)
{
   ProgramResult result = runProgram({"--headless", "--broadcast-to=127.0.0.2,nowhere"});
   EXPECT_EQ(2, result.exitCode);
   EXPECT_NE(std::string::npos, result.err.find("broadcast-to")) << result.err;
}

TEST(ServerQueryProgram, HeartbeatReachesTheMasterEveryTwoMinutesOfSteppedTime)
{
   FileTests::TestTempDir dir;
   ::mkdir((dir / "project").c_str(), 0700);
   ::mkdir((dir / "bundle").c_str(), 0700);
   ::mkdir((dir / "userdata").c_str(), 0700);
   FakeMaster master(dir / "record.txt", "", "");
   ASSERT_NE(0, master.port);
   const std::string masterText = "IP:127.0.0.1:" + std::to_string(master.port);
   dir.writeFile("project/server.cs", "$pref::iPhone::UsesNetwork = 1;\n$Pref::Net::BindAddress = \"127.0.0.1\";\n"
                                      "setNetPort(0);\n$pref::Master[0] = \"1:127.0.0.1:" +
                                         std::to_string(master.port) + "\";\nstartHeartbeat();\n");
   std::vector<std::string> env = {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")};
   ProgramResult result = runProgram(
      {"-project", dir / "project", "server.cs", "--headless", "--clock=stepped", "--max-virtual-ms=250000"}, env);
   EXPECT_EQ(0, result.exitCode) << result.err;
   EXPECT_EQ(3, count(result.outLines(), "Sending heartbeat to master server [" + masterText + "]")) << result.out;
   std::vector<std::string> got = master.received(3);
   ASSERT_EQ(3u, got.size());
   for (const std::string& hex : got)
      EXPECT_EQ("160000000000", hex);
}

TEST(ServerQueryProgram, WithheldListPacketIsAskedForAgainThenGivenUp)
{
   FileTests::TestTempDir dir;
   ::mkdir((dir / "project").c_str(), 0700);
   ::mkdir((dir / "bundle").c_str(), 0700);
   ::mkdir((dir / "userdata").c_str(), 0700);
   // Servers nobody runs: their pings go unanswered.
   const std::string quiet = std::to_string(freeUdpPortOnBoth());
   FakeMaster master(dir / "record.txt",
                     "127.0.0.2:" + quiet + ";127.0.0.3:" + quiet + ";127.0.0.4:" + quiet, "1");
   ASSERT_NE(0, master.port);
   // The request goes out within queryMasterServer; the script then holds
   // the clock (no pass runs) until the master has recorded it, which it
   // does once its answer waits in the client's socket. A pass moves the
   // clock on by 20 ms; the ticks, 1 ms into each pass's span, run before
   // that pass's list packet work (every 30 ms from 0), so the last tick
   // printed gives the clock of the pass that asked for a packet again.
   dir.writeFile("project/client.cs",
                 "$pref::iPhone::UsesNetwork = 1;\n$Pref::Net::BindAddress = \"127.0.0.1\";\nsetNetPort(0);\n"
                 "$pref::Master[0] = \"1:127.0.0.1:" + std::to_string(master.port) + "\";\n"
                 "$pref::Net::RegionMask = 1;\n"
                 "function onServerQueryStatus(%kind, %message, %value) {\n"
                 "   echo(\"status\" SPC %kind SPC %message SPC %value);\n"
                 "   if (%kind $= \"done\") quit();\n}\n"
                 "function tick() { echo(\"clock\" SPC getRealTime()); schedule(20, 0, \"tick\"); }\n"
                 "queryMasterServer(0, \"any\", \"any\", 0, 255, 16, 0, 0, 0, 0);\n"
                 "for (%spins = 0; %spins < 3000000 && fileSize(\"" + master.recordFile + "\") == 0; %spins++) {}\n"
                 "if (fileSize(\"" + master.recordFile + "\") == 0) echo(\"the master did not answer\");\n"
                 "schedule(1, 0, \"tick\");\n"
                 "schedule(20000, 0, \"quit\");\n");
   std::vector<std::string> env = {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")};
   ProgramResult client =
      runProgram({"-project", dir / "project", "client.cs", "--headless", "--clock=stepped"}, env);
   EXPECT_EQ(0, client.exitCode) << client.err;
   std::vector<std::string> lines = client.outLines();
   ASSERT_EQ(0, count(lines, "the master did not answer")) << client.out;
   EXPECT_EQ(1, count(lines, "Received server list packet 1 of 3 from the master server (1 servers).")) << client.out;
   EXPECT_EQ(1, count(lines, "Received server list packet 3 of 3 from the master server (1 servers).")) << client.out;
   EXPECT_EQ(4, count(lines, "Rerequesting server list packet #2...")) << client.out;
   EXPECT_EQ(1, count(lines, "Server list packet #2 timed out.")) << client.out;
   EXPECT_EQ(1, count(lines, "Ping to server IP:127.0.0.2:" + quiet + " timed out.")) << client.out;
   EXPECT_EQ(1, count(lines, "Ping to server IP:127.0.0.4:" + quiet + " timed out.")) << client.out;
   EXPECT_EQ(0, count(lines, "Pinging Server IP:127.0.0.3:" + quiet + " (3)...")) << client.out;
   EXPECT_EQ(1, count(lines, "status done No servers found. 1")) << client.out;

   // Each request for the packet again, and the giving up, comes more than
   // the retry time of 1000 ms after the one before on the engine's clock,
   // in the first packet pass (30 ms apart) after it: the clock of the
   // pass that printed it.
   std::vector<int> sent;
   int clock = -1;
   for (const std::string& line : lines)
      if (line.rfind("clock ", 0) == 0)
         clock = std::atoi(line.c_str() + 6);
      else if (line == "Rerequesting server list packet #2..." || line == "Server list packet #2 timed out.")
         sent.push_back(clock);
   ASSERT_EQ(5u, sent.size()) << client.out;
   for (size_t i = 1; i < sent.size(); i++)
   {
      EXPECT_GT(sent[i] - sent[i - 1], 1000) << client.out;
      EXPECT_LE(sent[i] - sent[i - 1], 1000 + 30 + 20) << client.out;
   }

   // The first request asks for every packet; then packet index 1 four times.
   std::vector<std::string> got = master.received(5);
   ASSERT_EQ(5u, got.size());
   EXPECT_EQ("ff", got[0].substr(12, 2));
   for (size_t i = 1; i < got.size(); i++)
   {
      EXPECT_EQ("06", got[i].substr(0, 2));
      EXPECT_EQ("01", got[i].substr(12, 2));
   }
}
