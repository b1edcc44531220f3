#ifndef _KORVANE_CHILDPROCESS_H_
#define _KORVANE_CHILDPROCESS_H_

// Test bodies run in child processes: one that reports back what it saw,
// and one that loops until it is killed at a random moment.

#include <csignal>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace FileTests
{
/// Runs body (a std::string()) in a child process and returns what it
/// returned; how the child ended goes to status when asked.
template <class Body> std::string runInChild(Body body, int* status = nullptr)
{
   int fds[2];
   if (::pipe(fds) != 0)
      return "<no pipe>";
   const pid_t pid = ::fork();
   if (pid == 0)
   {
      ::close(fds[0]);
      const std::string out = body();
      (void)!::write(fds[1], out.data(), out.size());
      ::_exit(0);
   }
   ::close(fds[1]);
   std::string out;
   char buffer[512];
   ssize_t n;
   while ((n = ::read(fds[0], buffer, sizeof(buffer))) > 0)
      out.append(buffer, (size_t)n);
   ::close(fds[0]);
   int st = 0;
   ::waitpid(pid, &st, 0);
   if (status)
      *status = st;
   return out;
}

/// Runs loop (which never returns) in a child process and kills it
/// (SIGKILL) after a random time of up to rangeMicroseconds, counted from
/// when the child starts (a loaded machine may start it late). False when
/// the child could not be started and waited for.
template <class Loop> bool killLoopAtRandom(std::mt19937& random, long rangeMicroseconds, Loop loop)
{
   int started[2];
   if (::pipe(started) != 0)
      return false;
   const pid_t child = ::fork();
   if (child < 0)
      return false;
   if (child == 0)
   {
      ::close(started[0]);
      const char ready = 1;
      if (::write(started[1], &ready, 1) != 1)
         ::_exit(1);
      for (;;)
         loop();
   }
   ::close(started[1]);
   char ready = 0;
   const bool began = ::read(started[0], &ready, 1) == 1;
   ::close(started[0]);
   ::usleep((useconds_t)std::uniform_int_distribution<long>(0, rangeMicroseconds)(random));
   ::kill(child, SIGKILL);
   int status = 0;
   return ::waitpid(child, &status, 0) == child && began;
}
}

#endif
