// The application object: time events, the frame-rate figures, the entry
// script's choice and the console functions of the game.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>
#include <vector>
#include "../console/consoleTestUtil.h"
#include "console/console.h"
#include "console/simBase.h"
#include "core/iTickable.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "game/demoGame.h"
#include "platform/eventRecorder.h"
#include "platform/platformFileIO.h"
#include "platform/platformProcess.h"
#include "platformLinux/linuxConsole.h"
#include "platformLinux/linuxDialogs.h"
#include "platformLinux/testTempDir.h"
#include "testClock.h"

namespace
{
/// Adds up the simulation time ticking objects are given.
class StepRecorder : public ITickable
{
public:
   U32 totalMs = 0;
   void interpolateTick(F32) override {}
   void processTick() override {}
   // The step arrives in seconds as a float. Rounding is needed because a value such as 0.033f *
   // 1000 may lie just under 33, and plain truncation would lose a millisecond.
   void advanceTime(F32 timeDelta) override { totalMs += (U32)std::lround(timeDelta * 1000.0f); }
};

// Sets the simulation up and down around each test. The two time variables are global to the
// process, so they are put back to scale 1 and no fixed step on both sides.
class DemoGameTest : public ::testing::Test
{
protected:
   DemoGame game;
   SteppedClock clock;

   void SetUp() override
   {
      Sim::init();
      initGameVariables();
      Con::setVariable("timeScale", "1");
      Con::setVariable("timeAdvance", "0");
   }
   void TearDown() override
   {
      Con::setVariable("timeScale", "1");
      Con::setVariable("timeAdvance", "0");
      Sim::shutdown();
   }

   /// One time event of `elapsed` real ms; returns the simulation step.
   U32 timeEvent(U32 elapsed)
   {
      // Nothing hands the recorder to the game: existing as an ITickable is enough to be given
      // time. It lives for this one call, so its total is the step of this event alone.
      StepRecorder recorder;
      TimeEvent event;
      event.elapsedTime = elapsed;
      game.processTimeEvent(&event);
      return recorder.totalMs;
   }
};
}

// The elapsed time is first cut to 1024 ms, and the virtual clock gets that figure unscaled. The
// simulation gets it times the scale, or the fixed step when timeAdvance is above 0. So 5000 ms at
// scale 0.5 gives 512 to the simulation and 1024 to the virtual clock, and 33 ms gives 16, the
// half dropped.
TEST_F(DemoGameTest, TimeEventsClampScaleAndOverride)
{
   // The rows run in this order on one game, and a refused value leaves an earlier one in force,
   // so moving a row can change what the next ones expect.
   struct Case
   {
      const char* timeScale;
      const char* timeAdvance;
      U32 elapsed;
      U32 simulation;
      U32 virtualClock;
   } cases[] = {
      {"1", "0", 33, 33, 33},        {"1", "0", 5000, 1024, 1024}, {"0.5", "0", 33, 16, 33},
      {"0.5", "0", 5000, 512, 1024}, {"1", "16", 5000, 16, 1024},  {"3", "16", 5, 16, 5},
      // Refused scales leave the 3 of the row before in force.
      {"-2", "0", 40, 120, 40},      {"nan", "0", 40, 120, 40},
      // A refused step leaves 0 in force: the scale counts.
      {"1", "-5", 40, 40, 40},       {"1", "200000", 40, 102400, 40},
   };
   for (const Case& c : cases)
   {
      Con::setVariable("timeScale", c.timeScale);
      Con::setVariable("timeAdvance", c.timeAdvance);
      // The virtual clock runs on from row to row, so its advance is measured as a difference.
      U32 before = Platform::getVirtualMilliseconds();
      EXPECT_EQ(c.simulation, timeEvent(c.elapsed)) << c.timeScale << " " << c.timeAdvance << " " << c.elapsed;
      EXPECT_EQ(c.virtualClock, Platform::getVirtualMilliseconds() - before);
   }
   // However large the scale, one pass runs at most 102,400 ms.
   Con::setVariable("timeScale", "1e30");
   // The last row left a fixed step of 200000 in force, which would take the place of the scale
   // being tested.
   Con::setVariable("timeAdvance", "0");
   U32 before = Platform::getVirtualMilliseconds();
   EXPECT_EQ(102400u, timeEvent(40));
   EXPECT_EQ(40u, Platform::getVirtualMilliseconds() - before);
}

