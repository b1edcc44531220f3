/*
 * Keeps one entry per known file, finds entries by directory and name, and loads, shares and
 * discards the instances made from them. A look-up goes through the hash dictionary; a load then
 * opens the entry's stream, from disk or through the archive hooks, and hands it to the create
 * function registered for the extension. Lock counts decide how long an instance stays: the last
 * unlock moves its entry to the purge list, and the instance lives on there until a purge or a new
 * load. Every entry is also on a second list that the manager walks when it is destroyed. The
 * dictionary's change count ties the remembered last look-up to the current state of the table.
 */
#include "core/resManager.h"
#include "platform/platformMemory.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/crc.h"
#include "core/fileStream.h"
#include "core/filterStream.h"
#include "core/frameAllocator.h"
#include "core/stream.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"

// Null until ResManager::create and again after ResManager::destroy.
ResManager* ResourceManager = nullptr;

const char* ResManager::smExcludedDirectories = ".svn;CVS";
// The hooks are tested for null before they are called, so the manager also works when no archive
// code has filled them in.
ResManager::ArchiveHooks ResManager::smArchiveHooks;

namespace
{
/// Extensions whose CRC is always computed when they load.
const char* const gAlwaysCRCExtensions[] = {".ter", ".dif", ".dts"};

/// Room for a directory of MaxPathLength characters, '/', and a file name.
const U32 FileNameBufferSize = 2 * (ResManager::MaxPathLength + 1);

/// Splits a file name at its last '/'. The directory (null without '/') is
/// copied into dirBuffer; false when it is longer than MaxPathLength.
/// A full path with '/' separators only: its own absolute form, the same
/// whatever the current directory.
bool isPlainFullPath(const char* path)
{
   return Platform::isFullPath(path) && !dStrchr(path, '\\');
}

// For "a/b/c.ter" the directory is "a/b" and the name "c.ter". The directory points into dirBuffer
// and the name into fileName, so both must outlive the results. A name with its only '/' in front
// gives an empty directory, not a null one.
bool splitFileName(const char* fileName, char* dirBuffer, const char*& directory, const char*& name)
{
   const char* slash = dStrrchr(fileName, '/');
   if (!slash)
   {
      directory = nullptr;
      name = fileName;
      return true;
   }
   U32 dirLen = (U32)(slash - fileName);
   if (dirLen > ResManager::MaxPathLength)
      return false;
   dMemcpy(dirBuffer, fileName, dirLen);
   dirBuffer[dirLen] = 0;
   directory = dirBuffer;
   name = slash + 1;
   return true;
}
}

//=============================================================================
// ResourceObject
//=============================================================================

ResourceObject::ResourceObject()
   : mPrev(nullptr), mNext(nullptr), mNextEntry(nullptr), mNextResource(nullptr), mPrevResource(nullptr), mFlags(0),
     mPath(nullptr), mName(nullptr), mZipPath(nullptr), mZipName(nullptr), mFileOffset(0), mFileSize(0),
     mCompressedFileSize(0), mInstance(nullptr), mLockCount(0), mCRC(InitialCRC), mZipArchive(nullptr),
     mCentralDir(nullptr), mDiskPath(nullptr), mDiskName(nullptr)
{
}

ResourceObject::~ResourceObject()
{
   AssertWarn(!mInstance, "ResourceObject - deleted with its instance still loaded");
   // A member's share of its archive goes with it.
   if ((mFlags & ZipMember) && mZipArchive && ResManager::getArchiveHooks().releaseMember)
      ResManager::getArchiveHooks().releaseMember(mZipArchive);
}

// Takes the entry off the purge list only; the list of all entries uses mPrevResource and
// mNextResource. Clearing both links makes a second call harmless, so callers need not know
// whether the entry was listed.
void ResourceObject::unlink()
{
   if (mPrev)
      mPrev->mNext = mNext;
   if (mNext)
      mNext->mPrev = mPrev;
   mPrev = mNext = nullptr;
}

// Moves this entry directly behind the given one, leaving its old place first. The given entry
// must be another one, normally the list head.
void ResourceObject::linkAfter(ResourceObject* entry)
{
   unlink();
   mPrev = entry;
   mNext = entry->mNext;
   if (mNext)
      mNext->mPrev = this;
   entry->mNext = this;
}

