// The launcher as a game maker meets it, run as a child process: its own
// options, game folders and entry scripts that cannot be used, saved data
// kept per game, what a windowed run shows on standard error, and signals
// that must end a run whatever the game does.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "game/programRunner.h"
#include "platformLinux/programFolders.h"
#include "platformLinux/runningProgram.h"
#include "platformLinux/testTempDir.h"

using ProgramTests::contains;
using ProgramTests::ProgramFolders;
using ProgramTests::ProgramResult;
using ProgramTests::RunningProgram;
using ProgramTests::runProgram;

namespace
{
/// The environment of a windowed run on SDL's offscreen video driver: a
/// display is named (so the launcher takes the display path), but nothing
/// is shown anywhere.
std::vector<std::string> windowedEnvironment()
{
   return {"DISPLAY=:korvane-offscreen", "SDL_VIDEODRIVER=offscreen", "LIBGL_ALWAYS_SOFTWARE=1",
           "ALSOFT_DRIVERS=null"};
}

/// Root enters and reads everything: the program then runs without the
/// capabilities that let it, so file modes count as they do for a user.
std::vector<std::string> withoutOverrides()
{
   if (::geteuid() != 0)
      return {};
   return {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
}

class LauncherProgram : public ProgramFolders
{
protected:
   void SetUp() override
   {
      ProgramFolders::SetUp();
      dir.writeFile("g/main.cs", "function onExit() {}\necho(\"g main.cs ran\");\nquit();\n");
   }

   /// Runs korvane from `cwd` with the arguments; headless on the stepped
   /// clock unless the arguments say otherwise. A run that does not end
   /// within a minute fails.
   ProgramResult run(const std::string& cwd, std::vector<std::string> args,
                     const std::vector<std::string>& extraEnvironment = {},
                     const std::vector<std::string>& wrapper = {}) const
   {
      args.insert(args.end(), {"--clock=stepped", "--max-passes=300"});
      return runExactly(cwd, args, extraEnvironment, wrapper);
   }

   /// The same with the arguments as they are.
   ProgramResult runExactly(const std::string& cwd, const std::vector<std::string>& args,
                            const std::vector<std::string>& extraEnvironment = {},
                            const std::vector<std::string>& wrapper = {}) const
   {
      RunningProgram program(args, environment(extraEnvironment), wrapper, cwd);
      EXPECT_TRUE(program.started());
      ProgramResult result;
      result.exitCode = program.waitExit(60000);
      result.out = program.out;
      result.err = program.err;
      return result;
   }
};
}

TEST_F(LauncherProgram, HelpAndVersionComeOnlyAsTheFirstArgument)
{
   ProgramResult help = run(dir.path(), {"--help"});
   EXPECT_EQ(0, help.exitCode);
   EXPECT_TRUE(contains(help.out, "Usage: korvane [-project DIR | GAMEDIR | path/to/SCRIPT.cs]")) << help.out;
   for (const char* option : {"--headless", "--debug-output", "--clock=real|stepped[:MS]", "--max-passes=N",
                              "--max-virtual-ms=N", "--input-script=FILE", "--alert-answers=A,B,...",
                              "--userdata=DIR", "--audio=default|null|loopback|wave:FILE", "--dump-frames=DIR[:N]",
                              "--mouse=touch|pointer", "--broadcast-to=A[,B...]", "KORVANE_CLOCK"})
      EXPECT_TRUE(contains(help.out, option)) << option;
   EXPECT_FALSE(contains(help.out, "Initial Command Line")) << "nothing starts";

   ProgramResult version = run(dir.path(), {"--version"});
   EXPECT_EQ(0, version.exitCode);
   EXPECT_EQ("Korvane Game Builder 1.8.0 (KVX 1.8.0)\n", version.out);

   // After a game folder both belong to the game.
   dir.writeFile("g/main.cs", "function onExit() {}\n"
                              "for (%i = 1; %i < $Game::argc; %i++) echo(\"arg|\" @ $Game::argv[%i]);\n"
                              "quit();\n");
   ProgramResult game = run(dir.path(), {"g", "--help", "--version", "--headless"});
   EXPECT_EQ(0, game.exitCode) << game.err;
   EXPECT_TRUE(contains(game.out, "arg|--help\narg|--version\n")) << game.out;
   EXPECT_FALSE(contains(game.out, "Usage:"));
}

TEST_F(LauncherProgram, AProjectFolderThatCannotBeEnteredIsAFailedStartUp)
{
   ::mkdir((dir / "locked").c_str(), 0700);
   dir.writeFile("locked/main.cs", "echo(\"locked main.cs ran\");\nquit();\n");
   ASSERT_EQ(0, ::chmod((dir / "locked").c_str(), 0));
   const struct
   {
      std::vector<std::string> args;
      std::string folder;
   } rows[] = {
      {{"-project", "../nosuch"}, dir / "nosuch"},
      {{"-project", "../locked"}, dir / "locked"},
      {{"../locked"}, dir / "locked"},
   };
   for (const auto& row : rows)
   {
      std::vector<std::string> args = row.args;
      args.push_back("--headless");
      ProgramResult result = run(dir / "g", args, {}, withoutOverrides());
      const std::string context = row.args.back() + "\n--- out\n" + result.out + "--- err\n" + result.err;
      EXPECT_EQ(1, result.exitCode) << context;
      EXPECT_TRUE(contains(result.out, "runEntryScript: unable to change to the project directory \"" + row.folder +
                                          "\".\n"))
         << context;
      EXPECT_TRUE(contains(result.out, "ALERT \"Error\" \"Failed to initialize game, shutting down.\"")) << context;
      EXPECT_FALSE(contains(result.out, "main.cs ran")) << context;
   }
   ::chmod((dir / "locked").c_str(), 0700);
}

TEST_F(LauncherProgram, AnEntryScriptThatCannotBeReadIsNamedWithTheReason)
{
   const std::string script = dir / "g/main.cs";
   const struct
   {
      const char* what;
      bool directory;
      std::string line;
   } rows[] = {
      {"unreadable", false, "runEntryScript: cannot read " + script + ": Permission denied\n"},
      {"directory", true, "runEntryScript: " + script + " is a directory.\n"},
   };
   for (const auto& row : rows)
   {
      ::remove(script.c_str());
      if (row.directory)
         ::mkdir(script.c_str(), 0700);
      else
      {
         dir.writeFile("g/main.cs", "echo(\"g main.cs ran\");\nquit();\n");
         ::chmod(script.c_str(), 0);
      }
      for (const std::vector<std::string>& args :
           {std::vector<std::string>{"g", "--headless"}, std::vector<std::string>{"-project", "g", "--headless"}})
      {
         ProgramResult result = run(dir.path(), args, {}, withoutOverrides());
         const std::string context = std::string(row.what) + " " + args[0] + "\n--- out\n" + result.out;
         EXPECT_EQ(1, result.exitCode) << context;
         EXPECT_TRUE(contains(result.out, row.line)) << context;
         EXPECT_TRUE(contains(result.out, "ALERT \"Error\" \"Failed to open \"main.cs\".\" -> 0\n")) << context;
         EXPECT_FALSE(contains(result.out, "beside the program")) << context;
         EXPECT_FALSE(contains(result.out, "main.cs ran")) << context;
      }
      ::chmod(script.c_str(), 0700);
      ::rmdir(script.c_str());
   }
}

TEST_F(LauncherProgram, EachGameFolderKeepsItsOwnSavedData)
{
   // Two games save under the same key in one user data directory; a third
   // folder of the same name as the first is the same game to the store.
   for (const char* game : {"alpha", "beta", "other", "other/alpha"})
      ::mkdir((dir / game).c_str(), 0700);
   const std::string script = "function onExit() {}\n"
                              "echo(\"before|\" @ LoadGameDataFromDevice(\"best\"));\n"
                              "if ($Game::argc > 2) saveGameDataToDevice($Game::argv[2], \"best\");\n"
                              "quit();\n";
   for (const char* game : {"alpha", "beta", "other/alpha"})
      dir.writeFile(std::string(game) + "/main.cs", script);

   auto best = [&](const std::string& game, const std::string& value) {
      std::vector<std::string> args = {game, "--headless"};
      if (!value.empty())
         args.insert(args.begin() + 1, value);
      ProgramResult result = run(dir.path(), args);
      EXPECT_EQ(0, result.exitCode) << result.out;
      const size_t at = result.out.find("before|");
      return at == std::string::npos ? std::string("(none)")
                                     : result.out.substr(at + 7, result.out.find('\n', at) - at - 7);
   };
   EXPECT_EQ("", best("alpha", "100"));
   EXPECT_EQ("", best("beta", "7"));
   EXPECT_EQ("100", best("alpha", ""));
   EXPECT_EQ("7", best("beta", ""));
   EXPECT_EQ("100", best("other/alpha", "5"));
   EXPECT_EQ("5", best("alpha", ""));
   EXPECT_EQ("7", best("beta", ""));

   struct stat st;
   EXPECT_EQ(0, ::stat((dir / "userdata/alpha/savedGameData.kvd").c_str(), &st));
   EXPECT_EQ(0, ::stat((dir / "userdata/beta/savedGameData.kvd").c_str(), &st));
   EXPECT_NE(0, ::stat((dir / "userdata/savedGameData.kvd").c_str(), &st)) << "nothing goes to the shared store";
}

TEST_F(LauncherProgram, AGameWithoutAStoreOfItsOwnStartsFromTheSharedOne)
{
   // The store every game once shared: "KVGD", version 1, one entry.
   auto le32 = [](uint32_t v) {
      return std::string{(char)(v & 255), (char)(v >> 8 & 255), (char)(v >> 16 & 255), (char)(v >> 24)};
   };
   const std::string shared = "KVGD" + le32(1) + le32(1) + le32(4) + "best" + le32(2) + "42";
   dir.writeFile("userdata/savedGameData.kvd", shared);
   dir.writeFile("g/main.cs", "function onExit() {}\n"
                              "echo(\"before|\" @ LoadGameDataFromDevice(\"best\"));\n"
                              "saveGameDataToDevice(\"43\", \"best\");\n"
                              "quit();\n");
   ProgramResult first = run(dir.path(), {"g", "--headless"});
   EXPECT_EQ(0, first.exitCode);
   EXPECT_TRUE(contains(first.out, "before|42\n")) << first.out;
   ProgramResult second = run(dir.path(), {"g", "--headless"});
   EXPECT_TRUE(contains(second.out, "before|43\n")) << "the copy happens once: " << second.out;
   // The shared file stays as it was, for the other games.
   EXPECT_EQ(shared, FileTests::TestTempDir::readFile(dir / "userdata/savedGameData.kvd"));
}

TEST_F(LauncherProgram, AGameFolderNamedWithABackslashKeepsItsDataAndPreferencesUnderOneLevel)
{
   // "a\b" is one level, "a_b", for saved data and preferences alike. A
   // store an earlier version kept under the raw name is where the game
   // starts from; it stays as it was.
   auto le32 = [](uint32_t v) {
      return std::string{(char)(v & 255), (char)(v >> 8 & 255), (char)(v >> 16 & 255), (char)(v >> 24)};
   };
   const std::string kept = "KVGD" + le32(1) + le32(1) + le32(4) + "best" + le32(2) + "41";
   ::mkdir((dir / "userdata/a\\b").c_str(), 0700);
   dir.writeFile("userdata/a\\b/savedGameData.kvd", kept);
   ::mkdir((dir / "a\\b").c_str(), 0700);
   dir.writeFile("a\\b/main.cs", "function onExit() {}\n"
                                  "%best = LoadGameDataFromDevice(\"best\");\n"
                                  "echo(\"before|\" @ %best);\n"
                                  "saveGameDataToDevice(%best + 1, \"best\");\n"
                                  "$pref::Game::best = %best + 1;\n"
                                  "export(\"$pref::Game::*\", \"prefs.cs\");\n"
                                  "quit();\n");
   for (const char* expected : {"before|41\n", "before|42\n"})
   {
      ProgramResult result = run(dir / "a\\b", {"--headless"});
      EXPECT_EQ(0, result.exitCode) << result.out;
      EXPECT_TRUE(contains(result.out, expected)) << result.out;
   }
   struct stat st;
   EXPECT_EQ(0, ::stat((dir / "userdata/a_b/savedGameData.kvd").c_str(), &st));
   EXPECT_EQ("$pref::Game::best = 43;\r\n",
             FileTests::TestTempDir::readFile(dir / "userdata/a_b/Pellworth/Korvane Game Builder(iPhone)/prefs.cs"));
   EXPECT_EQ(kept, FileTests::TestTempDir::readFile(dir / "userdata/a\\b/savedGameData.kvd"));
   EXPECT_NE(0, ::stat((dir / "userdata/a\\b/Pellworth").c_str(), &st));
}

namespace
{
/// A game that reads back, at its start, what it wrote at its last one
/// through each way a game writes under its preferences folder: an exported
/// variable, a FileObject file and a saved object. Its arguments after the
/// game's folder: the value to write, then optionally a company and product
/// to set and a mod folder to switch to before anything is read.
const char* const ReadsBackWhatItWrote = R"cs(function onExit() {}
if ($Game::argc > 4) setCompanyAndProduct($Game::argv[3], $Game::argv[4]);
if ($Game::argc > 5) setModPaths($Game::argv[5]);
exec("prefs.cs");
%f = new FileObject();
%notes = %f.openForRead("notes.txt") ? %f.readLine() : "(none)";
%f.close();
exec("keep.cs");
echo("read|" @ $pref::Game::volume @ "|" @ %notes @ "|" @ (isObject(Kept) ? Kept.tag : "(none)"));
$pref::Game::volume = $Game::argv[2];
export("$pref::Game::*", "prefs.cs");
%f.openForWrite("notes.txt");
%f.writeLine("notes of " @ $Game::argv[2]);
%f.close();
%f.delete();
if (!isObject(Kept))
   new ScriptObject(Kept);
Kept.tag = "kept by " @ $Game::argv[2];
Kept.save("keep.cs");
quit();
)cs";
}

