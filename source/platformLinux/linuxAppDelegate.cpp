#include "platformLinux/linuxAppDelegate.h"

#include <cstdio>
#include "MiniGame/miniGameFacade.h"
#include "console/console.h"
#include "console/simLifetime.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platform/platformThread.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxHost.h"
#include "platformLinux/platformState.h"

namespace plat
{
namespace
{
/// Real milliseconds at which the previous pass began (0 before the first).
U32 gLastStart = 0;
}

U32 mainLoopTimerInterval(S32 requested)
{
   S32 floor = platState.ignoringInteraction ? 500 : 20;
   return (U32)(requested > floor ? requested : floor);
}

void iPhoneRunEventLoopTimer(S32 requested)
{
   if (Host* host = Host::current())
      host->armTimer(mainLoopTimerInterval(requested));
}

bool _iPhoneRunKorvaneMain()
{
   // Every entry of the delegate opens a call scope: script runs only inside
   // one, so no engine code outside every scope holds objects across it.
   Sim::CallScope::setEntriesOpenScopes(true);
   Sim::CallScope scope;
   platState.mainThreadId = ThreadManager::getCurrentThreadId();
   Display::setStatusBarHidden(false);
   std::printf("performing mainInit()\n");
   std::fflush(stdout);

   // The first time event measures from here.
   platState.lastTimeTick = Platform::getRealMilliseconds();
   gLastStart = 0;
   if (!Game || !Game->mainInit(platState.argc, platState.argv))
      return false;
   iPhoneRunEventLoopTimer(Platform::getTimeManagerProcessInterval());
   return true;
}

void _iPhoneGameInnerLoop()
{
   if (!Game)
      return;
   Sim::CallScope scope;
   if (!Game->isRunning())
   {
      Game->mainShutdown();
      return;
   }
   U32 start = Platform::getRealMilliseconds();
   Game->mainLoop();
   // Start to start includes the previous wait, so a positive interval
   // alternates between the floor and the rest of the interval (with 100:
   // passes at 20, 100, 120, 200, 220 ...); the default 0 always waits the
   // floor.
   iPhoneRunEventLoopTimer(Platform::getTimeManagerProcessInterval() - (S32)(start - gLastStart));
   gLastStart = start;
}

void _iPhoneGameResignActive()
{
   Sim::CallScope scope;
   MiniGameController& controller = MiniGameFacade::Instance()->GetController();
   controller.Pause();
   Con::executef(1, "oniPhoneResignActive");
   controller.setAudioActive(false);
}

void _iPhoneGameBecomeActive()
{
   Sim::CallScope scope;
   // The game stays paused until a script resumes it.
   MiniGameFacade::Instance()->GetController().setAudioActive(true);
   Con::executef(1, "oniPhoneBecomeActive");
}

void _iPhoneGameWillTerminate()
{
   Sim::CallScope scope;
   Con::executef(1, "oniPhoneWillTerminate");
   Con::executef(1, "onExit");
   if (Game)
      Game->mainShutdown();
}

void _iPhoneGameChangeOrientation()
{
   Sim::CallScope scope;
   Con::executef(1, "oniPhoneChangeOrientation");
}
}
