// Zip archives: reading archives made by standard tools, writing, extending
// and rebuilding archives the tools accept, and the edge cases of the
// member life cycle.

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipCryptStream.h"
#include "platform/platformFileIO.h"
#include "platform/platformTemporaryFiles.h"
#include "platformLinux/childProcess.h"
#include "zipFixtures.h"

using namespace ZipTests;
using Zip::ZipArchive;

namespace
{
/// The whole of a member, or false when it cannot be opened or read.
bool readMember(ZipArchive& archive, const char* name, std::string& bytes)
{
   Stream* stream = archive.openFile(name, ZipArchive::Read);
   if (!stream)
      return false;
   // Sized from the stream beforehand, so the size reported by the member's stream has to be the
   // unpacked one for the comparisons to hold.
   bytes.assign(stream->getStreamSize(), '\0');
   // An empty member is not read at all. For the others a read that reports success but delivers
   // fewer bytes counts as a failure too.
   bool ok = bytes.empty() || (stream->read((U32)bytes.size(), &bytes[0]) && !stream->isShortRead());
   archive.closeFile(stream);
   return ok;
}

// The result covers opening and writing. The member reaches the archive file only when the archive
// itself is closed, so tests check the file after that.
bool writeMember(ZipArchive& archive, const char* name, const std::string& bytes)
{
   Stream* stream = archive.openFile(name, ZipArchive::Write);
   if (!stream)
      return false;
   bool ok = bytes.empty() || stream->write((U32)bytes.size(), bytes.data());
   archive.closeFile(stream);
   return ok;
}

// Sends the temporary files of members into a folder of the test's own, so that each test can
// count them without seeing those of other processes.
class ZipArchiveTest : public ::testing::Test
{
protected:
   FileTests::TestTempDir mTemp;
   std::string mTempFiles;   // where member temporary files go
   TempDirOverride* mTmpdir = nullptr;

   // The folder has to exist before the override makes it the place for temporary files.
   void SetUp() override
   {
      mTempFiles = mTemp / "tmp";
      ASSERT_TRUE(Platform::createPath((mTempFiles + "/").c_str()));
      mTmpdir = new TempDirOverride(mTempFiles);
   }
   // Archives are locals of the test bodies and are closed by now, so a remaining member file is
   // one that its archive failed to remove. The check runs while the override is still in place.
   // The password is a global setting and goes back to its default for the next test.
   void TearDown() override
   {
      EXPECT_TRUE(filesStartingWith(mTempFiles, "kvb.").empty()) << "temporary member files are left behind";
      delete mTmpdir;
      Zip::setDefaultPassword(nullptr);
   }

   // GTEST_SKIP returns from this function only. Callers have to look at IsSkipped() and return
   // themselves, or they would go on without the archives.
   void needFixtures()
   {
      std::string reason;
      if (!makePythonFixtures(mTemp, reason))
         GTEST_SKIP() << reason;
   }
   std::string path(const std::string& name) const { return mTemp / name; }
};
}

//============================================================================= reading

TEST_F(ZipArchiveTest, ReadsArchivesMadeByPython)
{
   needFixtures();
   if (IsSkipped())
      return;

   struct Case
   {
      const char* archive;
      const char* member;
      std::string contents;
   };
   // Some rows cover more than plain reading: a backslash in the requested name finds a member
   // stored with a slash, names stored with backslashes are found by slashes, and of two members
   // with the same name the later one wins.
   const Case cases[] = {
      {"plain.zip", "readme.txt", fixtureText()},
      {"plain.zip", "data/a.bin", fixtureBinary()},
      {"plain.zip", "data\\a.bin", fixtureBinary()},
      {"comment.zip", "readme.txt", fixtureText()},
      {"dirs.zip", "dir/file.txt", "in dir"},
      {"dirs.zip", "win/path/name.txt", "backslashes"},
      {"dup.zip", "same.txt", "second"},
      {"descriptor.zip", "one.txt", fixtureText()},
      {"descriptor.zip", "two.bin", fixtureBinary()},
      {"signatures.zip", "second.txt", fixtureText()},
      {"empty_deflate.zip", "empty.txt", ""},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.archive) + " " + c.member);
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(path(c.archive).c_str(), ZipArchive::Read));
      std::string bytes;
      ASSERT_TRUE(readMember(archive, c.member, bytes));
      EXPECT_TRUE(bytes == c.contents);
   }

   // This one object opens three archives in turn without closing between them, so openArchive
   // also has to drop the entries of the one before.
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path("comment.zip").c_str()));
   // The end record has a fixed part of 22 bytes and then the comment, so here it starts 322 bytes
   // before the end of the file and has to be searched for.
   EXPECT_EQ(archive.getEndOfCentralDir().mCommentSize, 300);
   EXPECT_EQ(std::string(archive.getEndOfCentralDir().mZipComment), std::string(300, 'C'));

   // A directory record makes only the directory node.
   ASSERT_TRUE(archive.openArchive(path("dirs.zip").c_str()));
   // The two files count, the directory record does not.
   EXPECT_EQ(archive.getEntryCount(), 2u);
   ZipArchive::ZipEntry* dir = archive.findZipEntry("dir");
   ASSERT_NE(dir, nullptr);
   EXPECT_TRUE(dir->mIsDirectory);
   EXPECT_EQ(archive.findFileInfo("dir"), nullptr);
   EXPECT_EQ(archive.openFile("dir"), nullptr);
   EXPECT_EQ(archive.findZipEntry("Dir/File.txt"), nullptr) << "names inside an archive are case-sensitive";

   // Method 8 with both sizes 0 reads as stored.
   ASSERT_TRUE(archive.openArchive(path("empty_deflate.zip").c_str()));
   ASSERT_NE(archive.findFileInfo("empty.txt"), nullptr);
   EXPECT_EQ(archive.findFileInfo("empty.txt")->mCompressMethod, 0);
}

