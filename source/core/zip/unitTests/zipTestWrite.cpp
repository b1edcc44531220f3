// "Zip/Write": new, overwritten and locked members in every access mode,
// and an archive of many members.

#include "core/zip/unitTests/zipTest.h"

#include "core/stream.h"
#include "platform/platformFileIO.h"

namespace Zip
{
void ZipTestWrite::run()
{
   begin();
   // begin has deleted the file, so this pass covers reading an archive that is not there, and
   // testWriting returns without reporting it.
   testWriting(mWriteFile, ZipArchive::Read);
   testWriting(mWriteFile, ZipArchive::ReadWrite);
   // The file made by the read-write pass is removed so that the write pass also starts from
   // nothing. The passes after it then meet an existing archive.
   if (Platform::isFile(mWriteFile))
      dFileDelete(mWriteFile);
   testWriting(mWriteFile, ZipArchive::Write);
   testWriting(mWriteFile, ZipArchive::ReadWrite);
   testWriting(mWriteFile, ZipArchive::Write);
   testWriting(mWriteFile, ZipArchive::Read);
   testWritingTons(makeTestPath("WriteTons.zip"));
   test(mMemory.check(), "Zip write test leaked memory!");
}

void ZipTestWrite::testWriting(const char* zipFile, ZipArchive::AccessMode mode)
{
   // In read mode every write is expected to fail, silently.
   const bool writing = mode != ZipArchive::Read;
   ZipArchive* zip = new ZipArchive;
   if ((writing && !prepareTestFile(zipFile)) || !zip->openArchive(zipFile, mode))
   {
      if (writing)
         fail("Unable to open zip file");
      delete zip;
      return;
   }

   char fileName[1024];
   // The name that was free is stored in fileName, and both overwrites below use it.
   bool written = writeFile(zip, "testWriteNew.txt", fileName);
   if (writing)
      test(written, "Couldn't write to a file that didn't already exist");
   written = writeFile(zip, fileName, nullptr, "This is a test of overwriting the file.");
   if (writing)
      test(written, "Couldn't write to a file that we've already written to");

   // After the reopening, read-write mode meets the member as loaded from the central directory
   // instead of one written in this session. Write mode starts with an empty tree, so there the
   // name is new again.
   zip->closeArchive();
   delete zip;
   zip = new ZipArchive;
   if (!zip->openArchive(zipFile, mode))
   {
      if (writing)
         fail("Unable to re-open zip file. Strange!");
      delete zip;
      return;
   }

   written = writeFile(zip, fileName, nullptr, "This is a test of overwriting the file again.");
   if (writing)
      test(written, "Couldn't write to a file that already existed");

   if (Stream* stream = zip->openFile("writeLockTest.txt", ZipArchive::Write))
   {
      stream->writeLine("Test text to make a valid file");
      // The first stream has not been closed, so its record is still marked open for write and the
      // second open is refused.
      Stream* second = zip->openFile("writeLockTest.txt", ZipArchive::Write);
      if (writing)
         test(second == nullptr, "Opening a file for write multiple times should have failed");
      if (second)
         zip->closeFile(second);
      zip->closeFile(stream);
   }
   zip->closeArchive();
   delete zip;
}

void ZipTestWrite::testWritingTons(const char* zipFile)
{
   ZipArchive zip;
   if (!prepareTestFile(zipFile) || !zip.openArchive(zipFile, ZipArchive::Write))
   {
      fail("Unable to open zip file");
      return;
   }
   char fileName[256];
   for (U32 i = 0; i < 5000; i++)
   {
      // The names run from file0000.txt to file1387.txt, as 4999 is 1387 in hexadecimal. That
      // stays well below the 65,535 members writeRebuilt accepts.
      dSprintf(fileName, sizeof(fileName), "file%04x.txt", i);
      if (!writeFile(&zip, fileName))
      {
         fail("Failed to write file");
         fail(fileName);
         break;
      }
   }
   zip.closeArchive();
}
}
