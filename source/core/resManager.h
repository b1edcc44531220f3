#ifndef _KORVANE_RESMANAGER_H_
#define _KORVANE_RESMANAGER_H_

// The resource manager: the one place through which the engine finds, opens
// and loads its data files.
//
// Every known file (a loose file on disk or a member of a zip archive) is a
// ResourceObject filed under its absolute directory and its name, both
// interned, so a look-up hashes and compares pointers only. Loaders are
// registered per file extension and turn a stream into a ResourceInstance.
// Loaded instances are shared and counted: a Resource<T> handle holds a lock
// on its entry; an entry whose last lock goes waits in the purge list, still
// loaded, until a purge destroys its instance.
//
// Names are case-insensitive, as everywhere in the engine; the file systems
// we run on are not. Each entry therefore keeps, besides its interned
// (look-up) path and name, the spelling the file has on disk, and opens the
// file by that spelling.
//
// Main thread only.

#include "core/tVector.h"
#include "platform/types.h"

class Stream;
class FileStream;
class FindMatch;
class ResManager;
class ResourceObject;

namespace Zip
{
class ZipArchive;
struct CentralDir;
}

/// Base of every loaded resource (bitmaps, fonts, shapes, sounds, chunk
/// files...). Owned by its entry and destroyed by a purge.
class ResourceInstance
{
public:
   /// The entry the instance was made from; set by the manager.
   ResourceObject* mSourceResource;

   ResourceInstance() : mSourceResource(nullptr) {}
   virtual ~ResourceInstance() {}

   ResourceInstance(const ResourceInstance&) = delete;
   ResourceInstance& operator=(const ResourceInstance&) = delete;
};

/// A loader: reads the file from the stream (standing at position 0) and
/// returns a new instance, or null when the data cannot be used.
typedef ResourceInstance* (*ResourceCreateFn)(Stream& stream);

/// One file known to the resource manager.
class ResourceObject
{
   friend class ResDictionary;
   friend class ResManager;

   // purge list links (both null while not in the list)
   ResourceObject* mPrev;
   ResourceObject* mNext;
   // chain of the dictionary bucket
   ResourceObject* mNextEntry;
   // list of all entries
   ResourceObject* mNextResource;
   ResourceObject* mPrevResource;

public:
   enum Flags
   {
      ZipMember = 1 << 0,   ///< member of a zip archive
      LooseFile = 1 << 1,   ///< loose file on disk
      Transient = 1 << 2,   ///< freed together with its instance
   };
   S32 mFlags;

   StringTableEntry mPath;      ///< absolute directory, no trailing '/' (look-up spelling)
   StringTableEntry mName;      ///< file name (look-up spelling)
   StringTableEntry mZipPath;   ///< directory of the holding archive (or of the .zip itself)
   StringTableEntry mZipName;   ///< file name of the holding archive (or of the .zip itself)

   S32 mFileOffset;   ///< 0 for loose files; local header offset of a member
   S32 mFileSize;     ///< size in bytes (uncompressed for members)
   S32 mCompressedFileSize;

   ResourceInstance* mInstance;
   S32 mLockCount;
   U32 mCRC;   ///< CRC of the file when computed at load, else 0xFFFFFFFF

   Zip::ZipArchive* mZipArchive;
   const Zip::CentralDir* mCentralDir;

   /// The spelling of path and name on disk (interned case-sensitively),
   /// used to open a loose file. Set from the texts an entry is made with
   /// and by directory scans from the names they read.
   StringTableEntry mDiskPath;
   StringTableEntry mDiskName;

   ResourceObject();
   ~ResourceObject();

   ResourceObject(const ResourceObject&) = delete;
   ResourceObject& operator=(const ResourceObject&) = delete;

   bool isInPurgeList() const { return mPrev != nullptr; }
   bool hasFlags(S32 mask) const { return (mFlags & mask) != 0; }

   /// Records the on-disk spelling of the file (directory as scanned,
   /// made absolute, and file name). A null text keeps the look-up spelling.
   void setDiskSpelling(const char* directory, const char* fileName);

   /// Writes directory/name in its on-disk spelling into buffer. False (an
   /// empty buffer) when the entry has no path or the text does not fit.
   bool getDiskFileName(char* buffer, U32 size) const;

   /// The platform file times of the file; false when the entry has no path
   /// or name or the file cannot be queried.
   bool getFileTimes(U64* createTime, U64* modifyTime) const;

   /// Destroys the loaded instance (and the archive a .zip entry owns).
   void destroyInstance();

private:
   void unlink();
   void linkAfter(ResourceObject* entry);
};

/// Entries keyed by (path, name) interned pointers.
class ResDictionary
{
public:
   enum : U32 { InitialSize = 1023 };

   ResDictionary();
   ~ResDictionary();