// The signature bytes of the end record inside a member and inside the
// comment do not misdirect the reader.
TEST_F(ZipArchiveTest, EndRecordIsFoundPastLookalikes)
{
   needFixtures();
   if (IsSkipped())
      return;
   // Two entries show that the real end record was used. The member containing the lookalike bytes
   // is read as well, to see that its data is intact.
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path("signatures.zip").c_str()));
   EXPECT_EQ(archive.getEntryCount(), 2u);
   std::string bytes;
   ASSERT_TRUE(readMember(archive, "first.bin", bytes));
   EXPECT_EQ(bytes.substr(0, 5), "data ");
}

TEST_F(ZipArchiveTest, MalformedArchivesAreRefused)
{
   needFixtures();
   if (IsSkipped())
      return;
   // The damaged variants are made from one good archive by changing a single thing, so a refusal
   // can be put down to that change.
   const std::string good = FileTests::TestTempDir::readFile(path("plain.zip"));
   // The first central record and the last end record. Taking the last match for the end record
   // passes over equal bytes earlier in the file.
   const size_t central = findSignatures(good, 0x02014b50).front();
   const size_t end = findSignatures(good, 0x06054b50).back();

   struct Case
   {
      const char* what;
      std::string bytes;
   };
   // Offsets 8 and 10 of the end record hold the number of records on this disk and in total. The
   // archive has 2, so 3 sends the reader beyond the directory.
   std::string badCount = good;
   putU16(badCount, end + 8, 3);   // more records than there are
   putU16(badCount, end + 10, 3);
   // Offset 4 is the number of this disk, which is 0 for an archive in one piece.
   std::string spans = good;
   putU16(spans, end + 4, 1);       // another disk
   // Offset 16 is where the central directory starts. The size of the file is the first position
   // with nothing left to read.
   std::string badOffset = good;
   putU32(badOffset, end + 16, (U32)good.size());
   std::string badSignature = good;
   badSignature[central] = 'Q';
   // The cut inside the directory keeps ten bytes of the first record and the whole end record, so
   // the end record is found and the refusal has to come from reading the directory.
   const Case cases[] = {
      {"empty", ""},
      {"text", "this is not a zip archive at all, just some words"},
      {"cut before the end record", good.substr(0, end)},
      {"cut inside the directory", good.substr(0, central + 10) + good.substr(end)},
      {"record count too high", badCount},
      {"spans disks", spans},
      {"directory offset past the end", badOffset},
      {"bad directory signature", badSignature},
   };
   // Errors are printed only while verbose, and one of the rows looks for its message.
   VerboseZip verbose;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      FileTests::ConsoleCapture console;
      const std::string file = mTemp.writeFile("bad.zip", c.bytes);
      ZipArchive archive;
      EXPECT_FALSE(archive.openArchive(file.c_str(), ZipArchive::Read));
      // A failed open must not leave the object half open.
      EXPECT_FALSE(archive.isOpen());
      if (std::string(c.what) == "spans disks")
      {
         EXPECT_TRUE(sawText(console, "Zips that span multiple disks are not supported."));
      }
   }
}

