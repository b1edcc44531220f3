// The locks on the temporary files of saves, and the removal of the ones no
// save holds: only names of the pattern, only files nobody holds locked.

#include <gtest/gtest.h>

#include "platform/platformSaveFileLocks.h"
#include "platformLinux/testTempDir.h"

#include <sys/stat.h>
#include <unistd.h>

using FileTests::TestTempDir;

namespace
{
bool exists(const std::string& path)
{
   struct stat st;
   return ::lstat(path.c_str(), &st) == 0;
}
}

TEST(SaveFileLocks, OnlyUnlockedFilesOfThePatternAreRemoved)
{
   TestTempDir dir;
   const std::string held = dir.writeFile(".p.cs.0123456789ab.tmp", "held");
   const std::string dead = dir.writeFile(".p.cs.abcdef012345.tmp", "dead");
   // Names beside them that are not a save's temporary file of "p.cs".
   const char* others[] = {
      ".p.cs.0123456789a.tmp",     // a digit short
      ".p.cs.0123456789abc.tmp",   // a digit more
      ".p.cs.0123456789ag.tmp",    // not hexadecimal
      ".p.cs.ABCDEF012345.tmp",    // upper-case digits: never the engine's
      ".p.cs.0123456789ab.tmq",    // another suffix
      "p.cs.0123456789ab.tmp",     // not hidden
      ".q.cs.0123456789ab.tmp",    // another target
      ".p.cs.x.0123456789ab.tmp",  // the file "p.cs.x"'s
      "p.cs",
   };
   for (const char* name : others)
      dir.writeFile(name, "other");
   ::mkdir((dir / ".p.cs.00000000000d.tmp").c_str(), 0700);
   ::symlink(dead.c_str(), (dir / ".p.cs.00000000000e.tmp").c_str());

   const S32 lock = Platform::lockNewFile(held.c_str());
   ASSERT_GE(lock, 0);
   EXPECT_EQ(1u, Platform::removeUnlockedFiles((dir.path() + std::string("/")).c_str(), ".p.cs.", 12, ".tmp"));
   EXPECT_TRUE(exists(held));
   EXPECT_FALSE(exists(dead));
   for (const char* name : others)
      EXPECT_TRUE(exists(dir / name)) << name;
   EXPECT_TRUE(exists(dir / ".p.cs.00000000000d.tmp"));
   EXPECT_TRUE(exists(dir / ".p.cs.00000000000e.tmp"));

   // Released (its process gone), the file is a dead save's.
   Platform::unlockFile(lock);
   EXPECT_EQ(1u, Platform::removeUnlockedFiles(dir.path(), ".p.cs.", 12, ".tmp"));
   EXPECT_FALSE(exists(held));
}

TEST(SaveFileLocks, NothingIsRemovedWhileASaveMakesItsFile)
{
   // A save between making its file and locking it holds the directory:
   // its file, not locked yet, is not taken for a dead save's meanwhile.
   TestTempDir dir;
   const std::string made = dir.writeFile(".p.cs.000000000001.tmp", "");
   const S32 directoryLock = Platform::lockDirectoryForNewFile(dir.path());
   ASSERT_GE(directoryLock, 0);
   EXPECT_EQ(0u, Platform::removeUnlockedFiles(dir.path(), ".p.cs.", 12, ".tmp"));
   EXPECT_TRUE(exists(made));
   const S32 lock = Platform::lockNewFile(made.c_str());
   ASSERT_GE(lock, 0);
   Platform::unlockFile(directoryLock);
   EXPECT_EQ(0u, Platform::removeUnlockedFiles(dir.path(), ".p.cs.", 12, ".tmp"));
   EXPECT_TRUE(exists(made));
   Platform::unlockFile(lock);
   EXPECT_EQ(1u, Platform::removeUnlockedFiles(dir.path(), ".p.cs.", 12, ".tmp"));
   EXPECT_FALSE(exists(made));
}
