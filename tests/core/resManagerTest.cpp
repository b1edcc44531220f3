#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "core/crc.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/filterStream.h"
#include "core/memStream.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"
#include "platformLinux/testTempDir.h"

namespace
{
//----------------------------------------------------------------------------- test resources

/// A resource holding the file's text; counts the live instances and may
/// hold another resource (to make cascades).
struct TextResource : public ResourceInstance
{
   static S32 smLive;
   std::string mText;
   // Destroying the instance destroys this handle too, which gives up its lock on the held entry.
   // The cascade test depends on that release happening from inside a destructor.
   Resource<TextResource> mHeld;

   explicit TextResource(std::string text) : mText(std::move(text)) { smLive++; }
   ~TextResource() override { smLive--; }
};
S32 TextResource::smLive = 0;

/// Another resource class, to show a handle of the wrong type gives null.
struct OtherResource : public ResourceInstance
{
};

// Counts every entry into loadText, including calls that end in null and calls that arrive through
// loadUpper. A value that stays the same across a load shows that the instance was shared.
S32 gLoaderCalls = 0;

// Reads the whole stream as text and returns a new TextResource, or null when the read fails or
// the text begins with "bad". An empty file is no failure: the read is skipped and the resource
// holds an empty string.
ResourceInstance* loadText(Stream& stream)
{
   gLoaderCalls++;
   U32 size = stream.getStreamSize();
   std::string text(size, '\0');
   if (size && !stream.read(size, &text[0]))
      return nullptr;
   // Texts shorter than three characters are compared as far as they go, so an empty file or one
   // holding just "b" does not match and still loads.
   if (text.compare(0, 3, "bad") == 0)
      return nullptr;   // data the loader cannot use
   return new TextResource(text);
}

// Lets loadText do the reading and then changes the text in place, so that the result tells which
// of the two loaders ran. A null from loadText is passed on.
ResourceInstance* loadUpper(Stream& stream)
{
   ResourceInstance* instance = loadText(stream);
   if (instance)
      for (char& c : static_cast<TextResource*>(instance)->mText)
         c = (char)std::toupper((unsigned char)c);
   return instance;
}

//----------------------------------------------------------------------------- console capture

std::vector<std::string>* gConsoleLines = nullptr;

// Console consumer that appends to the running test's lines. With gConsoleLines null it drops the
// line, so output outside a test has nowhere stale to go.
void captureConsole(ConsoleLogEntry::Level, const char* line)
{
   if (gConsoleLines)
      gConsoleLines->push_back(line);
}

//----------------------------------------------------------------------------- fixture

/// A fresh manager and a fresh temporary directory per test. Entries for
/// files are made the way a directory scan files them: loose-file flags, the
/// scanned size and the on-disk spelling.
class ResManagerTest : public ::testing::Test
{
protected:
   // As a fixture member it exists before SetUp and is destroyed only after TearDown, so the
   // directory object outlives the manager whose entries refer to its files.
   FileTests::TestTempDir mTemp;
   std::string mRoot;
   // Filled through gConsoleLines, which points here only between SetUp and TearDown. Tests clear
   // it when a check must see just the lines of the next call.
   std::vector<std::string> mLines;

   // The manager has to exist before the loader can be registered with it. Because the manager is
   // new, each test starts with loadText as the one loader registered here; tests that need others
   // add them.
   void SetUp() override
   {
      mRoot = mTemp.path();
      ASSERT_FALSE(mRoot.empty());
      ResManager::create();
      ASSERT_NE(ResourceManager, nullptr);
      ResourceManager->registerExtension(".txt", loadText);
      gLoaderCalls = 0;
      gConsoleLines = &mLines;
      Con::addConsumer(captureConsole);
   }

   // Runs after the test body has returned, so handles local to the body have already released
   // their locks. The console capture ends first, and the manager goes before the count of live
   // instances is checked, since its destructor is what is being checked.
   void TearDown() override
   {
      Con::removeConsumer(captureConsole);
      gConsoleLines = nullptr;
      ResManager::destroy();
      EXPECT_EQ(TextResource::smLive, 0) << "the manager's destructor frees every instance";
      // A leak is reported once, in the test that caused it; without the reset the tests after it
      // would fail as well.
      TextResource::smLive = 0;
   }

   // Creates missing parent directories and replaces a file that already exists, which the
   // shrunken file in the CRC test relies on. The temporary ofstream is destroyed at the end of
   // its statement, so the bytes are written out before the caller measures or opens the file.
   std::string writeFile(const std::string& relative, const std::string& contents)
   {
      std::filesystem::path full = std::filesystem::path(mRoot) / relative;
      std::filesystem::create_directories(full.parent_path());
      std::ofstream(full, std::ios::binary) << contents;
      return full.string();
   }

   /// Files a loose file as a scan would: directory and name as given, the
   /// disk spelling diskDir/diskName (the same unless a test says otherwise).
   ResourceObject* fileLoose(const std::string& dir, const std::string& name, const std::string& diskDir = "",
                             const std::string& diskName = "")
   {
      // May return an entry that already exists under this directory and name instead of a new
      // one. In that case the lines below turn it into a loose file, whatever it was before.
      ResourceObject* entry = ResourceManager->createResource(dir.c_str(), name.c_str());
      if (!entry)
         return nullptr;
      ResourceManager->getDictionary().pushBehind(entry, ResourceObject::LooseFile);
      // Assigned, not or-ed in, so flags from an earlier filing, such as ZipMember, do not
      // survive.
      entry->mFlags = ResourceObject::LooseFile;
      entry->setDiskSpelling(diskDir.empty() ? dir.c_str() : diskDir.c_str(),
                             diskName.empty() ? name.c_str() : diskName.c_str());
      // The size is asked for under the disk spelling. On a file system that respects case, the
      // interned look-up spelling may name no file at all.
      char fileName[2048];
      entry->getDiskFileName(fileName, sizeof(fileName));
      // A loose file is stored as it is, so both sizes are the same. This is the size at filing
      // time; tests that rewrite or remove the file afterwards leave it out of date on purpose.
      entry->mFileSize = entry->mCompressedFileSize = (S32)Platform::getFileSize(fileName);
      entry->mFileOffset = 0;
      return entry;
   }

   // Writes the file and files its entry in one step. The split is at the last slash:
   // "data/hello.txt" gives the directory mRoot/data and the name hello.txt, while "a.txt" gives
   // mRoot itself.
   ResourceObject* addFile(const std::string& relative, const std::string& contents)
   {
      writeFile(relative, contents);
      std::string full = mRoot + "/" + relative;
      size_t slash = full.rfind('/');
      return fileLoose(full.substr(0, slash), full.substr(slash + 1));
   }

