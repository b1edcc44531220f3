// The preferences folder of a named game, and the copy of the shared folder
// it starts from.

#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/platformFileIO.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/testTempDir.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileTests;

namespace
{
/// A fresh user data directory; no game, company or product is named.
class PrefsFolder : public ::testing::Test
{
protected:
   TestTempDir mDir;
   // A folder inside mDir and not mDir itself, so that a test can place files outside the user
   // data directory but still within the temporary one.
   std::string mUserData;

   void SetUp() override
   {
      mUserData = mDir / "userdata";
      ::mkdir(mUserData.c_str(), 0700);
      Platform::setUserDataDirectory(mUserData.c_str());
      Con::setVariable("$Game::CompanyName", "");
      Con::setVariable("$Game::ProductName", "");
   }
   // These settings belong to the process, not the fixture, so each one is cleared here or the
   // next test would inherit it.
   void TearDown() override
   {
      Platform::setSavedGameDataFolder(nullptr);
      Platform::setUserDataDirectory(nullptr);
      Con::setVariable("$Game::CompanyName", "");
      Con::setVariable("$Game::ProductName", "");
   }

   /// Makes the directories of a path under the user data directory.
   void makeFolder(const std::string& path) { ASSERT_TRUE(Platform::createPath((mUserData + "/" + path + "/").c_str())); }
   void write(const std::string& path, const std::string& bytes) { mDir.writeFile("userdata/" + path, bytes); }
   std::string read(const std::string& path) const { return TestTempDir::readFile(mUserData + "/" + path); }
   // Uses lstat, so a link counts as existing even if its target does not.
   bool exists(const std::string& path) const
   {
      struct stat st;
      return ::lstat((mUserData + "/" + path).c_str(), &st) == 0;
   }
   // Gives the entries of one folder as a set, because readdir returns them in no fixed order. A
   // folder that cannot be opened gives an empty set, just like an empty folder.
   std::set<std::string> names(const std::string& path) const
   {
      std::set<std::string> found;
      DIR* d = ::opendir((mUserData + "/" + path).c_str());
      while (const dirent* e = d ? ::readdir(d) : nullptr)
         if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
            found.insert(e->d_name);
      if (d)
         ::closedir(d);
      return found;
   }
};

// The company and product levels used while both console variables are empty.
const std::string Default = "Pellworth/Korvane Game Builder(iPhone)";
}

TEST_F(PrefsFolder, ANamedGameHasItsOwnLevelUnderTheUserDataDirectory)
{
   const struct
   {
      const char* gameFolder;
      std::string folder;
   } rows[] = {
      {"/games/alpha", "alpha/" + Default},
      {"/other/alpha/", "alpha/" + Default},
      {"/games/beta", "beta/" + Default},
      {nullptr, Default},
      {"/", Default},
      // Paths are made canonical with '\' read as '/': the level never
      // climbs out of the user data directory.
      {"/games/..\\..\\up", ".._.._up/" + Default},
   };
   for (const auto& row : rows)
   {
      Platform::setSavedGameDataFolder(row.gameFolder);
      const std::string expected = mUserData + "/" + row.folder;
      EXPECT_EQ(expected, Platform::getPrefsPath()) << (row.gameFolder ? row.gameFolder : "(none)");
      EXPECT_EQ(expected + "/prefs.cs", Platform::getPrefsPath("prefs.cs"));
      // A copy in its own array, since resolveDots edits the text in place. If the path comes out
      // unchanged after backslashes are turned into slashes, it held no step that leads elsewhere.
      char canonical[1024];
      dStrcpy(canonical, Platform::getPrefsPath("prefs.cs"));
      for (char* c = canonical; *c; c++)
         if (*c == '\\')
            *c = '/';
      Platform::resolveDots(canonical);
      EXPECT_EQ(expected + "/prefs.cs", canonical);
   }

   Platform::setSavedGameDataFolder("/games/alpha");
   Con::setVariable("$Game::CompanyName", "Acme");
   Con::setVariable("$Game::ProductName", "Tapper");
   EXPECT_EQ(mUserData + "/alpha/Acme/Tapper/f", Platform::getPrefsPath("f"));
   ConsoleCapture console;
   EXPECT_EQ(nullptr, Platform::getPrefsPath("../f"));
   EXPECT_TRUE(console.contains("error: getPrefsPath - Filename (../f) cannot be relative."));
}

