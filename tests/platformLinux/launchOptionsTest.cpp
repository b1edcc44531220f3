// The launcher's own options: taken out of the argument list (or read from
// the environment) so the engine never sees them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>
#include "platformLinux/linuxLaunchOptions.h"

namespace
{
/// Runs the parser over a list of arguments; the kept arguments come back.
struct Parsed
{
   // Set from parse()'s return value. The other members are filled in either way, so a test checks
   // this before it relies on the options.
   bool ok;
   std::vector<std::string> kept;
   plat::LaunchOptions options;
   std::string error;
};

// Builds an argument array shaped like main's: a program name in slot 0 and a null after the last
// word. The options' parse() then compacts that array in place and lowers argc, so what still lies
// between 1 and argc is what the engine would see. The vector is taken by value, so these
// insertions never reach a caller's table row.
Parsed parse(std::vector<const char*> args)
{
   args.insert(args.begin(), "korvane");
   args.push_back(nullptr);
   // The closing null is not counted: four words give six entries and an argc of 5.
   S32 argc = (S32)args.size() - 1;
   Parsed result;
   char error[256];
   result.ok = result.options.parse(argc, args.data(), error, sizeof(error));
   result.error = error;
   for (S32 i = 1; i < argc; i++)
      result.kept.push_back(args[i]);
   // The shortened list must still end in a null at its new count, as main's does. This is checked
   // for refused arguments too, since every call passes here.
   EXPECT_EQ(nullptr, args[argc]);
   return result;
}

/// The options the usage shows with a value ("--name=..."), by name.
std::vector<std::string> valueTakingOptions()
{
   char* text = nullptr;
   size_t size = 0;
   FILE* out = open_memstream(&text, &size);
   plat::LaunchOptions::writeUsage(out);
   // Closing the stream flushes it and settles text and size, so neither may be read before this.
   // The buffer then belongs to the caller, who frees it once the string has its copy.
   std::fclose(out);
   std::istringstream usage(std::string(text, size));
   std::free(text);
   std::vector<std::string> names;
   // Position 4 is the first letter after "  --". A line counts only if its "=" comes before the
   // next space, so an "=" in a flag's description does not make it a value option. For "
   // --max-passes=N" the "=" is at 14, and the 10 characters from 4 give "max-passes".
   for (std::string line; std::getline(usage, line);)
      if (line.rfind("  --", 0) == 0 && line.find('=') < line.find(' ', 4))
         names.push_back(line.substr(4, line.find('=') - 4));
   return names;
}
}

TEST(LaunchOptions, AreTakenOutInBothFormsAndTheRestIsKeptInOrder)
{
   // Mixes glued values, values as separate words, flags and game words. "-dedicated" and
   // "--unknown=3" are not the launcher's, so they must come through untouched and in their
   // original order.
   Parsed p = parse({"-project", "/x", "--headless", "--clock=stepped:16", "--max-passes", "40", "game.cs",
                     "--alert-answers=1,0,2", "--userdata", "/tmp/u", "--input-script=in.txt", "-dedicated",
                     "--max-virtual-ms=5000", "--debug-output", "--unknown=3"});
   ASSERT_TRUE(p.ok) << p.error;
   EXPECT_EQ((std::vector<std::string>{"-project", "/x", "game.cs", "-dedicated", "--unknown=3"}), p.kept);
   EXPECT_TRUE(p.options.headless);
   EXPECT_TRUE(p.options.debugOutput);
   EXPECT_TRUE(p.options.steppedClock);
   EXPECT_EQ(16u, p.options.clockStepMs);
   EXPECT_EQ(40u, p.options.maxPasses);
   EXPECT_EQ(5000u, p.options.maxVirtualMs);
   EXPECT_STREQ("in.txt", p.options.inputScript);
   EXPECT_STREQ("/tmp/u", p.options.userDataDirectory);
   // An assertion rather than an expectation, because the lines below index the answers by this
   // count.
   ASSERT_EQ(3u, p.options.alertAnswerCount);
   EXPECT_EQ(1, p.options.alertAnswers[0]);
   EXPECT_EQ(0, p.options.alertAnswers[1]);
   EXPECT_EQ(2, p.options.alertAnswers[2]);
}

