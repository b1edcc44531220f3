// The scene window's camera without drawing: interpolated moves and their
// history, the view calculation with zoom and limits, conversions, the
// mount on a scene object, shakes, and the window's life.

#include "K2D/k2dSceneWindowTestSupport.h"
#include "platformLinux/consoleCapture.h"

namespace
{
// Adds two views of the camera to the window fixture: the area that was set, and the area that
// results once zoom and limits are applied.
class K2DCameraTest : public K2DWindowFixture
{
protected:
   const RectF& current() { return mWindow->mCameraCurrent.mSourceArea; }
   // Recalculates before reading, so zoom, area or limit changes made just before are included.
   // The reference points into the window, and the next calculation overwrites what it shows.
   const RectF& shown()
   {
      mWindow->calculateCameraView(mWindow->mCameraCurrent);
      return mWindow->mCameraCurrent.mDestinationArea;
   }
};

// Compares each component within 1e-4, because the areas come out of float arithmetic and need not
// match to the last bit.
void expectRect(const RectF& expected, const RectF& actual)
{
   EXPECT_NEAR(expected.point.x, actual.point.x, 1e-4f);
   EXPECT_NEAR(expected.point.y, actual.point.y, 1e-4f);
   EXPECT_NEAR(expected.extent.x, actual.extent.x, 1e-4f);
   EXPECT_NEAR(expected.extent.y, actual.extent.y, 1e-4f);
}
} // namespace

TEST_F(K2DCameraTest, AddingCentresTheCameraAtTheOrigin)
{
   // The centre is at -50 + 100 / 2 = 0 and -37.5 + 75 / 2 = 0.
   expectRect(RectF(-50.0f, -37.5f, 100.0f, 75.0f), current());
   EXPECT_FLOAT_EQ(1.0f, mWindow->mCameraCurrent.mCameraZoom);
   EXPECT_EQ(mWindow.getObject(), gCurrentSceneWindow);
   EXPECT_EQ(1, Con::getIntVariable("$EventModifier::LSHIFT"));
   // The CTRL and ALT values each combine two bits, 4 + 8 and 16 + 32, so scripts have to test
   // them as masks and not for equality with one bit.
   EXPECT_EQ(12, Con::getIntVariable("$EventModifier::CTRL"));
   EXPECT_EQ(48, Con::getIntVariable("$EventModifier::ALT"));
   EXPECT_FALSE(mWindow->mDebugFont.isNull());
}

TEST_F(K2DCameraTest, SigmoidStartsAndEndsSlowly)
{
   mWindow->mCameraInterpolationMode = k2dSceneWindow::SIGMOID;
   // The curve is symmetric about the middle: the values at 0.4 and 0.6 add up to 1, and 0.5 gives
   // exactly half the way.
   EXPECT_NEAR(0.0474f, mWindow->interpolate(0.0f, 1.0f, 0.4f), 1e-4f);
   EXPECT_NEAR(0.5f, mWindow->interpolate(0.0f, 1.0f, 0.5f), 1e-6f);
   EXPECT_NEAR(0.9526f, mWindow->interpolate(0.0f, 1.0f, 0.6f), 1e-4f);
   mWindow->mCameraInterpolationMode = k2dSceneWindow::LINEAR;
   EXPECT_FLOAT_EQ(0.4f, mWindow->interpolate(0.0f, 1.0f, 0.4f));
   // Times outside 0 to 1 are clamped, so a late tick cannot carry the camera past its target.
   EXPECT_FLOAT_EQ(0.0f, mWindow->interpolate(0.0f, 1.0f, -1.0f));
   EXPECT_FLOAT_EQ(1.0f, mWindow->interpolate(0.0f, 1.0f, 2.0f));
}

TEST_F(K2DCameraTest, ALinearMoveIsHalfWayAtOneSecondOfTwo)
{
   mWindow->mCameraInterpolationMode = k2dSceneWindow::LINEAR;
   mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 100.0f, 100.0f));
   mWindow->setTargetCameraArea(RectF(100.0f, 40.0f, 100.0f, 100.0f));
   mWindow->startCameraMove(2.0f);
   EXPECT_TRUE(mWindow->mMovingCamera);
   // 32 ticks of 32 ms take the move to 1.024 s; three quarters back
   // toward the previous tick is 1 s.
   for (int i = 0; i < 32; ++i)
      mWindow->processTick();
   mWindow->interpolateTick(0.75f);
   // One second of two is half the way: 100 / 2 = 50 across and 40 / 2 = 20 down.
   EXPECT_NEAR(50.0f, current().point.x, 1e-3f);
   EXPECT_NEAR(20.0f, current().point.y, 1e-3f);
   // The move has now had 72 ticks, 72 * 0.032 = 2.304 s, which is past its 2 s. It must have
   // stopped on the target itself.
   for (int i = 0; i < 40; ++i)
      mWindow->processTick();
   EXPECT_FALSE(mWindow->mMovingCamera);
   expectRect(RectF(100.0f, 40.0f, 100.0f, 100.0f), current());
}

