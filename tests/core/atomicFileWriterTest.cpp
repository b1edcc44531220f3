// The whole-or-nothing file writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "../console/consoleTestUtil.h"
#include "core/atomicFileWriter.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"
#include "platformLinux/unprivileged.h"

using ConsoleTest::readFile;
using ConsoleTest::TempDir;

namespace
{
class AtomicFileWriterTest : public ::testing::Test
{
protected:
   TempDir dir;
   void SetUp() override
   {
      ResManager::create();
      ResourceManager->setWriteablePath(dir.path.c_str());
   }
   void TearDown() override { ResManager::destroy(); }

   std::vector<std::string> namesIn(const std::string& path)
   {
      std::vector<std::string> names;
      if (DIR* d = opendir(path.c_str()))
      {
         while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
               names.push_back(e->d_name);
         closedir(d);
      }
      return names;
   }
};
}

TEST_F(AtomicFileWriterTest, TheTargetChangesOnlyOnCommit)
{
   const std::string target = dir.file("sub/dir/data.bin");
   {
      AtomicFileWriter writer;
      ASSERT_TRUE(writer.open(target.c_str()));   // the directories are made
      EXPECT_TRUE(writer.write(U32(0x01020304)));
      EXPECT_TRUE(writer.write(4, "more"));
      EXPECT_FALSE(ConsoleTest::fileExists(target));   // nothing there before the commit
      U8 byte;
      EXPECT_FALSE(writer.read(&byte));
      ASSERT_TRUE(writer.commit());
      EXPECT_FALSE(writer.commit());   // once only
   }
   EXPECT_EQ(std::string("\x04\x03\x02\x01more", 8), readFile(target));
   EXPECT_EQ(std::vector<std::string>{"data.bin"}, namesIn(dir.file("sub/dir")));
   ResourceObject* entry = ResourceManager->find(target.c_str());
   ASSERT_NE(nullptr, entry);
   EXPECT_EQ(ResourceObject::LooseFile, entry->mFlags);
   EXPECT_EQ(8, entry->mFileSize);

   // Written but never committed, or abandoned: the old file stays and no
   // scratch file is left.
   {
      AtomicFileWriter writer;
      ASSERT_TRUE(writer.open(target.c_str()));
      writer.write(3, "new");
   }
   AtomicFileWriter abandoned;
   ASSERT_TRUE(abandoned.open(target.c_str()));
   abandoned.write(3, "new");
   abandoned.abandon();
   EXPECT_FALSE(abandoned.commit());
   EXPECT_EQ(std::string("\x04\x03\x02\x01more", 8), readFile(target));
   EXPECT_EQ(std::vector<std::string>{"data.bin"}, namesIn(dir.file("sub/dir")));
}

TEST_F(AtomicFileWriterTest, RefusedNamesAndFailedWritesChangeNothing)
{
   AtomicFileWriter writer;
   EXPECT_FALSE(writer.open("/proc/korvane-nowhere/file.bin"));   // outside every writeable place
   EXPECT_FALSE(writer.open(nullptr));
   EXPECT_FALSE(writer.write(U32(1)));

   const std::string target = dir.file("kept.txt");
   std::ofstream(target) << "old";
   File::setSystemOpen([](const char* name, File::AccessMode mode) -> FILE* {
      // The temporary file is made (and locked) as ever; its bytes go to a
      // full disk.
      if (mode == File::WriteNew)
      {
         FILE* made = File::defaultSystemOpen(name, mode);
         if (!made)
            return nullptr;
         std::fclose(made);
         return std::fopen("/dev/full", "wb");
      }
      return File::defaultSystemOpen(name, mode);
   });
   const bool opened = writer.open(target.c_str());
   std::string big(20000, 'x');   // more than the stream's buffer: the write reaches the disk
   const bool wrote = writer.write((U32)big.size(), big.data());
   const bool committed = writer.commit();
   File::setSystemOpen(nullptr);
   EXPECT_TRUE(opened);
   EXPECT_FALSE(wrote);
   EXPECT_TRUE(writer.hasFailed());
   EXPECT_FALSE(committed);
   EXPECT_EQ("old", readFile(target));
   EXPECT_EQ(std::vector<std::string>{"kept.txt"}, namesIn(dir.path));
}