TEST_F(LauncherProgram, EachGameReadsBackOnlyTheFilesItWroteToItsPreferences)
{
   // Two games start from an empty user data directory, one after the
   // other, each writing its own values; every game reads back its own.
   for (const char* game : {"alpha", "alpha/data", "beta", "beta/data"})
      ::mkdir((dir / game).c_str(), 0700);
   dir.writeFile("alpha/main.cs", ReadsBackWhatItWrote);
   dir.writeFile("beta/main.cs", ReadsBackWhatItWrote);

   auto readBack = [&](std::vector<std::string> args) {
      args.push_back("--headless");
      ProgramResult result = run(dir.path(), args);
      EXPECT_EQ(0, result.exitCode) << result.out;
      const size_t at = result.out.find("read|");
      return at == std::string::npos ? std::string("(no line)")
                                     : result.out.substr(at + 5, result.out.find('\n', at) - at - 5);
   };
   EXPECT_EQ("|(none)|(none)", readBack({"alpha", "1"}));
   EXPECT_EQ("|(none)|(none)", readBack({"beta", "2"}));
   EXPECT_EQ("1|notes of 1|kept by 1", readBack({"alpha", "3"}));
   EXPECT_EQ("2|notes of 2|kept by 2", readBack({"beta", "4"}));
   // The game's preferences stay known when it switches its data to a mod
   // folder, and so does a product's folder named by setCompanyAndProduct,
   // which is the game's own too.
   EXPECT_EQ("3|notes of 3|kept by 3", readBack({"alpha", "5", "", "", "data"}));
   EXPECT_EQ("|(none)|(none)", readBack({"beta", "6", "Acme", "Tapper"}));
   EXPECT_EQ("|(none)|(none)", readBack({"alpha", "7", "Acme", "Tapper"}));
   EXPECT_EQ("6|notes of 6|kept by 6", readBack({"beta", "8", "Acme", "Tapper", "data"}));
   EXPECT_EQ("7|notes of 7|kept by 7", readBack({"alpha", "9", "Acme", "Tapper", "data"}));
   EXPECT_EQ("5|notes of 5|kept by 5", readBack({"alpha", "10"}));

   struct stat st;
   for (const char* folder : {"alpha/Pellworth/Korvane Game Builder(iPhone)", "alpha/Acme/Tapper",
                              "beta/Pellworth/Korvane Game Builder(iPhone)", "beta/Acme/Tapper"})
      for (const char* file : {"prefs.cs", "notes.txt", "keep.cs"})
         EXPECT_EQ(0, ::stat((dir / ("userdata/" + std::string(folder) + "/" + file)).c_str(), &st)) << folder << "/" << file;
   EXPECT_NE(0, ::stat((dir / "userdata/Pellworth").c_str(), &st)) << "nothing goes to the shared folder";
   EXPECT_NE(0, ::stat((dir / "userdata/Acme").c_str(), &st)) << "nothing goes to the shared folder";
}

