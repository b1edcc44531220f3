#ifndef _KORVANE_TESTS_PROGRAMRUNNER_H_
#define _KORVANE_TESTS_PROGRAMRUNNER_H_

// Runs the korvane program as a child process with its standard output and
// standard error captured, its standard input closed (or fed from a text),
// and a few environment variables of the test's choosing.

#include <cstdlib>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace ProgramTests
{
struct ProgramResult
{
   int exitCode = -1;
   std::string out;
   std::string err;

   /// The lines of standard output.
   std::vector<std::string> outLines() const { return split(out); }
   std::vector<std::string> errLines() const { return split(err); }

   static std::vector<std::string> split(const std::string& text)
   {
      std::vector<std::string> lines;
      size_t start = 0;
      while (start < text.size())
      {
         size_t end = text.find('\n', start);
         if (end == std::string::npos)
            end = text.size();
         lines.push_back(text.substr(start, end - start));
         start = end + 1;
      }
      return lines;
   }
};

/// A UDP port on 127.0.0.1 that was free a moment ago.
inline int freeUdpPort()
{
   int sock = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   socklen_t length = sizeof(address);
   int port = 0;
   if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
       getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
   close(sock);
   return port;
}

/// The environment a test runs the program in: the test's own, less the
/// variables that could change the run (a display, the launcher's own
/// variables), plus the extra NAME=VALUE entries (which replace inherited
/// ones of the same name).
inline std::vector<std::string> programEnvironment(const std::vector<std::string>& extraEnvironment)
{
   std::vector<std::string> envStrings;
   for (char** e = environ; *e; e++)
   {
      std::string entry = *e;
      if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
          entry.rfind("KORVANE_", 0) == 0)
         continue;
      bool replaced = false;
      for (const std::string& extra : extraEnvironment)
      {
         size_t name = extra.find('=');
         replaced |= name != std::string::npos && entry.compare(0, name + 1, extra, 0, name + 1) == 0;
      }
      if (replaced)
         continue;
      envStrings.push_back(entry);
   }
   for (const std::string& entry : extraEnvironment)
      envStrings.push_back(entry);
   return envStrings;
}

/// Runs the program with the arguments (the program name is added) and the
/// extra NAME=VALUE environment entries (programEnvironment). Standard input
/// gets `input` and is then closed.
inline ProgramResult runProgram(const std::vector<std::string>& args,
                                const std::vector<std::string>& extraEnvironment = {},
                                const std::string& input = "")
{
   std::vector<std::string> envStrings = programEnvironment(extraEnvironment);
   std::vector<char*> env;
   for (std::string& entry : envStrings)
      env.push_back(&entry[0]);
   env.push_back(nullptr);

   std::vector<std::string> argStrings;
   argStrings.push_back(KORVANE_PROGRAM);
   argStrings.insert(argStrings.end(), args.begin(), args.end());
   std::vector<char*> argv;
   for (std::string& arg : argStrings)
      argv.push_back(&arg[0]);
   argv.push_back(nullptr);

   int in[2], out[2], err[2];
   ProgramResult result;
   if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
      return result;
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   posix_spawn_file_actions_adddup2(&actions, in[0], 0);
   posix_spawn_file_actions_adddup2(&actions, out[1], 1);
   posix_spawn_file_actions_adddup2(&actions, err[1], 2);
   pid_t pid;
   int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
   posix_spawn_file_actions_destroy(&actions);
   close(in[0]);
   close(out[1]);
   close(err[1]);
   if (spawned == 0 && !input.empty())
   {
      ssize_t written = write(in[1], input.data(), input.size());
      (void)written;
   }
   close(in[1]);

   pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
   std::string* sinks[2] = {&result.out, &result.err};
   int open = 2;
   while (open > 0 && poll(fds, 2, -1) > 0)
      for (int i = 0; i < 2; i++)
      {
         if (fds[i].fd < 0 || !fds[i].revents)
            continue;
         char buffer[4096];
         ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
         if (n > 0)
            sinks[i]->append(buffer, n);
         else
         {
            close(fds[i].fd);
            fds[i].fd = -1;
            open--;
         }
      }
   if (spawned != 0)
      return result;
   int status = 0;
   waitpid(pid, &status, 0);
   result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
   return result;
}
}

#endif
