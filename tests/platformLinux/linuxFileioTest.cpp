/*
 * Exercises the platform file layer on real files. The first tests drive File objects, whose
 * status after one call (closed, ok, end of stream or error) decides what the next call accepts,
 * so the order of calls within a test matters. The later ones call functions that take a path and
 * work on whole files: sizes, times, folder creation, deletion and renaming. Tests that need files
 * on disk build them in a TestTempDir of their own, and console messages are caught by a
 * ConsoleCapture that must exist before the call that prints.
 */
#include <gtest/gtest.h>

#include "platform/platformFileIO.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/failingOpen.h"
#include "platformLinux/testTempDir.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileTests;

TEST(File, NewFileIsClosedAndReadsNothing)
{
   File f;
   EXPECT_EQ(File::Closed, f.getStatus());
   EXPECT_FALSE(f.hasCapability(File::FileRead));
   char buffer[4] = {'a', 'b', 'c', 'd'};
   // Starts at a value no read here could give, so the zero below proves that even a refused read
   // writes the count.
   U32 got = 99;
   EXPECT_EQ(File::Closed, f.read(4, buffer, &got));
   EXPECT_EQ(0u, got);
   EXPECT_EQ('a', buffer[0]);
   EXPECT_EQ(0u, f.getSize());
   // Closing a file that was not open is no error: the result is the same Closed that closing an
   // open one gives.
   EXPECT_EQ(File::Closed, f.close());
}

TEST(File, ReadsToTheEndAndRecoversWithSetPosition)
{
   TestTempDir dir;
   const std::string path = dir.writeFile("f", "abcdef");
   File f;
   ASSERT_EQ(File::Ok, f.open(path.c_str(), File::Read));
   EXPECT_TRUE(f.hasCapability(File::FileRead));
   EXPECT_FALSE(f.hasCapability(File::FileWrite));
   EXPECT_EQ(6u, f.getSize());
   char buffer[8];
   U32 got = 0;
   // Six bytes of six leave the position at the size, yet the status stays Ok. A read reports EOS
   // when it gets fewer bytes than it asked for, not when it merely reaches the end.
   EXPECT_EQ(File::Ok, f.read(6, buffer, &got));   // exactly what is there
   EXPECT_EQ(6u, got);
   // A relative move: from position 6 by -2 to 4, which leaves only "ef" for the next read.
   ASSERT_EQ(File::Ok, f.setPosition(-2, false));
   EXPECT_EQ(4u, f.getPosition());
   EXPECT_EQ(File::EOS, f.read(4, buffer, &got));   // asks for more than is left
   EXPECT_EQ(2u, got);
   EXPECT_EQ(File::EOS, f.read(1, buffer, &got));   // refused while at EOS
   EXPECT_EQ(0u, got);
   // An absolute move onto the size gives EOS, unlike a read that ends at the same place. Moving
   // back to 0 clears the status, and without that the next read would be refused.
   EXPECT_EQ(File::EOS, f.setPosition(6, true));
   EXPECT_EQ(File::Ok, f.setPosition(0, true));
   EXPECT_EQ(File::Ok, f.read(2, buffer, &got));
   EXPECT_EQ('a', buffer[0]);
   EXPECT_EQ(File::Closed, f.close());
}

TEST(File, ModesAndCapabilities)
{
   TestTempDir dir;
   const std::string path = dir.writeFile("f", "0123456789");
   struct Case
   {
      File::AccessMode mode;
      bool read, write;
   } cases[] = {{File::Read, true, false},
                {File::Write, false, true},
                {File::ReadWrite, true, true},
                {File::WriteAppend, false, true}};
   for (const Case& c : cases)
   {
      File f;
      // Rules out UnknownError instead of asking for Ok, because an open can succeed and still
      // report EOS, as it does for an empty file. The four modes share one file, so whatever a
      // mode does to its content carries over to the next case.
      ASSERT_NE(File::UnknownError, f.open(path.c_str(), c.mode));
      EXPECT_EQ(c.read, f.hasCapability(File::FileRead)) << c.mode;
      EXPECT_EQ(c.write, f.hasCapability(File::FileWrite)) << c.mode;
   }
}

TEST(File, ReadWriteWritesAtThePosition)
{
   TestTempDir dir;
   const std::string path = dir.writeFile("f", "0123456789");
   {
      // The inner scope ends the File before the bytes are read back from disk below; there is no
      // explicit close.
      File f;
      ASSERT_EQ(File::Ok, f.open(path.c_str(), File::ReadWrite));
      EXPECT_EQ(0u, f.getPosition());
      char buffer[3];
      ASSERT_EQ(File::Ok, f.read(3, buffer));
      // Reading and writing share one position. The read moved it to 3, "ab" replaces the bytes at
      // 3 and 4, and the next read starts at 5 and finds '5'.
      ASSERT_EQ(File::Ok, f.write(2, "ab"));   // right after what was read
      ASSERT_EQ(File::Ok, f.read(2, buffer));
      EXPECT_EQ('5', buffer[0]);
   }
   EXPECT_EQ("012ab56789", TestTempDir::readFile(path));

   File created;
   // ReadWrite creates the missing file. Position 0 is then also its size, so the open reports EOS
   // although it succeeded; a caller must not take that for a failure. Writing is still accepted,
   // and the status remains EOS because position 3 is the new end.
   EXPECT_EQ(File::EOS, created.open((dir / "new").c_str(), File::ReadWrite));   // empty
   EXPECT_TRUE(created.isOpen());
   EXPECT_EQ(File::EOS, created.write(3, "xyz"));
   EXPECT_EQ(3u, created.getSize());
}