// Works on an entry without an instance too, since deleting null does nothing. The pointers are
// cleared afterwards because the manager's destructor calls this twice for an entry, and the
// second call must find nothing left to delete.
void ResourceObject::destroyInstance()
{
   delete mInstance;
   mInstance = nullptr;

   // Only the .zip file's own entry owns its archive; members share it.
   if ((mFlags & LooseFile) && !(mFlags & ZipMember) && mZipArchive)
   {
      const ResManager::ArchiveHooks& hooks = ResManager::getArchiveHooks();
      AssertFatal(hooks.deleteArchive, "ResourceObject::destroyInstance - an archive without the archive code");
      if (hooks.deleteArchive)
         hooks.deleteArchive(mZipArchive);
      mZipArchive = nullptr;
   }
}

// A null argument leaves that half of the spelling as it was. So does a directory that is too
// long, before or after being made absolute; getDiskFileName then falls back on the key path if no
// disk path was set.
void ResourceObject::setDiskSpelling(const char* directory, const char* fileName)
{
   if (directory)
   {
      char buffer[ResManager::MaxPathLength + 2];
      if (dStrlen(directory) <= ResManager::MaxPathLength)
      {
         Platform::makeFullPathName(directory, buffer, sizeof(buffer));
         if (dStrlen(buffer) <= ResManager::MaxPathLength)
            mDiskPath = StringTable->insert(buffer, true);
      }
   }
   if (fileName)
      mDiskName = StringTable->insert(fileName, true);
}

// Prefers the disk spelling and falls back on the key texts, each half on its own. With a
// directory, a result that does not fit is refused rather than cut, and the buffer then holds an
// empty string.
bool ResourceObject::getDiskFileName(char* buffer, U32 size) const
{
   if (!size)
      return false;
   buffer[0] = 0;
   const char* dir = mDiskPath ? mDiskPath : mPath;
   const char* file = mDiskName ? mDiskName : mName;
   if (!file)
      return false;
   if (!dir)
   {
      // Entries filed without a directory are relative to the current one.
      Platform::makeFullPathName(file, buffer, size);
      return true;
   }
   U32 dirLen = dStrlen(dir);
   U32 fileLen = dStrlen(file);
   // Counts the '/' and the final zero: "data" and "a.ter" need 4 + 1 + 5 + 1 = 11 bytes.
   if (dirLen + 1 + fileLen + 1 > size)
      return false;
   dMemcpy(buffer, dir, dirLen);
   buffer[dirLen] = '/';
   dMemcpy(buffer + dirLen + 1, file, fileLen + 1);
   return true;
}

// Entries filed without a directory get false here, even though getDiskFileName can build a name
// for them.
bool ResourceObject::getFileTimes(U64* createTime, U64* modifyTime) const
{
   if (!mPath || !mName)
      return false;
   char fileName[FileNameBufferSize];
   if (!getDiskFileName(fileName, sizeof(fileName)))
      return false;
   return Platform::getFileTimes(fileName, createTime, modifyTime);
}

//=============================================================================
// ResDictionary
//=============================================================================

ResDictionary::ResDictionary() : mEntryCount(0), mHashTableSize(InitialSize), mChangeCount(0)
{
   mHashTable = static_cast<ResourceObject**>(dMalloc(mHashTableSize * sizeof(ResourceObject*)));
   // A null head marks an empty bucket, and every chain walk relies on it to stop.
   dMemset(mHashTable, 0, mHashTableSize * sizeof(ResourceObject*));
}

// Frees the table only. The entries belong to ResManager, which removes and deletes them in its
// destructor body, while this member still exists.
ResDictionary::~ResDictionary()
{
   dFree(mHashTable);
}

// Turns a directory into the interned absolute text used as the key, so that keys can be compared
// by pointer. The result is null for a null or overlong path and, with lookupOnly, also for a text
// that was never interned.
StringTableEntry ResDictionary::makeKeyPath(const char* path, bool lookupOnly)
{
   if (!path || dStrlen(path) > ResManager::MaxPathLength)
      return nullptr;
   // A full path in '/' form is already its absolute form: it is looked up
   // as it stands, without copying it twice on the way.
   if (isPlainFullPath(path))
      return lookupOnly ? StringTable->lookup(path) : StringTable->insert(path);
   // One byte more than the longest accepted path shows a result that the
   // limit would have cut.
   char buffer[ResManager::MaxPathLength + 2];
   Platform::makeFullPathName(path, buffer, sizeof(buffer));
   if (dStrlen(buffer) > ResManager::MaxPathLength)
      return nullptr;
   return lookupOnly ? StringTable->lookup(buffer) : StringTable->insert(buffer);
}