TEST_F(LauncherProgram, AGamesPreferencesStartAsACopyOfTheSharedFolder)
{
   // What every game once wrote to "<user data>/<company>/<product>".
   const std::string shared = "userdata/Pellworth/Korvane Game Builder(iPhone)";
   for (const std::string& folder : {std::string("userdata/Pellworth"), shared, shared + "/sub",
                                     std::string("userdata/Acme"), std::string("userdata/Acme/Tapper")})
      ::mkdir((dir / folder).c_str(), 0700);
   const std::string prefs = "$pref::Game::volume = \"42\";\r\n";
   dir.writeFile(shared + "/prefs.cs", prefs);
   dir.writeFile(shared + "/notes.txt", "old notes\n");
   dir.writeFile(shared + "/sub/deeper.txt", "deeper\n");
   dir.writeFile("userdata/Acme/Tapper/keep.cs", "new ScriptObject(Kept) { tag = \"Acme's\"; };\n");
   dir.writeFile("g/main.cs", ReadsBackWhatItWrote);

   auto readBack = [&](std::vector<std::string> args) {
      args.insert(args.begin(), "g");
      args.push_back("--headless");
      ProgramResult result = run(dir.path(), args);
      EXPECT_EQ(0, result.exitCode) << result.out;
      EXPECT_FALSE(contains(result.out, "Preferences: cannot copy")) << result.out;
      const size_t at = result.out.find("read|");
      return at == std::string::npos ? std::string("(no line)")
                                     : result.out.substr(at + 5, result.out.find('\n', at) - at - 5);
   };
   EXPECT_EQ("42|old notes|(none)", readBack({"1"}));
   EXPECT_EQ("1|notes of 1|kept by 1", readBack({"2"})) << "the copy is made once";
   EXPECT_EQ("|(none)|Acme's", readBack({"3", "Acme", "Tapper"}));
   EXPECT_EQ("3|notes of 3|kept by 3", readBack({"4", "Acme", "Tapper"}));

   EXPECT_EQ("deeper\n", FileTests::TestTempDir::readFile(
                            dir / "userdata/g/Pellworth/Korvane Game Builder(iPhone)/sub/deeper.txt"));
   // The shared folders stay as they were, for the other games.
   EXPECT_EQ(prefs, FileTests::TestTempDir::readFile(dir / (shared + "/prefs.cs")));
   EXPECT_EQ("old notes\n", FileTests::TestTempDir::readFile(dir / (shared + "/notes.txt")));
   struct stat st;
   EXPECT_NE(0, ::stat((dir / (shared + "/keep.cs")).c_str(), &st));
   EXPECT_NE(0, ::stat((dir / "userdata/Acme/Tapper/prefs.cs").c_str(), &st));
}

