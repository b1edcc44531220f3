// The run loop: the one-shot main-loop timer, launch and shutdown, the
// terminate path and what the system (signals, SDL, input scripts) delivers.

#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <functional>
#include <string>
#include <vector>
#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxAppDelegate.h"
#include "platformLinux/linuxHost.h"
#include "platformLinux/linuxInputScript.h"
#include "platformLinux/linuxSteppedClock.h"
#include "platformLinux/platformState.h"

namespace
{
std::vector<std::string>& trace()
{
   static std::vector<std::string> lines;
   return lines;
}

void traceCallback(SimObject*, S32, const char** argv)
{
   trace().push_back(argv[0]);
}

/// An application object that records its life and runs what a test asks
/// for in each pass.
class ScriptedGame : public GameInterface
{
public:
   bool initResult = true;
   std::vector<U32> passStarts;   ///< real ms at the start of each pass
   S32 shutdowns = 0;
   std::function<void(U32 pass)> onPass;

   bool mainInit(S32, const char**) override
   {
      trace().push_back("mainInit");
      return initResult;
   }
   void mainLoop() override
   {
      passStarts.push_back(Platform::getRealMilliseconds());
      if (onPass)
         onPass((U32)passStarts.size());
      processEvents();
   }
   void mainShutdown() override
   {
      trace().push_back("mainShutdown");
      shutdowns++;
   }
   void processQuitEvent() override { setRunning(false); }
};

class HostTest : public ::testing::Test
{
protected:
   plat::SteppedClock clock;
   plat::Host::Config config;

   void SetUp() override
   {
      trace().clear();
      for (const char* name : {"oniPhoneWillTerminate", "onExit", "oniPhoneResignActive", "oniPhoneBecomeActive",
                               "oniPhoneChangeOrientation"})
         Con::addCommand(nullptr, name, &traceCallback, "", 1, 1);
      Platform::initConsole();
      Con::setIntVariable("Pref::timeManagerProcessInterval", 0);
      platState.ignoringInteraction = false;
      platState.exitCode = 0;
      config.steppedClock = &clock;
   }
   void TearDown() override
   {
      Con::setIntVariable("Pref::timeManagerProcessInterval", 0);
      platState.ignoringInteraction = false;
      platState.exitCode = 0;
   }

   /// Differences between consecutive pass starts.
   static std::vector<U32> gaps(const std::vector<U32>& starts)
   {
      std::vector<U32> result;
      for (size_t i = 1; i < starts.size(); i++)
         result.push_back(starts[i] - starts[i - 1]);
      return result;
   }
};
}

TEST(MainLoopTimer, IntervalTable)
{
   struct Case
   {
      S32 requested;
      bool ignoring;
      U32 expected;
   } cases[] = {
      {0, false, 20},   {-40, false, 20}, {19, false, 20}, {23, false, 23},
      {0, true, 500},   {600, true, 600}, {-1, true, 500},
   };
   for (const Case& c : cases)
   {
      platState.ignoringInteraction = c.ignoring;
      EXPECT_EQ(c.expected, plat::mainLoopTimerInterval(c.requested)) << c.requested << " " << c.ignoring;
   }
   platState.ignoringInteraction = false;
}

TEST_F(HostTest, DefaultIntervalWaitsTheFloorAfterEveryPass)
{
   config.maxPasses = 6;
   ScriptedGame game;
   plat::Host host(config);
   EXPECT_EQ(0, host.run());
   ASSERT_EQ(6u, game.passStarts.size());
   EXPECT_EQ(20u, game.passStarts[0]);
   EXPECT_EQ(std::vector<U32>(5, 20), gaps(game.passStarts));
}

TEST_F(HostTest, IgnoringInteractionRaisesTheFloorTo500)
{
   config.maxPasses = 3;
   platState.ignoringInteraction = true;
   ScriptedGame game;
   plat::Host host(config);
   host.run();
   EXPECT_EQ(std::vector<U32>(2, 500), gaps(game.passStarts));
}