TEST_F(DemoGameTest, TimeScaleRefusesNegativeNonFiniteAndNonNumbersAndKeepsTheScaleInForce)
{
   // Each row starts from the value the rows before it left. That is why the refused ones after
   // "2" read back "2" and step 80 ms (40 * 2). "1e39" is refused because it is beyond the largest
   // F32, about 3.4e38, while "1e9" is accepted and its step cut to 102,400 ms.
   struct Case
   {
      const char* text;
      bool refused;
      const char* readBack;
      U32 step;   ///< of a 40 ms pass
   } cases[] = {
      {"2", false, "2", 80},        {"-1", true, "2", 80},      {"inf", true, "2", 80},
      {"-inf", true, "2", 80},      {"nan", true, "2", 80},     {"1e39", true, "2", 80},
      // Text that is no number at all would read as 0 and pause.
      {"fast", true, "2", 80},      {"", true, "2", 80},        {" ", true, "2", 80},
      {"0.25", false, "0.25", 10},  {"0", false, "0", 0},       {"2", false, "2", 80},
      {"0.0", false, "0", 0},       {"-0", false, "-0", 0},     {"1e9", false, "1e+09", 102400},
   };
   for (const Case& c : cases)
   {
      ConsoleTest::ConsoleCapture capture;
      // Assigned from script, as a game would do it. The warning is looked for before a time event
      // runs, so it has to come with the assignment and not with the next pass.
      Con::evaluate((std::string("$timeScale = \"") + c.text + "\";").c_str());
      bool warned = false;
      for (const ConsoleTest::ConsoleCapture::Line& line : capture.lines)
         warned |= line.level == ConsoleLogEntry::Warning &&
                   line.text.find(std::string("timeScale: \"") + c.text + "\" refused") != std::string::npos;
      EXPECT_EQ(c.refused, warned) << c.text;
      // A refused value must not stay visible either: the variable itself reads as the scale in
      // force.
      EXPECT_STREQ(c.readBack, Con::getVariable("timeScale")) << c.text;
      EXPECT_EQ(c.step, timeEvent(40)) << c.text;
   }
}

TEST_F(DemoGameTest, TimeAdvanceRefusesNegativeOutOfRangeAndNonNumbersAndKeepsTheStepInForce)
{
   // These rows build on each other too. 2147483647 is the largest value accepted and is kept
   // whole, though the step it gives is cut to 102,400 ms; one more is refused. A value of 0 turns
   // the fixed step off, so the pass gives its own 40 ms.
   struct Case
   {
      const char* text;
      bool refused;
      const char* readBack;
      U32 step;   ///< of a 40 ms pass at scale 1
   } cases[] = {
      {"16", false, "16", 16},        {"-1", true, "16", 16},           {"1000000000000", true, "16", 16},
      {"2147483648", true, "16", 16}, {"fast", true, "16", 16},         {"", true, "16", 16},
      {"nan", true, "16", 16},        {"inf", true, "16", 16},          {"2147483647", false, "2147483647", 102400},
      {"25", false, "25", 25},        {"0", false, "0", 40},            {"-0", false, "0", 40},
   };
   for (const Case& c : cases)
   {
      ConsoleTest::ConsoleCapture capture;
      Con::evaluate((std::string("$timeAdvance = \"") + c.text + "\";").c_str());
      bool warned = false;
      for (const ConsoleTest::ConsoleCapture::Line& line : capture.lines)
         warned |= line.level == ConsoleLogEntry::Warning &&
                   line.text.find(std::string("timeAdvance: \"") + c.text + "\" refused") != std::string::npos;
      EXPECT_EQ(c.refused, warned) << c.text;
      EXPECT_STREQ(c.readBack, Con::getVariable("timeAdvance")) << c.text;
      EXPECT_EQ(c.step, timeEvent(40)) << c.text;
   }
}

TEST_F(DemoGameTest, TheSimulationClockGetsTheStepAndSimTimeTheVirtualClock)
{
   Con::setVariable("timeScale", "0.5");
   U32 simulation = Sim::getCurrentTime();
   timeEvent(33);
   timeEvent(5000);
   // 33 ms at half speed gives 16. 5000 ms is first cut to 1024 and then gives 512, so the
   // simulation moves on by 528 ms.
   EXPECT_EQ(16u + 512u, Sim::getCurrentTime() - simulation);
   // Sim::Time is compared with the whole reading of the virtual clock, in seconds, and not with
   // the advance in this test. getSimTime below reads the other clock, the scaled one.
   F32 expected = (F32)Platform::getVirtualMilliseconds() / 1000.0f;
   EXPECT_FLOAT_EQ(expected, Con::getFloatVariable("Sim::Time"));
   const char* argv[] = {"getSimTime"};
   EXPECT_EQ(std::to_string(Sim::getCurrentTime()), Con::execute(1, argv));
}