TEST_F(LauncherProgram, RelativeUserDataAndFrameFoldersAreTakenFromWhereTheProgramStarted)
{
   // The game lies in sub/g; the program starts in the test's folder, and
   // every relative path is taken from there, not from the game's folder.
   ::mkdir((dir / "sub").c_str(), 0700);
   ::mkdir((dir / "sub/g").c_str(), 0700);
   dir.writeFile("sub/g/main.cs", "function onExit() {}\n"
                                  "saveGameDataToDevice(\"1\", \"runs\");\n"
                                  "$pref::Video::allowOpenGL = true;\n"
                                  "createCanvas(\"frames\");\n"
                                  "schedule(200, 0, quit);\n");
   auto startIn = [&](const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::vector<std::string>& wrapper = {}) {
      std::vector<std::string> all = {"-project", "sub/g", "--headless", "--clock=stepped", "--max-passes=300"};
      all.insert(all.end(), args.begin(), args.end());
      RunningProgram program(all, env, wrapper, dir.path());
      EXPECT_TRUE(program.started());
      ProgramResult result;
      result.exitCode = program.waitExit(60000);
      result.out = program.out;
      result.err = program.err;
      return result;
   };
   const std::vector<std::string> bundle = {"KORVANE_BUNDLE_DIR=" + (dir / "bundle")};
   struct stat st;

   ProgramResult byOption = startIn({"--userdata=ud"}, bundle);
   EXPECT_EQ(0, byOption.exitCode) << byOption.out;
   EXPECT_EQ(0, ::stat((dir / "ud/g/savedGameData.kvd").c_str(), &st)) << byOption.out;
   EXPECT_NE(0, ::stat((dir / "sub/g/ud").c_str(), &st)) << "nothing goes inside the game";

   ProgramResult byVariable = startIn({}, {bundle[0], "KORVANE_USERDATA=./ud2"});
   EXPECT_EQ(0, byVariable.exitCode) << byVariable.out;
   EXPECT_EQ(0, ::stat((dir / "ud2/g/savedGameData.kvd").c_str(), &st)) << byVariable.out;
   EXPECT_NE(0, ::stat((dir / "sub/g/ud2").c_str(), &st)) << "nothing goes inside the game";

   // Frames go where the launcher checked they could.
   const std::vector<std::string> env = environment();
   ProgramResult frames = startIn({"--dump-frames=fr:1"}, env);
   EXPECT_EQ(0, frames.exitCode) << frames.out;
   EXPECT_FALSE(contains(frames.out, "frame writer: cannot create")) << frames.out;
   EXPECT_EQ(0, ::stat((dir / "fr/frame-000001.png").c_str(), &st)) << frames.out;
   EXPECT_NE(0, ::stat((dir / "sub/g/fr").c_str(), &st));

   // A frame folder that cannot be written is a launcher error, relative or
   // not.
   ::mkdir((dir / "sub/g/ro").c_str(), 0700);
   ::mkdir((dir / "ro").c_str(), 0500);
   ProgramResult refused = startIn({"--dump-frames=ro"}, env, withoutOverrides());
   EXPECT_EQ(2, refused.exitCode) << refused.out;
   EXPECT_TRUE(contains(refused.err, "cannot write frames to \"" + (dir / "ro") + "\"")) << refused.err;
   EXPECT_EQ("", refused.out);
}

TEST_F(LauncherProgram, EverySpellingOfTheUserDataFolderFindsWhatWasSavedThere)
{
   // The README's pattern: a best score saved in one run is found in the
   // next through isFile, FileObject.openForRead and exec alike, whichever
   // way the folder is spelled.
   ::mkdir((dir / "x").c_str(), 0700);
   dir.writeFile("g/main.cs", R"cs(function onExit() {}
%f = new FileObject();
%opened = %f.openForRead("score.cs");
%f.close();
%f.delete();
%isFile = isFile("score.cs");
$Score::best = "none";
exec("score.cs");
echo("found|" @ %isFile @ "|" @ %opened @ "|" @ $Score::best);
$Score::best = $Game::argv[2];
export("$Score::*", "score.cs");
quit();
)cs");
   auto found = [&](const std::string& spelling, const std::string& best) {
      ProgramResult result = run(dir.path(), {"g", best, "--userdata=" + spelling, "--headless"});
      EXPECT_EQ(0, result.exitCode) << result.out;
      const size_t at = result.out.find("found|");
      return at == std::string::npos ? std::string("(no line)")
                                     : result.out.substr(at + 6, result.out.find('\n', at) - at - 6);
   };
   EXPECT_EQ("0|0|none", found("ud", "100"));
   EXPECT_EQ("1|1|100", found("x/../ud", "200"));
   EXPECT_EQ("1|1|200", found("./ud", "300"));
   EXPECT_EQ("1|1|300", found(std::string(dir.path()) + "//ud", "400"));
   EXPECT_EQ("1|1|400", found("ud/./", "500"));
   EXPECT_EQ("1|1|500", found("ud", "600"));
   struct stat st;
   EXPECT_NE(0, ::stat((dir / "x/ud").c_str(), &st)) << "nothing is saved under another folder";
}