TEST_F(K2DCameraTest, InstantMovesAndTheirUndoHistory)
{
   mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 10.0f, 10.0f));
   mWindow->setTargetCameraArea(RectF(5.0f, 0.0f, 10.0f, 10.0f));
   // A time of zero finishes the move inside the call, so no tick is needed before the checks.
   mWindow->startCameraMove(0.0f);
   expectRect(RectF(5.0f, 0.0f, 10.0f, 10.0f), current());
   // This is an assertion that ends the test, because the next line reads entry 0.
   ASSERT_EQ(1u, mWindow->mCameraMoveHistory.size());
   // The entry is the area moved to, not the one at x = 0 that the camera left.
   expectRect(RectF(5.0f, 0.0f, 10.0f, 10.0f), mWindow->mCameraMoveHistory[0].mSourceArea);
   // The undo takes its entry off the history and adds none of its own, so the list is empty
   // afterwards.
   mWindow->undoCameraMove(0.0f);
   EXPECT_TRUE(mWindow->mCameraMoveHistory.empty());
   expectRect(RectF(5.0f, 0.0f, 10.0f, 10.0f), current());
   // An undo with an empty history does nothing.
   mWindow->undoCameraMove(0.0f);
   expectRect(RectF(5.0f, 0.0f, 10.0f, 10.0f), current());

   // The 65th move drops the oldest.
   for (int i = 1; i <= 65; ++i)
   {
      // The position carries the number of the move, which later shows which entries survived. The
      // history is empty before the loop, so the count is exact.
      mWindow->setTargetCameraArea(RectF((F32)i * 10.0f, 0.0f, 10.0f, 10.0f));
      mWindow->startCameraMove(0.0f);
   }
   ASSERT_EQ(64u, mWindow->mCameraMoveHistory.size());
   // Move 1 at x = 10 is gone, move 2 at x = 20 is now the oldest, and move 65 at x = 650 is the
   // newest.
   EXPECT_FLOAT_EQ(20.0f, mWindow->mCameraMoveHistory[0].mSourceArea.point.x);
   EXPECT_FLOAT_EQ(650.0f, mWindow->mCameraMoveHistory.last().mSourceArea.point.x);
}

TEST_F(K2DCameraTest, AMountedCameraRefusesAreaCommands)
{
   k2dSceneObject* object = addBox(k2dVector(10.0f, 10.0f), k2dVector(2.0f, 2.0f));
   mWindow->setSceneGraph(mScene);
   mWindow->mount(object, k2dVector(0.0f, 0.0f), 0.0f, true);
   // This has to be a copy. current() returns a reference into the live camera, and comparing
   // through it would compare the camera with itself.
   const RectF before = current();
   FileTests::ConsoleCapture console;
   // All five area commands are called first and their warnings looked up afterwards in the one
   // capture. Each passes values unlike the mounted view, so a command that slipped through would
   // move the camera.
   mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 1.0f, 1.0f));
   mWindow->setCurrentCameraPosition(k2dVector(0.0f, 0.0f), 1.0f, 1.0f);
   mWindow->setTargetCameraArea(RectF(0.0f, 0.0f, 1.0f, 1.0f));
   mWindow->setTargetCameraPosition(k2dVector(0.0f, 0.0f), 1.0f, 1.0f);
   mWindow->undoCameraMove(0.0f);
   for (const char* command : {"setCurrentCameraArea", "setCurrentCameraPosition", "setTargetCameraArea",
                               "setTargetCameraPosition", "undoCameraMove"})
      EXPECT_TRUE(console.contains(std::string("warning: k2dSceneWindow::") + command +
                                   " - Cannot use this command when camera is mounted!"))
         << command;
   expectRect(before, current());
   // Zoom still works while mounted.
   mWindow->setCurrentCameraZoom(2.0f);
   EXPECT_FLOAT_EQ(2.0f, mWindow->mCameraCurrent.mCameraZoom);

   // Another object cannot dismount the camera.
   k2dSceneObject* other = addObject();
   // Only the object that carries the camera may release it. For another one the call warns and
   // leaves the mount as it was.
   mWindow->dismountMe(other);
   EXPECT_TRUE(console.contains("warning: k2dSceneWindow::dismountMe() - Object is not mounted by the camera!"));
   EXPECT_TRUE(mWindow->mCameraMounted);
}