TEST_F(HostTest, IntervalCountsFromThePreviousPassStart)
{
   // Passes 10 ms apart (the clock's fixed step) with an interval of 33:
   // each request is 33 - 10 = 23. The first pass measures from 0, so its
   // request falls to the floor.
   Con::setIntVariable("Pref::timeManagerProcessInterval", 33);
   clock.advanceMs(100000);
   config.clockStepMs = 10;
   config.maxPasses = 4;
   std::vector<U32> intervals;
   ScriptedGame game;
   plat::Host host(config);
   // Read the interval armed after each pass from the next pass.
   game.onPass = [&](U32 pass) {
      if (pass > 1)
         intervals.push_back(host.getTimerInterval());
   };
   host.run();
   ASSERT_EQ(3u, intervals.size());
   EXPECT_EQ(20u, intervals[0]);   // 33 - (100010 - 0) is negative
   EXPECT_EQ(23u, intervals[1]);
   EXPECT_EQ(23u, intervals[2]);
}

TEST_F(HostTest, PositiveIntervalAlternatesBecauseStartToStartIncludesTheWait)
{
   Con::setIntVariable("Pref::timeManagerProcessInterval", 100);
   config.maxPasses = 5;
   ScriptedGame game;
   plat::Host host(config);
   host.run();
   EXPECT_EQ((std::vector<U32>{100, 120, 200, 220, 300}), game.passStarts);
}

TEST_F(HostTest, FailedStartupRunsNoPassAndFails)
{
   ScriptedGame game;
   game.initResult = false;
   plat::Host host(config);
   EXPECT_EQ(1, host.run());
   EXPECT_TRUE(game.passStarts.empty());
   EXPECT_EQ(0u, host.getPassCount());
   EXPECT_EQ(std::vector<std::string>{"mainInit"}, trace());
}

TEST_F(HostTest, QuitShutsDownOnceAtTheNextFiringAndArmsNothing)
{
   ScriptedGame game;
   game.onPass = [](U32 pass) {
      if (pass == 3)
         Platform::postQuitMessage(0);
   };
   plat::Host host(config);
   EXPECT_EQ(0, host.run());
   // Pass 3 posts the quit and dispatches it; the fourth firing shuts down.
   EXPECT_EQ(3u, game.passStarts.size());
   EXPECT_EQ(4u, host.getPassCount());
   EXPECT_EQ(1, game.shutdowns);
   EXPECT_FALSE(host.isTimerArmed());
}

TEST_F(HostTest, BoundedRunsEndOnTheirOwn)
{
   {
      config.maxPasses = 7;
      ScriptedGame game;
      plat::Host host(config);
      EXPECT_EQ(0, host.run());
      EXPECT_EQ(7u, game.passStarts.size());
      EXPECT_EQ(1, game.shutdowns);
   }
   {
      config.maxPasses = 0;
      config.maxVirtualMs = Platform::getVirtualMilliseconds() + 100;
      ScriptedGame game;
      game.onPass = [](U32) { Platform::advanceTime(20); };
      plat::Host host(config);
      EXPECT_EQ(0, host.run());
      // 5 passes bring the virtual clock to the bound; the sixth sees the quit.
      EXPECT_EQ(6u, game.passStarts.size());
      EXPECT_EQ(1, game.shutdowns);
   }
}

TEST_F(HostTest, TerminateCallsTheScriptThenShutsDownAndRunsNoMorePasses)
{
   plat::InputScript script;
   char error[256];
   ASSERT_TRUE(script.parse("@3 terminate\n", error, sizeof(error))) << error;
   config.inputScript = &script;
   ScriptedGame game;
   plat::Host host(config);
   EXPECT_EQ(0, host.run());
   EXPECT_EQ(2u, game.passStarts.size());
   EXPECT_EQ((std::vector<std::string>{"mainInit", "oniPhoneWillTerminate", "onExit", "mainShutdown"}), trace());
   EXPECT_FALSE(host.isTimerArmed());
}

TEST_F(HostTest, LifeCycleActionsReachTheScriptBeforeTheirPass)
{
   plat::InputScript script;
   char error[256];
   ASSERT_TRUE(script.parse("@2 resign\n@2 become\nt=0 orientation\n@4 quit\n", error, sizeof(error))) << error;
   config.inputScript = &script;
   ScriptedGame game;
   game.onPass = [](U32 pass) { trace().push_back("pass " + std::to_string(pass)); };
   plat::Host host(config);
   EXPECT_EQ(0, host.run());
   EXPECT_EQ((std::vector<std::string>{"mainInit", "oniPhoneChangeOrientation", "pass 1", "oniPhoneResignActive",
                                       "oniPhoneBecomeActive", "pass 2", "pass 3", "pass 4", "mainShutdown"}),
             trace());
}