// A member whose local header lies elsewhere than its record says, or whose
// data runs past the archive, fails to open; the archive stays usable.
TEST_F(ZipArchiveTest, DamagedMembersFailToOpen)
{
   needFixtures();
   if (IsSkipped())
      return;
   std::string bytes = FileTests::TestTempDir::readFile(path("plain.zip"));
   const std::vector<size_t> central = findSignatures(bytes, 0x02014b50);
   ASSERT_EQ(central.size(), 2u);
   // Offset 20 of a central record is the compressed size and offset 42 the position of the local
   // header. Position 7 falls inside the first local header, which takes at least 30 bytes, so no
   // signature is found there.
   putU32(bytes, central[0] + 20, 0x7FFFFFFF);   // readme.txt (stored): compressed size
   putU32(bytes, central[1] + 42, 7);            // data/a.bin: local header offset
   const std::string file = mTemp.writeFile("damaged.zip", bytes);

   VerboseZip verbose;
   FileTests::ConsoleCapture console;
   ZipArchive archive;
   // Opening reads the directory and does not visit the members, so the damage shows only when a
   // member is opened.
   ASSERT_TRUE(archive.openArchive(file.c_str()));
   EXPECT_EQ(archive.openFile("data/a.bin"), nullptr);
   EXPECT_TRUE(console.contains("error: ZipArchive::openFile - " + file + ": Could not read local header for file data/a.bin"));
   EXPECT_EQ(archive.openFile("readme.txt"), nullptr) << "its data would run past the archive";
}

//============================================================================= encryption

TEST_F(ZipArchiveTest, EncryptedMembersReadWithThePasswordSetting)
{
   // Each archive is tried with its own password and with the other one, so a wrong password has
   // to be noticed instead of yielding garbage.
   if (!haveTool("zip"))
      GTEST_SKIP() << "zip is not installed";
   const std::string secret = fixtureText() + "the secret part\n";
   mTemp.writeFile("secret.txt", secret);
   std::string output;
   // The second archive is made with -0, which stores the member uncompressed, so decryption is
   // tested both with and without unpacking behind it.
   ASSERT_EQ(runCommand("cd " + quote(mTemp.path()) + " && zip -q -P plumwick default.zip secret.txt && zip -q -0 -P "
                        "chosen other.zip secret.txt",
                        &output),
             0)
      << output;

   struct Case
   {
      const char* archive;
      const char* password;   // null: the default setting
      bool readable;
   };
   const Case cases[] = {
      {"default.zip", nullptr, true},
      {"default.zip", "chosen", false},
      {"other.zip", "chosen", true},
      {"other.zip", nullptr, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.archive) + " " + (c.password ? c.password : "(default)"));
      // Null selects the built-in default again, so the rows do not depend on the order they run
      // in.
      Zip::setDefaultPassword(c.password);
      VerboseZip verbose;
      FileTests::ConsoleCapture console;
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(path(c.archive).c_str()));
      std::string bytes;
      EXPECT_EQ(readMember(archive, "secret.txt", bytes), c.readable);
      if (c.readable)
      {
         EXPECT_TRUE(bytes == secret);
      }
      else
      {
         EXPECT_TRUE(sawText(console, "Could not decrypt file secret.txt"));
      }
      // Runs for all rows, so neither a successful nor a failed decryption may put a password into
      // the console.
      for (const std::string& line : console.lines())
      {
         EXPECT_EQ(line.find("plumwick"), std::string::npos) << "the password is never printed";
         EXPECT_EQ(line.find("chosen"), std::string::npos) << "the password is never printed";
      }
   }
}

TEST_F(ZipArchiveTest, AESMembersAreRefusedWithTheMessage)
{
   needFixtures();
   if (IsSkipped())
      return;
   // Verbose is switched off here on purpose: this message has to appear anyway, and the line
   // count below makes sure that it is the only one.
   VerboseZip quiet(false);
   FileTests::ConsoleCapture console;
   ZipArchive archive;
   const std::string file = path("aes.zip");
   ASSERT_TRUE(archive.openArchive(file.c_str()));
   EXPECT_EQ(archive.openFile("aes.txt"), nullptr);
   EXPECT_TRUE(console.contains("error: ZipArchive::openFile - " + file +
                                ": File aes.txt is AES encrypted, but AES is not supported in this version."))
      << "printed even when not verbose";
   EXPECT_EQ(console.lines().size(), 1u);
}

//============================================================================= writing