bool ResDictionary::insert(ResourceObject* entry, const char* path, const char* name)
{
   if (!name)
      return false;

   // The path is checked before the entry is touched, so a refused insert leaves the entry
   // unchanged and out of the table.
   StringTableEntry keyPath = nullptr;
   if (path)
   {
      keyPath = makeKeyPath(path, false);
      if (!keyPath)
         return false;
   }
   entry->mPath = keyPath;
   entry->mName = StringTable->insert(name);
   // Cleared first because setDiskSpelling may decline to set it, and a spelling from an earlier
   // filing must not remain.
   entry->mDiskPath = nullptr;
   entry->mDiskName = StringTable->insert(name, true);
   if (path)
      entry->setDiskSpelling(path, nullptr);

   U32 bucket = bucketOf(entry->mPath, entry->mName);
   // The new entry goes to the front of its chain, so it is found before older entries with the
   // same keys. Duplicates are not looked for here; the create methods of ResManager do that
   // first.
   entry->mNextEntry = mHashTable[bucket];
   mHashTable[bucket] = entry;
   mEntryCount++;
   mChangeCount++;
   if (mEntryCount > mHashTableSize)
      grow();
   return true;
}

void ResDictionary::grow()
{
   // Gather every entry in chain order and re-file them keeping that order
   // within each new bucket, so that an entry filed behind another of the
   // same name (a member behind a loose file) stays behind it.
   ResourceObject* head = nullptr;
   // tail is the address of the link to fill next. The old chains are joined into one list through
   // mNextEntry itself, so the old table can be freed before the new one is allocated.
   ResourceObject** tail = &head;
   for (U32 i = 0; i < mHashTableSize; i++)
   {
      for (ResourceObject* walk = mHashTable[i]; walk; walk = walk->mNextEntry)
      {
         *tail = walk;
         tail = &walk->mNextEntry;
      }
   }
   *tail = nullptr;

   dFree(mHashTable);
   mChangeCount++;
   // Twice the size less one is always odd: 101 buckets would become 201. bucketOf gives other
   // results from here on, so every entry must be filed again.
   mHashTableSize = 2 * mHashTableSize - 1;
   mHashTable = static_cast<ResourceObject**>(dMalloc(mHashTableSize * sizeof(ResourceObject*)));
   // Holds, for each new bucket, the address of the link that ends its chain. Appending there
   // takes one step and keeps the gathered order, which pushing to the front would reverse.
   ResourceObject*** tails = static_cast<ResourceObject***>(dMalloc(mHashTableSize * sizeof(ResourceObject**)));
   for (U32 i = 0; i < mHashTableSize; i++)
   {
      mHashTable[i] = nullptr;
      tails[i] = &mHashTable[i];
   }
   while (head)
   {
      ResourceObject* nextHead = head->mNextEntry;
      U32 bucket = bucketOf(head->mPath, head->mName);
      head->mNextEntry = nullptr;
      *tails[bucket] = head;
      tails[bucket] = &head->mNextEntry;
      head = nextHead;
   }
   dFree(tails);
}

// Compares pointers, not texts, so both arguments must come from the string table. A null path is
// a key of its own and matches only entries filed without a directory.
ResourceObject* ResDictionary::findInterned(StringTableEntry path, StringTableEntry name) const
{
   for (ResourceObject* walk = mHashTable[bucketOf(path, name)]; walk; walk = walk->mNextEntry)
      if (walk->mName == name && walk->mPath == path)
         return walk;
   return nullptr;
}

// Success is reported by the result and not by keyPath, because a null keyPath is valid when no
// directory was given. False means that no entry can have these keys.
bool ResDictionary::lookupKeys(const char* path, const char* name, StringTableEntry& keyPath,
                               StringTableEntry& keyName)
{
   if (!name)
      return false;
   // Texts never interned cannot key an entry: look them up without
   // interning, so misses leave the string table alone.
   keyName = StringTable->lookup(name);
   keyPath = nullptr;
   if (!keyName)
      return false;
   if (path)
   {
      keyPath = makeKeyPath(path, true);
      if (!keyPath)
         return false;
   }
   return true;
}

ResourceObject* ResDictionary::find(const char* path, const char* name) const
{
   StringTableEntry keyPath, keyName;
   return lookupKeys(path, name, keyPath, keyName) ? findInterned(keyPath, keyName) : nullptr;
}

ResourceObject* ResDictionary::find(const char* path, const char* name, StringTableEntry zipPath,
                                    StringTableEntry zipName) const
{
   StringTableEntry keyPath, keyName;
   if (!lookupKeys(path, name, keyPath, keyName))
      return nullptr;
   // The archive texts are compared by pointer as well. Members with the same directory and name
   // but from different archives therefore remain separate entries.
   for (ResourceObject* walk = mHashTable[bucketOf(keyPath, keyName)]; walk; walk = walk->mNextEntry)
      if (walk->mName == keyName && walk->mPath == keyPath && walk->mZipPath == zipPath && walk->mZipName == zipName)
         return walk;
   return nullptr;
}

