// The korvane program, run as a child process headless on the stepped clock:
// its start-up log, the order in which the libraries come and go, the
// launcher's options, and how a run ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include "game/programRunner.h"
#include "platformLinux/testTempDir.h"

using ProgramTests::ProgramResult;
using ProgramTests::runProgram;

namespace
{
// Runs the program as a child process and judges it by its output, its exit status and the files
// it leaves. A test first writes its scripts into the fixture's temporary folder, since the child
// reads them from there, and then calls run(), which adds the launcher options and points the
// program at the bundle and user-data folders. The returned output is compared whole, searched for
// single lines, or passed through scriptLines(), which cuts away the start-up and shut-down log.
class ProgramTest : public ::testing::Test
{
protected:
   FileTests::TestTempDir dir;
   std::string project;
   std::string bundle;

   void SetUp() override
   {
      project = dir / "project";
      bundle = dir / "bundle";
      ::mkdir(project.c_str(), 0700);
      ::mkdir(bundle.c_str(), 0700);
      ::mkdir((dir / "userdata").c_str(), 0700);
   }

   // Nothing else creates main.cs: a test that doesn't call this runs a project without an entry
   // script.
   void writeMain(const std::string& text) { dir.writeFile("project/main.cs", text); }

   /// Runs the project headless on the stepped clock; more arguments follow.
   ProgramResult run(std::vector<std::string> args = {}, std::vector<std::string> env = {},
                     const std::string& input = "")
   {
      // The caller's arguments follow these defaults, and the tests count on the later of two
      // equal options winning, as with --max-passes=2 or --clock=real. The limit of 500 passes
      // ends a script that never quits.
      std::vector<std::string> all = {"-project", project, "--headless", "--clock=stepped", "--max-passes=500"};
      all.insert(all.end(), args.begin(), args.end());
      // programEnvironment() drops inherited KORVANE_ variables, so the child sees just these two
      // and the ones the test passes in.
      env.push_back("KORVANE_BUNDLE_DIR=" + bundle);
      env.push_back("KORVANE_USERDATA=" + (dir / "userdata"));
      return runProgram(all, env, input);
   }

   /// The lines of standard output the script printed: those after the
   /// start-up log's blank line and the chunk mappings, up to "exiting...".
   static std::vector<std::string> scriptLines(const ProgramResult& result)
   {
      std::vector<std::string> lines = result.outLines();
      auto start = std::find(lines.begin(), lines.end(), "   Accelerated OpenGL display device detected.");
      // Shutdown ends with the input layer's last line.
      auto end = std::find(lines.begin(), lines.end(), "[]Input::disable.");
      // Output without the input layer's line is cut at "exiting..." instead.
      if (end == lines.end())
         end = std::find(lines.begin(), lines.end(), "exiting...");
      // Without both markers in the right order the result is empty, so a run that broke off early
      // fails the comparison with the expected lines.
      if (start == lines.end() || end == lines.end() || end < start + 2)
         return {};
      // Skips the marker itself and the one line after it.
      start += 2;
      // The chunk mappings make one object of every class, and some classes
      // trace their construction: everything up to the last mapping line
      // belongs to start-up.
      if (start < end && *start == "Initializing chunk mappings...")
      {
         // Walks on to the end instead of stopping at the first other line, because construction
         // traces stand between the mappings. A script under test must therefore not print a line
         // that begins like a mapping, or its output up to there is lost.
         for (auto walk = start; walk < end; walk++)
            if (walk->rfind("   o '", 0) == 0)
               start = walk + 1;
         auto traced = [](const std::string& line) {
            return line.size() > 16 && (line.find("----------------constructed") != std::string::npos ||
                                        line.find("----------------destroyed") != std::string::npos);
         };
         // Traces can also follow the last mapping line. The loop stops at the first line of
         // another kind, so what the script prints after that is kept.
         while (start < end && traced(*start))
            start++;
      }
      return std::vector<std::string>(start, end);
   }
};
}

