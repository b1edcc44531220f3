// The advisory locks on the temporary files of whole-file saves, and the
// removal of the temporary files killed saves left (see
// platformSaveFileLocks.h). A file is removed only while the remover holds
// its lock and it is still the file at its name.

#include "platform/platformSaveFileLocks.h"
#include "platform/platform.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
int lockWithRetry(int fd, int operation)
{
   int result;
   while ((result = ::flock(fd, operation)) != 0 && errno == EINTR)
      ;
   return result;
}

/// Opens path to read (with the extra flags) and takes the lock; NoFileLock
/// when either fails.
int openLocked(const char* path, int flags, int operation)
{
   const int fd = ::open(path, O_RDONLY | O_CLOEXEC | flags);
   if (fd < 0)
      return Platform::NoFileLock;
   if (lockWithRetry(fd, operation) != 0)
   {
      ::close(fd);
      return Platform::NoFileLock;
   }
   return fd;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
   return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isHexDigit(char c)
{
   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool nameMatches(const char* name, const char* prefix, U32 hexDigits, const char* suffix)
{
   const U32 prefixLength = dStrlen(prefix);
   const U32 suffixLength = dStrlen(suffix);
   if (dStrlen(name) != prefixLength + hexDigits + suffixLength || dStrncmp(name, prefix, prefixLength) != 0 ||
       dStrcmp(name + prefixLength + hexDigits, suffix) != 0)
      return false;
   for (U32 i = 0; i < hexDigits; i++)
      if (!isHexDigit(name[prefixLength + i]))
         return false;
   return true;
}
}

namespace Platform
{
S32 lockDirectoryForNewFile(const char* directory)
{
   return openLocked(directory && directory[0] ? directory : ".", O_DIRECTORY, LOCK_SH);
}

S32 lockDirectory(const char* directory)
{
   return openLocked(directory && directory[0] ? directory : ".", O_DIRECTORY, LOCK_EX);
}

S32 lockNewFile(const char* path)
{
   return path ? openLocked(path, O_NOFOLLOW, LOCK_EX) : NoFileLock;
}

void unlockFile(S32 lock)
{
   if (lock >= 0)
      ::close(lock);   // releases the lock
}

U32 removeUnlockedFiles(const char* directory, const char* prefix, U32 hexDigits, const char* suffix, S32 heldLock)
{
   if (!directory || !prefix || !suffix)
      return 0;
   // Not while a save is between making its file and locking it.
   const int dirFd =
      heldLock >= 0 ? heldLock : openLocked(directory[0] ? directory : ".", O_DIRECTORY, LOCK_EX | LOCK_NB);
   if (dirFd < 0)
      return 0;
   const int scanFd = ::dup(dirFd);
   DIR* scan = scanFd >= 0 ? ::fdopendir(scanFd) : nullptr;
   if (!scan && scanFd >= 0)
      ::close(scanFd);
   // The copy shares its place with the held descriptor, which an earlier
   // scan may have left at the end.
   if (scan)
      ::rewinddir(scan);
   U32 removed = 0;
   while (const dirent* entry = scan ? ::readdir(scan) : nullptr)
   {
      const char* name = entry->d_name;
      if (!nameMatches(name, prefix, hexDigits, suffix))
         continue;
      const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0)
         continue;
      struct stat held, named;
      // Held by a running save (or the file system keeps no locks): it stays.
      if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && lockWithRetry(fd, LOCK_EX | LOCK_NB) == 0 &&
          ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(held, named) &&
          ::unlinkat(dirFd, name, 0) == 0)
         removed++;
      ::close(fd);
   }
   if (scan)
      ::closedir(scan);
   if (dirFd != heldLock)
      ::close(dirFd);   // releases the lock
   return removed;
}

void syncDirectory(const char* directory)
{
   const int fd = ::open(directory && directory[0] ? directory : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (fd < 0)
      return;
   ::fsync(fd);
   ::close(fd);
}
}
