// Search paths, mounted zip archives, mod paths, writeable names and the
// walks of the file-search functions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/fileStream.h"
#include "core/findMatch.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/zip/zipArchive.h"
#include "platform/platformFileIO.h"
#include "zip/zipTestSupport.h"

using namespace ZipTests;

namespace
{
// What loadText makes of a .txt or .lvl file: its bytes unchanged, so tests can compare the text
// with what they wrote.
struct TextResource : public ResourceInstance
{
   std::string mText;
};

// Sizes the string from the stream and fills it with a single read. A failed read frees the
// half-made resource and returns null; otherwise the new object is handed to the caller.
ResourceInstance* loadText(Stream& stream)
{
   TextResource* resource = new TextResource;
   resource->mText.assign(stream.getStreamSize(), '\0');
   // An empty file skips the read and still counts as loaded, with an empty text.
   if (!resource->mText.empty() && !stream.read((U32)resource->mText.size(), &resource->mText[0]))
   {
      delete resource;
      return nullptr;
   }
   return resource;
}

// Walks the linked list of console registrations for a plain function of this name. Group entries
// and class methods are passed over, so a method with the same name can't be returned. Gives null
// if none matches.
const ConsoleConstructor* findFunction(const char* name)
{
   for (const ConsoleConstructor* walk = ConsoleConstructor::first; walk; walk = walk->next)
      if (!walk->group && !walk->className && walk->funcName && !std::strcmp(walk->funcName, name))
         return walk;
   return nullptr;
}

/// Calls a console function through the console, as script does.
void callFunction(const char* name, std::vector<const char*> args)
{
   // The console expects the function's name as argument 0. The vector is taken by value, so
   // inserting here leaves the caller's list alone.
   args.insert(args.begin(), name);
   Con::execute((S32)args.size(), args.data());
}

// Returns a std::string copy, so the text stays as it was when later console calls run.
std::string getModPathsText()
{
   return Con::executef(1, "getModPaths");
}

// Gives each test its own temporary tree, used as working directory and temp folder, and a newly
// created ResManager. Relative names such as "data" therefore mean folders under mRoot, and the
// helpers take names relative to it.
class ResManagerPathsTest : public ::testing::Test
{
protected:
   FileTests::TestTempDir mTemp;
   std::string mRoot;
   WorkingDirectory* mCwd = nullptr;
   TempDirOverride* mTmpdir = nullptr;

   void SetUp() override
   {
      ASSERT_TRUE(mTemp.path()[0]);
      // Resolved, as the platform reports the current directory.
      char resolved[4096];
      // Tests compare the start of entry paths with mRoot. If the temp folder were reached through
      // a symbolic link, the unresolved name would not match those paths.
      ASSERT_NE(::realpath(mTemp.path(), resolved), nullptr);
      mRoot = resolved;
      // The trailing slash makes tmp itself a directory to create; createPath makes the folders
      // leading up to the last slash, which is why write() can pass it a file's name.
      ASSERT_TRUE(Platform::createPath((mRoot + "/tmp/").c_str()));
      mTmpdir = new TempDirOverride(mRoot + "/tmp");
      mCwd = new WorkingDirectory(mRoot);
      ResManager::create();
      // Both extensions share one loader; the load() calls in the tests on .txt and .lvl files
      // depend on these registrations.
      ResourceManager->registerExtension(".txt", loadText);
      ResourceManager->registerExtension(".lvl", loadText);
   }
   void TearDown() override
   {
      // Undoes SetUp in reverse: the manager goes while the working directory and temp folder it
      // ran with are still in place. The two pointers start null, so deleting them does nothing if
      // SetUp stopped before making them.
      ResManager::destroy();
      delete mCwd;
      delete mTmpdir;
   }

   // Writes a loose file under the root, making its folders first. The resource manager doesn't
   // learn of it here; tests call addPath or a similar function afterwards.
   std::string write(const std::string& relative, const std::string& contents)
   {
      const std::string full = mRoot + "/" + relative;
      EXPECT_TRUE(Platform::createPath(full.c_str()));
      return mTemp.writeFile(relative, contents);
   }

