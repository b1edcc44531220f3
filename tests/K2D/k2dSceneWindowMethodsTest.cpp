// The scene window's script interface: the method records and the
// console's refusals, the debug banner's argument forms, camera moves by
// interpolation mode, and the point conversions of a window on a canvas.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "K2D/k2dSceneWindowTestSupport.h"
#include "gui/core/guiCanvasTestKit.h"
#include "k2dMethodTableSupport.h"
#include "platformLinux/consoleCapture.h"

using namespace K2DMethodTable;

namespace
{
// Each row gives a method's name, its least and greatest argument count, the kind of its result
// and its usage text. The counts include the method name and the object, so 2 means no arguments
// and 34 leaves room for 32 groups or layers. The usage texts are part of what is checked, so a
// change to one in the window's registration has to be made here too.
const Row gWindowRows[] = {
   {"getWindowExtents", 2, 2, Text, "() Fetch Window Extents (Position/Size)."},
   {"getSceneGraph", 2, 2, Text, "() - Returns the k2dSceneGraph associated with this window."},
   {"setSceneGraph", 2, 3, None, "(k2dSceneGraph) Associates k2dSceneGraph Object."},
   {"resetSceneGraph", 2, 2, None, "() Detaches the window from any k2dSceneGraph Object."},
   {"setCurrentCameraArea", 3, 6, None, "(x1 / y1 / x2 / y2) - Set current camera area."},
   {"getCurrentCameraArea", 2, 2, Text, "() Get current camera Area."},
   {"getCurrentCameraSize", 2, 2, Text, "() Get current camera Size."},
   {"setCurrentCameraPosition", 3, 6, None, "(x / y / [width / height]) - Set current camera position."},
   {"getCurrentCameraPosition", 2, 2, Text, "() Get current camera Position."},
   {"setCurrentCameraZoom", 3, 3, None, "(zoomFactor) - Set current camera Zoom Factor."},
   {"getCurrentCameraZoom", 2, 2, Float, "() Get current camera Zoom."},
   {"setTargetCameraArea", 3, 6, None, "(x / y / width / height) - Set target camera area."},
   {"setTargetCameraPosition", 3, 6, None, "(x / y / [width / height]) - Set target camera position."},
   {"setTargetCameraZoom", 3, 3, None, "(zoomFactor) - Set target camera Zoom Factor."},
   {"setCameraInterpolationTime", 3, 3, None, "(interpolationTime) - Set camera interpolation time."},
   {"setCameraInterpolationMode", 3, 3, None, "(interpolationMode) - Set camera interpolation mode."},
   {"startCameraMove", 2, 3, None, "([interpolationTime]) - Start Camera Move."},
   {"stopCameraMove", 2, 2, None, "() Stops current camera movement"},
   {"completeCameraMove", 2, 2, None, "() Moves camera directly to target."},
   {"undoCameraMove", 2, 3, None, "([interpolationTime]) - Reverses previous camera movement."},
   {"getIsCameraMoving", 2, 2, Bool, "() Check the camera moving status."},
   {"getIsCameraMounted", 2, 2, Bool, "() Check the camera mounted status."},
   {"startCameraShake", 4, 4, None, "(shakeMagnitude, time) - Starts the camera shaking."},
   {"stopCameraShake", 2, 2, None, "() Stops the camera shaking."},
   {"mount", 3, 7, None,
    "(k2dSceneObject, [offsetX / offsetY], [mountForce], [sendToMount?]) - Mounts Camera onto a specified object."},
   {"dismount", 2, 2, None, "() Dismounts Camera from object."},
   {"setViewLimitOn", 3, 6, None, "([minX / minY / maxX / maxY]) - Set View Limit On."},
   {"setViewLimitOff", 2, 2, None, "() Set View Limit Off."},
   {"setRenderGroups", 3, 34, None, "(groups$) - Sets the render group(s)."},
   {"setRenderLayers", 3, 34, None, "(layers$) - Sets the render layers(s)."},
   {"setRenderMasks", 3, 4, None,
    "(layerMask, groupMask) - Sets the layer/group mask which control what is rendered."},
   {"getRenderLayerMask", 2, 2, Int, "() - Gets the layer mask which controls what is rendered."},
   {"getRenderGroupMask", 2, 2, Int, "() - Gets the group mask which controls what is rendered."},
   {"getDontRenderObject", 2, 2, Int, "() Gets the object that won't be rendered in this scene window."},
   {"setDontRenderObject", 3, 3, Bool, "(k2dSceneObject obj) - Sets obj as to not render in this scene window."},
   {"setUseWindowMouseEvents", 3, 3, None, "(mouseStatus) Sets whether mouses-events are monitored by the window."},
   {"getUseWindowMouseEvents", 2, 2, Bool, "() Gets whether mouses-events are monitored by the window."},
   {"setUseObjectMouseEvents", 3, 3, None,
    "(mouseStatus) Sets whether mouses-events are monitored by the scene-Objects."},
   {"getUseObjectMouseEvents", 2, 2, Bool, "() Gets whether mouses-events are monitored by the scene-objects."},
   {"setObjectMouseEventGroupFilter", 3, 34, None, "(groups$) Sets the group filter to the specified mask."},
   {"setObjectMouseEventLayerFilter", 3, 34, None, "(layers$) Sets the layer filter."},
   {"setObjectMouseEventInvisibleFilter", 3, 3, None, "(bool useInvisible) Sets the use invisible flag"},
   {"setObjectMouseEventFilter", 4, 5, None,
    "(groupMask, layerMask, [useInvisible?]) Sets Filter for Object Mouse-Events."},
   {"setLockMouse", 3, 3, None, "(bool lockSet) Sets the window mouse-lock status."},
   {"getLockMouse", 2, 2, Bool, "() Gets the window mouse-lock status."},
   {"setDebugBanner", 4, 12, None,
    "(fontName, fontSize, textR/G/B/[A]$, backgroundR/G/B/[A]$) - Set Debug Font/Size/textColour/backgroundColour"},
   {"setMousePosition", 3, 4, None, "(x/y) Sets Current Mouse Position."},
   {"getMousePosition", 2, 2, Text, "() Gets Current Mouse Position."},
   {"getWorldPoint", 3, 4, Text, "(X / Y) - Returns World coordinate of Window coordinate."},
   {"getWindowPoint", 3, 4, Text, "(X / Y) - Returns Window coordinate of World coordinate."},
   {"getCanvasPoint", 3, 4, Text, "(X / Y) - Returns Canvas coordinate of Window coordinate."},
   {"getIsWindowPoint", 3, 4, Bool, "(X / Y) Checks if World coordinate is inside Window."},
};

// The %g format drops trailing zeros and rounds to six digits, so 0.1f reads "0.1" and 1.0f reads
// "1". Colours can then be compared with short texts, without float noise.
std::string colourText(const ColorF& c)
{
   char text[96];
   dSprintf(text, sizeof(text), "%g %g %g %g", c.red, c.green, c.blue, c.alpha);
   return text;
}

// Adds a text picture of the window's state, which shows whether a call changed anything.
class K2DSceneWindowMethodsTest : public K2DWindowFixture
{
protected:
   // Puts the state that script calls can change into one line, so that two moments compare as
   // strings. A field that is not listed here can change without a test noticing, so new state
   // needs both a place in the format and an argument.
   std::string snapshot()
   {
      const k2dSceneWindow* w = mWindow;
      const RectF& c = w->mCameraCurrent.mSourceArea;
      const RectF& t = w->mCameraTarget.mSourceArea;
      char text[512];
      // Formats and arguments have to agree one by one and in order. The groups are the current
      // camera, the target camera, then movement, limits, history and render masks, then the mouse
      // settings with the text colour, and last the banner colour, font and scene. The temporary
      // strings behind c_str() live until the call is over.
      dSprintf(text, sizeof(text), "%g %g %g %g %g | %g %g %g %g %g | %d %d %d %g %d %d %g %g %g %g %d %u %u | %d %d %d "
               "%u %u %d %d %s | %s %d %p",
               c.point.x, c.point.y, c.extent.x, c.extent.y, w->mCameraCurrent.mCameraZoom, t.point.x, t.point.y,
               t.extent.x, t.extent.y, w->mCameraTarget.mCameraZoom, w->mMovingCamera, w->mCameraMounted,
               w->mCameraInterpolationMode, w->mCameraInterpolationTime, w->mCameraShaking, w->mViewLimitActive,
               w->mViewLimitMin.x, w->mViewLimitMin.y, w->mViewLimitMax.x, w->mViewLimitMax.y,
               (S32)w->mCameraMoveHistory.size(), w->mRenderLayerMask, w->mRenderGroupMask, w->mLockMouse,
               w->mUseWindowMouseEvents, w->mUseObjectMouseEvents, w->mMouseEventGroupMaskFilter,
               w->mMouseEventLayerMaskFilter, w->mMouseEventInvisibleFilter, w->mDontRenderObject.isNull(),
               colourText(w->mDebugTextColour).c_str(), colourText(w->mDebugBannerColour).c_str(),
               w->mDebugFont.isNull(), (void*)w->getSceneGraph());
      // The local array is copied into the returned string, so the caller does not keep a pointer
      // into this frame.
      return text;
   }
};

TEST_F(K2DSceneWindowMethodsTest, EachMethodIsRegisteredWithItsLimitsKindAndUsage)
{
   // The number is written out apart from the table, so a row lost or added by accident shows up
   // here.
   EXPECT_EQ(52u, sizeof(gWindowRows) / sizeof(gWindowRows[0]));
   expectRecords("k2dSceneWindow", gWindowRows);
}

TEST_F(K2DSceneWindowMethodsTest, CallsOutsideTheLimitsAreRefusedAndChangeNothing)
{
   // A scene and an unusual camera area are set first. On a window in its starting state, a call
   // that wrongly reset something could go unnoticed.
   mWindow->setSceneGraph(mScene);
   mWindow->setCurrentCameraArea(RectF(1.0f, 2.0f, 30.0f, 40.0f));
   // The snapshot is passed as a function, so the helper can take a fresh one whenever it needs to
   // compare.
   expectRefusals(mWindow, "k2dSceneWindow", gWindowRows, [this] { return snapshot(); });
}

TEST_F(K2DSceneWindowMethodsTest, BannerColoursByArgumentCountAndForm)
{
   // With this factory the test does not depend on the fonts installed on the machine.
   FontTests::FactoryScope fonts(&FontTests::permissiveFactory);
   // These two colours are what the call sets when the script leaves a colour out.
   const char* const text = "0 0 0 1";
   const char* const grey = "0.5 0.5 0.5 0.2";
   struct Case
   {
      std::vector<const char*> args;   // after the font name and size
      const char* textColour;
      const char* bannerColour;
   };
   // Loose numbers are shared out by how many there are. Four are a text colour with alpha. With
   // five, the last two are dropped. Six are two colours of three. With seven the fourth number is
   // the banner's red and the text alpha is 1, and only eight give both colours an alpha.
   const Case cases[] = {
      {{}, text, grey},
      {{"0.1 0.2 0.3"}, "0.1 0.2 0.3 1", grey},
      {{"0.1 0.2 0.3 0.4"}, "0.1 0.2 0.3 0.4", grey},
      {{"0.1 0.2 0.3", "0.6 0.7 0.8"}, "0.1 0.2 0.3 1", "0.6 0.7 0.8 1"},
      {{"0.1 0.2 0.3 0.4", "0.6 0.7 0.8 0.9"}, "0.1 0.2 0.3 0.4", "0.6 0.7 0.8 0.9"},
      {{"0.1", "0.2", "0.3"}, "0.1 0.2 0.3 1", grey},
      {{"0.1", "0.2", "0.3", "0.4"}, "0.1 0.2 0.3 0.4", grey},
      {{"0.1", "0.2", "0.3", "0.6", "0.7"}, "0.1 0.2 0.3 1", grey},
      {{"0.1", "0.2", "0.3", "0.6", "0.7", "0.8"}, "0.1 0.2 0.3 1", "0.6 0.7 0.8 1"},
      {{"0.1", "0.2", "0.3", "0.6", "0.7", "0.8", "0.9"}, "0.1 0.2 0.3 1", "0.6 0.7 0.8 0.9"},
      {{"0.1", "0.2", "0.3", "0.4", "0.6", "0.7", "0.8", "0.9"}, "0.1 0.2 0.3 0.4", "0.6 0.7 0.8 0.9"},
   };
   for (const Case& c : cases)
   {
      std::vector<const char*> args = {"setDebugBanner", "Arial", "12"};
      args.insert(args.end(), c.args.begin(), c.args.end());
      // One is added for the object, which the list lacks, so the trace shows the count as the
      // table above has it: 4 with no colours, 12 with eight numbers.
      SCOPED_TRACE(args.size() + 1);
      // White is none of the expected results, so even the default colours must have been written
      // by this call.
      mWindow->mDebugTextColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      mWindow->mDebugBannerColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      ConsoleCapture capture;
      callMethod(mWindow, args);
      // Just the lines that name the method are held against it; other console output is let
      // through.
      for (const std::string& line : capture.texts())
         EXPECT_EQ(std::string::npos, line.find("setDebugBanner")) << line;
      // One side is a std::string, so this compares the characters and not the pointers.
      EXPECT_EQ(c.textColour, colourText(mWindow->mDebugTextColour));
      EXPECT_EQ(c.bannerColour, colourText(mWindow->mDebugBannerColour));
   }

   // The two refusals: nothing changes.
   const struct
   {
      std::vector<const char*> args;
      const char* warning;
   } refusals[] = {
      {{"0.1 0.2 0.3", "0.6 0.7"},
       "k2dSceneWindow::setDebugBanner() - Invalid debug banner colour specified; Must be at least three elements! "
       "(0.6 0.7)"},
      {{"0.1 0.2"},
       "k2dSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least three elements! "
       "(0.1 0.2)"},
      {{"0.1", "0.2"},
       "k2dSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least three elements! "
       "(0.1)"},
      {{"0.1 0.2", "0.3", "0.4", "0.5"},
       "k2dSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least three elements! "
       "(0.1 0.2)"},
   };
   for (const auto& r : refusals)
   {
      std::vector<const char*> args = {"setDebugBanner", "Arial", "12"};
      args.insert(args.end(), r.args.begin(), r.args.end());
      mWindow->mDebugTextColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      mWindow->mDebugBannerColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      ConsoleCapture capture;
      callMethod(mWindow, args);
      // The whole output is compared, so there must be exactly one line and nothing about the
      // font.
      EXPECT_EQ(std::vector<std::string>{r.warning}, capture.texts());
      // This matters most in the first row: its text colour is valid, yet it must not be applied
      // when the banner colour is refused.
      EXPECT_EQ("1 1 1 1", colourText(mWindow->mDebugTextColour));
      EXPECT_EQ("1 1 1 1", colourText(mWindow->mDebugBannerColour));
   }
}

TEST_F(K2DSceneWindowMethodsTest, ABannerFontThatFailsKeepsTheDefaultAndSetsTheColours)
{
   // Here every face fails, the fallback included.
   FontTests::FactoryScope fonts(&FontTests::failingFactory);
   FileTests::ConsoleCapture console;
   callMethod(mWindow, {"setDebugBanner", "No Such Face", "14", "1 0 0", "0 1 0 0.25"});
   EXPECT_TRUE(console.contains(
      "warning: k2dSceneWindow::setDebugFont() - Invalid font selected! 'No Such Face' (14). (Using default)"));
   // A font that fails does not end the call as a bad colour does: both colours are set, and the
   // text colour without an alpha gets 1.
   EXPECT_EQ("1 0 0 1", colourText(mWindow->mDebugTextColour));
   EXPECT_EQ("0 1 0 0.25", colourText(mWindow->mDebugBannerColour));
}

TEST_F(K2DSceneWindowMethodsTest, MovesFollowTheInterpolationModeByName)
{
   struct Case
   {
      const char* mode;
      F32 fraction;   // of the way at t = 0.4
   };
   // The sigmoid at t = 0.4: 1 / (e^(15 * 0.2) + 1).
   const F32 sigmoid = 1.0f / (std::exp(3.0f) + 1.0f);
   // Letter case does not matter, but the whole name has to match: "Linear2" is not taken for
   // "linear" and moves along the sigmoid.
   const Case cases[] = {{"linear", 0.4f}, {"LINEAR", 0.4f}, {"sigmoid", sigmoid}, {"Linear2", sigmoid}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.mode);
      // The four numbers are two corners, so the camera's centre is (5, 5). This also brings the
      // camera back from where the case before left it.
      callMethod(mWindow, {"setCurrentCameraArea", "0 0 10 10"});
      callMethod(mWindow, {"setCameraInterpolationMode", c.mode});
      // The position is a centre, so the way from x = 5 to x = 105 is 100 units long.
      callMethod(mWindow, {"setTargetCameraPosition", "105 5", "10 10"});
      callMethod(mWindow, {"startCameraMove", "2"});
      EXPECT_STREQ("1", callMethod(mWindow, {"getIsCameraMoving"}));
      // 0.8 s: 25 whole ticks (0.8 s) reached by interpolation from the 26th.
      for (U32 i = 0; i < 25; ++i)
         mWindow->processTick();
      // Zero places the camera at the end of the last tick: 25 * 0.032 = 0.8 s of 2 s, which is t
      // = 0.4.
      mWindow->interpolateTick(0.0f);
      const F32 x = mWindow->getCurrentCameraPosition().x;
      // That is 5 + 40 = 45 for the linear move and about 5 + 4.74 = 9.74 for the sigmoid, far
      // enough apart for the tolerance.
      EXPECT_NEAR(5.0f + 100.0f * c.fraction, x, 0.01f);
      EXPECT_STREQ("1", callMethod(mWindow, {"getIsCameraMoving"}));
      // 65 ticks make 2.08 s, just past the end of the move.
      for (U32 i = 0; i < 40; ++i)
         mWindow->processTick();
      EXPECT_STREQ("0", callMethod(mWindow, {"getIsCameraMoving"}));
      // Compared as text, so the camera must have come to rest on the target and not merely near
      // it.
      EXPECT_STREQ("105.000000 5.000000", callMethod(mWindow, {"getCurrentCameraPosition"}));
   }
}

