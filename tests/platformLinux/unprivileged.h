#ifndef _KORVANE_UNPRIVILEGED_H_
#define _KORVANE_UNPRIVILEGED_H_

// Test bodies that need the permissions of an ordinary user (a folder that
// takes no new file, a file that cannot be read), which root would pass
// through: they run in a child process that gives up root first.

#include "platformLinux/childProcess.h"

#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace FileTests
{
/// The user an unprivileged child runs as when the tests run as root.
const uid_t UnprivilegedUser = 65534;

/// Runs body (a std::string()) in a child process as an ordinary user and
/// returns what it returned ("<no privileges dropped>" when root could not
/// be given up). Paths the body uses must be reachable by others.
template <class Body> std::string runUnprivileged(Body body)
{
   return runInChild([&]() -> std::string {
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedUser) != 0 ||
                               ::setuid(UnprivilegedUser) != 0))
         return "<no privileges dropped>";
      return body();
   });
}
}

#endif