TEST_F(ZipArchiveTest, WrittenArchivesPassUnzipAndReadBack)
{
   // Several megabytes need many rounds through any working buffer, and the 17 extra bytes keep
   // the size off a round block boundary.
   const std::string big = sampleBytes(3 * 1024 * 1024 + 17, 9);
   const std::string file = path("written.zip");
   {
      // The inner scope matters: the archive is written when the object is destroyed, so unzip and
      // the second reader can look at the file only after it.
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(file.c_str(), ZipArchive::Write));
      ASSERT_TRUE(writeMember(archive, "a.txt", "alpha"));
      ASSERT_TRUE(writeMember(archive, "dir/sub/b.bin", big));
      ASSERT_TRUE(writeMember(archive, "empty.txt", ""));
      // Deleting and writing the same name again must leave one record with the new contents. That
      // is why three entries are expected after four writes.
      EXPECT_TRUE(archive.deleteFile("a.txt"));
      ASSERT_TRUE(writeMember(archive, "a.txt", "alpha again"));
      // Changes the end record in memory, so it has to come before the archive is closed.
      archive.getEndOfCentralDir().setZipComment("written by the tests");
   }
   EXPECT_TRUE(unzipAccepts(file));

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(file.c_str()));
   EXPECT_EQ(archive.getEntryCount(), 3u);
   std::string bytes;
   ASSERT_TRUE(readMember(archive, "a.txt", bytes));
   EXPECT_EQ(bytes, "alpha again");
   ASSERT_TRUE(readMember(archive, "dir/sub/b.bin", bytes));
   EXPECT_TRUE(bytes == big);
   ASSERT_TRUE(readMember(archive, "empty.txt", bytes));
   EXPECT_EQ(bytes, "");
   const Zip::CentralDir* record = archive.findFileInfo("dir/sub/b.bin");
   ASSERT_NE(record, nullptr);
   // Method 8 is deflate. The smaller compressed size below shows that the data was packed and not
   // merely labelled so.
   EXPECT_EQ(record->mCompressMethod, 8);
   EXPECT_EQ(record->mVersionMadeBy, 18);
   EXPECT_EQ(record->mExtractVer, 20);
   EXPECT_LT(record->mCompressedSize, big.size());
   EXPECT_STREQ(archive.getEndOfCentralDir().mZipComment, "written by the tests");
}

// The names spread over 50 directories by i % 50, so member 1234 is dir34/member1234.txt. The same
// format builds the names for reading and has to stay equal to the one used for writing.
TEST_F(ZipArchiveTest, FiveThousandMembers)
{
   const std::string file = path("many.zip");
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(file.c_str(), ZipArchive::Write));
      for (int i = 0; i < 5000; i++)
      {
         char name[64];
         std::snprintf(name, sizeof(name), "dir%02d/member%04d.txt", i % 50, i);
         ASSERT_TRUE(writeMember(archive, name, std::string("member ") + std::to_string(i)));
      }
   }
   EXPECT_TRUE(unzipAccepts(file));
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(file.c_str()));
   EXPECT_EQ(archive.getEntryCount(), 5000u);
   for (int i : {0, 1234, 4999})
   {
      char name[64];
      std::snprintf(name, sizeof(name), "dir%02d/member%04d.txt", i % 50, i);
      std::string bytes;
      ASSERT_TRUE(readMember(archive, name, bytes));
      EXPECT_EQ(bytes, std::string("member ") + std::to_string(i));
   }
}

TEST_F(ZipArchiveTest, ReadWriteExtendsAndRebuilds)
{
   // Starts from the two members of plain.zip: one is added, one replaced and one deleted, which
   // leaves two.
   needFixtures();
   if (IsSkipped())
      return;
   const std::string file = path("plain.zip");
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(file.c_str(), ZipArchive::ReadWrite));
      ASSERT_TRUE(writeMember(archive, "added/new.txt", "new member"));
      ASSERT_TRUE(writeMember(archive, "readme.txt", "replaced"));
      EXPECT_TRUE(archive.deleteFile("data/a.bin"));
      std::string bytes;
      // Changes count at once, before the archive is rebuilt: the deleted member is gone and the
      // new one is readable through the same object.
      EXPECT_FALSE(readMember(archive, "data/a.bin", bytes)) << "a deleted member cannot be read";
      ASSERT_TRUE(readMember(archive, "added/new.txt", bytes)) << "read back from its temporary file";
      EXPECT_EQ(bytes, "new member");
   }
   // The rebuild may put files with these endings beside the archive, but none may remain once it
   // is done.
   EXPECT_FALSE(Platform::isFile((file + ".new").c_str()));
   EXPECT_FALSE(Platform::isFile((file + ".old").c_str()));
   EXPECT_TRUE(unzipAccepts(file));

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(file.c_str()));
   EXPECT_EQ(archive.getEntryCount(), 2u);
   std::string bytes;
   ASSERT_TRUE(readMember(archive, "readme.txt", bytes));
   EXPECT_EQ(bytes, "replaced");
   ASSERT_TRUE(readMember(archive, "added/new.txt", bytes));
   EXPECT_EQ(bytes, "new member");
   EXPECT_EQ(archive.findFileInfo("data/a.bin"), nullptr);
}

