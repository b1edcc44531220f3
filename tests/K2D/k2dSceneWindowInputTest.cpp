// Pointer events through a scene window: the window's own callbacks with
// the scene point, and the events of the objects under the pointer (enter
// and leave as the pointer crosses them, mouse-locked objects, objects
// deleted by a callback).

#include "K2D/k2dSceneWindowTestSupport.h"
#include "platformLinux/consoleCapture.h"

namespace
{
// Makes the callbacks of windows and objects write to one log, so a test can check which were
// called, in which order and with which arguments.
class K2DWindowInputTest : public K2DWindowFixture
{
protected:
   void SetUp() override
   {
      // The base provides the window and the scene used below. The callbacks are written through a
      // format string, so a doubled percent sign becomes the single one of a script variable.
      K2DWindowFixture::SetUp();
      mWindow->setSceneGraph(mScene);
      // The area has the size of the window in pixels, so window points and scene points are the
      // same numbers unless a test sets another area.
      mWindow->setCurrentCameraArea(RectF(0.0f, 0.0f, 480.0f, 320.0f));
      // Every callback of windows and objects appends "name:callback(args)".
      for (const char* ns : {"k2dSceneWindow", "k2dSceneObject"})
         for (const char* callback : {"onMouseDown", "onMouseUp", "onMouseMove", "onMouseDragged", "onMouseEnter",
                                      "onMouseLeave", "onMouseWheelUp", "onRightMouseDown"})
            Con::evaluatef("function %s::%s(%%this, %%mod, %%point, %%clicks) { $log = $log @ %%this.getName() @ "
                           "\":%s(\" @ %%mod @ \",\" @ %%point @ \",\" @ %%clicks @ \") \"; }",
                           ns, callback, callback);
   }

   // Makes a box of 20 x 20 that hears the mouse. It is centred on the given point, so one at (20,
   // 20) reaches from 10 to 30 both ways.
   k2dSceneObject* listener(const char* name, F32 x, F32 y)
   {
      k2dSceneObject* o = addBox(k2dVector(x, y), k2dVector(20.0f, 20.0f), name);
      o->mUseMouseEvents = true;
      return o;
   }

   // The point is in window pixels. A test that gives no more gets a single click with no
   // modifier.
   static GuiEvent at(S32 x, S32 y, U8 modifier = 0, U8 clicks = 1)
   {
      GuiEvent e;
      e.mousePoint = Point2I(x, y);
      e.modifier = modifier;
      e.mouseClickCount = clicks;
      return e;
   }

   // Empties the log as it reads it, so each check sees just the events since the one before.
   std::string take()
   {
      std::string out = log();
      Con::setVariable("$log", "");
      return out;
   }
};
} // namespace

TEST_F(K2DWindowInputTest, WindowCallbacksCarryModifierScenePointAndClicks)
{
   // Here a unit is 10 pixels and the view starts at x = 100, so pixel (100, 50) is scene point
   // (100 + 10, 5).
   mWindow->setCurrentCameraArea(RectF(100.0f, 0.0f, 48.0f, 32.0f));
   mWindow->onMouseDown(at(100, 50, 3, 2));
   EXPECT_EQ("TestWindow:onMouseDown(3,110.000000 5.000000,2) ", take());
   mWindow->onRightMouseDown(at(0, 0));
   EXPECT_EQ("TestWindow:onRightMouseDown(0,100.000000 0.000000,1) ", take());
   // The wheel event has to report itself as handled.
   EXPECT_TRUE(mWindow->onMouseWheelUp(at(0, 0)));
   EXPECT_EQ("TestWindow:onMouseWheelUp(0,100.000000 0.000000,1) ", take());
   // Without a scene the window point comes as it is.
   mWindow->resetSceneGraph();
   mWindow->onMouseUp(at(100, 50));
   EXPECT_EQ("TestWindow:onMouseUp(0,100.000000 50.000000,1) ", take());
   // Enter and leave reach the window even with window events off.
   mWindow->mUseWindowMouseEvents = false;
   // This release must leave no trace: the log checked below holds the enter alone.
   mWindow->onMouseUp(at(100, 50));
   mWindow->onMouseEnter(at(1, 2));
   EXPECT_EQ("TestWindow:onMouseEnter(0,1.000000 2.000000,1) ", take());
}

