// The preferences folder: where a game's exported variables, saved objects
// and FileObject files go, and the copy of the shared folder a game's own
// folder starts from.
//
// On the phone each application has a user data directory of its own; here
// one serves every game, so each game's preferences sit one level lower,
// under the name its saved game data is kept under (setSavedGameDataFolder):
// "<user data>/<game>/<company>/<product>". Until then every game used
// "<user data>/<company>/<product>"; a game's folder that does not exist yet
// starts as a copy of that shared folder of the same company and product,
// which stays as it is for the other games. Tools and tests, which name no
// game, still use the shared folder.
//
// The copy is made under a private name beside the game's folder,
// "<product>.copy-XXXXXX", and renamed into place whole: the game's folder is
// never a half copy, and of two processes of the same game starting at once
// only one copy lands. A run killed while copying leaves its half copy beside
// the folder; the next run that finds no copy in progress removes it. Every
// copy is made under a shared advisory lock on the folder that holds it, so
// a run that can take that lock exclusively knows that no process is copying
// there and every half copy it finds is a dead run's. Directories and
// regular files are copied, with their times; links are not followed.

#include "console/console.h"
#include "core/stringTable.h"
#include "platform/platform.h"
#include "platform/platformFileIO.h"
#include "platformLinux/linuxFileCopy.h"
#include "platformLinux/linuxLeftoverFiles.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const U32 PathBufferSize = 1024;
/// Deeper directories of the shared folder are not copied.
const U32 MaxCopyDepth = 32;

/// The folder whose first use was last seen to: asked for again and again,
/// it is looked at once.
char gCheckedFolder[PathBufferSize] = "";

/// A name that stays one directory level: no separator, no "..".
bool isPlainName(const char* name)
{
   return !dStrchr(name, '/') && !dStrchr(name, '\\') && !dStrstr(name, "..");
}

/// Copies what the directory from holds into the existing directory to,
/// leaving out the directory skip (the copy itself, when it lies inside).
bool copyTree(const std::string& from, const std::string& to, const struct stat& skip, U32 depth)
{
   DIR* dir = ::opendir(from.c_str());
   if (!dir)
      return false;
   bool ok = true;
   while (const dirent* entry = ::readdir(dir))
   {
      if (!dStrcmp(entry->d_name, ".") || !dStrcmp(entry->d_name, ".."))
         continue;
      const std::string source = from + "/" + entry->d_name;
      const std::string target = to + "/" + entry->d_name;
      struct stat st;
      if (::lstat(source.c_str(), &st) != 0)
      {
         ok = false;
         break;
      }
      if (S_ISREG(st.st_mode))
         ok = plat::copyRegularFile(source.c_str(), target.c_str(), true);
      else if (S_ISDIR(st.st_mode) && depth < MaxCopyDepth && !(st.st_dev == skip.st_dev && st.st_ino == skip.st_ino))
      {
         ok = ::mkdir(target.c_str(), (st.st_mode & 0777) | 0700) == 0 &&
              copyTree(source, target, skip, depth + 1);
         const struct timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, target.c_str(), times, 0);
      }
      if (!ok)
         break;
   }
   ::closedir(dir);
   return ok;
}