   ResDictionary(const ResDictionary&) = delete;
   ResDictionary& operator=(const ResDictionary&) = delete;

   /// Files the entry under (path, name): a non-null path is made absolute
   /// and interned first. False, with nothing filed, when the absolute path
   /// is longer than MaxPathLength.
   bool insert(ResourceObject* entry, const char* path, const char* name);
   /// The first entry of (path, name) in chain order, or null.
   ResourceObject* find(const char* path, const char* name) const;
   /// As find, with the archive's directory and name too (compared as given).
   ResourceObject* find(const char* path, const char* name, StringTableEntry zipPath,
                        StringTableEntry zipName) const;
   /// Entry lookup with keys already absolute and interned.
   ResourceObject* findInterned(StringTableEntry path, StringTableEntry name) const;
   void remove(ResourceObject* entry);
   /// Moves the entry behind every entry of its bucket that has one of the
   /// flags in mask, so those are found first.
   void pushBehind(ResourceObject* entry, S32 flagMask);

   U32 getEntryCount() const { return mEntryCount; }
   U32 getTableSize() const { return mHashTableSize; }
   /// Counts every filing, removal and reordering: while it stands still,
   /// a look-up of the same keys finds the same entry.
   U32 getChangeCount() const { return mChangeCount; }

   /// Absolute, interned form of a directory for the keys; null when it does
   /// not fit in MaxPathLength characters. With lookupOnly, a text never
   /// interned gives null too (no entry can have it) and nothing is interned.
   static StringTableEntry makeKeyPath(const char* path, bool lookupOnly);

private:
   ResourceObject** mHashTable;
   U32 mEntryCount;
   U32 mHashTableSize;
   U32 mChangeCount;

   U32 bucketOf(StringTableEntry path, StringTableEntry name) const
   {
      return (U32)((((uintptr_t)path >> 2) + ((uintptr_t)name >> 2)) % mHashTableSize);
   }
   void grow();
   /// The interned keys of (path, name); false when no entry can have them.
   static bool lookupKeys(const char* path, const char* name, StringTableEntry& keyPath, StringTableEntry& keyName);
};

class ResManager
{
public:
   /// Longest directory text the manager handles (a 1,024-byte buffer with
   /// its terminator); longer directories fail the look-up.
   enum : U32 { MaxPathLength = 1023 };

   static void create();
   static void destroy();

   /// ';'-separated directory names that directory scans skip; bound to the
   /// console variable "Pref::ResourceManager::excludedDirectories".
   static const char* smExcludedDirectories;
   /// Refills the platform's excluded list from smExcludedDirectories.
   static void initExcludedDirectories();

   //---------------------------------------------------------------- lookup
   /// The entry of a file name (directory and name joined by '/'; a relative
   /// directory is taken against the current directory). A miss is recorded
   /// in the missing file list while logging is on.
   ResourceObject* find(const char* fileName);
   /// The entry of an absolute, interned directory and an interned name.
   ResourceObject* findInterned(StringTableEntry path, StringTableEntry name) const
   {
      return mDictionary.findInterned(path, name);
   }
   bool findFile(const char* fileName) { return find(fileName) != nullptr; }
   StringTableEntry getPathOf(const char* fileName);
   S32 getSize(const char* fileName);

   //---------------------------------------------------------------- entries
   /// The entry of (path, name), or a new transient one (flag Transient) at the
   /// front of the entry list. Null when the path is too long to file.
   ResourceObject* createResource(const char* path, const char* name);
   /// As createResource, but an existing entry counts only when the archive
   /// matches too; a new one records the archive.
   ResourceObject* createZipResource(const char* path, const char* name, StringTableEntry zipPath,
                                     StringTableEntry zipName);
   /// Registers an instance made in memory under a file name. It is filed
   /// behind any file or archive member of the same name. The entry ends up
   /// locked once with extraLock, otherwise unlocked in the purge list.
   /// False when the entry already has an instance or the name is too long.
   bool add(const char* fileName, ResourceInstance* instance, bool extraLock = false);
   /// Destroys the instance and the entry itself.
   void freeResource(ResourceObject* entry);

   //---------------------------------------------------------------- streams
   Stream* openStream(ResourceObject* entry);
   Stream* openStream(const char* fileName);
   /// Closes a stream openStream returned (null is ignored).
   void closeStream(Stream* stream);

   //---------------------------------------------------------------- loading
   /// Registers the loader for an extension (the text from the last '.').
   /// A later registration for the same extension shadows the earlier one.
   void registerExtension(const char* extension, ResourceCreateFn createFunction);
   ResourceCreateFn getCreateFunction(const char* fileName) const;

