// The remote debugger against a loopback client: login, commands,
// breakpoints, stepping and evaluation. A break holds the main thread, so
// the client plays its transcript on a thread of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/socket.h>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/simBase.h"
#include "console/telnetDebugger.h"
#include "consoleTestUtil.h"
#include "game/demoGame.h"
#include "telnetTranscript.h"

using TelnetTest::LoopbackClient;

namespace
{
std::string dataFile(const char* name)
{
   return std::string(KORVANE_TEST_DATA) + "/telnet/" + name;
}

// Each test gets a fresh debugger on its own port. Script text and debugger calls run on the main
// thread. In a threaded play, the client thread only does socket work and queues action names.
class TelnetDebuggerTest : public ::testing::Test
{
protected:
   DemoGame game;
   int port = 0;
   TelnetTest::TranscriptPlayer player;
   std::string nestScript;
   std::vector<std::string> seen;   ///< what the "connected" and "version" actions read

   void SetUp() override
   {
      Sim::init();
      Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
      TelnetDebugger::create();
      port = TelnetTest::freeLoopbackPort();
      // The password has to match the "secret" line each client sends first. With false the call
      // returns without waiting for a client, unlike the start-up test below.
      TelDebugger->setDebugParameters(port, "secret", false);
      nestScript = ConsoleTest::readFile(dataFile("nest.cs"));
      // Functions of earlier tests' files go, and their blocks with them.
      Con::evaluate("function inner() {} function NestNs::middle() {} package Pkg { function outer() {} };", false,
                    "reset.cs");
      player.pump = [] { TelDebugger->process(); };
      player.actions["load"] = [this] { Con::evaluate(nestScript.c_str(), false, "nest.cs"); };
      // The same text under a second file name, so its functions are defined again from another
      // block.
      player.actions["loadLate"] = [this] { Con::evaluate(nestScript.c_str(), false, "late.cs"); };
      player.actions["run"] = [] { Con::evaluate("$ran = outer(3);"); };
      player.actions["runSix"] = [] { Con::evaluate("for ($i = 0; $i < 6; $i++) outer($i);"); };
      // Runs on the main thread through the player's queue, and tests read seen only after the
      // client thread is joined, so it needs no lock.
      player.actions["connected"] = [this] { seen.push_back(Con::evaluate("return dbgIsConnected();")); };
      player.actions["version"] = [this] { seen.push_back(Con::getVariable("$dbgVersion")); };
      player.actions["advance"] = [this] {
         game.processEvents();
         Sim::advanceTime(0);
      };
   }
   void TearDown() override
   {
      // The debugger goes first, while the console and Sim it was created after are still up.
      TelnetDebugger::destroy();
      Con::evaluate("deactivatePackage(Pkg);");
      Sim::shutdown();
      Con::setVariable("Pref::Net::BindAddress", "");
   }