TEST_F(K2DCameraTest, ZoomAndDegenerateViews)
{
   mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 100.0f, 50.0f));
   // Zoom divides the extent and keeps the centre. At 0.5 the width is 100 / 0.5 = 200 around x =
   // 50, so the left edge is at -50.
   mWindow->setCurrentCameraZoom(0.5f);
   expectRect(RectF(-50.0f, -25.0f, 200.0f, 100.0f), shown());
   mWindow->setCurrentCameraZoom(2.0f);
   expectRect(RectF(25.0f, 12.5f, 50.0f, 25.0f), shown());
   // Zoom 0 gives a view of 1 x 1 and no division by zero.
   mWindow->setCurrentCameraZoom(0.0f);
   EXPECT_FLOAT_EQ(1.0f, shown().extent.x);
   EXPECT_FLOAT_EQ(1.0f, shown().extent.y);
   mWindow->setCurrentCameraZoom(1.0f);
   // An empty area is widened to 1 x 1 as well, and its corner stays where it was set.
   mWindow->setCurrentCameraArea(RectF(3.0f, 4.0f, 0.0f, 0.0f));
   expectRect(RectF(3.0f, 4.0f, 1.0f, 1.0f), shown());
}

TEST_F(K2DCameraTest, ViewLimitsCentreOrPush)
{
   mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 100.0f, 100.0f));
   // Narrower than the view: centred on the limit.
   mWindow->setViewLimitOn(k2dVector(200.0f, 200.0f), k2dVector(260.0f, 240.0f));
   expectRect(RectF(180.0f, 170.0f, 100.0f, 100.0f), shown());
   // Wider: pushed inside.
   mWindow->setViewLimitOn(k2dVector(20.0f, -500.0f), k2dVector(500.0f, 80.0f));
   expectRect(RectF(20.0f, -20.0f, 100.0f, 100.0f), shown());
   // Already inside: unchanged.
   mWindow->setViewLimitOn(k2dVector(-500.0f, -500.0f), k2dVector(500.0f, 500.0f));
   expectRect(RectF(0.0f, 0.0f, 100.0f, 100.0f), shown());
}

TEST_F(K2DCameraTest, WindowAndSceneConversionsInvertEachOther)
{
   mWindow->setCurrentCameraArea(RectF(100.0f, 50.0f, 48.0f, 32.0f));
   // Called for its effect only: the conversions work with the calculated view, which the new area
   // has not reached until now.
   shown();
   k2dVector scene, window;
   // Half of the 480 x 320 window is half of the 48 x 32 view: 100 + 24 = 124 and 50 + 16 = 66.
   mWindow->windowToSceneCoord(k2dVector(240.0f, 160.0f), scene);
   EXPECT_NEAR(124.0f, scene.x, 1e-4f);
   EXPECT_NEAR(66.0f, scene.y, 1e-4f);
   // Two opposite corners and one uneven point go to the scene and back, and must return to where
   // they began.
   for (const k2dVector& p : {k2dVector(0.0f, 0.0f), k2dVector(13.0f, 301.0f), k2dVector(480.0f, 320.0f)})
   {
      mWindow->windowToSceneCoord(p, scene);
      mWindow->sceneToWindowCoord(scene, window);
      EXPECT_NEAR(p.x, window.x, 1e-3f);
      EXPECT_NEAR(p.y, window.y, 1e-3f);
   }
}

