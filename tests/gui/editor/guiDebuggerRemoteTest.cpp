// The source view fed by the remote debugger over a loopback client: the
// break list's gap/run pairs, decoded the way the debugger screen's scripts
// do, mark exactly the lines where a breakpoint is taken as set.

#include <sstream>

#include "console/consoleTestUtil.h"
#include "console/telnetDebugger.h"
#include "console/telnetTranscript.h"
#include "gui/editor/guiDebugger.h"
#include "gui/core/guiTestSupport.h"

namespace
{
class DbgFileViewRemoteTest : public GuiTests::GuiTest
{
protected:
   int port = 0;

   void SetUp() override
   {
      GuiTest::SetUp();
      Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
      TelnetDebugger::create();
      port = TelnetTest::freeLoopbackPort();
      TelDebugger->setDebugParameters(port, "secret", false);
   }
   void TearDown() override
   {
      TelnetDebugger::destroy();
      // nest.cs activates its package; left active it would hold the global
      // functions' entries for the rest of the process.
      Con::evaluate("deactivatePackage(Pkg);");
      Con::setVariable("Pref::Net::BindAddress", "");
      GuiTest::TearDown();
   }
};
}

TEST_F(DbgFileViewRemoteTest, TheBreakListMarksTheLinesWhereBreakpointsHold)
{
   const std::string script = ConsoleTest::readFile(std::string(KORVANE_TEST_DATA) + "/telnet/nest.cs");
   ASSERT_FALSE(script.empty());
   env.addFile("dbg/nest.cs", script);
   Con::evaluate(script.c_str(), false, "dbg/nest.cs");

   DbgFileView* view = make<DbgFileView>("View");
   ASSERT_TRUE(view->openFile("dbg/nest.cs"));
   const U32 lines = view->getLineCount();
   ASSERT_GT(lines, 10u);

   TelnetTest::LoopbackClient client(port, [] { TelDebugger->process(); });
   client.send("secret\n");
   ASSERT_EQ("", client.expect("PASS Connected.\r\n"));
   client.send("BREAKLIST dbg/nest.cs\n");
   std::string answer;
   for (int i = 0; i < 50 && answer.find("\r\n") == std::string::npos; i++)
      answer += client.read(1 << 16, 100);
   ASSERT_EQ(0u, answer.rfind("BREAKLISTOUT dbg/nest.cs ", 0)) << answer;

   // Pairs of (gap, run) from line 1: skip the gap, then mark the run.
   std::istringstream in(answer.substr(dStrlen("BREAKLISTOUT dbg/nest.cs ")));
   S32 pairs = 0;
   in >> pairs;
   S32 line = 1;
   for (S32 i = 0; i < pairs; i++)
   {
      S32 gap = 0, run = 0;
      in >> gap >> run;
      line += gap;
      for (S32 k = 0; k < run; k++)
         eval("View.setBreakPosition(" + std::to_string(line++) + ");");
   }
   ASSERT_TRUE(in) << answer;

   // A breakpoint set on a marked line is taken as it is; any other line
   // is answered (moved to a later line or cleared).
   S32 marked = 0;
   for (U32 l = 1; l <= lines; l++)
   {
      SCOPED_TRACE(l);
      client.send("BRKSET dbg/nest.cs " + std::to_string(l) + " false 0 true\n");
      const std::string reply = client.read(1 << 16, 120);
      const bool breakable = view->getLine(l - 1).breakPosition;
      marked += breakable;
      if (breakable)
      {
         EXPECT_EQ("", reply);
      }
      else
      {
         EXPECT_TRUE(reply.rfind("BRKMOV ", 0) == 0 || reply.rfind("BRKCLR ", 0) == 0) << reply;
      }
   }
   EXPECT_GT(marked, 0);
}

TEST_F(DbgFileViewRemoteTest, ABreakpointHitGivesTheViewItsStopLine)
{
   const std::string script = ConsoleTest::readFile(std::string(KORVANE_TEST_DATA) + "/telnet/nest.cs");
   ASSERT_FALSE(script.empty());
   env.addFile("dbg/nest.cs", script);
   TelnetTest::TranscriptPlayer player;
   player.pump = [] { TelDebugger->process(); };
   player.actions["load"] = [&script] { Con::evaluate(script.c_str(), false, "dbg/nest.cs"); };
   player.actions["run"] = [] { Con::evaluate("$ran = outer(3);"); };
   // The transcript checks the debugger's "BREAK dbg/nest.cs 18 ..." report.
   ASSERT_EQ("", player.playThreaded(std::string(KORVANE_TEST_DATA) + "/debugger/viewBreak.txt", port));

   // What the debugger screen does with it: show the file, then the line.
   DbgFileView* view = make<DbgFileView>("View");
   ASSERT_TRUE(dAtob(eval("return View.open(\"dbg/nest.cs\");")));
   eval("View.setCurrentLine(18, true);");
   EXPECT_EQ(std::string("dbg/nest.cs\t18"), eval("return View.getCurrentLine();"));
   EXPECT_EQ(18, view->getStopLine());
   EXPECT_EQ("      %r = NestNs::middle(%x);", view->getLine(17).text);
}
