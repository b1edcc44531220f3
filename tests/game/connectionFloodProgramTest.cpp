// A connection flood from one address on 127.0.0.1: a client process
// connects again and again, each attempt from a UDP port of its own, and
// leaves every accepted connection standing on the server. The server (no
// password, every request accepted by its script) holds at most
// "pref::Net::MaxConnectionsPerAddress" (32) of them, refuses the rest with
// "CHR_INVALID", and its memory grows by little: connections that never
// start ghosting hold no ghost tables.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <future>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "platformLinux/testTempDir.h"
#include "programRunner.h"

using namespace ProgramTests;

namespace
{
/// Resident memory of a process in KiB (0 when unknown).
long residentKiB(pid_t pid)
{
   std::ifstream status("/proc/" + std::to_string(pid) + "/status");
   std::string line;
   while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0)
         return std::stol(line.substr(6));
   return 0;
}

/// True once something holds the UDP port on 127.0.0.1.
bool udpPortTaken(int port)
{
   int sock = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in address = loopbackAddress(port);
   bool taken = bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0;
   close(sock);
   return taken;
}

/// Connects to the TCP port and closes again (the server's signal to quit).
void knock(int port)
{
   int sock = socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in address = loopbackAddress(port);
   connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address));
   usleep(200000);
   close(sock);
}

long countLines(const ProgramResult& result, const std::string& prefix)
{
   long count = 0;
   for (const std::string& line : result.outLines())
      count += line.rfind(prefix, 0) == 0;
   return count;
}

std::string lineAfter(const ProgramResult& result, const std::string& prefix)
{
   for (const std::string& line : result.outLines())
      if (line.rfind(prefix, 0) == 0)
         return line.substr(prefix.size());
   return "";
}
}

TEST(ConnectionFloodProgram, OneAddressGetsNoMoreThanItsShare)
{
   FileTests::TestTempDir dir;
   const std::vector<std::string> env = makeProjectFolders(dir.path());
   const int port = freeUdpPort();
   const int stopPort = freeTcpPort();
   ASSERT_NE(0, port);
   ASSERT_NE(0, stopPort);
   const int attempts = 60;
   // The server counts the connections it holds (onConnect up, onDrop
   // down) and quits when the test knocks on its TCP port.
   dir.writeFile("project/server.cs",
                 loopbackServerScript(port) +
                    "$held = 0;\n$most = 0;\n"
                    "function GameConnection::onConnectRequest(%this, %address) { return \"\"; }\n"
                    "function GameConnection::onConnect(%this)\n"
                    "{ $held++; if ($held > $most) $most = $held; }\n"
                    "function GameConnection::onDrop(%this, %reason) { $held--; }\n"
                    "new TCPObject(Stop);\nStop.listen(" +
                    std::to_string(stopPort) +
                    ");\n"
                    "function Stop::onConnectRequest(%this, %address, %tag)\n"
                    "{ echo(\"most held\" SPC $most); quit(); }\n"
                    "schedule(90000, 0, \"quit\");\n");
   // Each attempt comes from a new port; the connection accepted before it
   // is let go on the client only, after the port changed, so its
   // disconnect reaches no connection of the server's.
   dir.writeFile("project/client.cs",
                 loopbackClientScript() + "$attempts = 0;\n$accepted = 0;\n$refused = 0;\n"
                          "function attempt()\n"
                          "{\n"
                          "   if ($attempts == " +
                    std::to_string(attempts) +
                    ")\n"
                    "   {\n"
                    "      echo(\"accepted\" SPC $accepted);\n"
                    "      echo(\"refused\" SPC $refused);\n"
                    "      quit();\n"
                    "      return;\n"
                    "   }\n"
                    "   $attempts++;\n"
                    "   setNetPort(0);\n"
                    "   if (isObject($last)) $last.delete();\n"
                    "   $c = new GameConnection();\n"
                    "   $c.connect(\"127.0.0.1:" +
                    std::to_string(port) +
                    "\");\n"
                    "}\n"
                    "function GameConnection::onConnectionAccepted(%this)\n"
                    "{ $accepted++; $last = %this; schedule(1, 0, \"attempt\"); }\n"
                    "function GameConnection::onConnectRequestRejected(%this, %reason)\n"
                    "{ $refused++; echo(\"rejected\" SPC %reason); schedule(1, 0, \"attempt\"); }\n"
                    "function GameConnection::onConnectRequestTimedOut(%this)\n"
                    "{ echo(\"timed out\"); schedule(1, 0, \"attempt\"); }\n"
                    "attempt();\n"
                    "schedule(60000, 0, \"quit\");\n");
   StartedProgram server = startProgram(projectScriptArgs(dir.path(), "server.cs"), env);
   ASSERT_GT(server.pid, 0);
   std::future<ProgramResult> served = std::async(std::launch::async, finishProgram, server);
   for (int i = 0; i < 300 && !udpPortTaken(port); i++)
      usleep(50000);
   usleep(500000);
   const long before = residentKiB(server.pid);

   ProgramResult client = runProgram(projectScriptArgs(dir.path(), "client.cs"), env);
   usleep(300000);
   const long after = residentKiB(server.pid);
   knock(stopPort);
   ProgramResult result = served.get();
   EXPECT_EQ(0, client.exitCode) << client.err;
   EXPECT_EQ(0, result.exitCode) << result.err;

   // Every attempt was answered; the server never held more than 32.
   const long accepted = std::stol("0" + lineAfter(client, "accepted "));
   const long refused = std::stol("0" + lineAfter(client, "refused "));
   EXPECT_EQ(attempts, accepted + refused) << client.out;
   EXPECT_EQ(0, countLines(client, "timed out")) << client.out;
   EXPECT_GE(accepted, 32) << client.out;
   EXPECT_GE(refused, attempts - 32 - 2) << client.out;
   EXPECT_EQ(refused, countLines(client, "rejected CHR_INVALID")) << client.out;
   EXPECT_EQ("32", lineAfter(result, "most held ")) << result.out;

   // 32 connections without ghost tables stay below 4 MiB (about 0.6 MiB
   // in the sanitizer build; the ghost tables alone were about 0.34 MB a
   // connection, 60 connections 27 MiB).
   ASSERT_GT(before, 0);
   ASSERT_GT(after, 0);
   EXPECT_LT(after - before, 4 * 1024) << "KiB before " << before << ", after " << after;
}