/// Removes a directory and everything in it, as far as it can.
void removeTree(const char* path)
{
   auto removeOne = [](const char* name, const struct stat*, int, struct FTW*)
   {
      ::remove(name);
      return 0;
   };
   ::nftw(path, removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

/// The folder that holds a path, with its trailing '/' ("" when it has none).
std::string parentOf(const char* path)
{
   std::string parent = path;
   const size_t slash = parent.rfind('/');
   parent.erase(slash == std::string::npos ? 0 : slash + 1);
   return parent;
}

/// Opens a directory and takes the advisory lock on it (LOCK_SH or LOCK_EX,
/// with LOCK_NB when it must not wait); -1 when it cannot.
int lockDirectory(const char* path, int operation)
{
   return plat::openLocked(path, O_DIRECTORY, operation);
}

/// Removes the half copies of own that killed runs left beside it, unless
/// some process is copying there now (then the next run sees to them).
void removeHalfCopies(const char* own)
{
   const std::string parent = parentOf(own);
   if (parent.empty())
      return;
   const int fd = lockDirectory(parent.c_str(), LOCK_EX | LOCK_NB);
   if (fd < 0)
      return;
   const std::string prefix = std::string(own + parent.size()) + ".copy-";
   plat::forEachEntry(fd, [&](const char* name) {
      struct stat st;
      if (dStrlen(name) == prefix.size() + 6 && !prefix.compare(0, std::string::npos, name, prefix.size()) &&
          ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
         removeTree((parent + name).c_str());
      return false;
   });
   ::close(fd);   // releases the lock
}

/// Makes own a copy of shared when own does not exist and shared is a
/// directory.
void adoptSharedFolder(const char* shared, const char* own)
{
   struct stat st;
   if (::lstat(own, &st) == 0 || ::stat(shared, &st) != 0 || !S_ISDIR(st.st_mode))
      return;

   const std::string parent = parentOf(own);
   if (parent.empty())
      return;
   std::string temp = std::string(own) + ".copy-XXXXXX";
   struct stat made;
   if (!Platform::createPath(parent.c_str()))
   {
      Con::errorf("Preferences: cannot copy %s to %s", shared, own);
      return;
   }
   // Held until the copy has landed or gone: no other run takes it for a
   // dead run's half copy meanwhile. Where the file system has no such
   // locks the copy goes on without; no run removes half copies there.
   const int lock = lockDirectory(parent.c_str(), LOCK_SH);
   if (!::mkdtemp(&temp[0]) || ::stat(temp.c_str(), &made) != 0)
   {
      if (lock >= 0)
         ::close(lock);
      Con::errorf("Preferences: cannot copy %s to %s", shared, own);
      return;
   }
   const bool copied = copyTree(shared, temp, made, 0) && ::chmod(temp.c_str(), (st.st_mode & 0777) | 0700) == 0;
   const bool landed = copied && ::rename(temp.c_str(), own) == 0;
   // A process of the same game may have made the folder meanwhile: its
   // folder stays and this copy goes.
   const bool beaten = copied && !landed && (errno == EEXIST || errno == ENOTEMPTY);
   if (!landed)
      removeTree(temp.c_str());
   if (lock >= 0)
      ::close(lock);
   if (!landed && !beaten)
      Con::errorf("Preferences: cannot copy %s to %s", shared, own);
}
}

namespace Platform
{
StringTableEntry getPrefsPath(const char* file)
{
   const char* company = Con::getVariable("$Game::CompanyName");
   const char* product = Con::getVariable("$Game::ProductName");
   if (!company || !*company)
      company = "Pellworth";
   if (!product || !*product)
      product = "Korvane Game Builder(iPhone)";

   if (file && (dStrstr(file, "..") || dStrstr(file, "./") || dStrstr(file, "~/")))
   {
      Con::errorf("getPrefsPath - Filename (%s) cannot be relative.", file);
      return nullptr;
   }

   // The game's level: its folder's name with '\' written '_'.
   const char* game = getGameName();
   char path[PathBufferSize];
   if (game[0])
      dSprintf(path, sizeof(path), "%s/%s/%s/%s", getUserDataDirectory(), game, company, product);
   else
      dSprintf(path, sizeof(path), "%s/%s/%s", getUserDataDirectory(), company, product);

   // The names come from scripts: a company or product that is not one
   // plain level copies nothing.
   if (game[0] && dStrcmp(path, gCheckedFolder) && isPlainName(company) && isPlainName(product))
   {
      dStrcpyl(gCheckedFolder, sizeof(gCheckedFolder), path, (const char*)nullptr);
      char shared[PathBufferSize];
      dSprintf(shared, sizeof(shared), "%s/%s/%s", getUserDataDirectory(), company, product);
      removeHalfCopies(path);
      adoptSharedFolder(shared, path);
   }

   if (file)
   {
      const U32 length = dStrlen(path);
      dSprintf(path + length, sizeof(path) - length, "/%s", file);
   }
   return StringTable->insert(path, true);
}
}
