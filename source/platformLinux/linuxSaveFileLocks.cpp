// The advisory locks on the temporary files of whole-file saves, the
// removal of the temporary files killed saves left, and where a save's bytes
// go and which attributes they take (see platformSaveFileLocks.h). A file is
// removed only while the remover holds its lock and it is still the file at
// its name.

#include "platform/platformSaveFileLocks.h"
#include "platform/platform.h"

#include "console/console.h"
#include "platformLinux/linuxLeftoverFiles.h"

#include <cerrno>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using plat::openLocked;
static_assert(Platform::NoFileLock == -1, "a lock's handle is the descriptor openLocked returns");

bool nameMatches(const char* name, const char* prefix, U32 hexDigits, const char* suffix)
{
   const U32 prefixLength = dStrlen(prefix);
   const U32 suffixLength = dStrlen(suffix);
   if (dStrlen(name) != prefixLength + hexDigits + suffixLength || dStrncmp(name, prefix, prefixLength) != 0 ||
       dStrcmp(name + prefixLength + hexDigits, suffix) != 0)
      return false;
   return plat::readLowerHex(name + prefixLength, hexDigits);
}

/// Whether name is ".<something>.<hexDigits digits><suffix>".
bool anySaveNameMatches(const char* name, U32 hexDigits, const char* suffix)
{
   const U32 length = dStrlen(name);
   const U32 suffixLength = dStrlen(suffix);
   if (name[0] != '.' || length < 3 + hexDigits + suffixLength)
      return false;
   const char* digits = name + length - suffixLength - hexDigits;
   return digits[-1] == '.' && dStrcmp(digits + hexDigits, suffix) == 0 && plat::readLowerHex(digits, hexDigits);
}

/// Calls remove with the directory's descriptor under its exclusive lock
/// (not while a save is between making its file and locking it): the
/// caller's lock, or one taken now without waiting and released after. The
/// number remove returns, or 0 while another process holds the directory.
template <class Remove> U32 underRemovalLock(const char* directory, S32 heldLock, Remove remove)
{
   const int dirFd =
      heldLock >= 0 ? heldLock : openLocked(directory[0] ? directory : ".", O_DIRECTORY, LOCK_EX | LOCK_NB);
   if (dirFd < 0)
      return 0;
   const U32 removed = remove(dirFd);
   if (dirFd != heldLock)
      ::close(dirFd);   // releases the lock
   return removed;
}

/// Removes name in the directory when it is a regular file of this user
/// that no process holds; true when it was removed.
bool removeIfUnlocked(int dirFd, const char* name)
{
   const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
   if (fd < 0)
      return false;
   struct stat held;
   // Held by a running save (or the file system keeps no locks), or another
   // user's: it stays.
   const bool removed = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
                        plat::lockWholeFile(fd, LOCK_EX | LOCK_NB) && plat::removeIfStillAt(dirFd, name, held);
   ::close(fd);
   return removed;
}

/// Removes the unlocked files of the directory whose names pass matches.
template <class Matches> U32 removeMatching(int dirFd, Matches matches)
{
   return plat::forEachEntry(dirFd,
                             [&](const char* name) { return matches(name) && removeIfUnlocked(dirFd, name); });
}

/// The directories removeUnlockedFilesOnce has read in this run, as
/// "<device>:<inode>:<path>".
plat::OncePerRun& readDirectories()
{
   static plat::OncePerRun directories;
   return directories;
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
   if (!path)
   {
      errno = EINVAL;
      return NoFileLock;
   }
   const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
   if (fd < 0)
      return NoFileLock;
   if (plat::lockWholeFile(fd, LOCK_EX))
      return fd;
   const int error = errno;
   // A file system without such locks: the save goes on unlocked, as
   // every save there does.
   if (error == EOPNOTSUPP || error == ENOSYS)
      return fd;
   ::close(fd);
   errno = error;
   return NoFileLock;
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
   return underRemovalLock(directory, heldLock, [&](int dirFd) {
      return removeMatching(dirFd, [&](const char* name) { return nameMatches(name, prefix, hexDigits, suffix); });
   });
}