TEST(File, OpenFailuresMapSystemErrors)
{
   TestTempDir dir;
   File f;
   EXPECT_EQ(File::UnknownError, f.open((dir / "missing").c_str(), File::Read));
   EXPECT_FALSE(f.isOpen());
   EXPECT_EQ(File::UnknownError, f.open(nullptr, File::Read));

   struct Case
   {
      // Of these errors only EACCES becomes IOError. EPERM is also a matter of permission but goes
      // with the rest to UnknownError.
      int error;
      File::Status status;
   } cases[] = {{EACCES, File::IOError}, {ENOENT, File::UnknownError}, {EROFS, File::UnknownError},
                {EPERM, File::UnknownError}};
   for (const Case& c : cases)
   {
      {
         // Opens fail with the chosen error while this object lives. Its scope closes before the
         // mapping function is asked directly, and both routes must give the same status.
         FailingOpen failing(c.error);
         EXPECT_EQ(c.status, f.open((dir / "any").c_str(), File::Write)) << c.error;
      }
      EXPECT_EQ(c.status, File::statusFromSystemError(c.error));
   }
}

TEST(File, LongNamesAreWarnedAbout)
{
   ConsoleCapture console;
   File f;
   // Far beyond the 255 bytes Linux allows for one file name, so neither the open nor the delete
   // can succeed. The result of the open is ignored, as the warning is what counts.
   const std::string longName(2100, 'x');
   f.open(longName.c_str(), File::Read);
   EXPECT_TRUE(console.contains("warning: File::open: Filename length is pretty long..."));
   console.clear();
   EXPECT_FALSE(dFileDelete(longName.c_str()));
   EXPECT_TRUE(console.contains("warning: dFileDelete: Filename length is pretty long..."));
}

TEST(WholeFiles, KindsAndSizes)
{
   TestTempDir dir;
   const std::string file = dir.writeFile("f.txt", "12345");
   ::mkdir((dir / "sub").c_str(), 0777);
   struct Case
   {
      const char* path;
      bool isFile, isDir;
      // A missing path also has size 0, so the size alone cannot tell a missing file from an empty
      // one.
      U32 size;
   } cases[] = {{nullptr, false, false, 0},
                {"", false, false, 0},
                {"/no/such/thing", false, false, 0},
                {file.c_str(), true, false, 5}};
   for (const Case& c : cases)
   {
      EXPECT_EQ(c.isFile, Platform::isFile(c.path)) << (c.path ? c.path : "null");
      EXPECT_EQ(c.isDir, Platform::isDirectory(c.path)) << (c.path ? c.path : "null");
      EXPECT_EQ(c.size, Platform::getFileSize(c.path)) << (c.path ? c.path : "null");
   }
   EXPECT_TRUE(Platform::isDirectory(dir.path()));
   EXPECT_TRUE(Platform::isSubDirectory(dir.path(), "sub"));
   // The entry exists but is a regular file: being there is not enough, it has to be a directory.
   EXPECT_FALSE(Platform::isSubDirectory(dir.path(), "f.txt"));
}

TEST(WholeFiles, FileTimesAre64Bit)
{
   TestTempDir dir;
   const std::string file = dir.writeFile("f", "x");
   // 2065-01-24: negative as a 32-bit number, so sign extension would show.
   const U64 later = 3000000000ULL;
   struct timespec times[2] = {{(time_t)later, 0}, {(time_t)later, 0}};
   ASSERT_EQ(0, ::utimensat(AT_FDCWD, file.c_str(), times, 0));
   U64 created = 0, modified = 0;
   ASSERT_TRUE(Platform::getFileTimes(file.c_str(), &created, &modified));
   EXPECT_EQ(later, modified);
   // Only a lower bound, since utimensat cannot set the change time. 1500000000 lies in July 2017.
   EXPECT_GT(created, 1500000000ULL);   // the status change is now
   // Both results are optional; with two nulls the call only tells whether the times can be had.
   EXPECT_TRUE(Platform::getFileTimes(file.c_str(), nullptr, nullptr));
   EXPECT_FALSE(Platform::getFileTimes((dir / "missing").c_str(), &created, &modified));
   EXPECT_FALSE(Platform::getFileTimes("", &created, &modified));
}

