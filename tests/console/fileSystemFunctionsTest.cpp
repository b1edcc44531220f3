/*
 * Calls the console's file functions by name and compares the text they return with what is on
 * disk or registered with the resource manager. The name-splitting test needs no files; the others
 * build a temporary tree whose "user" directory serves as the user data directory. Functions that
 * touch the disk directly need only that tree, while lookups, searches and compiling see just the
 * files a resource manager has been given, so those tests create one and fill it first. Working
 * directory, main script directory and resource manager are process-wide, so teardown restores or
 * destroys what a test changed.
 */
#include "builtinTestUtil.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "core/crc.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"
#include "platformLinux/testTempDir.h"

using namespace BuiltinTest;

namespace
{
// One call with a single argument; the result is compared as text.
struct Case
{
   const char* name;
   const char* arg;
   const char* result;
};

// Owns the temporary tree and the process-wide settings that point into it. Paths given to the
// helpers are relative to mRoot.
class FileFunctionsTest : public ::testing::Test
{
protected:
   FileTests::TestTempDir mTemp;
   std::string mRoot;
   // Stays empty unless enterRoot() ran, which is how TearDown knows whether there is a directory
   // to go back to.
   std::string mSavedCwd;

   void SetUp() override
   {
      char real[PATH_MAX];
      // Symbolic links are resolved first, so that text built from mRoot can be compared with full
      // paths in results and messages, as SizeAndDelete does.
      ASSERT_NE(nullptr, ::realpath(mTemp.path(), real));
      mRoot = real;
      ::mkdir((mRoot + "/user").c_str(), 0700);
      Platform::setUserDataDirectory((mRoot + "/user").c_str());
   }
   void TearDown() override
   {
      Platform::setUserDataDirectory(nullptr);
      // The tree is left here, before mTemp is destroyed, as the fixture's members outlive
      // TearDown.
      if (!mSavedCwd.empty())
         Platform::setCurrentDirectory(mSavedCwd.c_str());
   }

   void enterRoot()
   {
      // Must be read before the change below, or the starting directory would be lost.
      mSavedCwd = Platform::getCurrentDirectory();
      ASSERT_TRUE(Platform::setCurrentDirectory(mRoot.c_str()));
   }
   std::string path(const std::string& rel) const { return mRoot + "/" + rel; }
   std::string write(const std::string& rel, const std::string& bytes) const { return writeFileAt(path(rel), bytes); }
   void makeDir(const std::string& rel) const { ::mkdir(path(rel).c_str(), 0700); }
};

/// A resource manager for one test, holding the files given as loose files.
class ScopedResources
{
public:
   ScopedResources() { ResManager::create(); }
   ~ScopedResources() { ResManager::destroy(); }
   // Registers a file that is already on disk, splitting it at the last slash, so full needs at
   // least one. "/t/known.txt" becomes directory "/t" and name "known.txt". Both sizes are set to
   // the same number because a loose file is not compressed.
   void fileLoose(const std::string& full)
   {
      std::string dir = full.substr(0, full.rfind('/'));
      std::string name = full.substr(full.rfind('/') + 1);
      ResourceObject* entry = ResourceManager->createResource(dir.c_str(), name.c_str());
      ASSERT_NE(nullptr, entry);
      entry->mFlags = ResourceObject::LooseFile;
      entry->setDiskSpelling(dir.c_str(), name.c_str());
      entry->mFileSize = entry->mCompressedFileSize = (S32)Platform::getFileSize(full.c_str());
   }
};
}

