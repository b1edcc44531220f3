#ifndef _KORVANE_SPECIALFILES_H_
#define _KORVANE_SPECIALFILES_H_

// What a save may find at its name that is not a regular file: a FIFO, a
// character device node, and links to them; and a description of what is
// at a name, to tell whether a save left it as it was.

#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace FileTests
{
/// Makes a FIFO at path; false when it cannot be made.
inline bool makeFifo(const std::string& path)
{
   return ::mkfifo(path.c_str(), 0666) == 0;
}

/// A character device for a save to meet: a node of the null device made
/// at path (root may make one), else, for a user who could never replace
/// it, the null device itself. Empty when root cannot make a node: a test
/// run as root never points a save at the system's own device.
inline std::string deviceNode(const std::string& path)
{
   if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
      return path;
   return ::geteuid() == 0 ? std::string() : std::string("/dev/null");
}

/// What is at path, its links not followed: "fifo", "device 1,3", "link to
/// TARGET", "file", "folder", "nothing" or "other".
inline std::string describeNode(const std::string& path)
{
   struct stat st;
   if (::lstat(path.c_str(), &st) != 0)
      return "nothing";
   if (S_ISFIFO(st.st_mode))
      return "fifo";
   if (S_ISCHR(st.st_mode))
      return "device " + std::to_string(major(st.st_rdev)) + "," + std::to_string(minor(st.st_rdev));
   if (S_ISLNK(st.st_mode))
   {
      char target[4096];
      const ssize_t length = ::readlink(path.c_str(), target, sizeof(target) - 1);
      return "link to " + std::string(target, length > 0 ? (size_t)length : 0);
   }
   if (S_ISREG(st.st_mode))
      return "file";
   return S_ISDIR(st.st_mode) ? "folder" : "other";
}
}

#endif
