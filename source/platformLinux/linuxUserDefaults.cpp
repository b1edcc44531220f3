// Saved game data: string values under string keys, kept in one file per
// game and written out on every save.
//
// As on the phone, where each application has its own, each game has its own
// store: "<user data directory>/<game>/savedGameData.kvd", where <game> is the
// name of the folder holding the game's entry script, fixed at start-up
// (setSavedGameDataFolder), with every '\' written '_' (the level its
// preferences use too; paths are made canonical with '\' read as '/', so the
// level never splits nor climbs). Two game folders of the same name share a
// store. Until a game is named (tools, tests) the store is the shared one that
// every game once used, "<user data directory>/savedGameData.kvd". A game
// that starts with no store of its own gets a copy of the one earlier
// versions kept under the folder's raw name, when its name holds a '\' and
// there is one, else of the shared one, so no value saved before is lost.
//
// A save never leaves a broken store behind: the whole store is written as
// every whole-file save is (AtomicFileWriter: a private temporary file
// beside it, synced and renamed over the old one), so a crash or a kill at
// any moment leaves the old or the new store, and a reader only ever sees a
// whole one. Processes sharing the directory hold its advisory lock for the
// read-modify-write of a save, so no save loses another's values. Keys come
// from scripts; they are only data inside the file and never name a path.
// Files beside the store are the user's: a save removes only the temporary
// files that saves killed before their rename left.
//
// Bytes already saved are never destroyed. A store that exists but cannot be
// read is left as it is, and every save is refused (with an error naming
// it) while it stays so. A damaged store is moved aside to an unused name
// ("savedGameData.kvd.damaged", else ".damaged.1", ".damaged.2", ...) and
// the store starts empty; when it cannot be moved it stays in place and
// saves are refused in the same way.
//
// The file: "KVGD", U32 version 1, U32 entry count, then per entry a U32 key
// length, the key bytes, a U32 value length and the value bytes (all
// little-endian), and nothing after the last entry.

#include "console/console.h"
#include "core/atomicFileWriter.h"
#include "core/memStream.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platform/platformSaveFileLocks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const StoreFileName = "savedGameData.kvd";
const U32 StoreMagic = makeFourCCTag('K', 'V', 'G', 'D');
const U32 StoreVersion = 1;
const U32 StorePathSize = 2048 + 64;

void (*gSaveStageHook)(U32 stage) = nullptr;
/// The level of the game whose store is used: its folder's name with '\'
/// written '_' (empty: the shared store).
char gGameName[256] = "";
/// The folder's name as it is, where earlier versions kept the store.
char gRawGameName[256] = "";

/// The directory the store lives in, without a trailing '/'.
void storeDirectory(char* dir, U32 size)
{
   if (gGameName[0])
      dSprintf(dir, size, "%s/%s", Platform::getUserDataDirectory(), gGameName);
   else
      dSprintf(dir, size, "%s", Platform::getUserDataDirectory());
}

void reachedStage(U32 stage)
{
   if (gSaveStageHook)
      gSaveStageHook(stage);
}

/// readAll's error for a pipe, a device or a socket at the store's name.
const int NotRegularFile = -1;

/// Why a file could not be read, for a message.
const char* readFailure(int error)
{
   return error == NotRegularFile ? "not a regular file" : std::strerror(error ? error : EIO);
}

/// Reads a whole file into a new dMalloc block; null when it cannot, with
/// the system's error number (EISDIR or EFBIG for what is no store at all,
/// EIO for a short read; NotRegularFile for a pipe, a device or a socket)
/// in error. Opening never waits: a pipe is found out before it is read.
U8* readAll(const char* path, U32& size, struct stat& st, int& error)
{
   const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
   if (fd < 0)
   {
      error = errno;
      return nullptr;
   }
   error = 0;
   U8* data = nullptr;
   if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (U64)st.st_size < 0x80000000ULL)
   {
      size = (U32)st.st_size;
      data = static_cast<U8*>(dMalloc(size ? size : 1));
      U32 done = 0;
      while (done < size)
      {
         const ssize_t n = ::read(fd, data + done, size - done);
         if (n < 0 && errno == EINTR)
            continue;
         if (n <= 0)
         {
            error = n < 0 ? errno : EIO;
            break;
         }
         done += (U32)n;
      }
      if (done != size)
      {
         dFree(data);
         data = nullptr;
      }
   }
   else
      error = S_ISREG(st.st_mode) ? EFBIG : S_ISDIR(st.st_mode) ? EISDIR : NotRegularFile;
   ::close(fd);
   return data;
}