TEST_F(K2DSceneWindowMethodsTest, AShakeOfNothingStopsAShake)
{
   callMethod(mWindow, {"startCameraShake", "5", "1"});
   ASSERT_TRUE(mWindow->mCameraShaking);
   callMethod(mWindow, {"startCameraShake", "0", "0"});
   EXPECT_FALSE(mWindow->mCameraShaking);
   // Started again so that the stop command has a shake to end.
   callMethod(mWindow, {"startCameraShake", "5", "1"});
   callMethod(mWindow, {"stopCameraShake"});
   EXPECT_FALSE(mWindow->mCameraShaking);
}

/// A 320 x 240 scene window at (5, 7) inside the canvas's content.
class K2DSceneWindowPointsTest : public CanvasTest
{
protected:
   k2dSceneGraph* mScene = nullptr;
   k2dSceneWindow* mWindow = nullptr;

   void SetUp() override
   {
      CanvasTest::SetUp();
      // Scene globals are cleared before the scene and window are made, and again after the base
      // teardown, so tests do not see each other's values.
      k2dResetSceneGraphGlobals();
      GuiControl* content = make<GuiControl>();
      Canvas->setContentControl(content);
      mScene = make<k2dSceneGraph>();
      mWindow = make<k2dSceneWindow>();
      // The window is a child and not the content itself. Its offset of (5, 7) makes window points
      // and canvas points differ, so a conversion that mixed them up would fail.
      content->addObject(mWindow);
      mWindow->resize(Point2I(5, 7), Point2I(320, 240));
      mWindow->setSceneGraph(mScene);
      mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 32.0f, 24.0f));
      // The frame calculates the view the conversions read. From here on 320 pixels show 32 units,
      // 10 pixels each.
      CanvasKit::runFrames(1, 16);
   }
   void TearDown() override
   {
      CanvasTest::TearDown();
      k2dResetSceneGraphGlobals();
   }
};

