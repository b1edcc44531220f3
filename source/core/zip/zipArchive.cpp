/*
 * Keeps a zip archive as a tree of named entries and changes it by writing it anew on closing.
 * Opening loads the central directory into the tree, with mEntries listing the members in order.
 * Reading stacks decryption and decompression on the archive stream or on a member's temporary
 * file, while writing always goes to a temporary file, which closeFile hands to mTempFiles.
 * closeArchive then has rebuild copy the untouched members, add the temporary files and write a
 * new directory. Record flags (Dirty, OpenForWrite, Deleted) decide what each step does with a
 * member, and streams from openFile have to go back through closeFile before the archive is
 * closed.
 */
#include "core/zip/zipArchive.h"

#include "console/console.h"
#include "core/atomicFileWriter.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/zip/compressor.h"
#include "core/zip/zipCryptStream.h"
#include "core/zip/zipStatFilter.h"
#include "core/zip/zipSubStream.h"
#include "core/zip/zipTempStream.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"

// The do/while makes the macro a single statement, so it can stand under an if without braces. The
// arguments are evaluated only when verbose errors are on.
#define ZIP_VERBOSE_ERROR(...)     \
   do                              \
   {                               \
      if (isVerbose())             \
         Con::errorf(__VA_ARGS__); \
   } while (0)