   std::string path(const std::string& relative) const { return mRoot + "/" + relative; }

   // Compares whole lines, so the expected text must be the complete message without a line end.
   bool sawLine(const std::string& text) const
   {
      for (const std::string& line : mLines)
         if (line == text)
            return true;
      return false;
   }
};

//----------------------------------------------------------------------------- archive stand-ins

/// A filter layer like an archive member reader; counts its deletions.
struct LayerStream : public FilterStream
{
   static S32 smDeleted;
   // Borrowed, not owned: neither detachStream nor the destructor deletes it. Whoever closes a
   // stack of layers has to take the inner stream from each layer before deleting that layer.
   Stream* mInner = nullptr;

   // A virtual call made in a constructor runs this class's own version, which is the one wanted
   // here.
   explicit LayerStream(Stream* inner) { attachStream(inner); }
   ~LayerStream() override { smDeleted++; }
   bool attachStream(Stream* inner) override
   {
      mInner = inner;
      setStatus(Ok);
      return true;
   }
   void detachStream() override { mInner = nullptr; }
   Stream* getStream() const override { return mInner; }
};
S32 LayerStream::smDeleted = 0;

/// What the archive code would own: the bytes of one member and the plain
/// stream under the member readers.
struct FakeArchive
{
   static FakeArchive* smCurrent;
   static S32 smDeleted;
   // Twelve characters and the terminating zero. The stream below covers only the twelve, so the
   // zero never shows up in a loaded text or a CRC.
   char mBytes[13] = "member bytes";
   MemStream mBase{12, mBytes, true, false};
};
FakeArchive* FakeArchive::smCurrent = nullptr;
S32 FakeArchive::smDeleted = 0;

// Ignores the entry and opens the same bytes each time. All readers share the one base stream and
// its position, so it is rewound first; otherwise a second open would start where the first had
// stopped. Two layers are stacked so that a close which deletes only the outer one shows in the
// count. smCurrent must be set before this runs.
Stream* openFakeMember(ResourceObject*)
{
   FakeArchive::smCurrent->mBase.setPosition(0);
   return new LayerStream(new LayerStream(&FakeArchive::smCurrent->mBase));
}

// Only counts the call and checks the address. The archive is a local variable of the test, so
// deleting it here would be wrong.
void deleteFakeArchive(Zip::ZipArchive* archive)
{
   EXPECT_EQ(reinterpret_cast<FakeArchive*>(archive), FakeArchive::smCurrent);
   FakeArchive::smDeleted++;
}

bool inPurgeList(ResourceObject* entry)
{
   return entry->isInPurgeList();
}
}

//============================================================================= life cycle

TEST_F(ResManagerTest, LoadLockUnlockPurgeLifeCycle)
{
   // The comments on lock counts below follow this one entry through 1, 2, 3 and 4 locks, down to
   // 0, and then through purge and a second load.
   ResourceObject* entry = addFile("data/hello.txt", "hello");
   ASSERT_NE(entry, nullptr);

   {
      Resource<TextResource> handle = ResourceManager->load(path("data/hello.txt").c_str());
      ASSERT_FALSE(handle.isNull());
      EXPECT_EQ(handle->mText, "hello");
      EXPECT_EQ(handle->mSourceResource, entry);
      // Loading and keeping the result in a handle make one lock together, not two.
      EXPECT_EQ(entry->mLockCount, 1);
      EXPECT_EQ(entry->mFileSize, 5);

      Resource<TextResource> copy = handle;
      EXPECT_EQ(entry->mLockCount, 2);
      Resource<TextResource> again = ResourceManager->load(path("data/hello.txt").c_str());
      EXPECT_EQ(entry->mLockCount, 3);
      EXPECT_EQ(gLoaderCalls, 1) << "a loaded instance is shared, not loaded again";
      EXPECT_FALSE(inPurgeList(entry));

      copy = copy;   // assigning a handle to itself changes nothing
      EXPECT_EQ(entry->mLockCount, 3);
      // The load takes its lock whatever the handle's type is, so the count goes to 4 although the
      // handle shows null. That handle must still release it, or the count would not be back at 0
      // after the block.
      Resource<OtherResource> wrongType = ResourceManager->load(path("data/hello.txt").c_str());
      EXPECT_TRUE(wrongType.isNull()) << "a handle of another type sees no instance";
      EXPECT_EQ(entry->mLockCount, 4);
   }

   // Unlocked to 0: waiting in the purge list, still loaded.
   EXPECT_EQ(entry->mLockCount, 0);
   EXPECT_TRUE(inPurgeList(entry));
   EXPECT_NE(entry->mInstance, nullptr);
   EXPECT_EQ(TextResource::smLive, 1);

   // Loading again takes it out of the purge list without reloading.
   {
      Resource<TextResource> handle = ResourceManager->load(path("data/hello.txt").c_str());
      EXPECT_FALSE(inPurgeList(entry));
      EXPECT_EQ(gLoaderCalls, 1);
   }

   // The entry has no locks now, so the instance is destroyed. The entry itself remains, because
   // it stands for a file on disk and can be loaded again.
   ResourceManager->purge();
   EXPECT_EQ(TextResource::smLive, 0);
   EXPECT_EQ(entry->mInstance, nullptr);
   EXPECT_FALSE(inPurgeList(entry));
   EXPECT_EQ(ResourceManager->find(path("data/hello.txt").c_str()), entry) << "a scanned entry stays";

   Resource<TextResource> reloaded = ResourceManager->load(path("data/hello.txt").c_str());
   // One call for the first load and one for this one; the loads in between found the instance in
   // place.
   EXPECT_EQ(gLoaderCalls, 2);
   EXPECT_EQ(reloaded->mText, "hello");
}

TEST_F(ResManagerTest, HandleAssignmentMovesLocks)
{
   ResourceObject* a = addFile("a.txt", "a");
   ResourceObject* b = addFile("b.txt", "b");
   Resource<TextResource> first = ResourceManager->load(path("a.txt").c_str());
   Resource<TextResource> second = ResourceManager->load(path("b.txt").c_str());
   Resource<TextResource> third = first;
   EXPECT_EQ(a->mLockCount, 2);

   // The handle gives up its lock on a, which goes from 2 to 1, and takes one on b, which goes
   // from 1 to 2.
   third = second;
   EXPECT_EQ(a->mLockCount, 1);
   EXPECT_EQ(b->mLockCount, 2);

   third = first;   // the same entry as first: never drops to 0 on the way
   EXPECT_EQ(a->mLockCount, 2);
   EXPECT_FALSE(inPurgeList(a));

   // Resource::purge releases its lock and destroys the instance at once
   // only when it held the last one.
   first.purge();
   // The lock left is the one held by third, so the instance has to stay.
   EXPECT_EQ(a->mLockCount, 1);
   EXPECT_NE(a->mInstance, nullptr);
   third.purge();
   EXPECT_EQ(a->mLockCount, 0);
   // No call to ResourceManager->purge() was needed, and the entry does not wait in the purge list
   // either.
   EXPECT_EQ(a->mInstance, nullptr);
   EXPECT_FALSE(inPurgeList(a));
   EXPECT_TRUE(third.isNull());
}