TEST_F(ProgramTest, LogsTheInitialAndMergedCommandLines)
{
   writeMain("function onExit() {}\necho(\"started\");\n");
   // Only the first line of this file is expected in the merged command line: a, b and c become
   // words 3 to 5, while the carriage return and the d on the second line leave no mark.
   dir.writeFile("bundle/iPhoneCmdLine.txt", "a b c\r\nd\n");
   ProgramResult result = run({"--max-passes=2"});
   EXPECT_EQ(0, result.exitCode) << result.err;
   std::string program = KORVANE_PROGRAM;
   std::vector<std::string> lines = result.outLines();
   // Stops the test here if the log is short, since lines[0] to lines[4] are read below.
   ASSERT_GE(lines.size(), 5u);
   EXPECT_EQ("Initial Command Line", lines[0]);
   // The log puts no separator between the entries, so the number of the next word follows
   // directly on the word before.
   EXPECT_EQ("0 : " + program + "1 : -project2 : " + project, lines[1]);
   EXPECT_EQ("Merged Command Line", lines[2]);
   EXPECT_EQ("0 : " + program + "1 : -project2 : " + project + "3 : a4 : b5 : c", lines[3]);
   EXPECT_EQ("performing mainInit()", lines[4]);
   EXPECT_EQ("exiting...", lines.back());
   EXPECT_EQ(std::vector<std::string>{"started"}, scriptLines(result));
}

TEST_F(ProgramTest, LauncherOptionsNeverReachTheScript)
{
   writeMain("function onExit() {}\nfor (%i = 0; %i < $Game::argc; %i++) echo($Game::argv[%i]);\n");
   // The first "--headless", added by run(), is taken by the launcher; the one after "--" is
   // passed on to the script. "--max-virtual-ms" must also take its value along, or "100" would
   // turn up in $Game::argv.
   ProgramResult result = run({"game.flag", "--max-virtual-ms", "100", "--", "--headless"});
   EXPECT_EQ(0, result.exitCode) << result.err;
   EXPECT_EQ((std::vector<std::string>{KORVANE_PROGRAM, "-project", project, "game.flag", "--headless"}),
             scriptLines(result));
}

TEST_F(ProgramTest, LibrariesStartAndStopInOrder)
{
   writeMain("");
   ProgramResult result = run({"--max-passes=3"}, {"KORVANE_TRACE_STARTUP=1"});
   EXPECT_EQ(0, result.exitCode) << result.err;
   // The trace is all that may appear on standard error, so a stray warning fails this test too.
   // From TelnetDebugger::destroy on, the shut-down undoes the start-up in reverse, ending with
   // PlatformAssert and Net, which were the first to start. A library moved in one half of the
   // list usually has to move in the other.
   EXPECT_EQ((std::vector<std::string>{
                "startup: Net::init",          "startup: PlatformAssert::create", "startup: FrameAllocator",
                "startup: StringTable",        "startup: TextureManager::create", "startup: ResManager",
                "startup: Con::init",
                "startup: Platform::initConsole", "startup: NetStringTable::create", "startup: TelnetConsole::create",
                "startup: TelnetDebugger::create", "startup: Processor::init",
                "startup: Math::init",         "startup: Platform::init",     "startup: RedBook::init",
                "startup: initGame",           "startup: Sim::init",            "startup: runEntryScript",
                "startup: Net::shutdown",      "shutdown: onExit",              "shutdown: Sim::shutdown",
                "shutdown: ResManager::purge", "shutdown: SoundEngine_Shutdown", "shutdown: RedBook::destroy",
                "shutdown: TextureManager::preDestroy", "shutdown: Platform::shutdown",
                "shutdown: TelnetDebugger::destroy", "shutdown: TelnetConsole::destroy",
                "shutdown: NetStringTable::destroy", "shutdown: Con::shutdown", "shutdown: ResManager::destroy",
                "shutdown: TextureManager::destroy", "shutdown: StringTable",       "shutdown: FrameAllocator",    "shutdown: PlatformAssert::destroy",
                "shutdown: Net::shutdown"}),
             result.errLines());
}

