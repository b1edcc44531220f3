#ifndef _KORVANE_ZIP_UNITTESTS_ZIPTEST_H_
#define _KORVANE_ZIP_UNITTESTS_ZIPTEST_H_

// The zip archive self-tests ("Zip/Write", "Zip/Read", "Zip/Misc"). They
// work on files in "unitTests/zip" under the main script's directory: the
// baseline archive that must exist there, and the write, working and
// many-members archives they make (and leave behind).

#include "core/stringTable.h"
#include "core/unitTesting.h"
#include "core/zip/zipArchive.h"

namespace Zip
{
/// The full path of a file in the test directory, interned case-sensitively.
StringTableEntry makeTestPath(const char* fileName);

/// Shared steps of the zip tests.
class ZipTestBase : public UnitTesting::UnitTest
{
protected:
   static const char* const DefaultText;
   static const char* const ReadTestText;

   UnitTesting::MemoryTester mMemory;
   StringTableEntry mWriteFile;
   StringTableEntry mBaselineFile;
   StringTableEntry mWorkingFile;

   /// Notes the file names, marks memory and deletes the write and working files.
   void begin();
   /// The writeable-path check (directories made); false when refused.
   static bool prepareTestFile(const char* path);

   /// Writes text as a line into a member. With uniqueName (1024 bytes) a
   /// free name is made from fileName and written there.
   bool writeFile(ZipArchive* zip, const char* fileName, char* uniqueName = nullptr,
                  const char* text = DefaultText);
   /// Reads a member back and checks its CRC; false silently when it cannot
   /// be opened.
   bool testReadFile(ZipArchive* zip, const char* fileName);
};

class ZipTestWrite : public ZipTestBase
{
public:
   void run() override;

private:
   void testWriting(const char* zipFile, ZipArchive::AccessMode mode);
   void testWritingTons(const char* zipFile);
};

class ZipTestRead : public ZipTestBase
{
public:
   void run() override;

private:
   void testReading(const char* zipFile);
   void testReadWrite(const char* zipFile);
   bool makeTestZip();
};

class ZipTestMisc : public ZipTestBase
{
public:
   void run() override;

private:
   bool makeTestZip();
};
}

#endif