// An instance whose destructor drops the last lock of another resource: both
// go in the same purge() call.
TEST_F(ResManagerTest, CascadeIsPurgedInOneCall)
{
   addFile("outer.txt", "outer");
   ResourceObject* middle = addFile("middle.txt", "middle");
   ResourceObject* inner = addFile("inner.txt", "inner");
   {
      Resource<TextResource> outer = ResourceManager->load(path("outer.txt").c_str());
      Resource<TextResource> mid = ResourceManager->load(path("middle.txt").c_str());
      // The locks build a chain: outer holds middle and middle holds inner. When the local handles
      // go at the end of the block, outer drops to 0 while the other two keep one lock each.
      mid->mHeld = ResourceManager->load(path("inner.txt").c_str());
      outer->mHeld = mid;
   }
   EXPECT_EQ(TextResource::smLive, 3);
   EXPECT_EQ(middle->mLockCount, 1) << "held by the outer instance";
   EXPECT_EQ(inner->mLockCount, 1) << "held by the middle instance";

   // Only outer is unlocked when the call starts. Destroying it unlocks middle, and destroying
   // middle unlocks inner, so entries become purgeable while the purge is running. Working through
   // just the entries that were waiting at the start would leave two instances alive.
   ResourceManager->purge();
   EXPECT_EQ(TextResource::smLive, 0);
   EXPECT_EQ(middle->mInstance, nullptr);
   EXPECT_EQ(inner->mInstance, nullptr);
   EXPECT_FALSE(inPurgeList(middle));
   EXPECT_FALSE(inPurgeList(inner));
}

TEST_F(ResManagerTest, AddedInstancesAreTransient)
{
   // Without an extra lock the in-memory entry waits in the purge list and
   // goes, entry and all, with the next purge.
   ASSERT_TRUE(ResourceManager->add(path("memory/one.txt").c_str(), new TextResource("one")));
   ResourceObject* one = ResourceManager->find(path("memory/one.txt").c_str());
   ASSERT_NE(one, nullptr);
   EXPECT_TRUE(one->hasFlags(ResourceObject::Transient));
   EXPECT_EQ(one->mLockCount, 0);
   EXPECT_TRUE(inPurgeList(one));
   OtherResource* second = new OtherResource;
   // A refused instance still belongs to the caller, hence the delete that follows.
   EXPECT_FALSE(ResourceManager->add(path("memory/one.txt").c_str(), second))
      << "an entry with an instance refuses another";
   delete second;

   // With the extra lock it stays until that lock goes.
   ASSERT_TRUE(ResourceManager->add(path("memory/two.txt").c_str(), new TextResource("two"), true));
   ResourceObject* two = ResourceManager->find(path("memory/two.txt").c_str());
   ASSERT_NE(two, nullptr);
   EXPECT_EQ(two->mLockCount, 1);
   EXPECT_FALSE(inPurgeList(two));

   U32 entries = ResourceManager->getEntryCount();
   ResourceManager->purge();
   EXPECT_EQ(ResourceManager->find(path("memory/one.txt").c_str()), nullptr);
   // Exactly one entry goes: "one" had no lock, while "two" is kept by the lock that add took for
   // it.
   EXPECT_EQ(ResourceManager->getEntryCount(), entries - 1);
   EXPECT_EQ(TextResource::smLive, 1);

   // Gives back the lock taken through add's third argument. From here on "two" is in the state
   // "one" was in before the purge.
   ResourceManager->unlock(two);
   ResourceManager->purge();
   EXPECT_EQ(ResourceManager->find(path("memory/two.txt").c_str()), nullptr);
   EXPECT_EQ(TextResource::smLive, 0);
}

TEST_F(ResManagerTest, AddedInstanceIsFiledBehindALooseFile)
{
   // Filed but not loaded, so the entry exists with a null instance.
   ResourceObject* loose = addFile("dup.txt", "from disk");
   // The loose entry of that name has no instance yet: add uses it.
   ASSERT_TRUE(ResourceManager->add(path("dup.txt").c_str(), new TextResource("memory"), true));
   EXPECT_EQ(ResourceManager->find(path("dup.txt").c_str()), loose);
   // The text comes from memory although the file holds "from disk": the added instance took the
   // place a load would have filled.
   EXPECT_EQ(static_cast<TextResource*>(loose->mInstance)->mText, "memory");
   ResourceManager->unlock(loose);
}

//============================================================================= failures

TEST_F(ResManagerTest, FailedLoadsLeaveLocksAndPurgeListAlone)
{
   // The file opens and reads without trouble; loadText itself refuses it because of its first
   // three letters. The lock count must end at 0 as if nothing had been tried.
   ResourceObject* bad = addFile("bad.txt", "bad data");
   EXPECT_EQ(ResourceManager->load(path("bad.txt").c_str()), nullptr);
   EXPECT_EQ(bad->mLockCount, 0);
   EXPECT_FALSE(inPurgeList(bad));
   EXPECT_EQ(bad->mInstance, nullptr);

   // A file that disappeared since the scan.
   ResourceObject* gone = addFile("gone.txt", "soon gone");
   // The entry stays in the dictionary, so the name is still found and the failure comes only when
   // the file is opened.
   std::filesystem::remove(path("gone.txt"));
   EXPECT_EQ(ResourceManager->openStream(gone), nullptr);
   EXPECT_EQ(ResourceManager->load(path("gone.txt").c_str()), nullptr);
   EXPECT_EQ(gone->mLockCount, 0);

   // No loader for the extension: the message, and nothing loaded.
   ResourceObject* unknown = addFile("level.xyz", "data");
   // Cleared so that the message found below can only come from this load.
   mLines.clear();
   EXPECT_EQ(ResourceManager->load(path("level.xyz").c_str()), nullptr);
   EXPECT_TRUE(sawLine("ResourceObject::construct: NULL resource create function for 'level.xyz'."));
   EXPECT_EQ(unknown->mLockCount, 0);

   // Unknown names.
   EXPECT_EQ(ResourceManager->load(path("nothing.txt").c_str()), nullptr);
   EXPECT_EQ(ResourceManager->openStream(path("nothing.txt").c_str()), nullptr);
   EXPECT_EQ(ResourceManager->getSize(path("nothing.txt").c_str()), 0);
   EXPECT_EQ(ResourceManager->getPathOf(path("nothing.txt").c_str()), nullptr);
   EXPECT_FALSE(ResourceManager->findFile(path("nothing.txt").c_str()));
   EXPECT_EQ(ResourceManager->find(nullptr), nullptr);
}

