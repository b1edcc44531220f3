// The remote console against loopback clients: passwords, line assembly,
// echo, console lines to logged-in clients and the listening settings.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include "console/console.h"
#include "console/simBase.h"
#include "console/telnetConsole.h"
#include "consoleTestUtil.h"
#include "game/demoGame.h"
#include "telnetTranscript.h"

using TelnetTest::LoopbackClient;

namespace
{
// The zero byte is part of what a client receives. It is added as a char because a zero inside the
// literal would end the string there.
const std::string kBanner = std::string("Korvane Telnet Remote Console\r\n\r\nEnter Password:") + '\0';

std::string transcript(const char* name)
{
   return std::string(KORVANE_TEST_DATA) + "/telnet/" + name;
}

// Gives each test a new object system and a remote console on a free loopback port, with "full"
// and "watch" as passwords and echo off. The console is serviced when TelConsole->process() runs,
// which the player and the clients get as a callback. Lines from a full-access client run as
// script only at advance().
class TelnetConsoleTest : public ::testing::Test
{
protected:
   DemoGame game;
   int port = 0;
   TelnetTest::TranscriptPlayer player;

   void SetUp() override
   {
      Sim::init();
      // Has to be set before listen() opens the port. Console variables outlive the fixture, so
      // TearDown clears it.
      Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
      TelnetConsole::create();
      port = TelnetTest::freeLoopbackPort();
      listen(port, "full", "watch", false);
      player.pump = [] { TelConsole->process(); };
      player.actions["advance"] = [this] { advance(); };
      player.actions["print"] = [] { Con::printf("printed for everyone"); };
   }
   void TearDown() override
   {
      TelnetConsole::destroy();
      Sim::shutdown();
      Con::setVariable("Pref::Net::BindAddress", "");
   }

