#ifndef _KORVANE_TESTS_PROGRAMRUNNER_H_
#define _KORVANE_TESTS_PROGRAMRUNNER_H_

// Runs the korvane program as a child process with its standard output and
// standard error captured, its standard input closed (or fed from a text),
// and a few environment variables of the test's choosing.

#include <cstdlib>
#include <arpa/inet.h>
#include <fcntl.h>
#include <future>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

/// The address of a port on 127.0.0.1.
inline sockaddr_in loopbackAddress(int port)
{
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   address.sin_port = htons((uint16_t)port);
   return address;
}

/// A port of the socket type (SOCK_DGRAM, SOCK_STREAM) on 127.0.0.1 that
/// was free a moment ago.
inline int freePort(int type)
{
   int sock = socket(AF_INET, type, 0);
   sockaddr_in address = loopbackAddress(0);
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

/// The words of a program's command line: the wrapper's (a tool the
/// program runs under, if any), the program, then the arguments.
inline std::vector<std::string> programArguments(const std::vector<std::string>& args,
                                                 const std::vector<std::string>& wrapper = {})
{
   std::vector<std::string> words = wrapper;
   words.push_back(KORVANE_PROGRAM);
   words.insert(words.end(), args.begin(), args.end());
   return words;
}

/// The null-ended pointer list exec and spawn take, into the strings (which
/// must outlive it).
inline std::vector<char*> execList(std::vector<std::string>& strings)
{
   std::vector<char*> list;
   for (std::string& entry : strings)
      list.push_back(&entry[0]);
   list.push_back(nullptr);
   return list;
}

/// A UDP port on 127.0.0.1 that was free a moment ago.
inline int freeUdpPort()
{
   return freePort(SOCK_DGRAM);
}

/// A TCP port on 127.0.0.1 that was free a moment ago.
inline int freeTcpPort()
{
   return freePort(SOCK_STREAM);
}

/// A started program whose output is still to be collected.
struct StartedProgram
{
   pid_t pid = -1;
   int out = -1;
   int err = -1;
};

/// Starts the program with the arguments (the program name is added) and the
/// extra NAME=VALUE environment entries (programEnvironment). Standard input
/// gets `input` and is then closed.
inline StartedProgram startProgram(const std::vector<std::string>& args,
                                   const std::vector<std::string>& extraEnvironment = {},
                                   const std::string& input = "")
{
   std::vector<std::string> envStrings = programEnvironment(extraEnvironment);
   std::vector<char*> env = execList(envStrings);
   std::vector<std::string> argStrings = programArguments(args);
   std::vector<char*> argv = execList(argStrings);

   int in[2], out[2], err[2];
   StartedProgram started;
   if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
      return started;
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
   started.out = out[0];
   started.err = err[0];
   if (spawned == 0)
      started.pid = pid;
   return started;
}

/// Collects a started program's output until it ends, and its exit status.
inline ProgramResult finishProgram(const StartedProgram& started)
{
   ProgramResult result;
   if (started.out < 0)
      return result;
   pollfd fds[2] = {{started.out, POLLIN, 0}, {started.err, POLLIN, 0}};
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
   if (started.pid < 0)
      return result;
   int status = 0;
   waitpid(started.pid, &status, 0);
   result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
   return result;
}

/// Runs the program to its end (startProgram, then finishProgram).
inline ProgramResult runProgram(const std::vector<std::string>& args,
                                const std::vector<std::string>& extraEnvironment = {},
                                const std::string& input = "")
{
   return finishProgram(startProgram(args, extraEnvironment, input));
}

/// Makes the folders "project", "bundle" and "userdata" under root; returns
/// the environment that gives a run that bundle and user-data folder.
inline std::vector<std::string> makeProjectFolders(const std::string& root)
{
   for (const char* name : {"project", "bundle", "userdata"})
      ::mkdir((root + "/" + name).c_str(), 0700);
   return {"KORVANE_BUNDLE_DIR=" + root + "/bundle", "KORVANE_USERDATA=" + root + "/userdata"};
}

/// The first lines of a networked test script: the network on, bound to
/// 127.0.0.1.
inline std::string loopbackNetworkScript()
{
   return "$pref::iPhone::UsesNetwork = 1;\n$Pref::Net::BindAddress = \"127.0.0.1\";\n";
}

/// The first lines of a test server's script: the network on 127.0.0.1,
/// the UDP port, connections allowed.
inline std::string loopbackServerScript(int port)
{
   return loopbackNetworkScript() + "setNetPort(" + std::to_string(port) + ");\nallowConnections(true);\n";
}

/// The first lines of a test client's script: the network on 127.0.0.1, a
/// UDP port of the system's choosing.
inline std::string loopbackClientScript()
{
   return loopbackNetworkScript() + "setNetPort(0);\n";
}

/// The arguments that run a script of root's project folder headless.
inline std::vector<std::string> projectScriptArgs(const std::string& root, const char* script)
{
   return {"-project", root + "/project", script, "--headless"};
}

struct PeerResults
{
   ProgramResult server;
   ProgramResult client;
};

/// Runs "server.cs" of root's project folder and, a moment later, its
/// "client.cs" (made by makeProjectFolders), each to its end.
inline PeerResults runServerAndClient(const std::string& root, const std::vector<std::string>& env)
{
   // The server's output is read while the client runs, so neither waits
   // on a full pipe.
   std::future<ProgramResult> server =
      std::async(std::launch::async, finishProgram, startProgram(projectScriptArgs(root, "server.cs"), env));
   usleep(300000);
   PeerResults results;
   results.client = runProgram(projectScriptArgs(root, "client.cs"), env);
   results.server = server.get();
   return results;
}
}

#endif