TEST_F(LauncherProgram, TheDefaultUserDataFolderFindsWhatWasSavedThereWhateverItsSpelling)
{
   // No --userdata: the folder comes from HOME or XDG_DATA_HOME, which
   // users spell as they like. What export, obj.save and
   // FileObject.openForWrite wrote is found by isFile,
   // FileObject.openForRead and exec in that run and the next.
   dir.writeFile("g/main.cs", R"cs(function onExit() {}
function report(%when)
{
   %line = %when @ "|";
   for (%i = 0; %i < 3; %i++)
   {
      %name = getWord("score.cs obj.cs note.cs", %i);
      %f = new FileObject();
      %opened = %f.openForRead(%name);
      %f.close();
      %f.delete();
      %line = %line @ isFile(%name) @ %opened;
   }
   $Score::best = "none";
   $Note::best = "none";
   if (isObject(SavedBest))
      SavedBest.delete();
   exec("score.cs");
   exec("obj.cs");
   exec("note.cs");
   echo(%line @ "|" @ $Score::best SPC (isObject(SavedBest) ? SavedBest.best : "none") SPC $Note::best);
}
report("before");
%best = $Game::argv[2];
$Score::best = %best;
export("$Score::*", "score.cs");
if (isObject(SavedBest))
   SavedBest.delete();
new ScriptObject(SavedBest) { best = %best; };
SavedBest.save("obj.cs");
SavedBest.delete();
%f = new FileObject();
%f.openForWrite("note.cs");
%f.writeLine("$Note::best = \"" @ %best @ "\";");
%f.close();
%f.delete();
report("after");
quit();
)cs");
   const std::string base = dir.path();
   const struct
   {
      const char* what;
      std::string home;
      std::string xdg;
      std::vector<std::string> folders;   ///< made before the runs
      std::string userData;               ///< where the files belong
   } rows[] = {
      {"HOME with a trailing slash", base + "/h1/", "", {"h1"}, base + "/h1/.local/share/korvane"},
      {"XDG_DATA_HOME with .", base + "/h2", base + "/a2/./x", {"a2", "a2/x"}, base + "/a2/x/korvane"},
      {"XDG_DATA_HOME with //", base + "/h3", base + "/a3/x//", {"a3", "a3/x"}, base + "/a3/x/korvane"},
      {"XDG_DATA_HOME with ..", base + "/h4", base + "/a4/y/../x", {"a4", "a4/x", "a4/y"},
       base + "/a4/x/korvane"},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      for (const std::string& folder : row.folders)
         ::mkdir((dir / folder).c_str(), 0700);
      auto lines = [&](const std::string& best) {
         RunningProgram program({"g", best, "--headless", "--clock=stepped", "--max-passes=300"},
                                {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "HOME=" + row.home,
                                 "XDG_DATA_HOME=" + row.xdg},
                                {}, dir.path());
         EXPECT_TRUE(program.started());
         EXPECT_EQ(0, program.waitExit(60000)) << program.out;
         std::string seen;
         for (const char* when : {"before|", "after|"})
         {
            const size_t at = program.out.find(when);
            seen += at == std::string::npos ? std::string("(no line)\n")
                                            : program.out.substr(at, program.out.find('\n', at) + 1 - at);
         }
         return seen;
      };
      EXPECT_EQ("before|000000|none none none\nafter|111111|100 100 100\n", lines("100"));
      EXPECT_EQ("before|111111|100 100 100\nafter|111111|200 200 200\n", lines("200"));
      struct stat st;
      for (const char* file : {"score.cs", "obj.cs", "note.cs"})
         EXPECT_EQ(0, ::stat((row.userData + "/g/Pellworth/Korvane Game Builder(iPhone)/" + file).c_str(), &st))
            << file;
   }
}

// "korvane g --userdata --headless": the value was forgotten, and the next
// option is not taken for it. The launcher stops as for a value missing at
// the end of the line; a value glued on with "=" may start with "--".
TEST_F(LauncherProgram, AForgottenValueDoesNotSwallowTheNextOption)
{
   dir.writeFile("g/main.cs", "function onExit() {}\nsaveGameDataToDevice(\"1\", \"runs\");\n"
                              "echo(\"g main.cs ran\");\nquit();\n");
   struct stat st;
   ProgramResult missing = runExactly(dir.path(), {"g", "--headless", "--userdata"});
   EXPECT_EQ(2, missing.exitCode) << missing.out;
   EXPECT_EQ("korvane: --userdata needs a value\n", missing.err);

   ProgramResult forgotten = run(dir.path(), {"g", "--userdata", "--headless"});
   EXPECT_EQ(missing.exitCode, forgotten.exitCode) << forgotten.out;
   EXPECT_EQ(missing.err, forgotten.err);
   EXPECT_EQ("", forgotten.out);
   EXPECT_NE(0, ::stat((dir / "--headless").c_str(), &st)) << "no folder is named after the option";

   ProgramResult glued = run(dir.path(), {"g", "--userdata=--odd", "--headless"});
   EXPECT_EQ(0, glued.exitCode) << glued.err;
   EXPECT_TRUE(contains(glued.out, "g main.cs ran\n")) << glued.out;
   EXPECT_EQ(0, ::stat((dir / "--odd/g/savedGameData.kvd").c_str(), &st)) << glued.out;
}