U32 removeUnlockedSlots(const char* directory, const char* prefix, U32 hexDigits, const char* suffix,
                        U32 slotCount, S32 heldLock)
{
   if (!directory || !prefix || !suffix || hexDigits > 16)
      return 0;
   return underRemovalLock(directory, heldLock, [&](int dirFd) {
      U32 removed = 0;
      std::string name;
      char digits[24];
      for (U32 slot = 0; slot < slotCount; slot++)
      {
         dSprintf(digits, sizeof(digits), "%0*x", (int)hexDigits, slot);
         name.assign(prefix).append(digits).append(suffix);
         if (removeIfUnlocked(dirFd, name.c_str()))
            removed++;
      }
      return removed;
   });
}

U32 removeUnlockedFilesOnce(const char* directory, U32 hexDigits, const char* suffix, S32 heldLock)
{
   if (!directory || !suffix)
      return 0;
   return underRemovalLock(directory, heldLock, [&](int dirFd) -> U32 {
      struct stat st;
      if (::fstat(dirFd, &st) != 0)
         return 0;
      // The path as well as the identity: a folder removed and made again
      // may be given the same inode.
      const std::string key = std::to_string((U64)st.st_dev) + ":" + std::to_string((U64)st.st_ino) + ":" + directory;
      if (!readDirectories().first(key))
         return 0;
      return removeMatching(dirFd, [&](const char* name) { return anySaveNameMatches(name, hexDigits, suffix); });
   });
}

void syncDirectory(const char* directory)
{
   const int fd = ::open(directory && directory[0] ? directory : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (fd < 0)
      return;
   ::fsync(fd);
   ::close(fd);
}

bool resolveSaveDestination(const char* path, char* destination, U32 size)
{
   if (!path || !destination || dStrlen(path) >= size)
      return false;
   std::string current = path;
   // As many links as the system follows itself.
   for (U32 hops = 0; hops <= 40; hops++)
   {
      struct stat st;
      if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      {
         if (current.size() >= size)
            break;
         dStrcpy(destination, current.c_str());
         return true;
      }
      char target[4096];
      const ssize_t length = ::readlink(current.c_str(), target, sizeof(target) - 1);
      if (length <= 0)
         break;
      target[length] = 0;
      if (target[0] == '/')
         current = target;
      else
      {
         // Relative to the folder holding the link.
         const size_t slash = current.rfind('/');
         current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
      }
   }
   Con::errorf("Cannot save %s: its symbolic links go round in a loop or name too long a path", path);
   return false;
}

bool mayOverwrite(const char* path)
{
   struct stat st;
   if (!path || ::stat(path, &st) != 0)
      return true;
   // Asked for the effective user, as an open for writing would be.
   return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0 || errno != EACCES;
}

void takeAttributesOf(const char* replaced, S32 newFileLock, const char* newFile)
{
   struct stat old;
   if (!replaced || ::stat(replaced, &old) != 0 || !S_ISREG(old.st_mode))
      return;
   // The owner first: a change of owner clears the set-id bits a mode may
   // have set. A process that may not give the file away may still be
   // able to give it the group.
   if (newFileLock >= 0)
   {
      if (::fchown(newFileLock, old.st_uid, old.st_gid) != 0)
         (void)!::fchown(newFileLock, (uid_t)-1, old.st_gid);
      (void)!::fchmod(newFileLock, old.st_mode & 0777);
   }
   else if (newFile)
   {
      if (::lchown(newFile, old.st_uid, old.st_gid) != 0)
         (void)!::lchown(newFile, (uid_t)-1, old.st_gid);
      (void)!::chmod(newFile, old.st_mode & 0777);
   }
}
}
