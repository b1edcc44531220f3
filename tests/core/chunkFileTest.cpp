// Chunk files: the exact bytes written, loading through the console
// functions, unknown and newer chunks, and damaged or hostile files.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../console/simTestSupport.h"
#include "console/scriptObjects.h"
#include "core/chunkFile.h"
#include "core/crc.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"

using ConsoleTest::TempDir;

namespace
{
//------------------------------------------------------------------ building files by hand

std::string u32(U32 v)
{
   // Copies the value in memory order, lowest byte first on a little-endian machine, so u32(2)
   // gives the bytes 2, 0, 0, 0.
   return std::string(reinterpret_cast<const char*>(&v), 4);
}

/// A chunk's length byte and header, written with our own bit stream.
std::string chunkHeader(U32 version, U32 length, const char* fourCC, U32 childCount, U32 crc)
{
   // Zeroed so that the unused bits after the CRC are zero, as they must be in a saved file. The
   // largest header is 37 + 37 + 41 + 37 + 32 = 184 bits, or 23 bytes.
   U8 bytes[64] = {};
   BitStream s(bytes, sizeof(bytes));
   // The fields have no tags, so their order and coding are the format: version, length, FourCC,
   // child count, CRC.
   s.writeCussedU32(version);
   s.writeCussedU32(length);
   s.writeString(fourCC, 4);
   s.writeCussedU32(childCount);
   s.writeInt((S32)crc, 32);
   // The leading byte counts the header alone, rounded up to whole bytes. For an empty SCHK with
   // one child the bits are 6 + 1 + 41 + 6 + 32 = 86, so it says 11.
   return std::string(1, (char)s.getPosition()) + std::string(reinterpret_cast<char*>(bytes), s.getPosition());
}

/// A whole chunk: header with the data's true length and CRC, the data,
/// then the children's bytes.
std::string chunk(U32 version, const char* fourCC, const std::string& data, U32 childCount = 0,
                  const std::string& children = "")
{
   // The length and CRC cover this chunk's own data. Children are left out, as they follow with
   // headers and CRCs of their own.
   const U32 crc = calculateCRC(data.data(), (S32)data.size(), 0xFFFFFFFF);
   // childCount is not checked against children, which lets a test claim more children than it
   // supplies.
   return chunkHeader(version, (U32)data.size(), fourCC, childCount, crc) + data + children;
}

std::string textData(const std::string& text)
{
   // The length stands twice, an outer one and an inner one, and then the text without a
   // terminator. Tests further down make the two disagree.
   return u32((U32)text.size()) + u32((U32)text.size()) + text;
}

std::string chunkFileOf(const std::string& root, U32 version = 2)
{
   // The file starts with a 4-byte magic and a 4-byte version, and a single root chunk follows at
   // byte 8.
   return u32(0x4B484354) + u32(version) + root;
}

// The length 45 is given because the data holds zero bytes, which would end a plain C string
// early. It is made of the 8-byte file start, 12 bytes for the SCHK header with its length byte,
// 12 more for the TEXT header, and 13 of text data from byte 32 on.
const std::string gGolden = std::string("\x54\x43\x48\x4B\x02\x00\x00\x00\x0B\x46\x04\x53\x43\x48\x4B\xC6\xFF\xFF"
                                        "\xFF\x3F\x0B\x8A\x9D\x60\x1D\x97\xBB\xAE\xEB\x11\x70\x05\x05\x00\x00\x00"
                                        "\x05\x00\x00\x00\x68\x65\x6C\x6C\x6F",
                                        45);

std::string hex(const std::string& bytes)
{
   std::string out;
   // Two digits, a space and the terminator. Looping over unsigned char keeps bytes from 0x80 up
   // from being sign-extended into longer numbers.
   char b[4];
   for (unsigned char c : bytes)
   {
      snprintf(b, sizeof(b), "%02X ", c);
      out += b;
   }
   return out;
}

class ChunkFileTest : public ::testing::Test
{
protected:
   TempDir dir;
   // A member, so it is already listening when SetUp prints the mapping lines that the start-up
   // test checks.
   ConsoleTest::ConsoleCapture mappings;