   /// Writes an archive with our own writer: (name in the archive, contents).
   void writeZip(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& members)
   {
      const std::string full = mRoot + "/" + relative;
      ASSERT_TRUE(Platform::createPath(full.c_str()));
      // The archive is local, so the writer is gone before a test mounts the file. A failed ASSERT
      // leaves only this helper, not the calling test, whose own checks then fail on the absent
      // members.
      Zip::ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(full.c_str(), Zip::ZipArchive::Write));
      for (const auto& [name, contents] : members)
      {
         Stream* stream = archive.openFile(name.c_str(), Zip::ZipArchive::Write);
         ASSERT_NE(stream, nullptr) << name;
         ASSERT_TRUE(stream->write((U32)contents.size(), contents.data()));
         archive.closeFile(stream);
      }
   }

   // Reads an entry's whole contents through the manager, whether it is a loose file or a zip
   // member. The marker texts for a missing or unreadable entry let tests compare one string and
   // see the cause in the failure output. An empty entry gives "".
   std::string readEntry(const std::string& relative)
   {
      Stream* stream = ResourceManager->openStream((mRoot + "/" + relative).c_str());
      if (!stream)
         return "<none>";
      std::string text(stream->getStreamSize(), '\0');
      if (!text.empty() && !stream->read((U32)text.size(), &text[0]))
         text = "<unreadable>";
      ResourceManager->closeStream(stream);
      return text;
   }

   // Looks the entry up without opening it; null means the manager has no entry by that name.
   ResourceObject* entry(const std::string& relative) { return ResourceManager->find((mRoot + "/" + relative).c_str()); }
};
}

//============================================================================= mounting

TEST_F(ResManagerPathsTest, ZipMembersAppearUnderTheArchiveNameAndLooseFilesWin)
{
   // Members are mounted in a folder named after the archive without .zip, beside it:
   // levels\one.lvl in data/pack.zip becomes data/pack/levels/one.lvl. One name has a backslash to
   // show that it turns into a slash.
   writeZip("data/pack.zip", {{"levels\\one.lvl", "from the zip"}, {"levels/two.lvl", "only in the zip"}});
   ResourceManager->addPath("data");

   ResourceObject* member = entry("data/pack/levels/one.lvl");
   ASSERT_NE(member, nullptr);
   EXPECT_EQ(member->mFlags, ResourceObject::ZipMember);
   // The length of "from the zip", so the size is that of the unpacked contents.
   EXPECT_EQ(member->mFileSize, 12);
   EXPECT_EQ(readEntry("data/pack/levels/one.lvl"), "from the zip");
   ResourceObject* zipEntry = entry("data/pack.zip");
   ASSERT_NE(zipEntry, nullptr);
   // The archive's own entry is an ordinary loose file that also holds the open archive.
   EXPECT_EQ(zipEntry->mFlags, ResourceObject::LooseFile);
   EXPECT_NE(zipEntry->mZipArchive, nullptr);

   // A loose copy added later wins; the other member stays.
   write("data/pack/levels/one.lvl", "loose copy");
   // The new file is on disk but unknown until the path is scanned again; the scan then replaces
   // the member's entry of the same name.
   ResourceManager->addPath("data");
   EXPECT_EQ(readEntry("data/pack/levels/one.lvl"), "loose copy");
   EXPECT_EQ(entry("data/pack/levels/one.lvl")->mFlags, ResourceObject::LooseFile);
   EXPECT_EQ(readEntry("data/pack/levels/two.lvl"), "only in the zip");

   // Loaded through a loader, as any file.
   Resource<TextResource> level = ResourceManager->load((mRoot + "/data/pack/levels/two.lvl").c_str());
   ASSERT_FALSE(level.isNull());
   EXPECT_EQ(level->mText, "only in the zip");
}

