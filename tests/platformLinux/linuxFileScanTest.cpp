/*
 * Checks directory scanning and directory exclusion in Platform against a small real tree on disk.
 * The fixture rebuilds the tree for each TEST_F and resets the excluded names, which are shared by
 * the whole process. File scans go mostly through a helper that turns results into comparable
 * strings, while directory listings are compared as ordered vectors. Exclusions and the refresh
 * callback have to be set before the scan they should affect.
 */
#include <gtest/gtest.h>

#include "core/stringTable.h"
#include "platform/platformFileIO.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/testTempDir.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileTests;

namespace
{
/// A tree of files and directories below a temporary directory:
///   top.txt .hidden link-to-dir(symlink)
///   sub/ a.txt  sub/deep/ b.txt  sub/deep/deeper/ c.txt
///   CVS/ skipped.txt
class ScanTree : public ::testing::Test
{
protected:
   TestTempDir mDir;

   void SetUp() override
   {
      // Parents come before children, because mkdir creates one level and fails when the parent is
      // missing.
      for (const char* d : {"sub", "sub/deep", "sub/deep/deeper", "CVS"})
         ::mkdir((mDir / d).c_str(), 0777);
      // The contents under top.txt and sub have different lengths, so the size in a scan result
      // also shows that the right file was measured.
      mDir.writeFile("top.txt", "12345");
      mDir.writeFile(".hidden", "h");
      mDir.writeFile("sub/a.txt", "aa");
      mDir.writeFile("sub/deep/b.txt", "bbb");
      mDir.writeFile("sub/deep/deeper/c.txt", "cccc");
      mDir.writeFile("CVS/skipped.txt", "s");
      ASSERT_EQ(0, ::symlink((mDir / "sub").c_str(), (mDir / "link-to-dir").c_str()));
      // Clearing first drops names left by earlier code in the process, so CVS is the one
      // exclusion.
      Platform::clearExcludedDirectories();
      Platform::addExcludedDirectory("CVS");
   }
   void TearDown() override { Platform::clearExcludedDirectories(); }

   /// The files of a scan as "relative dir|name|size", sorted.
   std::set<std::string> scan(const std::string& path, S32 depth)
   {
      Vector<Platform::FileInfo> files;
      // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
      EXPECT_TRUE(Platform::dumpPath(path.c_str(), files, depth));
      std::set<std::string> out;
      const size_t base = std::string(mDir.path()).size();
      for (const Platform::FileInfo& info : files)
      {
         std::string dir = info.pDiskPath;
         // Cuts the root and its '/' off: with root "/t/x" (base 4), "/t/x/sub/deep" becomes
         // "sub/deep" and the root itself becomes ".". A disk path that kept a trailing '/' would
         // give an empty name instead and fail the comparison.
         dir = dir.size() > base ? dir.substr(base + 1) : ".";
         out.insert(dir + "|" + info.pDiskName + "|" + std::to_string(info.fileSize));
      }
      return out;
   }
};
}

TEST_F(ScanTree, DepthZeroListsOneLevelWithDotFilesAndLinks)
{
   const std::set<std::string> expected = {".|top.txt|5", ".|.hidden|1", ".|link-to-dir|0"};
   std::set<std::string> got = scan(mDir.path(), 0);
   // A link is listed as a file with the size of what it names.
   std::set<std::string> withoutLinkSize;
   // The size of a directory depends on the file system, so an entry such as ".|link-to-dir|4096"
   // is rewritten to end in 0 before comparing. rfind with position 0 acts as a starts-with test.
   for (const std::string& s : got)
      withoutLinkSize.insert(s.rfind(".|link-to-dir|", 0) == 0 ? ".|link-to-dir|0" : s);
   EXPECT_EQ(expected, withoutLinkSize);
   // A trailing '/' on the path changes nothing.
   EXPECT_EQ(got, scan(std::string(mDir.path()) + "/", 0));
}