TEST_F(ProgramTest, AFailedStartUpEndsWithAFailureStatus)
{
   // No main.cs was written, and that is the failure being tested.
   ProgramResult result = run({}, {"KORVANE_TRACE_STARTUP=1"});
   EXPECT_EQ(1, result.exitCode);
   std::string out = result.out;
   EXPECT_NE(std::string::npos, out.find("ALERT \"Error\" \"Failed to open \"main.cs\".\" -> 0\n"));
   EXPECT_NE(std::string::npos, out.find("ALERT \"Error\" \"Failed to initialize game, shutting down.\" -> 0\n"));
   // The libraries came down once, by the failed start-up itself.
   std::vector<std::string> err = result.errLines();
   EXPECT_EQ(1, std::count(err.begin(), err.end(), "shutdown: Platform::shutdown"));
   // The closing log line is expected after a failed start-up as well.
   EXPECT_EQ("exiting...", result.outLines().back());
}

TEST_F(ProgramTest, TerminateTellsTheScriptAndRunsOnExitTwice)
{
   writeMain("function oniPhoneResignActive() { echo(\"resign\"); }\n"
             "function oniPhoneBecomeActive() { echo(\"become\"); }\n"
             "function oniPhoneWillTerminate() { echo(\"will terminate\"); }\n"
             "function onExit() { echo(\"exit\"); }\n");
   // The number after @ is the pass in which the action happens. The resign at pass 6 comes after
   // the terminate at pass 5 and must leave no trace, so "resign" is expected only once.
   dir.writeFile("input.txt", "@2 resign\n@3 become\n@5 terminate\n@6 resign\n");
   ProgramResult result = run({"--input-script", dir / "input.txt"});
   EXPECT_EQ(0, result.exitCode) << result.err;
   // Resigning pauses the mini-game first, which says so even when no game runs.
   EXPECT_EQ((std::vector<std::string>{"-----MiniGameController--Pause/Stop CALLED----", "resign", "become",
                                       "will terminate", "exit", "exit"}),
             scriptLines(result));
}

TEST_F(ProgramTest, EchoesAndQuitsOnItsOwn)
{
   writeMain("function onExit() { echo(\"bye\"); }\n"
             "echo(\"one\");\n"
             "quit();\n"
             "echo(\"two\");\n");
   ProgramResult result = run();
   EXPECT_EQ(0, result.exitCode) << result.err;
   // quit() doesn't break off the running script: "two" is still printed, and onExit follows
   // afterwards.
   EXPECT_EQ((std::vector<std::string>{"one", "two", "bye"}), scriptLines(result));
}

TEST_F(ProgramTest, LinesOnStandardInputAreEvaluated)
{
   // Real time here: the reader thread reads the pipe while passes go by.
   writeMain("function onExit() {}\nenableWinConsole(true);\n");
   // startProgram() writes this text into the pipe and closes it before any output is collected,
   // so both lines and the end of input are waiting for the reader. The script itself doesn't
   // quit; the second line does.
   ProgramResult result = run({"--clock=real"}, {}, "echo(\"from stdin\");\nquit();\n");
   EXPECT_EQ(0, result.exitCode) << result.err;
   EXPECT_NE(std::string::npos, result.out.find("=> echo(\"from stdin\");\n"));
   // The echoed command has a quote after "stdin", not a line end, so this matches only what the
   // command printed.
   EXPECT_NE(std::string::npos, result.out.find("from stdin\n"));
}

