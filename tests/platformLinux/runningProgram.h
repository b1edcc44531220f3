#ifndef _KORVANE_TESTS_RUNNINGPROGRAM_H_
#define _KORVANE_TESTS_RUNNINGPROGRAM_H_

// The korvane program as a child process the test talks to while it runs:
// its standard output and standard error are collected as they come, the
// test can wait for a text to appear, send signals, and wait for the end
// with a time limit (a program still running then is killed, and the limit
// counts as a failure). Standard input is closed. The environment is
// programEnvironment's; `wrapper` names a program (and its arguments) that
// starts korvane, and `cwd` the directory it starts in (the test's when
// empty).

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/programRunner.h"

namespace ProgramTests
{
class RunningProgram
{
public:
   std::string out;
   std::string err;

   RunningProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
                  const std::vector<std::string>& wrapper = {}, const std::string& cwd = "")
   {
      std::vector<std::string> envStrings = programEnvironment(extraEnvironment);
      std::vector<char*> env = execList(envStrings);
      std::vector<std::string> argStrings = programArguments(args, wrapper);
      std::vector<char*> argv = execList(argStrings);

      int outPipe[2], errPipe[2];
      if (pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC))
         return;
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
      posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
      if (!cwd.empty())
         posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
      const bool spawned = posix_spawnp(&mPid, argv[0], &actions, nullptr, argv.data(), env.data()) == 0;
      posix_spawn_file_actions_destroy(&actions);
      ::close(outPipe[1]);
      ::close(errPipe[1]);
      mFds[0] = outPipe[0];
      mFds[1] = errPipe[0];
      if (!spawned)
      {
         mPid = -1;
         closeOutputs();
      }
   }

   ~RunningProgram()
   {
      if (mPid > 0 && !mEnded)
      {
         ::kill(mPid, SIGKILL);
         ::waitpid(mPid, nullptr, 0);
      }
      closeOutputs();
   }

   RunningProgram(const RunningProgram&) = delete;
   RunningProgram& operator=(const RunningProgram&) = delete;

   bool started() const { return mPid > 0; }
   pid_t pid() const { return mPid; }

   /// Reads output until `text` is in standard output (or standard error
   /// when fromErr), the outputs end, or the time is up. True when seen.
   bool waitFor(const std::string& text, int timeoutMs, bool fromErr = false)
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
      const std::string& where = fromErr ? err : out;
      while (where.find(text) == std::string::npos)
      {
         const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                             end - std::chrono::steady_clock::now())
                             .count();
         if (left <= 0 || !readSome(left))
            return where.find(text) != std::string::npos;
      }
      return true;
   }

   void signal(int sig)
   {
      if (mPid > 0 && !mEnded)
         ::kill(mPid, sig);
   }

   /// Waits for the end: the exit status, 128 + the signal for a process a
   /// signal ended, or -1 when it had not ended within the time (it is
   /// killed then).
   int waitExit(int timeoutMs)
   {
      if (mPid <= 0)
         return -1;
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
      while (!mEnded)
      {
         int status = 0;
         const pid_t done = ::waitpid(mPid, &status, WNOHANG);
         if (done == mPid)
         {
            mEnded = true;
            mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
         }
         const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                             end - std::chrono::steady_clock::now())
                             .count();
         if (left <= 0)
         {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
            mEnded = true;
            mStatus = -1;
            break;
         }
         // Output keeps flowing meanwhile, so a full pipe never stalls it.
         if (!readSome(left < 20 ? left : 20))
            ::usleep(2000);
      }
      // What is left in the pipes; a process that outlived the program
      // may still hold them open, so their end is not waited for here.
      while (readReady())
         ;
      return mStatus;
   }

   /// Reads output until both outputs have ended (every process holding
   /// them has closed them) or the time is up. True when they ended.
   bool waitOutputsClosed(int timeoutMs)
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
      for (;;)
      {
         const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                             end - std::chrono::steady_clock::now())
                             .count();
         if (!readSome(left > 0 ? left : 0))
            return true;
         if (left <= 0)
            return false;
      }
   }

private:
   pid_t mPid = -1;
   int mFds[2] = {-1, -1};
   bool mEnded = false;
   int mStatus = -1;

   void closeOutputs()
   {
      for (int& fd : mFds)
         if (fd >= 0)
         {
            ::close(fd);
            fd = -1;
         }
   }

   /// One read of an output that has data or has ended; false when none has.
   bool readReady()
   {
      pollfd fds[2] = {{mFds[0], POLLIN, 0}, {mFds[1], POLLIN, 0}};
      return (mFds[0] >= 0 || mFds[1] >= 0) && ::poll(fds, 2, 0) > 0 && readSome(0);
   }

   /// One round of reading; false when both outputs have ended.
   bool readSome(int timeoutMs)
   {
      pollfd fds[2] = {{mFds[0], POLLIN, 0}, {mFds[1], POLLIN, 0}};
      if (mFds[0] < 0 && mFds[1] < 0)
         return false;
      if (::poll(fds, 2, timeoutMs) <= 0)
         return true;
      std::string* sinks[2] = {&out, &err};
      for (int i = 0; i < 2; i++)
      {
         if (fds[i].fd < 0 || !fds[i].revents)
            continue;
         char buffer[4096];
         const ssize_t n = ::read(fds[i].fd, buffer, sizeof(buffer));
         if (n > 0)
            sinks[i]->append(buffer, (size_t)n);
         else
         {
            ::close(mFds[i]);
            mFds[i] = -1;
         }
      }
      return mFds[0] >= 0 || mFds[1] >= 0;
   }
};
}

#endif