// Directory texts longer than the split buffer: the look-up fails, nothing
// overflows, and no such entry can be made.
TEST_F(ResManagerTest, OverlongNamesFailTheLookup)
{
   std::string longDir = mRoot + "/" + std::string(1500, 'd');
   std::string longName = longDir + "/file.txt";
   EXPECT_EQ(ResourceManager->find(longName.c_str()), nullptr);
   EXPECT_EQ(ResourceManager->load(longName.c_str()), nullptr);
   // The add must fail before it touches the instance. The null mSourceResource shows that, and
   // the test then deletes what it still owns.
   TextResource* refused = new TextResource("x");
   EXPECT_FALSE(ResourceManager->add(longName.c_str(), refused));
   EXPECT_EQ(refused->mSourceResource, nullptr) << "a refused instance stays the caller's";
   delete refused;

   mLines.clear();
   EXPECT_EQ(ResourceManager->createResource(longDir.c_str(), "file.txt"), nullptr);
   EXPECT_FALSE(mLines.empty()) << "refusing to file an entry is reported";

   // A relative directory that only passes the limit once made absolute.
   std::string relative(ResManager::MaxPathLength - 2, 'r');
   EXPECT_EQ(ResourceManager->createResource(relative.c_str(), "file.txt"), nullptr);
   EXPECT_EQ(ResourceManager->find((relative + "/file.txt").c_str()), nullptr);

   // The longest directory that fits still works.
   std::string fits = "/" + std::string(ResManager::MaxPathLength - 1, 'f');
   ResourceObject* entry = ResourceManager->createResource(fits.c_str(), "file.txt");
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(ResourceManager->find((fits + "/file.txt").c_str()), entry);
   EXPECT_EQ(ResourceManager->find((fits + "x/file.txt").c_str()), nullptr);

   // Despite its name, this holds the path in force before the refused call. It is a copy, so the
   // comparison below is of contents and would notice a buffer that had been overwritten.
   std::string tooLong = ResourceManager->getWriteablePath();
   EXPECT_FALSE(ResourceManager->setWriteablePath(std::string(ResManager::MaxPathLength + 1, 'w').c_str()));
   EXPECT_EQ(tooLong, ResourceManager->getWriteablePath()) << "a refused writeable path leaves the old one";
   EXPECT_TRUE(ResourceManager->setWriteablePath("one;two"));
   EXPECT_STREQ(ResourceManager->getWriteablePath(), "one;two");
}

//============================================================================= look-ups

TEST_F(ResManagerTest, LookupsIgnoreCaseAndOpenByDiskSpelling)
{
   // The look-up spellings are interned first, as another part of the engine
   // might have, before the scan finds the files spelled otherwise on disk.
   StringTable->insert((mRoot + "/data").c_str());
   // Interning ignores case, so the first spelling inserted is the one later inserts get back. The
   // entry made for "Hero.TXT" therefore carries the name "hero.txt", and the real spelling
   // survives only in mDiskName.
   StringTable->insert("hero.txt");
   writeFile("Data/Hero.TXT", "hero");
   ResourceObject* entry = fileLoose(mRoot + "/Data", "Hero.TXT");
   ASSERT_NE(entry, nullptr);
   EXPECT_STREQ(entry->mName, "hero.txt") << "the interned look-up spelling";
   EXPECT_STREQ(entry->mDiskName, "Hero.TXT");

   const char* spellings[] = {"Data/Hero.TXT", "data/hero.txt", "DATA/HERO.TXT", "dAtA/hErO.tXt"};
   for (const char* spelling : spellings)
   {
      std::string name = mRoot + "/" + spelling;
      EXPECT_EQ(ResourceManager->find(name.c_str()), entry) << spelling;
      // Finding the entry is not enough: where the file system respects case, opening succeeds
      // only if the manager uses mDiskName and not the spelling asked for.
      Stream* stream = ResourceManager->openStream(name.c_str());
      ASSERT_NE(stream, nullptr) << spelling << ": opened by the disk spelling";
      ResourceManager->closeStream(stream);
   }
   Resource<TextResource> handle = ResourceManager->load((mRoot + "/DATA/hero.txt").c_str());
   ASSERT_FALSE(handle.isNull());
   EXPECT_EQ(handle->mText, "hero");
   // Both sides are C string pointers, so this compares addresses: the result has to be the
   // entry's own interned path, not an equal copy.
   EXPECT_EQ(ResourceManager->getPathOf((mRoot + "/DATA/hero.txt").c_str()), entry->mPath);
   EXPECT_EQ(ResourceManager->getSize((mRoot + "/data/HERO.txt").c_str()), 4);

   U64 created = 0, modified = 0;
   EXPECT_TRUE(entry->getFileTimes(&created, &modified));
   EXPECT_GT(modified, 0u);
}

TEST_F(ResManagerTest, RelativeNamesResolveAgainstTheCurrentDirectory)
{
   ResourceObject* entry = addFile("rel/file.txt", "relative");
   // The current directory belongs to the whole process and not to the fixture, so the test must
   // put it back itself.
   std::string saved = Platform::getCurrentDirectory();
   ASSERT_TRUE(Platform::setCurrentDirectory(mRoot.c_str()));
   EXPECT_EQ(ResourceManager->find("rel/file.txt"), entry);
   // The dot parts are resolved before the look-up: "./rel/../rel/file.txt" comes down to
   // rel/file.txt.
   EXPECT_EQ(ResourceManager->find("./rel/../rel/file.txt"), entry);
   EXPECT_EQ(ResourceManager->find("file.txt"), nullptr) << "a name without a directory has none";
   // The checks above use EXPECT, which carries on after a failure, so this line is reached even
   // when one of them fails.
   Platform::setCurrentDirectory(saved.c_str());
}