TEST_F(ProgramTest, InputScriptLinesGoThroughTheConsoleReader)
{
   writeMain("function onExit() {}\nenableWinConsole(true);\n");
   dir.writeFile("input.txt", "@3 stdin echo(\"typed at pass 3\" SPC getRealTime());\n@4 stdin quit();\n");
   ProgramResult result = run({"--input-script", dir / "input.txt"}, {}, "");
   EXPECT_EQ(0, result.exitCode) << result.err;
   EXPECT_NE(std::string::npos, result.out.find("=> echo(\"typed at pass 3\" SPC getRealTime());\n"));
   // The stepped clock gives the same time in each run, so the exact value 60 can be expected at
   // pass 3.
   EXPECT_NE(std::string::npos, result.out.find("typed at pass 3 60\n"));
}

TEST_F(ProgramTest, TheExampleRunsAndQuitsByItself)
{
   std::string data = KORVANE_TEST_DATA;   // <source>/tests/data
   // Cuts at the last "/tests/": "/a/tests/b/tests/data" gives "/a/tests/b", so a folder of that
   // name higher up does no harm.
   std::string example = data.substr(0, data.rfind("/tests/")) + "/tests/program/labelExample";
   std::vector<std::string> env = {"KORVANE_BUNDLE_DIR=" + bundle, "KORVANE_USERDATA=" + (dir / "userdata")};
   // Both rounds share one user-data folder, so the second must find the count the first one saved
   // and report 2. The loop variable hides the fixture's run() here.
   for (int run = 1; run <= 2; run++)
   {
      // Called without run(), because the project is another one and no pass limit is wanted: the
      // example has to quit by itself.
      ProgramResult result = runProgram({"-project", example, "--headless", "--clock=stepped"}, env);
      EXPECT_EQ(0, result.exitCode) << result.err;
      std::vector<std::string> lines = scriptLines(result);
      auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
      EXPECT_TRUE(has("Korvane example: hello from main.cs")) << result.out;
      EXPECT_TRUE(has("This example has run " + std::to_string(run) + " time(s) on this machine."));
      EXPECT_TRUE(has("The purse holds 3 coins (5, 20, 1) worth 26."));
      EXPECT_TRUE(has("tick 3 at 750 ms"));
      // onExit runs last; the canvas's display device then shuts down.
      auto bye = std::find(lines.begin(), lines.end(), "Goodbye from onExit.");
      // Must stop the test on failure, since bye + 1 below is not valid at the end of the list.
      ASSERT_NE(bye, lines.end()) << result.out;
      EXPECT_EQ(std::vector<std::string>{"Shutting down the OpenGL display device..."},
                std::vector<std::string>(bye + 1, lines.end()));
   }
}

TEST_F(ProgramTest, BadLauncherOptionsStopBeforeStartUp)
{
   writeMain("echo(\"never\");\n");
   ProgramResult result = run({"--clock=sometimes"});
   // Status 2 sets a bad option apart from a failed start-up, which gives 1. The empty output
   // shows that not even the "Initial Command Line" heading was reached.
   EXPECT_EQ(2, result.exitCode);
   EXPECT_EQ("", result.out);
   EXPECT_NE(std::string::npos, result.err.find("--clock"));

   dir.writeFile("bad.txt", "@1 dance\n");
   // The option's value is joined with "=" here, while other tests pass it as a separate word;
   // both forms must work.
   result = run({"--input-script=" + (dir / "bad.txt")});
   EXPECT_EQ(2, result.exitCode);
   EXPECT_NE(std::string::npos, result.err.find("unknown action \"dance\""));

   // Frame files need a directory that can be made and written.
   std::string plain = dir.writeFile("plain.txt", "x");
   // The path exists but is an ordinary file, so it can't serve as the frame directory.
   result = run({"--dump-frames=" + plain});
   EXPECT_EQ(2, result.exitCode);
   EXPECT_EQ("", result.out);
   EXPECT_NE(std::string::npos, result.err.find("is not a directory"));
}