   void SetUp() override
   {
      Sim::init();
      ResManager::create();
      ResourceManager->setWriteablePath(dir.path.c_str());
      // Comes after ResManager::create, because the resource manager is where the .chunk create
      // function is found afterwards.
      SimChunk::initChunkMappings();
   }
   void TearDown() override
   {
      // The objects go first and the resource manager after them, the reverse of SetUp.
      Sim::shutdown();
      ResManager::destroy();
   }

   std::string path(const char* name) const { return dir.file(name); }

   /// Writes bytes as a file the resource manager knows.
   std::string writeFile(const char* name, const std::string& bytes)
   {
      std::string file = path(name);
      // The temporary stream closes at the end of this statement, so the bytes are on disk before
      // the resource manager is told of the file and its size.
      std::ofstream(file, std::ios::binary) << bytes;
      ResourceManager->fileWrittenFile(file.c_str(), (U32)bytes.size());
      return file;
   }

   std::string eval(const std::string& script)
   {
      return Con::evaluate(script.c_str(), false, nullptr);
   }
   // The script function returns the id of the loaded root, or 0 when the load failed.
   S32 load(const std::string& file) { return dAtoi(eval("return loadChunkFile(\"" + file + "\");").c_str()); }
   bool save(const std::string& chunk, const std::string& file)
   {
      // The chunk is passed as text, so an object name works as well as an id.
      return dAtob(eval("return saveChunkFile(\"" + chunk + "\", \"" + file + "\");").c_str());
   }

   /// Registered chunks anywhere.
   U32 registeredChunks()
   {
      U32 count = 0;
      // Walks every id handed out so far. An id whose object is gone finds null, the cast of null
      // is null, and it adds nothing.
      for (U32 id = Sim::FirstObjectId; id < Sim::gNextObjectId; id++)
         count += dynamic_cast<SimChunk*>(Sim::findObject(id)) != nullptr;
      return count;
   }

   /// A registered object the root group owns (so the test's end frees it).
   template <class T> T* make(const char* name = nullptr)
   {
      // Registration can fail and give null; the caller then gets the null and nothing is added to
      // the group.
      T* object = makeRegistered<T>(name);
      if (object)
         Sim::getRootGroup()->addObject(object);
      return object;
   }

   SimChunk* makeTree(const char* text)
   {
      SimChunk* root = make<SimChunk>();
      // Not made with make(), because the child belongs to the root chunk and goes away with it.
      TextChunk* child = makeRegistered<TextChunk>();
      child->mText = StringTable->insert(text);
      root->addObject(child);
      return root;
   }

   std::vector<std::string> errorsAndWarnings(const ConsoleTest::ConsoleCapture& capture)
   {
      std::vector<std::string> out;
      // Keeps the order in which the lines were printed, so tests can compare the cause and the
      // report after it as one list.
      for (const auto& line : capture.lines)
         if (line.level != ConsoleLogEntry::Normal)
            out.push_back(line.text);
      return out;
   }
};
}

//------------------------------------------------------------------ start-up and registration

TEST_F(ChunkFileTest, StartUpMapsTheChunkClassesAndRegistersTheFunctions)
{
   EXPECT_TRUE(hasLine(mappings, "Initializing chunk mappings..."));
   EXPECT_TRUE(hasLine(mappings, "   o 'SCHK' maps to SimChunk"));
   EXPECT_TRUE(hasLine(mappings, "   o 'TEXT' maps to TextChunk"));
   EXPECT_EQ("Initializing chunk mappings...", mappings.lines.front().text);

   EXPECT_STREQ("SimGroup", SimChunk::getParentStaticClassRep()->getClassName());
   EXPECT_STREQ("SimChunk", TextChunk::getParentStaticClassRep()->getClassName());
   EXPECT_STREQ("SimChunk", UnknownChunk::getParentStaticClassRep()->getClassName());
   EXPECT_NE(nullptr, ResourceManager->getCreateFunction("x.chunk"));

   // The argument counts include the function name itself: saveChunkFile takes a chunk and a file
   // and is registered with 3.
   const RegistrationRow rows[] = {
      {"saveChunkFile", 3, 3, "(SimChunk chunk, Filename file)Write a chunk hierarchy to a file."},
      {"loadChunkFile", 2, 2, "(Filename file)Read a chunk hierarchy from a file."},
   };
   expectRegistrations(Namespace::global(), rows);

   // Made on the stack and never registered, so this sees what the constructor alone sets up.
   TextChunk text;
   EXPECT_STREQ("", text.mText);
   EXPECT_STREQ("TEXT", text.getFourCCString());
   // The first letter sits in the lowest byte, so the number written to a little-endian file reads
   // as TEXT. For SCHK the lowest byte is 0x53, the S.
   EXPECT_EQ(0x54584554u, text.getFourCC());
   SimChunk plain;
   EXPECT_EQ(0x4B484353u, plain.getFourCC());
}

