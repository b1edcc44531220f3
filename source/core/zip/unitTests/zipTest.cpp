// Shared steps of the zip archive self-tests.

#include "core/zip/unitTests/zipTest.h"

#include "core/crc.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformFileIO.h"

namespace Zip
{
const char* const ZipTestBase::DefaultText = "This is a test of writing to a file.";
const char* const ZipTestBase::ReadTestText =
   "This is a test file for reading from a zip created with the zip code.\r\nIt is pointless by itself, but needs "
   "to be long enough that it gets compressed.\r\n";

// Interning gives a pointer that stays good after the local buffer is gone.
StringTableEntry makeTestPath(const char* fileName)
{
   char path[1024];
   dSprintf(path, sizeof(path), "%s/unitTests/zip/%s", Platform::getMainDotCsDir(), fileName);
   return StringTable->insert(path, true);
}

void ZipTestBase::begin()
{
   mWriteFile = makeTestPath("zipUnitTest.zip");
   mBaselineFile = makeTestPath("zipUnitTestBaseline.zip");
   mWorkingFile = makeTestPath("zipUnitTestWorking.zip");
   // Memory is marked after the three paths are interned, so their string table entries are not
   // counted against the test.
   mMemory.mark();
   if (Platform::isFile(mWriteFile))
      dFileDelete(mWriteFile);
   if (Platform::isFile(mWorkingFile))
      dFileDelete(mWorkingFile);
}

bool ZipTestBase::prepareTestFile(const char* path)
{
   char target[1024];
   return ResourceManager && ResourceManager->prepareFileForWrite(path, target, sizeof(target));
}

bool ZipTestBase::writeFile(ZipArchive* zip, const char* fileName, char* uniqueName, const char* text)
{
   if (uniqueName)
   {
      dStrncpy(uniqueName, fileName, 1023);
      uniqueName[1023] = 0;
      // If "a.txt" is taken, "a.txt.0001" is tried next, then "a.txt.0002", each built from
      // fileName and not from the previous try.
      for (U16 count = 1; zip->findFileInfo(uniqueName); count++)
      {
         // The 16-bit count wraps from 65535 to 0, which shows that every suffix has been tried.
         if (count == 0)
         {
            fail("writeFile - got stuck in an infinite loop looking for a unique filename");
            return false;
         }
         dSprintf(uniqueName, 1024, "%s.%04x", fileName, (U32)count);
      }
      fileName = uniqueName;
   }
   Stream* stream = zip->openFile(fileName, ZipArchive::Write);
   if (!stream)
      return false;
   stream->writeLine(text);
   // Closing finishes the compressed data and clears the open-for-write mark; until then
   // testReadFile could not open the member.
   zip->closeFile(stream);
   return true;
}

bool ZipTestBase::testReadFile(ZipArchive* zip, const char* fileName)
{
   Stream* stream = zip->openFile(fileName, ZipArchive::Read);
   if (!stream)
      return false;
   const CentralDir* record = zip->findFileInfo(fileName);
   if (!record)
   {
      fail("testReadFile - File opened successfully, but couldn't find central directory. This is bad.");
      zip->closeFile(stream);
      return false;
   }

   U8 buffer[1024];
   // The running value is passed from piece to piece and is inverted once, at the comparison after
   // the loop.
   U32 crc = InitialCRC;
   bool ok = true;
   // A member of 2500 bytes is read as 1024, 1024 and 452. If the stream ends early the loop stops
   // without an error of its own, and the CRC comparison has to show the loss.
   for (U32 remaining = record->mUncompressedSize; remaining && stream->getStatus() != Stream::EOS;)
   {
      U32 piece = remaining < sizeof(buffer) ? remaining : (U32)sizeof(buffer);
      if (!stream->read(piece, buffer))
      {
         fail("testReadFile - Couldn't read from stream");
         ok = false;
         break;
      }
      crc = calculateCRC(buffer, (S32)piece, crc);
      remaining -= piece;
   }
   // Zip records hold the finished (inverted) CRC.
   if (ok && ~crc != record->mCRC32)
   {
      fail("testReadFile - File failed CRC check");
      ok = false;
   }
   zip->closeFile(stream);
   return ok;
}
}