TEST_F(LauncherProgram, FramesThatCannotBeWrittenMakeAFailedRun)
{
   // The frame folder goes while the run presents frames: the frames due
   // after that are lost, the launcher says how many, and the run ends with
   // status 3 though the game quit as usual.
   const std::string frames = dir / "fr";
   ::mkdir(frames.c_str(), 0700);
   dir.writeFile("g/main.cs", "function onExit() {}\n"
                              "$pref::Video::allowOpenGL = true;\n"
                              "createCanvas(\"frames\");\n"
                              "function waitForGo(%polls) {\n"
                              "   Canvas.repaint();\n"
                              "   if (fileSize(\"" + (dir / "go") + "\") > 0) {\n"
                              "      echo(\"go seen\");\n"
                              "      Canvas.repaint();\n"
                              "      Canvas.repaint();\n"
                              "      quit();\n"
                              "   } else if (%polls < 20000)\n"
                              "      schedule(50, 0, waitForGo, %polls + 1);\n"
                              "   else\n"
                              "      quit();\n"
                              "}\n"
                              "waitForGo(0);\n");
   RunningProgram program({"--headless", "--clock=stepped", "--dump-frames=" + frames + ":1"}, environment(), {},
                          dir / "g");
   ASSERT_TRUE(program.started());
   struct stat st;
   for (int i = 0; i < 60000 && ::stat((frames + "/frame-000001.png").c_str(), &st) != 0; i++)
      ::usleep(1000);
   ASSERT_EQ(0, ::stat((frames + "/frame-000001.png").c_str(), &st)) << "no frame was written";
   // Frames land while the folder is emptied: until it can go.
   for (int i = 0; i < 1000 && ::rmdir(frames.c_str()) != 0; i++)
      if (DIR* d = ::opendir(frames.c_str()))
      {
         while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
               ::unlink((frames + "/" + e->d_name).c_str());
         ::closedir(d);
      }
   ASSERT_NE(0, ::stat(frames.c_str(), &st)) << "the frame folder stayed";
   dir.writeFile("go", "1");

   EXPECT_EQ(3, program.waitExit(60000)) << program.out << program.err;
   EXPECT_TRUE(contains(program.out, "go seen\n")) << program.out;
   size_t lost = 0;
   for (size_t at = program.out.find("frame writer: cannot create"); at != std::string::npos;
        at = program.out.find("frame writer: cannot create", at + 1))
      lost++;
   EXPECT_GE(lost, 2u) << program.out;
   const std::string said = "korvane: " + std::to_string(lost) + (lost == 1 ? " frame" : " frames") +
                            " could not be written to \"" + frames + "\"\n";
   EXPECT_TRUE(contains(program.err, said)) << said << program.err;
}

namespace
{
/// Starts of a game whose preferences folder begins as a copy of a large
/// shared folder (35 files of 1 MB), killed or stopped while they copy.
class PreferencesCopyProgram : public LauncherProgram
{
protected:
   const std::string mShared = "userdata/Pellworth/Korvane Game Builder(iPhone)";
   const std::string mParent = "userdata/g/Pellworth";
   const std::string mOwn = mParent + "/Korvane Game Builder(iPhone)";

   void SetUp() override
   {
      LauncherProgram::SetUp();
      for (const std::string& folder : {std::string("userdata/Pellworth"), mShared, mShared + "/sub"})
         ::mkdir((dir / folder).c_str(), 0700);
      for (int i = 0; i < 35; i++)
         dir.writeFile(mShared + "/sub/f" + std::to_string(i) + ".bin", std::string(1 << 20, (char)('a' + i % 26)));
   }

   std::set<std::string> namesIn(const std::string& folder) const
   {
      std::set<std::string> names;
      DIR* d = ::opendir((dir / folder).c_str());
      while (const dirent* e = d ? ::readdir(d) : nullptr)
         if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
            names.insert(e->d_name);
      if (d)
         ::closedir(d);
      return names;
   }

   /// A start of the game, not waited for.
   std::unique_ptr<RunningProgram> start() const
   {
      auto program = std::make_unique<RunningProgram>(
         std::vector<std::string>{"--headless", "--clock=stepped", "--max-passes=300"}, environment(),
         std::vector<std::string>{}, dir / "g");
      EXPECT_TRUE(program->started());
      return program;
   }

   /// Waits until a copy is being made beside the game's folder (any name
   /// but the folder's own, not in `known`); false after 20 s.
   bool waitForCopy(const std::set<std::string>& known) const
   {
      for (int i = 0; i < 20000; i++)
      {
         for (const std::string& name : namesIn(mParent))
            if (name != "Korvane Game Builder(iPhone)" && !known.count(name))
               return true;
         ::usleep(1000);
      }
      return false;
   }

   /// The game's folder holds exactly what the shared one does, and nothing
   /// else lies beside it.
   void expectWholeCopyAlone() const
   {
      EXPECT_EQ(std::set<std::string>{"Korvane Game Builder(iPhone)"}, namesIn(mParent));
      EXPECT_EQ(namesIn(mShared + "/sub"), namesIn(mOwn + "/sub"));
      for (const std::string& name : namesIn(mShared + "/sub"))
         EXPECT_TRUE(FileTests::TestTempDir::readFile(dir / (mShared + "/sub/" + name)) ==
                     FileTests::TestTempDir::readFile(dir / (mOwn + "/sub/" + name)))
            << name;
   }
};
}

TEST_F(PreferencesCopyProgram, StartsKilledWhileCopyingLeaveNothingALaterStartKeeps)
{
   // One start is killed while it is seen copying, ten more 10 to 90 ms
   // after they begin; then one runs to its end.
   {
      auto caught = start();
      ASSERT_TRUE(waitForCopy({}));
      caught->signal(SIGKILL);
      caught->waitExit(10000);
   }
   for (int i = 0; i < 10; i++)
   {
      auto killed = start();
      ::usleep((useconds_t)(10 + 80 * i / 9) * 1000);
      killed->signal(SIGKILL);
      killed->waitExit(10000);
   }
   ProgramResult result = run(dir / "g", {"--headless"});
   EXPECT_EQ(0, result.exitCode) << result.out;
   EXPECT_FALSE(contains(result.out, "Preferences: cannot copy")) << result.out;
   expectWholeCopyAlone();
}

TEST_F(PreferencesCopyProgram, AStartLeavesTheCopyAnotherRunningStartIsMaking)
{
   // A killed start leaves a half copy; a second start is stopped while it
   // copies, and a third runs to its end meanwhile: the second one's copy
   // stays, and the second finishes without a word once it goes on.
   {
      auto killed = start();
      ASSERT_TRUE(waitForCopy({}));
      killed->signal(SIGKILL);
      killed->waitExit(10000);
   }
   const std::set<std::string> left = namesIn(mParent);
   auto stopped = start();
   ASSERT_TRUE(waitForCopy(left));
   stopped->signal(SIGSTOP);
   std::set<std::string> making;
   for (const std::string& name : namesIn(mParent))
      if (!left.count(name))
         making.insert(name);

   ProgramResult result = run(dir / "g", {"--headless"});
   EXPECT_EQ(0, result.exitCode) << result.out;
   const std::set<std::string> after = namesIn(mParent);
   for (const std::string& name : making)
      EXPECT_TRUE(after.count(name)) << name << " was taken from the start making it";

   stopped->signal(SIGCONT);
   EXPECT_EQ(0, stopped->waitExit(60000));
   EXPECT_FALSE(contains(stopped->out, "Preferences: cannot copy")) << stopped->out;
   // The next start finds the killed start's half copy alone.
   run(dir / "g", {"--headless"});
   expectWholeCopyAlone();
}