// The same text asked for twice finds what the dictionary holds at the
// second look-up: an entry freed in between, another filed in front of it,
// the text rewritten in the same buffer, or (for a relative name) the current
// directory moved, each shows.
TEST_F(ResManagerTest, AskingAgainFindsWhatTheDictionaryHoldsNow)
{
   // Freed: the name finds nothing; with a full directory and with none.
   ResourceObject* full = addFile("again/gone.txt", "gone");
   // An entry filed without a directory. A bare name is not completed with the current directory,
   // so "bare.txt" matches this entry and no file in the directory.
   ResourceObject* bare = ResourceManager->createResource(nullptr, "bare.txt");
   ASSERT_NE(bare, nullptr);
   const std::string fullName = path("again/gone.txt");
   for (auto [name, entry] : {std::pair<const char*, ResourceObject*>{fullName.c_str(), full}, {"bare.txt", bare}})
   {
      SCOPED_TRACE(name);
      ASSERT_EQ(ResourceManager->find(name), entry);
      // Asked a second time so that an answer remembered from the first look-up would be in use
      // before the entry is freed.
      ASSERT_EQ(ResourceManager->find(name), entry);
      // The entry pointer must not be followed after this; the last check uses only the name.
      ResourceManager->freeResource(entry);
      EXPECT_EQ(ResourceManager->find(name), nullptr);
   }

   // Filed in front: a second archive's member of the same name.
   const std::string dir = mRoot + "/packed";
   const std::string memberName = dir + "/level.txt";
   StringTableEntry zipPath = StringTable->insert(mRoot.c_str());
   // Directory and member name are the same in both calls, and only the archive name differs. That
   // is enough for a separate entry, and the later one is found first.
   auto fileMember = [&](const char* zipName) {
      return ResourceManager->createZipResource(dir.c_str(), "level.txt", zipPath, StringTable->insert(zipName));
   };
   ResourceObject* older = fileMember("a.zip");
   ASSERT_EQ(ResourceManager->find(memberName.c_str()), older);
   ResourceObject* newer = fileMember("b.zip");
   ASSERT_NE(newer, older);
   EXPECT_EQ(ResourceManager->find(memberName.c_str()), newer);

   // One buffer, two texts.
   ResourceObject* first = addFile("again/one.txt", "1");
   ResourceObject* second = addFile("again/two.txt", "2");
   char buffer[1024];
   std::snprintf(buffer, sizeof(buffer), "%s", path("again/one.txt").c_str());
   // Both look-ups pass the same address, so an answer remembered by pointer alone would wrongly
   // give the first entry again.
   EXPECT_EQ(ResourceManager->find(buffer), first);
   std::snprintf(buffer, sizeof(buffer), "%s", path("again/two.txt").c_str());
   EXPECT_EQ(ResourceManager->find(buffer), second);

   // A relative name in two current directories.
   ResourceObject* inOne = addFile("one/rel/file.txt", "one");
   ResourceObject* inTwo = addFile("two/rel/file.txt", "two");
   const std::string saved = Platform::getCurrentDirectory();
   ASSERT_TRUE(Platform::setCurrentDirectory(path("one").c_str()));
   // The relative text is the same in both calls, so the look-up has to work out the full
   // directory each time instead of reusing the previous one.
   EXPECT_EQ(ResourceManager->find("rel/file.txt"), inOne);
   ASSERT_TRUE(Platform::setCurrentDirectory(path("two").c_str()));
   EXPECT_EQ(ResourceManager->find("rel/file.txt"), inTwo);
   Platform::setCurrentDirectory(saved.c_str());
}

TEST_F(ResManagerTest, DictionaryGrowsAndKeepsEveryEntry)
{
   const ResDictionary& dictionary = ResourceManager->getDictionary();
   // The sizes checked in this test follow from one another: 2 * 1023 - 1 = 2045 and 2 * 2045 - 1
   // = 4089. Each loop brings the entries to one more than the current bucket count, 1024 and then
   // 2046, by which time the table must have grown.
   EXPECT_EQ(dictionary.getTableSize(), 1023u);
   std::vector<ResourceObject*> entries;
   std::string dir = mRoot + "/many";
   for (int i = 0; i < 1024; i++)
   {
      std::string name = "entry" + std::to_string(i) + ".txt";
      entries.push_back(ResourceManager->createResource(dir.c_str(), name.c_str()));
      ASSERT_NE(entries.back(), nullptr);
   }
   EXPECT_EQ(dictionary.getTableSize(), 2045u);
   for (int i = 0; i < 1024; i++)
   {
      // Looked up in capitals, so the test also shows that names are still hashed and compared
      // without case after the entries have moved to new buckets.
      std::string name = dir + "/ENTRY" + std::to_string(i) + ".TXT";
      ASSERT_EQ(ResourceManager->find(name.c_str()), entries[i]) << name;
   }
   EXPECT_EQ(ResourceManager->createResource(dir.c_str(), "entry7.txt"), entries[7]) << "an existing entry is reused";
   for (int i = 1024; i < 2046; i++)
      ResourceManager->createResource(dir.c_str(), ("entry" + std::to_string(i) + ".txt").c_str());
   EXPECT_EQ(dictionary.getTableSize(), 4089u);

   // Every entry is reachable through the entry list, newest first.
   U32 walked = 0;
   for (ResourceObject* walk = ResourceManager->getFirstEntry(); walk; walk = ResourceManager->getNextEntry(walk))
      walked++;
   // An entry lost from the list, or linked in twice, would make the walk disagree with the count.
   EXPECT_EQ(walked, ResourceManager->getEntryCount());
   EXPECT_STREQ(ResourceManager->getFirstEntry()->mName, "entry2045.txt");
}