   ResourceInstance* loadInstance(ResourceObject* entry, bool computeCRC = false);
   ResourceInstance* loadInstance(const char* fileName, bool computeCRC = false);
   /// The entry, locked once more and loaded, or null.
   ResourceObject* load(const char* fileName, bool computeCRC = false);
   /// Drops one lock; at 0 the entry joins the purge list (still loaded).
   void unlock(ResourceObject* entry);
   /// Destroys the entry's instance now (the entry stays).
   void purge(ResourceObject* entry);
   /// Destroys every unlocked instance, including those whose last lock is
   /// dropped while others are destroyed; transient entries go with them.
   void purge();
   /// CRC of a file's bytes from initialValue; false when the file is
   /// unknown, locked or cannot be read (crc is then untouched).
   bool getCrc(const char* fileName, U32& crc, U32 initialValue = 0xFFFFFFFF);

   //---------------------------------------------------------------- echo and missing files
   void setFileNameEcho(bool on) { mEchoFileNames = on; }
   void setMissingFileLogging(bool on);
   void clearMissingFileList();
   /// Moves the logged names the caller does not have yet into names (the
   /// caller frees them with dFree). False when nothing was logged.
   bool getMissingFileList(Vector<char*>& names);

   //---------------------------------------------------------------- paths
   /// Stores the ';'-separated directory prefixes written files may go under.
   /// A text longer than MaxPathLength is refused (false), leaving the old one.
   bool setWriteablePath(const char* path);
   const char* getWriteablePath() const { return mWriteablePath; }
   const char* getModPaths() const { return mModPaths ? mModPaths : ""; }
   bool isUsingVFS() const { return mUsingVFS; }

   //---------------------------------------------------------------- walking
   /// First entry of the list of all entries (newest first), and the one
   /// after entry; null at the end.
   ResourceObject* getFirstEntry() const;
   ResourceObject* getNextEntry(ResourceObject* entry) const;
   U32 getEntryCount() const { return mDictionary.getEntryCount(); }
   const ResDictionary& getDictionary() const { return mDictionary; }
   ResDictionary& getDictionary() { return mDictionary; }

   //---------------------------------------------------------------- search paths (resManagerPaths.cpp)
   /// Files every file under path as a loose file, skipping names already
   /// known, and mounts the .zip files met unless ignoreZips.
   void addPath(const char* path, bool ignoreZips = false);
   /// As addPath; with noDuplicates false known entries are filed again.
   void searchPath(const char* path, bool noDuplicates = false, bool ignoreZips = false);
   /// Mounts the members of the archive of a .zip file's entry under the
   /// archive's path without its extension. False when it cannot be opened.
   bool scanZip(ResourceObject* zipEntry);
   /// Finds "<modName>.zip" under the base directory and mounts it.
   bool setModZip(const char* modName);
   /// Adds a preferences folder as addPath does and remembers it: the files
   /// a game wrote there stay known whatever mod paths it sets later.
   void addPreferencesPath(const char* path);
   /// Makes the given directories (or zip archives named after them) the
   /// game's data; entries found in none of them, nor in a preferences
   /// folder, are dropped unless loaded. When no path is accepted nothing
   /// changes.
   void setModPaths(U32 numPaths, const char** paths);
   /// Frees the unloaded entries whose full name matches the pattern.
   void removePath(const char* pattern);
   /// Whether a file of that name may be written: inside a writeable path,
   /// the preferences path or the user data directory, compared as
   /// canonical absolute paths.
   bool isValidWriteFileName(const char* fileName);
   /// Opens a file for writing (accessMode a FileStream::AccessMode) after
   /// checking its name, making its directories, and files it as a loose file.
   bool openFileForWrite(FileStream& stream, const char* fileName, S32 accessMode = 1);
   /// The checks of openFileForWrite without opening: the name may be
   /// written and its directories exist (made when missing). The name to
   /// open goes to target (targetSize bytes): the very text the check
   /// passed, with "\" as "/" and "." and ".." applied, relative to the
   /// current directory when the name was relative and stays below it.
   bool prepareFileForWrite(const char* fileName, char* target, U32 targetSize);
   /// Files a file just written as a loose file of that size.
   void fileWrittenFile(const char* fileName, U32 size);
   /// The next entry after start (from the first when null) whose name,
   /// less the base directory, matches the pattern; that name in fileName.
   ResourceObject* findMatch(const char* expression, const char** fileName, ResourceObject* start = nullptr);
   /// As findMatch with tab-separated patterns.
   ResourceObject* findMatchMultiExprs(const char* expressions, const char** fileName,
                                       ResourceObject* start = nullptr);
   /// Offers every entry's full name to the matcher until it is full; the
   /// number of matches. The texts stay valid until the next call.
   S32 findMatches(FindMatch* matcher);