namespace Zip
{
namespace
{
/// Longest member name the tree handles; longer names are cut.
const U32 MaxNameLength = 1023;
const U32 DataDescriptorSignature = 0x08074b50;
const U32 CopyPieceSize = 64 * 1024;

/// Copies name into buffer (at most MaxNameLength characters) with every
/// '\' turned into '/'.
void normaliseName(const char* name, char (&buffer)[MaxNameLength + 1])
{
   // A null name becomes an empty string, which insertEntry treats as naming no member and
   // findZipEntry resolves to the root.
   U32 length = 0;
   if (name)
      for (; name[length] && length < MaxNameLength; length++)
         buffer[length] = name[length] == '\\' ? '/' : name[length];
   buffer[length] = 0;
}

/// Copies exactly count bytes; false when they cannot all be read or written.
bool copyBytes(Stream* from, Stream* to, U32 count)
{
   if (!count)
      return true;
   U8* piece = static_cast<U8*>(dMalloc(getMin(count, CopyPieceSize)));
   bool ok = true;
   while (count && ok)
   {
      // A count of 150000 is copied as 65536, 65536 and 18928 bytes.
      const U32 size = getMin(count, CopyPieceSize);
      ok = from->read(size, piece) && !from->isShortRead() && to->write(size, piece);
      count -= size;
   }
   dFree(piece);
   return ok;
}
}

//=============================================================================
// ZipEntry
//=============================================================================

ZipArchive::ZipEntry::~ZipEntry()
{
   if (mChildren)
   {
      mChildren->clearTables();
      delete mChildren;
   }
}

// The child's mName must be set beforehand, as it is the key in the table. The table is made with
// the first child, so a null mChildren means there are none.
void ZipArchive::ZipEntry::addChild(ZipEntry* child)
{
   if (!mChildren)
      mChildren = new SimpleHashTable<ZipEntry>(64, true);
   child->mParent = this;
   mChildren->insert(child, child->mName);
}

ZipArchive::ZipEntry* ZipArchive::ZipEntry::findChild(const char* name, bool wantDirectory) const
{
   if (!mChildren)
      return nullptr;
   // A file "a" and a directory "a" can stand under one parent, for instance from the members "a"
   // and "a/b". Walking down a path must therefore ask for the directory.
   if (wantDirectory)
      return mChildren->retreiveIf(name, [](const ZipEntry* entry) { return entry->mIsDirectory; });
   return mChildren->retreive(name);
}

// This only unlinks the child; removeEntry deletes it afterwards.
void ZipArchive::ZipEntry::removeChild(ZipEntry* child)
{
   if (mChildren)
      mChildren->removeValue(child, child->mName);
   child->mParent = nullptr;
}

//=============================================================================
// ZipArchive: life
//=============================================================================

ZipArchive::ZipArchive()
   : mStream(nullptr), mDiskStream(nullptr), mMode(Read), mRoot(nullptr), mFilename(nullptr)
{
}

ZipArchive::~ZipArchive()
{
   // Destroying an archive opened for write or read-write therefore also rebuilds it.
   closeArchive();
}

bool ZipArchive::isVerbose()
{
   return Con::getBoolVariable("$Pref::Zip::Verbose", false);
}

// The date fills the upper 16 bits and the time the lower 16, with seconds halved to fit. Year
// 124, month 4 (counted from 0), day 15 gives 44 * 512 + 5 * 32 + 15 = 22703; 13:45:30 gives 13 *
// 2048 + 45 * 32 + 15 = 28079.
U32 ZipArchive::localTimeToDOSTime(const Platform::LocalTime& time)
{
   const U32 year = time.year > 80 ? time.year - 80 : time.year;
   const U32 date = (year << 9) + ((U32)(time.month + 1) << 5) + time.monthday;
   const U32 clock = ((U32)time.hour << 11) + ((U32)time.min << 5) + time.sec / 2;
   return (date << 16) | (clock & 0xFFFF);
}

U32 ZipArchive::currentTimeToDOSTime()
{
   Platform::LocalTime time;
   Platform::getLocalTime(time);
   return localTimeToDOSTime(time);
}

void ZipArchive::setFilename(const char* fileName)
{
   // Copying before freeing allows the archive's own mFilename to be passed in.
   char* copy = fileName ? dStrdup(fileName) : nullptr;
   dFree(mFilename);
   mFilename = copy;
}

// Deleting the root ends the old tree, so the list of pointers into it is emptied too. A root that
// is not null is also how openFile and findZipEntry know that an archive is open.
void ZipArchive::resetTree()
{
   delete mRoot;
   mEntries.clear();
   mRoot = new ZipEntry;
   mRoot->mName = StringTable->insert("", true);
   mRoot->mIsDirectory = true;
   mRoot->mCD.setFilename("");
}

namespace
{
void resetEndRecord(EndOfCentralDir& record)
{
   record.mDiskNum = record.mStartCDDiskNum = 0;
   record.mNumEntriesInThisCD = record.mTotalEntriesInCD = 0;
   record.mCDSize = record.mCDOffset = 0;
   record.setZipComment(0, nullptr);
}
}

bool ZipArchive::openArchive(const char* fileName, AccessMode mode)
{
   // The cast turns a negative mode into a large number, so this one comparison refuses it as
   // well.
   if ((U32)mode > ReadWrite || !fileName)
      return false;
   // The earlier archive is closed, and rebuilt if it was writable, even when the new one then
   // fails to open.
   closeArchive();
   if (mode != Read)
   {
      // Refused as every saver refuses it, with an error naming the file:
      // a read-only file, and a pipe or a device, which the open would wait
      // on or write into.
      char destination[ResManager::MaxPathLength + 64];
      if (!Platform::resolveSaveDestination(fileName, destination, sizeof(destination)) ||
          !AtomicFileWriter::mayReplace(fileName, destination))
         return false;
   }
   mDiskStream = new FileStream;
   // The cast needs both AccessMode enums to give the same number to the same mode.
   if (!mDiskStream->open(fileName, (FileStream::AccessMode)mode))
   {
      closeArchive();
      return false;
   }
   // The name must be kept before going on, because a read-write rebuild uses it to find the file
   // to replace.
   setFilename(fileName);
   if (!openArchive(mDiskStream, mode))
   {
      closeArchive();
      return false;
   }
   return true;
}

bool ZipArchive::openArchive(Stream* stream, AccessMode mode)
{
   if ((U32)mode > ReadWrite || !stream)
      return false;
   // Opening on the archive's own file (from the named open) keeps it.
   if (mStream && stream != mDiskStream)
      closeArchive();
   mStream = stream;
   mMode = mode;
   resetTree();
   resetEndRecord(mEOCD);

   // Write mode does not look at existing content; the archive starts without members.
   if (mode == Write)
      return true;
   if (readCentralDirectory())
      return true;
   if (mode == Read)
   {
      closeArchive();
      return false;
   }
   // Read-write on something that is not a zip (or a new file): start empty.
   resetTree();
   resetEndRecord(mEOCD);
   return true;
}

void ZipArchive::closeArchive()
{
   // The rebuild must come before the cleanup below, since it copies from the old stream and from
   // the temporary files.
   if (mStream && (mMode == Write || mMode == ReadWrite))
      rebuild();

   // Stored members have already left this list, so what remains was not written out. These
   // streams point to records inside the tree and so go before it.
   for (ZipTempStream* temp : mTempFiles)
      delete temp;
   mTempFiles.clear();
   if (mDiskStream)
   {
      mDiskStream->close();
      delete mDiskStream;
      mDiskStream = nullptr;
   }
   // A stream supplied by the caller is only let go of here; just the archive's own mDiskStream is
   // closed and deleted.
   mStream = nullptr;
   dFree(mFilename);
   mFilename = nullptr;
   delete mRoot;
   mRoot = nullptr;
   mEntries.clear();
}

//=============================================================================
// ZipArchive: the directory tree
//=============================================================================

bool ZipArchive::readCentralDirectory()
{
   resetTree();
   if (!mEOCD.findInStream(mStream) || !mEOCD.read(mStream))
      return false;

   if (mEOCD.mDiskNum != mEOCD.mStartCDDiskNum || mEOCD.mNumEntriesInThisCD != mEOCD.mTotalEntriesInCD)
   {
      ZIP_VERBOSE_ERROR("ZipArchive::readCentralDirectory - %s: Zips that span multiple disks are not supported.",
                        getArchiveName());
      return false;
   }
   if (!mStream->setPosition(mEOCD.mCDOffset))
      return false;

   for (U32 i = 0; i < mEOCD.mNumEntriesInThisCD; i++)
   {
      ZipEntry* entry = new ZipEntry;
      if (!entry->mCD.read(mStream))
      {
         // This entry is not in the tree yet and must be freed here. Entries inserted before it
         // stay until openArchive resets or closes the archive.
         delete entry;
         ZIP_VERBOSE_ERROR("ZipArchive::readCentralDirectory - %s: Error reading central directory.",
                           getArchiveName());
         return false;
      }
      // The entry must not be touched after this call, as insertEntry deletes one that names a
      // directory.
      insertEntry(entry);
   }
   return true;
}

// Takes ownership of entry. For "a/b/c.txt" it finds or makes the directories "a" and "b" and
// hangs the entry under "b" as "c.txt". It returns false, with entry already deleted, when the
// name is empty or ends in '/'.
bool ZipArchive::insertEntry(ZipEntry* entry)
{
   char name[MaxNameLength + 1];
   normaliseName(entry->mCD.mFilename, name);

   ZipEntry* node = mRoot;
   char* component = name;
   for (char* slash; (slash = dStrchr(component, '/')) != nullptr; component = slash + 1)
   {
      if (slash == component)
         continue;   // empty component ("a//b", a leading '/')
      *slash = 0;
      ZipEntry* child = node->findChild(component, true);
      if (!child)
      {
         child = new ZipEntry;
         child->mName = StringTable->insert(component, true);
         child->mIsDirectory = true;
         // The record name of a directory is its path with a trailing '/'.
         *slash = '/';
         // The character after the slash is replaced for a moment, so that name reads "a/b/" while
         // directory "b" of "a/b/c.txt" gets its record name. It must be restored before the walk
         // goes on to "c.txt".
         const char saved = slash[1];
         slash[1] = 0;
         child->mCD.setFilename(name);
         slash[1] = saved;
         *slash = 0;
         node->addChild(child);
      }
      *slash = '/';
      node = child;
   }

   if (!*component)
   {
      // The record named a directory: only its nodes stay.
      delete entry;
      return false;
   }
   entry->mName = StringTable->insert(component, true);
   entry->mIsDirectory = false;
   node->addChild(entry);
   // The order of this list is the order in which writeRebuilt copies old members and lists the
   // records in the directory.
   mEntries.push_back(entry);
   return true;
}

// "a/b" may give a file or a directory, "a/" gives the directory itself and an empty name gives
// the root. Callers that want a member have to check mIsDirectory.
ZipArchive::ZipEntry* ZipArchive::findZipEntry(const char* fileName)
{
   if (!mRoot || !fileName)
      return nullptr;
   char name[MaxNameLength + 1];
   normaliseName(fileName, name);

   ZipEntry* node = mRoot;
   char* component = name;
   for (char* slash; (slash = dStrchr(component, '/')) != nullptr; component = slash + 1)
   {
      if (slash == component)
         continue;
      *slash = 0;
      node = node->findChild(component, true);
      if (!node)
         return nullptr;
   }
   return *component ? node->findChild(component) : node;
}

// A member marked Deleted is still found here, so callers that care must look at mInternalFlags,
// as addFile does.
const CentralDir* ZipArchive::findFileInfo(const char* fileName)
{
   ZipEntry* entry = findZipEntry(fileName);
   return entry && !entry->mIsDirectory ? &entry->mCD : nullptr;
}

void ZipArchive::removeEntry(ZipEntry* entry)
{
   if (!entry || entry == mRoot)
      return;
   AssertFatal(!entry->mChildren, "ZipArchive::removeEntry - only members are removed");
   // A temporary file is matched by the address of its record, which lies inside the entry. It has
   // to go before the entry does, or it would point to freed memory.
   for (U32 i = 0; i < (U32)mTempFiles.size(); i++)
   {
      if (mTempFiles[i]->getCentralDir() == &entry->mCD)
      {
         delete mTempFiles[i];
         mTempFiles.erase(i);
         break;
      }
   }
   for (U32 i = 0; i < (U32)mEntries.size(); i++)
   {
      if (mEntries[i] == entry)
      {
         mEntries.erase(i);
         break;
      }
   }
   if (entry->mParent)
      entry->mParent->removeChild(entry);
   delete entry;
}

ZipTempStream* ZipArchive::findTempFile(const CentralDir* record) const
{
   for (ZipTempStream* temp : mTempFiles)
      if (temp->getCentralDir() == record)
         return temp;
   return nullptr;
}

//=============================================================================
// ZipArchive: members
//=============================================================================

Stream* ZipArchive::openFileForRead(const CentralDir* record)
{
   // An archive opened for write alone does not give members back, not even those just written.
   if (!mStream || !record || (mMode != Read && mMode != ReadWrite))
      return nullptr;
   if (record->mInternalFlags & (CentralDir::Deleted | CentralDir::OpenForWrite))
      return nullptr;
   const char* memberName = record->mFilename ? record->mFilename : "";

   Stream* source;
   // A dirty member's data is in its temporary file, and its mLocalHeadOffset is not set until
   // writeRebuilt has stored it.
   if (record->mInternalFlags & CentralDir::Dirty)
   {
      ZipTempStream* temp = findTempFile(record);
      if (!temp)
      {
         ZIP_VERBOSE_ERROR("ZipArchive::openFile - %s: %s is dirty, but no temporary file found?", getArchiveName(),
                           memberName);
         return nullptr;
      }
      if (!temp->rewind())
      {
         ZIP_VERBOSE_ERROR("ZipArchive::openFile - %s: %s is dirty, but could not rewind temporary file?",
                           getArchiveName(), memberName);
         return nullptr;
      }
      source = temp;
   }
   else
   {
      if (!mStream->setPosition(record->mLocalHeadOffset))
      {
         ZIP_VERBOSE_ERROR("ZipArchive::openFile - %s: Could not locate local header for file %s", getArchiveName(),
                           memberName);
         return nullptr;
      }
      // The local header is read to bring the stream to the first data byte, past a name and extra
      // block of any length. The sizes, method and flags used below come from the central record.
      FileHeader local;
      if (!local.read(mStream))
      {
         ZIP_VERBOSE_ERROR("ZipArchive::openFile - %s: Could not read local header for file %s", getArchiveName(),
                           memberName);
         return nullptr;
      }
      source = mStream;
   }

   ZipCryptRStream* crypt = nullptr;
   if (record->mFlags & FlagEncrypted)
   {
      if (record->mCompressMethod == MethodAES)
         Con::errorf("ZipArchive::openFile - %s: File %s is AES encrypted, but AES is not supported in this version.",
                     getArchiveName(), memberName);
      else
      {
         crypt = new ZipCryptRStream;
         crypt->setPassword(getDefaultPassword());
         // The sum is made in 64 bits so that it cannot wrap: position 0xFFFFFF00 plus size 0x200
         // is 0x100000100, which is then limited to 0xFFFFFFFF.
         const U64 end = (U64)source->getPosition() + record->mCompressedSize;
         crypt->setEnd(end > 0xFFFFFFFF ? 0xFFFFFFFF : (U32)end);
         // The check byte tells a wrong password from a right one.
         crypt->setCheckByte((record->mFlags & FlagDataDescriptor) ? (U8)(record->mModTime >> 8)
                                                                     : (U8)(record->mCRC32 >> 24));
         if (!crypt->attachStream(source))
         {
            delete crypt;
            ZIP_VERBOSE_ERROR("ZipArchive::openFile - %s: Could not decrypt file %s", getArchiveName(), memberName);
            return nullptr;
         }
         source = crypt;
      }
   }

   Compressor* compressor = Compressor::findCompressor(record->mCompressMethod);
   if (!compressor)
   {
      ZIP_VERBOSE_ERROR("ZipArchive::openFile - %s: Unsupported compression method (%d) for file %s",
                        getArchiveName(), (S32)record->mCompressMethod, memberName);
      // crypt is null for a member that is not encrypted, and deleting null does nothing. The
      // source below it belongs to the archive and is left alone.
      delete crypt;
      return nullptr;
   }
   Stream* stream = compressor->createReadStream(record, source);
   if (!stream)
   {
      ZIP_VERBOSE_ERROR("ZipArchive::openFile - %s: Could not read file %s", getArchiveName(), memberName);
      delete crypt;
      return nullptr;
   }
   // The caller gets the outermost filter of the chain and must return it to closeFile, which
   // deletes the filters one by one.
   return stream;
}

Stream* ZipArchive::openFile(const char* fileName, AccessMode mode)
{
   if (!mRoot || !fileName)
      return nullptr;
   if (mode == Read)
   {
      ZipEntry* entry = findZipEntry(fileName);
      return entry && !entry->mIsDirectory ? openFileForRead(&entry->mCD) : nullptr;
   }
   if (mode == Write)
   {
      ZipEntry* entry = findZipEntry(fileName);
      if (entry && !entry->mIsDirectory)
      {
         if (entry->mCD.mInternalFlags & CentralDir::OpenForWrite)
         {
            ZIP_VERBOSE_ERROR("ZipArchive::openFile - File %s is already open", fileName);
            return nullptr;
         }
         // The old member goes before the new one is made, so if creation fails the archive holds
         // neither.
         removeEntry(entry);
      }
      return createNewFile(fileName, Compressor::findCompressor(MethodDeflate));
   }
   ZIP_VERBOSE_ERROR(
      "ZipArchive::openFile - Files within zips can only be opened as read or write, but not both at the same time.");
   return nullptr;
}

// Builds the chain that the caller writes into: statistics filter, compressor, temporary file. The
// entry is in the tree from the start, so a failure after that point has to take it out again.
Stream* ZipArchive::createNewFile(const char* fileName, Compressor* compressor)
{
   if (!compressor)
      return nullptr;
   ZipEntry* entry = new ZipEntry;
   entry->mCD.setFilename(fileName);
   // A name such as "folder/" ends here; insertEntry has already deleted the entry.
   if (!insertEntry(entry))
      return nullptr;

   // Until closeFile puts it into mTempFiles the temporary file is unknown to removeEntry, so the
   // failure paths below delete it themselves.
   ZipTempStream* temp = new ZipTempStream(&entry->mCD);
   if (!temp->open())
   {
      delete temp;
      removeEntry(entry);
      return nullptr;
   }
   Stream* writer = compressor->createWriteStream(&entry->mCD, temp);
   if (!writer)
   {
      delete temp;
      removeEntry(entry);
      return nullptr;
   }
   // The filter stands before the compressor and so sees the bytes as the caller wrote them, which
   // is what the record's CRC must cover.
   ZipStatFilter* stats = new ZipStatFilter(&entry->mCD);
   stats->attachStream(writer);
   entry->mCD.mCompressMethod = (U16)compressor->getMethod();
   entry->mCD.mInternalFlags |= CentralDir::OpenForWrite;
   return stats;
}

// Takes apart a chain made by openFile from the outside in. For a written member it then fills in
// the record and hands the temporary file to the archive.
void ZipArchive::closeFile(Stream* stream)
{
   if (!stream)
      return;
   bool written = true;
   Stream* walk = stream;
   while (FilterStream* filter = dynamic_cast<FilterStream*>(walk))
   {
      // The inner stream is fetched first because detaching and deleting the filter would lose the
      // way to it.
      Stream* inner = filter->getStream();
      // finish has to run while the deflater is still attached to the stream below. It stands left
      // of && so that it is called even after an earlier failure.
      if (ZipSubWStream* deflater = dynamic_cast<ZipSubWStream*>(filter))
         written = deflater->finish() && written;
      filter->detachStream();
      delete filter;
      walk = inner;
   }

   ZipTempStream* temp = dynamic_cast<ZipTempStream*>(walk);
   CentralDir* record = temp ? temp->getCentralDir() : nullptr;
   // Readers stop here. The archive's stream is no temporary file, and a temporary file being read
   // back has no open-for-write mark, so both stay in place for later use.
   if (!record || !(record->mInternalFlags & CentralDir::OpenForWrite))
      return;
   record->mInternalFlags &= ~CentralDir::OpenForWrite;

   if (!written || !temp->flush())
   {
      // A member whose data did not all reach its temporary file is dropped
      // rather than stored damaged.
      ZIP_VERBOSE_ERROR("ZipArchive::closeFile - %s: Could not write file %s", getArchiveName(),
                        record->mFilename ? record->mFilename : "");
      // The temporary file has not joined mTempFiles yet, so removeEntry would not free it.
      delete temp;
      for (ZipEntry* entry : mEntries)
         if (&entry->mCD == record)
         {
            // removeEntry erases from the list being walked, so the loop must end straight after
            // it.
            removeEntry(entry);
            break;
         }
      return;
   }

   const U32 dosTime = currentTimeToDOSTime();
   // The temporary file holds just the compressed data without a header, so its size is the
   // compressed size.
   record->mCompressedSize = temp->getStreamSize();
   // Closed until it is read back or copied into the rebuilt archive.
   temp->park();
   record->mInternalFlags |= CentralDir::Dirty;
   record->mVersionMadeBy = 18;
   record->mExtractVer = 20;
   // Takes the halves apart as localTimeToDOSTime joined them, time below and date above.
   record->mModTime = (U16)(dosTime & 0xFFFF);
   record->mModDate = (U16)(dosTime >> 16);
   // From here the archive owns the temporary file, and openFileForRead and writeRebuilt find it
   // through this list.
   mTempFiles.push_back(temp);
}

bool ZipArchive::deleteFile(const char* fileName)
{
   if (mMode != Write && mMode != ReadWrite)
      return false;
   ZipEntry* entry = findZipEntry(fileName);
   if (!entry || entry->mIsDirectory)
      return false;
   // The entry is only marked. openFileForRead refuses it from now on, and writeRebuilt leaves it
   // out of the new directory.
   entry->mCD.mInternalFlags |= CentralDir::Deleted;
   return true;
}

bool ZipArchive::addFile(const char* sourceFileName, const char* zipFileName, bool replace)
{
   if (!ResourceManager || !mRoot)
      return false;
   Stream* source = ResourceManager->openStream(sourceFileName);
   if (!source)
      return false;

   bool result = false;
   const CentralDir* existing = findFileInfo(zipFileName);
   // A live member of that name is kept when replace is false, and the result is then false. One
   // marked Deleted does not block the new file.
   if (replace || !existing || (existing->mInternalFlags & CentralDir::Deleted))
   {
      Stream* member = openFile(zipFileName, Write);
      if (member)
      {
         result = member->copyFrom(source);
         // closeFile may drop the member itself, so the entry is looked up again below instead of
         // being kept from before.
         closeFile(member);
         // A partial copy is not kept.
         if (!result)
            if (ZipEntry* entry = findZipEntry(zipFileName))
               if (!entry->mIsDirectory)
                  removeEntry(entry);
      }
   }
   ResourceManager->closeStream(source);
   return result;
}

bool ZipArchive::extractFile(const char* zipFileName, const char* destinationFileName, bool* crcFail)
{
   if (crcFail)
      *crcFail = false;
   ZipEntry* entry = findZipEntry(zipFileName);
   if (!entry || entry->mIsDirectory || !ResourceManager)
      return false;

   FileStream destination;
   if (!ResourceManager->openFileForWrite(destination, destinationFileName, File::Write))
      return false;
   Stream* member = openFileForRead(&entry->mCD);
   if (!member)
   {
      destination.close();
      dFileDelete(destinationFileName);
      return false;
   }

   // The CRC of the extracted data is gathered in a scratch record, so the member's own record
   // keeps the value to compare with.
   CentralDir scratch;
   ZipStatFilter stats(&scratch);
   stats.attachStream(member);
   bool result = destination.copyFrom(&stats);
   // stats is a local object that only borrows member, so it lets go before closeFile deletes that
   // chain.
   stats.detachStream();
   // crcFail is set only when the whole copy worked and the CRC differs, so a false result with
   // crcFail still false means another kind of failure.
   if (result && scratch.mCRC32 != entry->mCD.mCRC32)
   {
      if (crcFail)
         *crcFail = true;
      result = false;
      ZIP_VERBOSE_ERROR("ZipArchive::extractFile - CRC failure extracting file %s", zipFileName);
   }
   closeFile(member);
   // flush stands first so that it runs whatever the result so far, and its own failure also
   // counts.
   result = destination.flush() && result;
   destination.close();
   // Data that failed its check is not left behind as if it were good.
   if (!result)
      dFileDelete(destinationFileName);
   return result;
}

//=============================================================================
// ZipArchive: rebuilding
//=============================================================================

bool ZipArchive::rebuild()
{
   if (mMode == Write)
   {
      // Written in place: the archive's file (emptied when it was opened) or
      // the stream it was opened on.
      if (writeRebuilt(mStream))
         return true;
      ZIP_VERBOSE_ERROR("ZipArchive::closeArchive - %s: Could not write the archive", getArchiveName());
      return false;
   }

   // An archive opened read-write on a caller's stream has no name, so there is no file to replace
   // and its changes are not written.
   if (!mFilename)
      return false;
   // A file of this rebuild's own beside the archive, made exclusively and
   // held while it is written, replaces the archive only once it is whole:
   // another process rebuilding the same archive meanwhile never writes
   // into it.
   AtomicFileWriter output;
   if (!output.openChecked(mFilename))
   {
      ZIP_VERBOSE_ERROR("ZipArchive::closeArchive - %s: Could not create a file beside it", getArchiveName());
      return false;
   }
   bool ok = writeRebuilt(&output);
   if (ok)
   {
      // The old file goes out of use before the new one takes its name;
      // the rename replaces it in one step, so the archive is never missing.
      if (mDiskStream)
      {
         mDiskStream->close();
         delete mDiskStream;
         mDiskStream = nullptr;
      }
      // mStream may have pointed to the disk stream just deleted; null keeps closeArchive from
      // using it again.
      mStream = nullptr;
      ok = output.commit();
   }
   if (!ok)
      ZIP_VERBOSE_ERROR("ZipArchive::closeArchive - %s: Could not write the archive; it is left as it was",
                        getArchiveName());
   return ok;
}

ZipArchive::RawCopy ZipArchive::copyRawMember(ZipEntry* entry, Stream* output)
{
   CentralDir& record = entry->mCD;
   FileHeader local;
   Stream* window = nullptr;
   // Reading the old local header leaves the stream at the member's data. The stored compressor is
   // used whatever the real method is, so the bytes pass through still compressed or encrypted.
   if (mStream->setPosition(record.mLocalHeadOffset) && local.read(mStream))
   {
      // The window checks that the member's data lies inside the archive.
      Compressor* stored = Compressor::findCompressor(MethodStored);
      window = stored ? stored->createReadStream(&record, mStream) : nullptr;
   }
   if (!window)
   {
      ZIP_VERBOSE_ERROR("ZipArchive::closeArchive - %s: Could not read file %s; it is left out", getArchiveName(),
                        record.mFilename ? record.mFilename : "");
      return RawCopySkipped;
   }

   // The header is made from the central record, so it carries the CRC and
   // sizes even when the source header left them to a data descriptor. An
   // encrypted member keeps its descriptor flag (its password check depends
   // on it) and gets a descriptor written after its data.
   const bool keepDescriptor = (record.mFlags & FlagDataDescriptor) && (record.mFlags & FlagEncrypted);
   FileHeader header(record);
   header.mHeaderSig = LocalHeaderSignature;
   if (!keepDescriptor)
      header.mFlags &= ~FlagDataDescriptor;

   // The offset has to be taken before the header is written, as the directory must point to the
   // header's first byte.
   const U32 headerOffset = output->getPosition();
   bool ok = header.write(output) && copyBytes(window, output, record.mCompressedSize);
   closeFile(window);
   // The descriptor is four 32-bit values, 16 bytes in all: signature, CRC, compressed size and
   // uncompressed size.
   if (ok && keepDescriptor)
      ok = output->write(DataDescriptorSignature) && output->write(record.mCRC32) &&
           output->write(record.mCompressedSize) && output->write(record.mUncompressedSize);
   // Unlike an unreadable source header, this ends the rebuild, because part of the member may
   // already be in the output.
   if (!ok)
      return RawCopyFailed;
   // The old offset was needed to find the source data, so it is replaced only now that the copy
   // is complete.
   record.mLocalHeadOffset = headerOffset;
   return RawCopyDone;
}

bool ZipArchive::writeRebuilt(Stream* output)
{
   // Members read from the archive, copied as they are.
   for (ZipEntry* entry : mEntries)
   {
      const U32 flags = entry->mCD.mInternalFlags;
      // Dirty members follow from their temporary files in the next loop. Members still open for
      // write are not stored at all.
      if (flags & (CentralDir::Dirty | CentralDir::OpenForWrite))
         continue;
      switch (copyRawMember(entry, output))
      {
      case RawCopyDone:
         break;
      case RawCopySkipped:
         // Left out of the new directory rather than listed with bad data.
         entry->mCD.mInternalFlags |= CentralDir::Deleted;
         break;
      case RawCopyFailed:
         return false;
      }
   }

   // Members written since the archive was opened.
   while (mTempFiles.size())
   {
      ZipTempStream* temp = mTempFiles.front();
      CentralDir* record = temp->getCentralDir();
      FileHeader header(*record);
      header.mHeaderSig = LocalHeaderSignature;
      const U32 offset = output->getPosition();
      // The file is rewound before copying because its position is wherever the last use left it.
      // On failure it stays in mTempFiles, and closeArchive frees it.
      if (!header.write(output) || !temp->rewind() ||
          !copyBytes(temp, output, temp->getStreamSize()))
         return false;
      record->mLocalHeadOffset = offset;
      mTempFiles.erase(0U);
      delete temp;
   }

   // The central directory and the end record.
   const U32 start = output->getPosition();
   U32 count = 0;
   for (ZipEntry* entry : mEntries)
   {
      if (entry->mCD.mInternalFlags & (CentralDir::Deleted | CentralDir::OpenForWrite))
         continue;
      // The count is checked before the record is written, so 65535 records fit the 16-bit field
      // and one more makes the rebuild fail.
      if (count == 0xFFFF)
      {
         ZIP_VERBOSE_ERROR("ZipArchive::closeArchive - %s: More than 65,535 members", getArchiveName());
         return false;
      }
      if (!entry->mCD.write(output))
         return false;
      count++;
   }
   mEOCD.mDiskNum = 0;
   mEOCD.mStartCDDiskNum = 0;
   mEOCD.mNumEntriesInThisCD = (U16)count;
   mEOCD.mTotalEntriesInCD = (U16)count;
   // The size is measured after the last record and before the end record. With the directory
   // starting at 5000 and the position now at 5300, the size is 300 and the offset 5000.
   mEOCD.mCDSize = output->getPosition() - start;
   mEOCD.mCDOffset = start;
   return mEOCD.write(output);
}
}
