#include "platform/platformProcess.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include "console/console.h"
#include "platform/gameInterface.h"
#include "platformLinux/linuxBoxProcess.h"
#include "platformLinux/platformState.h"

extern char** environ;

namespace
{
char sgRestartExecutable[1024] = "";

/// The running program's full path (empty when it cannot be read).
void getOwnExecutable(char* buffer, U32 size)
{
   ssize_t length = readlink("/proc/self/exe", buffer, size - 1);
   buffer[length > 0 ? length : 0] = 0;
}
}

namespace Platform
{
void postQuitMessage(U32)
{
   platState.quit = true;
   QuitEvent event;
   if (Game)
      Game->postEvent(event);
}

void forceShutdown(S32 code)
{
   // Nothing unwinds past _exit: what the log file still buffers goes first,
   // and a message box shown meanwhile (from another thread) goes too.
   plat::BoxProcess::endAtOnce();
   Con::flushLog();
   std::fflush(stdout);
   std::fflush(stderr);
   _exit(code);
}

void setRestartExecutable(const char* path)
{
   dStrncpy(sgRestartExecutable, path ? path : "", sizeof(sgRestartExecutable) - 1);
   sgRestartExecutable[sizeof(sgRestartExecutable) - 1] = 0;
}

void restartInstance()
{
   if (Game && Game->isRunning())
   {
      Con::errorf("The game is still running, we cant relaunch now!");
      return;
   }

   char path[1024];
   if (sgRestartExecutable[0])
      dStrcpy(path, sgRestartExecutable);
   else
      getOwnExecutable(path, sizeof(path));
   if (!path[0])
   {
      Con::errorf("restartInstance: unable to find the executable.");
      return;
   }

   char description[1100];
   dSprintf(description, sizeof(description), "\"%s\" & ", path);
   Con::printf("---- %s -----", description);

   // Started directly from an argument vector, in a session of its own, so
   // nothing in the path is ever read by a shell and the new instance
   // outlives this one.
   posix_spawnattr_t attr;
   posix_spawnattr_init(&attr);
   posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
   char* argv[] = {path, nullptr};
   pid_t pid;
   int result = posix_spawn(&pid, path, &actions, &attr, argv, environ);
   posix_spawn_file_actions_destroy(&actions);
   posix_spawnattr_destroy(&attr);
   if (result != 0)
      Con::errorf("restartInstance: unable to start \"%s\".", path);
}

void outputDebugString(const char* string)
{
   std::fputs(string ? string : "", stderr);
   std::fputc('\n', stderr);
   std::fflush(stderr);
}

void debugBreak()
{
   outputDebugString("\fDEBUG_BREAK!");
}
}
