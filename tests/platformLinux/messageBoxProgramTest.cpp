// Message boxes of the program on a real, if virtual, display (Xvfb): a box
// whose display goes away answers as its close button and the program goes
// on, and a second SIGINT or SIGTERM while a box is up ends the program at
// once. Either way no process of the program is left behind (the box is
// shown by a forked copy of it) and none keeps its output open.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platformLinux/programFolders.h"
#include "platformLinux/runningProgram.h"
#include "platformLinux/testTempDir.h"

extern char** environ;

using ProgramTests::contains;
using ProgramTests::ProgramFolders;
using ProgramTests::RunningProgram;

namespace
{
using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point end)
{
   return (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
}

/// Starts a program with no input and no output (besides `keptFd`, passed
/// on as descriptor `asFd` when given); its process id, or -1.
pid_t spawnQuietly(std::vector<const char*> words, int keptFd = -1, int asFd = -1)
{
   words.push_back(nullptr);
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
   posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
   posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
   if (keptFd >= 0)
      posix_spawn_file_actions_adddup2(&actions, keptFd, asFd);
   pid_t pid;
   if (posix_spawnp(&pid, words[0], &actions, nullptr, const_cast<char**>(words.data()), environ) != 0)
      pid = -1;
   posix_spawn_file_actions_destroy(&actions);
   return pid;
}

/// Runs a program with no input and no output; its exit status, or -1.
int runQuietly(const std::vector<const char*>& words)
{
   const pid_t pid = spawnQuietly(words);
   int status = 0;
   if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
      return -1;
   return WEXITSTATUS(status);
}

/// An X server of its own, for the length of one run. Its display number
/// is drawn at random from a wide range: a number another test has just
/// given up would bring that test's next box onto this display.
class VirtualDisplay
{
public:
   VirtualDisplay()
   {
      std::random_device seed;
      std::mt19937 draw(seed());
      for (int attempt = 0; attempt < 20 && mName.empty(); attempt++)
         start(1000 + (int)(draw() % 30000));
   }

   ~VirtualDisplay() { stop(); }
   VirtualDisplay(const VirtualDisplay&) = delete;
   VirtualDisplay& operator=(const VirtualDisplay&) = delete;

   /// The display's name (":N"); empty when the server did not start.
   const std::string& name() const { return mName; }

   /// Ends the server: every client loses its display.
   void stop()
   {
      if (mPid <= 0)
         return;
      ::kill(mPid, SIGTERM);
      const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
      while (::waitpid(mPid, nullptr, WNOHANG) == 0)
      {
         if (msLeft(end) <= 0)
         {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
            break;
         }
         ::usleep(10 * 1000);
      }
      mPid = -1;
   }

   /// Polls until a window titled `title` exists on the display.
   bool waitForWindow(const std::string& title, int timeoutMs) const
   {
      const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
      do
      {
         if (runQuietly({"xwininfo", "-display", mName.c_str(), "-name", title.c_str()}) == 0)
            return true;
         ::usleep(50 * 1000);
      } while (msLeft(end) > 0);
      return false;
   }

private:
   pid_t mPid = -1;
   std::string mName;

   /// Starts Xvfb on display `number`; mName is set once it is ready, and
   /// stays empty when the number is taken (the server then gives up).
   void start(int number)
   {
      int fds[2];
      if (::pipe2(fds, O_CLOEXEC) != 0)
         return;
      // The server writes the display number to this descriptor when ready.
      const int readyFd = 9;
      const std::string display = ":" + std::to_string(number);
      const std::string ready = std::to_string(readyFd);
      mPid = spawnQuietly({"Xvfb", display.c_str(), "-displayfd", ready.c_str(), "-nolisten", "tcp", "-screen", "0",
                           "640x480x24"},
                          fds[1], readyFd);
      ::close(fds[1]);

      std::string said;
      const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
      while (mPid > 0 && said.find('\n') == std::string::npos && msLeft(end) > 0)
      {
         pollfd fd = {fds[0], POLLIN, 0};
         if (::poll(&fd, 1, msLeft(end)) <= 0)
            continue;
         char buffer[16];
         const ssize_t n = ::read(fds[0], buffer, sizeof(buffer));
         if (n <= 0)
            break;
         said.append(buffer, (size_t)n);
      }
      ::close(fds[0]);
      if (said == std::to_string(number) + "\n")
         mName = display;
      else
         stop();
   }
};

/// A process known by its id and start time, so that an id given to
/// another process later is never taken for it.
struct Process
{
   pid_t pid;
   unsigned long long started;
};

/// The parent and start time of a process that runs (a zombie has ended).
bool readStat(pid_t pid, pid_t& parent, unsigned long long& started)
{
   char path[64];
   std::snprintf(path, sizeof(path), "/proc/%d/stat", (int)pid);
   FILE* file = std::fopen(path, "r");
   if (!file)
      return false;
   char text[1024];
   const size_t length = std::fread(text, 1, sizeof(text) - 1, file);
   std::fclose(file);
   text[length] = 0;
   // The name in parentheses may hold anything; the fields follow the last ')'.
   const char* fields = std::strrchr(text, ')');
   if (!fields)
      return false;
   char state = 0;
   int parentId = 0;
   if (std::sscanf(fields + 1, " %c %d", &state, &parentId) != 2 || state == 'Z')
      return false;
   // Field 22 is the start time; fields + 2 is field 3.
   const char* at = fields + 2;
   for (int field = 3; field < 22 && at; field++)
   {
      at = std::strchr(at, ' ');
      at = at ? at + 1 : nullptr;
   }
   if (!at)
      return false;
   parent = parentId;
   started = std::strtoull(at, nullptr, 10);
   return true;
}

bool isRunning(const Process& process)
{
   pid_t parent;
   unsigned long long started;
   return readStat(process.pid, parent, started) && started == process.started;
}

/// The processes a process started, and theirs, that run now.
std::vector<Process> descendantsOf(pid_t root)
{
   struct Entry
   {
      pid_t pid, parent;
      unsigned long long started;
   };
   std::vector<Entry> all;
   if (DIR* proc = ::opendir("/proc"))
   {
      while (dirent* entry = ::readdir(proc))
      {
         const pid_t pid = (pid_t)std::atoi(entry->d_name);
         Entry e = {pid, 0, 0};
         if (pid > 0 && readStat(pid, e.parent, e.started))
            all.push_back(e);
      }
      ::closedir(proc);
   }
   std::vector<Process> found;
   std::vector<pid_t> parents = {root};
   for (size_t i = 0; i < parents.size(); i++)
      for (const Entry& e : all)
         if (e.parent == parents[i])
         {
            found.push_back({e.pid, e.started});
            parents.push_back(e.pid);
         }
   return found;
}

/// The processes of the program besides the program itself, seen while its
/// box was up. Whatever of them still runs when the test ends is killed.
class LeftBehind
{
public:
   std::vector<Process> processes;

   ~LeftBehind()
   {
      for (const Process& process : processes)
         if (isRunning(process))
            ::kill(process.pid, SIGKILL);
   }

   /// Those still running after a short grace (a process the kernel kills
   /// for its parent's end takes a moment to go).
   std::vector<pid_t> stillRunning() const
   {
      std::vector<pid_t> running;
      const Clock::time_point end = Clock::now() + std::chrono::seconds(3);
      do
      {
         running.clear();
         for (const Process& process : processes)
            if (isRunning(process))
               running.push_back(process.pid);
         if (!running.empty())
            ::usleep(20 * 1000);
      } while (!running.empty() && msLeft(end) > 0);
      return running;
   }
};

/// Polls until the signal sent to the process is no longer pending: a
/// thread of it has taken it.
bool waitSignalTaken(pid_t pid, int sig, int timeoutMs)
{
   char path[64];
   std::snprintf(path, sizeof(path), "/proc/%d/status", (int)pid);
   const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
   do
   {
      FILE* file = std::fopen(path, "r");
      if (!file)
         return false;
      bool pending = false;
      char line[256];
      while (std::fgets(line, sizeof(line), file))
         if (!std::strncmp(line, "ShdPnd:", 7) || !std::strncmp(line, "SigPnd:", 7))
            pending |= (std::strtoull(line + 7, nullptr, 16) >> (sig - 1)) & 1;
      std::fclose(file);
      if (!pending)
         return true;
      ::usleep(5 * 1000);
   } while (msLeft(end) > 0);
   return false;
}

std::string joined(const std::vector<pid_t>& pids)
{
   std::string text;
   for (pid_t pid : pids)
      text += std::to_string(pid) + " ";
   return text;
}

class MessageBoxProgram : public ProgramFolders
{
protected:
   std::vector<std::string> onDisplay(const VirtualDisplay& display) const
   {
      return environment({"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=null"});
   }
};

const char* const NoDisplay = "no Xvfb: the packages xvfb, xfonts-base and x11-utils (scripts/packages.txt) are needed";
}