// The bucket is computed from the entry's keys, so mPath and mName must be the same as when it was
// filed. Walking by the address of each link lets the first entry of a chain be taken out like any
// other. The entry itself is not deleted.
void ResDictionary::remove(ResourceObject* entry)
{
   mChangeCount++;
   for (ResourceObject** walk = &mHashTable[bucketOf(entry->mPath, entry->mName)]; *walk; walk = &(*walk)->mNextEntry)
   {
      if (*walk == entry)
      {
         *walk = entry->mNextEntry;
         entry->mNextEntry = nullptr;
         mEntryCount--;
         return;
      }
   }
}

// Refiles the entry in front of the first one in its bucket that has none of the flags. If the
// bucket holds a loose file, a member and an unflagged entry, the moved one becomes third. Other
// names in the bucket are skipped by the same test, which does not disturb look-ups. remove takes
// one off the count and this adds it back.
void ResDictionary::pushBehind(ResourceObject* entry, S32 flagMask)
{
   remove(entry);
   ResourceObject** walk = &mHashTable[bucketOf(entry->mPath, entry->mName)];
   while (*walk && ((*walk)->mFlags & flagMask))
      walk = &(*walk)->mNextEntry;
   entry->mNextEntry = *walk;
   *walk = entry;
   mEntryCount++;
   mChangeCount++;
}

//=============================================================================
// ResManager: life
//=============================================================================

ResManager::ResManager()
   : mModPaths(nullptr), mEchoFileNames(false), mUsingVFS(false), mLoggingMissingFiles(false),
     mRegisteredList(nullptr), mLastFoundLength(0), mLastFound(nullptr), mLastFoundChanges(0)
{
   mWriteablePath[0] = 0;
   mLastFoundName[0] = 0;
}

ResManager::~ResManager()
{
   // Unlocked instances go first, by the ordinary route, which also frees the entries still marked
   // Transient. The loops below then deal with what is still locked or was never loaded.
   purge();
   dFree(mModPaths);
   mModPaths = nullptr;

   // Every instance goes before any entry does: a destructor may still
   // release a lock on another entry.
   for (ResourceObject* walk = mResourceHead.mNextResource; walk; walk = walk->mNextResource)
      walk->destroyInstance();
   // Takes the head afresh on each pass, since the entry just handled is deleted.
   while (ResourceObject* entry = mResourceHead.mNextResource)
   {
      entry->destroyInstance();
      entry->unlink();
      unlinkFromEntryList(entry);
      mDictionary.remove(entry);
      delete entry;
   }
   while (mRegisteredList)
   {
      RegisteredExtension* nextExtension = mRegisteredList->mNext;
      delete mRegisteredList;
      mRegisteredList = nextExtension;
   }
   clearMissingFileList();
   mMissingFileList.freeStorage();
   mPurgeHead.unlink();
}

// A second call does nothing while a manager exists.
void ResManager::create()
{
   if (ResourceManager)
      return;
   ResourceManager = new ResManager;
   Con::addVariable("Pref::ResourceManager::excludedDirectories", TypeString, &smExcludedDirectories);
   Platform::setExcludedDirectoryRefresher(&ResManager::initExcludedDirectories);
}

void ResManager::destroy()
{
   // The global is cleared only after the delete, so instance destructors that run during it can
   // still reach the manager to release their locks.
   delete ResourceManager;
   ResourceManager = nullptr;
}

void ResManager::initExcludedDirectories()
{
   Platform::clearExcludedDirectories();
   if (!smExcludedDirectories || !*smExcludedDirectories)
      return;
   // dStrtok writes zeros into the text it splits, so it works on a copy. ".svn;CVS" gives two
   // directories; an empty setting has already returned above, with the list cleared.
   char* copy = dStrdup(smExcludedDirectories);
   for (char* token = dStrtok(copy, ";"); token; token = dStrtok(nullptr, ";"))
      Platform::addExcludedDirectory(token);
   dFree(copy);
}

//=============================================================================
// ResManager: entries
//=============================================================================

void ResManager::linkIntoEntryList(ResourceObject* entry)
{
   // Entries join right behind the fixed head, so a walk meets the newest first. The entry must
   // not be on the list already.
   entry->mPrevResource = &mResourceHead;
   entry->mNextResource = mResourceHead.mNextResource;
   if (entry->mNextResource)
      entry->mNextResource->mPrevResource = entry;
   mResourceHead.mNextResource = entry;
}