/// Moves a file to a name where nothing is, never over anything; false
/// with the system's error number in errno (EEXIST: the name is taken).
bool moveToFreeName(const char* from, const char* to)
{
   if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
      return true;
   if (errno != EINVAL && errno != ENOSYS)
      return false;
   // A file system without the exclusive rename: a second name, then the
   // first one goes.
   if (::link(from, to) == 0)
   {
      ::unlink(from);
      return true;
   }
   return false;
}

/// Replaces the file at path with data whole (see AtomicFileWriter), in
/// its directory whose lock the caller holds. The save stages are reported
/// when asked.
bool replaceFile(const char* path, S32 directoryLock, const U8* data, U32 size, bool reportStages)
{
   auto stage = [reportStages](U32 n) {
      if (reportStages)
         reachedStage(n);
   };
   AtomicFileWriter writer;
   if (!writer.openPrivate(path, directoryLock))
      return false;
   stage(0);
   bool ok = writer.write(size / 2, data);
   stage(1);
   ok = ok && writer.write(size - size / 2, data + size / 2);
   stage(2);
   if (!ok || !writer.commit())
      return false;
   stage(3);
   return true;
}

class SavedDataStore
{
   struct Entry
   {
      char* key;
      char* value;
   };

   Vector<Entry> mEntries;
   char mLoadedPath[StorePathSize];
   bool mLoaded;
   bool mFileExisted;
   /// The file could not be read or set aside: it holds values no save may
   /// replace.
   bool mKeptInPlace;
   struct stat mFileStat;

   void clear()
   {
      for (Entry& e : mEntries)
      {
         dFree(e.key);
         dFree(e.value);
      }
      mEntries.freeStorage();
   }

   static char* copyBytes(const U8* bytes, U32 length)
   {
      char* text = static_cast<char*>(dMalloc((dsize_t)length + 1));
      dMemcpy(text, bytes, length);
      text[length] = 0;
      return text;
   }

   /// Reads one length-prefixed text; null when the data ends too soon.
   static char* readText(MemStream& stream, const U8* data, U32 size)
   {
      U32 length;
      if (!stream.read(&length))
         return nullptr;
      const U32 at = stream.getPosition();
      if (length > size - at)
         return nullptr;
      stream.setPosition(at + length);
      return copyBytes(data + at, length);
   }

   bool parse(U8* data, U32 size)
   {
      MemStream stream(size, data, true, false);
      U32 magic, version, count;
      if (!stream.read(&magic) || !stream.read(&version) || !stream.read(&count) || magic != StoreMagic ||
          version != StoreVersion)
         return false;
      for (U32 i = 0; i < count; i++)
      {
         char* key = readText(stream, data, size);
         char* value = key ? readText(stream, data, size) : nullptr;
         if (!value)
         {
            dFree(key);
            return false;
         }
         Entry e = {key, value};
         mEntries.push_back(e);
      }
      return stream.getPosition() == size;
   }

   static void storePath(char* path)
   {
      char dir[StorePathSize];
      storeDirectory(dir, sizeof(dir));
      dSprintf(path, StorePathSize, "%s/%s", dir, StoreFileName);
   }

   static bool sameFile(const struct stat& a, const struct stat& b)
   {
      return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
             a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
             a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
   }

   /// Sets the damaged store at path aside under the first free name of
   /// "<path>.damaged", "<path>.damaged.1", ...; the name into aside, or the
   /// reason it could not be moved into reason. directoryLock is the
   /// store's directory's lock when the caller holds it; readStat the file
   /// as it was read.
   static bool moveAside(const char* path, const struct stat& readStat, S32 directoryLock, char* aside, U32 asideSize,
                         char* reason, U32 reasonSize)
   {
      char dir[StorePathSize];
      storeDirectory(dir, sizeof(dir) - 1);
      dStrcat(dir, "/");
      const S32 lock = directoryLock == Platform::NoFileLock ? Platform::lockDirectory(dir) : Platform::NoFileLock;
      bool moved = false;
      struct stat now;
      // Another process may have replaced it since it was read.
      if (::stat(path, &now) != 0 || !sameFile(now, readStat))
         dStrcpy(reason, "it changed while it was read");
      else
         for (U32 n = 0; n < 1000; n++)
         {
            if (n == 0)
               dSprintf(aside, asideSize, "%s.damaged", path);
            else
               dSprintf(aside, asideSize, "%s.damaged.%u", path, n);
            if (moveToFreeName(path, aside))
            {
               moved = true;
               break;
            }
            if (errno != EEXIST)
            {
               dSprintf(reason, reasonSize, "%s", std::strerror(errno));
               break;
            }
            dStrcpy(reason, "no free name");
         }
      Platform::unlockFile(lock);
      return moved;
   }

