#ifndef _KORVANE_LINUXHOST_H_
#define _KORVANE_LINUXHOST_H_

// The run loop that stands in for the device's application loop: it
// launches the engine, keeps the one-shot main-loop timer, waits for its
// deadline while delivering what the system says (quit and focus events
// from SDL with a display; SIGINT and SIGTERM; the input script's actions)
// and fires one main-loop pass when the deadline comes.
//
// With the stepped clock a wait takes no real time: the clock jumps to the
// deadline (or on by the fixed step), and a pass takes 0 ms. The loop ends
// when no timer is armed after a pass (the engine shut down) or after the
// terminate path has run.

#include "platform/types.h"

namespace plat
{
class SteppedClock;
class InputScript;

class Host
{
public:
   struct Config
   {
      /// A display exists: system events come from SDL (never the
      /// signals: SDL's own handlers stay out).
      bool useSDL = false;
      /// SIGINT and SIGTERM run the terminate path; a second one ends the
      /// process at once.
      bool handleSignals = false;
      /// Installed as the clock source while the host runs; null: real time.
      SteppedClock* steppedClock = nullptr;
      /// With the stepped clock, each wait moves it by this much (0: to the
      /// timer's deadline).
      U32 clockStepMs = 0;
      /// A quit request reaches pass maxPasses (0: no bound).
      U32 maxPasses = 0;
      /// A quit request goes out once the virtual clock reaches this (0: no bound).
      U32 maxVirtualMs = 0;
      /// Timed actions (not owned).
      InputScript* inputScript = nullptr;
   };

   explicit Host(const Config& config);
   ~Host();
   Host(const Host&) = delete;
   Host& operator=(const Host&) = delete;

   /// Launches the engine and runs until it has finished; the exit status.
   /// A launch whose start-up fails runs no pass and gives status 1.
   S32 run();

   /// The host whose run() is active, or null.
   static Host* current();

   /// Arms the one-shot timer to fire intervalMs from now (replacing an
   /// armed one).
   void armTimer(U32 intervalMs);
   void disarmTimer() { mArmed = false; }
   bool isTimerArmed() const { return mArmed; }
   /// The wait the timer was last armed with.
   U32 getTimerInterval() const { return mInterval; }
   /// Main-loop passes fired so far.
   U32 getPassCount() const { return mPasses; }

   /// The system ends the application: the terminate notification runs,
   /// the timer is disarmed and the loop ends. Only the first call counts.
   void terminate();

private:
   void wait();
   void pollSystemEvents(S32 timeoutMs);
   /// True when a signal came since the last look (the pipe is drained).
   bool takeSignal();
   void runDueActions(U32 pass);

   Config mConfig;
   bool mArmed;
   U32 mDeadline;
   U32 mInterval;
   U32 mPasses;
   bool mTerminated;
   bool mQuitPosted;
   bool mSDLStarted;
   int mSignalPipe[2];
};
}

#endif