// The virtual clock moves as the engine's does: each pass posts a time event
// with the real time since the last, and the event moves the clock on.
class ClockedGame : public ScriptedGame
{
public:
   void processTimeEvent(TimeEvent* event) override { Platform::advanceTime(event->elapsedTime); }
};

// An action at t=MS comes before the pass that brings the virtual clock to
// MS or past it (on the stepped clock, passes every 20 ms: 20, 40, 60 ...),
// so input written for a moment is handled at that moment's pass.
TEST_F(HostTest, TimedActionsComeBeforeTheFirstPassAtOrAfterTheirTime)
{
   platState.virtualMilliseconds = 0;
   plat::InputScript script;
   char error[256];
   ASSERT_TRUE(script.parse("t=20 orientation\nt=21 resign\nt=60 become\n@4 quit\n", error, sizeof(error)))
      << error;
   config.inputScript = &script;
   ClockedGame game;
   game.onPass = [](U32 pass) {
      trace().push_back("pass " + std::to_string(pass));
      TimeManager::process();
   };
   plat::Host host(config);
   EXPECT_EQ(0, host.run());
   EXPECT_EQ((std::vector<std::string>{"mainInit", "oniPhoneChangeOrientation", "pass 1", "oniPhoneResignActive",
                                       "pass 2", "oniPhoneBecomeActive", "pass 3", "pass 4", "mainShutdown"}),
             trace());
}

TEST_F(HostTest, TerminateSignalRunsTheTerminatePath)
{
   // Headless and with a display alike. SDL never sees the signal (its own
   // handlers would only queue a quit event that a hung main thread never
   // reads): the run loop takes it from the handler between SDL's waits.
   for (bool display : {false, true})
   {
      trace().clear();
      config.useSDL = display;
      config.handleSignals = true;
      config.maxPasses = 40;
      ScriptedGame game;
      game.onPass = [](U32 pass) {
         if (pass == 2)
            std::raise(SIGTERM);
      };
      plat::Host host(config);
      EXPECT_EQ(0, host.run());
      EXPECT_EQ(2u, game.passStarts.size()) << "display " << display;
      EXPECT_EQ((std::vector<std::string>{"mainInit", "oniPhoneWillTerminate", "onExit", "mainShutdown"}), trace())
         << "display " << display;

      // The handler is gone with the run.
      struct sigaction current;
      sigaction(SIGTERM, nullptr, &current);
      EXPECT_EQ(SIG_DFL, current.sa_handler);
   }
}

TEST_F(HostTest, SDLQuitAndFocusEventsMapToTheLifeCycle)
{
   config.useSDL = true;
   ScriptedGame game;
   game.onPass = [](U32 pass) {
      SDL_Event event = {};
      if (pass == 1)
      {
         event.type = SDL_WINDOWEVENT;
         event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
         SDL_PushEvent(&event);
         event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
         SDL_PushEvent(&event);
      }
      else if (pass == 3)
      {
         event.type = SDL_QUIT;
         SDL_PushEvent(&event);
      }
   };
   plat::Host host(config);
   EXPECT_EQ(0, host.run());
   EXPECT_EQ(3u, game.passStarts.size());
   EXPECT_EQ((std::vector<std::string>{"mainInit", "oniPhoneResignActive", "oniPhoneBecomeActive",
                                       "oniPhoneWillTerminate", "onExit", "mainShutdown"}),
             trace());
}

TEST_F(HostTest, RealClockWaitsForTheDeadline)
{
   config.steppedClock = nullptr;
   config.maxPasses = 3;
   ScriptedGame game;
   plat::Host host(config);
   host.run();
   ASSERT_EQ(3u, game.passStarts.size());
   for (U32 gap : gaps(game.passStarts))
      EXPECT_GE(gap, 20u);
}