TEST(FileNameFunctions, TakeNamesApart)
{
   // Only the last dot starts the extension, so "c.d.png" splits into "c.d" and ".png", and a
   // directory comes back with forward slashes. A missing part gives empty text: "README" has no
   // extension, "dir/" no file name and "/top.cs" no path.
   const Case cases[] = {
      {"fileBase", "a\\b\\c.d.png", "c.d"},
      {"fileExt", "a\\b\\c.d.png", ".png"},
      {"filePath", "a\\b\\c.d.png", "a/b"},
      {"fileName", "a\\b\\c.d.png", "c.d.png"},
      {"filePath", "name.cs", ""},
      {"fileExt", "README", ""},
      {"fileBase", "README", "README"},
      {"fileName", "dir/", ""},
      {"filePath", "/top.cs", ""},
      {"fileBase", "", ""},
      {"fileExt", "", ""},
      {"fileBase", "d\xc3\xa9j\xc3\xa0/vu.\xc3\xa9t\xc3\xa9", "vu"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.result, call(c.name, {c.arg})) << c.name << "('" << c.arg << "')";

   // Long names are taken apart whole (scratch memory is not a limit).
   std::string longName = std::string(5000, 'd') + "/" + std::string(3000, 'n') + ".ext";
   EXPECT_EQ(std::string(3000, 'n'), call("fileBase", {longName.c_str()}));
   EXPECT_EQ(std::string(5000, 'd'), call("filePath", {longName.c_str()}));
}

TEST_F(FileFunctionsTest, SizeAndDelete)
{
   std::string inUser = write("user/save.txt", "12345");
   std::string outside = write("outside.txt", "abc");
   EXPECT_EQ("5", call("fileSize", {inUser.c_str()}));
   EXPECT_EQ("0", call("fileSize", {path("none.txt").c_str()}));

   // Only files inside the writeable places can be deleted; a path that
   // climbs out of them with ".." is refused too.
   ConsoleCapture capture;
   EXPECT_EQ("0", call("fileDelete", {outside.c_str()}));
   EXPECT_TRUE(Platform::isFile(outside.c_str()));
   EXPECT_EQ(ConsoleLogEntry::Error, capture.lines.back().level);
   // This path begins with the writeable directory's own text but resolves outside it, so
   // comparing prefixes before resolving ".." would let it through. The message expected below
   // names the resolved path.
   std::string climbing = path("user/../outside.txt");
   EXPECT_EQ("0", call("fileDelete", {climbing.c_str()}));
   EXPECT_TRUE(Platform::isFile(outside.c_str()));
   EXPECT_TRUE(hasLine(capture, "fileDelete - " + outside + " lies outside the writeable directories; not deleted."));

   // "user/sub" is never created, so this succeeds only if ".." is resolved in the text before the
   // file system sees the path.
   EXPECT_EQ("1", call("fileDelete", {path("user/sub/../save.txt").c_str()}));
   EXPECT_FALSE(Platform::isFile(inUser.c_str()));
   // The file is already gone, so a second delete reports failure.
   EXPECT_EQ("0", call("fileDelete", {inUser.c_str()}));
}

TEST_F(FileFunctionsTest, DirectoryListOfTheWorkingDirectory)
{
   makeDir("alpha");
   makeDir("alpha/inner");
   makeDir("beta");
   write("file.txt", "x");
   enterRoot();

   // Splits a tab-separated list and sorts it, since directory order is not fixed: "beta\talpha"
   // gives alpha, beta. The piece after the last tab is added separately, and an empty list gives
   // no parts instead of one empty part.
   auto sorted = [](const std::string& list) {
      std::vector<std::string> parts;
      size_t start = 0;
      for (size_t tab; (tab = list.find('\t', start)) != std::string::npos; start = tab + 1)
         parts.push_back(list.substr(start, tab - start));
      if (!list.empty())
         parts.push_back(list.substr(start));
      std::sort(parts.begin(), parts.end());
      return parts;
   };
   // "/" stands for the working directory here, hence enterRoot() above. "user" comes from SetUp,
   // and file.txt is absent because only directories are listed.
   EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "user"}), sorted(call("getDirectoryList", {"/"})));
   EXPECT_EQ((std::vector<std::string>{"alpha", "alpha/inner", "beta", "user"}),
             sorted(call("getDirectoryList", {"/", "1"})));
   EXPECT_EQ((std::vector<std::string>{"inner"}), sorted(call("getDirectoryList", {"alpha"})));
   EXPECT_EQ("", call("getDirectoryList", {"beta/"}));
   EXPECT_EQ("", call("getDirectoryList", {"missing"}));
}

