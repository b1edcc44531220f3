// Two korvane processes on 127.0.0.1, on the real clock: a game client
// connects, sends a remote command with tagged and plain arguments, gets
// one back, and is dropped by the server with a reason.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "platformLinux/testTempDir.h"
#include "programRunner.h"

using namespace ProgramTests;

namespace
{
/// The server and client scripts run, each to a clean exit.
PeerResults runToTheirEnds(const std::string& root, const std::vector<std::string>& env)
{
   // The exit codes are checked with EXPECT, so a bad one still returns the results and the
   // caller's own checks can show what the processes printed.
   PeerResults run = runServerAndClient(root, env);
   EXPECT_EQ(0, run.client.exitCode) << run.client.err;
   EXPECT_EQ(0, run.server.exitCode) << run.server.err;
   return run;
}

/// A project folder for the two scripts and the server's UDP port.
class GameConnectionProgram : public ::testing::Test
{
protected:
   FileTests::TestTempDir dir;
   // Members are initialised in the order they are declared, so `dir` has to stay above this line,
   // which uses its path.
   const std::vector<std::string> env = makeProjectFolders(dir.path());
   const int port = freeUdpPort();

   // Port 0 means that none was found. A failed ASSERT here keeps the test body, and with it both
   // processes, from starting.
   void SetUp() override { ASSERT_NE(0, port); }
};

// Compares whole lines, so "onConnect bob" is not satisfied by a longer line that contains it.
bool hasOutLine(const ProgramResult& result, const std::string& line)
{
   for (const std::string& l : result.outLines())
      if (l == line)
         return true;
   return false;
}
}

