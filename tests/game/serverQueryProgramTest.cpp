// The server query between korvane processes and a scripted master server
// on the loopback: two game servers bound to 127.0.0.2 and 127.0.0.3 on one
// port answer a client whose broadcast the launcher sends to those two
// addresses; a game server's heartbeat reaches the master on the stepped
// clock; a client asks the master again for a list packet it withholds.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platformLinux/testTempDir.h"
#include "programRunner.h"

using namespace ProgramTests;

namespace
{
/// The scripted master (tests/game/net/peers/fakeMaster.py), started with
/// its list and stopped with the test; it records every datagram it gets.
struct FakeMaster
{
   pid_t pid = -1;
   int port = 0;
   std::string recordFile;

   FakeMaster(const std::string& record, const std::string& list, const std::string& withheld)
      : recordFile(record)
   {
      std::string data = KORVANE_TEST_DATA;
      std::string script = data.substr(0, data.rfind('/')) + "/game/net/peers/fakeMaster.py";
      int out[2];
      if (::pipe(out) != 0)
         return;
      pid = ::fork();
      if (pid == 0)
      {
         ::dup2(out[1], 1);
         ::close(out[0]);
         ::execlp("python3", "python3", script.c_str(), recordFile.c_str(), list.c_str(), withheld.c_str(),
                  (char*)nullptr);
         ::_exit(127);
      }
      ::close(out[1]);
      char line[32] = {};
      size_t n = 0;
      while (n + 1 < sizeof(line) && ::read(out[0], line + n, 1) == 1 && line[n] != '\n')
         n++;
      ::close(out[0]);
      port = std::atoi(line);
   }
   ~FakeMaster()
   {
      if (pid > 0)
      {
         ::kill(pid, SIGTERM);
         ::waitpid(pid, nullptr, 0);
      }
   }

