// One input script of touches, readings and keys, run twice in-process on
// the stepped clock, records the same journal and the same frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformApp.h"
#include "platform/platformInput.h"
#include "platform/platformProcess.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxFrameCapture.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/linuxHost.h"
#include "platformLinux/linuxInputScript.h"
#include "platformLinux/linuxOpenGLDevice.h"
#include "platformLinux/linuxSteppedClock.h"
#include "platformLinux/linuxTouches.h"
#include "platformLinux/platformState.h"
#include "platformLinux/testTempDir.h"

namespace
{
/// Makes the window, records a journal and presents one frame a pass
/// drawn from what it was given.
class DrawingGame : public GameInterface
{
public:
   std::string journal;
   // Never emptied during a run, so each frame redraws every touch so far and a difference early
   // in the run also shows in later frames.
   std::vector<ScreenTouchEvent> touches;
   F32 tint = 0;
   bool keyDown = false;

   // The device is installed before initWindow, which activates it. Without a view or a journal
   // the start fails, and the exit code check in runOnce reports it.
   bool mainInit(S32, const char**) override
   {
      Video::init();
      Video::installDevice(OpenGLDevice::create());
      Platform::initWindow(Point2I(480, 320), "Determinism");
      return platState.glView && saveJournal(journal.c_str());
   }
   void mainLoop() override
   {
      journalProcess();
      Platform::process();
      TimeManager::process();
      // Events are handled before the drawing below, so the tint, key state and touches they
      // change show in the frame of the same pass.
      processEvents();
      glClearColor(tint, keyDown ? 0.5f : 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      glEnable(GL_SCISSOR_TEST);
      for (const ScreenTouchEvent& touch : touches)
      {
         // The scissor box counts y from the bottom edge, so the touch is flipped and the box
         // height taken off: with a backing height of 320, a touch at y 100 gives 320 - 100 - 6 =
         // 214.
         glScissor(touch.xPos, platState.glView->backingHeight - touch.yPos - 6, 6, 6);
         glClearColor(0, 0, touch.action / 3.0f, 1);
         glClear(GL_COLOR_BUFFER_BIT);
      }
      // Switched off again, or the full clear of the next frame would only reach the last touch's
      // square.
      glDisable(GL_SCISSOR_TEST);
      Video::swapBuffers();
   }
   // Releases the view so that the second run makes its own instead of reusing the one from the
   // first.
   void mainShutdown() override
   {
      Video::destroy();
      plat::releaseGLView();
   }
   void processScreenTouchEvent(ScreenTouchEvent* event) override { touches.push_back(*event); }
   void processInputEvent(InputEvent* event) override
   {
      // The sign is dropped because glClearColor clamps negative values to 0, which would make any
      // negative reading look like none.
      if (event->deviceType == JoystickDeviceType && event->objInst == 0)
         tint = event->fValue < 0 ? -event->fValue : event->fValue;
      // This follows whichever key came last, not one key: every action other than a break counts
      // as down.
      if (event->deviceType == KeyboardDeviceType)
         keyDown = event->action != SI_BREAK;
   }
   void processQuitEvent() override { setRunning(false); }
};

const char* const kScript = "@2 touch down 100,100 200,150\n"
                            "@3 touch move 110,105\n"
                            "@3 accel 0.25 0.5 -1\n"
                            "@4 key down a shift\n"
                            "@4 touch up 110,105 200,150\n"
                            "@5 key up a\n"
                            "@5 accel 0 0.75 -1\n"
                            "@6 touch down 30,40\n"
                            "@7 touch cancel 30,40\n";

struct RunResult
{
   std::string journal;
   std::vector<std::string> frames;
};

// Clock, script, config and game are made anew for each run, and name keeps the two runs' journals
// and frame folders apart in the shared temporary directory.
RunResult runOnce(const FileTests::TestTempDir& temp, const std::string& name)
{
   RunResult result;
   std::string frameDir = temp / (name + "-frames");
   char error[256] = "";
   EXPECT_TRUE(plat::FrameCapture::startFrameDump(frameDir.c_str(), 1, error, sizeof(error))) << error;

   plat::InputScript script;
   EXPECT_TRUE(script.parse(kScript, error, sizeof(error))) << error;
   plat::SteppedClock clock;
   plat::Host::Config config;
   // The config holds plain pointers, so the clock and the script are declared before the host and
   // outlive it.
   config.steppedClock = &clock;
   // Ends the run by count, since the game itself stops only on a quit event. The highest mark in
   // the script is 7.
   config.maxPasses = 9;
   config.inputScript = &script;
   {
      // This scope destroys the host, then the game, before the journal and the frames are read
      // back.
      DrawingGame game;
      game.journal = temp / (name + ".jrn");
      plat::Host host(config);
      EXPECT_EQ(host.run(), 0);
      EXPECT_FALSE(game.touches.empty());
   }
   plat::FrameCapture::stopFrameDump();
   result.journal = FileTests::TestTempDir::readFile(temp / (name + ".jrn"));
   // Files are numbered from 1, and the first one that reads as empty ends the list. A gap at
   // frame 4 would therefore hide frame 5 and everything after it.
   for (U32 frame = 1;; frame++)
   {
      char file[64];
      dSprintf(file, sizeof(file), "/frame-%06u.png", frame);
      std::string bytes = FileTests::TestTempDir::readFile(frameDir + file);
      if (bytes.empty())
         break;
      result.frames.push_back(bytes);
   }
   return result;
}

TEST(Determinism, SameScriptSameJournalAndFrames)
{
   ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
   plat::Display::setAvailable(false);
   Platform::initConsole();
   Con::setIntVariable("Pref::timeManagerProcessInterval", 0);
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   Con::setVariable("$pref::iPhone::ScreenOrientation", "Landscape");
   Con::setBoolVariable("$pref::iPhone::EnableMultipleTouch", true);
   Con::evaluate("function oniPhoneTouchDown(%n, %x, %y) {} function oniPhoneTouchMove(%n, %x, %y) {} "
                 "function oniPhoneTouchUp(%n, %x, %y) {}");
   // platState is shared by the whole process and the landscape preference changes it, so the old
   // value is put back at the end.
   bool portrait = platState.portrait;

   FileTests::TestTempDir temp;
   RunResult first = runOnce(temp, "first");
   RunResult second = runOnce(temp, "second");
   EXPECT_FALSE(first.journal.empty());
   // Compared inside EXPECT_TRUE so that a mismatch does not print the raw journal bytes; the
   // frames below are treated the same way.
   EXPECT_TRUE(first.journal == second.journal) << "the journals differ";
   // Fatal, because the checks below index into both lists, up to frames[3], which is the fourth
   // frame.
   ASSERT_GE(first.frames.size(), 7u);
   ASSERT_EQ(first.frames.size(), second.frames.size());
   for (size_t i = 0; i < first.frames.size(); i++)
      EXPECT_TRUE(first.frames[i] == second.frames[i]) << "frame " << i + 1 << " differs";
   // The frames show what happened: not all alike.
   EXPECT_NE(first.frames.front(), first.frames[3]);

   Con::setVariable("$pref::iPhone::ScreenOrientation", "");
   platState.portrait = portrait;
   platState.quit = false;
   platState.multipleTouchEnabled = false;
   plat::clearTouchLists();
}
}