TEST_F(K2DSceneWindowPointsTest, ConversionsUseTheViewOfTheLastFrame)
{
   EXPECT_STREQ("5 7 320 240", callMethod(mWindow, {"getWindowExtents"}));
   // 160 / 10 = 16 and 120 / 10 = 12; the next line goes the other way with the numbers given one
   // by one.
   EXPECT_STREQ("16.000000 12.000000", callMethod(mWindow, {"getWorldPoint", "160 120"}));
   EXPECT_STREQ("160.000000 120.000000", callMethod(mWindow, {"getWindowPoint", "16", "12"}));
   // The camera has no part in this one. The window's place is added: 10 + 5 = 15 and 20 + 7 = 27.
   EXPECT_STREQ("15 27", callMethod(mWindow, {"getCanvasPoint", "10", "20"}));
   EXPECT_STREQ("1", callMethod(mWindow, {"getIsWindowPoint", "16 12"}));
   // At 10 pixels a unit this point would lie at pixel 1000, outside the 320 x 240 window.
   EXPECT_STREQ("0", callMethod(mWindow, {"getIsWindowPoint", "100 100"}));
   {
      ConsoleCapture capture;
      // The number of arguments is within the table's limits here, so the method itself has to
      // count the numbers in the text. One number and three are both refused, with an empty text
      // or 0 as the result.
      EXPECT_STREQ("", callMethod(mWindow, {"getWorldPoint", "5"}));
      EXPECT_STREQ("", callMethod(mWindow, {"getWindowPoint", "1 2 3"}));
      EXPECT_STREQ("", callMethod(mWindow, {"getCanvasPoint", "1"}));
      EXPECT_STREQ("0", callMethod(mWindow, {"getIsWindowPoint", "7"}));
      callMethod(mWindow, {"setMousePosition", "1 2 3"});
      // The warnings come in the order of the calls, and nothing else may be printed.
      EXPECT_EQ((std::vector<std::string>{"k2dSceneWindow::getWorldPoint() - Invalid number of parameters!",
                                          "k2dSceneWindow::getWindowPoint() - Invalid number of parameters!",
                                          "k2dSceneWindow::getCanvasPoint() - Invalid number of parameters!",
                                          "k2dSceneWindow::getIsWindowPoint() - Invalid number of parameters!",
                                          "k2dSceneWindow::setMousePosition() - Invalid number of parameters!"}),
                capture.texts());
   }
   // A camera change shows only after the next frame.
   callMethod(mWindow, {"setCurrentCameraArea", "100 100 132 124"});
   EXPECT_STREQ("16.000000 12.000000", callMethod(mWindow, {"getWorldPoint", "160 120"}));

   // The area of the last frame is set again, so the camera and the view in use agree without
   // another frame.
   callMethod(mWindow, {"setCurrentCameraArea", "0 0 32 24"});
   callMethod(mWindow, {"setMousePosition", "16 12"});
   // 16 * 10 + 5 = 165 and 12 * 10 + 7 = 127: scene to window first, then window to canvas.
   EXPECT_EQ(Point2I(165, 127), Canvas->getCursorPos());
   callMethod(mWindow, {"setMousePosition", "1", "2"});
   // 1 * 10 + 5 = 15 and 2 * 10 + 7 = 27. Reading the position back takes both steps in reverse.
   EXPECT_EQ(Point2I(15, 27), Canvas->getCursorPos());
   EXPECT_STREQ("1.000000 2.000000", callMethod(mWindow, {"getMousePosition"}));
}

