// Directory scans (files and subdirectories) and the excluded directory list.

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const U32 ScanPathSize = 4096;

//------------------------------------------------------------------ excluded list

struct ExcludedList
{
   Vector<char*> names;
   // The destructor's body runs before its members are destroyed, so the list that
   // clearExcludedDirectories reaches through excluded() still exists.
   ~ExcludedList() { Platform::clearExcludedDirectories(); }
};

ExcludedList& excluded()
{
   static ExcludedList list;
   return list;
}

// May be null. dumpDirectories calls it before scanning; dumpPath and hasSubDirectory use the list
// as it stands.
void (*gExcludedRefresher)() = nullptr;

bool isGoodDirectoryName(const char* name)
{
   if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
      return false;
   return !Platform::isExcludedDirectory(name);
}

//------------------------------------------------------------------ one directory

/// The entries of one directory in the order the system lists them, with
/// their kinds, and the names that lose to an earlier spelling in case.
class DirectoryListing
{
   struct Entry
   {
      // An offset rather than a pointer, because mNames can move its storage as names are added.
      U32 nameOffset;
      bool isDir;
      bool skipped;
   };

   Vector<char> mNames;
   Vector<Entry> mEntries;
   int mFd;

public:
   DirectoryListing() : mFd(-1) {}
   ~DirectoryListing()
   {
      if (mFd >= 0)
         ::close(mFd);
   }

   /// Reads every entry except "." and "..". False when the directory cannot
   /// be opened.
   bool read(const char* path)
   {
      DIR* dir = ::opendir(path);
      if (!dir)
         return false;
      // The duplicate stays open after closedir, so fileSize can look up names relative to the
      // directory without building paths. If it fails, mFd is -1 and sizes read as 0.
      mFd = ::dup(dirfd(dir));
      while (struct dirent* ent = ::readdir(dir))
      {
         const char* name = ent->d_name;
         if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
         // Both branches judge a symbolic link by itself, not by its target, so a link to a
         // directory counts as a file entry and cannot lead a scan round in a circle.
         bool isDir;
         if (ent->d_type == DT_UNKNOWN)
         {
            // Some file systems do not report kinds while listing.
            struct stat st;
            isDir = ::fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
         }
         else
            isDir = ent->d_type == DT_DIR;
         Entry e = {mNames.size(), isDir, false};
         const U32 length = dStrlen(name) + 1;
         const U32 at = mNames.size();
         mNames.increment(length);
         dMemcpy(&mNames[at], name, length);
         mEntries.push_back(e);
      }
      ::closedir(dir);
      return true;
   }

   U32 size() const { return mEntries.size(); }
   const char* name(U32 i) const { return &mNames[mEntries[i].nameOffset]; }
   bool isDir(U32 i) const { return mEntries[i].isDir; }
   bool skipped(U32 i) const { return mEntries[i].skipped; }

   /// Size of an entry (following links), 0 when it cannot be read.
   U32 fileSize(U32 i) const
   {
      struct stat st;
      if (mFd < 0 || ::fstatat(mFd, name(i), &st, 0) != 0)
         return 0;
      return (U32)st.st_size;
   }

   /// Of entries of one kind whose names differ only in case, keeps the
   /// first in sorted order and marks the others skipped with a warning.
   void skipCaseDuplicates(const char* scanner, const char* path)
   {
      if (mEntries.size() < 2)
         return;
      Vector<U32> order;
      order.setSize(mEntries.size());
      for (U32 i = 0; i < order.size(); i++)
         order[i] = i;
      // Sorting by kind, then without case, then exactly puts rival spellings next to each other
      // in a fixed order, whatever order the system lists them in. README.txt sorts before
      // readme.txt, so readme.txt is skipped. A file and a directory never compete. The entries
      // themselves keep their listing order.
      std::sort(order.begin(), order.end(), [this](U32 a, U32 b) {
         if (mEntries[a].isDir != mEntries[b].isDir)
            return mEntries[a].isDir < mEntries[b].isDir;
         const S32 folded = dStricmp(name(a), name(b));
         if (folded)
            return folded < 0;
         return dStrcmp(name(a), name(b)) < 0;
      });
      U32 winner = order[0];
      for (U32 k = 1; k < order.size(); k++)
      {
         const U32 i = order[k];
         if (mEntries[i].isDir == mEntries[winner].isDir && !dStricmp(name(i), name(winner)))
         {
            mEntries[i].skipped = true;
            Con::warnf("%s - \"%s/%s\" differs only in case from \"%s/%s\" and is skipped", scanner, path, name(i),
                       path, name(winner));
         }
         else
            winner = i;
      }
   }
};

/// Copies path into buffer without one trailing '/'. False when it does not fit.
bool copyScanPath(char* buffer, const char* path)
{
   const U32 length = dStrlen(path);
   if (length >= ScanPathSize)
      return false;
   dMemcpy(buffer, path, length + 1);
   // Turns "/data/" into "/data"; the length test keeps the root "/" as it is.
   if (length > 1 && buffer[length - 1] == '/')
      buffer[length - 1] = 0;
   return true;
}

/// "%s/%s" into buffer; false (with a warning) when it does not fit.
bool joinScanPath(char* buffer, const char* dir, const char* name)
{
   const U32 written = (U32)dSprintf(buffer, ScanPathSize, "%s/%s", dir, name);
   if (written != dStrlen(dir) + 1 + dStrlen(name))
   {
      Con::warnf("Platform - path too long to scan: %s/%s", dir, name);
      return false;
   }
   return true;
}

