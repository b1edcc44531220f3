#ifndef _KORVANE_SMALLFILESYSTEM_H_
#define _KORVANE_SMALLFILESYSTEM_H_

// Runs a test body in a child process that sees a small file system (a
// tmpfs of a given size) mounted over a directory: a disk that fills up.
// The child has a mount namespace of its own, so neither the test process
// nor anything else on the machine sees the mount. Making it needs the
// right to mount (root in the sandbox); without it the body does not run.

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/mount.h>

#include "platformLinux/childProcess.h"

namespace FileTests
{
struct SmallFileSystemRun
{
   /// Empty when the file system was made; else why it could not be.
   std::string unavailable;
   /// What the body returned (or how the child ended without a word).
   std::string report;
};

/// Mounts a tmpfs of `bytes` over `directory` in a child and runs body
/// there (a std::string(), its report); the child's own mounts go with it.
template <class Body> SmallFileSystemRun withSmallFileSystem(const std::string& directory, size_t bytes, Body body)
{
   int status = 0;
   const std::string out = runInChild(
      [&]() -> std::string {
         const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
         // Private first: the tmpfs must not reach the parent's namespace.
         if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return std::string("!") + std::strerror(errno);
         return "=" + body();
      },
      &status);
   SmallFileSystemRun run;
   if (out.empty())
      run.report = "<the child ended without a report, status " + std::to_string(status) + ">";
   else if (out[0] == '!')
      run.unavailable = "cannot mount a small file system: " + out.substr(1);
   else
      run.report = out.substr(1);
   return run;
}
}

#endif