TEST(WholeFiles, ExactModifyTimesRoundTripAndLeaveTheAccessTime)
{
   TestTempDir dir;
   const std::string file = dir.writeFile("f", "x");
   // The access time of 1000 is the marker that must survive every change below; the modify time
   // of 2000 is overwritten by the first case.
   struct timespec times[2] = {{1000, 0}, {2000, 0}};
   ASSERT_EQ(0, ::utimensat(AT_FDCWD, file.c_str(), times, 0));
   // Nanoseconds, a time after 2038, and one before 1970 (as read back).
   const U64 cases[] = {1700000000123456789ull, 3000000000000000001ull, (U64)(S64)-1500000000ll};
   for (U64 when : cases)
   {
      ASSERT_TRUE(Platform::setFileModifyTimeExact(file.c_str(), when));
      U64 read = 0;
      ASSERT_TRUE(Platform::getFileModifyTimeExact(file.c_str(), &read));
      EXPECT_EQ(when, read);
      struct stat st;
      ASSERT_EQ(0, ::stat(file.c_str(), &st));
      EXPECT_EQ(1000, st.st_atim.tv_sec);
   }
   EXPECT_FALSE(Platform::setFileModifyTimeExact((dir / "missing").c_str(), 1));
   EXPECT_FALSE(Platform::setFileModifyTimeExact("", 1));
}

TEST(WholeFiles, CreatePathMakesDirectoriesButNotTheFile)
{
   TestTempDir dir;
   const std::string docs = dir / "docs";
   // Without a slash at the end the last component counts as a file name, so only the folders
   // before it are made. With one, as in "/c/" below, every component becomes a folder.
   EXPECT_TRUE(Platform::createPath((docs + "/a/b/file.txt").c_str()));
   EXPECT_TRUE(Platform::isDirectory((docs + "/a").c_str()));
   EXPECT_TRUE(Platform::isDirectory((docs + "/a/b").c_str()));
   EXPECT_FALSE(Platform::isFile((docs + "/a/b/file.txt").c_str()));
   EXPECT_FALSE(Platform::isDirectory((docs + "/a/b/file.txt").c_str()));

   EXPECT_TRUE(Platform::createPath((docs + "/c/").c_str()));
   EXPECT_TRUE(Platform::isDirectory((docs + "/c").c_str()));
   EXPECT_TRUE(Platform::createPath((docs + "/c/").c_str()));   // already there

   // A file in the way of a directory.
   dir.writeFile("plain", "x");
   EXPECT_FALSE(Platform::createPath((dir / "plain/sub/").c_str()));
}

TEST(WholeFiles, DeleteAndRename)
{
   TestTempDir dir;
   ConsoleCapture console;
   const std::string from = dir.writeFile("from", "payload");
   const std::string to = dir.writeFile("to", "old");

   EXPECT_FALSE(dFileRename(nullptr, to.c_str()));
   EXPECT_FALSE(dFileRename((dir / "none").c_str(), to.c_str()));
   EXPECT_TRUE(console.contains("error: dFileRename: no file exists at " + (dir / "none")));

   // The target exists, so it is deleted with a warning before the move, and its old content is
   // lost.
   EXPECT_TRUE(dFileRename(from.c_str(), to.c_str()));
   EXPECT_TRUE(console.contains("warning: dFileRename: Deleting files at path: " + to));
   EXPECT_EQ("payload", TestTempDir::readFile(to));
   EXPECT_FALSE(Platform::isFile(from.c_str()));

   EXPECT_FALSE(dFileDelete(nullptr));
   EXPECT_TRUE(dFileDelete(to.c_str()));
   EXPECT_FALSE(Platform::isFile(to.c_str()));
   // The file is already gone, and deleting nothing counts as failure.
   EXPECT_FALSE(dFileDelete(to.c_str()));
}

TEST(WholeFiles, RenameAcrossFileSystems)
{
   TestTempDir dir;
   struct stat a, b;
   // A plain rename cannot cross file systems, so the move has to copy the bytes and remove the
   // source. That path is only reached when the two folders have different device numbers;
   // otherwise the test is skipped.
   if (::stat("/dev/shm", &b) != 0 || ::stat(dir.path(), &a) != 0 || a.st_dev == b.st_dev)
      GTEST_SKIP() << "no second file system to move to";
   // A writable array, because mkdtemp replaces the X characters in place.
   char other[] = "/dev/shm/korvane-move.XXXXXX";
   ASSERT_NE(nullptr, ::mkdtemp(other));
   const std::string target = std::string(other) + "/moved";
   const std::string from = dir.writeFile("from", std::string(100000, 'm'));
   EXPECT_TRUE(dFileRename(from.c_str(), target.c_str()));
   EXPECT_EQ(std::string(100000, 'm'), TestTempDir::readFile(target));
   EXPECT_FALSE(Platform::isFile(from.c_str()));
   ::unlink(target.c_str());
   ::rmdir(other);
}
