#ifndef _KORVANE_TESTS_SIM_NETPEERPASS_H_
#define _KORVANE_TESTS_SIM_NETPEERPASS_H_

// What the two-process network tests share: opening the engine's UDP port
// somewhere on 127.0.0.1, and one main-loop pass of the network on the real
// clock.

#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <vector>
#include <unistd.h>

#include "game/demoGame.h"
#include "platform/platformProcess.h"
#include "platform/platformTime.h"
#include "platform/platformNet.h"
#include "sim/netInterface.h"

extern char** environ;

namespace NetPeerPass
{
/// Opens the engine's UDP port on a random free number; `salt` keeps two
/// suites started by one process off each other's first guesses.
inline U16 openEnginePort(U32 salt = 1)
{
   for (int attempt = 0; attempt < 100; attempt++)
   {
      U16 candidate = (U16)(20000 + (std::rand() ^ (getpid() * salt)) % 40000);
      if (Net::openPort(candidate))
         return candidate;
   }
   return 0;
}

/// One main-loop pass of the network on the real clock.
inline void pass(DemoGame& game, U32& last)
{
   U32 now = Platform::getRealMilliseconds();
   Platform::advanceTime(now - last);
   last = now;
   Net::process();
   game.processEvents();
   GNet->processServer();
   GNet->processClient();
   GNet->checkTimeouts();
   Platform::sleep(1);
}
/// Starts this test binary again running only the test `name` (its server
/// mode), with the extra environment lines given; the child's pid, or 0.
inline pid_t spawnPeer(const std::string& name, const std::vector<std::string>& extraEnv)
{
   std::string filter = "--gtest_filter=" + name;
   std::vector<char*> envp;
   for (char** e = environ; *e; e++)
      envp.push_back(*e);
   for (const std::string& line : extraEnv)
      envp.push_back(const_cast<char*>(line.c_str()));
   envp.push_back(nullptr);
   char self[] = "/proc/self/exe";
   char* argv[] = {self, const_cast<char*>(filter.c_str()), nullptr};
   pid_t child = 0;
   return posix_spawn(&child, self, nullptr, nullptr, argv, envp.data()) == 0 ? child : 0;
}

/// The port a peer writes to its port file, waited for up to 10 s; 0 if
/// none came.
inline U16 waitForPeerPort(const std::string& portFile)
{
   for (int i = 0; i < 2000; i++)
   {
      std::ifstream file(portFile);
      int value = 0;
      if (file >> value)
         return (U16)value;
      Platform::sleep(5);
   }
   return 0;
}
} // namespace NetPeerPass

#endif