// Members that relied on data descriptors keep valid local headers when
// they are copied into a rebuilt archive; encrypted ones keep working.
TEST_F(ZipArchiveTest, RebuiltArchivesFromDataDescriptorSourcesStayValid)
{
   needFixtures();
   if (IsSkipped())
      return;
   // Pairs of archive name and password, where an empty password means not encrypted. The second
   // pair is added only if the zip tool is there to make it.
   std::vector<std::pair<std::string, std::string>> archives = {{"descriptor.zip", ""}};
   if (haveTool("zip"))
   {
      mTemp.writeFile("secret.txt", fixtureText());
      ASSERT_EQ(runCommand("cd " + quote(mTemp.path()) + " && zip -q -P plumwick encrypted.zip secret.txt"), 0);
      archives.push_back({"encrypted.zip", "plumwick"});
   }
   for (const auto& [name, password] : archives)
   {
      SCOPED_TRACE(name);
      const std::string file = path(name);
      {
         // Adding one member is enough to force a rebuild, which copies the old members over.
         ZipArchive archive;
         ASSERT_TRUE(archive.openArchive(file.c_str(), ZipArchive::ReadWrite));
         ASSERT_TRUE(writeMember(archive, "extra.txt", "added later"));
      }
      EXPECT_TRUE(unzipAccepts(file, password));
      const std::string bytes = FileTests::TestTempDir::readFile(file);
      // Goes through the local headers by signature. Offset 6 holds the flags, where bit 0 means
      // encrypted and bit 3 means that CRC and sizes follow in a descriptor. Offset 14 holds the
      // CRC.
      for (size_t local : findSignatures(bytes, 0x04034b50))
      {
         const U16 flags = getU16(bytes, local + 6);
         // Encrypted members are left out because zip tools use bit 3 to choose between the CRC
         // and the time when they check the password, so the flag may have to stay. For them the
         // test relies on unzip and on reading the member back.
         if (!(flags & 1))
         {
            EXPECT_FALSE(flags & 8) << "no descriptor is left to find";
            EXPECT_NE(getU32(bytes, local + 14), 0u) << "the CRC is in the local header";
         }
      }
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(file.c_str()));
      std::string member;
      const char* first = password.empty() ? "two.bin" : "secret.txt";
      ASSERT_TRUE(readMember(archive, first, member));
      EXPECT_TRUE(member == (password.empty() ? fixtureBinary() : fixtureText()));
   }
}

// Read-write mode accepts a file that is no archive and starts with no entries. Closing then
// replaces the old text, even though no member was written.
TEST_F(ZipArchiveTest, ReadWriteOnANonZipLeavesAValidEmptyZip)
{
   const std::string file = mTemp.writeFile("notazip.zip", "just text, no archive here");
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(file.c_str(), ZipArchive::ReadWrite));
      EXPECT_EQ(archive.getEntryCount(), 0u);
   }
   const std::string bytes = FileTests::TestTempDir::readFile(file);
   ASSERT_EQ(bytes.size(), 22u) << "an end record only";
   EXPECT_EQ(getU32(bytes, 0), 0x06054b50u);
   ZipArchive archive;
   EXPECT_TRUE(archive.openArchive(file.c_str()));
}

namespace
{
/// Set in a child process: its next read of a member's temporary file (a
/// rebuild copying new members in, after the archive's own) stops it there.
bool gStopAtMemberCopy = false;

// Stands in for the function that opens system files, in the child only. The flag is cleared
// before the stop, so after SIGCONT this open and the later ones go straight to the default.
// Writing a temporary file does not stop the process, since only the read mode matches.
FILE* stopAtMemberCopy(const char* name, File::AccessMode mode)
{
   if (gStopAtMemberCopy && mode == File::Read && std::string(name).find("/kvb.") != std::string::npos)
   {
      gStopAtMemberCopy = false;
      ::raise(SIGSTOP);
   }
   return File::defaultSystemOpen(name, mode);
}
}