TEST_F(ResManagerPathsTest, IgnoringZipsLeavesThemPlainFiles)
{
   writeZip("a.zip", {{"inside.txt", "x"}});
   callFunction("addResPath", {mRoot.c_str(), "true"});
   ResourceObject* zipEntry = entry("a.zip");
   ASSERT_NE(zipEntry, nullptr);
   EXPECT_EQ(zipEntry->mZipArchive, nullptr);
   EXPECT_EQ(entry("a/inside.txt"), nullptr);

   callFunction("addResPath", {mRoot.c_str()});
   EXPECT_EQ(entry("a/inside.txt"), nullptr) << "known files are not scanned again";
   // Adding the path again does not mount an archive whose entry is already known, but a direct
   // searchPath with both flags false does.
   ResourceManager->searchPath(mRoot.c_str(), false, false);
   EXPECT_EQ(readEntry("a/inside.txt"), "x");
}

TEST_F(ResManagerPathsTest, MembersNamedOutsideTheArchiveAreNotMounted)
{
   // Mounted at mods/evil, these names would lead elsewhere if simply joined: ../escape.txt to
   // mods/escape.txt, and deep/../../../up.txt three levels up to up.txt in the root. The last two
   // stay inside, and ./here/./fine.txt loses its dots.
   writeZip("mods/evil.zip", {{"../escape.txt", "1"},
                              {"/absolute.txt", "2"},
                              {"deep/../../../up.txt", "3"},
                              {"..\\windows.txt", "4"},
                              {"./here/./fine.txt", "5"},
                              {"good.txt", "6"}});
   ResourceManager->addPath("mods");
   EXPECT_EQ(readEntry("mods/evil/good.txt"), "6");
   EXPECT_EQ(readEntry("mods/evil/here/fine.txt"), "5");
   for (const char* outside : {"mods/escape.txt", "escape.txt", "mods/evil/escape.txt", "absolute.txt",
                               "mods/evil/absolute.txt", "up.txt", "mods/up.txt", "mods/windows.txt"})
      EXPECT_EQ(entry(outside), nullptr) << outside;
   // Walks the entire entry list as well, to catch a member that ended up outside the root under a
   // name not listed above.
   for (ResourceObject* walk = ResourceManager->getFirstEntry(); walk; walk = ResourceManager->getNextEntry(walk))
      EXPECT_EQ(std::string(walk->mPath).compare(0, mRoot.size(), mRoot), 0) << walk->mPath;
}

// Freeing a .zip file's entry while its members stay (or destroying its
// archive through getCrc) must leave the members able to read.
TEST_F(ResManagerPathsTest, MembersOutliveTheirArchiveEntry)
{
   writeZip("pack.zip", {{"a.txt", "alpha"}, {"b.txt", "beta"}});
   ResourceManager->addPath(".");
   ASSERT_EQ(readEntry("pack/a.txt"), "alpha");

   U32 crc = 0;
   ASSERT_TRUE(ResourceManager->getCrc((mRoot + "/pack.zip").c_str(), crc));
   EXPECT_EQ(entry("pack.zip")->mZipArchive, nullptr) << "getCrc destroyed the entry's archive";
   EXPECT_EQ(readEntry("pack/a.txt"), "alpha");

   // The pattern matches the archive's own entry but not its members, whose names end in .txt.
   // b.txt must then still be readable with that entry gone.
   ResourceManager->removePath("*pack.zip");
   EXPECT_EQ(entry("pack.zip"), nullptr);
   EXPECT_EQ(readEntry("pack/b.txt"), "beta");
   ResourceManager->removePath("*/pack/a.txt");
   EXPECT_EQ(entry("pack/a.txt"), nullptr);
   EXPECT_EQ(readEntry("pack/b.txt"), "beta");
}

//============================================================================= mod paths

