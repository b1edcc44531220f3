// Two korvane processes on 127.0.0.1, on the real clock (two stepped clocks
// would race through their timelines independently): a client with a plain
// NetConnection gets through the challenge, and the server, which may not
// create a plain connection for a peer, prints the request and creates
// nothing. The handshake takes milliseconds; the scripts give it seconds,
// since a sanitizer build on a loaded machine takes about one to start.

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "platformLinux/testTempDir.h"
#include "programRunner.h"

using namespace ProgramTests;

namespace
{
std::vector<std::string> linesWith(const ProgramResult& result, const std::vector<std::string>& prefixes)
{
   std::vector<std::string> out;
   for (const std::string& line : result.outLines())
      for (const std::string& prefix : prefixes)
         if (line.rfind(prefix, 0) == 0)
         {
            // A request the peer leaves unanswered is sent again: one line each.
            if (out.empty() || out.back() != line)
               out.push_back(line);
            break;
         }
   return out;
}
}

TEST(NetProgram, PlainConnectionGetsNoFurtherThanTheRequest)
{
   FileTests::TestTempDir dir;
   const std::vector<std::string> env = makeProjectFolders(dir.path());
   int port = freeUdpPort();
   ASSERT_NE(0, port);
   dir.writeFile("project/server.cs", loopbackServerScript(port) +
                                          "$before = RootGroup.getCount();\n"
                                          "function done() { echo(\"objects added:\" SPC RootGroup.getCount() - "
                                          "$before); quit(); }\nschedule(8000, 0, \"done\");\n");
   dir.writeFile("project/client.cs", loopbackClientScript() + "$c = new NetConnection();\n$c.connect(\"127.0.0.1:" +
                                          std::to_string(port) + "\");\nschedule(6000, 0, \"quit\");\n");
   const PeerResults run = runServerAndClient(dir.path(), env);
   const ProgramResult& client = run.client;
   const ProgramResult& served = run.server;
   EXPECT_EQ(0, client.exitCode) << client.err;
   EXPECT_EQ(0, served.exitCode) << served.err;

   std::vector<std::string> handshake = {"Adding", "Sending", "Got", "objects added"};
   EXPECT_EQ((std::vector<std::string>{"Adding a pending connection", "Sending Connect challenge Request",
                                       "Got Connect challenge Response", "Sending Connect Request"}),
             linesWith(client, handshake))
      << client.out;
   std::vector<std::string> serverLines = linesWith(served, handshake);
   ASSERT_EQ(3u, serverLines.size()) << served.out;
   EXPECT_EQ("Got Connect challenge Request from IP:127.0.0.1:", serverLines[0].substr(0, 48));
   EXPECT_EQ("Got Connect Request", serverLines[1]);
   EXPECT_EQ("objects added: 0", serverLines[2]);
}