TEST_F(PrefsFolder, AGamesFolderStartsAsACopyOfTheSharedOne)
{
   makeFolder(Default + "/sub/deeper");
   write(Default + "/prefs.cs", "$pref::Game::volume = \"7\";\r\n");
   write(Default + "/sub/deeper/notes.txt", "deep notes");
   write(Default + "/sub/empty.txt", "");
   mDir.writeFile("outside.txt", "not the game's");
   // A link to a file outside the user data directory; the copy has to leave it out.
   ASSERT_EQ(0, ::symlink((mDir / "outside.txt").c_str(), (mUserData + "/" + Default + "/link.txt").c_str()));
   // The second entry is the modify time. Its odd nanoseconds show whether the copy keeps the full
   // time or just whole seconds.
   const struct timespec old[2] = {{1000000000, 0}, {1000000000, 123456789}};
   ASSERT_EQ(0, ::utimensat(AT_FDCWD, (mUserData + "/" + Default + "/prefs.cs").c_str(), old, 0));

   ConsoleCapture console;
   Platform::setSavedGameDataFolder("/games/alpha");
   const std::string own = "alpha/" + Default;
   // By the time getPrefsPath returns, the copy is in place, so the files can be read at once.
   EXPECT_EQ(mUserData + "/" + own + "/prefs.cs", Platform::getPrefsPath("prefs.cs"));
   EXPECT_EQ("$pref::Game::volume = \"7\";\r\n", read(own + "/prefs.cs"));
   EXPECT_EQ("deep notes", read(own + "/sub/deeper/notes.txt"));
   EXPECT_TRUE(exists(own + "/sub/empty.txt"));
   EXPECT_FALSE(exists(own + "/link.txt")) << "links are not followed";
   struct stat st;
   ASSERT_EQ(0, ::stat((mUserData + "/" + own + "/prefs.cs").c_str(), &st));
   EXPECT_EQ(1000000000, st.st_mtim.tv_sec);
   EXPECT_EQ(123456789, st.st_mtim.tv_nsec);
   EXPECT_EQ(std::set<std::string>{"Korvane Game Builder(iPhone)"}, names("alpha/Pellworth"))
      << "no working copy is left beside the folder";
   // A copy that succeeds prints nothing.
   EXPECT_TRUE(console.lines().empty());

   // The shared folder stays; a game whose folder exists gets nothing.
   EXPECT_EQ("$pref::Game::volume = \"7\";\r\n", read(Default + "/prefs.cs"));
   // The folder exists before the game is named, so it is neither filled nor merged: only mine.txt
   // may be in it afterwards.
   makeFolder("beta/" + Default);
   write("beta/" + Default + "/mine.txt", "beta's");
   Platform::setSavedGameDataFolder("/games/beta");
   Platform::getPrefsPath();
   EXPECT_EQ(std::set<std::string>{"mine.txt"}, names("beta/" + Default));

   // Names a script gave that are not one plain level copy nothing.
   makeFolder("x/p");
   write("x/p/secret.txt", "x");
   Platform::setSavedGameDataFolder("/games/gamma");
   // Below gamma this company would lead to gamma/../x/p, which is x/p, a folder that belongs to
   // something else. So gamma must not be created and x/p must keep its single file.
   Con::setVariable("$Game::CompanyName", "../x");
   Con::setVariable("$Game::ProductName", "p");
   Platform::getPrefsPath();
   EXPECT_FALSE(exists("gamma"));
   EXPECT_EQ(std::set<std::string>{"secret.txt"}, names("x/p"));

   // A copy that cannot be made is said, and the game goes on without it.
   Con::setVariable("$Game::CompanyName", "");
   Con::setVariable("$Game::ProductName", "");
   // A plain file named delta makes it impossible to create a folder of that name.
   write("delta", "a file where the game's folder would go");
   Platform::setSavedGameDataFolder("/games/delta");
   console.clear();
   // The path is returned even though the copy failed, so a result other than null does not prove
   // that the folder exists.
   EXPECT_EQ(mUserData + "/delta/" + Default, Platform::getPrefsPath());
   EXPECT_TRUE(console.contains("error: Preferences: cannot copy " + mUserData + "/" + Default + " to " + mUserData +
                                "/delta/" + Default));
}

TEST_F(PrefsFolder, ACopyThatLandsInsideTheSharedFolderLeavesItselfOut)
{
   // Game, company and product "X": the game's folder X/X/X lies inside
   // the shared one, X/X.
   makeFolder("X/X/sub");
   write("X/X/a.txt", "a");
   write("X/X/sub/b.txt", "b");
   Con::setVariable("$Game::CompanyName", "X");
   Con::setVariable("$Game::ProductName", "X");
   Platform::setSavedGameDataFolder("/games/X");
   EXPECT_EQ(mUserData + "/X/X/X", Platform::getPrefsPath());
   // The copy holds no X of its own; without that exclusion it would take in the folder it is
   // being written to. The extra parentheses keep the macro from splitting its arguments at the
   // comma in the braces.
   EXPECT_EQ((std::set<std::string>{"a.txt", "sub"}), names("X/X/X"));
   EXPECT_EQ("b", read("X/X/X/sub/b.txt"));
   // The shared folder keeps its own entries and gains only X, the new folder of the game.
   EXPECT_EQ((std::set<std::string>{"a.txt", "sub", "X"}), names("X/X"));
}
