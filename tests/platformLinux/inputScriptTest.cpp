// Input scripts: timed life-cycle actions and typed lines.

#include <gtest/gtest.h>

#include <string>
#include "platformLinux/linuxInputScript.h"
#include "platformLinux/testTempDir.h"

// Turns script text into a list of actions and hands them out as they fall due. Each action
// carries a moment, either a pass number (@N) or a time (t=N), and parse() or load() must fill the
// script before nextDue() is asked with the current pass and time. Failures come back as false
// plus a message in the caller's buffer.
TEST(InputScript, ParsesEveryActionWithItsMoment)
{
   plat::InputScript script;
   char error[256];
   // The text mixes in a carriage return, stray blanks and a last line without a newline, all of
   // which must be accepted.
   ASSERT_TRUE(script.parse("# a comment\n"
                            "\n"
                            "@1 resign\r\n"
                            "  @2   become  \n"
                            "t=40 orientation\n"
                            "@7 stdin echo(\"a  b\");  \n"
                            "@9 quit\n"
                            "t=1000 terminate",
                            error, sizeof(error)))
      << error;
   // Eight lines give six actions, since the comment and the blank line add none.
   ASSERT_EQ(6u, script.size());
   EXPECT_EQ(plat::InputScript::Resign, script[0].kind);
   // byPass tells how to read when: "@1" is pass 1, while "t=40" below is a time of 40.
   EXPECT_TRUE(script[0].byPass);
   EXPECT_EQ(1u, script[0].when);
   EXPECT_EQ(plat::InputScript::Become, script[1].kind);
   EXPECT_EQ(plat::InputScript::Orientation, script[2].kind);
   EXPECT_FALSE(script[2].byPass);
   EXPECT_EQ(40u, script[2].when);
   EXPECT_EQ(plat::InputScript::Stdin, script[3].kind);
   // Typed text is kept to the letter, double space and trailing blanks included, though the
   // blanks after "become" are dropped.
   EXPECT_STREQ("echo(\"a  b\");  ", script[3].text);
   EXPECT_EQ(plat::InputScript::Quit, script[4].kind);
   EXPECT_EQ(plat::InputScript::Terminate, script[5].kind);
   EXPECT_EQ(1000u, script[5].when);
}

TEST(InputScript, RefusesWhatItDoesNotUnderstandNamingTheLine)
{
   // Each expected text is only a fragment of the message. The last number does not fit in 32 bits
   // and must be refused, not wrapped.
   struct Case
   {
      const char* text;
      const char* expected;
   } cases[] = {
      {"@1 resign\nresign\n", "line 2"},
      {"@x quit\n", "line 1: bad time"},
      {"@1 swipe 1,2\n", "unknown action \"swipe\""},
      {"@1 quit now\n", "unexpected text"},
      {"t= quit\n", "bad time"},
      {"@99999999999 quit\n", "bad time"},
   };
   for (const Case& c : cases)
   {
      plat::InputScript script;
      char error[256];
      EXPECT_FALSE(script.parse(c.text, error, sizeof(error))) << c.text;
      EXPECT_NE(std::string::npos, std::string(error).find(c.expected)) << error;
      EXPECT_EQ(0u, script.size());
   }
}

TEST(InputScript, ActionsFallDueInScriptOrderOnce)
{
   plat::InputScript script;
   char error[256];
   ASSERT_TRUE(script.parse("@3 quit\nt=50 resign\n@1 become\n@3 orientation\n", error, sizeof(error)));
   // Pass 1 at time 0 skips the first two lines, which are not due yet, and reaches the third.
   EXPECT_EQ(plat::InputScript::Become, script.nextDue(1, 0)->kind);
   EXPECT_EQ(nullptr, script.nextDue(1, 0));
   EXPECT_EQ(plat::InputScript::Resign, script.nextDue(2, 50)->kind);
   // Quit and orientation share pass 3, so script order decides between them.
   EXPECT_EQ(plat::InputScript::Quit, script.nextDue(3, 60)->kind);
   EXPECT_EQ(plat::InputScript::Orientation, script.nextDue(3, 60)->kind);
   // Far past every moment nothing is left, as each action is handed out once.
   EXPECT_EQ(nullptr, script.nextDue(100, 10000));
}

TEST(InputScript, LoadsFromAFile)
{
   FileTests::TestTempDir dir;
   std::string path = dir.writeFile("in.txt", "@2 quit\n");
   plat::InputScript script;
   char error[256];
   ASSERT_TRUE(script.load(path.c_str(), error, sizeof(error))) << error;
   EXPECT_EQ(1u, script.size());
   // A file that cannot be read fails with its name in the message.
   EXPECT_FALSE(script.load((dir / "missing.txt").c_str(), error, sizeof(error)));
   EXPECT_NE(std::string::npos, std::string(error).find("missing.txt"));
}