TEST_F(K2DWindowInputTest, DraggingAcrossTwoObjectsEntersAndLeaves)
{
   mWindow->mUseObjectMouseEvents = true;
   mWindow->mUseWindowMouseEvents = false;
   listener("A", 20.0f, 20.0f);
   listener("B", 60.0f, 20.0f);
   // Lies exactly over A but never asked for mouse events. If it were told of them, its name would
   // turn up in the logs below.
   k2dSceneObject* deaf = addBox(k2dVector(20.0f, 20.0f), k2dVector(20.0f, 20.0f), "Deaf");
   (void)deaf;

   mWindow->onMouseDown(at(20, 20));
   EXPECT_EQ("A:onMouseEnter(0,20.000000 20.000000,1) A:onMouseDown(0,20.000000 20.000000,1) ", take());
   // No move event comes in between. The release itself notices the new place, so A is left and B
   // entered before B hears of the release.
   mWindow->onMouseUp(at(60, 20));
   EXPECT_EQ("A:onMouseLeave(0,60.000000 20.000000,1) B:onMouseEnter(0,60.000000 20.000000,1) "
             "B:onMouseUp(0,60.000000 20.000000,1) ",
             take());
   // The pointer is still over B, so there is no second enter.
   mWindow->onMouseUp(at(60, 20));
   EXPECT_EQ("B:onMouseUp(0,60.000000 20.000000,1) ", take());
   // Over empty space B is told that the pointer left. It does not hear the release, as it is no
   // longer under the pointer.
   mWindow->onMouseUp(at(300, 300));
   EXPECT_EQ("B:onMouseLeave(0,300.000000 300.000000,1) ", take());
   // With object events off only the window hears.
   mWindow->mUseObjectMouseEvents = false;
   mWindow->mUseWindowMouseEvents = true;
   mWindow->onMouseDown(at(20, 20));
   EXPECT_EQ("TestWindow:onMouseDown(0,20.000000 20.000000,1) ", take());
}

TEST_F(K2DWindowInputTest, FrontMostFirstAndLockedObjectsHearEverythingOnce)
{
   mWindow->mUseObjectMouseEvents = true;
   mWindow->mUseWindowMouseEvents = false;
   k2dSceneObject* back = listener("BackListener", 20.0f, 20.0f);
   // The rear object is made first and put on the higher layer, so an order that followed creation
   // would fail the check.
   back->setLayer(3);
   listener("Front", 20.0f, 20.0f)->setLayer(1);
   k2dSceneObject* locked = listener("Locked", 200.0f, 200.0f);
   // A locked object hears the event wherever the pointer is. It lies far from (20, 20), so it
   // gets the press but no enter.
   locked->setMouseLocked(true);

   // The order is fixed: locked objects first, then the enters from front to back, then the press
   // from front to back.
   mWindow->onMouseDown(at(20, 20));
   EXPECT_EQ("Locked:onMouseDown(0,20.000000 20.000000,1) Front:onMouseEnter(0,20.000000 20.000000,1) "
             "BackListener:onMouseEnter(0,20.000000 20.000000,1) Front:onMouseDown(0,20.000000 20.000000,1) "
             "BackListener:onMouseDown(0,20.000000 20.000000,1) ",
             take());
   // Picked and locked: still once.
   mWindow->onMouseUp(at(200, 200));
   EXPECT_EQ("Locked:onMouseUp(0,200.000000 200.000000,1) Front:onMouseLeave(0,200.000000 200.000000,1) "
             "BackListener:onMouseLeave(0,200.000000 200.000000,1) Locked:onMouseEnter(0,200.000000 200.000000,1) ",
             take());
}

TEST_F(K2DWindowInputTest, ACallbackDeletingAPickedObjectSkipsIt)
{
   mWindow->mUseObjectMouseEvents = true;
   mWindow->mUseWindowMouseEvents = false;
   // The objects' names are also script namespaces, so the callback defined below takes the place
   // of the logging one for Front alone.
   listener("Front", 20.0f, 20.0f)->setLayer(1);
   listener("Back", 20.0f, 20.0f)->setLayer(3);
   // Front's enter deletes Back, which must then hear nothing.
   Con::evaluate("function Front::onMouseEnter(%this, %m, %p, %c) { $log = $log @ \"Front:enter \"; Back.delete(); }");
   // Both objects are picked when the event begins. Back goes during the enter pass, so it may get
   // neither its own enter nor the press.
   mWindow->onMouseDown(at(20, 20));
   EXPECT_EQ("Front:enter Front:onMouseDown(0,20.000000 20.000000,1) ", take());
   // The deleted object must also leave the remembered pick, because the next event goes through
   // that list to find out who was left.
   EXPECT_EQ(1u, mWindow->mLastPickVector.size());

   // Back went: the next event sees only Front.
   mWindow->onMouseUp(at(300, 300));
   EXPECT_EQ("Front:onMouseLeave(0,300.000000 300.000000,1) ", take());
}

TEST_F(K2DWindowInputTest, MousePosition)
{
   // No canvas: (0, 0), and nothing moves.
   const k2dVector p = mWindow->getMousePosition();
   EXPECT_EQ(0.0f, p.x);
   EXPECT_EQ(0.0f, p.y);
}