TEST_F(ScanTree, DepthLimitsAndExcludedDirectories)
{
   const std::set<std::string> oneDeeper = {".|top.txt|5", ".|.hidden|1", "sub|a.txt|2"};
   const std::set<std::string> everything = {".|top.txt|5", ".|.hidden|1", "sub|a.txt|2", "sub/deep|b.txt|3",
                                             "sub/deep/deeper|c.txt|4"};
   auto withoutLink = [](std::set<std::string> s) {
      // erase returns the iterator after the removed element, so the loop never advances an
      // invalid one.
      for (auto it = s.begin(); it != s.end();)
         it = it->find("link-to-dir") != std::string::npos ? s.erase(it) : std::next(it);
      return s;
   };
   // Depth 1 reaches sub but not sub/deep, and -1 sets no limit. CVS/skipped.txt must be missing
   // from both.
   EXPECT_EQ(oneDeeper, withoutLink(scan(mDir.path(), 1)));
   EXPECT_EQ(everything, withoutLink(scan(mDir.path(), -1)));

   // The tree is unchanged here, so the file appearing now shows that the exclusion list alone had
   // hidden it.
   Platform::clearExcludedDirectories();
   EXPECT_EQ(1u, withoutLink(scan(mDir.path(), -1)).count("CVS|skipped.txt|1"));
}

TEST_F(ScanTree, ScanInfoKeepsLookupAndDiskSpellings)
{
   // Someone interned the directory in other letters first: the look-up
   // name keeps that spelling, the disk name keeps the real one.
   const std::string real = mDir / "sub";
   const std::string upper = std::string(mDir.path()) + "/SUB";
   // Must run before the scan, as the first spelling interned is the one the table keeps.
   StringTableEntry earlier = StringTable->insert(upper.c_str());
   Vector<Platform::FileInfo> files;
   ASSERT_TRUE(Platform::dumpPath(real.c_str(), files, 0));
   ASSERT_EQ(1u, files.size());
   // Compares pointers, not text: both spellings must resolve to the same table entry.
   EXPECT_EQ(earlier, files[0].pFullPath);
   EXPECT_STREQ(real.c_str(), files[0].pDiskPath);
   EXPECT_EQ(StringTable->insert("A.TXT"), files[0].pFileName);
   EXPECT_STREQ("a.txt", files[0].pDiskName);
   EXPECT_EQ(2u, files[0].fileSize);
   // On a case-sensitive file system the file can be opened through the disk spellings, while the
   // look-up path ending in "/SUB" names nothing.
   const std::string opened = std::string(files[0].pDiskPath) + "/" + files[0].pDiskName;
   EXPECT_TRUE(Platform::isFile(opened.c_str()));
}

TEST_F(ScanTree, NamesDifferingOnlyInCaseKeepTheFirstInSortedOrder)
{
   ConsoleCapture console;
   mDir.writeFile("Readme.txt", "1");
   // Written second but kept, because upper case sorts first in byte order ('E' before 'e');
   // creation order does not decide. The sizes 1 and 2 tell the two files apart.
   mDir.writeFile("README.txt", "22");
   ::mkdir((mDir / "Data").c_str(), 0777);
   ::mkdir((mDir / "data").c_str(), 0777);
   mDir.writeFile("Data/upper.txt", "u");
   mDir.writeFile("data/lower.txt", "l");
   std::set<std::string> got = scan(mDir.path(), -1);
   EXPECT_EQ(1u, got.count(".|README.txt|2"));
   EXPECT_EQ(0u, got.count(".|Readme.txt|1"));
   EXPECT_EQ(1u, got.count("Data|upper.txt|1"));
   // Skipping a directory drops everything below it, even files whose own names clash with
   // nothing.
   EXPECT_EQ(0u, got.count("data|lower.txt|1"));
   const std::string d = mDir.path();
   EXPECT_TRUE(console.contains("warning: Platform::dumpPath - \"" + d + "/Readme.txt\" differs only in case from \"" +
                                d + "/README.txt\" and is skipped"));
   EXPECT_TRUE(console.contains("warning: Platform::dumpPath - \"" + d + "/data\" differs only in case from \"" + d +
                                "/Data\" and is skipped"));
}