TEST_F(ProgramTest, QuitWithErrorMessageEndsAtOnceWithStatusOne)
{
   const std::string script = "function onExit() { echo(\"exit ran\"); }\n"
                              "%s\n"
                              "quitWithErrorMessage(\"bye\");\n"
                              "echo(\"after\");\n";
   struct Case
   {
      const char* line2;
      bool boxShown;
   } cases[] = {
      {"echo(\"before\");", true},
      {"$FP::DisableAsserts = true;", false},
   };
   for (const Case& c : cases)
   {
      std::string text = script;
      text.replace(text.find("%s"), 2, c.line2);
      writeMain(text);
      ProgramResult result = run();
      EXPECT_EQ(1, result.exitCode) << c.line2;
      EXPECT_NE(std::string::npos, result.out.find("Fatal-ISV: (main.cs @ 3) bye\n")) << result.out;
      // The logged line above is expected in both cases; the alert only while asserts are not
      // disabled.
      EXPECT_EQ(c.boxShown, result.out.find("ALERT \"Fatal-ISV: (main.cs @ 3)\" \"bye\" -> 0\n") != std::string::npos)
         << result.out;
      // Unlike quit(), this ends the program on the spot: neither onExit nor the next statement
      // may run. The whole output is searched, because scriptLines() could return an empty list
      // and hide a stray line.
      EXPECT_EQ(std::string::npos, result.out.find("exit ran"));
      EXPECT_EQ(std::string::npos, result.out.find("after"));
   }
}

TEST_F(ProgramTest, AFatalAssertIsLoggedBeforeTheProcessEnds)
{
   // The console log file holds the error line although the process ends
   // without unwinding.
   writeMain("setLogMode(2);\necho(\"logged\");\nquitWithErrorMessage(\"gone\");\n");
   ProgramResult result = run();
   EXPECT_EQ(1, result.exitCode);
   std::string log = FileTests::TestTempDir::readFile(dir / "project/console.log");
   // The log file ends its lines with a carriage return and a line feed, unlike standard output.
   EXPECT_NE(std::string::npos, log.find("logged\r\n")) << log;
   EXPECT_NE(std::string::npos, log.find("Fatal-ISV: (main.cs @ 3) gone\r\n")) << log;
}

TEST_F(ProgramTest, JournalsAndCompiledFilesStayInsideTheWriteableDirectories)
{
   ::mkdir((dir / "other").c_str(), 0700);
   dir.writeFile("other/x.cs", "echo(\"x ran\");\n");
   dir.writeFile("victim.txt", "keep");
   dir.writeFile("project/y.cs", "echo(\"y ran\");\n");
   // The first two journals aim at victim.txt, once by climbing out of the project and once by its
   // full path; the third stays inside. The two compile() calls make the same pair, one outside
   // and one inside, and their results are printed on one line.
   writeMain("function onExit() { echo(\"bye\"); }\n"
             "saveJournal(\"../victim.txt\");\n"
             "saveJournal(\"" + (dir / "victim.txt") + "\");\n"
             "saveJournal(\"game.jrn\");\n"
             "echo(compile(\"../other/x.cs\") SPC compile(\"y.cs\"));\n"
             "quit();\n");
   ProgramResult result = run();
   // The journal is still open at exit; the engine closes it before its
   // statics go, and the run ends cleanly.
   EXPECT_EQ(0, result.exitCode) << result.err;
   EXPECT_EQ("keep", FileTests::TestTempDir::readFile(dir / "victim.txt"));
   struct stat st;
   // stat() returns 0 for a file that exists, so the compiled file must be missing outside the
   // project and present inside it.
   EXPECT_NE(0, ::stat((dir / "other/x.cs.dso").c_str(), &st));
   EXPECT_EQ(0, ::stat((dir / "project/y.cs.dso").c_str(), &st));
   EXPECT_EQ(0, ::stat((dir / "project/game.jrn").c_str(), &st));
   std::vector<std::string> lines = scriptLines(result);
   // Exactly two refusals: the third saveJournal must succeed without this message.
   EXPECT_EQ(2, std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.rfind("saveJournal: unable to open journal file", 0) == 0;
             }));
   // compile() returned 0 for the script outside and 1 for the one inside.
   EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "0 1"));
   // back() on an empty list is undefined, hence the check; an empty list then fails the
   // comparison.
   EXPECT_EQ("bye", lines.empty() ? "" : lines.back());
}