TEST_F(AtomicFileWriterTest, SmallWritesSeeksAndLargeWritesKeepTheirPlaces)
{
   // Values a few bytes at a time across several blocks, a large write
   // between them, a count patched in at the front afterwards, and the
   // position and size as the writes left them.
   const std::string target = dir.file("values.bin");
   std::string want;
   AtomicFileWriter writer;
   ASSERT_TRUE(writer.open(target.c_str()));
   EXPECT_TRUE(writer.write(U32(0)));
   want.append(4, '\0');
   for (U32 i = 0; i < 5000; ++i)
   {
      const U8 byte = (U8)(i * 7);
      EXPECT_TRUE(writer.write(byte));
      want.push_back((char)byte);
      const U32 word = i * 2654435761u;
      EXPECT_TRUE(writer.write(word));
      want.append(reinterpret_cast<const char*>(&word), 4);
      if (i == 2500)
      {
         const std::string big(FileStream::BUFFER_SIZE + 5, 'b');
         EXPECT_TRUE(writer.write((U32)big.size(), big.data()));
         want += big;
      }
      ASSERT_EQ(want.size(), writer.getPosition()) << i;
   }
   EXPECT_EQ(want.size(), writer.getStreamSize());
   EXPECT_TRUE(writer.setPosition(0));
   EXPECT_TRUE(writer.write(U32(5000)));
   EXPECT_EQ(4u, writer.getPosition());
   want.replace(0, 4, std::string("\x88\x13\0\0", 4));
   EXPECT_EQ(want.size(), writer.getStreamSize());
   ASSERT_TRUE(writer.commit());
   EXPECT_EQ(want, readFile(target));
}

TEST_F(AtomicFileWriterTest, OnlyNamesTheEngineMakesAreCleanedUp)
{
   // Files beside a target when it is first saved in a run: what killed
   // saves left (lower-case digits, a slot's or a clock's, this target's or
   // another's) goes; every other name stays.
   const struct
   {
      const char* name;
      bool removed;
   } rows[] = {
      {".exp.cs.0123456789ab.tmp", true},   {".exp.cs.000000000003.tmp", true},
      {".other.cs.0123456789ab.tmp", true}, {".exp.cs.0123456789AB.tmp", false},
      {".exp.cs.ABCDEF012345.tmp", false},  {".exp.cs.0123456789aB.tmp", false},
      {".exp.cs.0123456789ab.TMP", false},  {"exp.cs.0123456789ab.tmp", false},
      {".exp.cs.0123456789a.tmp", false},   {"..0123456789ab.tmp", false},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.name);
      TempDir folder;
      ResourceManager->setWriteablePath(folder.path.c_str());
      std::ofstream(folder.file(row.name)) << "the user's";
      AtomicFileWriter writer;
      ASSERT_TRUE(writer.open(folder.file("exp.cs").c_str()));
      writer.write(3, "new");
      ASSERT_TRUE(writer.commit());
      std::vector<std::string> expected{"exp.cs"};
      if (!row.removed)
         expected.push_back(row.name);
      std::vector<std::string> names = namesIn(folder.path);
      std::sort(names.begin(), names.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(expected, names);
   }
}

TEST_F(AtomicFileWriterTest, ATemporaryFileThatCannotBeLockedFailsTheSave)
{
   // The lock opens the new temporary file again, which fails when no
   // descriptor is left, or here when the file may no longer be opened.
   // Unlocked, another process's clean-up could take it for a killed
   // save's: the save fails with its reason, removes the file, and the old
   // target stays.
   ::chmod(dir.path.c_str(), 0777);
   const std::string target = dir.file("locked.cs");
   std::ofstream(target) << "old";
   ::chmod(target.c_str(), 0666);
   const std::string seen = FileTests::runUnprivileged([&] {
      File::setSystemOpen([](const char* name, File::AccessMode mode) -> FILE* {
         FILE* made = File::defaultSystemOpen(name, mode);
         if (made && mode == File::WriteNew)
            (void)!::fchmod(::fileno(made), 0);
         return made;
      });
      ConsoleTest::ConsoleCapture capture;
      AtomicFileWriter writer;
      std::string report = writer.open(target.c_str()) ? "opened" : "refused";
      if (writer.isOpen())
      {
         writer.write(3, "new");
         report += writer.commit() ? " committed" : " not committed";
      }
      File::setSystemOpen(nullptr);
      for (const std::string& line : capture.texts())
         report += "\n" + line;
      return report;
   });
   const std::string start = "refused\nCannot save " + target + ": its temporary file " + dir.path + "/.locked.cs.";
   EXPECT_EQ(start, seen.substr(0, start.size())) << seen;
   EXPECT_NE(std::string::npos, seen.find(".tmp cannot be locked (Permission denied)")) << seen;
   EXPECT_EQ("old", readFile(target));
   EXPECT_EQ(std::vector<std::string>{"locked.cs"}, namesIn(dir.path));
}