// A zip member and a loose file of one directory and name: the loose file is
// found whichever was filed first, also after the table grows. Filed first,
// the loose file keeps the member behind it in its bucket; filed second, the
// scan re-files the member's entry as the loose file.
TEST_F(ResManagerTest, LooseFileWinsOverArchiveMemberInEitherOrder)
{
   StringTableEntry zipPath = StringTable->insert(mRoot.c_str());
   StringTableEntry zipName = StringTable->insert("pack.zip");
   auto fileMember = [&](const char* dir, const char* name) {
      // Files an entry the way an archive scan would: marked as a member and moved behind any
      // loose file of the same name, so that the loose file is met first in a look-up.
      ResourceObject* member = ResourceManager->createZipResource(dir, name, zipPath, zipName);
      member->mFlags = ResourceObject::ZipMember;
      ResourceManager->getDictionary().pushBehind(member, ResourceObject::LooseFile);
      return member;
   };
   // Returns a marker text when nothing loads, so a failure shows as a mismatch and not as access
   // through a null handle.
   auto readAll = [&](const std::string& name) {
      Resource<TextResource> handle = ResourceManager->load(name.c_str());
      return handle.isNull() ? std::string("(not loaded)") : handle->mText;
   };
   std::string dir = mRoot + "/pack";

   writeFile("pack/first.txt", "loose first");
   ResourceObject* looseFirst = fileLoose(dir, "first.txt");
   ResourceObject* memberSecond = fileMember(dir.c_str(), "first.txt");
   ASSERT_NE(looseFirst, memberSecond) << "the member gets an entry of its own";
   EXPECT_EQ(ResourceManager->find((dir + "/first.txt").c_str()), looseFirst);
   // The member is hidden from a look-up by name alone, but naming its archive still reaches it.
   EXPECT_EQ(ResourceManager->getDictionary().find(dir.c_str(), "first.txt", zipPath, zipName), memberSecond);

   ResourceObject* memberFirst = fileMember(dir.c_str(), "second.txt");
   // With no loose file filed yet, the member is what the plain name finds.
   EXPECT_EQ(ResourceManager->find((dir + "/second.txt").c_str()), memberFirst);
   writeFile("pack/second.txt", "loose second");
   ResourceObject* looseSecond = fileLoose(dir, "second.txt");
   EXPECT_EQ(ResourceManager->find((dir + "/second.txt").c_str()), looseSecond);
   // The whole flag value is compared, so a ZipMember flag left over from the first filing would
   // fail here. The entry would otherwise count as both kinds.
   EXPECT_EQ(looseSecond->mFlags, ResourceObject::LooseFile);

   // Grow the table past 2045 buckets; the order within each bucket stays.
   for (int i = 0; i < 2100; i++)
      ResourceManager->createResource(dir.c_str(), ("filler" + std::to_string(i)).c_str());
   // An ASSERT because the checks after it only mean something if the entries really moved to a
   // larger table.
   ASSERT_GT(ResourceManager->getDictionary().getTableSize(), 2045u);
   EXPECT_EQ(ResourceManager->find((dir + "/first.txt").c_str()), looseFirst);
   EXPECT_EQ(ResourceManager->find((dir + "/second.txt").c_str()), looseSecond);
   EXPECT_EQ(readAll(dir + "/first.txt"), "loose first");
   EXPECT_EQ(readAll(dir + "/second.txt"), "loose second");

   // Without the archive code a member cannot be opened.
   EXPECT_EQ(ResourceManager->openStream(memberSecond), nullptr);
}

TEST_F(ResManagerTest, LastRegisteredLoaderWins)
{
   addFile("shout.txt", "quiet");
   EXPECT_EQ(ResourceManager->getCreateFunction("shout.txt"), loadText);
   // Only the part from the dot counts, so "upper.TXT" registers the same extension as ".txt". The
   // later registration wins, and the earlier one stays without effect.
   ResourceManager->registerExtension("upper.TXT", loadUpper);
   EXPECT_EQ(ResourceManager->getCreateFunction("SHOUT.txt"), loadUpper) << "extension compared without case";
   EXPECT_EQ(ResourceManager->getCreateFunction("noextension"), nullptr);
   // The last extension decides, and nothing is registered for .gz here.
   EXPECT_EQ(ResourceManager->getCreateFunction("archive.tar.gz"), nullptr);
   Resource<TextResource> handle = ResourceManager->load(path("shout.txt").c_str());
   ASSERT_FALSE(handle.isNull());
   EXPECT_EQ(handle->mText, "QUIET");
}

//============================================================================= streams, CRC, echo

TEST_F(ResManagerTest, StreamCRCEqualsBufferCRC)
{
   std::string data;
   for (int i = 0; i < 10000; i++)
      data += (char)(i * 7 + (i >> 5));
   writeFile("blob.bin", data);
   ResourceObject* entry = fileLoose(mRoot, "blob.bin");
   U32 expected = calculateCRC(data.data(), (S32)data.size(), 0xFFFFFFFF);

   Stream* stream = ResourceManager->openStream(entry);
   ASSERT_NE(stream, nullptr);
   U8 first;
   // Moves the stream off its start. The CRC must still cover the whole file, so
   // calculateCRCStream has to rewind before it reads.
   stream->read(1, &first);
   EXPECT_EQ(calculateCRCStream(stream, 0xFFFFFFFF), expected);
   EXPECT_EQ(stream->getPosition(), 0u) << "the stream is left at its start";
   ResourceManager->closeStream(stream);

   U32 crc = 0;
   ASSERT_TRUE(ResourceManager->getCrc(path("blob.bin").c_str(), crc));
   EXPECT_EQ(crc, expected);
   // The last argument is the CRC's starting value. The call above leaves it out and matches a
   // start of 0xFFFFFFFF.
   ASSERT_TRUE(ResourceManager->getCrc(path("blob.bin").c_str(), crc, 0));
   EXPECT_EQ(crc, calculateCRC(data.data(), (S32)data.size(), 0));
}

TEST_F(ResManagerTest, LooseFilesLargerThanABlockAreReadAhead)
{
   // Loose files past one block open reading ahead and read whole, across
   // the read-ahead's edges, to their end; smaller ones use the block buffer.
   const struct
   {
      U32 size;
      bool ahead;
   } cases[] = {{100, false}, {2 * FileStream::READ_AHEAD_SIZE + 3, true}};
   for (const auto& c : cases)
   {
      std::string data(c.size, 0);
      for (U32 i = 0; i < c.size; i++)
         data[i] = (char)(i * 13 + (i >> 9));
      const std::string name = "sized" + std::to_string(c.size) + ".bin";
      writeFile(name, data);
      Stream* stream = ResourceManager->openStream(fileLoose(mRoot, name.c_str()));
      ASSERT_NE(stream, nullptr);
      FileStream* file = dynamic_cast<FileStream*>(stream);
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(c.ahead, file->isReadingAhead()) << c.size;
      EXPECT_EQ(c.size, stream->getStreamSize());
      std::string out(c.size, 0);
      U32 at = 0;
      while (at < c.size)
      {
         // Lengths vary so that reads meet the block edges at uneven places: 1000 bytes at 0, then
         // 1000 + 223 = 1223 at 1000, then 1000 + 669 = 1669 at 2223. The small file is read in
         // one go, as 100 is less than 1000.
         const U32 n = getMin(c.size - at, 1000u + at % 777);
         ASSERT_TRUE(stream->read(n, &out[at])) << at;
         ASSERT_FALSE(stream->isShortRead()) << at;
         at += n;
      }
      // Compared inside EXPECT_TRUE so that a failure prints the size and not the entire contents
      // of both strings.
      EXPECT_TRUE(out == data) << c.size;
      U8 more = 0;
      // All bytes have been taken, so one more must fail and leave the end-of-stream status, not
      // hand out old buffer contents.
      EXPECT_FALSE(stream->read(&more));
      EXPECT_EQ(Stream::EOS, stream->getStatus());
      ResourceManager->closeStream(stream);
   }
}