TEST_F(ProgramTest, TwoProcessesSavingGameDataAtOnceNeverTearTheStore)
{
   // Two writers save in a loop into one user data directory while a third
   // process reads: every read sees a whole store holding a written value,
   // and neither writer's last save is lost to the other's.
   const std::string padding(2000, 'p');
   // A shared value reads "A 7 ppp...": writer, round, padding. The long last word makes a
   // half-written value show up. Under its own name, which the other never writes, each writer
   // saves just the round number.
   for (const char* writer : {"A", "B"})
      dir.writeFile(std::string("project/writer") + writer + ".cs",
                    std::string("function onExit() {}\n"
                                "for (%i = 1; %i <= 150; %i++) {\n"
                                "   saveGameDataToDevice(\"") + writer + " \" @ %i @ \" " + padding + "\", \"shared\");\n"
                                "   saveGameDataToDevice(%i, \"" + writer + "\");\n"
                                "}\n"
                                "quit();\n");
   // An empty value is skipped, since the reader may get ahead of the first save. Anything else
   // must carry a known writer and the full padding, or a BAD line is printed.
   dir.writeFile("project/reader.cs", "function onExit() {}\n"
                                      "%seen = 0;\n"
                                      "for (%i = 0; %i < 1500; %i++) {\n"
                                      "   %v = LoadGameDataFromDevice(\"shared\");\n"
                                      "   if (%v $= \"\") continue;\n"
                                      "   %w = getWord(%v, 0);\n"
                                      "   if ((%w !$= \"A\" && %w !$= \"B\") || getWord(%v, 2) !$= \"" + padding + "\")\n"
                                      "      echo(\"BAD \" @ getSubStr(%v, 0, 40));\n"
                                      "   %seen++;\n"
                                      "}\n"
                                      "echo(\"read\");\n"
                                      "quit();\n");
   ProgramResult results[3];
   const char* scripts[3] = {"writerA.cs", "writerB.cs", "reader.cs"};
   std::vector<std::thread> runs;
   // Each thread fills its own element of results, so no lock is needed. The index is captured by
   // value because the loop goes on changing it while the threads start.
   for (int i = 0; i < 3; i++)
      runs.emplace_back([this, &results, &scripts, i] { results[i] = run({scripts[i]}); });
   // The results may be read only after all three threads have ended.
   for (std::thread& t : runs)
      t.join();

   for (const ProgramResult& result : results)
   {
      EXPECT_EQ(0, result.exitCode) << result.err;
      EXPECT_EQ(std::string::npos, result.out.find("Saved game data:")) << result.out;
      EXPECT_EQ(std::string::npos, result.out.find("BAD")) << result.out;
   }
   // "read" comes after the reader's loop, so this shows that it got through all its rounds.
   EXPECT_EQ((std::vector<std::string>{"read"}), scriptLines(results[2]));

   // Both writers' last values are in the store, and nothing was set aside.
   dir.writeFile("project/check.cs", "function onExit() {}\n"
                                     "echo(LoadGameDataFromDevice(\"A\") SPC LoadGameDataFromDevice(\"B\"));\n"
                                     "quit();\n");
   // A fresh process started after the writers have ended can only get the values from the stored
   // file.
   ProgramResult check = run({"check.cs"});
   // Both writers stop at 150. A smaller number would mean that one had written back an older copy
   // of the store over the other's last save.
   EXPECT_EQ((std::vector<std::string>{"150 150"}), scriptLines(check));
   struct stat st;
   EXPECT_EQ(0, ::stat((dir / "userdata/project/savedGameData.kvd").c_str(), &st));
   // A ".damaged" file would mean that some process had found the store unreadable during the run.
   EXPECT_NE(0, ::stat((dir / "userdata/project/savedGameData.kvd.damaged").c_str(), &st));
}