void ResManager::unlinkFromEntryList(ResourceObject* entry)
{
   // A listed entry always has a predecessor, if only the head, so the first entry needs no
   // special case.
   if (entry->mPrevResource)
      entry->mPrevResource->mNextResource = entry->mNextResource;
   if (entry->mNextResource)
      entry->mNextResource->mPrevResource = entry->mPrevResource;
   entry->mPrevResource = entry->mNextResource = nullptr;
}

ResourceObject* ResManager::getFirstEntry() const
{
   return mResourceHead.mNextResource;
}

ResourceObject* ResManager::getNextEntry(ResourceObject* entry) const
{
   // Null asks for the first entry, so a walk can start from null. It has to stop at the null that
   // follows the last entry, because passing that back in starts over.
   return entry ? entry->mNextResource : mResourceHead.mNextResource;
}

// Files a new entry without looking for an existing one; the callers do that. The dictionary comes
// first, so an entry it refuses can be deleted before any list points to it.
ResourceObject* ResManager::makeEntry(const char* path, const char* name, StringTableEntry zipPath,
                                      StringTableEntry zipName)
{
   ResourceObject* entry = new ResourceObject;
   if (!mDictionary.insert(entry, path, name))
   {
      Con::errorf("ResManager::createResource - cannot file '%s' in '%s': directory too long or no name",
                  name ? name : "", path ? path : "");
      delete entry;
      return nullptr;
   }
   // An entry starts as Transient, and purge() deletes it along with its instance unless the flag
   // has been taken off by then.
   entry->mFlags = ResourceObject::Transient;
   entry->mZipPath = zipPath;
   entry->mZipName = zipName;
   linkIntoEntryList(entry);
   return entry;
}

ResourceObject* ResManager::createResource(const char* path, const char* name)
{
   // Entries stay until the manager goes; leak checks leave them out.
   Memory::PermanentScope permanent;
   if (ResourceObject* existing = mDictionary.find(path, name))
      return existing;
   return makeEntry(path, name, nullptr, nullptr);
}

ResourceObject* ResManager::createZipResource(const char* path, const char* name, StringTableEntry zipPath,
                                              StringTableEntry zipName)
{
   // Only an entry from the same archive counts as existing, unlike in createResource, which
   // accepts whatever entry has the directory and name.
   if (ResourceObject* existing = mDictionary.find(path, name, zipPath, zipName))
      return existing;
   return makeEntry(path, name, zipPath, zipName);
}

// Files an instance made in memory under a name. On true the entry owns the instance and will
// delete it; on false, for a null argument, an overlong name or an entry that already has an
// instance, the caller still owns it.
bool ResManager::add(const char* fileName, ResourceInstance* instance, bool extraLock)
{
   if (!fileName || !instance)
      return false;
   char dirBuffer[MaxPathLength + 1];
   const char* directory;
   const char* name;
   if (!splitFileName(fileName, dirBuffer, directory, name))
   {
      Con::errorf("ResManager::add - file name too long: '%.64s...'", fileName);
      return false;
   }

   // Asks the dictionary directly, so a name that is not there yet is not recorded as a missing
   // file.
   ResourceObject* entry = mDictionary.find(directory, name);
   if (entry)
   {
      if (entry->mInstance)
         return false;
   }
   else
   {
      entry = createResource(directory, name);
      if (!entry)
         return false;
   }
   // Entries for files on disk or in archives stay ahead of this one in the bucket.
   mDictionary.pushBehind(entry, ResourceObject::LooseFile | ResourceObject::ZipMember);

   instance->mSourceResource = entry;
   entry->mInstance = instance;
   // The count is set one too high and unlock takes it back, to 1 with extraLock and to 0 without.
   // At 0 unlock also puts the entry on the purge list, so the next purge() discards the instance.
   entry->mLockCount = extraLock ? 2 : 1;
   unlock(entry);
   return true;
}

void ResManager::freeResource(ResourceObject* entry)
{
   if (!entry)
      return;
   entry->destroyInstance();
   entry->unlink();
   unlinkFromEntryList(entry);
   // Must come before the delete, as it reads the entry's keys. It also raises the change count,
   // which stops find from returning its remembered pointer to this entry.
   mDictionary.remove(entry);
   delete entry;
}

//=============================================================================
// ResManager: lookup
//=============================================================================

void ResManager::recordMissing(const char* fileName)
{
   // Each failed look-up adds its own copy, repeats included; getMissingFileList sorts those out.
   if (mLoggingMissingFiles)
      mMissingFileList.push_back(dStrdup(fileName));
}

