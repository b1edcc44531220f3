// "Zip/Misc": a member of a copy of the baseline extracted and deleted, and
// the archive rebuilt without it.

#include "core/zip/unitTests/zipTest.h"

#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformFileIO.h"

namespace Zip
{
bool ZipTestMisc::makeTestZip()
{
   FileStream source, copy;
   if (!source.open(mBaselineFile, FileStream::Read))
   {
      fail("Failed to open baseline zip for read");
      return false;
   }
   if (!ResourceManager || !ResourceManager->openFileForWrite(copy, mWorkingFile, FileStream::Write))
   {
      fail("Failed to open working zip for write");
      return false;
   }
   if (!copy.copyFrom(&source))
   {
      fail("Failed to copy baseline zip");
      return false;
   }
   return true;
}

void ZipTestMisc::run()
{
   begin();
   test(makeTestZip(), "Failed to create test zip");

   ZipArchive* zip = new ZipArchive;
   if (!zip->openArchive(mWorkingFile, ZipArchive::ReadWrite))
   {
      fail("Unable to open zip file");
      delete zip;
      return;
   }
   Stream* both = zip->openFile("readWriteTest.txt", ZipArchive::ReadWrite);
   if (both)
      zip->closeFile(both);
   test(both == nullptr, "File opened successfully as read/write");
   const U32 originalSize = Platform::getFileSize(mWorkingFile);

   if (zip->getEntryCount() == 0)
      fail("Baseline zip has no files.");
   else
   {
      // The largest member (the first of equals).
      const CentralDir* largest = zip->getEntryRecord(0);
      for (U32 i = 1; i < zip->getEntryCount(); i++)
         if (zip->getEntryRecord(i)->mUncompressedSize > largest->mUncompressedSize)
            largest = zip->getEntryRecord(i);
      char member[1024];
      dStrncpy(member, largest->mFilename ? largest->mFilename : "", sizeof(member) - 1);
      member[sizeof(member) - 1] = 0;
      const char* slash = dStrrchr(member, '/');
      StringTableEntry extracted = makeTestPath(slash ? slash + 1 : member);

      test(prepareTestFile(extracted) && zip->extractFile(member, extracted), "Failed to extract file.");
      test(zip->deleteFile(member), "ZipArchive::deleteFile() failed?!");
      zip->closeArchive();
      if (!zip->openArchive(mWorkingFile, ZipArchive::ReadWrite))
      {
         fail("Unable to re-open zip file?!");
         delete zip;
         return;
      }
      test(Platform::getFileSize(mWorkingFile) != originalSize, "Zip file size didn't change when deleting a file ?!");
   }
   zip->closeArchive();
   delete zip;

   // Writing the working file and the extracted member files them with the
   // resource manager, whose entries stay for good; the check leaves those
   // out, so what it reports was made and not freed by the zip code.
   test(mMemory.check(), "Zip misc test leaked memory! (Unless it says it's from the Resource Manager above, see "
                         "comments in core/zip/unitTests/zipTestMisc)");
}
}
