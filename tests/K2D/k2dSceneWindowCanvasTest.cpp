// A scene window as the canvas's content: touches arrive as scene points
// through the camera, and the canvas cursor moves to scene points.

#include "K2D/k2dSceneGraph.h"
#include "K2D/k2dSceneWindow.h"
#include "K2D/k2dUtility.h"
#include "gui/core/guiCanvasTestKit.h"
#include "platformLinux/consoleCapture.h"

namespace
{
// Puts a scene window into the canvas as its whole content, with script callbacks that write down
// each press and release.
class K2DSceneWindowCanvasTest : public CanvasTest
{
protected:
   k2dSceneGraph* mScene = nullptr;
   k2dSceneWindow* mWindow = nullptr;

   void SetUp() override
   {
      // The base has to run first, because the canvas used below comes from it.
      CanvasTest::SetUp();
      k2dResetSceneGraphGlobals();
      GuiControlProfile* modal = make<GuiControlProfile>("SceneWindowProfile");
      modal->mModal = true;
      mScene = make<k2dSceneGraph>();
      mWindow = make<k2dSceneWindow>("CanvasWindow");
      // The window gets its profile before it goes into the canvas.
      mWindow->mProfile = modal;
      Canvas->setContentControl(mWindow);
      eval("function CanvasWindow::onMouseDown(%this, %m, %p, %c) { $log = $log @ \"down(\" @ %p @ \") \"; }"
           "function CanvasWindow::onMouseUp(%this, %m, %p, %c) { $log = $log @ \"up(\" @ %p @ \") \"; }");
      Con::setVariable("$log", "");
   }
   void TearDown() override
   {
      CanvasTest::TearDown();
      // The globals are reset last, so nothing done by the base teardown is left in them for the
      // next test.
      k2dResetSceneGraphGlobals();
   }
};
} // namespace

TEST_F(K2DSceneWindowCanvasTest, ATouchArrivesAsAScenePoint)
{
   // The scale used below depends on this size: 480 pixels for 48 units make 10 pixels a unit.
   ASSERT_EQ(Point2I(480, 480), mWindow->getExtent());
   mWindow->setSceneGraph(mScene);
   mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 48.0f, 48.0f));
   // The first argument picks the kind of touch: 1 arrives as a press, 3 and 2 each as a release.
   // Pixel (100, 50) becomes scene point (10, 5).
   CanvasKit::postTouch(1, 100, 50);
   CanvasKit::postTouch(3, 120, 60);
   CanvasKit::postTouch(2, 120, 60);
   // The log is read only after a frame has run.
   CanvasKit::runFrames(1, 16);
   EXPECT_STREQ("down(10.000000 5.000000) up(12.000000 6.000000) up(12.000000 6.000000) ",
                Con::getVariable("$log"));
}

TEST_F(K2DSceneWindowCanvasTest, TheCursorMovesToAScenePoint)
{
   FileTests::ConsoleCapture console;
   const Point2I before = Canvas->getCursorPos();
   // With no scene attached the call warns and leaves the cursor alone.
   mWindow->setMousePosition(k2dVector(1.0f, 1.0f));
   EXPECT_TRUE(console.contains("warning: k2dSceneObject::setMousePosition() - No scene attached to window!"));
   EXPECT_EQ(before, Canvas->getCursorPos());

   mWindow->setSceneGraph(mScene);
   mWindow->setCurrentCameraArea(RectF(100.0f, 0.0f, 48.0f, 48.0f));
   mWindow->setMousePosition(k2dVector(110.0f, 24.5f));
   // (110 - 100) * 10 = 100 and 24.5 * 10 = 245. Both are whole pixels, so the way back gives the
   // same scene point.
   EXPECT_EQ(Point2I(100, 245), Canvas->getCursorPos());
   const k2dVector back = mWindow->getMousePosition();
   EXPECT_NEAR(110.0f, back.x, 1e-4f);
   EXPECT_NEAR(24.5f, back.y, 1e-4f);
}