ResourceObject* ResManager::find(const char* fileName)
{
   if (!fileName)
      return nullptr;
   const U32 length = dStrlen(fileName);
   // The remembered entry is used only while the dictionary is unchanged. Inserting, removing,
   // growing and reordering all raise the change count, so a deleted entry, or one now behind
   // another of the same name, is not returned. Misses are not remembered.
   if (mLastFound && mLastFoundChanges == mDictionary.getChangeCount() && length == mLastFoundLength &&
       !dMemcmp(fileName, mLastFoundName, length))
      return mLastFound;

   char dirBuffer[MaxPathLength + 1];
   const char* directory;
   const char* name;
   ResourceObject* entry = nullptr;
   // A directory too long for the split buffer cannot name an entry.
   if (splitFileName(fileName, dirBuffer, directory, name))
      entry = mDictionary.find(directory, name);
   if (!entry)
   {
      recordMissing(fileName);
      return nullptr;
   }
   // A relative directory is taken against the current directory, which
   // may have moved by the next look-up: such names are looked up each time.
   if (length <= MaxPathLength && (!directory || isPlainFullPath(directory)))
   {
      dMemcpy(mLastFoundName, fileName, length);
      mLastFoundName[length] = 0;
      mLastFoundLength = length;
      mLastFound = entry;
      mLastFoundChanges = mDictionary.getChangeCount();
   }
   return entry;
}

StringTableEntry ResManager::getPathOf(const char* fileName)
{
   ResourceObject* entry = find(fileName);
   return entry ? entry->mPath : nullptr;
}

S32 ResManager::getSize(const char* fileName)
{
   ResourceObject* entry = find(fileName);
   // An unknown file and an empty one both give 0. For a loose file the size is refreshed each
   // time openStream opens it.
   return entry ? entry->mFileSize : 0;
}

//=============================================================================
// ResManager: streams
//=============================================================================

Stream* ResManager::openStream(ResourceObject* entry)
{
   if (!entry)
      return nullptr;
   if (mEchoFileNames)
      Con::printf("FILE ACCESS: %s/%s", entry->mPath ? entry->mPath : "", entry->mName ? entry->mName : "");

   // Tested before ZipMember, so an entry with both flags is read from disk.
   if (entry->mFlags & ResourceObject::LooseFile)
   {
      char fileName[FileNameBufferSize];
      if (!entry->getDiskFileName(fileName, sizeof(fileName)))
         return nullptr;
      // Resources are mostly read straight through: large reads, and a
      // read window that seldom ends inside a record.
      FileStream* stream = new FileStream;
      if (!stream->openReadAhead(fileName))
      {
         delete stream;
         return nullptr;
      }
      // The file may have changed since it was listed. getCrc reads mFileSize after opening and so
      // works with the current size.
      entry->mFileSize = (S32)stream->getStreamSize();
      return stream;
   }
   if (entry->mFlags & ResourceObject::ZipMember)
   {
      // Archive members are opened by their archive.
      return smArchiveHooks.openMember ? smArchiveHooks.openMember(entry) : nullptr;
   }
   // An entry with neither flag, such as one made only by add, has no bytes to read.
   return nullptr;
}

Stream* ResManager::openStream(const char* fileName)
{
   ResourceObject* entry = find(fileName);
   return entry ? openStream(entry) : nullptr;
}

void ResManager::closeStream(Stream* stream)
{
   if (!stream)
      return;
   // Filter layers (archive member readers) are peeled from the outside in;
   // the innermost plain stream belongs to the archive and stays open.
   FilterStream* filter = dynamic_cast<FilterStream*>(stream);
   if (!filter)
   {
      delete stream;
      return;
   }
   while (filter)
   {
      // The inner stream is fetched before the filter is detached and deleted, as nothing else
      // here leads to it. With two filters over a file stream, both filters are deleted and the
      // loop ends at the file stream.
      Stream* inner = filter->getStream();
      filter->detachStream();
      delete filter;
      filter = dynamic_cast<FilterStream*>(inner);
   }
}

//=============================================================================
// ResManager: loading
//=============================================================================

void ResManager::registerExtension(const char* extension, ResourceCreateFn createFunction)
{
   const char* dot = extension ? dStrrchr(extension, '.') : nullptr;
   if (!dot || !createFunction)
   {
      Con::errorf("ResManager::registerExtension - '%s' is not an extension", extension ? extension : "");
      return;
   }
   RegisteredExtension* record = new RegisteredExtension;
   // Only the part from the last dot is kept, so "shape.dts" registers ".dts".
   record->mExtension = StringTable->insert(dot);
   record->mCreateFn = createFunction;
   // New records go to the front, and getCreateFunction takes the first match, so a later
   // registration of the same extension replaces an earlier one in effect.
   record->mNext = mRegisteredList;
   mRegisteredList = record;
}

