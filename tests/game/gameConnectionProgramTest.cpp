// Two korvane processes on 127.0.0.1, on the real clock: a game client
// connects, sends a remote command with tagged and plain arguments, gets
// one back, and is dropped by the server with a reason.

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
bool hasOutLine(const ProgramResult& result, const std::string& line)
{
   for (const std::string& l : result.outLines())
      if (l == line)
         return true;
   return false;
}
}

TEST(GameConnectionProgram, ClientAndServerConnectTalkAndPart)
{
   FileTests::TestTempDir dir;
   ::mkdir((dir / "project").c_str(), 0700);
   ::mkdir((dir / "bundle").c_str(), 0700);
   ::mkdir((dir / "userdata").c_str(), 0700);
   int port = freeUdpPort();
   ASSERT_NE(0, port);
   std::string header = "$pref::iPhone::UsesNetwork = 1;\n$Pref::Net::BindAddress = \"127.0.0.1\";\n";
   dir.writeFile("project/server.cs",
                 header + "setNetPort(" + std::to_string(port) + ");\nallowConnections(true);\n" +
                    "function GameConnection::onConnectRequest(%this, %address, %name)\n"
                    "{ echo(\"onConnectRequest\" SPC getSubStr(%address, 0, 13) SPC %name); return \"\"; }\n"
                    "function GameConnection::onConnect(%this, %name) { echo(\"onConnect\" SPC %name); }\n"
                    "function serverCmdHello(%client, %a, %b, %c, %d, %e)\n"
                    "{\n"
                    "   echo(\"serverCmdHello\" SPC (%client.getClassName()) SPC \"[\" @ %a @ \"][\" @ %b @ \"][\" @\n"
                    "        detag(%c) @ \"][\" @ %d @ \"][\" @ %e @ \"]\");\n"
                    "   commandToClient(%client, 'Back', \"x\", 'y');\n"
                    "   $client = %client;\n"
                    "   schedule(500, 0, \"dropIt\");\n"
                    "}\n"
                    "function dropIt() { $client.delete(\"bye\"); }\n"
                    "function GameConnection::onDrop(%this, %reason) { echo(\"onDrop\" SPC %reason); "
                    "schedule(300, 0, \"quit\"); }\n"
                    "schedule(8000, 0, \"quit\");\n");
   dir.writeFile("project/client.cs",
                 header + "setNetPort(0);\n"
                          "function GameConnection::onConnectionAccepted(%this)\n"
                          "{ echo(\"accepted\"); commandToServer('Hello', \"a\", 12, 'Hi %1!', \"Bob\", \"\", \"\"); }\n"
                          "function clientCmdBack(%a, %b) { echo(\"clientCmdBack\" SPC %a SPC detag(%b)); }\n"
                          "function GameConnection::onConnectionDropped(%this, %reason)\n"
                          "{ echo(\"dropped\" SPC %reason); schedule(100, 0, \"quit\"); }\n"
                          "$c = new GameConnection(ServerConnection);\n"
                          "$c.setConnectArgs(\"bob\");\n"
                          "$c.connect(\"127.0.0.1:" +
                    std::to_string(port) + "\");\nschedule(6000, 0, \"quit\");\n");
   std::vector<std::string> env = {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")};
   auto runScript = [&](const char* script) {
      return runProgram({"-project", dir / "project", script, "--headless"}, env);
   };
   std::future<ProgramResult> server = std::async(std::launch::async, runScript, "server.cs");
   usleep(300000);
   ProgramResult client = runScript("client.cs");
   ProgramResult served = server.get();
   EXPECT_EQ(0, client.exitCode) << client.err;
   EXPECT_EQ(0, served.exitCode) << served.err;

   EXPECT_TRUE(hasOutLine(served, "onConnectRequest IP:127.0.0.1: bob")) << served.out;
   EXPECT_TRUE(hasOutLine(served, "onConnect bob")) << served.out;
   EXPECT_TRUE(hasOutLine(served, "serverCmdHello GameConnection [a][12][Hi Bob!][Bob][]")) << served.out;
   EXPECT_TRUE(hasOutLine(served, "onDrop bye")) << served.out;
   EXPECT_TRUE(hasOutLine(client, "accepted")) << client.out;
   EXPECT_TRUE(hasOutLine(client, "clientCmdBack x y")) << client.out;
   EXPECT_TRUE(hasOutLine(client, "Connection with server lost.")) << client.out;
   EXPECT_TRUE(hasOutLine(client, "dropped bye")) << client.out;
}