TEST_F(MessageBoxProgram, ABoxWhoseDisplayGoesAnswersAsItsCloseButtonAndTheProgramGoesOn)
{
   const struct Case
   {
      const char* what;
      const char* script;   // the game folder's main.cs; none when null
      const char* title;
      int status;
      const char* output;
   } cases[] = {
      // A start-up that fails with an alert ends with status 1 once the
      // box is answered.
      {"start-up alert", nullptr, "Error", 1,
       "ALERT \"Error\": the message box ended without an answer; answering as its close button"},
      // A script's box answers, and the script runs on.
      {"script messageBox",
       "function onExit() {}\n"
       "echo(\"messageBox said \" @ messageBox(\"Question\", \"Go on?\", \"OkCancel\", \"Question\"));\n"
       "echo(\"after the box\");\n"
       "quit();\n",
       "Question", 0, "ALERT \"Question\" \"Go on?\" -> 0\nmessageBox said 1\nafter the box\n"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      const std::string mainScript = dir / "g/main.cs";
      std::remove(mainScript.c_str());
      if (c.script)
         dir.writeFile("g/main.cs", c.script);

      VirtualDisplay display;
      ASSERT_FALSE(display.name().empty()) << NoDisplay;
      RunningProgram program({dir / "g", "--audio=null", "--debug-output"}, onDisplay(display));
      ASSERT_TRUE(program.started());
      LeftBehind others;
      ASSERT_TRUE(display.waitForWindow(c.title, 60000)) << program.out << program.err;
      others.processes = descendantsOf(program.pid());
      EXPECT_FALSE(others.processes.empty()) << "the box is shown by a process of its own";

      display.stop();
      EXPECT_EQ(c.status, program.waitExit(30000)) << "a status of -1: the program hung\n" << program.err;
      EXPECT_TRUE(contains(program.out + program.err, c.output)) << program.out << program.err;
      EXPECT_EQ("", joined(others.stillRunning())) << "processes of the program left running";
      EXPECT_TRUE(program.waitOutputsClosed(5000)) << "the program's output is held open after its end";
   }
}

TEST_F(MessageBoxProgram, ASecondSignalWithABoxUpEndsTheProgramAndItsBox)
{
   VirtualDisplay display;
   ASSERT_FALSE(display.name().empty()) << NoDisplay;
   for (int sig : {SIGTERM, SIGINT})
   {
      SCOPED_TRACE(sig);
      // No main.cs: the start-up alert stays up.
      RunningProgram program({dir / "g", "--audio=null"}, onDisplay(display));
      ASSERT_TRUE(program.started());
      LeftBehind others;
      ASSERT_TRUE(display.waitForWindow("Error", 60000)) << program.out << program.err;
      others.processes = descendantsOf(program.pid());
      EXPECT_FALSE(others.processes.empty()) << "the box is shown by a process of its own";

      // The first asks for the terminate path, which waits for the box; the
      // second ends the program at once.
      program.signal(sig);
      ASSERT_TRUE(waitSignalTaken(program.pid(), sig, 10000));
      program.signal(sig);
      EXPECT_EQ(128 + sig, program.waitExit(30000)) << program.err;
      EXPECT_EQ("", joined(others.stillRunning())) << "processes of the program left running";
      EXPECT_TRUE(program.waitOutputsClosed(5000)) << "the program's output is held open after its end";
   }
}