TEST_F(ResManagerTest, LoadComputesCRCWhenAsked)
{
   addFile("plain.txt", "plain text");
   addFile("shape.dts", "shape data");
   ResourceManager->registerExtension(".dts", loadText);

   Resource<TextResource> plain = ResourceManager->load(path("plain.txt").c_str());
   EXPECT_EQ(plain.getCRC(), 0xFFFFFFFFu) << "no CRC unless asked";
   Resource<TextResource> shape = ResourceManager->load(path("shape.dts").c_str());
   EXPECT_EQ(shape.getCRC(), calculateCRC("shape data", 10, 0xFFFFFFFF)) << ".dts always gets its CRC";

   // Asking for the CRC of a loaded but unlocked entry reloads it.
   plain = nullptr;
   Resource<TextResource> withCRC = ResourceManager->load(path("plain.txt").c_str(), true);
   EXPECT_EQ(withCRC.getCRC(), calculateCRC("plain text", 10, 0xFFFFFFFF));
   // One call for plain.txt, one for shape.dts, and one for plain.txt loaded again to get its CRC.
   EXPECT_EQ(gLoaderCalls, 3);
}

TEST_F(ResManagerTest, GetCrcRefusesLockedEntriesAndDropsTheInstance)
{
   ResourceObject* entry = addFile("locked.txt", "locked");
   // An arbitrary start value that a failed call must leave as it is.
   U32 crc = 0x5555;
   {
      Resource<TextResource> handle = ResourceManager->load(path("locked.txt").c_str());
      EXPECT_FALSE(ResourceManager->getCrc(path("locked.txt").c_str(), crc));
      EXPECT_EQ(crc, 0x5555u) << "untouched on failure";
   }
   EXPECT_TRUE(inPurgeList(entry));
   // Works now because the handle is gone. The CRC comes from the file's bytes, so the loader
   // count checked below stays at 1.
   EXPECT_TRUE(ResourceManager->getCrc(path("locked.txt").c_str(), crc));
   EXPECT_EQ(crc, calculateCRC("locked", 6, 0xFFFFFFFF));
   EXPECT_EQ(entry->mInstance, nullptr) << "the unlocked instance is destroyed, not reloaded";
   EXPECT_FALSE(inPurgeList(entry));
   EXPECT_EQ(gLoaderCalls, 1);

   EXPECT_FALSE(ResourceManager->getCrc(path("unknown.txt").c_str(), crc));
   ASSERT_TRUE(ResourceManager->add(path("memory.txt").c_str(), new TextResource("m")));
   EXPECT_FALSE(ResourceManager->getCrc(path("memory.txt").c_str(), crc)) << "no file behind an added entry";

   // A file that shrank since it was scanned cannot give the CRC of bytes it
   // no longer has. Its entry keeps the old size until opened; the reader
   // goes through its own stream.
   ResourceObject* shrunk = addFile("shrunk.txt", "0123456789");
   // The entry was filed with 10 bytes and the file now has 5. getCrc opens the stream first,
   // which corrects mFileSize, and so it expects 5 bytes and not 10.
   writeFile("shrunk.txt", "01234");
   EXPECT_TRUE(ResourceManager->getCrc(path("shrunk.txt").c_str(), crc));
   EXPECT_EQ(crc, calculateCRC("01234", 5, 0xFFFFFFFF)) << "opening takes the size on disk";
   EXPECT_EQ(shrunk->mFileSize, 5);
}

TEST_F(ResManagerTest, EchoPrintsFileAccess)
{
   ResourceObject* entry = addFile("echo.txt", "echo");
   Stream* stream = ResourceManager->openStream(entry);
   ResourceManager->closeStream(stream);
   // Opening with the echo off gives the baseline: without it, the check below could pass on a
   // line that is printed regardless.
   EXPECT_FALSE(sawLine("FILE ACCESS: " + mRoot + "/echo.txt"));

   ResourceManager->setFileNameEcho(true);
   stream = ResourceManager->openStream(entry);
   ResourceManager->closeStream(stream);
   EXPECT_TRUE(sawLine("FILE ACCESS: " + mRoot + "/echo.txt"));
   ResourceManager->setFileNameEcho(false);
}

TEST_F(ResManagerTest, MissingFileList)
{
   // Holds plain C strings that belong to the caller once they are in the list, which is why they
   // are freed with dFree at the end.
   Vector<char*> names;
   ResourceManager->find(path("before.txt").c_str());
   EXPECT_FALSE(ResourceManager->getMissingFileList(names)) << "nothing is logged until logging is on";

   ResourceManager->setMissingFileLogging(true);
   ResourceManager->find(path("one.txt").c_str());
   ResourceManager->find(path("two.txt").c_str());
   ResourceManager->find(path("one.txt").c_str());
   // 2000 letters and the 9 characters of "/long.txt" make 2009. A name too long to look up is
   // still logged, and in full.
   ResourceManager->find(std::string(2000, 'x').append("/long.txt").c_str());
   addFile("present.txt", "here");
   ResourceManager->find(path("present.txt").c_str());

   names.push_back(dStrdup(path("two.txt").c_str()));
   ASSERT_TRUE(ResourceManager->getMissingFileList(names));
   // One string was there before the call. The log has one.txt asked for twice, two.txt, which the
   // caller already has, and the long name, so two are added and the total is 3. present.txt was
   // found and is not listed.
   ASSERT_EQ(names.size(), 3u) << "names the caller has are not added twice";
   EXPECT_EQ(names[1], path("one.txt"));
   EXPECT_EQ(std::strlen(names[2]), 2009u);
   EXPECT_FALSE(ResourceManager->getMissingFileList(names)) << "the list was handed over";
   EXPECT_EQ(names.size(), 3u);
   for (char* name : names)
      dFree(name);

   ResourceManager->find(path("three.txt").c_str());
   // The miss on three.txt was logged just before, so the empty result below comes from clearing
   // and not from having nothing to report.
   ResourceManager->setMissingFileLogging(false);
   Vector<char*> none;
   EXPECT_FALSE(ResourceManager->getMissingFileList(none)) << "turning logging off clears the list";
}

//============================================================================= console