TEST_F(FileFunctionsTest, WriteableNamesLieUnderThePreferencesDirectory)
{
   // Relative names are placed under the preferences directory.
   EXPECT_EQ("1", call("isWriteableFileName", {"prefs.cs"}));
   StringTableEntry prefsFile = Platform::getPrefsPath("locked.cs");
   ASSERT_NE(nullptr, prefsFile);
   // The preferences directory may not exist yet, and fopen does not create directories.
   Platform::createPath(prefsFile);
   FILE* f = std::fopen(prefsFile, "wb");
   ASSERT_NE(nullptr, f);
   std::fclose(f);
   EXPECT_EQ("1", call("isWriteableFileName", {"locked.cs"}));
   // Root may write a file whatever its permission bits say, so the read-only check means
   // something only for other users.
   if (::geteuid() != 0)
   {
      ::chmod(prefsFile, 0400);
      EXPECT_EQ("0", call("isWriteableFileName", {"locked.cs"}));
   }
   ConsoleCapture capture;
   EXPECT_EQ("0", call("isWriteableFileName", {"../escape.cs"}));
}

TEST_F(FileFunctionsTest, KnownFilesAndTheirCRC)
{
   ScopedResources resources;
   std::string known = write("known.txt", "hello crc");
   std::string prefsKnown = std::string(Platform::getPrefsPath("saved.txt"));
   Platform::createPath(prefsKnown.c_str());
   FILE* f = std::fopen(prefsKnown.c_str(), "wb");
   ASSERT_NE(nullptr, f);
   std::fclose(f);
   resources.fileLoose(known);
   resources.fileLoose(prefsKnown);
   // On disk but never registered: isFile and getFileCRC must answer from the resource manager,
   // giving "0" and "-1".
   write("unknown.txt", "x");

   EXPECT_EQ("1", call("isFile", {known.c_str()}));
   EXPECT_EQ("0", call("isFile", {path("unknown.txt").c_str()}));
   EXPECT_EQ("1", call("isFile", {"saved.txt"}));   // found under the preferences directory

   // 9 is the length of "hello crc". The script result is printed as a signed number, so the
   // checksum is cast to S32 before comparing; one with its top bit set reads as negative.
   U32 expected = calculateCRC("hello crc", 9, 0xFFFFFFFF);
   EXPECT_EQ(std::to_string((S32)expected), call("getFileCRC", {known.c_str()}));
   EXPECT_EQ("-1", call("getFileCRC", {path("unknown.txt").c_str()}));
}

namespace
{
/// A game directory scanned by the resource manager, which is also the
/// main script's directory, so found names are relative to it.
class FileSearchTest : public FileFunctionsTest
{
protected:
   StringTableEntry mSavedMainDir = nullptr;

   void SetUp() override
   {
      // Runs first because the paths below are built from mRoot.
      FileFunctionsTest::SetUp();
      makeDir("game");
      makeDir("game/sub");
      write("game/a.cs", "$fileSearch::a = 1;\n");
      write("game/b.cs", "$fileSearch::b = 1;\n");
      write("game/sub/c.cs", "$fileSearch::c = 1;\n");
      write("game/d.gui", "$fileSearch::d = 1;\n");
      write("game/notes.txt", "text");
      mSavedMainDir = Platform::getMainDotCsDir();
      Platform::setMainDotCsDir(mRoot.c_str());
      ResManager::create();
      // The files must be written before this scan; one added later stays unknown until the path
      // is added again.
      ResourceManager->addPath(path("game").c_str());
   }
   void TearDown() override
   {
      ResManager::destroy();
      Platform::setMainDotCsDir(mSavedMainDir);
      FileFunctionsTest::TearDown();
   }

   /// Every name the search yields, first to last.
   std::vector<std::string> walk(const char* first, const char* next, const char* pattern)
   {
      std::vector<std::string> names;
      // The cap of 50 makes a search that never ends fail the comparison instead of hanging the
      // test.
      for (std::string name = call(first, {pattern}); !name.empty() && names.size() < 50;
           name = call(next, {pattern}))
         names.push_back(name);
      std::sort(names.begin(), names.end());
      return names;
   }
};
}