ResourceCreateFn ResManager::getCreateFunction(const char* fileName) const
{
   const char* dot = fileName ? dStrrchr(fileName, '.') : nullptr;
   if (!dot)
      return nullptr;
   // Case is ignored: "HILL.TER" finds the function registered for ".ter".
   for (RegisteredExtension* walk = mRegisteredList; walk; walk = walk->mNext)
      if (!dStricmp(walk->mExtension, dot))
         return walk->mCreateFn;
   return nullptr;
}

bool ResManager::isAlwaysCRCExtension(const char* fileName)
{
   const char* dot = fileName ? dStrrchr(fileName, '.') : nullptr;
   if (!dot)
      return false;
   for (const char* extension : gAlwaysCRCExtensions)
      if (!dStricmp(extension, dot))
         return true;
   return false;
}

// Makes an instance but does not store it in the entry, nor does it touch the lock count. load
// does both; any other caller has to look after the returned instance itself. Null means that the
// stream, the create function or the creation failed.
ResourceInstance* ResManager::loadInstance(ResourceObject* entry, bool computeCRC)
{
   Stream* stream = openStream(entry);
   if (!stream)
      return nullptr;

   if (computeCRC || isAlwaysCRCExtension(entry->mName))
      entry->mCRC = calculateCRCStream(stream, InitialCRC);
   else
      entry->mCRC = InitialCRC;

   ResourceCreateFn createFunction = getCreateFunction(entry->mName);
   if (!createFunction)
   {
      Con::errorf("ResourceObject::construct: NULL resource create function for '%s'.", entry->mName);
      closeStream(stream);
      return nullptr;
   }
   ResourceInstance* instance = createFunction(*stream);
   if (instance)
      instance->mSourceResource = entry;
   // The stream is gone after this, so a create function must read all it needs before it returns
   // and must not keep a reference to it.
   closeStream(stream);
   return instance;
}

ResourceInstance* ResManager::loadInstance(const char* fileName, bool computeCRC)
{
   ResourceObject* entry = find(fileName);
   return entry ? loadInstance(entry, computeCRC) : nullptr;
}

// Each entry returned carries one more lock, to be given back with one unlock. An instance that is
// already loaded and locked is returned as it is, even when computeCRC is set, because others may
// be using it.
ResourceObject* ResManager::load(const char* fileName, bool computeCRC)
{
   ResourceObject* entry = find(fileName);
   if (!entry)
      return nullptr;

   // An unlocked instance loaded without its CRC is made again with it.
   if (entry->mLockCount == 0 && computeCRC && entry->mInstance)
      entry->destroyInstance();

   // The lock is taken and the entry leaves the purge list before loading starts, so a purge() run
   // from inside a create function cannot reach it.
   entry->mLockCount++;
   entry->unlink();
   if (entry->mInstance)
      return entry;

   entry->mInstance = loadInstance(entry, computeCRC);
   if (!entry->mInstance)
   {
      // The entry has no instance now, so it need not go back on the purge list.
      entry->mLockCount--;
      return nullptr;
   }
   return entry;
}

void ResManager::unlock(ResourceObject* entry)
{
   if (!entry)
      return;
   AssertFatal(entry->mLockCount > 0, "ResManager::unlock - the entry is not locked");
   // Keeps the count from going below zero where the assertion does not stop the program.
   if (entry->mLockCount <= 0)
      return;
   // From 2 locks to 1 nothing else happens. From 1 to 0 the entry joins the purge list with its
   // instance still loaded, so a load before the next purge gets it without reading the file
   // again.
   if (--entry->mLockCount == 0)
      entry->linkAfter(&mPurgeHead);
}

// Discards the instance whatever the lock count, so it is only for an instance that nobody uses
// any more. The entry stays filed and can be loaded again.
void ResManager::purge(ResourceObject* entry)
{
   if (!entry)
      return;
   entry->unlink();
   entry->destroyInstance();
}

void ResManager::purge()
{
   // Always take the front of the list: an instance's destructor may release
   // the last lock of another entry (which then joins the front) or purge one
   // itself, so nothing noted before a destructor runs is relied on after it.
   while (ResourceObject* entry = mPurgeHead.mNext)
   {
      // Leaving the list before the destructor runs lets the loop advance, and a purge started by
      // that destructor will not meet this entry again.
      entry->unlink();
      entry->destroyInstance();
      if (entry->mFlags & ResourceObject::Transient)
         freeResource(entry);
   }
}