// Two processes rebuild one archive in read-write mode, one stopped half way
// through while the other finishes: the archive ends up as one of them made
// it, every member whole, and no rebuild's file is left beside it.
TEST_F(ZipArchiveTest, TwoProcessesRebuildingOneArchiveLeaveOneWhole)
{
   const std::string file = path("shared.zip");
   const std::string first = sampleBytes(20000, 3);
   const std::string small = "added by the stopped process";
   const std::string large = sampleBytes(300000, 4);
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(file.c_str(), ZipArchive::Write));
      ASSERT_TRUE(writeMember(archive, "first.bin", first));
      ASSERT_TRUE(writeMember(archive, "notes.txt", "kept by both"));
   }

   // The child takes over the fixture as it is at the fork. It leaves through _exit, so that
   // neither the fixture's TearDown nor the rest of the test program runs a second time.
   const pid_t stopped = ::fork();
   ASSERT_GE(stopped, 0);
   if (stopped == 0)
   {
      ZipArchive archive;
      if (!archive.openArchive(file.c_str(), ZipArchive::ReadWrite) || !writeMember(archive, "stopped.txt", small))
         ::_exit(2);
      // Set only after the member is written, so that the stop falls into closeArchive, when the
      // new member is copied in. Set earlier, another read of the temporary file could use it up.
      gStopAtMemberCopy = true;
      File::setSystemOpen(&stopAtMemberCopy);
      archive.closeArchive();
      ::_exit(0);
   }
   int status = 0;
   // WUNTRACED makes waitpid return for a stopped child as well. Without it the call would wait
   // for an end that comes only after the SIGCONT below.
   ASSERT_EQ(stopped, ::waitpid(stopped, &status, WUNTRACED));
   ASSERT_TRUE(WIFSTOPPED(status)) << "the rebuild failed before its stop: " << status;

   {
      // A complete rebuild while the child's own is still half done. Both began from the same two
      // members, and neither knows of the other's addition.
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(file.c_str(), ZipArchive::ReadWrite));
      ASSERT_TRUE(writeMember(archive, "finished.bin", large));
   }
   ::kill(stopped, SIGCONT);
   // The resumed child must finish normally, although the archive was replaced under it.
   ASSERT_EQ(stopped, ::waitpid(stopped, &status, 0));
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(file.c_str())) << "the archive no longer opens";
   std::string bytes;
   // The two shared members plus one addition. Four would mean a mixture of both rebuilds, two
   // that both additions were lost.
   ASSERT_EQ(3u, archive.getEntryCount());
   ASSERT_TRUE(readMember(archive, "first.bin", bytes));
   EXPECT_TRUE(bytes == first);
   ASSERT_TRUE(readMember(archive, "notes.txt", bytes));
   EXPECT_EQ("kept by both", bytes);
   // The test does not demand which rebuild ends up in place, it only finds out which, and then
   // requires that member to be complete.
   const bool stoppedOne = archive.findFileInfo("stopped.txt") != nullptr;
   ASSERT_TRUE(readMember(archive, stoppedOne ? "stopped.txt" : "finished.bin", bytes));
   EXPECT_TRUE(bytes == (stoppedOne ? small : large));
   EXPECT_TRUE(unzipAccepts(file));
   // An empty prefix lists the whole directory, with the dot entries. Besides the archive only the
   // folder for member files may be there.
   const std::vector<std::string> names = filesStartingWith(mTemp.path(), "");
   EXPECT_EQ((std::set<std::string>{".", "..", "shared.zip", "tmp"}), std::set<std::string>(names.begin(), names.end()))
      << "a rebuild's file is left beside the archive";
}

// A member written through an archive lives in a file of the system's
// temporary folder until the archive is written. A process killed
// meanwhile leaves it there; the next start removes it, but never the file
// of a process still running.
TEST_F(ZipArchiveTest, MemberFilesOfKilledProcessesGoAtTheNextStart)
{
   // The two rows differ in one point, whether the writer still exists at the time of the cleanup.
   // The stopped one counts as running.
   const struct
   {
      const char* writer;
      bool killed;   ///< else stopped, still running
   } rows[] = {{"a killed writer", true}, {"a running writer", false}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.writer);
      const std::string file = path("killed.zip");
      // The member has to belong to another process, since the cleanup decides by whether the
      // owner is alive.
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0)
      {
         ZipArchive archive;
         if (!archive.openArchive(file.c_str(), ZipArchive::Write))
            ::_exit(2);
         Stream* member = archive.openFile("member.bin", ZipArchive::Write);
         if (!member || !member->write(5, "bytes"))
            ::_exit(2);
         // Closing the member completes its file. The archive is left open when the process stops,
         // so nothing has removed that file yet.
         archive.closeFile(member);
         ::raise(SIGSTOP);
         ::_exit(3);
      }
      int status = 0;
      // Waiting for the stop guarantees that the file is completely written before it is counted.
      ASSERT_EQ(child, ::waitpid(child, &status, WUNTRACED));
      ASSERT_TRUE(WIFSTOPPED(status)) << status;
      ASSERT_EQ(1u, filesStartingWith(mTempFiles, "kvb.").size());
      if (row.killed)
      {
         ::kill(child, SIGKILL);
         ::waitpid(child, nullptr, 0);
         // SIGKILL leaves the child no chance to clean up after itself. It has been waited for by
         // now, so its process id is no longer held by a zombie.
         ASSERT_EQ(1u, filesStartingWith(mTempFiles, "kvb.").size()) << "the kill left the member's file";
      }

      // The next start, in a process of its own.
      const std::string removed = FileTests::runInChild(
         [] { return std::to_string(Platform::removeAbandonedTemporaryFiles()); });
      // The child passes its result back as text, hence the comparison with strings. The count and
      // the files left must agree.
      EXPECT_EQ(row.killed ? "1" : "0", removed);
      EXPECT_EQ(row.killed ? 0u : 1u, filesStartingWith(mTempFiles, "kvb.").size());

      if (!row.killed)
      {
         // Once it ends, killed or not, its file goes too.
         ::kill(child, SIGKILL);
         ::waitpid(child, nullptr, 0);
         // Here the cleanup runs in the test's own process, and it finds the file that it had to
         // spare a moment ago.
         EXPECT_EQ(1u, Platform::removeAbandonedTemporaryFiles());
      }
      EXPECT_TRUE(filesStartingWith(mTempFiles, "kvb.").empty());
   }
}

