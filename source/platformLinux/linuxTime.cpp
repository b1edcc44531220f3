/*
 * Keeps the engine's virtual time and turns real time into time events. TimeManager::process posts
 * the real milliseconds since the last tick and moves that tick, while nextVirtualMilliseconds
 * works out a virtual time from the same tick without changing anything. Both counts live in
 * platState.
 */
#include "platform/platformProcess.h"

#include <cerrno>
#include <ctime>
#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/gameInterface.h"
#include "platform/platformTime.h"
#include "platformLinux/platformState.h"

namespace
{
S32 sgBackgroundSleepTime = 25;
S32 sgTimeManagerProcessInterval = 0;
}

namespace Platform
{
U32 getVirtualMilliseconds()
{
   return platState.virtualMilliseconds;
}

void advanceTime(U32 delta)
{
   platState.virtualMilliseconds += delta;
}

U32 getTime()
{
   return (U32)getWallSeconds();
}

void sleep(U32 ms)
{
   timespec request;
   request.tv_sec = ms / 1000;
   // tv_nsec must stay below one billion: 1500 ms becomes 1 s and 500000000 ns.
   request.tv_nsec = (long)(ms % 1000) * 1000000L;
   timespec remaining;
   // A signal can end nanosleep early; the loop then sleeps only the remainder.
   while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
      request = remaining;
}

void initConsole()
{
   Con::addVariable("Pref::backgroundSleepTime", TypeS32, &sgBackgroundSleepTime);
   Con::addVariable("Pref::timeManagerProcessInterval", TypeS32, &sgTimeManagerProcessInterval);
}

S32 getBackgroundSleepTime()
{
   return sgBackgroundSleepTime;
}

S32 getTimeManagerProcessInterval()
{
   return sgTimeManagerProcessInterval;
}
}

namespace TimeManager
{
void process()
{
   // One reading serves both the elapsed time and the new last tick, so no
   // time falls between two readings.
   U32 now = Platform::getRealMilliseconds();
   TimeEvent event;
   event.elapsedTime = now - platState.lastTimeTick;
   platState.lastTimeTick = now;
   if (Game)
      Game->postEvent(event);
}

U32 nextVirtualMilliseconds()
{
   const U32 elapsed = Platform::getRealMilliseconds() - platState.lastTimeTick;
   // The cap applies here only; process posts the full elapsed time.
   return Platform::getVirtualMilliseconds() + getMin(elapsed, MaxVirtualStepMs);
}
}