TEST_F(FileSearchTest, FindFirstAndNextWalkEveryMatch)
{
   EXPECT_EQ((std::vector<std::string>{"game/a.cs", "game/b.cs", "game/sub/c.cs"}),
             walk("findFirstFile", "findNextFile", "game/*.cs"));
   EXPECT_EQ((std::vector<std::string>{}), walk("findFirstFile", "findNextFile", "game/*.none"));
   // The MultiExpr forms take several patterns separated by tabs and yield files matching at least
   // one of them.
   EXPECT_EQ((std::vector<std::string>{"game/a.cs", "game/b.cs", "game/d.gui", "game/sub/c.cs"}),
             walk("findFirstFileMultiExpr", "findNextFileMultiExpr", "game/*.cs\tgame/*.gui"));
   EXPECT_EQ("3", call("getFileCount", {"game/*.cs"}));
   EXPECT_EQ("4", call("getFileCountMultiExpr", {"game/*.cs\tgame/*.gui"}));
   // Matching ignores case.
   EXPECT_EQ("1", call("getFileCount", {"GAME/NOTES.TXT"}));
}

TEST_F(FileSearchTest, GetFileCountStartsTheSearchAgain)
{
   std::string first = call("findFirstFile", {"game/*.cs"});
   std::string second = call("findNextFile", {"game/*.cs"});
   ASSERT_FALSE(second.empty());
   EXPECT_NE(first, second);
   // Counting shares its position with the find functions and leaves it at the start, so the next
   // findNextFile returns the first match again, not the third.
   EXPECT_EQ("3", call("getFileCount", {"game/*.cs"}));
   EXPECT_EQ(first, call("findNextFile", {"game/*.cs"}));
   EXPECT_EQ(second, call("findNextFile", {"game/*.cs"}));
}

TEST_F(FileSearchTest, SearchEndsWhenItsEntryIsRemoved)
{
   std::string first = call("findFirstFile", {"game/*.cs"});
   ASSERT_FALSE(first.empty());
   // The entry the search stands on is freed: the search ends instead of
   // walking on from freed memory.
   ResourceManager->removePath(path(first).c_str());
   EXPECT_EQ("", call("findNextFile", {"game/*.cs"}));
   // A new search still works and finds the two scripts left of three.
   EXPECT_EQ("2", call("getFileCount", {"game/*.cs"}));
}

TEST_F(FileSearchTest, CompilePathCountsFailuresAndFiles)
{
   write("game/sub/broken.cs", "function ( {\n");
   // Scans again so that broken.cs, written after SetUp, is known to the search.
   ResourceManager->addPath(path("game").c_str());
   // Failures come first, then files tried: a, b, c and broken make 4, of which broken.cs alone
   // does not parse.
   EXPECT_EQ("1 4", call("compilePath", {"game/*.cs"}));
   EXPECT_TRUE(Platform::isFile(path("game/a.cs.dso").c_str()));
   EXPECT_TRUE(Platform::isFile(path("game/sub/c.cs.dso").c_str()));
   EXPECT_EQ("0 0", call("compilePath", {"game/*.none"}));
}

TEST_F(FileSearchTest, DeletesStayInsideTheWriteablePaths)
{
   ResourceManager->setWriteablePath(path("game").c_str());
   ConsoleCapture capture;
   std::string outside = write("outside.txt", "x");
   EXPECT_EQ("0", call("fileDelete", {outside.c_str()}));
   EXPECT_EQ("0", call("fileDelete", {path("game/../outside.txt").c_str()}));
   EXPECT_TRUE(Platform::isFile(outside.c_str()));
   // Climbing is allowed as long as the resolved path, here game/notes.txt, stays inside the
   // writeable path.
   EXPECT_EQ("1", call("fileDelete", {path("game/sub/../notes.txt").c_str()}));
   EXPECT_FALSE(Platform::isFile(path("game/notes.txt").c_str()));
   EXPECT_EQ("1", call("isWriteableFileName", {"prefs.cs"}));

   // Before any writeable path is set, only the user's own places are open
   // to deleting.
   ResourceManager->setWriteablePath("");
   EXPECT_EQ("0", call("fileDelete", {path("game/a.cs").c_str()}));
   EXPECT_TRUE(Platform::isFile(path("game/a.cs").c_str()));
   // The user data directory set by the base SetUp stays open to deleting without help from the
   // resource manager.
   std::string saved = write("user/saved.txt", "x");
   EXPECT_EQ("1", call("fileDelete", {saved.c_str()}));
}
