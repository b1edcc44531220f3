/*
 * Checks that values saved through Platform::saveGameData come back from Platform::loadGameData,
 * and that the store behind them survives a new process, a kill in mid-save, damaged bytes and
 * missing permissions. The SavedData fixture points Platform at a temporary directory, and the
 * tests compare the files found there as well as the values returned. Work that must be killed,
 * start in another process or run without root's rights goes into a child, which hands its
 * findings back as one string. The data directory, the game folder and the stage hook are settings
 * of the whole process, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/platformFileIO.h"
#include "platformLinux/childProcess.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/testTempDir.h"
#include "platformLinux/unprivileged.h"

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace FileTests;

namespace
{
/// Points the user data directory at a fresh temporary directory.
class SavedData : public ::testing::Test
{
protected:
   // Destroyed with the fixture, which is after TearDown has pointed Platform away from its path.
   TestTempDir mDir;
   void SetUp() override { Platform::setUserDataDirectory(mDir.path()); }
   void TearDown() override
   {
      // A folder left set by TheGameFolderNamesTheStore would send the saves of a later test in
      // this process into a subdirectory.
      Platform::setSavedGameDataFolder(nullptr);
      Platform::setSavedGameDataStageHook(nullptr);
      Platform::setUserDataDirectory(nullptr);
   }

   // Returns a set so that a test can compare the whole content without depending on the order
   // readdir gives. Hidden files count, and only "." and ".." are left out. A directory that
   // cannot be opened gives an empty set, which matches none of the expectations here.
   std::set<std::string> filesInDir()
   {
      std::set<std::string> names;
      DIR* d = ::opendir(mDir.path());
      // The null test sits inside the loop's declaration, so a failed opendir ends the loop before
      // readdir is ever called.
      while (struct dirent* e = d ? ::readdir(d) : nullptr)
         if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
            names.insert(e->d_name);
      if (d)
         ::closedir(d);
      return names;
   }

   /// Runs body in a child process and returns what it returned and how it
   /// ended.
   template <class Body> std::string inChild(Body body, int* status = nullptr)
   {
      return FileTests::runInChild(body, status);
   }
};

// Walks the linked list of registered entries from its static head. Entries with a className are
// skipped, so a method of the same name is not taken for the global function. An unknown name
// gives null, which the caller asserts on before using the entry.
const ConsoleConstructor* findFunction(const char* name)
{
   for (const ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
      if (!c->className && c->funcName && !std::strcmp(c->funcName, name))
         return c;
   return nullptr;
}

// Set inside the child that is to be killed; the parent's own copy stays 0.
U32 gKillStage = 0;
// SIGKILL cannot be caught, so the process ends right here: no destructor runs and the save in
// progress gets no chance to tidy up.
void killAtStage(U32 stage)
{
   if (stage == gKillStage)
      ::kill(::getpid(), SIGKILL);
}
}

TEST_F(SavedData, ValuesRoundTripAndUnknownKeysAreNull)
{
   // Asked before the first save, while the directory holds no store yet.
   EXPECT_EQ(nullptr, Platform::loadGameData("never"));
   ASSERT_TRUE(Platform::saveGameData("score", "1200"));
   // An empty value is still a value: it must load as "", where an unknown key gives null.
   ASSERT_TRUE(Platform::saveGameData("empty", ""));
   EXPECT_STREQ("1200", Platform::loadGameData("score"));
   EXPECT_STREQ("", Platform::loadGameData("empty"));
   EXPECT_EQ(nullptr, Platform::loadGameData("Score"));   // keys keep their case
   ASSERT_TRUE(Platform::saveGameData("score", "1300"));
   EXPECT_STREQ("1300", Platform::loadGameData("score"));
}

TEST_F(SavedData, KeysFromScriptsNeverBecomePaths)
{
   // Each key is saved with itself as the value, so a mix-up between two keys shows as the wrong
   // string. The last one is the store's own file name, which must be as harmless a key as the
   // others.
   const char* keys[] = {"../../escape", "/etc/passwd", "a/b", "line\nbreak", "~", "..", "savedGameData.kvd"};
   for (const char* key : keys)
      ASSERT_TRUE(Platform::saveGameData(key, key));
   for (const char* key : keys)
      EXPECT_STREQ(key, Platform::loadGameData(key)) << key;
   // Seven keys still make one file; a key used as a file name inside the directory would add an
   // entry to this set.
   EXPECT_EQ(std::set<std::string>{"savedGameData.kvd"}, filesInDir());
   EXPECT_FALSE(Platform::isFile((std::string(mDir.path()) + "/../escape").c_str()));
}

TEST_F(SavedData, TheNextProcessReadsWhatOneWrote)
{
   const std::string dir = mDir.path();
   // Each child sets the directory for itself. The first has ended before the second starts, so
   // the value can reach the second only through the disk.
   inChild([&] {
      Platform::setUserDataDirectory(dir.c_str());
      return std::string(Platform::saveGameData("level", "7") ? "saved" : "failed");
   });
   // The answer travels as a string, so null pointers are spelled out as "<null>"; building a
   // std::string from a null pointer would be undefined.
   const std::string seen = inChild([&] {
      Platform::setUserDataDirectory(dir.c_str());
      const char* v = Platform::loadGameData("level");
      const char* none = Platform::loadGameData("missing");
      return std::string(v ? v : "<null>") + "|" + (none ? none : "<null>");
   });
   EXPECT_EQ("7|<null>", seen);
   // This process sees the other's write too.
   EXPECT_STREQ("7", Platform::loadGameData("level"));
}

TEST_F(SavedData, AKillDuringASaveLeavesTheOldOrTheNewStore)
{
   ASSERT_TRUE(Platform::saveGameData("progress", "old"));
   // A second key that no child touches shows whether a kill harms values other than the one being
   // written.
   ASSERT_TRUE(Platform::saveGameData("other", "kept"));
   const std::string dir = mDir.path();
   struct Case
   {
      // The rows fix the point where a save takes effect: a kill at stage 0, 1 or 2 must leave
      // "old" readable, and a kill at stage 3 must already show "new".
      U32 stage;
      const char* expected;
   } cases[] = {{0, "old"}, {1, "old"}, {2, "old"}, {3, "new"}};
   for (const Case& c : cases)
   {
      // Starts each case from "old" whatever the order of the rows. From the second round on, this
      // save also has to cope with what the previous kill left in the directory.
      ASSERT_TRUE(Platform::saveGameData("progress", "old"));
      int status = 0;
      inChild(
         [&] {
            Platform::setUserDataDirectory(dir.c_str());
            // The stage is set before the hook is installed, and both only in the child: in the
            // parent the signal would end the test program itself.
            gKillStage = c.stage;
            Platform::setSavedGameDataStageHook(&killAtStage);
            // The padding makes the value 100003 characters long, which is why the check below
            // compares only the first three.
            Platform::saveGameData("progress", (std::string("new") + std::string(100000, ' ')).c_str());
            return std::string("not killed");
         },
         &status);
      // Without this check, a stage the save never reports would go unnoticed: the child would
      // return "not killed" and exit normally.
      ASSERT_TRUE(WIFSIGNALED(status)) << "stage " << c.stage;
      // The capture starts before the load, so that a half-finished save reported as damage would
      // be seen.
      ConsoleCapture console;
      const char* value = Platform::loadGameData("progress");
      ASSERT_NE(nullptr, value) << "stage " << c.stage;
      EXPECT_EQ(c.expected, std::string(value).substr(0, 3)) << "stage " << c.stage;
      EXPECT_STREQ("kept", Platform::loadGameData("other")) << "stage " << c.stage;
      EXPECT_TRUE(console.lines().empty()) << "stage " << c.stage;
   }
   // A save after a kill clears what the killed one left behind.
   ASSERT_TRUE(Platform::saveGameData("progress", "final"));
   EXPECT_EQ(std::set<std::string>{"savedGameData.kvd"}, filesInDir());
}

TEST_F(SavedData, FilesOfTheUserBesideTheStoreSurviveASave)
{
   // Names a user may give copies of the store; none is a save's own.
   const char* mine[] = {"savedGameData.kvd.backup", "savedGameData.kvd.v1copy", "savedGameData.kvd.tmp",
                         "savedGameData.kvd.damaged"};
   for (const char* name : mine)
      mDir.writeFile(name, std::string("kept: ") + name);
   // The first save creates the store and the second replaces an existing one; neither may touch
   // the neighbours.
   ASSERT_TRUE(Platform::saveGameData("level", "3"));
   ASSERT_TRUE(Platform::saveGameData("level", "4"));
   // Comparing the whole set catches both a user's file that was removed and a leftover of the
   // save itself.
   std::set<std::string> expected(std::begin(mine), std::end(mine));
   expected.insert("savedGameData.kvd");
   EXPECT_EQ(expected, filesInDir());
   for (const char* name : mine)
      EXPECT_EQ(std::string("kept: ") + name, TestTempDir::readFile(mDir / name)) << name;
   // The store stays readable by its owner alone.
   struct stat st;
   ASSERT_EQ(0, ::stat((mDir / "savedGameData.kvd").c_str(), &st));
   EXPECT_EQ(0600u, st.st_mode & 0777u);
}

TEST_F(SavedData, ADamagedStoreIsReportedAndSetAside)
{
   const char* damaged[] = {"", "KVGD", "KVGD\x01\x00\x00\x00\x05\x00\x00\x00", "XXXX\x01\x00\x00\x00\x00\x00\x00\x00"};
   // The lengths stand apart from the bytes because the data holds zero bytes. Built from the
   // pointer alone, the third string would stop after 5 characters instead of 12.
   const size_t sizes[] = {0, 4, 12, 12};
   for (size_t i = 0; i < 4; i++)
   {
      mDir.writeFile("savedGameData.kvd", std::string(damaged[i], sizes[i]));
      // A new capture for each round, so the single line expected below must come from this
      // round's load.
      ConsoleCapture console;
      EXPECT_EQ(nullptr, Platform::loadGameData("anything")) << i;
      ASSERT_EQ(1u, console.lines().size()) << i;
      // Searching backwards from position 0 can match only at the start, which makes this a test
      // for the prefix.
      EXPECT_EQ(0u, console.lines()[0].rfind("error: Saved game data: ", 0)) << console.lines()[0];
      EXPECT_TRUE(Platform::isFile((mDir / "savedGameData.kvd.damaged").c_str()));
      // The store must be usable again right after the damage was reported. The next round then
      // overwrites it with other bad bytes.
      ASSERT_TRUE(Platform::saveGameData("fresh", "start")) << i;
      EXPECT_STREQ("start", Platform::loadGameData("fresh"));
   }
}

TEST_F(SavedData, BadStoresOnDiskLoseNoBytes)
{
   // A store that is damaged or cannot be read, beside names and folders a
   // move aside could meet. Run as an ordinary user: root would read and
   // rename past the permissions.
   // "@" stands for the store's path in the messages.
   const std::string store = "@";
   const std::string damaged = "KVGD\x01\x00\x00\x00\x05\x00\x00\x00 not a store";
   const std::string refused =
      "error: Saved game data: " + store + " was left as it is; the save is refused so that its values are not lost";
   const struct
   {
      const char* bad;
      mode_t folderMode;
      mode_t storeMode;
      bool earlierAside;   ///< a user's file "savedGameData.kvd.damaged"
      bool folderAside;    ///< a folder of that name
      const char* saved;   ///< what the save returns
      std::string message;   ///< the load's message
      const char* movedTo;   ///< where the damaged bytes are, "" in place
   } rows[] = {
      {"an earlier .damaged file", 0777, 0644, true, false, "saved",
       "error: Saved game data: " + store + " is damaged; it was moved to " + store +
          ".damaged.1 and the store starts empty",
       ".damaged.1"},
      {"a folder named .damaged", 0777, 0644, false, true, "saved",
       "error: Saved game data: " + store + " is damaged; it was moved to " + store +
          ".damaged.1 and the store starts empty",
       ".damaged.1"},
      {"a read-only folder", 0555, 0644, false, false, "refused",
       "error: Saved game data: " + store +
          " is damaged and could not be moved aside (Permission denied); it is left in place and nothing is saved "
          "until it is moved or mended",
       ""},
      {"an unreadable store", 0777, 0000, false, false, "refused",
       "error: Saved game data: cannot read " + store +
          " (Permission denied); it is left as it is and nothing is saved until it can be read",
       ""},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.bad);
      // Each row has its own directory, with the store one level down in "data". The folder itself
      // can then be made read-only while the directory around it stays passable for the ordinary
      // user.
      TestTempDir fresh;
      ::chmod(fresh.path(), 0755);
      const std::string dir = fresh / "data";
      // The umask cuts this mode down, so the row's exact mode is set with chmod further down.
      // That also has to wait until the files are in place, as a read-only folder could refuse
      // them.
      ASSERT_EQ(0, ::mkdir(dir.c_str(), 0777));
      const std::string path = dir + "/savedGameData.kvd";
      // The store's bytes: damaged, or a good store that cannot be read.
      std::string bytes = damaged;
      // Mode 0000 also selects the content: this row needs a good store, written by Platform and
      // read back here before its permissions are taken away.
      if (row.storeMode == 0000)
      {
         Platform::setUserDataDirectory(dir.c_str());
         ASSERT_TRUE(Platform::saveGameData("earlier", "value"));
         bytes = TestTempDir::readFile(path);
      }
      else
         fresh.writeFile("data/savedGameData.kvd", bytes);
      if (row.earlierAside)
         fresh.writeFile("data/savedGameData.kvd.damaged", "the user's own");
      if (row.folderAside)
      {
         ASSERT_EQ(0, ::mkdir((path + ".damaged").c_str(), 0755));
      }
      ::chmod(path.c_str(), row.storeMode);
      ::chmod(dir.c_str(), row.folderMode);

      // The report is the save's outcome followed by the console lines in order. The load runs
      // first, so its message comes before that of a refused save.
      const std::string seen = runUnprivileged([&] {
         Platform::setUserDataDirectory(dir.c_str());
         ConsoleCapture console;
         Platform::loadGameData("anything");
         std::string report = Platform::saveGameData("fresh", "start") ? "saved" : "refused";
         for (const std::string& line : console.lines())
            report += "\n" + line;
         return report;
      });
      ::chmod(dir.c_str(), 0755);
      ::chmod(path.c_str(), 0644);
      // Built in the same shape as the child's report: two lines when the save went through, three
      // when it was refused.
      std::string expected = std::string(row.saved) + "\n" + row.message;
      if (!std::strcmp(row.saved, "refused"))
         expected += "\n" + refused;
      // Puts the real path in for one "@" at a time until none is left. The path must not contain
      // "@" itself, or the loop would not end.
      for (size_t at; (at = expected.find('@')) != std::string::npos;)
         expected.replace(at, 1, path);
      EXPECT_EQ(expected, seen);
      // Not one byte lost: the store where it was or where it was moved,
      // and what the names it was not moved to held.
      EXPECT_EQ(bytes, TestTempDir::readFile(path + row.movedTo));
      if (row.earlierAside)
      {
         EXPECT_EQ("the user's own", TestTempDir::readFile(path + ".damaged"));
      }
      if (row.folderAside)
      {
         EXPECT_TRUE(Platform::isDirectory((path + ".damaged").c_str()));
      }
   }
   // The unreadable-store row pointed this process at its own directory, so the fixture's is put
   // back.
   Platform::setUserDataDirectory(mDir.path());
}

TEST_F(SavedData, ConsoleFunctions)
{
   const ConsoleConstructor* save = findFunction("saveGameDataToDevice");
   const ConsoleConstructor* load = findFunction("LoadGameDataFromDevice");
   ASSERT_NE(nullptr, save);
   ASSERT_NE(nullptr, load);
   // The counts include the function's name as argument 0: 3 means two arguments and 2 means one.
   // Equal limits leave no optional argument.
   EXPECT_EQ(3, save->mina);
   EXPECT_EQ(3, save->maxa);
   EXPECT_EQ(2, load->mina);
   EXPECT_EQ(2, load->maxa);
   ASSERT_NE(nullptr, save->vc);
   ASSERT_NE(nullptr, load->sc);
   EXPECT_EQ(0u, std::string(save->usage).rfind("(saveString,saveDataName) Save's the game data to a key", 0));
   EXPECT_NE(std::string::npos,
             std::string(save->usage).find("@saveString: The information you want to save to the device."));
   EXPECT_NE(std::string::npos, std::string(save->usage).find(
                                   "@saveDataName: The field you want to save the data under on the device."));
   EXPECT_STREQ("(saveDataName) Loads the game data from a specific field name.\n"
                "@saveDataName: The field you want to load the data from.",
                load->usage);

   // Scripts give the value before the key, the reverse of Platform::saveGameData; this stores "42
   // coins" under "wallet".
   const char* saveArgs[] = {"saveGameDataToDevice", "42 coins", "wallet"};
   save->vc(nullptr, 3, saveArgs);
   const char* loadArgs[] = {"LoadGameDataFromDevice", "wallet"};
   EXPECT_STREQ("42 coins", load->sc(nullptr, 2, loadArgs));
   EXPECT_STREQ("42 coins", Platform::loadGameData("wallet"));
   const char* unknownArgs[] = {"LoadGameDataFromDevice", "nothing"};
   // Scripts get "" for an unknown key, where Platform::loadGameData gives null.
   EXPECT_STREQ("", load->sc(nullptr, 2, unknownArgs));
}

TEST_F(SavedData, TheGameFolderNamesTheStore)
{
   // The last component of the entry script's folder names the game; the
   // root (and no folder) leave the shared store in use.
   const struct
   {
      const char* folder;
      // Relative to the user data directory. It is also the value saved, so a load from the wrong
      // store tells which one answered.
      const char* store;
   } rows[] = {
      {"/games/alpha", "alpha/savedGameData.kvd"},
      {"/other/alpha/", "alpha/savedGameData.kvd"},
      {"/games/beta", "beta/savedGameData.kvd"},
      {"/games/a\\b", "a_b/savedGameData.kvd"},
      {"/", "savedGameData.kvd"},
      {nullptr, "savedGameData.kvd"},
   };
   // The first two rows share a store, because only the last component counts and a trailing slash
   // is dropped. In the fourth the folder's backslash becomes an underscore, giving a_b.
   for (const auto& row : rows)
   {
      Platform::setSavedGameDataFolder(row.folder);
      ASSERT_TRUE(Platform::saveGameData("key", row.store));
      EXPECT_STREQ(row.store, Platform::loadGameData("key"));
      EXPECT_TRUE(Platform::isFile((mDir / row.store).c_str())) << row.store;
   }
   // Each store kept its own value.
   for (const auto& row : rows)
   {
      Platform::setSavedGameDataFolder(row.folder);
      EXPECT_STREQ(row.store, Platform::loadGameData("key")) << (row.folder ? row.folder : "(none)");
   }
}
