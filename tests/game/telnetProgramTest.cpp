// The korvane program with the remote console switched on by its script: a
// loopback client logs in, runs a line and ends the program.

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <thread>
#include "console/telnetTranscript.h"
#include "game/programRunner.h"
#include "platformLinux/testTempDir.h"

namespace
{
// Runs the program from the test's own thread while a second thread plays the client; both use a
// loopback port picked beforehand and written into the script. The client gathers what its steps
// report in one string, which is checked after the join along with the program's exit code and
// output.
TEST(TelnetProgramTest, AClientLogsInRunsALineAndEndsTheProgram)
{
   FileTests::TestTempDir dir;
   ::mkdir((dir / "project").c_str(), 0700);
   ::mkdir((dir / "bundle").c_str(), 0700);
   ::mkdir((dir / "userdata").c_str(), 0700);
   const int port = TelnetTest::freeLoopbackPort();
   // The program ends by itself should the client never come.
   dir.writeFile("project/main.cs", "$Pref::Net::BindAddress = \"127.0.0.1\";\n"
                                    "telnetSetParameters(" + std::to_string(port) + ", \"pw\", \"ro\");\n"
                                    "schedule(20000, 0, quit);\n");

   // Keeps this text if no attempt connects, so the check against an empty string fails then too.
   std::string failure = "no connection";
   std::thread client([&] {
      // The program may not be listening yet: 1000 tries with 10 ms pauses wait about 10 seconds,
      // half the script's 20 second limit.
      for (int i = 0; i < 1000; i++)
      {
         TelnetTest::LoopbackClient c(port);
         if (!c.connected())
         {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
         }
         // The zero byte is appended as a char, since a string built from a literal stops before
         // it. Assigning drops "no connection"; later steps append.
         failure = c.expect(std::string("Korvane Telnet Remote Console\r\n\r\nEnter Password:") + '\0');
         c.send("pw\n");
         failure += c.expect("\r\n% ");
         c.send("echo(6 * 7); quit();\n");
         failure += c.expect("echo(6 * 7); quit();\r\n% ");
         failure += c.expect(std::string("42") + '\0' + "\r\n");
         return;
      }
   });
   ProgramTests::ProgramResult result =
      ProgramTests::runProgram({"-project", dir / "project", "--headless"},
                               {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")});
   // Joining first makes it safe to read what the thread wrote.
   client.join();
   EXPECT_EQ("", failure);
   EXPECT_EQ(0, result.exitCode) << result.err;
   std::vector<std::string> lines = result.outLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(), "Telnet connection from 127.0.0.1"), lines.end()) << result.out;
   EXPECT_NE(std::find(lines.begin(), lines.end(), "42"), lines.end()) << result.out;
}
}
