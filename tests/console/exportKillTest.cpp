// export() replaces a file whole: a process killed at any point of an export
// leaves the file as the export before it wrote it or as this one writes it,
// complete either way and readable as script, never empty or cut. What a
// killed save leaves beside the file goes before the next save writes (it
// may hold the room that save needs), while a save another process is
// still making keeps its temporary file.

#include "consoleTestUtil.h"

#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>
#include <string>

#include "console/compilerTestUtil.h"
#include "core/atomicFileWriter.h"
#include "core/resManager.h"
#include "platformLinux/childProcess.h"
#include "platformLinux/smallFileSystem.h"

namespace
{
const U32 VariablesPerState = 4000;

void exportState(const char* pattern, const std::string& path)
{
   gEvalState.globalVars.exportVariables(pattern, path.c_str(), false);
}
}

TEST(ExportKill, AKilledExportLeavesTheOldFileOrTheNewOneWhole)
{
   TempDir dir;
   ResManager::create();
   ResourceManager->setWriteablePath(dir.path.c_str());
   const std::string path = dir.file("prefs.cs");

   // Two states of the preferences, exported in turn by the child.
   for (U32 i = 0; i < VariablesPerState; i++)
   {
      const std::string value(40, (char)('a' + i % 26));
      Con::setVariable(("$kvKillOld::v" + std::to_string(i)).c_str(), value.c_str());
      Con::setVariable(("$kvKillNew::v" + std::to_string(i)).c_str(), (value + value).c_str());
   }
   exportState("$kvKillNew::*", path);
   const std::string newText = readFile(path);
   const auto start = std::chrono::steady_clock::now();
   exportState("$kvKillOld::*", path);
   const auto exportTime = std::chrono::steady_clock::now() - start;
   const std::string oldText = readFile(path);
   ASSERT_GT(oldText.size(), 100000u);
   ASSERT_NE(oldText, newText);
   EXPECT_EQ(0, compilerTest::parse(oldText.c_str()));
   EXPECT_EQ(0, compilerTest::parse(newText.c_str()));

   // Kills at random points over about four exports, counted from when the
   // child starts its first (a loaded machine may start it late).
   const long range = (long)std::chrono::duration_cast<std::chrono::microseconds>(exportTime).count() * 4 + 1;
   std::mt19937 random(20240601);
   U32 old = 0;
   U32 fresh = 0;
   for (U32 round = 0; round < 40; round++)
   {
      ASSERT_TRUE(FileTests::killLoopAtRandom(random, range, [&] {
         exportState("$kvKillNew::*", path);
         exportState("$kvKillOld::*", path);
      }));

      const std::string text = readFile(path);
      EXPECT_TRUE(text == oldText || text == newText)
         << "round " << round << ": " << text.size() << " bytes, neither state";
      old += text == oldText;
      fresh += text == newText;
   }
   // Both states were met: the kills fell during the writes.
   EXPECT_GT(old, 0u);
   EXPECT_GT(fresh, 0u);
   ResManager::destroy();
}

namespace
{
/// Saves of "prefs.cs" made by child processes that stop themselves part of
/// the way through (SIGSTOP), to be killed there or let go on; and exports
/// of the test's own that finish.
class ExportLeftovers : public ::testing::Test
{
protected:
   TempDir dir;
   std::string path;
   std::string exported;   ///< what export() writes
   std::string childText;   ///< what the children save

   void SetUp() override
   {
      ResManager::create();
      ResourceManager->setWriteablePath(dir.path.c_str());
      path = dir.file("prefs.cs");
      for (U32 i = 0; i < VariablesPerState; i++)
      {
         const std::string value(40, (char)('a' + i % 26));
         Con::setVariable(("$kvLeft::v" + std::to_string(i)).c_str(), value.c_str());
         childText += "$kvChild::v" + std::to_string(i) + " = \"" + value + value + "\";\r\n";
      }
      exportState("$kvLeft::*", path);
      exported = readFile(path);
      ASSERT_GT(exported.size(), 100000u);
      ASSERT_EQ(std::set<std::string>{"prefs.cs"}, names());
   }
   void TearDown() override { ResManager::destroy(); }

   std::set<std::string> names() const { return names(dir.path); }
   static std::set<std::string> names(const std::string& directory)
   {
      std::set<std::string> found;
      if (DIR* d = ::opendir(directory.c_str()))
      {
         while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
               found.insert(e->d_name);
         ::closedir(d);
      }
      return found;
   }