TEST(LaunchOptions, DoubleDashPassesEverythingAfterIt)
{
   Parsed p = parse({"--clock=stepped", "--", "--headless", "x"});
   ASSERT_TRUE(p.ok);
   EXPECT_EQ((std::vector<std::string>{"--headless", "x"}), p.kept);
   EXPECT_FALSE(p.options.headless);
   EXPECT_TRUE(p.options.steppedClock);
   // A bare "stepped" is valid and leaves the step at 0, whereas an explicit "stepped:0" is
   // refused in BadValuesAreRefused.
   EXPECT_EQ(0u, p.options.clockStepMs);
   EXPECT_EQ(1, p.options.passedOnFrom) << "nothing before it names the game";

   // Where the passed words begin among the kept ones (0: no "--").
   const struct
   {
      std::vector<const char*> args;
      // An index into the compacted list, where the program name is 0. In the first row
      // "--headless" and the first "--" are taken out, leaving "-project" at 1, "g" at 2 and "a"
      // at 3. For "g --" the result is 2, one past the last kept word, so an empty tail still
      // differs from having no "--" at all.
      S32 from;
   } rows[] = {
      {{"-project", "g", "--headless", "--", "a", "--", "b"}, 3},
      {{"g", "--", "-project", "h"}, 2},
      {{"g", "--"}, 2},
      {{"g", "a", "--headless"}, 0},
   };
   for (const auto& row : rows)
   {
      Parsed passed = parse(row.args);
      ASSERT_TRUE(passed.ok) << passed.error;
      // The message prints the first two words, so each row needs at least two.
      EXPECT_EQ(row.from, passed.options.passedOnFrom) << row.args[0] << " " << row.args[1];
   }
}

// "-project" stays in the list for the engine, but its folder is a value: a
// missing one, or a next word that starts with "--", is refused as an
// option's is. Anywhere but first, or after "--", it is the game's word.
TEST(LaunchOptions, AProjectFolderIsAValueOfItsOwn)
{
   // A following word with two dashes is refused whether it is a known option, an unknown one or
   // the lone "--". "--headless -project" fails as well: options taken out before it do not stop
   // "-project" from being first.
   for (std::vector<const char*> args : std::vector<std::vector<const char*>>{
           {"-project"}, {"-project", "--headless"}, {"--headless", "-project"}, {"-project", "--", "g"},
           {"-project", "--odd", "g"}, {"-project", "--max-passes=3", "g"}})
   {
      Parsed p = parse(args);
      EXPECT_FALSE(p.ok) << args.size();
      EXPECT_EQ("-project needs a value", p.error) << args.size();
   }
   // The word is matched without regard to case, and the message repeats it as it was typed.
   Parsed upper = parse({"-PROJECT"});
   EXPECT_FALSE(upper.ok);
   EXPECT_EQ("-PROJECT needs a value", upper.error);

   // One leading dash does not make the next word an option, so "-odd" is accepted as the folder,
   // and the option after it is still taken out.
   Parsed named = parse({"--headless", "-project", "-odd", "--max-passes=3", "x"});
   ASSERT_TRUE(named.ok) << named.error;
   EXPECT_EQ((std::vector<std::string>{"-project", "-odd", "x"}), named.kept);
   EXPECT_EQ(3u, named.options.maxPasses);
   for (std::vector<const char*> args : std::vector<std::vector<const char*>>{{"g", "-project"}, {"--", "-project"}})
   {
      Parsed p = parse(args);
      ASSERT_TRUE(p.ok) << p.error;
      EXPECT_EQ(std::string("-project"), p.kept.back());
   }
}

