// The built-in self-tests run by the program on a fixture project: every
// test in order with no failure, and the zip tests' files left where they
// belong.

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

#include "game/programRunner.h"
#include "platformLinux/testTempDir.h"

using ProgramTests::ProgramResult;
using ProgramTests::runProgram;

namespace
{
// Runs the program on a throwaway copy of the fixture project and compares the runner's own output
// lines with what each search word should give. SetUp copies the project and adds a zip archive
// written by a small Python script; run() then builds the command line, and runnerLines() reduces
// the output to the lines the tests compare. The tests look at those lines by position or as a
// whole list, so their order matters as much as their text. Each test works on its own copy, so it
// may delete or leave files without affecting another.
bool exists(const std::string& path)
{
   struct stat info;
   return ::stat(path.c_str(), &info) == 0;
}

class UnitTestProgram : public ::testing::Test
{
protected:
   FileTests::TestTempDir dir;
   std::string project;

   void SetUp() override
   {
      project = dir / "project";
      ::mkdir((dir / "bundle").c_str(), 0700);
      ::mkdir((dir / "userdata").c_str(), 0700);
      std::string fixture = std::string(KORVANE_TEST_DATA) + "/unitTestProject";
      // The target must not exist yet: cp -R then makes it the copy itself, while into an existing
      // folder it would put project/unitTestProject. A failed assertion in SetUp also keeps the
      // test body from running.
      ASSERT_EQ(0, std::system(("cp -R '" + fixture + "' '" + project + "'").c_str()));
      // The baseline archive: a deflated text, a stored member, a member in
      // a folder, and the largest member, which the misc test extracts.
      std::string script =
         "import sys, zipfile\n"
         "text = ('This is a test file for reading from a zip created with the zip code.\\r\\n'\n"
         "        'It is pointless by itself, but needs to be long enough that it gets compressed.\\r\\n\\r\\n')\n"
         "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
         "    z.writestr('test.txt', text, zipfile.ZIP_DEFLATED)\n"
         "    z.writestr('console.log', 'a stored log line\\r\\n', zipfile.ZIP_STORED)\n"
         "    z.writestr('folder/notes.txt', text * 3, zipfile.ZIP_DEFLATED)\n"
         "    z.writestr('data/largest.bin', bytes(range(256)) * 64, zipfile.ZIP_DEFLATED)\n";
      dir.writeFile("makeBaseline.py", script);
      ::mkdir((project + "/unitTests/zip").c_str(), 0700);
      // Python's zipfile creates the archive but not its folder, which is why the mkdir comes
      // first. The script's one argument is the path of the archive.
      ASSERT_EQ(0, std::system(("python3 '" + (dir / "makeBaseline.py") + "' '" + project +
                                "/unitTests/zip/zipUnitTestBaseline.zip'")
                                  .c_str()));
   }

   ProgramResult run(const std::string& search = "", const std::string& clock = "--clock=real")
   {
      // An empty search word is left out rather than passed as an empty argument. For example,
      // run("Zip/Write", "--clock=stepped") gives -project, the path, Zip/Write, --headless,
      // --max-passes=500, --clock=stepped.
      std::vector<std::string> args = {"-project", project};
      if (!search.empty())
         args.push_back(search);
      args.insert(args.end(), {"--headless", "--max-passes=500", clock});
      return runProgram(args,
                        {"KORVANE_BUNDLE_DIR=" + (dir / "bundle"), "KORVANE_USERDATA=" + (dir / "userdata")});
   }

