// The temporary names of whole-file saves (".<name>.<12 hex digits>.tmp",
// 32 slots) when they are taken: by the saves of other processes that save
// the same file at once, by files a running save holds, and by entries the
// engine never made (a dangling link, a named pipe, a folder, another
// user's file). A taken name moves a save to the next slot and is left as
// it was; only a save that finds all 32 taken is refused, with a message.

#include "core/saverTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <tuple>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/platformSaveFileLocks.h"
#include "platformLinux/unprivileged.h"

namespace
{
using namespace SaverTable;

/// A saver that says whether it saved: its own answer, and no error line
/// printed meanwhile (export answers nothing).
struct TellingSaver
{
   const char* name;
   const char* fileName;
   bool userData;
   bool (*save)(const std::string& fileName, const std::string& marker);
   std::string (*marker)(const std::string& path);   ///< the marker the file holds ("" when none)
};

bool noErrorPrinted(const ConsoleTest::ConsoleCapture& capture)
{
   for (const auto& line : capture.lines)
      if (line.level == ConsoleLogEntry::Error)
         return false;
   return true;
}

bool exportTelling(const std::string& fileName, const std::string& marker)
{
   ConsoleTest::ConsoleCapture capture;
   Con::evaluate(("$kvSlot::mark = \"" + marker + "\"; export(\"$kvSlot::*\", \"" + fileName + "\", false);").c_str(),
                 false, "test.cs");
   return noErrorPrinted(capture);
}

bool objectSaveTelling(const std::string& fileName, const std::string& marker)
{
   ConsoleTest::ConsoleCapture capture;
   const bool saved = !std::strcmp(
      "1", Con::evaluate(("if (!isObject(KvSlot)) new ScriptObject(KvSlot); KvSlot.kvMark = \"" + marker +
                          "\"; return KvSlot.save(\"" + fileName + "\");")
                            .c_str(),
                         false, "test.cs"));
   return saved && noErrorPrinted(capture);
}

bool gameDataTelling(const std::string&, const std::string& marker)
{
   ConsoleTest::ConsoleCapture capture;
   return Platform::saveGameData("mark", marker.c_str()) && noErrorPrinted(capture);
}

/// The first "p<digits>-<digits>" marker in text.
std::string markerIn(const std::string& text)
{
   std::smatch found;
   return std::regex_search(text, found, std::regex("p[0-9]+-[0-9]+")) ? found.str() : "";
}

std::string markerInFile(const std::string& path)
{
   return markerIn(fileBytes(path));
}

std::string markerInGameData(const std::string&)
{
   const char* value = Platform::loadGameData("mark");
   return value ? markerIn(value) : "";
}

const TellingSaver kSavers[] = {
   {"export", "exported.cs", false, &exportTelling, &markerInFile},
   {"obj.save", "object.cs", false, &objectSaveTelling, &markerInFile},
   {"saved game data", "savedGameData.kvd", true, &gameDataTelling, &markerInGameData},
};

/// Runs body(i) in count child processes that start together; what each
/// returned, in order.
std::vector<std::string> runTogether(U32 count, const std::function<std::string(U32)>& body)
{
   int go[2];
   if (::pipe(go) != 0)
      return {};
   std::vector<std::pair<pid_t, int>> children;
   for (U32 i = 0; i < count; i++)
   {
      int out[2];
      if (::pipe(out) != 0)
         break;
      const pid_t pid = ::fork();
      if (pid < 0)
      {
         ::close(out[0]);
         ::close(out[1]);
         break;   // the count of reports tells
      }
      if (pid == 0)
      {
         ::close(go[1]);
         ::close(out[0]);
         char c;
         // Released all at once, when the test closes its end.
         (void)!::read(go[0], &c, 1);
         const std::string report = body(i);
         (void)!::write(out[1], report.data(), report.size());
         ::_exit(0);
      }
      ::close(out[1]);
      children.emplace_back(pid, out[0]);
   }
   ::close(go[0]);
   ::close(go[1]);
   std::vector<std::string> reports;
   for (const auto& child : children)
   {
      std::string report;
      char buffer[512];
      ssize_t n;
      while ((n = ::read(child.second, buffer, sizeof(buffer))) > 0)
         report.append(buffer, (size_t)n);
      ::close(child.second);
      int status = 0;
      ::waitpid(child.first, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
         report += " (ended with status " + std::to_string(status) + ")";
      reports.push_back(report);
   }
   return reports;
}

/// Has the test's folder made in memory (/dev/shm) where the system has
/// such a folder: the saves' syncs to disk, which would cost the disk's
/// time thousands of times and are not what is tested, are then free, and
/// the saves meet more often. Comes before the fixture's folder is made.
class FolderInMemory
{
   std::string mWas;
   bool mHad = false;
   bool mSet = false;

protected:
   FolderInMemory()
   {
      struct stat st;
      if (::stat("/dev/shm", &st) != 0 || !S_ISDIR(st.st_mode) || ::access("/dev/shm", W_OK | X_OK) != 0)
         return;
      const char* was = std::getenv("TMPDIR");
      mHad = was != nullptr;
      mWas = was ? was : "";
      mSet = ::setenv("TMPDIR", "/dev/shm", 1) == 0;
   }
   /// Puts the variable back once the folder is made.
   void restoreTemporaryDirectory()
   {
      if (!mSet)
         return;
      if (mHad)
         ::setenv("TMPDIR", mWas.c_str(), 1);
      else
         ::unsetenv("TMPDIR");
      mSet = false;
   }
};

class SaveSlotsTest : private FolderInMemory, public ScriptFileTest
{
protected:
   void SetUp() override
   {
      restoreTemporaryDirectory();
      ScriptFileTest::SetUp();
   }
   void TearDown() override
   {
      Platform::setSavedGameDataFolder(nullptr);
      ScriptFileTest::TearDown();
   }

   std::string folderOf(const TellingSaver& saver) const
   {
      return saver.userData ? mDir / "userdata" : std::string(Platform::getPrefsPath());
   }

   /// The saver's file, made by a first save.
   std::string firstSave(const TellingSaver& saver)
   {
      const std::string folder = folderOf(saver);
      EXPECT_TRUE(Platform::createPath((folder + "/").c_str()));
      EXPECT_TRUE(saver.save(saver.fileName, "p0-0"));
      return folder + "/" + saver.fileName;
   }

   /// What the saver's folder holds (the preferences folder, which lies in
   /// the user data folder, aside).
   std::set<std::string> namesBeside(const TellingSaver& saver) const
   {
      std::set<std::string> names = namesIn(folderOf(saver));
      if (saver.userData)
      {
         const std::string prefs = Platform::getPrefsPath();
         const std::string inside = prefs.substr(std::min(prefs.size(), folderOf(saver).size() + 1));
         names.erase(inside.substr(0, inside.find('/')));
      }
      return names;
   }

   static std::string slotName(const std::string& folder, const TellingSaver& saver, U32 slot)
   {
      char digits[16];
      std::snprintf(digits, sizeof(digits), "%012x", slot);
      return folder + "/." + saver.fileName + "." + digits + ".tmp";
   }

   /// count processes saving the file 300 times each: no save is refused,
   /// the file is one whole version (one process's last save), nothing else
   /// is left in its folder.
   void saveTogether(const TellingSaver& saver, U32 count)
   {
      SCOPED_TRACE(std::string(saver.name) + ", " + std::to_string(count) + " processes");
      const std::string path = firstSave(saver);
      const std::vector<std::string> reports = runTogether(count, [&](U32 process) {
         U32 refused = 0;
         for (U32 i = 0; i < 300; i++)
            refused += !saver.save(saver.fileName, "p" + std::to_string(process) + "-" + std::to_string(i));
         return std::to_string(refused) + " refused";
      });
      ASSERT_EQ(count, reports.size());
      for (U32 process = 0; process < count; process++)
         EXPECT_EQ("0 refused", reports[process]) << "process " << process;

      const std::string marker = saver.marker(path);
      EXPECT_TRUE(std::regex_match(marker, std::regex("p[0-9]+-299"))) << marker;
      if (!saver.userData)
      {
         // Byte for byte what one save of that marker writes.
         ASSERT_TRUE(saver.save("check.cs", marker));
         EXPECT_EQ(fileBytes(folderOf(saver) + "/check.cs"), fileBytes(path));
         ::unlink((folderOf(saver) + "/check.cs").c_str());
      }
      EXPECT_EQ(std::set<std::string>{saver.fileName}, namesBeside(saver));
      ::unlink(path.c_str());
   }
};
}

namespace
{
/// A saver of the table and a number of processes.
class ProcessesSavingOneFile : public SaveSlotsTest, public ::testing::WithParamInterface<std::tuple<size_t, U32>>
{
};
}

TEST_P(ProcessesSavingOneFile, AreNeverRefused)
{
   saveTogether(kSavers[std::get<0>(GetParam())], std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(SaveSlots, ProcessesSavingOneFile,
                         ::testing::Combine(::testing::Range<size_t>(0, sizeof(kSavers) / sizeof(kSavers[0])),
                                            ::testing::Values(4u, 8u)));

TEST_F(SaveSlotsTest, OnlyASaveThatFindsEverySlotHeldIsRefused)
{
   // Regular files at the slot names that a running save holds (locked):
   // 31 leave the last slot, 32 leave none.
   for (const TellingSaver& saver : kSavers)
      for (U32 held : {31u, 32u})
      {
         SCOPED_TRACE(std::string(saver.name) + ", " + std::to_string(held) + " held");
         const std::string path = firstSave(saver);
         const std::string before = fileBytes(path);
         std::vector<S32> locks;
         for (U32 slot = 0; slot < held; slot++)
         {
            const std::string name = slotName(folderOf(saver), saver, slot);
            std::fclose(std::fopen(name.c_str(), "wb"));
            locks.push_back(Platform::lockNewFile(name.c_str()));
            ASSERT_NE(Platform::NoFileLock, locks.back());
         }
         ConsoleTest::ConsoleCapture capture;
         const bool saved = saver.save(saver.fileName, "p1-1");
         std::string said;
         for (const auto& line : capture.lines)
            if (line.level == ConsoleLogEntry::Error && line.text.find("Cannot save") != std::string::npos)
               said += line.text;
         if (held == 32)
         {
            EXPECT_FALSE(saved);
            EXPECT_EQ("Cannot save " + path + ": all 32 temporary names beside it are taken in " +
                         folderOf(saver) + "/",
                      said);
            EXPECT_EQ(before, fileBytes(path));
         }
         else
         {
            EXPECT_TRUE(saved) << said;
            EXPECT_EQ("p1-1", saver.marker(path));
         }
         EXPECT_EQ(held + 1, namesBeside(saver).size()) << "the held files stay";
         for (U32 slot = 0; slot < held; slot++)
         {
            Platform::unlockFile(locks[slot]);
            ::unlink(slotName(folderOf(saver), saver, slot).c_str());
         }
         ::unlink(path.c_str());
      }
}

TEST_F(SaveSlotsTest, EntriesTheEngineNeverMadeAtSlotNamesAreLeftAndPassedOver)
{
   struct Kind
   {
      const char* name;
      bool (*make)(const std::string& path);
   };
   const Kind kinds[] = {
      {"dangling link", [](const std::string& path) { return ::symlink("nowhere/at-all", path.c_str()) == 0; }},
      {"named pipe", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }},
      {"folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }},
      {"another user's file",
       [](const std::string& path) {
          FILE* f = std::fopen(path.c_str(), "wb");
          if (!f)
             return false;
          std::fputs("theirs", f);
          std::fclose(f);
          return ::chown(path.c_str(), FileTests::UnprivilegedUser, FileTests::UnprivilegedUser) == 0;
       }},
   };
   for (const TellingSaver& saver : kSavers)
      for (const Kind& kind : kinds)
         for (U32 taken : {1u, 31u})
         {
            if (std::string(kind.name) == "another user's file" && ::geteuid() != 0)
               continue;   // only root can give a file to another user
            SCOPED_TRACE(std::string(saver.name) + ", " + kind.name + " at " + std::to_string(taken) + " slots");
            const std::string path = firstSave(saver);
            std::vector<struct stat> made(taken);
            for (U32 slot = 0; slot < taken; slot++)
            {
               const std::string name = slotName(folderOf(saver), saver, slot);
               ASSERT_TRUE(kind.make(name));
               ASSERT_EQ(0, ::lstat(name.c_str(), &made[slot]));
            }
            ConsoleTest::ConsoleCapture capture;
            EXPECT_TRUE(saver.save(saver.fileName, "p2-2"));
            EXPECT_EQ("p2-2", saver.marker(path));
            // The save's own file went: only the target and the entries.
            EXPECT_EQ(taken + 1, namesBeside(saver).size());
            for (U32 slot = 0; slot < taken; slot++)
            {
               const std::string name = slotName(folderOf(saver), saver, slot);
               struct stat now;
               ASSERT_EQ(0, ::lstat(name.c_str(), &now)) << name << " is gone";
               EXPECT_EQ(made[slot].st_ino, now.st_ino) << name;
               EXPECT_EQ(made[slot].st_mode, now.st_mode) << name;
               if (S_ISDIR(now.st_mode))
                  ::rmdir(name.c_str());
               else
                  ::unlink(name.c_str());
            }
            ::unlink(path.c_str());
         }
}
