#include "platformLinux/linuxBoxProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat
{
namespace BoxProcess
{
namespace
{
/// Set while a box is shown: a process forked then is a box process.
volatile sig_atomic_t sgShowing = 0;
/// The process a box process must die with: the one that forked it.
volatile pid_t sgForker = 0;
/// Each box process writes its process id here, for the engine to end it.
/// Made once and kept for the program's life, so that a signal handler
/// never reads a descriptor that was closed (and perhaps reused) meanwhile.
int sgProcessIds[2] = {-1, -1};
pthread_once_t sgSetUp = PTHREAD_ONCE_INIT;

void leaveAtOnce(int status, void*)
{
   _exit(status);
}

/// Runs in every child the engine forks (only async-signal-safe calls up
/// to the last one).
void onForked()
{
   if (!sgShowing)
      return;
   const pid_t parent = sgForker;
   ::prctl(PR_SET_PDEATHSIG, SIGKILL);
   // The parent may have gone before the line above: nothing would kill us.
   if (::getppid() != parent)
      _exit(1);
   sgForker = ::getpid();

   struct sigaction defaults = {};
   defaults.sa_handler = SIG_DFL;
   sigemptyset(&defaults.sa_mask);
   ::sigaction(SIGINT, &defaults, nullptr);
   ::sigaction(SIGTERM, &defaults, nullptr);

   const int null = ::open("/dev/null", O_RDWR);
   if (null >= 0)
   {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      if (null > 2)
         ::close(null);
   }

   const pid_t self = sgForker;
   const ssize_t written = ::write(sgProcessIds[1], &self, sizeof(self));
   (void)written;
   // Registered last, so it runs first: exit() goes no further.
   ::on_exit(&leaveAtOnce, nullptr);
}

void setUp()
{
   if (::pipe2(sgProcessIds, O_CLOEXEC | O_NONBLOCK) != 0)
      sgProcessIds[0] = sgProcessIds[1] = -1;
   ::pthread_atfork(nullptr, nullptr, &onForked);
}

/// Kills and reaps every box process not reaped yet; forgets the others.
void endProcesses()
{
   if (sgProcessIds[0] < 0)
      return;
   const int savedErrno = errno;
   pid_t pid;
   while (::read(sgProcessIds[0], &pid, sizeof(pid)) == (ssize_t)sizeof(pid))
   {
      // Only a child not reaped yet is killed: its id cannot belong to
      // another process. One that ended is reaped here; one reaped already
      // (SDL waits for its own) is left alone.
      if (pid <= 0 || ::waitpid(pid, nullptr, WNOHANG) != 0)
         continue;
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
      {
      }
   }
   errno = savedErrno;
}
}

void begin()
{
   pthread_once(&sgSetUp, &setUp);
   endProcesses();
   sgForker = ::getpid();
   sgShowing = 1;
}

void end()
{
   endProcesses();
   sgShowing = 0;
}

void endAtOnce()
{
   if (sgShowing)
      endProcesses();
}
}
}