// The accepted client sends Hello, the server answers with Back and 500 ms later deletes the
// connection with the reason "bye"; after that each side hears of the drop and quits. The quits at
// 8 and 6 seconds are a way out if a step does not come. They may end the processes just as
// cleanly, so it is the printed lines that prove the exchange took place.
TEST_F(GameConnectionProgram, ClientAndServerConnectTalkAndPart)
{
   dir.writeFile("project/server.cs",
                 loopbackServerScript(port) +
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
   // Texts in single quotes are tagged strings, those in double quotes plain ones, so both kinds
   // cross the connection in one command.
   dir.writeFile("project/client.cs",
                 loopbackClientScript() +
                          "function GameConnection::onConnectionAccepted(%this)\n"
                          "{ echo(\"accepted\"); commandToServer('Hello', \"a\", 12, 'Hi %1!', \"Bob\", \"\", \"\"); }\n"
                          "function clientCmdBack(%a, %b) { echo(\"clientCmdBack\" SPC %a SPC detag(%b)); }\n"
                          "function GameConnection::onConnectionDropped(%this, %reason)\n"
                          "{ echo(\"dropped\" SPC %reason); schedule(100, 0, \"quit\"); }\n"
                          "$c = new GameConnection(ServerConnection);\n"
                          "$c.setConnectArgs(\"bob\");\n"
                          "$c.connect(\"127.0.0.1:" +
                    std::to_string(port) + "\");\nschedule(6000, 0, \"quit\");\n");
   const PeerResults run = runToTheirEnds(dir.path(), env);
   const ProgramResult& client = run.client;
   const ProgramResult& served = run.server;

   EXPECT_TRUE(hasOutLine(served, "onConnectRequest IP:127.0.0.1: bob")) << served.out;
   EXPECT_TRUE(hasOutLine(served, "onConnect bob")) << served.out;
   // detag() has put "Bob", the argument after the tagged text, in the place of %1. The same "Bob"
   // still arrives as an argument of its own, and the empty one after it stays empty.
   EXPECT_TRUE(hasOutLine(served, "serverCmdHello GameConnection [a][12][Hi Bob!][Bob][]")) << served.out;
   EXPECT_TRUE(hasOutLine(served, "onDrop bye")) << served.out;
   EXPECT_TRUE(hasOutLine(client, "accepted")) << client.out;
   EXPECT_TRUE(hasOutLine(client, "clientCmdBack x y")) << client.out;
   EXPECT_TRUE(hasOutLine(client, "Connection with server lost.")) << client.out;
   // The reason passed to delete() on the server reaches the client's callback as well as the
   // server's own onDrop.
   EXPECT_TRUE(hasOutLine(client, "dropped bye")) << client.out;
}

// Forty tagged strings sent at once, more than a connection has slots: the
// client hears every one with its own text.
TEST_F(GameConnectionProgram, FortyTaggedCommandsArriveWithTheirTexts)
{
   // Each command carries its number as a plain argument next to the tagged text, so the client
   // can show which text came with which number.
   dir.writeFile("project/server.cs",
                 loopbackServerScript(port) +
                    "function GameConnection::onConnect(%this)\n"
                    "{ for (%i = 0; %i < 40; %i++) commandToClient(%this, 'T', %i, addTaggedString(\"s\" @ %i)); }\n"
                    "function GameConnection::onDrop(%this, %reason) { schedule(100, 0, \"quit\"); }\n"
                    "schedule(10000, 0, \"quit\");\n");
   // The client leaves 200 ms after number 39. Its delete() tells the server, whose onDrop then
   // quits without waiting for the 10 seconds to pass.
   dir.writeFile("project/client.cs",
                 loopbackClientScript() +
                          "function clientCmdT(%i, %s)\n"
                          "{\n"
                          "   echo(\"T\" SPC %i SPC detag(%s));\n"
                          "   if (%i == 39) schedule(200, 0, \"leave\");\n"
                          "}\n"
                          "function leave() { $c.delete(\"done\"); quit(); }\n"
                          "$c = new GameConnection(ServerConnection);\n"
                          "$c.connect(\"127.0.0.1:" +
                    std::to_string(port) + "\");\nschedule(8000, 0, \"quit\");\n");
   const PeerResults run = runToTheirEnds(dir.path(), env);
   const ProgramResult& client = run.client;

   std::vector<std::string> heard;
   // The client's output holds other lines too; the space in the prefix is part of what picks out
   // the echoed commands.
   for (const std::string& line : client.outLines())
      if (line.rfind("T ", 0) == 0)
         heard.push_back(line);
   std::vector<std::string> expected;
   for (int i = 0; i < 40; i++)
      expected.push_back("T " + std::to_string(i) + " s" + std::to_string(i));
   // Comparing the full lists checks number, order and text together. A slot reused too early
   // would show as a line such as "T 35 s3", and a lost or doubled command as a list of another
   // length.
   EXPECT_EQ(expected, heard) << client.out;
}

// A handshake callback that deletes its own connection: the server's
// onConnectRequest or onConnect, or the client's onConnectionAccepted. Both
// processes go on to their ends; the peer hears a reject (the server side
// went before it accepted) or a disconnect (the client side went, and the
// server counts its clients once it has dropped that one).
TEST_F(GameConnectionProgram, HandshakeCallbacksThatDeleteTheirConnection)
{
   // A case puts its own callbacks into otherwise equal scripts and names the lines that each
   // process must print. In the first, onConnectRequest still returns "", the answer that accepts
   // a client in the first test, so the reject comes from the deletion. The first two report after
   // 1500 ms by their own timer; the third has the client go and reports from onDrop.
   const struct
   {
      const char* name;
      const char* serverScript;
      const char* clientScript;
      std::vector<std::string> serverLines;
      std::vector<std::string> clientLines;
   } cases[] = {
      {"onConnectRequest deletes the server side",
       "function GameConnection::onConnectRequest(%this, %address)\n"
       "{ echo(\"deleting in onConnectRequest\"); %this.delete(); schedule(1500, 0, \"report\"); return \"\"; }\n",
       "",
       {"deleting in onConnectRequest", "clients 0"},
       {"rejected CHR_INVALID"}},
      {"onConnect deletes the server side",
       "function GameConnection::onConnect(%this)\n"
       "{ echo(\"deleting in onConnect\"); %this.delete(); schedule(1500, 0, \"report\"); }\n",
       "",
       {"deleting in onConnect", "clients 0"},
       {"rejected CHR_INVALID"}},
      {"onConnectionAccepted deletes the client",
       "$reportAfterDrop = 1;\n",
       "function GameConnection::onConnectionAccepted(%this)\n"
       "{ echo(\"deleting in onConnectionAccepted\"); %this.delete(); echo(\"left\" SPC isObject(%this));\n"
       "  schedule(300, 0, \"quit\"); }\n",
       {"onDrop", "clients 0"},
       {"deleting in onConnectionAccepted", "left 0"}},
   };
   // Both processes of a case have ended before the next one starts, so the same port and the same
   // two script files can be used again.
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      // $reportAfterDrop is unset in the first two cases and counts as false there, so onDrop does
      // not start a second report. The count of ClientGroup shows whether a deleted connection was
      // left behind in it.
      dir.writeFile("project/server.cs",
                    loopbackServerScript(port) + c.serverScript +
                       "function GameConnection::onDrop(%this, %reason)\n"
                       "{ echo(\"onDrop\"); if ($reportAfterDrop) schedule(100, 0, \"report\"); }\n"
                       "function report() { echo(\"clients\" SPC ClientGroup.getCount()); quit(); }\n"
                       "schedule(10000, 0, \"quit\");\n");
      // In the third case no reject comes; the client quits 300 ms after it has deleted its
      // connection, and "left 0" shows that the object was gone as soon as delete() returned.
      dir.writeFile("project/client.cs",
                    loopbackClientScript() + c.clientScript +
                       "function GameConnection::onConnectRequestRejected(%this, %reason)\n"
                       "{ echo(\"rejected\" SPC %reason); schedule(200, 0, \"quit\"); }\n"
                       "$c = new GameConnection(ServerConnection);\n"
                       "$c.connect(\"127.0.0.1:" +
                       std::to_string(port) + "\");\nschedule(8000, 0, \"quit\");\n");
      const PeerResults run = runToTheirEnds(dir.path(), env);
      // Only the listed lines are required. Further output, such as an onDrop in the first two
      // cases, does not fail the test.
      for (const std::string& line : c.serverLines)
         EXPECT_TRUE(hasOutLine(run.server, line)) << line << "\n" << run.server.out;
      for (const std::string& line : c.clientLines)
         EXPECT_TRUE(hasOutLine(run.client, line)) << line << "\n" << run.client.out;
   }
}