//------------------------------------------------------------------ the bytes written

TEST_F(ChunkFileTest, ATextInsideAChunkSavesAsTheGoldenBytes)
{
   // A first save leaves set bits all over the header buffer; the second
   // file must not carry them in its padding.
   SimChunk* noisy = makeTree("\xFF\xFE\xFD \x80\x81 some much longer text to fill the buffers");
   ASSERT_TRUE(save(noisy->getIdString(), path("noisy.chunk")));

   SimChunk* root = makeTree("hello");
   ConsoleTest::ConsoleCapture capture;
   ASSERT_TRUE(save(root->getIdString(), path("golden.chunk")));
   // A save that succeeds prints nothing at all, not even a normal line.
   EXPECT_TRUE(capture.lines.empty());
   EXPECT_EQ(hex(gGolden), hex(ConsoleTest::readFile(path("golden.chunk"))));
   // Ties the hand-built files to the literal bytes, so the other tests can describe their files
   // with chunk() and chunkFileOf().
   EXPECT_EQ(gGolden, chunkFileOf(chunk(1, "SCHK", "", 1, chunk(2, "TEXT", textData("hello")))));

   // Saving over an existing file replaces it whole and leaves no scratch
   // file beside it.
   root->addObject(makeRegistered<TextChunk>());
   // The second child has an empty text but still takes a full chunk with 8 bytes of lengths, and
   // the root's child count goes from 1 to 2.
   ASSERT_TRUE(save(root->getIdString(), path("golden.chunk")));
   EXPECT_EQ(chunkFileOf(chunk(1, "SCHK", "", 2, chunk(2, "TEXT", textData("hello")) + chunk(2, "TEXT", textData("")))),
             ConsoleTest::readFile(path("golden.chunk")));
   U32 files = 0;
   if (DIR* d = opendir(dir.path.c_str()))
   {
      // Names starting with a dot are skipped, which drops the two directory entries. The two
      // files left are noisy.chunk and golden.chunk.
      while (dirent* e = readdir(d))
         files += e->d_name[0] != '.';
      closedir(d);
   }
   EXPECT_EQ(2u, files);
}

TEST_F(ChunkFileTest, LoadingGivesTheRootInChunkFileGroup)
{
   const S32 id = load(writeFile("golden.chunk", gGolden));
   ASSERT_NE(0, id);
   SimChunk* root = dynamic_cast<SimChunk*>(Sim::findObject((SimObjectId)id));
   ASSERT_NE(nullptr, root);
   EXPECT_STREQ("SimChunk", root->getClassName());
   // The loaded root is owned by this group, so a load that failed halfway can be recognised by
   // what it leaves there.
   EXPECT_EQ(Sim::gChunkFileGroup, root->getGroup());
   ASSERT_EQ(1u, root->size());
   TextChunk* text = dynamic_cast<TextChunk*>((*root)[0]);
   ASSERT_NE(nullptr, text);
   // Read through the script field, not the member, to cover the path a script takes.
   EXPECT_STREQ("hello", eval(std::string("return ") + text->getIdString() + ".textData;").c_str());

   // Version 1 of a text chunk holds a bit-stream string.
   U8 bytes[64] = {};
   BitStream s(bytes, sizeof(bytes));
   s.writeString("from an old file");
   const std::string oldText(reinterpret_cast<char*>(bytes), s.getPosition());
   // The chunk's version is 1 while the file's stays 2: each chunk class keeps its own version,
   // apart from that of the file.
   const S32 oldId = load(writeFile("old.chunk", chunkFileOf(chunk(1, "TEXT", oldText))));
   TextChunk* old = dynamic_cast<TextChunk*>(Sim::findObject((SimObjectId)oldId));
   ASSERT_NE(nullptr, old);
   EXPECT_STREQ("from an old file", old->mText);
}

//------------------------------------------------------------------ failures through the console

