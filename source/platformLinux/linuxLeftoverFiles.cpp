// The locks, names and directory scans that the removal of files killed
// processes left is built on (see linuxLeftoverFiles.h).

#include "platformLinux/linuxLeftoverFiles.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
// flock reports an interruption by a signal as EINTR without changing the lock, so only that error
// repeats the call; with LOCK_NB a lock held elsewhere ends the loop and gives false.
bool lockWholeFile(int fd, int operation)
{
   int result;
   while ((result = ::flock(fd, operation)) != 0 && errno == EINTR)
      ;
   return result == 0;
}

int openLocked(const char* path, int flags, int operation)
{
   const int fd = ::open(path, O_RDONLY | O_CLOEXEC | flags);
   if (fd < 0)
      return -1;
   if (!lockWholeFile(fd, operation))
   {
      ::close(fd);
      return -1;
   }
   return fd;
}

bool lockFileByte(int fd, U64 offset, short type)
{
   struct flock lock;
   // F_OFD_SETLK requires l_pid to be 0, which clearing the whole structure ensures.
   std::memset(&lock, 0, sizeof(lock));
   lock.l_type = type;
   lock.l_whence = SEEK_SET;
   lock.l_start = (off_t)offset;
   lock.l_len = 1;
   int result;
   while ((result = ::fcntl(fd, F_OFD_SETLK, &lock)) != 0 && errno == EINTR)
      ;
   return result == 0;
}

// Builds the number from the most significant digit: "1f" gives 1, then 1 * 16 + 15 = 31. value
// stays untouched when a character is refused.
bool readLowerHex(const char* text, U32 count, U64* value)
{
   U64 number = 0;
   for (U32 i = 0; i < count; i++)
   {
      const char c = text[i];
      if (c >= '0' && c <= '9')
         number = number * 16 + (U64)(c - '0');
      else if (c >= 'a' && c <= 'f')
         number = number * 16 + (U64)(c - 'a' + 10);
      else
         return false;
   }
   if (value)
      *value = number;
   return true;
}

// An inode number is unique only within its file system, so the device must match too.
bool sameFile(const struct stat& a, const struct stat& b)
{
   return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool removeIfStillAt(int dirFd, const char* name, const struct stat& held)
{
   struct stat named;
   // AT_SYMLINK_NOFOLLOW makes a symbolic link at the name compare as itself, not as its target.
   return ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(held, named) &&
          ::unlinkat(dirFd, name, 0) == 0;
}

U32 forEachEntry(int dirFd, const std::function<bool(const char* name)>& visit)
{
   const int scanFd = dirFd >= 0 ? ::dup(dirFd) : -1;
   // On success the stream owns scanFd and closedir closes it; after a failed fdopendir it must be
   // closed here.
   DIR* scan = scanFd >= 0 ? ::fdopendir(scanFd) : nullptr;
   if (!scan)
   {
      if (scanFd >= 0)
         ::close(scanFd);
      return 0;
   }
   // The copy shares its place with dirFd, which an earlier scan may have
   // left at the end.
   ::rewinddir(scan);
   U32 count = 0;
   while (const dirent* entry = ::readdir(scan))
      if (visit(entry->d_name))
         count++;
   ::closedir(scan);
   return count;
}
}
