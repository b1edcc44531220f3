// The locks on the names of the engine's files in the system's temporary
// directory, and the removal of the ones killed processes left (see
// platformTemporaryFiles.h). A name's lock is one byte of the user's lock
// file, at offset stamp * 256 + extra, taken as an open-file-description
// lock: the process's one descriptor holds them all, and a second
// descriptor (the remover's) is refused every one of them.

#include "platform/platformTemporaryFiles.h"

#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platformLinux/linuxLeftoverFiles.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::mutex gLock;
/// The lock file's descriptor per directory (-1: cannot be used).
std::map<std::string, int>& lockFiles()
{
   static std::map<std::string, int> files;
   return files;
}
/// The directories whose leftovers this process has removed.
plat::OncePerRun& cleanedDirectories()
{
   static plat::OncePerRun directories;
   return directories;
}

/// Opens the user's lock file in directory: a descriptor, or -1 when it
/// cannot be opened or is not a plain file of this user.
int openLockFile(const std::string& directory)
{
   char path[1024];
   dSprintf(path, sizeof(path), "%s/korvane-temp-%u.lock", directory.c_str(), (U32)::geteuid());
   const int fd = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
   if (fd < 0)
      return -1;
   struct stat st;
   if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
   {
      ::close(fd);
      return -1;
   }
   return fd;
}

/// The process's descriptor on the directory's lock file (gLock held).
int processLockFile(const std::string& directory)
{
   auto found = lockFiles().find(directory);
   if (found != lockFiles().end())
      return found->second;
   const int fd = openLockFile(directory);
   lockFiles()[directory] = fd;
   return fd;
}

U64 nameOffset(U32 stamp, U32 extra)
{
   return ((U64)stamp << 8) | (extra & 0xFF);
}

/// Reads "kvb.<8 hex>.<2 hex>.tmp".
bool parseName(const char* name, U32& stamp, U32& extra)
{
   U64 stampRead, extraRead;
   if (dStrlen(name) != 19 || dStrncmp(name, "kvb.", 4) || !plat::readLowerHex(name + 4, 8, &stampRead) ||
       name[12] != '.' || !plat::readLowerHex(name + 13, 2, &extraRead) || dStrcmp(name + 15, ".tmp"))
      return false;
   stamp = (U32)stampRead;
   extra = (U32)extraRead;
   return true;
}

std::string directoryOf(const char* path)
{
   const char* slash = dStrrchr(path, '/');
   return slash ? std::string(path, (size_t)(slash - path)) : std::string(".");
}
}

namespace Platform
{
bool lockTemporaryName(const char* directory, U32 stamp, U32 extra)
{
   if (!directory)
      return false;
   const bool firstHere = cleanedDirectories().first(directory);
   int fd;
   {
      std::lock_guard<std::mutex> guard(gLock);
      fd = processLockFile(directory);
   }
   // What killed processes left here goes before this one adds its own.
   if (firstHere)
      removeAbandonedTemporaryFiles(directory);
   return fd < 0 || plat::lockFileByte(fd, nameOffset(stamp, extra), F_WRLCK);
}

void unlockTemporaryName(const char* directory, U32 stamp, U32 extra)
{
   if (!directory)
      return;
   std::lock_guard<std::mutex> guard(gLock);
   auto found = lockFiles().find(directory);
   if (found != lockFiles().end() && found->second >= 0)
      plat::lockFileByte(found->second, nameOffset(stamp, extra), F_UNLCK);
}

bool removeTemporaryFile(const char* path)
{
   if (!path)
      return false;
   const bool removed = dFileDelete(path);
   const char* slash = dStrrchr(path, '/');
   U32 stamp, extra;
   if (parseName(slash ? slash + 1 : path, stamp, extra))
      unlockTemporaryName(directoryOf(path).c_str(), stamp, extra);
   return removed;
}

U32 removeAbandonedTemporaryFiles(const char* directory)
{
   const std::string dir = directory ? directory : getTemporaryDirectory();
   cleanedDirectories().first(dir);
   // A descriptor of its own: the locks of this process's files refuse it
   // as they refuse any other process.
   const int lockFd = openLockFile(dir);
   if (lockFd < 0)
      return 0;
   const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   const U32 removed = plat::forEachEntry(dirFd, [&](const char* name) {
      U32 stamp, extra;
      struct stat st;
      if (!parseName(name, stamp, extra) || ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
         return false;
      // Held by a running process: it stays. Held here, the name cannot be
      // taken by a new file meanwhile.
      if (!plat::lockFileByte(lockFd, nameOffset(stamp, extra), F_WRLCK))
         return false;
      const bool gone = plat::removeIfStillAt(dirFd, name, st);
      plat::lockFileByte(lockFd, nameOffset(stamp, extra), F_UNLCK);
      return gone;
   });
   if (dirFd >= 0)
      ::close(dirFd);
   ::close(lockFd);
   return removed;
}
}
