// The example's push button end to end: two taps from the input script
// click it twice, each on its touch-down.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "game/programRunner.h"
#include "platformLinux/testTempDir.h"

TEST(GuiButtonExampleTest, TwoTapsOnTheExampleButtonCountTwo)
{
   FileTests::TestTempDir dir;
   const std::string userdata = dir / "userdata";
   const std::string bundle = dir / "bundle";
   ::mkdir(userdata.c_str(), 0700);
   ::mkdir(bundle.c_str(), 0700);
   // The button is at (140, 260), 200 × 60; the second tap lifts off it.
   const std::string input = dir.writeFile("input.txt",
                                           "t=300 touch down 240,290\nt=320 touch up 240,290\n"
                                           "t=400 touch down 200,280\nt=420 touch move 20,20\nt=440 touch up 20,20\n"
                                           "t=500 touch down 20,20\nt=520 touch up 20,20\n");
   std::string data = KORVANE_TEST_DATA;
   std::string example = data.substr(0, data.rfind("/tests/")) + "/tests/program/labelExample";
   ProgramTests::ProgramResult result =
      ProgramTests::runProgram({"-project", example, "--headless", "--clock=stepped", "--input-script=" + input},
                               {"KORVANE_BUNDLE_DIR=" + bundle, "KORVANE_USERDATA=" + userdata});
   ASSERT_EQ(0, result.exitCode) << result.err;
   EXPECT_NE(std::string::npos, result.out.find("Button pressed (1).\n")) << result.out;
   EXPECT_NE(std::string::npos, result.out.find("Button pressed (2).\n")) << result.out;
   EXPECT_EQ(std::string::npos, result.out.find("Button pressed (3).\n")) << result.out;
}