TEST(LaunchOptions, BadValuesAreRefused)
{
   // Covers unknown words, empty values, zero, a negative number, trailing characters, an empty
   // list item and overflow: 99999999999 is beyond 4294967295, the largest 32-bit unsigned value.
   // Only the presence of a message is checked, not its wording.
   for (std::vector<const char*> args : std::vector<std::vector<const char*>>{
           {"--clock=fast"}, {"--clock=stepped:"}, {"--clock=stepped:0"}, {"--max-passes=-1"},
           {"--max-passes=12x"}, {"--max-passes=99999999999"}, {"--alert-answers=1,,2"}, {"--alert-answers="},
           {"--headless=maybe"}, {"--max-passes"}, {"--userdata="}})
   {
      Parsed p = parse(args);
      EXPECT_FALSE(p.ok) << args[0];
      EXPECT_FALSE(p.error.empty());
   }
}

// A value given as a word of its own never starts with "--": there the
// value was forgotten and the word is the next option ("korvane mygame
// --userdata --headless" would otherwise save into a folder "--headless"
// and not run headless). Glued to its name such a value stays a value.
TEST(LaunchOptions, AValueWordStartingWithTwoDashesIsAMissingValue)
{
   // Taking the names from the usage text means an option added there with a value is covered
   // without touching this test.
   const std::vector<std::string> names = valueTakingOptions();
   // Without a minimum, a change in the usage layout could leave the list empty and the loop below
   // would pass without checking anything.
   ASSERT_GE(names.size(), 10u);   // the usage was read
   for (const std::string& name : names)
   {
      // Kept in a named string because the argument lists below hold pointers into it.
      const std::string option = "--" + name;
      // The option as the very last word sets the reference message; each following word tried
      // below must lead to the same one.
      Parsed missing = parse({"mygame", option.c_str()});
      EXPECT_FALSE(missing.ok) << option;
      EXPECT_EQ(option + " needs a value", missing.error);
      for (const char* next : {"--headless", "--odd", "--max-passes=3", "--"})
      {
         Parsed p = parse({"mygame", option.c_str(), next, "x"});
         EXPECT_FALSE(p.ok) << option << " " << next;
         EXPECT_EQ(missing.error, p.error) << option << " " << next;
      }
   }

   Parsed glued = parse({"mygame", "--userdata=--odd", "--headless"});
   ASSERT_TRUE(glued.ok) << glued.error;
   EXPECT_STREQ("--odd", glued.options.userDataDirectory);
   EXPECT_TRUE(glued.options.headless);
   EXPECT_EQ(std::vector<std::string>{"mygame"}, glued.kept);
   Parsed oneDash = parse({"--userdata", "-odd", "--headless"});
   ASSERT_TRUE(oneDash.ok) << oneDash.error;
   EXPECT_STREQ("-odd", oneDash.options.userDataDirectory);
}

TEST(LaunchOptions, EnvironmentGivesDefaultsThatArgumentsOverride)
{
   setenv("KORVANE_CLOCK", "stepped:5", 1);
   setenv("KORVANE_MAX_PASSES", "9", 1);
   setenv("KORVANE_HEADLESS", "1", 1);
   // The pass limit is given twice, 9 by the environment and 3 here, and 3 must win. The clock and
   // headless settings come from the environment alone.
   Parsed p = parse({"--max-passes=3", "a"});
   // Cleared before the first assertion: a failed ASSERT leaves the test at once, and the
   // variables would stay set for later tests in the same process.
   unsetenv("KORVANE_CLOCK");
   unsetenv("KORVANE_MAX_PASSES");
   unsetenv("KORVANE_HEADLESS");
   ASSERT_TRUE(p.ok) << p.error;
   EXPECT_TRUE(p.options.steppedClock);
   EXPECT_EQ(5u, p.options.clockStepMs);
   EXPECT_EQ(3u, p.options.maxPasses);
   EXPECT_TRUE(p.options.headless);
   EXPECT_EQ(std::vector<std::string>{"a"}, p.kept);

   // A malformed variable fails the parse even when there are no arguments.
   setenv("KORVANE_MAX_PASSES", "lots", 1);
   Parsed bad = parse({});
   unsetenv("KORVANE_MAX_PASSES");
   EXPECT_FALSE(bad.ok);
}

