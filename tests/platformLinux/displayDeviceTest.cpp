// Making the window and the "OpenGL" display device on the headless view.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include "console/console.h"
#include "platform/eventRecorder.h"
#include "platform/platformApp.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformLinux/consoleCapture.h"
#include "platformLinux/linuxDialogs.h"
#include "platformLinux/linuxDisplay.h"
#include "platformLinux/linuxGLView.h"
#include "platformLinux/linuxOpenGLDevice.h"
#include "platformLinux/platformState.h"

namespace
{
// Counts the texture rebuilds, which lets a test tell a real mode change from one that was
// skipped.
class ResurrectCountingGame : public RecordingGame
{
public:
   S32 resurrects = 0;
   void textureResurrect() override { resurrects++; }
};

// Each test starts in portrait with no view, a zero window size and the device installed but not
// yet active. TearDown checks that shutting the video system down also released the view.
class DisplayDeviceTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      plat::Display::setAvailable(false);
      plat::Dialogs::clearAnswers();
      ASSERT_EQ(platState.glView, nullptr) << "another test left a view behind";
      Con::setBoolVariable("$pref::Video::allowOpenGL", true);
      Con::setVariable("$pref::iPhone::ScreenOrientation", "");
      Con::setVariable("$pref::iPhone::ScreenUpsideDown", "");
      Con::evaluate("function resetCanvas() { $resetCanvasCalls++; }");
      Con::setIntVariable("$resetCanvasCalls", 0);
      mPortrait = platState.portrait;
      platState.portrait = true;
      platState.windowWidth = platState.windowHeight = 0;
      Video::init();
      Video::installDevice(OpenGLDevice::create());
   }
   void TearDown() override
   {
      Video::destroy();
      EXPECT_EQ(platState.glView, nullptr);
      platState.portrait = mPortrait;
   }

   DisplayDevice* device() { return Video::getDevice("OpenGL"); }

   ResurrectCountingGame game;
   // Built before SetUp and destroyed after TearDown, so it also holds the lines printed while
   // setting up. Tests that compare the whole list clear it first.
   FileTests::ConsoleCapture capture;
   bool mPortrait = true;
};

TEST_F(DisplayDeviceTest, InitWindowSizeTable)
{
   // One bad side replaces both: 0 x 320 becomes 480 x 480, not 480 x 320. A side of exactly 480
   // is still accepted.
   struct Case
   {
      S32 width, height;
      const char* alert;   ///< the message, or null
      S32 expectedWidth, expectedHeight;
   } cases[] = {
      {0, 320, "initalSize is less than or equal to 0, using default resolution", 480, 480},
      {640, 480, "initalSize is greater than max supported size, using default resolution.", 480, 480},
      {480, 480, nullptr, 480, 480},
      {320, 480, nullptr, 320, 480},
      {480, -5, "initalSize is less than or equal to 0, using default resolution", 480, 480},
   };
   for (const Case& c : cases)
   {
      platState.windowHeight = 0;   // as at start-up
      capture.clear();
      Platform::initWindow(Point2I(c.width, c.height), "Game");
      std::string alert = c.alert ? std::string("ALERT \"Invalid Initial window size\" \"") + c.alert + "\" -> 0" : "";
      bool alerted = false;
      // Matches any line that starts with ALERT, so the rows without a message reject every alert,
      // whatever its wording.
      for (const std::string& line : capture.lines())
         alerted = alerted || line.rfind("ALERT", 0) == 0;
      if (c.alert)
         EXPECT_TRUE(capture.contains(alert)) << c.width << " x " << c.height;
      else
         EXPECT_FALSE(alerted) << c.width << " x " << c.height;
      EXPECT_EQ(platState.windowWidth, c.expectedWidth);
      EXPECT_EQ(platState.windowHeight, c.expectedHeight);
      // Fatal, because the next checks read through the pointer.
      ASSERT_NE(platState.glView, nullptr);
      EXPECT_EQ(platState.glView->backingWidth, c.expectedWidth);
      EXPECT_EQ(platState.glView->backingHeight, c.expectedHeight);
   }
}

