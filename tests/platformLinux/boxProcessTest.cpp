// The processes forked while a message box is shown (SDL shows the box from
// a copy of the engine): they leave at once, without the engine's exit
// handlers, whatever ends them; they hold none of the engine's output; they
// die with the engine, which can also kill and reap them on its way out.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platformLinux/linuxBoxProcess.h"

namespace
{
pid_t sgTestProcess = 0;
int sgExitMarks = -1;

/// An exit handler of the engine: in a copy it must never run.
void markExitInCopy()
{
   if (::getpid() != sgTestProcess && sgExitMarks >= 0)
   {
      const ssize_t written = ::write(sgExitMarks, "x", 1);
      (void)written;
   }
}

/// What a forked process finds: 0 when it dies with its parent and its
/// standard output and error are /dev/null, else a number saying what not.
int forkedProcessFindings()
{
   int deathSignal = 0;
   ::prctl(PR_GET_PDEATHSIG, &deathSignal);
   struct stat null, out, err;
   if (::stat("/dev/null", &null) || ::fstat(1, &out) || ::fstat(2, &err))
      return 9;
   return (deathSignal == SIGKILL ? 0 : 1) | (out.st_rdev == null.st_rdev && S_ISCHR(out.st_mode) ? 0 : 2) |
          (err.st_rdev == null.st_rdev && S_ISCHR(err.st_mode) ? 0 : 4);
}

int exitStatusOf(pid_t pid)
{
   int status = 0;
   if (::waitpid(pid, &status, 0) != pid)
      return -1;
   return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}

TEST(BoxProcess, AForkedCopyLeavesAtOnceAndGoesWithTheEngine)
{
   int marks[2];
   ASSERT_EQ(0, ::pipe2(marks, O_CLOEXEC | O_NONBLOCK));
   sgTestProcess = ::getpid();
   sgExitMarks = marks[1];
   static bool registered = false;
   if (!registered)
      registered = std::atexit(&markExitInCopy) == 0;

   plat::BoxProcess::begin();

   // Ended by exit (as Xlib ends a process whose display went): the status
   // it gave, and no exit handler of the engine ran.
   const pid_t copy = ::fork();
   if (copy == 0)
      std::exit(20 + forkedProcessFindings());
   ASSERT_GT(copy, 0);
   EXPECT_EQ(20, exitStatusOf(copy)) << "20 + 1: no death signal, + 2 / + 4: output or error kept";
   char mark;
   EXPECT_EQ(-1, ::read(marks[0], &mark, 1)) << "an exit handler ran in the copy";

   // One still running when the engine leaves is killed and reaped.
   int ready[2];
   ASSERT_EQ(0, ::pipe(ready));
   const pid_t waiting = ::fork();
   if (waiting == 0)
   {
      ::close(ready[0]);
      const ssize_t written = ::write(ready[1], "r", 1);
      (void)written;
      for (;;)
         ::pause();
   }
   ASSERT_GT(waiting, 0);
   ::close(ready[1]);
   ASSERT_EQ(1, ::read(ready[0], &mark, 1));
   ::close(ready[0]);
   plat::BoxProcess::endAtOnce();
   errno = 0;
   const pid_t left = ::waitpid(waiting, nullptr, WNOHANG);
   EXPECT_EQ(-1, left) << "the copy was left running";
   EXPECT_EQ(ECHILD, errno);
   if (left == 0)
   {
      ::kill(waiting, SIGKILL);
      ::waitpid(waiting, nullptr, 0);
   }

   plat::BoxProcess::end();

   // Once the box is over, the engine's forks are its own business again.
   const pid_t plain = ::fork();
   if (plain == 0)
      _exit(forkedProcessFindings() & 1);
   ASSERT_GT(plain, 0);
   EXPECT_EQ(1, exitStatusOf(plain)) << "a process forked after the box dies with the engine";

   sgExitMarks = -1;
   ::close(marks[0]);
   ::close(marks[1]);
}