TEST_F(DemoGameTest, ATypedLineRunsAtTheNextSimulationAdvanceNotBefore)
{
   // A pipe stands in for the standard input. Its reading end is set before create(), so that the
   // console is made with it.
   int input[2];
   ASSERT_EQ(0, ::pipe(input));
   iPhoneConsole::setInputDescriptor(input[0]);
   iPhoneConsole::create();
   gConsole->enable(true);
   const char line[] = "$typed = \"yes\"; echo(\"typed line ran\");\n";
   // The length leaves out the string's terminating zero, which is no part of the typed line.
   ASSERT_EQ((ssize_t)sizeof(line) - 1, ::write(input[1], line, sizeof(line) - 1));
   ::close(input[1]);
   // The writing end is closed by now, so the reader meets the end of its input. Waiting for it
   // makes sure the line has been read before processPending() is called.
   gConsole->waitForReader();

   CapturedConsole console;
   Con::setVariable("$typed", "");
   gConsole->processPending();
   // The line is shown when it is taken in, which is before it is evaluated: $typed is still empty
   // two steps further on.
   EXPECT_TRUE(console.contains("=> $typed = \"yes\";"));
   game.processEvents();   // the console event: queued on the simulation
   EXPECT_STREQ("", Con::getVariable("$typed"));
   timeEvent(20);          // the next advance evaluates it
   EXPECT_STREQ("yes", Con::getVariable("$typed"));
   EXPECT_TRUE(console.contains("typed line ran"));

   // The console goes first, then the descriptor returns to 0, the standard input, and the pipe is
   // closed once neither uses it.
   iPhoneConsole::destroy();
   iPhoneConsole::setInputDescriptor(0);
   ::close(input[0]);
}

TEST_F(DemoGameTest, FrameRateSettlesAndChangesAtMostEveryThreeQuartersOfASecond)
{
   fpsReset();
   // Emptied so that the first figure shown counts as a change.
   Con::setVariable("fps::real", "");
   std::string last;
   std::vector<U32> changes;
   S32 settledAt = -1;
   // 200 passes of 20 ms make 4 seconds, at a steady 50 frames per second.
   for (U32 pass = 1; pass <= 200; pass++)
   {
      // The real clock and the event's elapsed time move by the same 20 ms, so the real and the
      // virtual figure must both settle at 50.0.
      clock.advanceMs(20);
      timeEvent(20);
      std::string now = Con::getVariable("fps::real");
      if (now != last)
      {
         changes.push_back(pass);
         last = now;
      }
      if (settledAt < 0 && now == "50.0")
         settledAt = (S32)pass;
   }
   ASSERT_GT(settledAt, 0);
   // 120 passes are 2.4 seconds.
   EXPECT_LE(settledAt, 120);
   EXPECT_STREQ("50.0", Con::getVariable("fps::virtual"));
   // Passes are turned into time: two changes must lie at least 38 passes apart, since 37 * 20 is
   // 740 and 38 * 20 is 760.
   for (size_t i = 1; i < changes.size(); i++)
      EXPECT_GE((changes[i] - changes[i - 1]) * 20, 750u);
}

TEST_F(DemoGameTest, QuitStopsTheLoop)
{
   QuitEvent quit;
   game.postEvent(quit);
   game.processEvents();
   EXPECT_FALSE(game.isRunning());
}

TEST_F(DemoGameTest, SetCompanyAndProductRefusesNamesThatLeaveTheUserDataDirectory)
{
   CapturedConsole console;
   const char* good[] = {"setCompanyAndProduct", "Pellworth", "Tap Game"};
   Con::execute(3, good);
   EXPECT_STREQ("Pellworth", Con::getVariable("$Game::CompanyName"));
   EXPECT_STREQ("Tap Game", Con::getVariable("$Game::ProductName"));

   for (const char* bad : {"../up", "a/b", "..", "c\\d"})
   {
      const char* argv[] = {"setCompanyAndProduct", "Evil", bad};
      Con::execute(3, argv);
      // "Evil" alone would be a usable name. That the company is unchanged shows the pair is
      // refused as a whole when the product name is bad.
      EXPECT_STREQ("Pellworth", Con::getVariable("$Game::CompanyName")) << bad;
   }
   EXPECT_TRUE(console.contains("cannot name a directory"));
   // Script globals outlive the test, so both names are emptied for the ones that follow.
   Con::setVariable("$Game::CompanyName", "");
   Con::setVariable("$Game::ProductName", "");
}