   /// A child that saves text over prefs.cs (or target) and stops itself
   /// once `stopAt` bytes of it are written (all of them: just before the
   /// commit); when it goes on it finishes the save and exits 0. Returns it
   /// stopped.
   pid_t stoppedSave(const std::string& text, size_t stopAt, const std::string* target = nullptr) const
   {
      const pid_t child = fork();
      if (child == 0)
      {
         AtomicFileWriter writer;
         if (!writer.openChecked((target ? *target : path).c_str()) || !writer.write((U32)stopAt, text.data()))
            ::_exit(2);
         ::raise(SIGSTOP);
         const bool saved = writer.write((U32)(text.size() - stopAt), text.data() + stopAt) && writer.commit();
         ::_exit(saved ? 0 : 1);
      }
      int status = 0;
      EXPECT_GT(child, 0);
      EXPECT_EQ(child, ::waitpid(child, &status, WUNTRACED));
      EXPECT_TRUE(WIFSTOPPED(status)) << "the save failed before its stop: " << status;
      return child;
   }

   static void kill(pid_t child)
   {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
   }
};
}

TEST_F(ExportLeftovers, KilledSavesLeaveNoTemporaryFileOnceOneFinishes)
{
   // 25 saves killed at random points between their temporary file and the
   // rename, each leaving its temporary file, which the next save takes
   // away before it makes its own; then an export that finishes.
   std::mt19937 random(20250114);
   for (U32 round = 0; round < 25; round++)
   {
      kill(stoppedSave(childText, std::uniform_int_distribution<size_t>(0, childText.size())(random)));
      ASSERT_EQ(2u, names().size()) << "round " << round << ": the killed save's file and no earlier one";
   }
   EXPECT_EQ(exported, readFile(path));

   Con::setVariable("$kvLeft::v0", "changed");
   exportState("$kvLeft::*", path);
   const std::string text = readFile(path);
   EXPECT_NE(exported, text);
   EXPECT_EQ(0, compilerTest::parse(text.c_str()));
   EXPECT_NE(std::string::npos, text.find("$kvLeft::v0 = \"changed\";\r\n"));
   EXPECT_EQ(std::set<std::string>{"prefs.cs"}, names());
}

TEST_F(ExportLeftovers, ASaveAnotherProcessIsMakingKeepsItsTemporaryFile)
{
   // A killed save leaves its temporary file; a second is stopped half way
   // while an export finishes: the dead one's file goes, the stopped one's
   // stays, and that save lands whole once it goes on.
   kill(stoppedSave(childText, childText.size() / 3));
   std::set<std::string> dead = names();
   dead.erase("prefs.cs");
   ASSERT_EQ(1u, dead.size());
   const pid_t stopped = stoppedSave(childText, childText.size() / 2);
   // The dead one's file went before the stopped save made its own, which
   // may have taken the same name.
   std::set<std::string> making = names();
   making.erase("prefs.cs");
   ASSERT_EQ(1u, making.size());
   const std::string makingFile = dir.file(making.begin()->c_str());
   const U64 makingIdentity = ConsoleTest::fileIdentity(makingFile);

   exportState("$kvLeft::*", path);
   EXPECT_EQ(exported, readFile(path));
   std::set<std::string> left = making;
   left.insert("prefs.cs");
   EXPECT_EQ(left, names()) << "the running save's file stays";
   EXPECT_EQ(makingIdentity, ConsoleTest::fileIdentity(makingFile));

   ::kill(stopped, SIGCONT);
   int status = 0;
   ASSERT_EQ(stopped, ::waitpid(stopped, &status, 0));
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
   EXPECT_EQ(childText, readFile(path));
   EXPECT_EQ(std::set<std::string>{"prefs.cs"}, names());
}

TEST_F(ExportLeftovers, ALeftoverAsLargeAsTheFreeSpaceDoesNotFailTheNextExport)
{
   // A disk two and a half times the file: the file and a killed save's
   // temporary file as large leave half the room the next export needs,
   // unless the leftover goes first.
   const std::string small = dir.file("small");
   ASSERT_EQ(0, ::mkdir(small.c_str(), 0755));
   const std::string smallPath = small + "/prefs.cs";
   const FileTests::SmallFileSystemRun run =
      FileTests::withSmallFileSystem(small, exported.size() * 5 / 2, [&]() -> std::string {
         exportState("$kvLeft::*", smallPath);
         if (readFile(smallPath) != exported)
            return "the first export failed";
         kill(stoppedSave(exported, exported.size(), &smallPath));
         if (names(small).size() != 2)
            return "the killed save left no file";

         ConsoleCapture console;
         Con::setVariable("$kvLeft::v0", "changed");
         exportState("$kvLeft::*", smallPath);
         std::string report = readFile(smallPath).find("$kvLeft::v0 = \"changed\";\r\n") != std::string::npos
                                 ? "exported"
                                 : "not exported";
         for (const std::string& line : console.texts())
            report += "\n" + line;
         for (const std::string& name : names(small))
            report += "\nfile: " + name;
         return report;
      });
   if (!run.unavailable.empty())
      GTEST_SKIP() << run.unavailable;
   EXPECT_EQ("exported\nfile: prefs.cs", run.report);
}