TEST_F(ChunkFileTest, FailuresReportTheirLineAndLeaveNothing)
{
   ScriptObject* notChunk = make<ScriptObject>("NotAChunk");
   ASSERT_NE(nullptr, notChunk);
   SimChunk* root = makeTree("hello");
   // New directories cannot be made under /proc, even by root, so opening this target for writing
   // fails on every run.
   const std::string outside = "/proc/korvane-no-such-place/x.chunk";

   struct Case
   {
      std::string what;
      std::function<bool()> run;   ///< the console result was 0 / false
      std::vector<std::string> lines;
   };
   // The bad files differ from the golden bytes in one place: substr(4) drops the magic so another
   // can stand there, and substr(8) drops the version as well. The lines are listed in printing
   // order, first the reason from ChunkFile where there is one, then the console function's own
   // report.
   const std::vector<Case> cases = {
      {"wrong magic",
       [&] { return load(writeFile("magic.chunk", u32(0x4B484355) + gGolden.substr(4))) == 0; },
       {"ChunkFile::load - unexpected header value!", "loadChunkFile - failed to open '" + path("magic.chunk") + "'"}},
      {"version 1",
       [&] { return load(writeFile("v1.chunk", chunkFileOf(gGolden.substr(8), 1))) == 0; },
       {"ChunkFile::load - encountered file header version from the past!",
        "loadChunkFile - failed to open '" + path("v1.chunk") + "'"}},
      {"version 3",
       [&] { return load(writeFile("v3.chunk", chunkFileOf(gGolden.substr(8), 3))) == 0; },
       {"ChunkFile::load - encountered file header version from the future!",
        "loadChunkFile - failed to open '" + path("v3.chunk") + "'"}},
      {"missing file", [&] { return load(path("missing.chunk")) == 0; },
       {"loadChunkFile - failed to open '" + path("missing.chunk") + "'"}},
      {"not a chunk", [&] { return !save("NotAChunk", path("x.chunk")); },
       {"writeChunkFile - Unable to locate root chunk 'NotAChunk'"}},
      {"no object", [&] { return !save("NoSuchObject", path("x.chunk")); },
       {"writeChunkFile - Unable to locate root chunk 'NoSuchObject'"}},
      {"unwritable target", [&] { return !save(root->getIdString(), outside); },
       {"ChunkFile::save - cannot open '" + outside + "' for write.",
        "writeChunkFile - Failed to save '" + std::string(root->getIdString()) + "' to '" + outside + "'"}},
   };
   // The tree made above is registered too, so the count is compared with this starting value and
   // not with zero.
   const U32 chunksBefore = registeredChunks();
   for (const Case& c : cases)
   {
      // A new capture for each case, so that lines from the case before do not count.
      ConsoleTest::ConsoleCapture capture;
      EXPECT_TRUE(c.run()) << c.what;
      EXPECT_EQ(c.lines, errorsAndWarnings(capture)) << c.what;
      EXPECT_EQ(chunksBefore, registeredChunks()) << c.what;
      EXPECT_EQ(0u, Sim::gChunkFileGroup->size()) << c.what;
   }
   // The root is looked up before the target is opened, so a bad root name leaves no empty file
   // behind.
   EXPECT_FALSE(fileExists(path("x.chunk")));
}

TEST_F(ChunkFileTest, AFailedWriteKeepsTheOldFile)
{
   SimChunk* root = makeTree("hello");
   const std::string file = path("kept.chunk");
   // This first save must work, since its bytes are what the failed one has to leave in place.
   ASSERT_TRUE(save(root->getIdString(), file));

   // Every new file lands on a full disk (it is made, and locked, as ever).
   File::setSystemOpen([](const char* name, File::AccessMode mode) -> FILE* {
      // Intercepts just the mode that creates new files; the others go through to the normal open
      // below.
      if (mode == File::WriteNew)
      {
         FILE* made = File::defaultSystemOpen(name, mode);
         if (!made)
            return nullptr;
         // The file now exists under its real name, as in a normal save. Its handle is swapped for
         // /dev/full, where Linux lets the open succeed and fails the writes for lack of space.
         std::fclose(made);
         return std::fopen("/dev/full", "wb");
      }
      return File::defaultSystemOpen(name, mode);
   });
   // Changes the tree, so a save that did get through would no longer match the golden bytes.
   root->addObject(makeRegistered<TextChunk>());
   ConsoleTest::ConsoleCapture capture;
   const bool saved = save(root->getIdString(), file);
   // The hook is global. It is taken out before the checks, so that a failing check cannot leave
   // it in place for later tests.
   File::setSystemOpen(nullptr);

   EXPECT_FALSE(saved);
   const std::vector<std::string> expected = {
      "ChunkFile::save - writing '" + file + "' failed; the file was left as it was.",
      "writeChunkFile - Failed to save '" + std::string(root->getIdString()) + "' to '" + file + "'"};
   EXPECT_EQ(expected, errorsAndWarnings(capture));
   // The old content survives because the new bytes go to a separate file first and do not replace
   // this one until they are complete.
   EXPECT_EQ(gGolden, ConsoleTest::readFile(file));
}