TEST_F(DemoGameTest, SetCompanyAndProductMakesTheProductsDataAResourcePath)
{
   FileTests::TestTempDir dir;
   ::mkdir((dir / "Pellworth").c_str(), 0700);
   ::mkdir((dir / "Pellworth/Tap Game").c_str(), 0700);
   std::string saved = dir.writeFile("Pellworth/Tap Game/level1.txt", "x");
   Platform::setUserDataDirectory(dir.path());
   // A resource manager may be there already; it is destroyed at the end only if this test brought
   // it in.
   bool ownManager = !ResourceManager;
   ResManager::create();

   // The file exists on disk but is not found yet, which proves that the call below is what makes
   // its directory known.
   EXPECT_FALSE(ResourceManager->findFile(saved.c_str()));
   const char* argv[] = {"setCompanyAndProduct", "Pellworth", "Tap Game"};
   Con::execute(3, argv);
   EXPECT_TRUE(ResourceManager->findFile(saved.c_str()));

   if (ownManager)
      ResManager::destroy();
   Platform::setUserDataDirectory(nullptr);
   Con::setVariable("$Game::CompanyName", "");
   Con::setVariable("$Game::ProductName", "");
}

namespace
{
/// Runs the entry-script choice in a scratch directory and puts the working
/// and main-script directories back afterwards.
class EntryScriptTest : public ::testing::Test
{
protected:
   FileTests::TestTempDir dir;
   std::string savedCwd;
   std::string savedMain;

   void SetUp() override
   {
      // The scripts written by the tests set $entry, so emptying it shows which of them ran.
      Con::setVariable("$entry", "");
      savedCwd = Platform::getCurrentDirectory();
      savedMain = Platform::getMainDotCsDir();
      plat::Dialogs::clearAnswers();
   }
   void TearDown() override
   {
      // TearDown() runs before the members are destroyed, so the process has left the scratch
      // directory by the time `dir` goes.
      Platform::setCurrentDirectory(savedCwd.c_str());
      Platform::setMainDotCsDir(savedMain.c_str());
      Platform::setSavedGameDataFolder(nullptr);
   }
   // The arguments are laid out like main()'s, with the program's name first. The vector holds
   // bare pointers; a temporary such as (dir / "game").c_str() lives until the end of the calling
   // expression, which covers the run.
   bool run(std::vector<const char*> args) { return runEntryScript((S32)args.size(), args.data()); }
};
}

TEST_F(EntryScriptTest, ProjectWithAScriptRunsFromItsDirectory)
{
   ::mkdir((dir / "game").c_str(), 0700);
   ::mkdir((dir / "game/scripts").c_str(), 0700);
   dir.writeFile("game/scripts/start.cs", "$entry = \"start\";\n");
   // The option is found whatever its case: capitals here, small letters in the next test. The
   // script's path is taken from the project folder.
   EXPECT_TRUE(run({"korvane", "-PROJECT", (dir / "game").c_str(), "scripts/start.cs"}));
   // Both directories end up at the script's own folder, not at the project folder named on the
   // command line.
   EXPECT_EQ(dir / "game/scripts", std::string(Platform::getCurrentDirectory()));
   EXPECT_EQ(dir / "game/scripts", std::string(Platform::getMainDotCsDir()));
   EXPECT_STREQ("start", Con::getVariable("$entry"));
}

TEST_F(EntryScriptTest, ProjectAloneRunsItsMainScript)
{
   ::mkdir((dir / "app").c_str(), 0700);
   dir.writeFile("app/main.cs", "$entry = \"main\";\n");
   EXPECT_TRUE(run({"korvane", "-project", (dir / "app").c_str()}));
   EXPECT_EQ(dir / "app", std::string(Platform::getMainDotCsDir()));
   EXPECT_STREQ("main", Con::getVariable("$entry"));

   // A first argument that is no file falls back to main.cs.
   Platform::setCurrentDirectory((dir / "app").c_str());
   EXPECT_TRUE(run({"korvane", "-dedicated"}));
}

TEST_F(EntryScriptTest, NoScriptAlertsAndFails)
{
   CapturedConsole console;
   // The scratch directory is empty, so the fallback to main.cs finds nothing either.
   Platform::setCurrentDirectory(dir.path());
   EXPECT_FALSE(run({"korvane"}));
   EXPECT_TRUE(console.contains("ALERT \"Error\" \"Failed to open \"main.cs\".\" -> 0"));

   // A named script that is missing too is reported by its own name.
   EXPECT_FALSE(run({"korvane", "missing.cs"}));
   EXPECT_TRUE(console.contains("unable to open \"missing.cs\""));
}