   struct Received
   {
      int ms;
      std::string hex;
   };
   /// What it got so far, waiting up to a second for `atLeast` datagrams.
   std::vector<Received> received(size_t atLeast = 0) const
   {
      std::vector<Received> out;
      for (int wait = 0; wait < 20; wait++)
      {
         out.clear();
         std::ifstream in(recordFile);
         Received r;
         int senderPort;
         while (in >> r.ms >> senderPort >> r.hex)
            out.push_back(r);
         if (out.size() >= atLeast)
            break;
         usleep(50000);
      }
      return out;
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

/// Waits up to 30 s until the servers hold the port on both addresses; a
/// datagram sent after that waits in their sockets until they read it. The
/// kernel's socket list is read rather than binding to test the port, which
/// could take it from a server starting at that moment.
bool serversBoundOnBoth(int port)
{
   char first[32], second[32];
   std::snprintf(first, sizeof(first), "0200007F:%04X", port);
   std::snprintf(second, sizeof(second), "0300007F:%04X", port);
   for (int wait = 0; wait < 600; wait++)
   {
      std::ifstream list("/proc/net/udp");
      bool seenFirst = false, seenSecond = false;
      std::string word;
      while (list >> word)
      {
         seenFirst = seenFirst || word == first;
         seenSecond = seenSecond || word == second;
      }
      if (seenFirst && seenSecond)
         return true;
      usleep(50000);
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
   auto serverScript = [&](const char* bind, const char* name) {
      return std::string("$pref::iPhone::UsesNetwork = 1;\n$Pref::Net::BindAddress = \"") + bind +
             "\";\nsetNetPort(" + portText + ");\nallowConnections(true);\n$Pref::Server::Name = \"" + name +
             "\";\n$Server::GameType = \"Deathmatch\";\n$Server::MissionType = \"Capture\";\n"
             "$Server::MissionName = \"levels/" + name + ".mis\";\n$Server::PlayerCount = 2;\n"
             "$Pref::Server::MaxPlayers = 8;\n"
             "function onServerInfoQuery() { if (!$leaving) { $leaving = 1; schedule(1500, 0, \"quit\"); }\n"
             "   return \"Playing\"; }\n"
             "schedule(30000, 0, \"quit\");\n";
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
                 "queryLanServers(" + portText + ", 0, \"\", \"\", 50, 0, 0, 0, 0, 0, 0);\n"
                 "schedule(3000, 0, \"quit\");\n");
   std::vector<std::string> env = {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")};
   auto run = [&](std::vector<std::string> args) {
      args.insert(args.begin(), {"-project", dir / "project"});
      args.push_back("--headless");
      return runProgram(args, env);
   };
   std::future<ProgramResult> a = std::async(std::launch::async, run, std::vector<std::string>{"serverA.cs"});
   std::future<ProgramResult> b = std::async(std::launch::async, run, std::vector<std::string>{"serverB.cs"});
   const bool bound = serversBoundOnBoth(port);
   ProgramResult client = run({"client.cs", "--broadcast-to=127.0.0.2,127.0.0.3"});
   ProgramResult servedA = a.get();
   ProgramResult servedB = b.get();
   ASSERT_TRUE(bound) << servedA.out << servedB.out;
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
   std::vector<FakeMaster::Received> got = master.received(3);
   ASSERT_EQ(3u, got.size());
   for (const FakeMaster::Received& r : got)
      EXPECT_EQ("160000000000", r.hex);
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
   dir.writeFile("project/client.cs",
                 "$pref::iPhone::UsesNetwork = 1;\n$Pref::Net::BindAddress = \"127.0.0.1\";\nsetNetPort(0);\n"
                 "$pref::Master[0] = \"1:127.0.0.1:" + std::to_string(master.port) + "\";\n"
                 "$pref::Net::RegionMask = 1;\n"
                 "function onServerQueryStatus(%kind, %message, %value) {\n"
                 "   echo(\"status\" SPC %kind SPC %message SPC %value);\n"
                 "   if (%kind $= \"done\") quit();\n}\n"
                 "queryMasterServer(0, \"any\", \"any\", 0, 255, 16, 0, 0, 0, 0);\n"
                 "schedule(20000, 0, \"quit\");\n");
   std::vector<std::string> env = {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")};
   ProgramResult client = runProgram({"-project", dir / "project", "client.cs", "--headless"}, env);
   EXPECT_EQ(0, client.exitCode) << client.err;
   std::vector<std::string> lines = client.outLines();
   EXPECT_EQ(1, count(lines, "Received server list packet 1 of 3 from the master server (1 servers).")) << client.out;
   EXPECT_EQ(1, count(lines, "Received server list packet 3 of 3 from the master server (1 servers).")) << client.out;
   EXPECT_EQ(4, count(lines, "Rerequesting server list packet #2...")) << client.out;
   EXPECT_EQ(1, count(lines, "Server list packet #2 timed out.")) << client.out;
   EXPECT_EQ(1, count(lines, "Ping to server IP:127.0.0.2:" + quiet + " timed out.")) << client.out;
   EXPECT_EQ(1, count(lines, "Ping to server IP:127.0.0.4:" + quiet + " timed out.")) << client.out;
   EXPECT_EQ(0, count(lines, "Pinging Server IP:127.0.0.3:" + quiet + " (3)...")) << client.out;
   EXPECT_EQ(1, count(lines, "status done No servers found. 1")) << client.out;

   // The first request asks for every packet; then packet index 1 four times.
   std::vector<FakeMaster::Received> got = master.received(5);
   ASSERT_EQ(5u, got.size());
   EXPECT_EQ("ff", got[0].hex.substr(12, 2));
   for (size_t i = 1; i < got.size(); i++)
   {
      EXPECT_EQ("06", got[i].hex.substr(0, 2));
      EXPECT_EQ("01", got[i].hex.substr(12, 2));
      if (i > 1)
      {
         EXPECT_GE(got[i].ms - got[i - 1].ms, 900);
      }
   }
}
