#ifndef _KORVANE_ZIP_ZIPARCHIVE_H_
#define _KORVANE_ZIP_ZIPARCHIVE_H_

// A zip archive: read, written, or read and written and then rebuilt.
//
// Reading finds the end record, reads the central directory into a tree of
// entries (names split at '/', a '\' taken as '/') and opens members as
// chains of filter streams over the archive's stream: the compressor's
// reader, then a decrypting stream for encrypted members. Every reader
// keeps its own place in the archive stream, so readers of several members
// may be used in turn.
//
// Members written while the archive is open go to temporary files; closing
// an archive opened for writing, or for reading and writing, writes the
// whole file anew: the untouched members copied raw, then the new ones, then
// the central directory. A read-write archive is rebuilt whole into a
// temporary file of its own beside it (AtomicFileWriter), which then
// replaces the archive in one rename; a rebuild that fails leaves the
// archive as it was.
//
// Errors go to the console only while "$Pref::Zip::Verbose" is true, except
// the refusal of AES-encrypted members, which always prints.

#include "core/tSimpleHashTable.h"
#include "core/tVector.h"
#include "core/zip/centralDir.h"
#include "platform/platformTime.h"

class Stream;
class FileStream;

namespace Zip
{
class ZipTempStream;
class Compressor;

class ZipArchive
{
public:
   enum AccessMode
   {
      Read = 0,
      Write = 1,
      ReadWrite = 2
   };

   /// One node of the directory tree.
   struct ZipEntry
   {
      ZipEntry* mParent;
      StringTableEntry mName;   ///< one path component, interned case-sensitively
      bool mIsDirectory;
      CentralDir mCD;
      /// Children by exact name, newest first; directories only.
      SimpleHashTable<ZipEntry>* mChildren;

      ZipEntry() : mParent(nullptr), mName(nullptr), mIsDirectory(false), mChildren(nullptr) {}
      ~ZipEntry();
      ZipEntry(const ZipEntry&) = delete;
      ZipEntry& operator=(const ZipEntry&) = delete;

      void addChild(ZipEntry* child);
      /// The newest child of that name (a directory when wantDirectory).
      ZipEntry* findChild(const char* name, bool wantDirectory = false) const;
      void removeChild(ZipEntry* child);
   };

   ZipArchive();
   virtual ~ZipArchive();
   ZipArchive(const ZipArchive&) = delete;
   ZipArchive& operator=(const ZipArchive&) = delete;

   virtual bool openArchive(const char* fileName, AccessMode mode = Read);
   virtual bool openArchive(Stream* stream, AccessMode mode = Read);
   /// Rebuilds an archive opened for writing, then releases everything.
   /// Member streams must be closed before.
   virtual void closeArchive();

   /// A member opened for reading or writing (not both); null on failure.
   virtual Stream* openFile(const char* fileName, AccessMode mode = Read);
   /// Takes a member stream apart; a written member's record is completed.
   virtual void closeFile(Stream* stream);

   /// A read stream on a member's record; null when it cannot be read.
   Stream* openFileForRead(const CentralDir* record);

   ZipEntry* findZipEntry(const char* fileName);
   /// The record of a member, or null (directories have none).
   const CentralDir* findFileInfo(const char* fileName);

   bool deleteFile(const char* fileName);
   bool addFile(const char* sourceFileName, const char* zipFileName, bool replace = true);
   bool extractFile(const char* zipFileName, const char* destinationFileName, bool* crcFail = nullptr);

   void setFilename(const char* fileName);
   const char* getFilename() const { return mFilename; }
   AccessMode getMode() const { return mMode; }
   bool isOpen() const { return mStream != nullptr; }

   /// The file members in the order they were added to the tree.
   U32 getEntryCount() const { return mEntries.size(); }
   const CentralDir* getEntryRecord(U32 index) const
   {
      return index < (U32)mEntries.size() ? &mEntries[index]->mCD : nullptr;
   }

   EndOfCentralDir& getEndOfCentralDir() { return mEOCD; }

   static bool isVerbose();
   static U32 localTimeToDOSTime(const Platform::LocalTime& time);
   static U32 currentTimeToDOSTime();

protected:
   Stream* mStream;
   FileStream* mDiskStream;
   AccessMode mMode;
   EndOfCentralDir mEOCD;
   ZipEntry* mRoot;
   Vector<ZipEntry*> mEntries;
   char* mFilename;
   Vector<ZipTempStream*> mTempFiles;

   const char* getArchiveName() const { return mFilename ? mFilename : "<no filename>"; }

   bool readCentralDirectory();
   void resetTree();
   /// Files a read or new record under its name; the entry is deleted when
   /// the name is a directory only. False when the entry is not kept.
   bool insertEntry(ZipEntry* entry);
   void removeEntry(ZipEntry* entry);
   Stream* createNewFile(const char* fileName, Compressor* compressor);
   ZipTempStream* findTempFile(const CentralDir* record) const;

   bool rebuild();
   bool writeRebuilt(Stream* output);
   enum RawCopy
   {
      RawCopyDone,
      RawCopySkipped,   ///< the member could not be read; nothing was written
      RawCopyFailed,    ///< the copy broke off
   };
   RawCopy copyRawMember(ZipEntry* entry, Stream* output);
};
}

#endif