TEST_F(DisplayDeviceTest, InitWindowActivatesTheDeviceOnce)
{
   Platform::initWindow(Point2I(480, 320), "Game");
   EXPECT_EQ(Video::getCurrentDevice(), device());
   EXPECT_STREQ(Con::getVariable("$pref::Video::displayDevice"), "OpenGL");
   EXPECT_TRUE(capture.contains("Activating the OpenGL display device..."));
   EXPECT_TRUE(capture.contains(" OpenGLDevice activating..."));
   EXPECT_TRUE(capture.contains(" set screen mode 480 x 320 x 16, fullscreen, force it, dont repaint"));
   GLint maxTexture = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
   EXPECT_GT(maxTexture, 0);
   EXPECT_TRUE(capture.contains("Max Texture Size reported as: " + std::to_string(maxTexture)));
   // Activation resets the canvas once, even though its mode line above says dont repaint.
   EXPECT_EQ(Con::getIntVariable("$resetCanvasCalls"), 1);

   // A canvas made again keeps the view and its context, at the new size.
   plat::iPhoneOGLVideo* first = platState.glView;
   Platform::initWindow(Point2I(320, 480), "Game");
   EXPECT_EQ(platState.glView, first);
   EXPECT_EQ(platState.glView->backingWidth, 320);
   EXPECT_EQ(platState.glView->backingHeight, 480);
   EXPECT_EQ(Video::getCurrentDevice(), device());
}

TEST_F(DisplayDeviceTest, InitWindowNameAndOrientationTable)
{
   std::string longName(300, 'n');
   Platform::initWindow(Point2I(480, 320), longName.c_str());
   // Of the 300 characters only the first 255 are kept.
   EXPECT_EQ(std::string(platState.windowTitle), std::string(255, 'n'));

   // The rows depend on their order. Upright names no known orientation, so it keeps what the row
   // before it set: landscape in the second row, portrait in the fourth. Upside down turns the
   // view by half a circle, from pi to 0 in landscape and from pi / 2 to 3 pi / 2 in portrait.
   struct Case
   {
      const char* orientation;
      const char* upsideDown;
      bool portrait;
      F32 angle;
      S32 statusBar;
   } cases[] = {
      {"LandscapeRight", "0", false, M_PI_F, 3},
      {"Upright", "1", false, 0.0f, 4},   // keeps landscape
      {"Portrait", "0", true, M_PI_F / 2.0f, 1},
      {"Upright", "1", true, 3.0f * M_PI_F / 2.0f, 2},
   };
   for (const Case& c : cases)
   {
      // Both preferences are set before initWindow, which applies them to the view and the status
      // bar.
      Con::setVariable("$pref::iPhone::ScreenOrientation", c.orientation);
      Con::setVariable("$pref::iPhone::ScreenUpsideDown", c.upsideDown);
      Platform::initWindow(Point2I(480, 320), "Game");
      EXPECT_EQ(platState.portrait, c.portrait) << c.orientation;
      EXPECT_FLOAT_EQ(platState.glView->currentAngle, c.angle) << c.orientation;
      EXPECT_EQ(plat::Display::getStatusBarOrientation(), c.statusBar) << c.orientation;
   }
}

TEST_F(DisplayDeviceTest, StatusBarPreferencesAreApplied)
{
   Con::setVariable("$pref::iPhone::StatusBarType", "BlackTranslucent");
   Con::setVariable("$pref::iPhone::StatusBarHidden", "1");
   Platform::initWindow(Point2I(480, 320), "Game");
   EXPECT_EQ(plat::Display::getStatusBarStyle(), plat::Display::StatusBarBlackTranslucent);
   EXPECT_TRUE(plat::Display::isStatusBarHidden());
   // SetUp does not reset these two preferences, and clearing them does not undo what was already
   // applied, so the display's own state is put back as well.
   Con::setVariable("$pref::iPhone::StatusBarType", "");
   Con::setVariable("$pref::iPhone::StatusBarHidden", "0");
   plat::Display::setStatusBarHidden(false);
   plat::Display::setStatusBarType("");
}