TEST_F(LauncherProgram, AFirstArgumentThatNamesNothingIsSaidAndMainCsRuns)
{
   // The line names the folder whose main.cs runs: the current one, the
   // one -project names, or (the current one holding none) the program's.
   dir.writeFile("g/other.cs", "function onExit() {}\necho(\"other.cs ran\");\nquit();\n");
   dir.writeFile("bundle/main.cs", "function onExit() {}\necho(\"bundle main.cs ran\");\nquit();\n");
   const std::string said = "korvane: \"%s\" not found; running main.cs of %s\n";
   const struct
   {
      std::string cwd;
      std::vector<std::string> args;
      const char* missing;   // null: nothing is said
      const char* folder;
      const char* ran;
   } rows[] = {
      {dir / "g", {"nosuch"}, "nosuch", "the current folder", "g main.cs ran"},
      {dir / "g", {"nosuch/main.cs"}, "nosuch/main.cs", "the current folder", "g main.cs ran"},
      {dir.path(), {"-project", "g", "nosuch.cs"}, "nosuch.cs", "the project folder", "g main.cs ran"},
      {dir.path(), {"nosuchgame"}, "nosuchgame", "the program's folder", "bundle main.cs ran"},
      {dir / "g", {"-autoplay"}, nullptr, nullptr, "g main.cs ran"},
      {dir.path(), {"g"}, nullptr, nullptr, "g main.cs ran"},
      {dir.path(), {"g/other.cs"}, nullptr, nullptr, "other.cs ran"},
      {dir.path(), {"-project", "g", "other.cs"}, nullptr, nullptr, "other.cs ran"},
   };
   for (const auto& row : rows)
   {
      std::vector<std::string> args = row.args;
      args.push_back("--headless");
      ProgramResult result = run(row.cwd, args);
      const std::string context = row.args.back() + "\n--- out\n" + result.out + "--- err\n" + result.err;
      EXPECT_EQ(0, result.exitCode) << context;
      EXPECT_TRUE(contains(result.out, std::string(row.ran) + "\n")) << context;
      if (row.missing)
      {
         char line[256];
         std::snprintf(line, sizeof(line), said.c_str(), row.missing, row.folder);
         EXPECT_EQ(line, result.err) << context;
      }
      else
         EXPECT_FALSE(contains(result.err, "not found")) << context;
   }
}

// "-project" takes its folder as an option takes its value: without one the
// launcher stops, rather than running the game beside the program (or
// looking for a script named "-project").
TEST_F(LauncherProgram, AProjectWithoutItsFolderIsRefused)
{
   dir.writeFile("bundle/main.cs", "function onExit() {}\necho(\"bundle main.cs ran\");\nquit();\n");
   const std::vector<std::string> rows[] = {
      {"-project"},
      {"-project", "--headless"},
      {"--headless", "-project"},
      {"-project", "--", "g"},
      {"-project", "--odd", "g"},
   };
   for (const auto& args : rows)
   {
      std::string context;
      for (const std::string& arg : args)
         context += arg + " ";
      ProgramResult result = runExactly(dir.path(), args, {"KORVANE_HEADLESS=1", "KORVANE_CLOCK=stepped"});
      EXPECT_EQ(2, result.exitCode) << context << "\n" << result.out;
      EXPECT_EQ("korvane: -project needs a value\n", result.err) << context;
      EXPECT_EQ("", result.out) << context;
   }

   // A folder after it, and a word starting with a single dash, are folders.
   ProgramResult named = run(dir.path(), {"-project", "g", "--headless"});
   EXPECT_EQ(0, named.exitCode) << named.err;
   EXPECT_TRUE(contains(named.out, "g main.cs ran\n")) << named.out;
   ProgramResult dashed = run(dir.path(), {"-project", "-g", "--headless"});
   EXPECT_EQ(1, dashed.exitCode) << dashed.out;
   EXPECT_TRUE(contains(dashed.out, "unable to change to the project directory \"" + (dir / "-g") + "\"")) << dashed.out;
}

// After a lone "--" every word is the game's: none is taken for its script
// or folder, even where a file or folder of that name exists, and nothing is
// said about it.
TEST_F(LauncherProgram, WordsAfterADoubleDashAreOnlyTheGamesArguments)
{
   dir.writeFile("g/main.cs", "function onExit() {}\necho(\"g main.cs ran\");\n"
                              "for (%i = 1; %i < $Game::argc; %i++) echo(\"arg|\" @ $Game::argv[%i]);\n"
                              "quit();\n");
   dir.writeFile("g/a", "echo(\"a ran\");\nquit();\n");
   dir.writeFile("g/other.cs", "function onExit() {}\necho(\"other.cs ran\");\nquit();\n");
   const struct
   {
      std::string cwd;
      std::vector<std::string> args;
      const char* seen;   // the arguments the script printed
   } rows[] = {
      {dir.path(), {"-project", "g", "--", "a", "b"}, "arg|-project\narg|g\narg|a\narg|b\n"},
      {dir.path(), {"-project", "g", "--", "host", "pw"}, "arg|-project\narg|g\narg|host\narg|pw\n"},
      {dir.path(), {"-project", "g", "--", "other.cs"}, "arg|-project\narg|g\narg|other.cs\n"},
      {dir / "g", {"--", "other.cs", "x"}, "arg|other.cs\narg|x\n"},
      {dir / "g", {"--", "-project", "/nosuch"}, "arg|-project\narg|/nosuch\n"},
      {dir.path(), {"g", "--", "nosuch"}, "arg|g\narg|nosuch\n"},
   };
   for (const auto& row : rows)
   {
      std::vector<std::string> args = {"--headless", "--clock=stepped", "--max-passes=300"};
      args.insert(args.end(), row.args.begin(), row.args.end());
      ProgramResult result = runExactly(row.cwd, args);
      const std::string context = row.args.back() + "\n--- out\n" + result.out + "--- err\n" + result.err;
      EXPECT_EQ(0, result.exitCode) << context;
      EXPECT_TRUE(contains(result.out, std::string("g main.cs ran\n") + row.seen)) << context;
      EXPECT_EQ("", result.err) << context;
   }
}

