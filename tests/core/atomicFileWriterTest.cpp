// The whole-or-nothing file writer.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

#include "../console/consoleTestUtil.h"
#include "core/atomicFileWriter.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"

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
      if (mode == File::WriteNew)
         return std::fopen("/dev/full", "wb");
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
}
