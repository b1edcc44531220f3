// "Zip/Read": members read back with their CRC checked, from the baseline
// and from an archive written by the zip code, and a read-write archive.

#include "core/zip/unitTests/zipTest.h"

#include "core/stream.h"

namespace Zip
{
namespace
{
// The last name lies in a folder, so looking it up and writing it also goes through a directory
// node.
const char* const gReadMembers[] = {"test.txt", "console.log", "folder/OpenAL32.dll"};
}

// begin has to come first, since it sets the paths and deletes the old working file. The second
// testReading then depends on makeTestZip having written that file anew.
void ZipTestRead::run()
{
   begin();
   testReading(mBaselineFile);
   test(makeTestZip(), "Failed to make test zip");
   testReading(mWorkingFile);
   testReadWrite(mWriteFile);
   test(mMemory.check(), "Zip read test leaked memory!");
}

bool ZipTestRead::makeTestZip()
{
   ZipArchive zip;
   if (!prepareTestFile(mWorkingFile) || !zip.openArchive(mWorkingFile, ZipArchive::Write))
   {
      fail("Unable to open zip file");
      return false;
   }
   bool made = true;
   // The call stands on the right of &=, so the remaining members are still written after one has
   // failed.
   for (const char* member : gReadMembers)
      made &= test(writeFile(&zip, member, nullptr, ReadTestText), "Failed to write file into test zip");
   // In write mode the archive's content is put into its file here, so testReading can open it
   // only after this call.
   zip.closeArchive();
   return made;
}

void ZipTestRead::testReading(const char* zipFile)
{
   ZipArchive zip;
   if (!zip.openArchive(zipFile, ZipArchive::Read))
   {
      fail("Unable to open zip file");
      return;
   }
   // A member the archive does not hold is no failure.
   for (const char* member : gReadMembers)
      testReadFile(&zip, member);
   test(!testReadFile(&zip, "hopefullyDoesntExist.bla.bla.foo"), "Opening a file the didn't exist succeeded");
   zip.closeArchive();
}

void ZipTestRead::testReadWrite(const char* zipFile)
{
   ZipArchive zip;
   // begin deleted this file, so the read-write open finds no directory and starts with an empty
   // tree.
   if (!prepareTestFile(zipFile) || !zip.openArchive(zipFile, ZipArchive::ReadWrite))
   {
      fail("Unable to open zip file");
      return;
   }
   test(writeFile(&zip, "test.txt", nullptr, ReadTestText), "Failed to write file to test zip");
   // The archive has not been rebuilt yet, so this read is served from the member's temporary
   // file.
   test(testReadFile(&zip, "test.txt"), "Failed to read file back from test zip");

   Stream* stream = zip.openFile("writeTest.txt", ZipArchive::Write);
   if (!stream)
      fail("Could not open file for write");
   else
   {
      stream->writeLine("Test text to make a valid file");
      // The writer is still open, and its open-for-write mark makes openFileForRead return null.
      Stream* reader = zip.openFile("writeTest.txt", ZipArchive::Read);
      test(reader == nullptr, "Succeeded in opening a file for read that's already open for write");
      if (reader)
         zip.closeFile(reader);
      zip.closeFile(stream);
   }
   zip.closeArchive();
}
}