   /// Plays a transcript as a new client, once the debugger has let the last
   /// one go: it takes one client at a time and closes a second at once.
   std::string play(const char* name)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      // The wait is bounded: after five seconds the transcript is played anyway and fails with its
      // own message.
      while (TelDebugger->getState() != TelnetDebugger::NotConnected && std::chrono::steady_clock::now() < deadline)
      {
         TelDebugger->process();
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // Gives "" or the transcript's name, line number and failure, so comparing with "" prints
      // the reason.
      return player.playThreaded(dataFile(name), port);
   }
};

TEST_F(TelnetDebuggerTest, LoginAnswersAndCommandLines)
{
   EXPECT_EQ("", play("dbgLogin.txt"));
   EXPECT_EQ("", play("dbgCommands.txt"));
   // Values pile up in the order the actions ran, across both transcripts.
   EXPECT_EQ((std::vector<std::string>{"0", "0", "1", "2"}), seen);
   EXPECT_EQ(TelnetDebugger::NotConnected, TelDebugger->getState());
}

TEST_F(TelnetDebuggerTest, TheBreakReportListsFramesInnermostFirst)
{
   EXPECT_EQ("", play("dbgBreakReport.txt"));
   // $ran is assigned only when outer(3) returns, so this shows the held call went on to its end.
   EXPECT_STREQ("8", Con::getVariable("$ran"));
}

TEST_F(TelnetDebuggerTest, BreakpointsMoveToTheNextStatementOrAreDropped)
{
   EXPECT_EQ("", play("dbgPlacement.txt"));
   EXPECT_EQ("", play("dbgBeforeLoad.txt"));
}

TEST_F(TelnetDebuggerTest, SteppingFollowsTheFrames)
{
   EXPECT_EQ("", play("dbgStepping.txt"));
   EXPECT_STREQ("8", Con::getVariable("$ran"));
   EXPECT_EQ("", play("dbgStepOver.txt"));
}

TEST_F(TelnetDebuggerTest, CodeThatAlreadyRanStillStops)
{
   EXPECT_EQ("", play("dbgFused.txt"));
}

TEST_F(TelnetDebuggerTest, AResetClientCostsOneErrorLineAndIsDroppedWithItsBreakpoints)
{
   LoopbackClient client(port, [] { TelDebugger->process(); });
   // Login and command travel in one send, so what follows the password must still be handled. No
   // file here is loaded as later.cs.
   client.send("secret\nBRKSET later.cs 3 false 0 true\n");
   ASSERT_EQ("", client.expect("PASS Connected.\r\n"));
   // BRKSET gets no awaited answer, so the debugger is pumped until the breakpoint shows up.
   for (int i = 0; i < 100 && !TelDebugger->getBreakpoints(); i++)
   {
      TelDebugger->process();
      usleep(1000);
   }
   ASSERT_NE(nullptr, TelDebugger->getBreakpoints());
   // Linger on with zero seconds makes close() send a reset instead of an orderly end, so later
   // writes to this client fail.
   linger hard = {1, 0};
   setsockopt(client.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
   client.disconnect();
   // Gives the reset time to arrive before anything is printed.
   usleep(20000);

   ConsoleTest::ConsoleCapture capture;
   for (int i = 0; i < 20; i++)
      Con::printf("line %d", i);
   int errors = 0;
   for (const std::string& line : capture.texts())
      errors += line.find("Could not write to socket") != std::string::npos;
   // Twenty lines are printed, but after the first failed write the client must not be written to
   // again. No error at all passes too.
   EXPECT_LE(errors, 1);
   TelDebugger->process();
   EXPECT_EQ(TelnetDebugger::NotConnected, TelDebugger->getState());
   EXPECT_EQ(nullptr, TelDebugger->getBreakpoints());
}

TEST_F(TelnetDebuggerTest, ConditionsPassCountsAndClearOnHit)
{
   Con::setVariable("$never", "0");
   EXPECT_EQ("", play("dbgConditions.txt"));
}

TEST_F(TelnetDebuggerTest, EvalSeesTheInnermostFrame)
{
   EXPECT_EQ("", play("dbgEval.txt"));
}

TEST_F(TelnetDebuggerTest, AClientLeavingDuringABreakLetsTheProgramRunOn)
{
   EXPECT_EQ("", play("dbgLeaving.txt"));
   EXPECT_STREQ("8", Con::getVariable("$ran"));
   EXPECT_EQ(nullptr, TelDebugger->getBreakpoints());
}

TEST_F(TelnetDebuggerTest, AReplacedBlockLeavesNoBreakpointPointingAtIt)
{
   EXPECT_EQ("", play("dbgUnload.txt"));
}

TEST_F(TelnetDebuggerTest, FileAndBreakLists)
{
   EXPECT_EQ("", play("dbgLists.txt"));

   // FILELIST names every loaded file once, and no evaluated text.
   for (int i = 0; i < 100 && TelDebugger->getState() != TelnetDebugger::NotConnected; i++)
   {
      TelDebugger->process();
      usleep(1000);
   }
   LoopbackClient client(port, [] { TelDebugger->process(); });
   client.send("secret\n");
   ASSERT_EQ("", client.expect("PASS Connected.\r\n"));
   client.send("FILELIST\n");
   // The count is never expected to be reached: the read gathers what comes in 300 ms.
   std::string got = client.read(1 << 16, 300);
   ASSERT_EQ(0u, got.rfind("FILELISTOUT ", 0)) << got;
   ASSERT_EQ("\r\n", got.substr(got.size() - 2));
   // Drops the 12 characters of "FILELISTOUT " and the final "\r\n", then pads with blanks so
   // names match whole: "FILELISTOUT a.cs b.cs\r\n" has 23 characters, 23 - 14 = 9, giving " a.cs
   // b.cs ".
   std::string names = " " + got.substr(12, got.size() - 14) + " ";
   EXPECT_NE(std::string::npos, names.find(" nest.cs ")) << got;
   // Two blanks in a row would mean an entry without a name.
   EXPECT_EQ(std::string::npos, names.find("  ")) << got;
   for (CodeBlock* block = CodeBlock::smCodeBlockList; block; block = block->mNextFile)
      if (block->mName && block->mName[0])
      {
         EXPECT_NE(std::string::npos, names.find(std::string(" ") + block->mName + " ")) << block->mName;
      }
}

TEST_F(TelnetDebuggerTest, ASyntaxErrorInEvalRunsNothing)
{
   // Stopped at a break, an expression that does not compile answers the
   // empty result after the compiler's lines.
   Con::setVariable("$sideEffect", "0");
   player.actions["check"] = [] {};
   LoopbackClient client(port, [] { TelDebugger->process(); });
   client.send("secret\n");
   ASSERT_EQ("", client.expect("PASS Connected.\r\n"));
   // The first statement is valid alone; the second lacks an operand.
   client.send("EVAL s 0 $sideEffect = 1; 1 +\n");
   std::string got = client.read(1 << 16, 500);
   // 14 is the length of the final answer line, and substr below would throw on a shorter reply.
   ASSERT_GE(got.size(), 14u);
   EXPECT_EQ("EVALOUT s \"\"\r\n", got.substr(got.size() - 14)) << got;
   EXPECT_EQ(0u, got.rfind("COUT ", 0)) << got;
   EXPECT_STREQ("0", Con::getVariable("$sideEffect"));
}

TEST_F(TelnetDebuggerTest, ASecondClientIsClosedAtOnce)
{
   LoopbackClient first(port, [] { TelDebugger->process(); });
   first.send("secret\n");
   ASSERT_EQ("", first.expect("PASS Connected.\r\n"));
   // The system may complete this connect before the debugger accepts it; the close comes once
   // expectClosed pumps.
   LoopbackClient second(port, [] { TelDebugger->process(); });
   EXPECT_EQ("", second.expectClosed());
   // An answer here proves the first client was left alone.
   first.send("BRKVARCLR x\n");
   EXPECT_EQ("", first.expect("removeVariableBreakpoint\r\n"));
}

TEST_F(TelnetDebuggerTest, WaitingForAClientHoldsStartUpUntilItContinues)
{
   const char* commands[] = {"CONTINUE\n", "STEPIN\n"};
   for (const char* command : commands)
   {
      SCOPED_TRACE(command);
      port = TelnetTest::freeLoopbackPort();
      std::atomic<bool> continued(false);
      std::string failure;
      // The client needs its own thread because dbgSetParameters holds this one.
      std::thread client([&] {
         // Connects once the port listens.
         std::unique_ptr<LoopbackClient> c;
         for (int i = 0; i < 500 && !(c && c->connected()); i++)
         {
            c = std::make_unique<LoopbackClient>(port);
            if (!c->connected())
               std::this_thread::sleep_for(std::chrono::milliseconds(10));
         }
         c->send("secret\n");
         failure = c->expect("PASS Connected.\r\n");
         c->send("FILELIST\n");
         failure += c->expect("FILELISTOUT ", 2000);
         // Takes the rest of the file list, which would otherwise break the silence check.
         c->read(1 << 16, 200);
         // Set before the command goes out; set afterwards, the main thread could resume and still
         // read false.
         continued = true;
         c->send(command);
         // Neither command may cause a break report, STEPIN included.
         failure += c->expectSilence(300);
      });
      Con::setVariable("$afterWait", "0");
      // The assignment follows the waiting call in the same script, so it runs only after the
      // client's command.
      Con::evaluatef("dbgSetParameters(%d, \"secret\", true); $afterWait = %s;", port, "1");
      EXPECT_TRUE(continued.load());
      EXPECT_STREQ("1", Con::getVariable("$afterWait"));
      EXPECT_TRUE(TelDebugger->isConnected());
      // failure is a plain string written by the client thread, so it is read only after the join.
      client.join();
      EXPECT_EQ("", failure);
      TelDebugger->disconnect();
   }
}
}