TEST_F(K2DCameraTest, AMountedCameraFollowsItsObject)
{
   k2dSceneObject* object = addBox(k2dVector(100.0f, 100.0f), k2dVector(2.0f, 2.0f));
   mWindow->setSceneGraph(mScene);
   mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 20.0f, 10.0f));
   mWindow->mount(object, k2dVector(0.0f, 0.0f), 0.0f, false);
   // The mount works in two steps: one works out where a tick of this length takes the camera, the
   // other places it between the ticks. Zero asks for the end of the tick.
   mWindow->calculateCameraMount(0.032f);
   mWindow->interpolateCameraMount(0.0f);
   // Force 0 is a rigid mount, so one step puts the object in the middle: 100 - 20 / 2 = 90 and
   // 100 - 10 / 2 = 95.
   expectRect(RectF(90.0f, 95.0f, 20.0f, 10.0f), current());

   // Force 2 over a 32 ms tick covers 6.4 % of the way.
   mWindow->dismount();
   mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 20.0f, 10.0f));
   mWindow->mount(object, k2dVector(0.0f, 0.0f), 2.0f, false);
   mWindow->calculateCameraMount(0.032f);
   mWindow->interpolateCameraMount(0.0f);
   // 2 * 0.032 = 0.064, so the corner has moved 90 * 0.064 = 5.76 across and 95 * 0.064 = 6.08
   // down.
   EXPECT_NEAR(90.0f * 0.064f, current().point.x, 1e-3f);
   EXPECT_NEAR(95.0f * 0.064f, current().point.y, 1e-3f);

   // The scene's tick moves the camera with the object.
   mWindow->dismount();
   mWindow->mount(object, k2dVector(0.0f, 0.0f), 0.0f, true);
   object->setPosition(k2dVector(130.0f, 100.0f));
   tick();
   mWindow->interpolateCameraMount(0.0f);
   // The object now stands at x = 130, which puts the left edge at 130 - 10 = 120.
   EXPECT_NEAR(120.0f, current().point.x, 1e-3f);
   EXPECT_NEAR(95.0f, current().point.y, 1e-3f);
}

TEST_F(K2DCameraTest, TheCameraLetsGoWhenItsObjectOrLinkPointGoes)
{
   k2dSceneObject* object = addBox(k2dVector(10.0f, 10.0f), k2dVector(2.0f, 2.0f));
   mWindow->setSceneGraph(mScene);
   mWindow->mount(object, k2dVector(0.0f, 0.0f), 0.0f, true);
   // A script removes the link point under the camera.
   object->removeAllLinkPoints();
   // The lost link point is dealt with by the scene's tick, so the checks have to come after it.
   tick();
   EXPECT_FALSE(mWindow->mCameraMounted);
   // Both ends of the mount must be cleared, the window's flag and the object's pointer back to
   // the window. A pointer left behind would keep naming a window that no longer follows the
   // object.
   EXPECT_EQ(nullptr, object->mCameraMountWindow);

   mWindow->mount(object, k2dVector(0.0f, 0.0f), 0.0f, true);
   // Leaving the scene ends the mount at once, with no tick in between.
   mScene->removeFromScene(object);
   EXPECT_FALSE(mWindow->mCameraMounted);
   EXPECT_EQ(nullptr, object->mCameraMountWindow);
}

TEST_F(K2DCameraTest, ShakesRunDownAndZeroStops)
{
   // The shake lasts two ticks of 32 ms. After the first, half the time is left and with it half
   // the strength, 5 of 10. The second ends it.
   mWindow->startCameraShake(10.0f, 0.064f);
   EXPECT_TRUE(mWindow->mCameraShaking);
   mWindow->processTick();
   EXPECT_NEAR(5.0f, mWindow->mCurrentShake, 1e-3f);
   mWindow->processTick();
   EXPECT_FALSE(mWindow->mCameraShaking);

   mWindow->startCameraShake(10.0f, 5.0f);
   // A shake of no strength and no time replaces the running one, although that had 5 s to go.
   mWindow->startCameraShake(0.0f, 0.0f);
   EXPECT_FALSE(mWindow->mCameraShaking);
}

TEST_F(K2DCameraTest, ResizeTellsTheScript)
{
   Con::evaluate("function TestWindow::onExtentChange(%this, %area) { $extent = %area; }");
   mWindow->resize(Point2I(10, 20), Point2I(300, 200));
   // Position and size reach the script as one text in a single argument.
   EXPECT_STREQ("10 20 300 200", Con::getVariable("$extent"));
}

TEST_F(K2DCameraTest, SceneAttachmentAndTheCurrentWindow)
{
   mWindow->setSceneGraph(mScene);
   EXPECT_TRUE(mScene->isSceneWindowAttached(mWindow));
   k2dSceneWindow* second = makeRegistered<k2dSceneWindow>();
   second->setSceneGraph(mScene);
   // The newer window has taken over as the current one, though both are attached to the same
   // scene.
   EXPECT_EQ(second, gCurrentSceneWindow);
   second->deleteObject();
   // Deleting the current window leaves none current. The role does not return to the first
   // window, which still exists.
   EXPECT_EQ(nullptr, gCurrentSceneWindow);
   EXPECT_FALSE(mScene->isSceneWindowAttached(second));
   // The scene going lets go of its windows.
   mScene->deleteObject();
   EXPECT_EQ(nullptr, mWindow->getSceneGraph());
}
