// The self-test runner: selection by name prefix, the summary lines, the
// working directory during and after a run, and the memory check.

#include <gtest/gtest.h>

#include <dirent.h>

#include "console/consoleInternal.h"
#include "console/consoleTestUtil.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/unitTesting.h"
#include "platform/platformFileIO.h"

using namespace UnitTesting;

namespace
{
typedef std::vector<std::string> Lines;

// The capture has to exist before the run starts and outlive it, since the tests compare the
// complete output, from the start line to the summary.
Lines runTests(const char* search)
{
   ConsoleCapture capture;
   TestRun run;
   run.test(search);
   return capture.texts();
}

// Its message would show up in the compared output if passing checks were printed.
struct OnePass : UnitTest
{
   void run() override { test(true, "never printed"); }
};

// Counts as two sub-tests, because a warning is reported but is not a check of its own.
struct FailsAndWarns : UnitTest
{
   void run() override
   {
      test(false, "first");
      warn("careful");
      test(true, "fine");
   }
};

struct OnlyWarns : UnitTest
{
   void run() override
   {
      test(true, "fine");
      warn("careful");
   }
};

// Set by NotesDirectory while the runner executes it. The test clears it first, so a null
// afterwards means that the run never happened.
StringTableEntry gSeenDirectory = nullptr;
struct NotesDirectory : UnitTest
{
   void run() override
   {
      gSeenDirectory = Platform::getCurrentDirectory();
      test(true, "");
   }
};

// Holds its block across the check so that the check has to fail. The pointer is static so that
// the test can free the block after the run without access to the instance.
struct Leaks : UnitTest
{
   static void* sKept;
   void run() override
   {
      MemoryTester memory;
      memory.mark();
      sKept = dMalloc(32);
      test(memory.check(), "Leaky test leaked memory!");
   }
};
void* Leaks::sKept = nullptr;

// Everything allocated between mark and check is either freed again or of a kind the check must
// ignore, so a failure here means the check counts too much.
struct Clean : UnitTest
{
   void run() override
   {
      MemoryTester memory;
      memory.mark();
      void* gone = dMalloc(32);
      // The block may move when it grows, so the check has to follow it through the reallocation
      // to the free.
      gone = dRealloc(gone, 4096);
      dFree(gone);
      // Interned names are kept for good and do not count.
      StringTable->insert("a name interned during the memory check of the runner test", true);
      // This line also turns up in the captured output, and the test that runs Clean lists it
      // among the expected lines.
      Con::printf("a console line is kept in the log");
      test(memory.check(), "Clean test leaked memory!");
   }
};

// With nothing selected the summary ends after the count, without a line about failures.
TEST(UnitTestRunner, NoMatchPrintsTheStartAndAnEmptySummary)
{
   EXPECT_EQ(Lines({"-- Running NoSuchRunnerTest tests", "-- 0 tests run (with 0 sub-tests)"}),
             runTests("NoSuchRunnerTest"));
}

// The start line repeats the search string as typed, while the test's own line shows the name it
// was registered with.
TEST(UnitTestRunner, SingularFormsForOneTestWithOneSubTest)
{
   TestRegistration<OnePass> one("RunnerTest/One");
   EXPECT_EQ(Lines({"-- Running runnertest/ONE tests", "-- Testing: RunnerTest/One", "-- 1 test run (with 1 sub-test)",
                    "-- No reported failures"}),
             runTests("runnertest/ONE"));
}

// Registrations last as long as their objects: the RunnerTest/One of the test above shares this
// prefix and must not appear here. Beta is registered after Alpha and so runs before it, and Gamma
// is left out by its prefix.
TEST(UnitTestRunner, PrefixSelectsWithoutCaseAndTheLastRegisteredRunsFirst)
{
   TestRegistration<OnePass> a("RunnerTest/Alpha");
   TestRegistration<OnePass> b("RunnerTest/Beta");
   TestRegistration<OnePass> other("RunnerOther/Gamma");
   EXPECT_EQ(Lines({"-- Running RUNNERTEST/ tests", "-- Testing: RunnerTest/Beta", "-- Testing: RunnerTest/Alpha",
                    "-- 2 tests run (with 2 sub-tests)", "-- No reported failures"}),
             runTests("RUNNERTEST/"));
   EXPECT_EQ(Lines({"-- Running runnertest/a tests", "-- Testing: RunnerTest/Alpha", "-- 1 test run (with 1 sub-test)",
                    "-- No reported failures"}),
             runTests("runnertest/a"));
}

// Two tests with two checks each make 4 sub-tests. Two failures and two warnings are reported
// along the way, but the last line mentions the failures only; warnings get that line when nothing
// failed.
TEST(UnitTestRunner, FailuresOutweighWarnings)
{
   TestRegistration<FailsAndWarns> first("RunnerFail/First");
   TestRegistration<FailsAndWarns> second("RunnerFail/Second");
   Lines lines = runTests("RunnerFail/");
   EXPECT_EQ(Lines({"-- Running RunnerFail/ tests", "-- Testing: RunnerFail/Second", "** Failed: first",
                    "** Warning: careful", "-- Testing: RunnerFail/First", "** Failed: first", "** Warning: careful",
                    "-- 2 tests run (with 4 sub-tests)", "** 2 reported failures"}),
             lines);

   TestRegistration<OnlyWarns> warns("RunnerWarn");
   EXPECT_EQ("** 1 reported warning", runTests("RunnerWarn").back());
}

// The main script directory and the current directory are made different, so the run has to change
// directory for the test to see the first and change back for the second.
TEST(UnitTestRunner, TestsRunInTheMainScriptDirectoryAndTheRunRestoresTheOldOne)
{
   TempDir mainDir, otherDir;
   StringTableEntry oldMain = Platform::getMainDotCsDir();
   StringTableEntry oldCwd = Platform::getCurrentDirectory();
   Platform::setMainDotCsDir(mainDir.path.c_str());
   ASSERT_TRUE(Platform::setCurrentDirectory(otherDir.path.c_str()));
   // Read back from the platform, so that it is spelled the same way as the value taken after the
   // run.
   StringTableEntry before = Platform::getCurrentDirectory();

   TestRegistration<NotesDirectory> notes("RunnerDirectory");
   gSeenDirectory = nullptr;
   runTests("RunnerDirectory");
   StringTableEntry after = Platform::getCurrentDirectory();

   // Both directories are restored before the assertions below, because a failing ASSERT returns
   // at once and would leave the process in a temporary directory for the tests that follow.
   Platform::setCurrentDirectory(oldCwd);
   Platform::setMainDotCsDir(oldMain);
   ASSERT_NE(nullptr, gSeenDirectory);
   EXPECT_STREQ(mainDir.path.c_str(), gSeenDirectory);
   EXPECT_STREQ(before, after);
}

// Clean is registered last and so runs first, before Leaks allocates its block.
TEST(UnitTestRunner, MemoryCheckFailsOnAHeldAllocationOnly)
{
   TestRegistration<Leaks> leaks("RunnerMemory/Leaks");
   TestRegistration<Clean> clean("RunnerMemory/Clean");
   Lines lines = runTests("RunnerMemory/");
   dFree(Leaks::sKept);
   EXPECT_EQ(Lines({"-- Running RunnerMemory/ tests", "-- Testing: RunnerMemory/Clean",
                    "a console line is kept in the log", "-- Testing: RunnerMemory/Leaks",
                    "** Failed: Leaky test leaked memory!", "-- 2 tests run (with 2 sub-tests)",
                    "** 1 reported failure"}),
             lines);
}

// This selects a self-test registered outside these tests. The count of 2 has to follow when
// checks are added to it.
TEST(UnitTestRunner, VectorSelfTestPasses)
{
   EXPECT_EQ(Lines({"-- Running Types/Vector tests", "-- Testing: Types/Vector", "-- 1 test run (with 2 sub-tests)",
                    "-- No reported failures"}),
             runTests("Types/Vector"));
}

TEST(UnitTestRunner, ConsoleFunctionRunsTheSelection)
{
   Namespace::Entry* entry = Namespace::global()->lookupLocal(StringTable->insert("unitTest_runTests"));
   ASSERT_NE(nullptr, entry);
   // The limits count the function's own name, so 1 to 2 means that the search string may be left
   // out.
   EXPECT_EQ(1, entry->mMinArgs);
   EXPECT_EQ(2, entry->mMaxArgs);
   EXPECT_STREQ("([searchString]) - run unit tests, or just the tests that prefix match against the searchString.\n"
                "@param searchString Optional specific search string for tests to execute\n@return No Return Value.",
                entry->mUsage);

   TestRegistration<OnePass> one("RunnerConsole");
   ConsoleCapture capture;
   Con::evaluate("unitTest_runTests(\"RunnerConsole\");");
   EXPECT_EQ(Lines({"-- Running RunnerConsole tests", "-- Testing: RunnerConsole", "-- 1 test run (with 1 sub-test)",
                    "-- No reported failures"}),
             capture.texts());
}
}