TEST_F(K2DSceneWindowPointsTest, NumbersNoPixelCanHoldSaturate)
{
   // In C++, converting a float to an integer that cannot hold it is undefined, so each value has
   // to be limited before the conversion. None of these points counts as inside the window.
   for (const char* value : {"nan", "1e30", "-1e30", "inf", "-inf"})
   {
      SCOPED_TRACE(value);
      callMethod(mWindow, {"getCanvasPoint", value, value});
      EXPECT_STREQ("0", callMethod(mWindow, {"getIsWindowPoint", value, value}));
      callMethod(mWindow, {"setMousePosition", value, value});
   }
   // Adding 5 or 7 to the largest integer would overflow, so the sum has to stop at the limit too.
   EXPECT_STREQ("2147483647 2147483647", callMethod(mWindow, {"getCanvasPoint", "1e30", "1e30"}));
   // The pixel saturates, then the window's place on the canvas is added.
   EXPECT_STREQ("-2147483643 -2147483641", callMethod(mWindow, {"getCanvasPoint", "-1e30", "-1e30"}));
   // A value that is not a number becomes pixel 0, which leaves just the window's offset.
   EXPECT_STREQ("5 7", callMethod(mWindow, {"getCanvasPoint", "nan", "nan"}));
}

using K2DSceneWindowBannerPixelTest = K2DDrawTest;

TEST_F(K2DSceneWindowBannerPixelTest, TheBannerIsDrawnInTheColourScriptsGive)
{
   FontTests::FactoryScope fonts(&FontTests::permissiveFactory);
   // Seven loose numbers: the first three are a white text with alpha 1, the other four an opaque
   // green banner.
   callMethod(mWindow, {"setDebugBanner", "Arial", "12", "1", "1", "1", "0", "1", "0", "1"});
   // The scene's debug mask is set before the frame is drawn.
   mScene->mDebugMask = 1;
   draw(ColorI(0, 0, 0, 255));
   // Below the text rows' glyphs, at the right edge: banner only.
   const ColorI banner = pixel(width() - 2, 2);
   EXPECT_TRUE(near(ColorI(0, 255, 0, 255), banner, 2)) << GLTests::colorText(banner);
   // Below the banner the scene's background is untouched.
   EXPECT_TRUE(near(ColorI(0, 0, 0, 255), pixel(width() - 2, height() - 2), 2));
}
} // namespace