   //---------------------------------------------------------------- archives
   /// The archive code supplies how a member is opened, how the archive a
   /// .zip file's entry owns is deleted and how a member entry lets go of the
   /// archive it shares; until it does, members cannot be opened.
   struct ArchiveHooks
   {
      Stream* (*openMember)(ResourceObject* entry) = nullptr;
      void (*deleteArchive)(Zip::ZipArchive* archive) = nullptr;
      void (*releaseMember)(Zip::ZipArchive* archive) = nullptr;
   };
   static void setArchiveHooks(const ArchiveHooks& hooks) { smArchiveHooks = hooks; }
   static const ArchiveHooks& getArchiveHooks() { return smArchiveHooks; }

private:
   struct RegisteredExtension
   {
      StringTableEntry mExtension;
      ResourceCreateFn mCreateFn;
      RegisteredExtension* mNext;
   };

   char mWriteablePath[MaxPathLength + 1];
   char* mModPaths;
   /// The folders addPreferencesPath added, filed again by setModPaths.
   Vector<StringTableEntry> mPreferencesPaths;
   ResourceObject mPurgeHead;     // sentinel: next heads the purge list
   ResourceObject mResourceHead;  // sentinel: nextResource heads the entry list
   ResDictionary mDictionary;
   bool mEchoFileNames;
   bool mUsingVFS;
   Vector<char*> mMissingFileList;
   bool mLoggingMissingFiles;
   RegisteredExtension* mRegisteredList;

   /// The last file name find answered with an entry, kept only when the
   /// answer cannot depend on the current directory (a full directory, or
   /// none), with the dictionary's change count then: a sound or image asked
   /// for again and again finds its entry without hashing its name anew.
   char mLastFoundName[MaxPathLength + 1];
   U32 mLastFoundLength;
   ResourceObject* mLastFound;
   U32 mLastFoundChanges;

   static ArchiveHooks smArchiveHooks;

   ResManager();
   ~ResManager();
   ResManager(const ResManager&) = delete;
   ResManager& operator=(const ResManager&) = delete;

   void linkIntoEntryList(ResourceObject* entry);
   void unlinkFromEntryList(ResourceObject* entry);
   void recordMissing(const char* fileName);
   ResourceObject* makeEntry(const char* path, const char* name, StringTableEntry zipPath, StringTableEntry zipName);
   static bool isAlwaysCRCExtension(const char* fileName);
   /// Files a scanned file: behind the loose files of its bucket, flags
   /// exactly LooseFile, its size and on-disk spelling.
   void fileLooseEntry(ResourceObject* entry, U32 size, const char* diskPath, const char* diskName);
   ResourceObject* findMatchWith(bool (*match)(const char*, const char*, bool), const char* expression,
                                 const char** fileName, ResourceObject* start);
};

extern ResManager* ResourceManager;

/// Handle of a loaded resource of type T: holds one lock on its entry.
template <class T>
class Resource
{
   ResourceObject* mObject;

   void release()
   {
      if (mObject && ResourceManager)
         ResourceManager->unlock(mObject);
      mObject = nullptr;
   }

public:
   Resource() : mObject(nullptr) {}
   /// Takes over the lock ResManager::load added.
   Resource(ResourceObject* entry) : mObject(entry) {}
   Resource(const Resource& other) : mObject(other.mObject)
   {
      if (mObject)
         mObject->mLockCount++;
   }
   ~Resource() { release(); }

   /// Releases the old entry and takes over the lock of a load result.
   Resource& operator=(ResourceObject* entry)
   {
      release();
      mObject = entry;
      return *this;
   }
   Resource& operator=(const Resource& other)
   {
      if (this != &other)
      {
         if (other.mObject)
            other.mObject->mLockCount++;   // first, in case both hold the same entry
         release();
         mObject = other.mObject;
      }
      return *this;
   }

   /// Releases the lock; when none remains the instance is destroyed now.
   void purge()
   {
      if (!mObject || !ResourceManager)
      {
         mObject = nullptr;
         return;
      }
      ResourceObject* entry = mObject;
      release();
      if (entry->mLockCount == 0)
         ResourceManager->purge(entry);
   }

   /// The loaded instance as T, or null when there is none (or it is of
   /// another type).
   T* getObject() const { return mObject ? dynamic_cast<T*>(mObject->mInstance) : nullptr; }
   T* operator->() const { return getObject(); }
   T& operator*() const { return *getObject(); }
   operator T*() const { return getObject(); }
   bool isNull() const { return getObject() == nullptr; }

   ResourceObject* getEntry() const { return mObject; }
   StringTableEntry getFilePath() const { return mObject ? mObject->mPath : nullptr; }
   StringTableEntry getFileName() const { return mObject ? mObject->mName : nullptr; }
   U32 getCRC() const { return mObject ? mObject->mCRC : 0; }
};

#endif