//------------------------------------------------------------------ chunks no class reads

TEST_F(ChunkFileTest, UnknownAndNewerChunksLoadAsUnknownAndSaveBackUnchanged)
{
   // A class-less FourCC gets a fresh UnknownChunk, whose own version (0)
   // is below any later one read: both warnings then.
   const struct
   {
      // In the first case no class knows ABCD. In the second TEXT has a class, but version 3 is
      // above its highest, 2, so there is just the version warning. ABCD's data contains a zero
      // byte and therefore needs its length of 6, and the TEXT after it is reached only if the
      // unknown data is stepped over by its exact length.
      const char* name;
      std::string bytes;
      std::vector<std::string> warnings;
      U32 fourCC;
      U32 version;
   } cases[] = {
      {"abcd.chunk",
       chunkFileOf(chunk(1, "SCHK", "", 2, chunk(7, "ABCD", std::string("\x01\x02\x03\xFF\x00\x10", 6)) +
                                              chunk(2, "TEXT", textData("after")))),
       {"SimChunk::createChunkFromFourCC - encountered unknown fourCC 'ABCD'",
        "ChunkFile::loadInner - found a 'ABCD' chunk with version 7; highest supported version is 0. Treating as "
        "unknown chunk..."},
       0x44434241, 7},
      {"text3.chunk", chunkFileOf(chunk(1, "SCHK", "", 1, chunk(3, "TEXT", "new layout", 0))),
       {"ChunkFile::loadInner - found a 'TEXT' chunk with version 3; highest supported version is 2. Treating as "
        "unknown chunk..."},
       0x54584554, 3},
   };
   for (const auto& c : cases)
   {
      ConsoleTest::ConsoleCapture capture;
      const S32 id = load(writeFile(c.name, c.bytes));
      ASSERT_NE(0, id) << c.name;
      EXPECT_EQ(c.warnings, errorsAndWarnings(capture));
      SimChunk* root = dynamic_cast<SimChunk*>(Sim::findObject((SimObjectId)id));
      ASSERT_NE(nullptr, root);
      UnknownChunk* unknown = dynamic_cast<UnknownChunk*>((*root)[0]);
      ASSERT_NE(nullptr, unknown) << c.name;
      EXPECT_EQ(c.fourCC, unknown->getFourCC());
      // The object reports the version from the file and not its class's own 0, because saving has
      // to write it back.
      EXPECT_EQ(c.version, unknown->getChunkVersion());

      const std::string copy = path((std::string("copy-") + c.name).c_str());
      ASSERT_TRUE(save(root->getIdString(), copy));
      // Byte equality covers version, FourCC, data, CRC and order at once, so a program that does
      // not know a chunk can still load and save the file without loss.
      EXPECT_EQ(hex(c.bytes), hex(ConsoleTest::readFile(copy))) << c.name;
   }
}