// Appends the files of dir, and those of subdirectories down to depth levels below it: 0 stays in
// dir, 1 adds its direct subdirectories, and a negative depth sets no bound. The result tells only
// whether dir itself could be opened; a subdirectory that fails is passed over. Each level keeps
// its directory descriptor open while deeper ones are scanned.
bool scanFiles(const char* dir, Vector<Platform::FileInfo>& files, S32 depth)
{
   DirectoryListing listing;
   if (!listing.read(dir))
      return false;
   listing.skipCaseDuplicates("Platform::dumpPath", dir);

   StringTableEntry lookupDir = nullptr;
   StringTableEntry diskDir = nullptr;
   char child[ScanPathSize];
   for (U32 i = 0; i < listing.size(); i++)
   {
      if (listing.skipped(i))
         continue;
      const char* name = listing.name(i);
      if (!listing.isDir(i))
      {
         // The directory is entered in the string table when its first file turns up, so one
         // without files adds nothing. The plain insert can return another spelling in case; the
         // exact one is then entered too, since names on disk are case-sensitive.
         if (!lookupDir)
         {
            lookupDir = StringTable->insert(dir);
            diskDir = dStrcmp(lookupDir, dir) ? StringTable->insert(dir, true) : lookupDir;
         }
         Platform::FileInfo info;
         info.pFullPath = lookupDir;
         info.pFileName = StringTable->insert(name);
         info.fileSize = listing.fileSize(i);
         info.pDiskPath = diskDir;
         // Usually the look-up name already has the disk spelling.
         info.pDiskName = dStrcmp(info.pFileName, name) ? StringTable->insert(name, true) : info.pFileName;
         files.push_back(info);
      }
      else if (depth != 0 && isGoodDirectoryName(name) && joinScanPath(child, dir, name))
         scanFiles(child, files, depth - 1);
   }
   return true;
}

// Appends a directory before its own subdirectories, as "a/b" with noBasePath and "base/a/b"
// without. Depth 0 still lists the direct subdirectories, and 1 adds the level below them. An
// excluded name drops its whole subtree, because the scan does not descend into it.
bool scanDirectories(const char* base, const char* subPath, Vector<StringTableEntry>& dirs, S32 depth,
                     bool noBasePath)
{
   char here[ScanPathSize];
   if (!joinScanPath(here, base, subPath))
      return false;
   DirectoryListing listing;
   if (!listing.read(here))
      return false;
   listing.skipCaseDuplicates("Platform::dumpDirectories", here);

   // Local to this level, because the deeper call reads it as its subPath while this loop is still
   // running.
   char newSub[ScanPathSize];
   char full[ScanPathSize];
   for (U32 i = 0; i < listing.size(); i++)
   {
      if (listing.skipped(i) || !listing.isDir(i) || !isGoodDirectoryName(listing.name(i)))
         continue;
      if (!*subPath)
         dStrcpyl(newSub, sizeof(newSub), listing.name(i), (const char*)nullptr);
      else if (!joinScanPath(newSub, subPath, listing.name(i)))
         continue;
      if (noBasePath)
         dirs.push_back(StringTable->insert(newSub, true));
      else if (joinScanPath(full, base, newSub))
         dirs.push_back(StringTable->insert(full, true));
      else
         continue;
      if (depth != 0)
         scanDirectories(base, newSub, dirs, depth - 1, noBasePath);
   }
   return true;
}
}

namespace Platform
{
void setExcludedDirectoryRefresher(void (*refresher)())
{
   gExcludedRefresher = refresher;
}

void addExcludedDirectory(const char* name)
{
   excluded().names.push_back(dStrdup(name));
}

bool isExcludedDirectory(const char* name)
{
   // Compares bare names, not paths, and with exact case, so an entry applies at any depth.
   for (char* entry : excluded().names)
      if (!dStrcmp(entry, name))
         return true;
   return false;
}

void clearExcludedDirectories()
{
   Vector<char*>& names = excluded().names;
   // The list owns these strings, which addExcludedDirectory made with dStrdup.
   for (char* entry : names)
      dFree(entry);
   names.freeStorage();
}

bool hasSubDirectory(const char* path)
{
   if (!path || !*path)
      return false;
   DirectoryListing listing;
   if (!listing.read(path))
      return false;
   // Case duplicates need no marking here, since one acceptable subdirectory of any spelling
   // settles the answer.
   for (U32 i = 0; i < listing.size(); i++)
      if (listing.isDir(i) && isGoodDirectoryName(listing.name(i)))
         return true;
   return false;
}

bool dumpPath(const char* path, Vector<FileInfo>& fileVector, S32 depth)
{
   char dir[ScanPathSize];
   if (!path || !copyScanPath(dir, path))
      return false;
   return scanFiles(dir, fileVector, depth);
}

bool dumpDirectories(const char* path, Vector<StringTableEntry>& directoryVector, S32 depth, bool noBasePath)
{
   // Runs before the list is first consulted, so directories excluded by the refresher already
   // count in this scan.
   if (gExcludedRefresher)
      gExcludedRefresher();
   char base[ScanPathSize];
   if (!path || !copyScanPath(base, path))
      return false;
   return scanDirectories(base, "", directoryVector, depth, noBasePath);
}
}
