#include "platformLinux/linuxHost.h"

#include <SDL.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include "console/console.h"
#include "console/simLifetime.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxAppDelegate.h"
#include "platformLinux/linuxAudioPump.h"
#include "platformLinux/linuxBoxProcess.h"
#include "platformLinux/linuxConsole.h"
#include "platformLinux/linuxFilePlayer.h"
#include "platformLinux/linuxInputScript.h"
#include "platformLinux/linuxSDLInput.h"
#include "platformLinux/linuxSteppedClock.h"
#include "platformLinux/platformState.h"

namespace plat
{
namespace
{
Host* sgCurrent = nullptr;
/// Written by the signal handler; read by the run loop.
int sgSignalWriteFd = -1;

/// The longest SDL is left waiting before the signal pipe is looked at:
/// SDL cannot wait on it.
const S32 SignalCheckMs = 50;

/// SIGINT and SIGTERM each seen so far, while the handler is installed.
std::atomic<int> sgInterrupts(0);
std::atomic<int> sgTerminations(0);

void onTerminateSignal(int sig)
{
   std::atomic<int>& seen = sig == SIGINT ? sgInterrupts : sgTerminations;
   if (seen.fetch_add(1) == 0)
   {
      // The first only notes the signal: the run loop runs the terminate path.
      if (sgSignalWriteFd >= 0)
      {
         const int savedErrno = errno;
         const char byte = 1;
         ssize_t written = ::write(sgSignalWriteFd, &byte, 1);
         (void)written;
         errno = savedErrno;
      }
      return;
   }
   // The second ends the process the usual way (status 128 + signal),
   // whatever the main thread is stuck in: a script that never returns, a
   // shutdown that hangs, a message box, whose process goes first. The
   // signal is blocked until the handler returns, and then kills.
   BoxProcess::endAtOnce();
   struct sigaction defaults = {};
   defaults.sa_handler = SIG_DFL;
   sigemptyset(&defaults.sa_mask);
   ::sigaction(sig, &defaults, nullptr);
   ::raise(sig);
}

/// Milliseconds from now until deadline (negative when past), modulo 2^32.
S32 untilDeadline(U32 deadline)
{
   return (S32)(deadline - Platform::getRealMilliseconds());
}
}

Host::Host(const Config& config)
   : mConfig(config), mArmed(false), mDeadline(0), mInterval(0), mPasses(0), mTerminated(false), mQuitPosted(false),
     mSDLStarted(false), mSignalPipe{-1, -1}
{
}

Host::~Host()
{
   if (sgCurrent == this)
      sgCurrent = nullptr;
}

Host* Host::current()
{
   return sgCurrent;
}

void Host::armTimer(U32 intervalMs)
{
   mArmed = true;
   mInterval = intervalMs;
   mDeadline = Platform::getRealMilliseconds() + intervalMs;
}

void Host::terminate()
{
   if (mTerminated)
      return;
   mTerminated = true;
   _iPhoneGameWillTerminate();
   // The engine is shut down: no pass may run on it again.
   mArmed = false;
}

S32 Host::run()
{
   sgCurrent = this;
   if (mConfig.steppedClock)
      Platform::setClockSource(mConfig.steppedClock);
   // Sound frame 0 is now.
   AudioPump::start();

   struct sigaction previousInt = {}, previousTerm = {};
   if (mConfig.handleSignals && ::pipe2(mSignalPipe, O_CLOEXEC | O_NONBLOCK) == 0)
   {
      sgSignalWriteFd = mSignalPipe[1];
      sgInterrupts = 0;
      sgTerminations = 0;
      struct sigaction action = {};
      action.sa_handler = &onTerminateSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      ::sigaction(SIGINT, &action, &previousInt);
      ::sigaction(SIGTERM, &action, &previousTerm);
   }
   if (mConfig.useSDL)
   {
      // SDL would turn the signals into a quit event, which a main thread
      // stuck in a script never reads; they stay with the handler above.
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      SDLInput::applyHints();
      mSDLStarted = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
      if (mSDLStarted)
         SDLInput::openSensors();
   }

   if (!_iPhoneRunKorvaneMain())
   {
      // The device would sit idle with nothing to run; a process ends with a
      // failure status instead.
      platState.exitCode = 1;
   }
   while (mArmed)
   {
      wait();
      if (!mArmed)
         break;
      U32 pass = mPasses + 1;
      // The input script's actions, the sound and the console lines may run
      // script too.
      Sim::CallScope scope;
      runDueActions(pass);
      if (!mArmed)
         break;
      mArmed = false;
      mPasses = pass;
      // The sound of the time that has passed, before the pass runs.
      AudioPump::run();
      if (gConsole)
         gConsole->processPending();
      _iPhoneGameInnerLoop();
   }

   // Normally the engine's shutdown has closed the sound already.
   AudioPump::shutdown();
   if (mSDLStarted)
   {
      SDLInput::closeSensors();
      // Only what the run loop started goes: a subsystem someone else
      // holds stays up.
      SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
      if (!SDL_WasInit(SDL_INIT_EVERYTHING))
         SDL_Quit();
   }
   if (mSignalPipe[0] >= 0)
   {
      ::sigaction(SIGINT, &previousInt, nullptr);
      ::sigaction(SIGTERM, &previousTerm, nullptr);
      sgSignalWriteFd = -1;
      ::close(mSignalPipe[0]);
      ::close(mSignalPipe[1]);
      mSignalPipe[0] = mSignalPipe[1] = -1;
   }
   if (mConfig.steppedClock)
      Platform::setClockSource(nullptr);
   sgInterrupts = 0;
   sgTerminations = 0;
   sgCurrent = nullptr;
   return platState.exitCode;
}

void Host::wait()
{
   if (mConfig.steppedClock)
   {
      pollSystemEvents(0);
      if (!mArmed)
         return;
      S32 remaining = untilDeadline(mDeadline);
      if (mConfig.clockStepMs)
         mConfig.steppedClock->advanceMs(mConfig.clockStepMs);
      else if (remaining > 0)
         mConfig.steppedClock->advanceMs((U32)remaining);
      return;
   }
   for (;;)
   {
      S32 remaining = untilDeadline(mDeadline);
      pollSystemEvents(remaining > 0 ? remaining : 0);
      if (!mArmed || untilDeadline(mDeadline) <= 0)
         return;
   }
}

bool Host::takeSignal()
{
   if (mSignalPipe[0] < 0)
      return false;
   bool got = false;
   char drain[16];
   while (::read(mSignalPipe[0], drain, sizeof(drain)) > 0)
      got = true;
   return got;
}

void Host::pollSystemEvents(S32 timeoutMs)
{
   if (mSDLStarted)
   {
      // The window's events may reach engine code that runs script.
      Sim::CallScope scope;
      if (takeSignal())
      {
         terminate();
         return;
      }
      if (timeoutMs > SignalCheckMs)
         timeoutMs = SignalCheckMs;
      SDL_Event event;
      bool got = timeoutMs > 0 ? SDL_WaitEventTimeout(&event, timeoutMs) != 0 : SDL_PollEvent(&event) != 0;
      while (got && !mTerminated)
      {
         if (SDLInput::handleEvent(event))
         {
            got = SDL_PollEvent(&event) != 0;
            continue;
         }
         switch (event.type)
         {
         case SDL_QUIT:
         case SDL_APP_TERMINATING:
            terminate();
            break;
         case SDL_APP_WILLENTERBACKGROUND:
            _iPhoneGameResignActive();
            break;
         case SDL_APP_DIDENTERFOREGROUND:
            _iPhoneGameBecomeActive();
            break;
         case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
               _iPhoneGameResignActive();
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
               _iPhoneGameBecomeActive();
            break;
         default:
            break;
         }
         got = SDL_PollEvent(&event) != 0;
      }
      SDLInput::flush();
      if (takeSignal())
         terminate();
      return;
   }

   pollfd fd = {mSignalPipe[0], POLLIN, 0};
   int ready = ::poll(&fd, mSignalPipe[0] >= 0 ? 1 : 0, timeoutMs);
   if (ready > 0 && (fd.revents & POLLIN) && takeSignal())
      terminate();
}

void Host::runDueActions(U32 pass)
{
   U32 virtualMs = Platform::getVirtualMilliseconds();
   if (!mQuitPosted && ((mConfig.maxPasses && pass >= mConfig.maxPasses) ||
                        (mConfig.maxVirtualMs && virtualMs >= mConfig.maxVirtualMs)))
   {
      // The run is bounded: pass `pass` sees the quit request, and the next
      // firing shuts the engine down.
      mQuitPosted = true;
      Platform::postQuitMessage(0);
   }
   if (!mConfig.inputScript)
      return;
   // An action at t=MS belongs to the first pass at or after MS: the one
   // whose time event brings the clock there. Its input is handled in that
   // pass, before the time event, at what the clock now reads (the music has
   // played up to it), not a pass later.
   const U32 passMs = TimeManager::nextVirtualMilliseconds();
   while (mArmed)
   {
      const InputScript::Action* action = mConfig.inputScript->nextDue(pass, passMs);
      if (!action)
         break;
      switch (action->kind)
      {
      case InputScript::Resign:
         _iPhoneGameResignActive();
         break;
      case InputScript::Become:
         _iPhoneGameBecomeActive();
         break;
      case InputScript::Orientation:
         _iPhoneGameChangeOrientation();
         break;
      case InputScript::Terminate:
         terminate();
         break;
      case InputScript::Quit:
         Platform::postQuitMessage(0);
         break;
      case InputScript::InterruptBegin:
         FilePlayer::interruptAll(true);
         break;
      case InputScript::InterruptEnd:
         FilePlayer::interruptAll(false);
         break;
      case InputScript::Stdin:
         if (gConsole && gConsole->isEnabled())
         {
            gConsole->injectInput(action->text, dStrlen(action->text));
            gConsole->injectInput("\n", 1);
         }
         else
            Con::warnf("input script: a line typed while the console does not read standard input is lost: %s",
                       action->text);
         break;
      default:
         InputScript::deliverInput(*action);
         break;
      }
   }
}
}

bool Platform::isTerminationRequested()
{
   // Only while a run loop is there to take the signal and end the program.
   return plat::sgCurrent && (plat::sgInterrupts.load() > 0 || plat::sgTerminations.load() > 0);
}