TEST_F(ChunkFileTest, AMemberThatIsNoChunkBecomesAPlaceholder)
{
   SimChunk* root = makeTree("first");
   // A ScriptObject can be a member of the group but has no chunk form. It stands between two
   // texts so that a shift in the members after it would show.
   ScriptObject* script = make<ScriptObject>();
   root->addObject(script);
   TextChunk* last = makeRegistered<TextChunk>();
   last->mText = StringTable->insert("last");
   root->addObject(last);

   ConsoleTest::ConsoleCapture saving;
   // The save still counts as a success; the odd member is reported as an error and the rest is
   // written.
   ASSERT_TRUE(save(root->getIdString(), path("placeholder.chunk")));
   const std::string error = "ChunkFile::saveInner - got unexpected class 'ScriptObject' as child of object " +
                             std::string(root->getIdString()) + "!";
   EXPECT_EQ(std::vector<std::string>{error}, errorsAndWarnings(saving));
   // The root's count stays 3, so an empty header (version 0, length 0, no FourCC, CRC 0) fills
   // the second place. Without it the reader would look for a third child that is not there.
   EXPECT_EQ(chunkFileOf(chunk(1, "SCHK", "", 3,
                               chunk(2, "TEXT", textData("first")) + chunkHeader(0, 0, "", 0, 0) +
                                  chunk(2, "TEXT", textData("last")))),
             ConsoleTest::readFile(path("placeholder.chunk")));

   ConsoleTest::ConsoleCapture loading;
   SimChunk* loaded = dynamic_cast<SimChunk*>(Sim::findObject((SimObjectId)load(path("placeholder.chunk"))));
   ASSERT_NE(nullptr, loaded);
   // The CRC of no data is 0xFFFFFFFF and not the 0 stored here, so the reader has to recognise a
   // placeholder instead of comparing.
   EXPECT_TRUE(errorsAndWarnings(loading).empty());   // no CRC complaint for the placeholder
   ASSERT_EQ(3u, loaded->size());
   EXPECT_NE(nullptr, dynamic_cast<TextChunk*>((*loaded)[0]));
   UnknownChunk* placeholder = dynamic_cast<UnknownChunk*>((*loaded)[1]);
   ASSERT_NE(nullptr, placeholder);
   EXPECT_EQ(0u, placeholder->mDataLength);
   EXPECT_STREQ("last", dynamic_cast<TextChunk*>((*loaded)[2])->mText);
}

//------------------------------------------------------------------ damaged and hostile files

TEST_F(ChunkFileTest, DamagedFilesFailCleanlyAndLeaveNothing)
{
   // One innermost chunk in 10000 wrappers makes 10001 levels. Since loading goes down one level
   // per child, the depth limit has to stop it long before the stack runs out.
   std::string deep = chunk(1, "SCHK", "");
   for (U32 i = 0; i < 10000; i++)
      deep = chunk(1, "SCHK", "", 1, deep);
   std::string atLimit = chunk(1, "SCHK", "");
   // Starts at 1 because the innermost chunk is already one level, so the result has exactly
   // MaxDepth levels and must load.
   for (U32 i = 1; i < ChunkFile::MaxDepth; i++)
      atLimit = chunk(1, "SCHK", "", 1, atLimit);
   const std::string golden = gGolden;

   // The golden offsets explain the cuts. The TEXT header fills bytes 21 to 31, so 30 bytes end
   // inside it, and 44 bytes lose the last of the 13 data bytes. The false length and child count
   // must be turned down by comparing them with what the file still holds, before memory is set
   // aside or a loop is started for them.
   const struct
   {
      const char* name;
      std::string bytes;
      std::string error;   ///< empty: the file loads
   } cases[] = {
      {"hugeLength.chunk", chunkFileOf(chunkHeader(1, 0xFFFFFF00u, "SCHK", 0, 0) + "abc"),
       "ChunkFile::loadInner - a 'SCHK' chunk claims 4294967040 bytes of data; the file holds only 3 more."},
      {"hugeCount.chunk", chunkFileOf(chunk(1, "SCHK", "", 0xFFFFFFFFu, chunk(1, "SCHK", ""))),
       "ChunkFile::loadInner - a 'SCHK' chunk claims 4294967295 children; the file cannot hold them."},
      {"deep.chunk", chunkFileOf(deep),
       "ChunkFile::loadInner - chunks are nested deeper than 256 levels; the file is damaged."},
      {"atLimit.chunk", chunkFileOf(atLimit), ""},
      {"truncatedHeader.chunk", golden.substr(0, 30), "ChunkFile::loadInner - the file ends inside a chunk header."},
      {"truncatedData.chunk", golden.substr(0, 44),
       "ChunkFile::loadInner - a 'TEXT' chunk claims 13 bytes of data; the file holds only 12 more."},
      {"shortHeader.chunk", chunkFileOf(std::string("\x02\x46\x04", 3)),
       "ChunkFile::loadInner - a chunk header is damaged."},
      {"empty.chunk", "", "ChunkFile::load - unexpected header value!"},
   };
   for (const auto& c : cases)
   {
      ConsoleTest::ConsoleCapture capture;
      const S32 id = load(writeFile(c.name, c.bytes));
      std::vector<std::string> lines = errorsAndWarnings(capture);
      if (c.error.empty())
      {
         EXPECT_NE(0, id) << c.name;
         EXPECT_TRUE(lines.empty()) << c.name;
         // Deleted here because the cases after it expect to find no registered chunk at all.
         if (SimObject* root = Sim::findObject((SimObjectId)id))
            root->deleteObject();
         continue;
      }
      EXPECT_EQ(0, id) << c.name;
      ASSERT_FALSE(lines.empty()) << c.name;
      // The first line gives the reason and the last the console function's report. Lines in
      // between are allowed, since outer chunks may add their own as the failure passes up.
      EXPECT_EQ(c.error, lines.front()) << c.name;
      EXPECT_EQ("loadChunkFile - failed to open '" + path(c.name) + "'", lines.back()) << c.name;
      // This test makes no tree of its own, so any chunk found here was left over from the failed
      // load.
      EXPECT_EQ(0u, registeredChunks()) << c.name;
      EXPECT_EQ(0u, Sim::gChunkFileGroup->size()) << c.name;
   }
}