TEST_F(LauncherProgram, WindowedErrorsAndWarningsAlsoGoToStandardError)
{
   dir.writeFile("g/main.cs", "function onExit() {}\n"
                              "echo(\"a plain line\");\n"
                              "warn(\"a warning line\");\n"
                              "error(\"an error line\");\n"
                              "undefinedFunctionOfTheGame();\n"
                              "quit();\n");
   const std::vector<std::string> env = windowedEnvironment();
   ProgramResult windowed = run(dir.path(), {"g", "--audio=null"}, env);
   EXPECT_EQ(0, windowed.exitCode) << windowed.err;
   EXPECT_TRUE(contains(windowed.err, "a warning line\n")) << windowed.err;
   EXPECT_TRUE(contains(windowed.err, "an error line\n")) << windowed.err;
   EXPECT_TRUE(contains(windowed.err, "main.cs (5): Unable to find function undefinedFunctionOfTheGame\n"))
      << windowed.err;
   EXPECT_FALSE(contains(windowed.err, "a plain line")) << windowed.err;
   EXPECT_FALSE(contains(windowed.out, "an error line")) << "the console stays off standard output";
   EXPECT_FALSE(contains(windowed.err, "running headless")) << windowed.err;

   // With the console on standard output nothing is doubled on standard
   // error; headless, standard error stays as it was.
   for (const std::vector<std::string>& args :
        {std::vector<std::string>{"g", "--audio=null", "--debug-output"}, std::vector<std::string>{"g", "--headless"}})
   {
      ProgramResult result = run(dir.path(), args, args.back() == "--headless" ? std::vector<std::string>{} : env);
      EXPECT_EQ(0, result.exitCode) << result.err;
      EXPECT_TRUE(contains(result.out, "a plain line\na warning line\nan error line\n")) << result.out;
      EXPECT_FALSE(contains(result.err, "an error line")) << args.back() << ": " << result.err;
      EXPECT_FALSE(contains(result.err, "a warning line")) << args.back() << ": " << result.err;
   }

   // A windowed launch without a display says once that it runs headless.
   ProgramResult fallback = run(dir.path(), {"g"});
   EXPECT_EQ(0, fallback.exitCode);
   const std::string said = "korvane: no display (neither DISPLAY nor WAYLAND_DISPLAY is set): running headless\n";
   EXPECT_TRUE(contains(fallback.err, said)) << fallback.err;
   EXPECT_EQ(fallback.err.find("running headless"), fallback.err.rfind("running headless")) << fallback.err;
   EXPECT_TRUE(contains(fallback.out, "an error line\n"));
}

TEST_F(LauncherProgram, ASecondSignalEndsAWindowedRunWhoseScriptHangs)
{
   // The first signal asks for the terminate path, which a main thread stuck
   // in a script never reaches; the second ends the process at once.
   dir.writeFile("g/main.cs", "function onExit() {}\n"
                              "function hang() { echo(\"hanging now\"); while (true) {} }\n"
                              "schedule(100, 0, \"hang\");\n");
   for (int sig : {SIGINT, SIGTERM})
   {
      std::vector<std::string> env = environment(windowedEnvironment());
      RunningProgram program({dir / "g", "--audio=null", "--debug-output"}, env);
      ASSERT_TRUE(program.started());
      ASSERT_TRUE(program.waitFor("hanging now\n", 60000)) << program.out << program.err;
      program.signal(sig);
      ::usleep(300 * 1000);
      program.signal(sig);
      EXPECT_EQ(128 + sig, program.waitExit(20000)) << "signal " << sig << "\n" << program.err;
   }
}

TEST_F(LauncherProgram, ASignalRunsTheTerminatePathOfAWindowedRun)
{
   dir.writeFile("g/main.cs", "function onExit() { echo(\"onExit ran\"); }\n"
                              "function oniPhoneWillTerminate() { echo(\"terminating\"); }\n"
                              "echo(\"idle now\");\n");
   RunningProgram program({dir / "g", "--audio=null", "--debug-output"}, environment(windowedEnvironment()));
   ASSERT_TRUE(program.waitFor("idle now\n", 60000)) << program.out << program.err;
   program.signal(SIGTERM);
   EXPECT_EQ(0, program.waitExit(30000)) << program.err;
   EXPECT_TRUE(contains(program.out, "terminating\nonExit ran\n")) << program.out;
}

TEST_F(LauncherProgram, AnArchiveOfManyMembersIsWrittenOnTheSteppedClock)
{
   // Each member goes through a temporary file; on the stepped clock the
   // milliseconds stand still while the archive is written.
   ::mkdir((dir / "tmp").c_str(), 0700);
   dir.writeFile("g/main.cs", "function onExit() {}\n"
                              "%zip = new ZipObject();\n"
                              "if (!%zip.openArchive(\"many.zip\", \"Write\")) echo(\"cannot open\");\n"
                              "for (%i = 0; %i < 300; %i++) {\n"
                              "   %s = %zip.openFileForWrite(\"member\" @ %i @ \".txt\");\n"
                              "   if (!%s) { echo(\"member \" @ %i @ \" failed\"); break; }\n"
                              "   %s.writeLine(\"line \" @ %i);\n"
                              "   %zip.closeFile(%s);\n"
                              "}\n"
                              "%zip.closeArchive();\n"
                              "%zip.openArchive(\"many.zip\", \"Read\");\n"
                              "echo(\"members|\" @ %zip.getFileEntryCount());\n"
                              "%zip.closeArchive();\n"
                              "%zip.delete();\n"
                              "quit();\n");
   ProgramResult result = run(dir.path(), {"g", "--headless"}, {"TMPDIR=" + (dir / "tmp")});
   EXPECT_EQ(0, result.exitCode) << result.err;
   EXPECT_TRUE(contains(result.out, "members|300\n")) << result.out;
   EXPECT_FALSE(contains(result.out, "failed")) << result.out;
   EXPECT_FALSE(contains(result.out, "no free name")) << result.out;
}