TEST_F(ResManagerPathsTest, SetModPathsAcceptsDropsAndRefuses)
{
   write("game/main.txt", "game");
   write("tools/tool.txt", "tools");
   write("old/stale.txt", "stale");
   write("old/kept.txt", "kept");
   ResourceManager->addPath("old");
   // This reference is held to the end of the test, which is what keeps old/kept.txt when
   // setModPaths drops the unloaded entries outside the new mod paths.
   Resource<TextResource> kept = ResourceManager->load((mRoot + "/old/kept.txt").c_str());
   ASSERT_FALSE(kept.isNull());
   EXPECT_EQ(getModPathsText(), "");

   // The empty name between the two semicolons is skipped, so the stored list has just two parts.
   callFunction("setModPaths", {"game;;tools"});
   EXPECT_EQ(getModPathsText(), "game;tools");
   EXPECT_EQ(readEntry("game/main.txt"), "game");
   EXPECT_EQ(readEntry("tools/tool.txt"), "tools");
   EXPECT_EQ(entry("old/stale.txt"), nullptr) << "dropped: in no mod path and not loaded";
   EXPECT_NE(entry("old/kept.txt"), nullptr) << "kept while loaded";

   // Nothing accepted: the message, and everything as it was.
   FileTests::ConsoleCapture console;
   callFunction("setModPaths", {"nothere;../outside.zip"});
   EXPECT_TRUE(console.contains("error: setModPaths: invalid mod path directory name: 'nothere'"));
   EXPECT_EQ(getModPathsText(), "game;tools");
   ResourceObject* main = entry("game/main.txt");
   ASSERT_NE(main, nullptr);
   EXPECT_EQ(main->mFlags, ResourceObject::LooseFile) << "no entry is left marked for dropping";
   // A purge must find nothing to drop after the refused call, so the entry has to survive it and
   // still be readable.
   ResourceManager->purge();
   EXPECT_EQ(readEntry("game/main.txt"), "game");

   // An excluded directory is refused wherever it stands in the list.
   Platform::createPath((mRoot + "/CVS/").c_str());
   console.clear();
   // One accepted name is enough for the list to change: game stays, CVS is reported, and tools,
   // no longer listed, loses its entries. Compare the call above, where no name was accepted and
   // nothing changed.
   callFunction("setModPaths", {"game;CVS"});
   EXPECT_TRUE(console.contains("error: setModPaths: invalid mod path directory name: 'CVS'"));
   EXPECT_EQ(getModPathsText(), "game");
   EXPECT_EQ(entry("tools/tool.txt"), nullptr);
}

TEST_F(ResManagerPathsTest, ModsAsZipArchives)
{
   writeZip("extra.zip", {{"level.lvl", "zipped mod"}});
   writeZip("packs/deep.zip", {{"thing.txt", "from a subdirectory"}});
   write("both/plain.txt", "directory copy");
   writeZip("both.zip", {{"plain.txt", "zip copy"}, {"zip-only.txt", "zip only"}});

   // Three ways to supply a mod: an archive in the root, an archive found in a subfolder by its
   // bare name, and a folder next to an archive of the same name. In the last case both are used,
   // and the folder wins where they share a file.
   const char* paths[] = {"extra", "deep", "both"};
   ResourceManager->setModPaths(3, paths);
   EXPECT_EQ(getModPathsText(), "extra;deep;both");
   EXPECT_EQ(readEntry("extra/level.lvl"), "zipped mod");
   EXPECT_EQ(readEntry("packs/deep/thing.txt"), "from a subdirectory") << "mounted where it lies";
   EXPECT_EQ(readEntry("both/plain.txt"), "directory copy") << "the directory wins over the zip";
   EXPECT_EQ(readEntry("both/zip-only.txt"), "zip only");
}

//============================================================================= removing

TEST_F(ResManagerPathsTest, RemoveResPathKeepsLoadedEntries)
{
   write("assets/a.txt", "a");
   write("assets/b.txt", "b");
   write("other/c.txt", "c");
   ResourceManager->addPath(".");
   Resource<TextResource> loaded = ResourceManager->load((mRoot + "/assets/a.txt").c_str());
   ASSERT_FALSE(loaded.isNull());
   // The pattern covers both files in assets, but a.txt is held by the reference above, so just
   // b.txt goes. c.txt doesn't match.
   callFunction("removeResPath", {"*/assets/*"});
   EXPECT_NE(entry("assets/a.txt"), nullptr);
   EXPECT_EQ(entry("assets/b.txt"), nullptr);
   EXPECT_NE(entry("other/c.txt"), nullptr);
}

//============================================================================= writing