TEST_F(ChunkFileTest, ImplausibleTextsAndDamagedDataStillLoadWithAWarning)
{
   // A text length that cannot fit its chunk (n + 1 would wrap to 0).
   const std::string hugeText = u32(0xFFFFFFFFu) + u32(5) + "hello";
   // The 13 bytes in the expected message are the two 4-byte lengths and the 5 letters of hello.
   ConsoleTest::ConsoleCapture capture;
   const S32 id = load(writeFile("hugeText.chunk", chunkFileOf(chunk(2, "TEXT", hugeText))));
   TextChunk* text = dynamic_cast<TextChunk*>(Sim::findObject((SimObjectId)id));
   ASSERT_NE(nullptr, text);
   // The chunk loads all the same and keeps the empty text its constructor gave it.
   EXPECT_STREQ("", text->mText);
   EXPECT_EQ(std::vector<std::string>{"TextChunk::readChunk - a text of 4294967295 bytes cannot fit a chunk of 13 "
                                      "bytes; the text is left unchanged."},
             errorsAndWarnings(capture));

   // A shorter inner length reads just that; a longer one is refused.
   const struct
   {
      // Outer 5 with inner 3 gives the first three letters, hel. Outer 3 with inner 5 would read
      // past the announced size, so the text stays empty.
      std::string data;
      const char* text;
   } inner[] = {{u32(5) + u32(3) + "hello", "hel"}, {u32(3) + u32(5) + "hello", ""}};
   for (const auto& c : inner)
   {
      TextChunk* t = dynamic_cast<TextChunk*>(
         Sim::findObject((SimObjectId)load(writeFile("inner.chunk", chunkFileOf(chunk(2, "TEXT", c.data))))));
      ASSERT_NE(nullptr, t);
      EXPECT_STREQ(c.text, t->mText);
      // Both rounds use the name inner.chunk, so unused resources are dropped to make the second
      // load read the new bytes.
      ResourceManager->purge();
   }

   // A flipped data byte: a warning naming the chunk, and the chunk as read.
   std::string flipped = gGolden;
   // The text data starts at byte 32 and its letters after two 4-byte lengths, at 40, so byte 41
   // is the e of hello. The header is untouched and still holds the CRC of the unchanged text.
   flipped[41] = 'a';
   ConsoleTest::ConsoleCapture damaged;
   SimChunk* root = dynamic_cast<SimChunk*>(Sim::findObject((SimObjectId)load(writeFile("flip.chunk", flipped))));
   ASSERT_NE(nullptr, root);
   EXPECT_EQ(std::vector<std::string>{"ChunkFile::loadInner - CRC mismatch in a 'TEXT' chunk; its data may be "
                                      "damaged."},
             errorsAndWarnings(damaged));
   // A CRC mismatch only warns. The length was valid, so the changed text is kept and the tree
   // stays usable.
   EXPECT_STREQ("hallo", dynamic_cast<TextChunk*>((*root)[0])->mText);
}
