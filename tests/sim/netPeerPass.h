#ifndef _KORVANE_TESTS_SIM_NETPEERPASS_H_
#define _KORVANE_TESTS_SIM_NETPEERPASS_H_

// What the two-process network tests share: opening the engine's UDP port
// somewhere on 127.0.0.1, and one main-loop pass of the network on the real
// clock.

#include <cstdlib>
#include <unistd.h>

#include "game/demoGame.h"
#include "platform/platformProcess.h"
#include "platform/platformTime.h"
#include "platform/platformNet.h"
#include "sim/netInterface.h"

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
} // namespace NetPeerPass

#endif