TEST_F(ResManagerTest, ConsoleFunctionsAndExcludedDirectories)
{
   const ConsoleConstructor* purgeFn = nullptr;
   const ConsoleConstructor* vfsFn = nullptr;
   for (const ConsoleConstructor* walk = ConsoleConstructor::first; walk; walk = walk->next)
   {
      // Entries with a class name are methods, and some entries may have no function name. Only
      // global functions are compared.
      if (walk->className || !walk->funcName)
         continue;
      if (!std::strcmp(walk->funcName, "purgeResources"))
         purgeFn = walk;
      else if (!std::strcmp(walk->funcName, "isUsingVFS"))
         vfsFn = walk;
   }
   ASSERT_NE(purgeFn, nullptr);
   ASSERT_NE(vfsFn, nullptr);
   // The argument count includes the function's own name, so 1 means that it takes no arguments.
   // The argv arrays below hold just that name for the same reason.
   EXPECT_EQ(purgeFn->mina, 1);
   EXPECT_EQ(purgeFn->maxa, 1);
   EXPECT_STREQ(purgeFn->usage, "() Use the purgeResources function to purge all game resources.\n@return No return "
                                "value.\n@sa clearTextureHolds, dumpResourceStats, dumpTextureStats, flushTextureCache");
   EXPECT_STREQ(vfsFn->usage, "()\n@return Returns true if using Virtual File System");
   ASSERT_NE(purgeFn->vc, nullptr);
   ASSERT_NE(vfsFn->bc, nullptr);

   addFile("console.txt", "c");
   { Resource<TextResource> handle = ResourceManager->load(path("console.txt").c_str()); }
   // The handle lived only inside its own braces, so the instance is now loaded but unlocked,
   // which is what a purge removes.
   EXPECT_EQ(TextResource::smLive, 1);
   const char* argv[] = {"purgeResources"};
   purgeFn->vc(nullptr, 1, argv);
   EXPECT_EQ(TextResource::smLive, 0);
   const char* vfsArgv[] = {"isUsingVFS"};
   EXPECT_FALSE(vfsFn->bc(nullptr, 1, vfsArgv));

   EXPECT_STREQ(Con::getVariable("Pref::ResourceManager::excludedDirectories"), ".svn;CVS");
   ResManager::initExcludedDirectories();
   EXPECT_TRUE(Platform::isExcludedDirectory(".svn"));
   EXPECT_TRUE(Platform::isExcludedDirectory("CVS"));
   // Unlike resource look-ups, excluded directory names are compared with case.
   EXPECT_FALSE(Platform::isExcludedDirectory("cvs"));
   const char* saved = ResManager::smExcludedDirectories;
   // The empty part between the two semicolons must not end the list, so "tmp" after it still has
   // to be excluded. The new list replaces the old one: ".svn" is allowed again.
   ResManager::smExcludedDirectories = "build;;tmp";
   ResManager::initExcludedDirectories();
   EXPECT_TRUE(Platform::isExcludedDirectory("tmp"));
   EXPECT_FALSE(Platform::isExcludedDirectory(".svn"));
   ResManager::smExcludedDirectories = saved;
   // The exclusions are kept by the platform code and not by the manager, so destroying the
   // manager in TearDown would not remove them.
   Platform::clearExcludedDirectories();
}

//============================================================================= archive members

// Members are opened through the archive code's hook; closing peels the
// member readers and leaves the archive's own stream alone; only the .zip
// file's entry deletes its archive.
TEST_F(ResManagerTest, ArchiveMembersGoThroughTheArchiveHooks)
{
   FakeArchive archive;
   // Must be set before the hooks can run, since both of them use it.
   FakeArchive::smCurrent = &archive;
   FakeArchive::smDeleted = 0;
   LayerStream::smDeleted = 0;
   ResManager::setArchiveHooks({openFakeMember, deleteFakeArchive});
   // The archive code's type stands in for FakeArchive only as an address; the hook compares it
   // and never looks behind it.
   Zip::ZipArchive* handle = reinterpret_cast<Zip::ZipArchive*>(&archive);

   writeFile("pack.zip", "not really a zip");
   ResourceObject* zipEntry = fileLoose(mRoot, "pack.zip");
   // The .zip file's own entry names itself as its archive, whereas the member below names an
   // archive other than itself. Both carry the same archive pointer, so the pointer alone does not
   // tell owner from member.
   zipEntry->mZipPath = zipEntry->mPath;
   zipEntry->mZipName = zipEntry->mName;
   zipEntry->mZipArchive = handle;

   std::string dir = mRoot + "/pack";
   ResourceObject* member = ResourceManager->createZipResource(dir.c_str(), "member.txt", zipEntry->mPath, zipEntry->mName);
   ASSERT_NE(member, nullptr);
   member->mFlags = ResourceObject::ZipMember;
   member->mZipArchive = handle;
   // The length of "member bytes" without its terminating zero.
   member->mFileSize = 12;

   {
      Resource<TextResource> loaded = ResourceManager->load((dir + "/member.txt").c_str());
      ASSERT_FALSE(loaded.isNull());
      EXPECT_EQ(loaded->mText, "member bytes");
   }
   // One load opens the member once and closes it again, and each open stacks two layers.
   EXPECT_EQ(LayerStream::smDeleted, 2) << "both reader layers are deleted";
   U8 byte = 0;
   archive.mBase.setPosition(0);
   EXPECT_TRUE(archive.mBase.read(1, &byte)) << "the archive's stream is still usable";

   U32 crc = 0;
   ASSERT_TRUE(ResourceManager->getCrc((dir + "/member.txt").c_str(), crc));
   EXPECT_EQ(crc, calculateCRC("member bytes", 12, 0xFFFFFFFF));
   // Only 12 bytes can be read against the 4000 claimed, so the read comes up short and crc keeps
   // its value.
   member->mFileSize = 4000;   // more than the archive can deliver
   crc = 0x77;
   EXPECT_FALSE(ResourceManager->getCrc((dir + "/member.txt").c_str(), crc)) << "no CRC over bytes never read";
   EXPECT_EQ(crc, 0x77u);

   // Purging or freeing a member leaves the archive; freeing the .zip file's
   // entry deletes it.
   ResourceManager->purge();
   // The member shares the archive pointer but does not own it, so the deletion count must still
   // be 0 afterwards.
   ResourceManager->freeResource(member);
   EXPECT_EQ(FakeArchive::smDeleted, 0);
   // Freed here and not left to TearDown: the archive is a local of this test and would be gone by
   // then, and the delete hook must still be set for the count to reach 1.
   ResourceManager->freeResource(zipEntry);
   EXPECT_EQ(FakeArchive::smDeleted, 1);

   // The hooks are set through a static function and not on the manager object, so they are
   // cleared by hand to keep later tests from reaching this test's archive.
   ResManager::setArchiveHooks({nullptr, nullptr});
   FakeArchive::smCurrent = nullptr;
}
