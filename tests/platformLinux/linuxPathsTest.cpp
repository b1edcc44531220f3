/*
 * Pins down how paths are made full, made relative and stripped of a known base, and where the
 * user data, temporary, bundle and script folders are looked for. Tables cover the functions that
 * work on text alone. The other tests change state shared by the whole process, such as the
 * current directory, the environment, console variables and the folders set through Platform, and
 * reset it at the end so that later tests start clean. Passing null to one of those Platform
 * setters drops the folder that was set. The temporary file tests also stop the clock to force
 * names that would collide.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/testTempDir.h"
#include "testClock.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileTests;

namespace
{
/// Sets an environment variable for one scope and restores it after.
class ScopedEnv
{
   std::string mName;
   // Tells a variable that was not set from one set to the empty string; mOld is empty in both
   // cases.
   bool mHad;
   std::string mOld;

public:
   ScopedEnv(const char* name, const char* value) : mName(name)
   {
      // The value is copied into mOld before the variable is changed, since setenv may invalidate
      // the pointer getenv returned.
      const char* old = std::getenv(name);
      mHad = old != nullptr;
      mOld = old ? old : "";
      // A null value means the variable is absent for the scope, which is not the same as empty.
      if (value)
         ::setenv(name, value, 1);
      else
         ::unsetenv(name);
   }
   // Objects for the same name may be nested: they are destroyed in reverse order, so the
   // outermost restores the first value.
   ~ScopedEnv()
   {
      if (mHad)
         ::setenv(mName.c_str(), mOld.c_str(), 1);
      else
         ::unsetenv(mName.c_str());
   }
};
}

TEST(Paths, FullPathTable)
{
   // Each ".." takes one component off what has been built so far: "../../c" on /x/y/z goes to
   // /x/y, then /x, then /x/c. Backslashes are read as slashes, and a path with a drive letter
   // counts as full, so the working directory is not put before it.
   struct Case
   {
      const char* path;
      const char* cwd;
      const char* expected;
   } cases[] = {
      {"a/b/../c", "/x", "/x/a/c"},
      {"../../c", "/x/y/z", "/x/c"},
      {"./a", "/x", "/x/a"},
      {"a\\b\\c.txt", "/x", "/x/a/b/c.txt"},
      {"/full/path", "/x", "/full/path"},
      {"c:\\dir\\f", "/x", "c:/dir/f"},
      {"a/", "/x/", "/x/a/"},
      {"a//b", "/x", "/x/a/b"},
      {"a/.", "/x", "/x/a/."},          // the final component goes on as it stands
      {"a/..", "/x", "/x/a/.."},
      {"../../../c", "/x", "/c"},        // nothing above the root
      {"../../c", "rel", "rel"},         // nothing to remove: the rest is dropped
      {"", "/x", "/x/"},
   };
   for (const Case& c : cases)
   {
      char buffer[256];
      EXPECT_STREQ(c.expected, Platform::makeFullPathName(c.path, buffer, sizeof(buffer), c.cwd))
         << c.path << " on " << c.cwd;
   }
}

TEST(Paths, FullPathStaysInsideTheBuffer)
{
   char buffer[8];
   // Filled with a visible character, so that a missing terminator is not hidden by bytes that
   // happen to be zero.
   std::memset(buffer, '#', sizeof(buffer));
   // The full result would be "/x/abcdefgh/ijk"; eight bytes hold seven characters and the
   // terminator, so it is cut to "/x/abcd".
   EXPECT_STREQ("/x/abcd", Platform::makeFullPathName("abcdefgh/ijk", buffer, sizeof(buffer), "/x"));
   char small[4];
   EXPECT_STREQ("/lo", Platform::makeFullPathName("/long/full", small, sizeof(small), "/x"));
}

TEST(Paths, FullPathDefaultsToTheCurrentDirectory)
{
   TestTempDir dir;
   // With a null buffer getcwd allocates the result, which is freed below once the directory has
   // been restored.
   char* old = ::getcwd(nullptr, 0);
   ASSERT_TRUE(Platform::setCurrentDirectory(dir.path()));
   char real[4096];
   // The system reports the current directory with links resolved, so the temporary path has to be
   // resolved too before the two are compared.
   ASSERT_NE(nullptr, ::realpath(dir.path(), real));
   EXPECT_STREQ(real, Platform::getCurrentDirectory());
   char buffer[4096];
   EXPECT_EQ(std::string(real) + "/f.txt", Platform::makeFullPathName("f.txt", buffer, sizeof(buffer)));
   ASSERT_TRUE(Platform::setCurrentDirectory(old));
   std::free(old);
   EXPECT_FALSE(Platform::setCurrentDirectory((dir / "missing").c_str()));
}

TEST(Paths, RelativePathTable)
{
   // The shared leading folders are dropped and each folder left in toDir becomes one "..": from
   // /a/d/ to /a/b/c.txt only "d" is left, giving "../b/c.txt". Whole components are compared, so
   // /a/b shares just /a with /a/bc/.
   struct Case
   {
      const char* path;
      const char* toDir;
      const char* expected;
   } cases[] = {
      {"/a/b/c.txt", "/a/d/", "../b/c.txt"},
      {"/a", "/a/b/", ".."},
      {"/a/b", "/a/b", "."},
      {"/a/b/", "/a/b", "./"},
      {"/a/b/c.txt", "/a/b", "c.txt"},
      {"/A/B/c.txt", "/a/b/", "c.txt"},   // letters compared without case
      {"/a/b", "/a/bc/", "../b"},
      {"/x/y/z.cs", "/a/b/c/", "../../../x/y/z.cs"},
      {"rel/path", "/a/", "rel/path"},    // not a full path: unchanged
   };
   for (const Case& c : cases)
      EXPECT_STREQ(c.expected, Platform::makeRelativePathName(c.path, c.toDir)) << c.path << " to " << c.toDir;
}

TEST(Paths, PrefsPathDefaultsRefusalsAndVariables)
{
   ConsoleCapture console;
   TestTempDir dir;
   Platform::setUserDataDirectory(dir.path());
   // Empty names select the built-in company and product folders seen in base.
   Con::setVariable("$Game::CompanyName", "");
   Con::setVariable("$Game::ProductName", "");
   const std::string base = std::string(dir.path()) + "/Pellworth/Korvane Game Builder(iPhone)";
   EXPECT_EQ(base, Platform::getPrefsPath());
   EXPECT_EQ(base + "/prefs.cs", Platform::getPrefsPath("prefs.cs"));
   EXPECT_EQ(base + "/sub/prefs.cs", Platform::getPrefsPath("sub/prefs.cs"));

   // Not only real steps out of the folder are refused: "x.." would be an ordinary file name, yet
   // it gives null as well.
   for (const char* bad : {"../x", "a/../b", "./x", "~/x", "x.."})
   {
      console.clear();
      EXPECT_EQ(nullptr, Platform::getPrefsPath(bad)) << bad;
      EXPECT_TRUE(console.contains(std::string("error: getPrefsPath - Filename (") + bad + ") cannot be relative."))
         << bad;
   }

   Con::setVariable("$Game::CompanyName", "Acme");
   Con::setVariable("$Game::ProductName", "Tapper");
   EXPECT_EQ(std::string(dir.path()) + "/Acme/Tapper/f", Platform::getPrefsPath("f"));
   Con::setVariable("$Game::CompanyName", "");
   Con::setVariable("$Game::ProductName", "");
   Platform::setUserDataDirectory(nullptr);
}

TEST(Paths, StripBasePath)
{
   TestTempDir dir;
   Platform::setMainDotCsDir("/game/main");
   // Puts the preferences folder inside the temporary directory, as it is one of the bases that
   // get stripped below.
   Platform::setUserDataDirectory(dir.path());
   EXPECT_STREQ("scripts/a.cs", Platform::stripBasePath("/game/main/scripts/a.cs"));
   EXPECT_STREQ("scripts/a.cs", Platform::stripBasePath("/GAME/Main/scripts/a.cs"));
   const std::string cwd = Platform::getCurrentDirectory();
   EXPECT_STREQ("x/y", Platform::stripBasePath((cwd + "/x/y").c_str()));
   const std::string prefs = Platform::getPrefsPath();
   EXPECT_STREQ("saved.cs", Platform::stripBasePath((prefs + "/saved.cs").c_str()));
   const char* elsewhere = "/somewhere/else";
   // Compares pointers, not text: a path under no known base is handed back as the same pointer.
   EXPECT_EQ(elsewhere, Platform::stripBasePath(elsewhere));
   Platform::setUserDataDirectory(nullptr);
   Platform::setMainDotCsDir(nullptr);
}

TEST(Paths, UserDataDirectoryFollowsXdgAndCanBeSet)
{
   {
      ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
      EXPECT_STREQ("/data/home/korvane", Platform::getUserDataDirectory());
   }
   {
      // A relative XDG_DATA_HOME is treated as if it were not set, so the folder is built from
      // HOME instead.
      ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
      ScopedEnv home("HOME", "/home/player");
      EXPECT_STREQ("/home/player/.local/share/korvane", Platform::getUserDataDirectory());
   }
   {
      ScopedEnv xdg("XDG_DATA_HOME", nullptr);
      ScopedEnv home("HOME", "/home/player");
      EXPECT_STREQ("/home/player/.local/share/korvane", Platform::getUserDataDirectory());
      // A directory set by hand wins over the environment and is used as it is, less its final
      // slash, with no folder added. Setting null brings the lookup through the environment back.
      Platform::setUserDataDirectory("/tmp/somewhere/");
      EXPECT_STREQ("/tmp/somewhere", Platform::getUserDataDirectory());
      Platform::setUserDataDirectory(nullptr);
      EXPECT_STREQ("/home/player/.local/share/korvane", Platform::getUserDataDirectory());
   }
}

TEST(Paths, TemporaryDirectory)
{
   TestTempDir dir;
   {
      ScopedEnv tmp("TMPDIR", (std::string(dir.path()) + "/").c_str());
      EXPECT_STREQ(dir.path(), osGetTemporaryDirectory());
      EXPECT_STREQ(dir.path(), Platform::getTemporaryDirectory());
   }
   {
      // A TMPDIR that does not exist makes Platform::getTemporaryDirectory fall back to the
      // current directory.
      ScopedEnv tmp("TMPDIR", (dir / "missing").c_str());
      EXPECT_STREQ(Platform::getCurrentDirectory(), Platform::getTemporaryDirectory());
   }
   {
      ScopedEnv tmp("TMPDIR", nullptr);
      EXPECT_STREQ("/tmp", osGetTemporaryDirectory());
   }
}

TEST(Paths, TemporaryFilesAreCreatedPrivateAndFresh)
{
   TestTempDir dir;
   ScopedEnv tmp("TMPDIR", dir.path());
   const std::regex form(std::string(dir.path()) + "/kvb\\.[0-9a-f]{8}\\.[0-9a-f]{2}\\.tmp");
   std::set<std::string> names;
   for (int i = 0; i < 50; i++)
   {
      // The call creates the file as well as naming it, which is why lstat finds it at once.
      const char* name = Platform::getTemporaryFileName();
      ASSERT_NE(nullptr, name);
      EXPECT_TRUE(std::regex_match(name, form)) << name;
      struct stat st;
      // lstat does not follow links, so a link in place of the file would fail the regular file
      // check.
      ASSERT_EQ(0, ::lstat(name, &st));
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(0600u, st.st_mode & 0777);
      EXPECT_EQ(0, st.st_size);
      names.insert(name);
   }
   EXPECT_EQ(50u, names.size());   // each one new, though the clock barely moved
}

/// The first field of a temporary file name, as a number.
U32 temporaryStamp(const std::string& name)
{
   // Searches from the end, as the folder part could contain the same text. The five characters of
   // "/kvb." are skipped and the next eight read as hexadecimal: "/tmp/kvb.00001388.0a.tmp" gives
   // 5000.
   const size_t at = name.rfind("/kvb.");
   return (U32)std::stoul(name.substr(at + 5, 8), nullptr, 16);
}

TEST(Paths, TemporaryFilesNeverReuseOrFollowWhatIsThere)
{
   // Every name the next stamp could have is taken by a link to a victim
   // file: nothing may be created through them, and a fresh name is found.
   TestTempDir dir;
   ScopedEnv tmp("TMPDIR", dir.path());
   SteppedClock clock;
   clock.micros = 5000;
   const char* first = Platform::getTemporaryFileName();
   ASSERT_NE(nullptr, first);
   // The clock stands still, yet the next name is expected to carry the following stamp, so that
   // is the one to block.
   const U32 next = temporaryStamp(first) + 1;
   const std::string victim = dir / "victim";
   char name[512];
   std::set<std::string> links;
   // Covers the second field from 00 to fe, all 255 values.
   for (U32 r = 0; r < 255; r++)
   {
      std::snprintf(name, sizeof(name), "%s/kvb.%08x.%02x.tmp", dir.path(), next, r);
      ASSERT_EQ(0, ::symlink(victim.c_str(), name));
      links.insert(name);
   }
   const char* made = Platform::getTemporaryFileName();
   ASSERT_NE(nullptr, made);
   EXPECT_EQ(0u, links.count(made)) << made;
   struct stat st;
   ASSERT_EQ(0, ::lstat(made, &st));
   EXPECT_TRUE(S_ISREG(st.st_mode));
   EXPECT_EQ(0600u, st.st_mode & 0777);
   // The links point to a file that does not exist. An open that followed one while creating would
   // have made the victim, so its absence shows that none was followed.
   EXPECT_FALSE(Platform::isFile(victim.c_str()));
   for (const std::string& link : links)
   {
      // The links must also still be links, neither deleted nor replaced by a file.
      ASSERT_EQ(0, ::lstat(link.c_str(), &st)) << link;
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
   }
}

TEST(Paths, TemporaryNamesNeverRunOutWhileTheClockStandsStill)
{
   // A stopped clock once left one stamp's 255 names: an archive of 300
   // members ran out of names. Each name now has a stamp of its own.
   TestTempDir dir;
   ScopedEnv tmp("TMPDIR", dir.path());
   SteppedClock clock;
   clock.micros = 5000;
   std::set<std::string> names;
   std::set<U32> stamps;
   // More than twice the 255 names a single stamp offers, so the names cannot all come from one or
   // two stamps.
   for (int i = 0; i < 600; i++)
   {
      const char* name = Platform::getTemporaryFileName();
      ASSERT_NE(nullptr, name) << "name " << i;
      names.insert(name);
      stamps.insert(temporaryStamp(name));
   }
   EXPECT_EQ(600u, names.size());
   EXPECT_EQ(600u, stamps.size());
}

TEST(Paths, ExecutablePathSearchesTheBundle)
{
   TestTempDir dir;
   const std::string bundle = dir / "Game.app";
   ASSERT_TRUE(Platform::createPath((bundle + "/Contents/Resources/").c_str()));

   // Setting the bundle also forgets the remembered executable path, even when the folder is the
   // same. The steps below depend on that: main.cs added beside the bundle goes unnoticed until
   // this is called again.
   Platform::setBundleDirectory(bundle.c_str());
   EXPECT_EQ(bundle, Platform::getBundleDirectory());
   EXPECT_EQ(bundle, Platform::getExecutablePath());   // nowhere: the bundle itself

   dir.writeFile("main.cs", "");
   EXPECT_EQ(bundle, Platform::getExecutablePath());   // remembered
   Platform::setBundleDirectory(bundle.c_str());
   EXPECT_EQ(std::string(dir.path()), Platform::getExecutablePath());   // the folder holding the bundle

   // Now main.cs exists both beside the bundle and in its Resources folder, and Resources wins.
   dir.writeFile("Game.app/Contents/Resources/main.cs", "");
   Platform::setBundleDirectory(bundle.c_str());
   EXPECT_EQ(bundle + "/Contents/Resources", Platform::getExecutablePath());

   // With no script folder set, getMainDotCsDir gives the folder the executable path search found.
   Platform::setMainDotCsDir(nullptr);
   EXPECT_EQ(bundle + "/Contents/Resources", Platform::getMainDotCsDir());
   Platform::setMainDotCsDir("/scripts");
   EXPECT_STREQ("/scripts", Platform::getMainDotCsDir());
   Platform::setMainDotCsDir(nullptr);

   {
      ScopedEnv env("KORVANE_BUNDLE_DIR", (dir / "Other.app/").c_str());
      // Null makes the bundle be looked up again, this time from the variable, whose final slash
      // is dropped. Other.app itself is never created; main.cs beside it is enough for the search.
      Platform::setBundleDirectory(nullptr);
      EXPECT_EQ(dir / "Other.app", Platform::getBundleDirectory());
      EXPECT_EQ(std::string(dir.path()), Platform::getExecutablePath());
   }
   {
      ScopedEnv env("KORVANE_BUNDLE_DIR", nullptr);
      Platform::setBundleDirectory(nullptr);
      char exe[4096];
      // readlink does not terminate its result, so one byte is kept free for the zero written
      // below. Cutting at the last slash then leaves the program's folder, the default when the
      // variable is not set.
      const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
      ASSERT_GT(n, 0);
      exe[n] = 0;
      *std::strrchr(exe, '/') = 0;
      EXPECT_STREQ(exe, Platform::getBundleDirectory());
   }
   Platform::setBundleDirectory(nullptr);
}