TEST_F(ScanTree, MissingDirectoryFails)
{
   Vector<Platform::FileInfo> files;
   EXPECT_FALSE(Platform::dumpPath((mDir / "nope").c_str(), files, -1));
   // A null path is reported as failure, like a missing directory, and the output stays empty in
   // each case.
   EXPECT_FALSE(Platform::dumpPath(nullptr, files, -1));
   Vector<StringTableEntry> dirs;
   EXPECT_FALSE(Platform::dumpDirectories((mDir / "nope").c_str(), dirs, -1));
   EXPECT_EQ(0u, files.size());
   EXPECT_EQ(0u, dirs.size());
}

namespace
{
// The callback takes no arguments, so its count has to live outside the test body.
int gRefreshes = 0;
void countRefresh()
{
   gRefreshes++;
}
}

TEST_F(ScanTree, DirectoriesDepthFirstWithAndWithoutTheBase)
{
   Platform::setExcludedDirectoryRefresher(&countRefresh);
   gRefreshes = 0;
   Vector<StringTableEntry> dirs;
   ASSERT_TRUE(Platform::dumpDirectories(mDir.path(), dirs, -1, true));
   // One refresh per call, not one per directory visited, although the scan descends three levels.
   EXPECT_EQ(1, gRefreshes);
   std::vector<std::string> got(dirs.begin(), dirs.end());
   // Comparing vectors checks the order too: a parent precedes its children. With the last
   // argument true, paths are relative to the base, which is itself not listed.
   EXPECT_EQ((std::vector<std::string>{"sub", "sub/deep", "sub/deep/deeper"}), got);   // no CVS, no link

   dirs.clear();
   // With false the entries carry the full path, and the extra '/' on the argument must not show
   // up in them. Depth 0 stops at the direct children.
   ASSERT_TRUE(Platform::dumpDirectories((std::string(mDir.path()) + "/").c_str(), dirs, 0, false));
   got.assign(dirs.begin(), dirs.end());
   EXPECT_EQ((std::vector<std::string>{mDir / "sub"}), got);

   dirs.clear();
   ASSERT_TRUE(Platform::dumpDirectories(mDir.path(), dirs, 1, true));
   got.assign(dirs.begin(), dirs.end());
   EXPECT_EQ((std::vector<std::string>{"sub", "sub/deep"}), got);
   // The callback is held by Platform, not the fixture, so it is removed here to keep later scans
   // from calling it.
   Platform::setExcludedDirectoryRefresher(nullptr);
}

TEST_F(ScanTree, SubdirectoryQueriesSkipExcludedAndDotEntries)
{
   EXPECT_TRUE(Platform::hasSubDirectory(mDir.path()));
   // Holds just a file, so a true result would mean that "." or ".." had been counted.
   EXPECT_FALSE(Platform::hasSubDirectory((mDir / "sub/deep/deeper").c_str()));
   EXPECT_FALSE(Platform::hasSubDirectory((mDir / "CVS").c_str()));
   ::mkdir((mDir / "only").c_str(), 0777);
   ::mkdir((mDir / "only/CVS").c_str(), 0777);
   // Its one subdirectory is excluded, so it counts as having none. A missing directory below
   // gives the same answer, not a separate error.
   EXPECT_FALSE(Platform::hasSubDirectory((mDir / "only").c_str()));
   EXPECT_FALSE(Platform::hasSubDirectory((mDir / "missing").c_str()));
}

TEST(ExcludedDirectories, ExactCaseSensitiveNames)
{
   Platform::clearExcludedDirectories();
   Platform::addExcludedDirectory(".svn");
   Platform::addExcludedDirectory("CVS");
   EXPECT_TRUE(Platform::isExcludedDirectory("CVS"));
   EXPECT_FALSE(Platform::isExcludedDirectory("cvs"));
   // Guards against prefix matching: the whole name has to be equal.
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS2"));
   EXPECT_TRUE(Platform::isExcludedDirectory(".svn"));
   Platform::clearExcludedDirectories();
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS"));
}