TEST(LaunchOptions, RelativeFoldersAreMadeAbsoluteFromTheStartDirectory)
{
   struct Case
   {
      std::vector<const char*> args;
      const char* start;
      const char* userData;   // null: none named
      // An unnamed frame folder is an empty string, unlike the user data folder, which is null.
      const char* frames;
   } cases[] = {
      {{"--userdata=ud", "--dump-frames=fr:2"}, "/home/me", "/home/me/ud", "/home/me/fr"},
      {{"--userdata", "./a/b", "--dump-frames=../fr"}, "/home/me/", "/home/me/a/b", "/home/me/../fr"},
      {{"--userdata=/abs", "--dump-frames=/f"}, "/home/me", "/abs", "/f"},
      {{"--userdata=ud"}, "/", "/ud", ""},
      // One spelling of the user data folder, whichever it was given in.
      {{"--userdata=x/../ud"}, "/home/me", "/home/me/ud", ""},
      {{"--userdata=./ud/"}, "/home/me", "/home/me/ud", ""},
      {{"--userdata=/abs//ud/./"}, "/home/me", "/abs/ud", ""},
      {{"--userdata=../../../ud"}, "/home/me", "/ud", ""},
      {{}, "/home/me", nullptr, ""},
   };
   // The two folders are treated differently. User data paths are normalized, with ".." stopping
   // at the root, so "../../../ud" from "/home/me" becomes "/ud". The frame folder is only joined
   // to the start directory, so "../fr" stays "/home/me/../fr".
   for (const Case& c : cases)
   {
      Parsed p = parse(c.args);
      ASSERT_TRUE(p.ok) << p.error;
      char error[256];
      ASSERT_TRUE(p.options.makePathsAbsolute(c.start, error, sizeof(error))) << error;
      if (c.userData)
         EXPECT_STREQ(c.userData, p.options.userDataDirectory);
      else
         EXPECT_EQ(nullptr, p.options.userDataDirectory);
      EXPECT_STREQ(c.frames, p.options.dumpFramesDirectory);
   }

   // The variable's path too; one that would not fit is refused.
   setenv("KORVANE_USERDATA", "data", 1);
   Parsed env = parse({});
   unsetenv("KORVANE_USERDATA");
   ASSERT_TRUE(env.ok) << env.error;
   char error[256];
   // The start directory alone is 1101 characters long, yet the message names the folder as the
   // user gave it, "data".
   const std::string deep = "/" + std::string(1100, 'd');
   EXPECT_FALSE(env.options.makePathsAbsolute(deep.c_str(), error, sizeof(error)));
   EXPECT_STREQ("the user data directory \"data\" is too long", error);
   // Calling again on the same options shows that the failed call left the relative path in place:
   // it now resolves to "/run/data".
   ASSERT_TRUE(env.options.makePathsAbsolute("/run", error, sizeof(error))) << error;
   EXPECT_STREQ("/run/data", env.options.userDataDirectory);
}

