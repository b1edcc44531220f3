// The sound output's launch option and the input script's interruptions.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include "platformLinux/linuxAudioOutput.h"
#include "platformLinux/linuxInputScript.h"
#include "platformLinux/linuxLaunchOptions.h"

using plat::AudioOutput;

// Checks that sound policy texts and interruption lines of an input script are read correctly and
// that bad ones are refused. A table of texts goes straight to the policy parser, then
// LaunchOptions::parse is given a policy by argument and by environment variable. The last test
// reads a two-line script, then bad lines through the same script object.
TEST(AudioOptions, PolicyTexts)
{
   struct Case
   {
      const char* text;
      bool ok;
      AudioOutput::Policy policy;
      const char* file;
   } cases[] = {
      {"default", true, AudioOutput::Default, nullptr},  {"null", true, AudioOutput::Null, nullptr},
      {"loopback", true, AudioOutput::Loopback, nullptr}, {"wave:out.wav", true, AudioOutput::Wave, "out.wav"},
      {"wave:", false, AudioOutput::Default, nullptr},    {"wave", false, AudioOutput::Default, nullptr},
      {"Loopback", false, AudioOutput::Default, nullptr}, {"", false, AudioOutput::Default, nullptr},
   };
   for (const Case& c : cases)
   {
      AudioOutput::Policy policy = AudioOutput::Default;
      const char* file = nullptr;
      EXPECT_EQ(c.ok, AudioOutput::parsePolicy(c.text, policy, file)) << c.text;
      // After a refusal neither output is looked at, so the table's policy and file mean nothing
      // in rows with ok false.
      if (!c.ok)
         continue;
      EXPECT_EQ(c.policy, policy) << c.text;
      EXPECT_STREQ(c.file, file) << c.text;
   }
}

TEST(AudioOptions, LauncherTakesTheOptionOrItsVariable)
{
   const char* args[] = {"korvane", "--audio", "wave:/tmp/x.wav", "game.cs", nullptr};
   S32 argc = 4;
   plat::LaunchOptions options;
   char error[256];
   ASSERT_TRUE(options.parse(argc, args, error, sizeof(error))) << error;
   // The option and its value are taken out of the count: of the four arguments, the program name
   // and game.cs remain.
   EXPECT_EQ(2, argc);
   EXPECT_STREQ("wave:/tmp/x.wav", options.audio);

   setenv("KORVANE_AUDIO", "speakers", 1);
   const char* none[] = {"korvane", nullptr};
   argc = 1;
   plat::LaunchOptions fromEnvironment;
   EXPECT_FALSE(fromEnvironment.parse(argc, none, error, sizeof(error)));
   EXPECT_NE(nullptr, strstr(error, "KORVANE_AUDIO"));
   setenv("KORVANE_AUDIO", "null", 1);
   EXPECT_TRUE(fromEnvironment.parse(argc, none, error, sizeof(error)));
   // The environment belongs to the whole process, so a variable left set would reach later tests
   // that parse launch options.
   unsetenv("KORVANE_AUDIO");
   EXPECT_STREQ("null", fromEnvironment.audio);
}

TEST(AudioOptions, InputScriptInterruptions)
{
   plat::InputScript script;
   char error[256];
   ASSERT_TRUE(script.parse("@3 interrupt begin\nt=500 interrupt  end\n", error, sizeof(error))) << error;
   ASSERT_EQ(2u, script.size());
   EXPECT_EQ(plat::InputScript::InterruptBegin, script[0].kind);
   EXPECT_EQ(plat::InputScript::InterruptEnd, script[1].kind);
   // The doubled space in "interrupt  end" is accepted, and the number after t= arrives unchanged
   // in when.
   EXPECT_EQ(500u, script[1].when);
   for (const char* bad : {"@1 interrupt\n", "@1 interrupt now\n", "@1 interrupt begin end\n"})
   {
      EXPECT_FALSE(script.parse(bad, error, sizeof(error))) << bad;
      EXPECT_NE(nullptr, strstr(error, "line 1")) << error;
   }
}