TEST_F(ResManagerPathsTest, WriteableNames)
{
   const std::string userData = mRoot + "/userdata";
   Platform::setUserDataDirectory(userData.c_str());
   const std::string prefs = Platform::getPrefsPath(nullptr);
   // Has to come before setWriteablePath, since the limits apply once a path is set.
   EXPECT_TRUE(ResourceManager->isValidWriteFileName("anything/at/all")) << "an empty writeable path allows all";
   ASSERT_TRUE(ResourceManager->setWriteablePath("one;two"));

   struct Case
   {
      std::string name;
      bool valid;
   };
   // Relative names count from the working directory, here the root, and are judged after dots,
   // doubled slashes and backslashes are resolved: two/../three/x.txt is really three/x.txt.
   // Letter case is ignored. Folder names must match whole, so neither two2 nor tw passes for two.
   // two/readme lies in an allowed folder but has no extension. Names in the preferences and user
   // data folders pass without being in the writeable path.
   const Case cases[] = {
      {"two/x.txt", true},
      {"one/sub/y.dat", true},
      {"TWO/x.txt", true},
      {mRoot + "/two/x.txt", true},
      {"two/./x.txt", true},
      {"two//x.txt", true},
      {"two/readme", false},
      {"three/x.txt", false},
      {"two/../three/x.txt", false},
      {"two/../../x.txt", false},
      {mRoot + "/../x.txt", false},
      {"two\\..\\..\\x.txt", false},
      {mRoot + "/two2/x.txt", false},
      {mRoot + "/tw/x.txt", false},
      {"/etc/passwd.txt", false},
      {prefs + "/prefs.cs", true},
      {userData + "/save.dat", true},
      {userData + "2/save.dat", false},
      {userData + "/../escape.dat", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(ResourceManager->isValidWriteFileName(c.name.c_str()), c.valid) << c.name;
   // TearDown does not reset this directory, so it is put back here for the tests that follow.
   Platform::setUserDataDirectory(nullptr);
}

TEST_F(ResManagerPathsTest, OpenFileForWriteMakesDirectoriesAndFilesTheEntry)
{
   ASSERT_TRUE(ResourceManager->setWriteablePath(mRoot.c_str()));
   const std::string name = mRoot + "/out/new/file.txt";
   {
      // The inner block destroys the stream before the file is read back through the manager.
      FileStream stream;
      ASSERT_TRUE(ResourceManager->openFileForWrite(stream, name.c_str(), FileStream::Write));
      ASSERT_TRUE(stream.write(7, "written"));
   }
   // No path was added, so this entry comes from openFileForWrite itself, which also made the
   // folders out and out/new.
   ResourceObject* written = entry("out/new/file.txt");
   ASSERT_NE(written, nullptr);
   EXPECT_EQ(written->mFlags, ResourceObject::LooseFile);
   EXPECT_EQ(readEntry("out/new/file.txt"), "written");

   FileStream stream;
   EXPECT_FALSE(ResourceManager->openFileForWrite(stream, (mRoot + "/../outside.txt").c_str(), FileStream::Write));
   EXPECT_FALSE(ResourceManager->openFileForWrite(stream, "noslash.txt", FileStream::Write));
   // The refused call must leave nothing on disk, not even an empty file.
   EXPECT_FALSE(Platform::isFile((mRoot + "/../outside.txt").c_str()));
}

//============================================================================= walks

TEST_F(ResManagerPathsTest, FindMatchWalksAndFindMatches)
{
   write("levels/a.lvl", "a");
   write("levels/b.lvl", "b");
   write("levels/notes.txt", "n");
   writeZip("packed.zip", {{"c.lvl", "c"}});
   ResourceManager->addPath("levels");
   // The root covers levels a second time. The expected lists below show that each file is still
   // found once, named relative to the root and not to levels.
   ResourceManager->addPath(mRoot.c_str());

   std::vector<std::string> found;
   const char* name = nullptr;
   // Null starts the walk, and passing the last hit continues it; name is set anew for each hit.
   // The results are sorted before comparing, so the order of the walk doesn't matter.
   for (ResourceObject* walk = ResourceManager->findMatch("*.lvl", &name, nullptr); walk;
        walk = ResourceManager->findMatch("*.lvl", &name, walk))
      found.push_back(name);
   std::sort(found.begin(), found.end());
   EXPECT_EQ(found, (std::vector<std::string>{"levels/a.lvl", "levels/b.lvl", "packed/c.lvl"}));

   found.clear();
   // Expressions are separated by tabs, and an entry needs to match just one of them. b.lvl and
   // packed/c.lvl match neither.
   for (ResourceObject* walk = ResourceManager->findMatchMultiExprs("*.txt\t*/a.lvl", &name, nullptr); walk;
        walk = ResourceManager->findMatchMultiExprs("*.txt\t*/a.lvl", &name, walk))
      found.push_back(name);
   std::sort(found.begin(), found.end());
   EXPECT_EQ(found, (std::vector<std::string>{"levels/a.lvl", "levels/notes.txt"}));

   // Three files lie in levels, so a limit of two cuts the search short. The capitals show that
   // matching ignores case, and the matcher gives full paths where findMatch gave relative names.
   FindMatch matcher("*LEVELS*", 2);
   EXPECT_EQ(ResourceManager->findMatches(&matcher), 2) << "stops when the matcher is full";
   for (U32 i = 0; i < matcher.numMatches(); i++)
      EXPECT_EQ(std::string(matcher.getMatch(i)).compare(0, mRoot.size(), mRoot), 0) << "full names";
}

TEST_F(ResManagerPathsTest, ConsoleFunctionsAndUsage)
{
   struct Expected
   {
      const char* name;
      // The counts include the function's own name: addResPath has 2 to 3 for one required and one
      // optional argument, and getModPaths has 1 for none.
      S32 minArgs, maxArgs;
      const char* usage;
   };
   const Expected expected[] = {
      {"addResPath", 2, 3, "(path, [ignoreZips=false]) Add a path to the resource manager"},
      {"removeResPath", 2, 2,
       "(pathExpression) Remove a path from the resource manager. Path is an expression as in findFirstFile()"},
      {"setModPaths", 2, 2,
       "( path ) Use the setModPaths function to set the current mod path to the value specified in path.\n@param "
       "path A string containing a semi-colon (;) separated list of game and mod paths.\n@return No return "
       "value.\n@sa getModPaths"},
      {"getModPaths", 1, 1,
       "() Use the getModPaths function to get the current mod path information.\n@return Returns a string "
       "equivalent to the complete current mod path, that is all pads that are visible to the file manager.\n@sa "
       "setModPaths"},
   };
   for (const Expected& e : expected)
   {
      const ConsoleConstructor* function = findFunction(e.name);
      ASSERT_NE(function, nullptr) << e.name;
      EXPECT_EQ(function->mina, e.minArgs) << e.name;
      EXPECT_EQ(function->maxa, e.maxArgs) << e.name;
      EXPECT_STREQ(function->usage, e.usage) << e.name;
   }

   // From script, with the excluded directories as a preference variable.
   write("game/a.txt", "a");
   write("game/skipme/b.txt", "b");
   // The exclusion is set first because addResPath scans at once. Adding a search path does not
   // make it a mod path, so $mods stays empty until setModPaths is called.
   Con::evaluate("$Pref::ResourceManager::excludedDirectories = \"skipme\";"
                 "addResPath(\"game\", false);"
                 "$mods = getModPaths();");
   EXPECT_STREQ(Con::getVariable("$mods"), "");
   EXPECT_NE(entry("game/a.txt"), nullptr);
   EXPECT_EQ(entry("game/skipme/b.txt"), nullptr) << "excluded directories are not scanned";
   Con::evaluate("setModPaths(\"game\"); $mods = getModPaths();");
   EXPECT_STREQ(Con::getVariable("$mods"), "game");
   // Console variables are not reset by TearDown. The list must name CVS again, as
   // SetModPathsAcceptsDropsAndRefuses expects that folder to be refused.
   Con::setVariable("$Pref::ResourceManager::excludedDirectories", ".svn;CVS");
}