TEST(LaunchOptions, FrameFilesAndMouseMode)
{
   struct Case
   {
      std::vector<const char*> args;
      bool ok;
      const char* directory;
      // The number after the last colon, or 1 when none is given. "/tmp/f:3" splits into folder
      // and 3, but in "/tmp/a:b" the tail is no number and stays part of the folder. A count of 0,
      // or a count without a folder, is refused.
      U32 every;
      bool pointer;
   } cases[] = {
      {{"--dump-frames=/tmp/f"}, true, "/tmp/f", 1, false},
      {{"--dump-frames", "/tmp/f:3"}, true, "/tmp/f", 3, false},
      {{"--dump-frames=/tmp/a:b"}, true, "/tmp/a:b", 1, false},
      {{"--dump-frames=/tmp/f:0"}, false, "", 1, false},
      {{"--dump-frames=:4"}, false, "", 1, false},
      {{"--dump-frames="}, false, "", 1, false},
      {{"--mouse=pointer"}, true, "", 1, true},
      {{"--mouse", "TOUCH"}, true, "", 1, false},
      {{"--mouse=trackball"}, false, "", 1, false},
   };
   for (const Case& c : cases)
   {
      Parsed p = parse(c.args);
      EXPECT_EQ(c.ok, p.ok) << c.args[0];
      // A refused row stops here, so its remaining columns are never compared.
      if (!c.ok || !p.ok)
         continue;
      EXPECT_STREQ(c.directory, p.options.dumpFramesDirectory) << c.args[0];
      EXPECT_EQ(c.every, p.options.dumpFramesEvery) << c.args[0];
      EXPECT_EQ(c.pointer, p.options.mousePointer) << c.args[0];
   }
   setenv("KORVANE_MOUSE", "pointer", 1);
   setenv("KORVANE_DUMP_FRAMES", "/tmp/env:2", 1);
   Parsed env = parse({});
   unsetenv("KORVANE_MOUSE");
   unsetenv("KORVANE_DUMP_FRAMES");
   ASSERT_TRUE(env.ok) << env.error;
   EXPECT_TRUE(env.options.mousePointer);
   EXPECT_STREQ("/tmp/env", env.options.dumpFramesDirectory);
   EXPECT_EQ(2u, env.options.dumpFramesEvery);
}

TEST(LaunchOptions, BroadcastTargetsAreDottedQuads)
{
   struct Case
   {
      const char* arg;
      bool ok;
      // Four bytes per address, in the order written. Host names, missing or extra parts, parts
      // above 255 and a trailing comma are all refused.
      std::vector<std::vector<U8>> targets;
   } cases[] = {
      {"--broadcast-to=127.0.0.2", true, {{127, 0, 0, 2}}},
      {"--broadcast-to=127.0.0.2,127.0.0.3", true, {{127, 0, 0, 2}, {127, 0, 0, 3}}},
      {"--broadcast-to=", false, {}},
      {"--broadcast-to=127.0.0", false, {}},
      {"--broadcast-to=127.0.0.256", false, {}},
      {"--broadcast-to=127.0.0.2,", false, {}},
      {"--broadcast-to=127.0.0.2;127.0.0.3", false, {}},
      {"--broadcast-to=localhost", false, {}},
      {"--broadcast-to=127.0.0.2.", false, {}},
      {"--broadcast-to=-1.0.0.1", false, {}},
   };
   for (const Case& c : cases)
   {
      Parsed p = parse({c.arg});
      EXPECT_EQ(c.ok, p.ok) << c.arg;
      if (!c.ok || !p.ok)
         continue;
      // Must hold before the loop, which indexes the parsed targets by the expected count.
      ASSERT_EQ(c.targets.size(), p.options.broadcastTargetCount) << c.arg;
      for (size_t i = 0; i < c.targets.size(); i++)
         EXPECT_EQ(c.targets[i], std::vector<U8>(p.options.broadcastTargets[i], p.options.broadcastTargets[i] + 4))
            << c.arg;
   }
   setenv("KORVANE_BROADCAST_TO", "10.1.2.3", 1);
   Parsed env = parse({});
   // Overwrites the earlier value, so the second parse sees only the malformed one. Both parses
   // finish before the variable is cleared and anything is asserted.
   setenv("KORVANE_BROADCAST_TO", "everywhere", 1);
   Parsed bad = parse({});
   unsetenv("KORVANE_BROADCAST_TO");
   ASSERT_TRUE(env.ok) << env.error;
   EXPECT_EQ(1u, env.options.broadcastTargetCount);
   EXPECT_EQ(10, env.options.broadcastTargets[0][0]);
   EXPECT_FALSE(bad.ok);
}
