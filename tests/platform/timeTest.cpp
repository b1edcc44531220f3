/*
 * Tests the platform clocks, the time events, local time, process control and the processor
 * report. Declaring a SteppedClock makes the platform read its settable time, so a counter wrap
 * can be hit to the millisecond; posted events are read from RecordingGame after processEvents().
 * Several tests change process-wide state such as platState, console variables or the working
 * directory and put it back for later tests. The restart test launches a real shell script and
 * reads its entry under /proc, so it needs Linux.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "eventRecorder.h"
#include "platformLinux/testTempDir.h"
#include "platform/platformProcess.h"
#include "platform/platformTime.h"
#include "platformLinux/platformState.h"
#include "testClock.h"

namespace
{
/// A clock that moves on by one millisecond every time it is read, as a
/// real clock does between two readings.
class CreepingClock : public SteppedClock
{
public:
   // Returns the time before the step, so the first reading is exactly the value that was set.
   U64 getMonotonicMicroseconds() override
   {
      U64 now = micros;
      micros += 1000;
      return now;
   }
};
}

TEST(RealTime, DifferencesWrapModulo2To32)
{
   SteppedClock clock;
   // The clock counts 64-bit microseconds and does not wrap itself; only the milliseconds cut to
   // 32 bits do. 2^32 - 50 is 0xFFFFFFCE, 100 ms later the count reads 50, and the unsigned
   // difference is still 100.
   clock.micros = ((1ull << 32) - 50) * 1000;   // 50 ms before the 32-bit count wraps
   U32 before = Platform::getRealMilliseconds();
   EXPECT_EQ(0xFFFFFFCEu, before);
   clock.advanceMs(100);
   U32 after = Platform::getRealMilliseconds();
   EXPECT_EQ(50u, after);
   EXPECT_EQ(100u, after - before);
}

TEST(RealTime, SleepWaitsAtLeastItsTime)
{
   U32 start = Platform::getRealMilliseconds();
   Platform::sleep(20);
   // Only the lower bound is checked, because the system may wake a sleeper late.
   EXPECT_GE(Platform::getRealMilliseconds() - start, 20u);
}

TEST(VirtualTime, AdvancesOnlyThroughAdvanceTime)
{
   // Virtual time carries over from earlier tests, so the check is relative to the start: 3 * 32 =
   // 96.
   U32 start = Platform::getVirtualMilliseconds();
   for (int i = 0; i < 3; i++)
      Platform::advanceTime(32);
   EXPECT_EQ(start + 96, Platform::getVirtualMilliseconds());
}

TEST(TimeManager, PostsOneTimeEventWithTheElapsedMilliseconds)
{
   SteppedClock clock;
   clock.micros = ((1ull << 32) - 10) * 1000;
   RecordingGame game;
   // Sets the starting point; otherwise the first event would also count the time since an older
   // tick.
   platState.lastTimeTick = Platform::getRealMilliseconds();

   clock.advanceMs(33);   // across the wrap
   TimeManager::process();
   // No time passes before the second call, yet it still posts an event, with 0 as its elapsed
   // time.
   clock.advanceMs(0);
   TimeManager::process();
   game.processEvents();

   ASSERT_EQ(2u, game.records.size());
   EXPECT_EQ(TimeEventType, game.typeAt(0));
   // Four bytes of header and the 32-bit elapsed time, which is why the field is read at offset 4.
   EXPECT_EQ(8, game.sizeAt(0));
   EXPECT_EQ(33u, game.fieldAt<U32>(0, 4));
   EXPECT_EQ(0u, game.fieldAt<U32>(1, 4));
}

TEST(TimeManager, LosesNoTimeBetweenReadings)
{
   CreepingClock clock;
   RecordingGame game;
   platState.lastTimeTick = Platform::getRealMilliseconds();
   U32 start = platState.lastTimeTick;

   for (int pass = 0; pass < 50; pass++)
   {
      clock.advanceMs(16);
      TimeManager::process();
   }
   game.processEvents();
   U32 total = 0;
   for (size_t i = 0; i < game.records.size(); i++)
      total += game.fieldAt<U32>(i, 4);
   // Everything the clock moved up to the last tick was handed out.
   EXPECT_EQ(platState.lastTimeTick - start, total);
   // Each pass moves the clock 16 ms by hand and 1 ms through a single reading, giving 17. A
   // second reading to store the tick would swallow the millisecond between the two, and the sum
   // would fall short of the ticks.
   EXPECT_EQ(50u * 17, total);
}

TEST(LocalTime, LastDayOfTheYear)
{
   SteppedClock clock;
   Platform::LocalTime lt;
   clock.setWall(2023, 12, 31, 23, 59, 58);
   Platform::getLocalTime(lt);
   // Months and days of the year count from 0 and years from 1900, while setWall takes calendar
   // numbers. December is 11, and the 365th day is 364, or 365 for the 366th day of the leap year
   // below.
   EXPECT_EQ(11, lt.month);
   EXPECT_EQ(31, lt.monthday);
   EXPECT_EQ(364, lt.yearday);
   EXPECT_EQ(123, lt.year);

   clock.setWall(2024, 12, 31, 0, 0, 0);
   Platform::getLocalTime(lt);
   EXPECT_EQ(365, lt.yearday);
   EXPECT_EQ((U32)clock.wall, Platform::getTime());
}

TEST(ProcessControl, DebugOutputGoesToStandardError)
{
   testing::internal::CaptureStderr();
   Platform::debugBreak();
   // The percent signs show that the text is printed as it stands and not used as a format; a
   // newline is added at the end.
   Platform::outputDebugString("100% %s plain");
   EXPECT_EQ("\fDEBUG_BREAK!\n100% %s plain\n", testing::internal::GetCapturedStderr());
}

TEST(ProcessControl, QuitPostsAHeaderOnlyEventAndSetsTheFlag)
{
   RecordingGame game;
   platState.quit = false;
   Platform::postQuitMessage(17);
   // The flag is already set before the event is processed, while the game stops running through
   // the event itself.
   EXPECT_TRUE(platState.quit);
   game.processEvents();
   platState.quit = false;

   ASSERT_EQ(1u, game.records.size());
   EXPECT_EQ(QuitEventType, game.typeAt(0));
   EXPECT_EQ(4, game.sizeAt(0));
   EXPECT_FALSE(game.isRunning());
}

TEST(ProcessControl, ForceShutdownExitsWithTheCode)
{
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // Runs in a child process, since the call ends the process. The empty pattern accepts any error
   // output.
   EXPECT_EXIT(Platform::forceShutdown(7), testing::ExitedWithCode(7), "");
}

TEST(ProcessControl, ConsoleVariablesBindTheirStorage)
{
   Platform::initConsole();
   EXPECT_EQ(25, Con::getIntVariable("Pref::backgroundSleepTime"));
   EXPECT_EQ(0, Con::getIntVariable("Pref::timeManagerProcessInterval"));
   Con::setVariable("Pref::backgroundSleepTime", "40");
   Con::setVariable("Pref::timeManagerProcessInterval", "33");
   EXPECT_EQ(40, Platform::getBackgroundSleepTime());
   EXPECT_EQ(33, Platform::getTimeManagerProcessInterval());
   // Restores the values expected at the top, as the variables are bound to storage that outlasts
   // this test.
   Con::setVariable("Pref::backgroundSleepTime", "25");
   Con::setVariable("Pref::timeManagerProcessInterval", "0");
}

TEST(ProcessControl, RestartIsRefusedWhileTheGameRuns)
{
   RecordingGame game;
   CapturedConsole capture;
   Platform::restartInstance();
   ASSERT_EQ(1u, capture.lines().size());
   EXPECT_EQ("The game is still running, we cant relaunch now!", capture.lines()[0]);
}

TEST(ProcessControl, RestartStartsTheProgramWithoutAShellInItsOwnSession)
{
   FileTests::TestTempDir temp;
   std::string dir = temp.path();
   // A name a shell would read as two commands and a substitution.
   std::string script = dir + "/run \"x\" $(touch pwned) `touch pwned2`; touch pwned3 &.sh";
   {
      // The script writes its own process entry to a temporary name and then renames it, so the
      // polling loop cannot see a half-written marker. The quotes around $0 are needed because the
      // script's name contains spaces.
      std::ofstream out(script);
      out << "#!/bin/sh\ncat /proc/$$/stat > \"$(dirname \"$0\")/marker.tmp\"\n"
             "mv \"$(dirname \"$0\")/marker.tmp\" \"$(dirname \"$0\")/marker\"\n";
   }
   ASSERT_EQ(0, chmod(script.c_str(), 0755));

   char oldCwd[1024];
   ASSERT_NE(nullptr, getcwd(oldCwd, sizeof(oldCwd)));
   ASSERT_EQ(0, chdir(dir.c_str()));   // an injected command would write here

   RecordingGame game;
   // A running game would make restartInstance() refuse, as the test before this one shows.
   game.setRunning(false);
   CapturedConsole capture;
   Platform::setRestartExecutable(script.c_str());
   Platform::restartInstance();
   Platform::setRestartExecutable(nullptr);

   std::string marker = dir + "/marker";
   struct stat st;
   U32 start = Platform::getRealMilliseconds();
   // The program starts on its own, so the test polls for its marker every 5 ms and gives up after
   // 10 seconds.
   while (stat(marker.c_str(), &st) != 0 && Platform::getRealMilliseconds() - start < 10000)
      Platform::sleep(5);
   // Collects children that have already ended, without waiting for others, so that none stay
   // behind as zombies.
   while (waitpid(-1, nullptr, WNOHANG) > 0)
   {
   }
   // Done before the assertions below, which leave the test early on failure and would keep later
   // tests in the temporary directory.
   EXPECT_EQ(0, chdir(oldCwd));

   ASSERT_EQ(0, stat(marker.c_str(), &st)) << "the program was not started";
   EXPECT_EQ("---- \"" + script + "\" &  -----", capture.lines().at(0));
   for (const char* injected : {"pwned", "pwned2", "pwned3"})
      EXPECT_NE(0, stat((dir + "/" + injected).c_str(), &st)) << injected;

   // Fields after the command name: state, parent, group, session.
   std::ifstream in(marker);
   std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   int parent = 0, group = 0, session = 0;
   char state = 0;
   // The command name stands in parentheses and may itself hold spaces and brackets, so scanning
   // starts after the last closing one. Counting fields from the front would go wrong with this
   // script's name.
   ASSERT_EQ(4, std::sscanf(stat.c_str() + stat.rfind(')') + 1, " %c %d %d %d", &state, &parent, &group, &session));
   // getsid(0) is the session of the test process; a different number shows that the program was
   // started in another one.
   EXPECT_NE(getsid(0), session);
}

TEST(Processor, PrintsTheSystemLines)
{
   CapturedConsole capture;
   platState.osMajorVersion = 3;
   Processor::init();
   // Reset before the checks, so a failure cannot leave the version set for other tests.
   platState.osMajorVersion = 0;

   const std::vector<std::string> expected = {
      "System & Processor Information:",
      "   iPhone version: 3",
      "   CarbonLib version: 3",
      "   Physical RAM: 128MB",
      "   Logical RAM: 128MB",
      "   ARM 1176, 412 Mhz",
      "   FPU detected",
      " ",
   };
   EXPECT_EQ(expected, capture.lines());
   EXPECT_STREQ("ARM 1176", Platform::SystemInfo.processorName);
   EXPECT_EQ(412u, Platform::SystemInfo.processorMhz);
   EXPECT_EQ((U32)Platform::CPU_PROP_FPU, Platform::SystemInfo.processorProperties);
}