//============================================================================= member life cycle

TEST_F(ZipArchiveTest, OpenFileForReadAndWriteAtOnceIsRefused)
{
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path("rw.zip").c_str(), ZipArchive::Write));
   {
      VerboseZip verbose;
      FileTests::ConsoleCapture console;
      // The mode is refused before anything is created for the member, so the same name can be
      // opened for writing further down.
      EXPECT_EQ(archive.openFile("x.txt", ZipArchive::ReadWrite), nullptr);
      EXPECT_TRUE(console.contains("error: ZipArchive::openFile - Files within zips can only be opened as read or write, "
                                   "but not both at the same time."));
   }
   {
      FileTests::ConsoleCapture console;
      EXPECT_EQ(archive.openFile("x.txt", ZipArchive::ReadWrite), nullptr);
      EXPECT_TRUE(console.lines().empty()) << "errors print only while verbose";
   }
   // Kept open while the same name is requested again. A second writer is refused until the first
   // stream is closed.
   Stream* first = archive.openFile("x.txt", ZipArchive::Write);
   ASSERT_NE(first, nullptr);
   {
      VerboseZip verbose;
      FileTests::ConsoleCapture console;
      EXPECT_EQ(archive.openFile("x.txt", ZipArchive::Write), nullptr);
      EXPECT_TRUE(console.contains("error: ZipArchive::openFile - File x.txt is already open"));
   }
   archive.closeFile(first);
}

// In an archive opened for reading, a member written through openFile reads
// back from its temporary file until the archive closes, and is not kept.
TEST_F(ZipArchiveTest, WrittenMemberReadsBackBeforeTheArchiveCloses)
{
   needFixtures();
   if (IsSkipped())
      return;
   const std::string file = path("plain.zip");
   const std::string before = FileTests::TestTempDir::readFile(file);
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(file.c_str(), ZipArchive::Read));
      const std::string data = sampleBytes(100000, 3);
      // The read mode applies to the archive file. A member may still be written, and then exists
      // only as a temporary file.
      ASSERT_TRUE(writeMember(archive, "scratch.bin", data));
      EXPECT_EQ(filesStartingWith(mTempFiles, "kvb.").size(), 1u);
      std::string bytes;
      ASSERT_TRUE(readMember(archive, "scratch.bin", bytes));
      EXPECT_TRUE(bytes == data);
      EXPECT_FALSE(archive.deleteFile("readme.txt")) << "not in read mode";
   }
   // Compared byte by byte after the scope has closed the archive, so even a rewrite with the same
   // members would be noticed.
   EXPECT_EQ(FileTests::TestTempDir::readFile(file), before);
}

// Two deflated members of one archive read in turn, piece by piece, each
// from its own place in the archive stream.
TEST_F(ZipArchiveTest, InterleavedReadersOfOneArchive)
{
   // The readers share one archive stream, so each has to go back to its own position before it
   // reads on.
   const std::string one = sampleBytes(200000, 11);
   const std::string two = sampleBytes(150000, 12);
   const std::string file = path("pair.zip");
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(file.c_str(), ZipArchive::Write));
      ASSERT_TRUE(writeMember(archive, "one.bin", one));
      ASSERT_TRUE(writeMember(archive, "two.bin", two));
   }
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(file.c_str()));
   Stream* a = archive.openFile("one.bin");
   Stream* b = archive.openFile("two.bin");
   ASSERT_NE(a, nullptr);
   ASSERT_NE(b, nullptr);
   std::string outA(one.size(), '\0'), outB(two.size(), '\0');
   size_t atA = 0, atB = 0;
   while (atA < one.size() || atB < two.size())
   {
      // The piece sizes differ so that the readers drift apart. The first needs 67 pieces of at
      // most 3001 bytes, the second only 30 of at most 5003, so from round 31 on its piece is 0
      // and its read is skipped.
      const size_t pieceA = std::min<size_t>(one.size() - atA, 3001);
      if (pieceA)
      {
         ASSERT_TRUE(a->read((U32)pieceA, &outA[atA]));
      }
      atA += pieceA;
      const size_t pieceB = std::min<size_t>(two.size() - atB, 5003);
      if (pieceB)
      {
         ASSERT_TRUE(b->read((U32)pieceB, &outB[atB]));
      }
      atB += pieceB;
   }
   EXPECT_TRUE(outA == one);
   EXPECT_TRUE(outB == two);
   archive.closeFile(a);
   archive.closeFile(b);
}