   void listen(int listenPort, const char* full, const char* readOnly, bool echo)
   {
      // The passwords are pasted into quoted script text, so a quote or backslash in one would
      // change the statement.
      Con::evaluatef("telnetSetParameters(%d, \"%s\", \"%s\", %d);", listenPort, full, readOnly, echo ? 1 : 0);
   }
   /// Dispatches the posted console events and runs them.
   void advance()
   {
      game.processEvents();
      Sim::advanceTime(0);
   }
   U32 clientCount() const
   {
      // A closed client stays listed until a process() pass removes it, so tests run one before
      // counting.
      U32 count = 0;
      for (TelnetConsole::Client* c = TelConsole->getClients(); c; c = c->nextClient)
         count++;
      return count;
   }
   /// A client logged in with the password (the banner and answer read).
   std::unique_ptr<LoopbackClient> login(const char* password, const std::string& answer)
   {
      auto client = std::make_unique<LoopbackClient>(port, [] { TelConsole->process(); });
      // expect() returns an empty text on a match and something else otherwise. A failed check
      // here does not stop the login, so the caller gets a client either way.
      EXPECT_EQ("", client->expect(kBanner));
      client->send(std::string(password) + "\n");
      EXPECT_EQ("", client->expect(answer));
      return client;
   }
};

TEST_F(TelnetConsoleTest, WrongPasswordsGetTwoMoreTriesThenTheConnectionCloses)
{
   ConsoleTest::ConsoleCapture capture;
   EXPECT_EQ("", player.playHere(transcript("consoleWrongPasswords.txt"), port));
   std::vector<std::string> lines = capture.texts();
   EXPECT_NE(std::find(lines.begin(), lines.end(), "Telnet connection from 127.0.0.1"), lines.end());
   TelConsole->process();
   EXPECT_EQ(0u, clientCount());
}

TEST_F(TelnetConsoleTest, FullAccessLinesRunAtTheNextAdvance)
{
   EXPECT_EQ("", player.playHere(transcript("consoleFullAccess.txt"), port));
}

TEST_F(TelnetConsoleTest, ReadOnlyClientsWatchButRunNothing)
{
   // Starts as "0" so that the check after the replay sees a value that was left alone, not merely
   // an unset variable.
   Con::setVariable("$readOnlyRan", "0");
   EXPECT_EQ("", player.playHere(transcript("consoleReadOnly.txt"), port));
   EXPECT_STREQ("0", Con::getVariable("$readOnlyRan"));
}

TEST_F(TelnetConsoleTest, RemoteEchoAndBackspacesShapeTheLine)
{
   struct Case
   {
      bool echo;
      const char* file;
   } cases[] = {{true, "consoleEcho.txt"}, {false, "consoleNoEcho.txt"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.file);
      // A new port takes the echo setting.
      port = TelnetTest::freeLoopbackPort();
      listen(port, "full", "watch", c.echo);
      Con::setVariable("$t", "");
      EXPECT_EQ("", player.playHere(transcript(c.file), port));
      EXPECT_STREQ("ad", Con::getVariable("$t"));
   }
}

TEST_F(TelnetConsoleTest, ALineKeepsItsFirst511Characters)
{
   // With remote echo every pass echoes what it kept, however the bytes
   // were split into receives.
   port = TelnetTest::freeLoopbackPort();
   listen(port, "full", "watch", true);
   auto client = login("full", "\r\n% ");
   // 511 characters make a whole statement; what follows is dropped.
   std::string statement = "$u=\"" + std::string(505, 'x') + "\";";
   // 4 characters before the x's, 505 x's and 2 after them make 511.
   ASSERT_EQ(511u, statement.size());
   client->send(statement + std::string(89, 'y') + "\n");
   // Of the 600 characters sent before the newline only 511 come back, followed by the new prompt.
   EXPECT_EQ("", client->expect(statement + "\r\n% "));
   advance();
   EXPECT_EQ(505u, std::string(Con::getVariable("$u")).size());
}

TEST_F(TelnetConsoleTest, PasswordsAreMatchedOnTheirFirst32Characters)
{
   const std::string long40 = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
   port = TelnetTest::freeLoopbackPort();
   listen(port, long40.c_str(), "watch", false);
   // Both the set password and the typed one count only up to 32 characters, so the first 32 and
   // all 40 get in, while 31 fall short.
   auto first32 = login(long40.substr(0, 32).c_str(), "\r\n% ");
   auto whole = login(long40.c_str(), "\r\n% ");
   auto first31 = login(long40.substr(0, 31).c_str(), "Nope... try agian.\r\nEnter Password:");
}

TEST_F(TelnetConsoleTest, TheSamePortKeepsTheSettingsAndPortZeroKeepsClients)
{
   auto client = login("full", "\r\n% ");
   // The same port again: the old passwords and echo stay.
   listen(port, "other", "other2", true);
   auto again = login("full", "\r\n% ");
   // Sent without a newline, so no new prompt is due either; silence shows that echo is still off.
   again->send("$x");
   EXPECT_EQ("", again->expectSilence());

   // Port 0: nobody new gets in, the connected clients still get lines.
   listen(0, "full", "watch", false);
   EXPECT_FALSE(TelConsole->isListening());
   LoopbackClient late(port, [] { TelConsole->process(); });
   // A non-empty answer means the banner did not arrive.
   EXPECT_NE("", late.expect(kBanner, 200));
   client->drain();
   Con::printf("still here");
   EXPECT_EQ("", client->expect(std::string("still here") + '\0' + "\r\n"));
}

TEST_F(TelnetConsoleTest, AnEmptyPasswordAdmitsNobody)
{
   ConsoleTest::ConsoleCapture capture;
   port = TelnetTest::freeLoopbackPort();
   listen(port, "", "", false);
   bool warned = false;
   for (const std::string& line : capture.texts())
      warned |= line.find("nobody can log in") != std::string::npos;
   EXPECT_TRUE(warned);
   // The refusal is the expected answer here, and this login already uses up the first of the
   // three tries.
   auto client = login("", "Nope... try agian.\r\nEnter Password:");
   client->send("\n");
   EXPECT_EQ("", client->expect("Nope... try agian.\r\nEnter Password:"));
   client->send("\n");
   EXPECT_EQ("", client->expect("Too many tries... cya."));
   EXPECT_EQ("", client->expectClosed());
}

TEST_F(TelnetConsoleTest, AResetClientCostsOneErrorLineAndLeavesAtTheNextPass)
{
   auto broken = login("full", "\r\n% ");
   auto healthy = login("watch", "\r\nConnected.\r\n");
   // Reset the connection: the engine's next writes to it fail.
   linger hard = {1, 0};
   // Linger on with a zero timeout makes the close send a reset instead of an orderly end.
   setsockopt(broken->fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
   broken->disconnect();
   // Gives the reset time to arrive before the first write.
   usleep(20000);

   ConsoleTest::ConsoleCapture capture;
   std::string expected;
   for (int i = 0; i < 20; i++)
   {
      std::string text = "line " + std::to_string(i);
      Con::printf("%s", text.c_str());
      expected += text + '\0' + "\r\n";
   }
   int errors = 0;
   for (const std::string& line : capture.texts())
      if (line.find("Could not write to socket") != std::string::npos)
      {
         errors++;
         // Appended at the end only to get the total length right: the error may come between two
         // printed lines, so sizes are compared below, not the whole text.
         expected += line + '\0' + "\r\n";
      }
   // After a failed write the console must stop writing to that client, or more of the 20 lines
   // would log an error each.
   EXPECT_LE(errors, 1);
   // The healthy client gets every line (the error line too, after the one
   // being printed when the send failed).
   std::string got = healthy->read(expected.size(), 2000);
   EXPECT_EQ(expected.size(), got.size());
   EXPECT_NE(std::string::npos, got.find(std::string("line 19") + '\0'));
   TelConsole->process();
   TelConsole->process();
   EXPECT_EQ(1u, clientCount());
}
}
