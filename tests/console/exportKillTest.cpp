// export() replaces a file whole: a process killed at any point of an export
// leaves the file as the export before it wrote it or as this one writes it,
// complete either way and readable as script, never empty or cut.

#include "consoleTestUtil.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "console/compilerTestUtil.h"
#include "core/resManager.h"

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
      int started[2];
      ASSERT_EQ(0, ::pipe(started));
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0)
      {
         ::close(started[0]);
         const char ready = 1;
         if (::write(started[1], &ready, 1) != 1)
            ::_exit(1);
         for (;;)
         {
            exportState("$kvKillNew::*", path);
            exportState("$kvKillOld::*", path);
         }
      }
      ::close(started[1]);
      char ready = 0;
      EXPECT_EQ(1, ::read(started[0], &ready, 1));
      ::close(started[0]);
      ::usleep((useconds_t)std::uniform_int_distribution<long>(0, range)(random));
      ::kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(child, ::waitpid(child, &status, 0));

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
