// The server query between korvane processes on the loopback, on the real
// clock: two game servers bound to 127.0.0.2 and 127.0.0.3 on one port
// answer a client whose broadcast the launcher sends to those two addresses.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platformLinux/testTempDir.h"
#include "programRunner.h"

using namespace ProgramTests;

namespace
{
/// A UDP port free on 127.0.0.2 and 127.0.0.3 a moment ago.
int freeUdpPortOnBoth()
{
   for (int attempt = 0; attempt < 20; attempt++)
   {
      int first = socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      inet_pton(AF_INET, "127.0.0.2", &address.sin_addr);
      socklen_t length = sizeof(address);
      int port = 0;
      if (bind(first, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
          getsockname(first, reinterpret_cast<sockaddr*>(&address), &length) == 0)
         port = ntohs(address.sin_port);
      int second = socket(AF_INET, SOCK_DGRAM, 0);
      inet_pton(AF_INET, "127.0.0.3", &address.sin_addr);
      bool both = port && bind(second, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      close(first);
      close(second);
      if (both)
         return port;
   }
   return 0;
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
             "$Pref::Server::MaxPlayers = 8;\nfunction onServerInfoQuery() { return \"Playing\"; }\n"
             "schedule(4000, 0, \"quit\");\n";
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
   usleep(400000);
   ProgramResult client = run({"client.cs", "--broadcast-to=127.0.0.2,127.0.0.3"});
   ProgramResult servedA = a.get();
   ProgramResult servedB = b.get();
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