TEST_F(ZipArchiveTest, DeleteThenAddWithoutReplace)
{
   // addFile finds its source through the resource manager, so one has to exist and know the
   // directory before the first call. A path it does not know is refused, as the last call in the
   // block shows.
   ResourceManagerScope resources;
   mTemp.writeFile("source.txt", "from a file");
   ResourceManager->addPath(mTemp.path());
   const std::string source = path("source.txt");
   const std::string file = path("add.zip");
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(file.c_str(), ZipArchive::Write));
      // The last argument allows replacing. Without it an existing member makes the call fail, but
      // one that was deleted in the same session does not.
      ASSERT_TRUE(archive.addFile(source.c_str(), "copy.txt", true));
      EXPECT_FALSE(archive.addFile(source.c_str(), "copy.txt", false)) << "exists and no replace";
      EXPECT_TRUE(archive.deleteFile("copy.txt"));
      EXPECT_TRUE(archive.addFile(source.c_str(), "copy.txt", false)) << "a deleted member does not count";
      EXPECT_FALSE(archive.addFile(path("missing.txt").c_str(), "missing.txt")) << "unknown to the resources";
   }
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(file.c_str()));
   EXPECT_EQ(archive.getEntryCount(), 1u);
   std::string bytes;
   ASSERT_TRUE(readMember(archive, "copy.txt", bytes));
   EXPECT_EQ(bytes, "from a file");
}

TEST_F(ZipArchiveTest, ExtractChecksTheCRC)
{
   needFixtures();
   if (IsSkipped())
      return;
   ResourceManagerScope resources;
   std::string bytes = FileTests::TestTempDir::readFile(path("plain.zip"));
   // The text can be found in the raw archive because readme.txt is stored without compression.
   // Changing one letter keeps all sizes and offsets right, so only the CRC can give the damage
   // away.
   const size_t at = bytes.find("hello from the archive");
   ASSERT_NE(at, std::string::npos);
   bytes[at] = 'J';   // stored data no longer matches its CRC
   const std::string damaged = mTemp.writeFile("damaged.zip", bytes);

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(damaged.c_str()));
   const std::string good = path("out/a.bin");
   // Starts as true, so a successful extraction has to clear it actively.
   bool crcFail = true;
   ASSERT_TRUE(archive.extractFile("data/a.bin", good.c_str(), &crcFail));
   EXPECT_FALSE(crcFail);
   EXPECT_TRUE(FileTests::TestTempDir::readFile(good) == fixtureBinary());

   VerboseZip verbose;
   FileTests::ConsoleCapture console;
   const std::string bad = path("out/readme.txt");
   // A bad checksum both fails the call and sets the flag, and the file already written has to be
   // removed again.
   EXPECT_FALSE(archive.extractFile("readme.txt", bad.c_str(), &crcFail));
   EXPECT_TRUE(crcFail);
   EXPECT_TRUE(console.contains("error: ZipArchive::extractFile - CRC failure extracting file readme.txt"));
   EXPECT_FALSE(Platform::isFile(bad.c_str())) << "bad data is not left behind";
   // A missing member fails as well, but the flag, still true from the call before, must be
   // cleared. Callers can thus tell damaged data from other failures.
   EXPECT_FALSE(archive.extractFile("nothing.txt", bad.c_str(), &crcFail));
   EXPECT_FALSE(crcFail);
}

TEST_F(ZipArchiveTest, ArchivesOnStreams)
{
   // Written to a caller's stream, then read from it.
   std::string image(4096, '\0');
   U32 size = 0;
   {
      // The buffer is fixed at 4096 bytes and has to hold the whole archive, with its directory
      // and end record.
      MemStream stream((U32)image.size(), &image[0]);
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(&stream, ZipArchive::Write));
      ASSERT_TRUE(writeMember(archive, "m.txt", "in memory"));
      // Closed explicitly, because the position is read while the archive object still exists. The
      // end record is written last, so the position is then the length of the archive.
      archive.closeArchive();
      size = stream.getPosition();
   }
   ASSERT_GT(size, 0u);
   MemStream stream(size, &image[0], true, false);
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(&stream));
   // With a null argument EXPECT_STREQ accepts only null, so an archive on a stream must not
   // report an empty name.
   EXPECT_STREQ(archive.getFilename(), nullptr);
   std::string bytes;
   ASSERT_TRUE(readMember(archive, "m.txt", bytes));
   EXPECT_EQ(bytes, "in memory");

   // The fields count as in struct tm, years from 1900 and months from 0. DOS counts years from
   // 1980 and months from 1, which gives 124 - 80 = 44 and 1 + 1 = 2.
   Platform::LocalTime time = {};
   time.year = 124;   // 2024
   time.month = 1;    // February
   time.monthday = 29;
   time.hour = 13;
   time.min = 45;
   time.sec = 59;
   // The date fills the upper 16 bits and the time the lower. Seconds are kept in steps of two to
   // fit five bits, so 59 becomes 29 and the odd second is lost.
   EXPECT_EQ(ZipArchive::localTimeToDOSTime(time), ((44u << 9 | 2u << 5 | 29u) << 16) | (13u << 11 | 45u << 5 | 29u));
}