namespace
{
// A directory that cannot be opened gives an empty list. Names come in the order of readdir, which
// is unspecified, so compare only lists of at most one name without sorting.
Lines entriesOf(const std::string& path)
{
   Lines names;
   if (DIR* dir = opendir(path.c_str()))
   {
      while (dirent* entry = readdir(dir))
         if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.push_back(entry->d_name);
      closedir(dir);
   }
   return names;
}

/// The zip self-tests in this process, with the main script's directory a
/// scratch directory the resource manager may write into.
class ZipSelfTests : public ::testing::Test
{
protected:
   TempDir mMain;
   StringTableEntry mOldMain = nullptr;
   // Remembers whether SetUp created the resource manager, so that TearDown destroys only its own
   // and otherwise just resets the writeable path of the one it found.
   bool mOwnsResources = false;

   // The main directory is switched first, so a resource manager created here already sees the
   // scratch directory.
   void SetUp() override
   {
      mOldMain = Platform::getMainDotCsDir();
      Platform::setMainDotCsDir(mMain.path.c_str());
      mOwnsResources = !ResourceManager;
      if (mOwnsResources)
         ResManager::create();
      ResourceManager->setWriteablePath(mMain.path.c_str());
   }
   void TearDown() override
   {
      if (mOwnsResources)
         ResManager::destroy();
      else
         ResourceManager->setWriteablePath("");
      Platform::setMainDotCsDir(mOldMain);
   }
};

TEST_F(ZipSelfTests, MissingBaselineIsReportedNotCrashedOn)
{
   Lines lines = runTests("Zip/Misc");
   ASSERT_GE(lines.size(), 4u);
   EXPECT_EQ("-- Testing: Zip/Misc", lines[1]);
   EXPECT_EQ("** Failed: Failed to open baseline zip for read", lines[2]);
   EXPECT_EQ("** Failed: Failed to create test zip", lines[3]);
   // A position of 0 means the last line begins with the stars, so the run got as far as its
   // summary and reported a problem there.
   EXPECT_EQ(0u, lines.back().find("** ")) << lines.back();
}

// Listing both levels shows that nothing was created beside the zip directory, neither in the main
// directory nor in unitTests.
TEST_F(ZipSelfTests, WriteTestsPassAndWriteOnlyIntoTheTestDirectory)
{
   Lines lines = runTests("Zip/Write");
   EXPECT_EQ("-- No reported failures", lines.back());
   EXPECT_TRUE(fileExists(mMain.path + "/unitTests/zip/WriteTons.zip"));
   EXPECT_TRUE(fileExists(mMain.path + "/unitTests/zip/zipUnitTest.zip"));
   EXPECT_EQ(Lines({"unitTests"}), entriesOf(mMain.path));
   EXPECT_EQ(Lines({"zip"}), entriesOf(mMain.path + "/unitTests"));
}
}