   void load(const char* path, S32 directoryLock)
   {
      clear();
      dStrcpyl(mLoadedPath, sizeof(mLoadedPath), path, (const char*)nullptr);
      mLoaded = true;
      mFileExisted = false;
      mKeptInPlace = false;

      U32 size = 0;
      struct stat st;
      int error = 0;
      U8* data = readAll(path, size, st, error);
      if (!data)
      {
         // Nothing there (a link to nothing included): the store starts
         // empty. Anything else holds values that a save would wipe out.
         if (::stat(path, &st) != 0 && (errno == ENOENT || errno == ENOTDIR) && error == ENOENT)
            return;
         if (::stat(path, &st) == 0 || ::lstat(path, &st) == 0)
         {
            mFileExisted = true;
            mFileStat = st;
         }
         mKeptInPlace = true;
         Con::errorf("Saved game data: cannot read %s (%s); it is left as it is and nothing is saved until it can "
                     "be read",
                     path, readFailure(error));
         return;
      }
      mFileExisted = true;
      mFileStat = st;
      const bool ok = parse(data, size);
      dFree(data);
      if (!ok)
      {
         clear();
         char aside[StorePathSize + 32];
         char reason[128] = "";
         if (moveAside(path, st, directoryLock, aside, sizeof(aside), reason, sizeof(reason)))
         {
            mFileExisted = false;
            Con::errorf("Saved game data: %s is damaged; it was moved to %s and the store starts empty", path,
                        aside);
         }
         else
         {
            mKeptInPlace = true;
            Con::errorf("Saved game data: %s is damaged and could not be moved aside (%s); it is left in place and "
                        "nothing is saved until it is moved or mended",
                        path, reason);
         }
      }
   }

   /// Loads the store when it is not loaded, when the user data directory
   /// moved, or when another process replaced the file. directoryLock as
   /// for moveAside.
   void refresh(S32 directoryLock)
   {
      char path[StorePathSize];
      storePath(path);
      if (mLoaded && !dStrcmp(path, mLoadedPath))
      {
         struct stat st;
         const bool exists = ::stat(path, &st) == 0 || (mKeptInPlace && ::lstat(path, &st) == 0);
         if (exists == mFileExisted && (!exists || sameFile(st, mFileStat)))
            return;
      }
      load(path, directoryLock);
   }

   Entry* find(const char* key)
   {
      for (Entry& e : mEntries)
         if (!dStrcmp(e.key, key))
            return &e;
      return nullptr;
   }

   /// The advisory lock on the store's directory (Platform::lockDirectory),
   /// held for one save: no other process saves there meanwhile. Without
   /// the directory the save goes on unlocked and fails where it writes.
   class SaveLock
   {
      S32 mLock;

   public:
      SaveLock()
      {
         char dir[StorePathSize];
         storeDirectory(dir, sizeof(dir) - 1);
         dStrcat(dir, "/");
         mLock = Platform::createPath(dir) ? Platform::lockDirectory(dir) : Platform::NoFileLock;
      }
      ~SaveLock() { Platform::unlockFile(mLock); }
      SaveLock(const SaveLock&) = delete;
      SaveLock& operator=(const SaveLock&) = delete;

      S32 handle() const { return mLock; }
   };

   bool writeOut(const SaveLock& lock)
   {
      U64 total = 12;
      for (const Entry& e : mEntries)
         total += 8 + (U64)dStrlen(e.key) + dStrlen(e.value);
      if (total >= 0x80000000ULL)
      {
         Con::errorf("Saved game data: the store would be larger than 2 GB");
         return false;
      }
      const U32 size = (U32)total;
      U8* data = static_cast<U8*>(dMalloc(size));
      MemStream stream(size, data, false, true);
      stream.write(StoreMagic);
      stream.write(StoreVersion);
      stream.write((U32)mEntries.size());
      for (const Entry& e : mEntries)
      {
         stream.writeLongString(U32_MAX, e.key);
         stream.writeLongString(U32_MAX, e.value);
      }

      const bool ok = replaceFile(mLoadedPath, lock.handle(), data, size, true);
      dFree(data);
      // The lock keeps every other save from replacing it meanwhile.
      struct stat st;
      if (ok && ::stat(mLoadedPath, &st) == 0)
      {
         mFileStat = st;
         mFileExisted = true;
      }
      else if (!ok)
         Con::errorf("Saved game data: cannot write %s", mLoadedPath);
      return ok;
   }

public:
   SavedDataStore() : mLoaded(false), mFileExisted(false), mKeptInPlace(false) { mLoadedPath[0] = 0; }