   /// The runner's own lines ("-- " and "** ").
   static std::vector<std::string> runnerLines(const ProgramResult& result)
   {
      std::vector<std::string> out;
      // With position 0, rfind can match only at the very start of a line, so a line with "-- "
      // further in is dropped. The order of the output is kept.
      for (const std::string& line : result.outLines())
         if (line.rfind("-- ", 0) == 0 || line.rfind("** ", 0) == 0)
            out.push_back(line);
      return out;
   }
};

TEST_F(UnitTestProgram, FullRunPassesAndLeavesTheZipFilesInTheTestDirectory)
{
   ProgramResult result = run();
   EXPECT_EQ(0, result.exitCode) << result.err;
   // The behaviour test runs twice, under both of its names.
   const std::vector<std::string> expected = {
      "-- Running all unit tests",
      "-- Testing: Components/SimpleComponent",
      "-- Testing: Component/MoreAdvancedComponent",
      "-- Testing: Types/Vector",
      "-- Testing: Components/Composition",
      "-- Testing: Components/BehaviorComponent",
      "-- Testing: Zip/Write",
      "-- Testing: Zip/Read",
      "-- Testing: Zip/Misc",
      "-- 8 tests run (with 70 sub-tests)",
      "-- No reported failures",
   };
   // The whole list is compared, so a missing, extra or reordered test fails here, as does a
   // single "** " line.
   EXPECT_EQ(expected, runnerLines(result)) << result.out << result.err;

   const std::string zipDir = project + "/unitTests/zip/";
   for (const char* left : {"zipUnitTestWorking.zip", "largest.bin", "WriteTons.zip",
                            "zipUnitTestBaseline.zip"})
      EXPECT_TRUE(exists(zipDir + left)) << left;
   // Three of these names are the ones just found in the zip folder; here they must not also lie
   // in the project's root.
   for (const char* stray : {"zipUnitTestWorking.zip", "largest.bin", "WriteTons.zip", "zipUnitTest.zip"})
      EXPECT_FALSE(exists(project + "/" + stray)) << stray;
}

TEST_F(UnitTestProgram, ZipWritePassesOnTheSteppedClock)
{
   // The many-members test writes 5000 members, each through a temporary
   // file, while the stepped clock's milliseconds stand still.
   ProgramResult result = run("Zip/Write", "--clock=stepped");
   EXPECT_EQ(0, result.exitCode) << result.err;
   const std::vector<std::string> lines = runnerLines(result);
   // Must hold before the indexing below. The third line, lines[2], is deliberately not compared,
   // so its text may change without failing this test.
   ASSERT_EQ(4u, lines.size()) << result.out;
   EXPECT_EQ("-- Running Zip/Write tests", lines[0]);
   EXPECT_EQ("-- Testing: Zip/Write", lines[1]);
   EXPECT_EQ("-- No reported failures", lines[3]) << result.out;
}

TEST_F(UnitTestProgram, PrefixesPickTheComponentTests)
{
   // The rows show that a search ignores case and matches from the start of the name:
   // "components/s" leaves out Components/Composition, while "Components", with its s, leaves out
   // Component/MoreAdvancedComponent.
   const struct
   {
      const char* search;
      std::vector<std::string> tests;
   } rows[] = {
      {"components/s", {"Components/SimpleComponent"}},
      {"Component",
       {"Components/SimpleComponent", "Component/MoreAdvancedComponent", "Components/Composition",
        "Components/BehaviorComponent"}},
      {"Components", {"Components/SimpleComponent", "Components/Composition", "Components/BehaviorComponent"}},
   };
   for (const auto& row : rows)
   {
      ProgramResult result = run(row.search);
      std::vector<std::string> ran;
      // The prefix "-- Testing: " is 12 characters long, so substr(12) leaves just the test's
      // name.
      for (const std::string& line : runnerLines(result))
         if (line.rfind("-- Testing: ", 0) == 0)
            ran.push_back(line.substr(12));
      EXPECT_EQ(row.tests, ran) << row.search;
      EXPECT_EQ("-- No reported failures", runnerLines(result).back()) << result.out;
   }
}

TEST_F(UnitTestProgram, WithoutTheBehaviourScriptTheInstanceChecksFail)
{
   // Only this test's copy loses the script, and it must go before the program starts.
   ASSERT_EQ(0, ::remove((project + "/unitTests/behaviorUnitTest.cs").c_str()));
   ProgramResult result = run("Components/Composition");
   // The first two lines are the heading and the test's name, so the first failure is at index 2.
   // The second message is searched for anywhere, and the total has to come last.
   const std::vector<std::string> lines = runnerLines(result);
   ASSERT_GE(lines.size(), 4u) << result.out;
   EXPECT_EQ("** Failed: Unable to find behavior unit test script file.", lines[2]);
   EXPECT_NE(std::find(lines.begin(), lines.end(),
                       "** Failed: Script test function failed, check namespace linking and link mask"),
             lines.end());
   EXPECT_EQ("** 3 reported failures", lines.back());
}
}