bool ResManager::getCrc(const char* fileName, U32& crcVal, U32 initialValue)
{
   ResourceObject* entry = find(fileName);
   // The instance is discarded below, so a locked entry is refused. crcVal is written only on
   // success.
   if (!entry || !(entry->mFlags & (ResourceObject::LooseFile | ResourceObject::ZipMember)) || entry->mLockCount != 0)
      return false;

   entry->unlink();
   entry->destroyInstance();

   Stream* stream = openStream(entry);
   if (!stream)
      return false;

   // The bytes go through a fixed scratch piece rather than one buffer of the
   // size the entry claims (for a member that size comes from the archive).
   const U32 PieceSize = 64 * 1024;
   // The frame allocator is used only if it has room for the piece and its alignment; otherwise
   // the piece comes from the heap. fromFrame is kept because the piece must be given back to
   // where it came from.
   U32 waterMark = FrameAllocator::getWaterMark();
   bool fromFrame = FrameAllocator::smBuffer &&
                    FrameAllocator::smHighWaterMark - waterMark >= PieceSize + KorvaneAllocAlign;
   U8* piece = static_cast<U8*>(fromFrame ? FrameAllocator::alloc(PieceSize) : dMalloc(PieceSize));

   U32 crc = initialValue;
   // A negative size counts as empty. An empty file succeeds with initialValue as its result.
   U32 remaining = entry->mFileSize > 0 ? (U32)entry->mFileSize : 0;
   bool complete = true;
   while (remaining)
   {
      // A file of 150000 bytes is read as 65536, 65536 and 18928, and the result of each piece
      // seeds the next.
      U32 count = getMin(remaining, PieceSize);
      // A short read also counts as failure, since the rest of the piece would hold bytes that are
      // not from the file.
      if (!stream->read(count, piece) || stream->isShortRead())
      {
         complete = false;
         break;
      }
      crc = calculateCRC(piece, (S32)count, crc);
      remaining -= count;
   }

   if (fromFrame)
      FrameAllocator::setWaterMark(waterMark);
   else
      dFree(piece);
   closeStream(stream);

   if (!complete)
      return false;
   crcVal = crc;
   return true;
}

//=============================================================================
// ResManager: missing files, paths
//=============================================================================

void ResManager::setMissingFileLogging(bool on)
{
   mLoggingMissingFiles = on;
   // Switching the logging off throws away the names not yet collected.
   if (!on)
      clearMissingFileList();
}

void ResManager::clearMissingFileList()
{
   for (char* name : mMissingFileList)
      dFree(name);
   mMissingFileList.clear();
}

// Moves the recorded names into the caller's list, which then owns them and must free them with
// dFree. Names already there are freed here instead: "a", "b", "a" added to an empty list leaves
// "a", "b". The result is true even if every name was known.
bool ResManager::getMissingFileList(Vector<char*>& names)
{
   if (mMissingFileList.empty())
      return false;
   for (char* missing : mMissingFileList)
   {
      bool known = false;
      for (char* name : names)
         if (!dStrcmp(name, missing))
         {
            known = true;
            break;
         }
      if (known)
         dFree(missing);
      else
         names.push_back(missing);
   }
   mMissingFileList.clear();
   return true;
}

// Null clears the list. On false the old list stays in force.
bool ResManager::setWriteablePath(const char* path)
{
   if (!path)
      path = "";
   if (dStrlen(path) > MaxPathLength)
   {
      // Cutting a list of prefixes could leave a shorter prefix that allows
      // more than was meant, so a text that does not fit is refused.
      Con::errorf("ResManager::setWriteablePath - path list longer than %u characters, not changed", MaxPathLength);
      return false;
   }
   dStrcpy(mWriteablePath, path);
   return true;
}

//=============================================================================
// Console functions
//=============================================================================

ConsoleFunction(purgeResources, void, 1, 1,
                "() Use the purgeResources function to purge all game resources.\n@return No return value.\n@sa "
                "clearTextureHolds, dumpResourceStats, dumpTextureStats, flushTextureCache")
{
   // Only unlocked instances go; whatever is still locked stays loaded.
   if (ResourceManager)
      ResourceManager->purge();
}

ConsoleFunction(isUsingVFS, bool, 1, 1, "()\n@return Returns true if using Virtual File System")
{
   return ResourceManager && ResourceManager->isUsingVFS();
}