TEST_F(DisplayDeviceTest, SetScreenModeTable)
{
   Platform::initWindow(Point2I(480, 320), "Game");
   DisplayDevice* d = device();
   ASSERT_NE(d, nullptr);

   // Bits 0 stores the desktop depth.
   capture.clear();
   // Making the window has already moved this counter and the canvas one, so both restart here and
   // the checks below see only the next call.
   game.resurrects = 0;
   Con::setIntVariable("$resetCanvasCalls", 0);
   // The arguments after the size are depth, full screen, force and repaint, in the order in which
   // the mode line prints them.
   EXPECT_TRUE(d->setScreenMode(480, 320, 0, true, true, true));
   EXPECT_EQ(DisplayDevice::smCurrentRes, Resolution(480, 320, 16));
   EXPECT_STREQ(Con::getVariable("$pref::Video::resolution"), "480 320 16");
   // Comparing the whole list also fixes the order: clean up, change the mode, then bring the
   // textures back. The first line shows the requested depth 0, the third the 16 it was turned
   // into.
   EXPECT_EQ(capture.lines(),
             (std::vector<std::string>{" set screen mode 480 x 320 x 0, fullscreen, force it, repaint",
                                       "Cleaning up the display device...",
                                       ">> Attempting to change display settings to fullscreen 480x320x16...",
                                       "Resurrecting the texture manager..."}));
   EXPECT_EQ(game.resurrects, 1);
   EXPECT_EQ(Con::getIntVariable("$resetCanvasCalls"), 1);

   // The same mode again without force: only the first line.
   capture.clear();
   // An unchanged mode still counts as success, but neither the textures nor the canvas are
   // touched.
   EXPECT_TRUE(d->setScreenMode(480, 320, 16, true, false, true));
   EXPECT_EQ(capture.lines(),
             (std::vector<std::string>{" set screen mode 480 x 320 x 16, fullscreen, dont force it, repaint"}));
   EXPECT_EQ(game.resurrects, 1);

   // Windowed keeps its own preference; the drawable follows.
   EXPECT_TRUE(d->setScreenMode(321, 479, 32, false, false, false));
   // The windowed preference holds only width and height, unlike the full-screen one, which ends
   // with the depth.
   EXPECT_STREQ(Con::getVariable("$pref::Video::windowedRes"), "321 479");
   EXPECT_FALSE(DisplayDevice::smIsFullScreen);
   EXPECT_FALSE(dAtob(Con::getVariable("$pref::Video::fullScreen")));
   // Still 1 from the first call, as this change asked for no repaint.
   EXPECT_EQ(Con::getIntVariable("$resetCanvasCalls"), 1);
   EXPECT_EQ(platState.glView->backingWidth, 321);
   EXPECT_EQ(platState.glView->backingHeight, 479);
   // Portrait centre: (w - w/4, h/2).
   EXPECT_FLOAT_EQ(platState.glView->center.x, 321.0f - 80.0f);
   EXPECT_FLOAT_EQ(platState.glView->center.y, 239.0f);

   platState.portrait = false;
   // Forced, so that the centre is worked out again for the new orientation although the size is
   // the same.
   EXPECT_TRUE(d->setScreenMode(321, 479, 16, false, true, false));
   // Landscape centre: (w/2, h - h/4).
   EXPECT_FLOAT_EQ(platState.glView->center.x, 160.0f);
   // 479 / 4 is 119 in whole numbers, which puts y at 360.
   EXPECT_FLOAT_EQ(platState.glView->center.y, 479.0f - 119.0f);
}

// All answers down to the desktop resolution are asked for before any window exists, so they must
// not depend on a view.
TEST_F(DisplayDeviceTest, DeviceFixedAnswers)
{
   DisplayDevice* d = device();
   ASSERT_EQ(d->getResolutions().size(), 4u);
   EXPECT_EQ(d->getResolutions()[0], Resolution(320, 480, 16));
   EXPECT_EQ(d->getResolutions()[3], Resolution(480, 320, 32));
   EXPECT_EQ(d->getDriverInfo(), nullptr);
   // Only success is checked for gamma, not the value handed back.
   F32 gamma = 0.5f;
   EXPECT_TRUE(d->getGammaCorrection(gamma));
   EXPECT_TRUE(d->setGammaCorrection(0.2f));
   EXPECT_TRUE(d->setVerticalSync(false));
   EXPECT_EQ(Video::getDesktopResolution(), Resolution(320, 480, 16));
   Platform::initWindow(Point2I(480, 320), "Game");
   Video::swapBuffers();
   // Leaves only the shutdown lines to search.
   capture.clear();
   Video::destroy();
   EXPECT_TRUE(capture.contains("Shutting down the OpenGL display device..."));
}

TEST_F(DisplayDeviceTest, WithoutTheOpenGLPreferenceNoDeviceIsActivated)
{
   Con::setBoolVariable("$pref::Video::allowOpenGL", false);
   Platform::initWindow(Point2I(480, 320), "Game");
   // With OpenGL refused, the device looked up is D3D, which was never installed. The warning
   // prefix is added by the capture.
   EXPECT_TRUE(capture.contains("warning: \"D3D\" display device not found!"));
   // The view exists all the same; the registry's shutdown releases it.
   EXPECT_NE(platState.glView, nullptr);
   // TearDown calls Video::destroy once more, so it has to accept a second call. The view must be
   // gone by then, because TearDown checks for it.
   Video::destroy();
   plat::releaseGLView();
}
}
