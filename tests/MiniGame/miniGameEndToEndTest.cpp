// The mini-game level of tests/program/miniGameEndToEnd (level.cs, with its
// presses in taps.input) played in-process the way the program plays it:
// loopback sound on a stepped clock, and each main-loop pass of 20 ms moves
// the clock, delivers the presses due by then, renders the sound of the time
// that passed, then runs the pass's events (the presses through the canvas onto
// the mini-game's control, then the time event with its ticks). Here the
// controller's reading is visible: the track time each press was judged
// at. The console lines the level prints about what it saw must be the
// program's, line for line.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../console/consoleTestUtil.h"
#include "../gui/core/guiCanvasTestKit.h"
#include "../platformLinux/audioTestSupport.h"
#include "MiniGame/miniGameFacade.h"
#include "MiniGame/resourceManagerMG.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platformLinux/linuxInputScript.h"
#include "platformLinux/platformState.h"

namespace
{
std::string levelFolder()
{
   // KORVANE_TEST_DATA is <source>/tests/data.
   const std::string data = KORVANE_TEST_DATA;
   return data.substr(0, data.rfind('/')) + "/program/miniGameEndToEnd";
}

class MiniGameEndToEndTest : public CanvasTest
{
protected:
   FileTests::TestTempDir mDir;
   std::unique_ptr<SteppedClock> mClock;
   AudioTests::MemoryCapture mCapture;

   void SetUp() override
   {
      CanvasTest::SetUp();
      MiniGameFacade::destroyInstance();
      ResourceManagerMG::destroyInstance();
      mClock.reset(new SteppedClock);
      // The virtual clock starts at 0 with the program; tests that ran
      // before in this process have moved it on.
      platState.virtualMilliseconds = 0;
      char error[256];
      ASSERT_TRUE(plat::AudioOutput::configure(plat::AudioOutput::Loopback, nullptr, true, error, sizeof(error)))
         << error;
      plat::AudioOutput::setCaptureSink(&mCapture);
      // Sound frame 0 is now, as when the program starts.
      plat::AudioPump::start();
   }

   void TearDown() override
   {
      MiniGameFacade::destroyInstance();
      ResourceManagerMG::destroyInstance();
      plat::AudioPump::shutdown();
      plat::AudioOutput::setCaptureSink(nullptr);
      mClock.reset();
      CanvasTest::TearDown();
   }

   /// One pass at 20 ms after the last.
   void pass(plat::InputScript& script, U32 passNumber, std::vector<bool>& pressed)
   {
      mClock->advanceMs(20);
      // The pass brings the virtual clock 20 ms on: what is due by then
      // comes in this pass.
      const U32 virtualMs = Platform::getVirtualMilliseconds() + 20;
      pressed.clear();
      while (const plat::InputScript::Action* action = script.nextDue(passNumber, virtualMs))
      {
         pressed.push_back(action->kind == plat::InputScript::Touch && action->phase == plat::InputScript::TouchDown);
         plat::InputScript::deliverInput(*action);
      }
      plat::AudioPump::run();
      TimeEvent event;
      event.elapsedTime = 20;
      Game->postEvent(event);
      Game->processEvents();
   }

   static std::vector<std::string> lines(const std::string& text)
   {
      std::vector<std::string> out;
      size_t start = 0;
      while (start < text.size())
      {
         const size_t end = text.find('\n', start);
         out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
         if (end == std::string::npos)
            break;
         start = end + 1;
      }
      return out;
   }

   static std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& start)
   {
      std::vector<std::string> out;
      for (const std::string& line : lines)
         if (line.rfind(start, 0) == 0)
            out.push_back(line);
      return out;
   }
};
} // namespace

TEST_F(MiniGameEndToEndTest, PlaysAsTheProgramDoesAndJudgesEachPressAtItsPassTime)
{
   const std::string assets = mDir / "";
   AudioTests::writeTone(mDir / "track.wav", 44100, 2, 4.0, 220.0);
   AudioTests::writeTone(mDir / "tap.wav", 44100, 1, 0.12, 880.0);

   plat::InputScript script;
   char error[256] = "";
   const std::string input = FileTests::TestTempDir::readFile(levelFolder() + "/taps.input");
   ASSERT_FALSE(input.empty());
   ASSERT_TRUE(script.parse(input.c_str(), error, sizeof(error))) << error;

   ConsoleCapture capture;
   Con::setVariable("$Level::assets", assets.c_str());
   Con::evaluate("function levelOver() { $levelOverAt = getSimTime(); }");
   const std::string level = FileTests::TestTempDir::readFile(levelFolder() + "/level.cs");
   ASSERT_FALSE(level.empty());
   Con::evaluate(level.c_str(), false, "level.cs");
   MiniGameController& controller = MiniGameFacade::Instance()->GetController();
   ASSERT_TRUE(controller.isRunning());

   // Each press with the time of the pass that delivered it and the track
   // time the controller judged it at.
   std::vector<std::pair<U32, U32>> judged;
   std::vector<bool> pressed;
   for (U32 n = 1; n <= 250 && Con::getVariable("$levelOverAt")[0] == '\0'; n++)
   {
      pass(script, n, pressed);
      for (bool down : pressed)
         if (down)
            judged.emplace_back(Platform::getVirtualMilliseconds(), controller.getLastTapTime());
   }
   EXPECT_STREQ("3520", Con::getVariable("$levelOverAt"));

   // The music started with the level, before the first pass. A press
   // written at time t comes in the first pass at or after t (here the pass
   // at t), and it is judged at that pass's track time. The press during the
   // blocked span is not judged: the reading stays as it was.
   EXPECT_EQ((std::vector<std::pair<U32, U32>>{
                {300, 0}, {1000, 1000}, {1300, 1300}, {1640, 1640}, {2440, 2440}, {2700, 2700}, {2800, 2800}}),
             judged);

   // What the level printed about the game is what the program printed.
   std::vector<std::string> printed;
   for (const ConsoleCapture::Line& line : capture.lines)
      printed.push_back(line.text);
   const std::vector<std::string> expected = lines(FileTests::TestTempDir::readFile(levelFolder() + "/endToEnd.expected"));
   ASSERT_FALSE(linesStartingWith(expected, "  at ").empty());
   EXPECT_EQ(linesStartingWith(expected, "  at "), linesStartingWith(printed, "  at "));
   EXPECT_EQ(linesStartingWith(expected, "  LevelData."), linesStartingWith(printed, "  LevelData."));
   for (const char* milestone : {"showPauseGui at", "onTrackFinished at", "max possible score", "-----MiniGame"})
      EXPECT_EQ(linesStartingWith(expected, milestone), linesStartingWith(printed, milestone)) << milestone;
   EXPECT_FALSE(controller.isRunning());
   EXPECT_GT(mCapture.frames(), 0u);
   Con::evaluate("resetMiniGame(); LevelScene.delete();");
}