   /// The game's store, when it has none yet, starts as a copy of the one
   /// kept under the folder's raw name, when there is one, else of the
   /// shared store (either stays).
   void adoptEarlierStore()
   {
      char earlier[StorePathSize];
      dSprintf(earlier, sizeof(earlier), "%s/%s/%s", Platform::getUserDataDirectory(), gRawGameName, StoreFileName);
      if (!dStrcmp(gRawGameName, gGameName) || !Platform::isFile(earlier))
         dSprintf(earlier, sizeof(earlier), "%s/%s", Platform::getUserDataDirectory(), StoreFileName);
      char own[StorePathSize];
      storePath(own);
      struct stat st;
      if (!dStrcmp(earlier, own) || ::lstat(own, &st) == 0 || !Platform::isFile(earlier))
         return;
      SaveLock lock;
      // Another process of the same game may have made it meanwhile.
      if (::lstat(own, &st) == 0)
         return;
      U32 size = 0;
      int error = 0;
      U8* data = readAll(earlier, size, st, error);
      if (!data)
      {
         Con::errorf("Saved game data: cannot read %s", earlier);
         return;
      }
      if (!replaceFile(own, lock.handle(), data, size, false))
         Con::errorf("Saved game data: cannot write %s", own);
      dFree(data);
      mLoaded = false;
   }
   ~SavedDataStore() { clear(); }

   bool save(const char* key, const char* value)
   {
      SaveLock lock;
      refresh(lock.handle());
      if (mKeptInPlace)
      {
         Con::errorf("Saved game data: %s was left as it is; the save is refused so that its values are not lost",
                     mLoadedPath);
         return false;
      }
      Entry* e = find(key);
      if (e)
      {
         dFree(e->value);
         e->value = dStrdup(value);
      }
      else
      {
         Entry added = {dStrdup(key), dStrdup(value)};
         mEntries.push_back(added);
      }
      if (writeOut(lock))
         return true;
      // What is in memory is not what is on disk: read it again next time.
      mLoaded = false;
      return false;
   }

   const char* lookup(const char* key)
   {
      refresh(Platform::NoFileLock);
      const Entry* e = find(key);
      return e ? e->value : nullptr;
   }
};

SavedDataStore& store()
{
   static SavedDataStore s;
   return s;
}
}

namespace Platform
{
bool saveGameData(const char* key, const char* value)
{
   return store().save(key ? key : "", value ? value : "");
}

const char* loadGameData(const char* key)
{
   return store().lookup(key ? key : "");
}

const char* getGameName()
{
   return gGameName;
}

void setSavedGameDataStageHook(void (*hook)(U32 stage))
{
   gSaveStageHook = hook;
}

void setSavedGameDataFolder(const char* gameDirectory)
{
   // The last component names the game ("/" and "" name none).
   const char* name = "";
   char copy[StorePathSize];
   if (gameDirectory)
   {
      dStrcpyl(copy, sizeof(copy), gameDirectory, (const char*)nullptr);
      U32 length = dStrlen(copy);
      while (length && copy[length - 1] == '/')
         copy[--length] = 0;
      const char* slash = dStrrchr(copy, '/');
      name = slash ? slash + 1 : copy;
      if (!dStrcmp(name, ".") || !dStrcmp(name, ".."))
         name = "";
   }
   dStrcpyl(gRawGameName, sizeof(gRawGameName), name, (const char*)nullptr);
   dStrcpyl(gGameName, sizeof(gGameName), name, (const char*)nullptr);
   for (char* c = gGameName; *c; c++)
      if (*c == '\\')
         *c = '_';
   if (gGameName[0])
      store().adoptEarlierStore();
}
}

ConsoleFunction(saveGameDataToDevice, void, 3, 3,
                "(saveString,saveDataName) Save's the game data to a key\n"
                "@saveString: The information you want to save to the device.\n"
                "@saveDataName: The field you want to save the data under on the device.")
{
   Platform::saveGameData(argv[2], argv[1]);
}

ConsoleFunction(LoadGameDataFromDevice, const char*, 2, 2,
                "(saveDataName) Loads the game data from a specific field name.\n"
                "@saveDataName: The field you want to load the data from.")
{
   const char* value = Platform::loadGameData(argv[1]);
   return value ? value : "";
}
