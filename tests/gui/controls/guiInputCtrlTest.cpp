// The raw input controls: key, button and modifier reports of the input
// capture control and what it passes on; the pointer callbacks of the
// mouse-event control with modifiers, points, click counts and the lock.

#include <gtest/gtest.h>

#include "gui/controls/guiControlsTestKit.h"
#include "gui/controls/guiInputCtrl.h"
#include "gui/controls/guiMouseEventCtrl.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platformLinux/linuxInputEvents.h"

using namespace ControlTests;

namespace
{
// Records each report as [device|action|make] in `$log`. Reading the log here does not clear it,
// so entries pile up until a test empties the variable.
class InputCtrlTest : public SimpleControlTest
{
protected:
   GuiInputCtrl* input = nullptr;

   void SetUp() override
   {
      SimpleControlTest::SetUp();
      eval("$log = \"\"; function Capture::onInputEvent(%this, %device, %action, %make)"
           "{ $log = $log @ \"[\" @ %device @ \"|\" @ %action @ \"|\" @ %make @ \"]\"; }");
   }
   void start()
   {
      // The profile has to exist under this name before show(), since the control is left without
      // one below and finds it by name when it wakes. Key focus must be allowed, or the control
      // could not become first responder.
      GuiControlProfile* p = make<GuiControlProfile>("GuiInputCtrlProfile");
      p->mCanKeyFocus = true;
      input = add<GuiInputCtrl>(nullptr, RectI(0, 0, 10, 10), "Input", nullptr, "Capture");
      // Drops whatever profile add() gave it, so that the lookup by name is what the tests
      // exercise.
      input->mProfile = nullptr;
      show();
   }
   std::string log() { return Con::getVariable("$log"); }
   void key(U8 action, const char* name, U8 mods = 0)
   {
      CanvasKit::postKey(action, plat::InputEvents::keyCodeForName(name), mods, 0);
   }
};
}

TEST_F(InputCtrlTest, KeysAndButtonsAreReportedAsBindingsWriteThem)
{
   start();
   // The keys below reach the control through its focus, so nothing after this line means anything
   // without it.
   ASSERT_EQ(input, Canvas->getFirstResponder());
   key(SI_MAKE, "a");
   EXPECT_EQ("[keyboard|a|1]", log());
   key(SI_BREAK, "a");
   EXPECT_EQ("[keyboard|a|1]", log()) << "a release of an ordinary key is not reported";
   // The modifier arrives as a flag on the key event, with no press of the shift key posted, and
   // is written in front of the key's name.
   key(SI_MAKE, "a", 0x01);
   EXPECT_EQ("[keyboard|a|1][keyboard|shift a|1]", log());

   Con::setVariable("$log", "");
   // Modifier keys work the other way round from ordinary ones: the press is silent and the
   // release is reported, with make 0.
   key(SI_MAKE, "lshift", 0x01);
   EXPECT_EQ("", log()) << "a modifier press is not reported";
   key(SI_BREAK, "lshift");
   EXPECT_EQ("[keyboard|lshift|0]", log());

   Con::setVariable("$log", "");
   // Button code 256 is written as button0. Like an ordinary key, it is reported when pressed and
   // not when released, so the log is the same after both calls.
   CanvasKit::postPointerButton(256, true);
   EXPECT_EQ("[mouse0|button0|1]", log());
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ("[mouse0|button0|1]", log());
}

TEST_F(InputCtrlTest, AxisMovesAreNotReportedAndPassOn)
{
   start();
   // The casts give both entries one type, which the braced list needs for the loop to compile.
   for (U16 device : {(U16)JoystickDeviceType, (U16)MouseDeviceType})
   {
      InputEvent move;
      move.deviceType = device;
      move.objType = plat::InputEvents::XAxis;
      move.action = SI_MOVE;
      move.fValue = 0.5f;
      // The event is handed straight to the control here; a result of false tells the caller that
      // it was not used up.
      EXPECT_FALSE(input->onInputEvent(move)) << device;
   }
   EXPECT_EQ("", log());

   // Through the application: the joystick axis still reaches a binding.
   eval("function onStick(%v) { $stick = %v; } new ActionMap(StickMap); StickMap.bind(joystick0, xaxis, onStick);"
        "StickMap.push();");
   // The same move again, now by way of the game's event queue while the control is awake and
   // holds the focus. The value in `$stick` proves that the binding ran, and the empty log that
   // the control stayed silent.
   InputEvent stick;
   stick.deviceType = JoystickDeviceType;
   stick.objType = plat::InputEvents::XAxis;
   stick.action = SI_MOVE;
   stick.fValue = 0.5f;
   Game->postEvent(stick);
   Game->processEvents();
   EXPECT_STREQ("0.5", Con::getVariable("$stick"));
   EXPECT_EQ("", log());
   // The map is taken off the stack before it is deleted, so neither outlives the test.
   eval("StickMap.pop(); StickMap.delete();");
}

TEST_F(InputCtrlTest, TheControlHoldsLockAndFocusOnlyWhileAwake)
{
   start();
   EXPECT_STREQ("GuiInputCtrlProfile", input->getControlProfile()->getName());
   EXPECT_EQ(input, Canvas->getMouseLockedControl());
   EXPECT_TRUE(input->isFirstResponder());
   // Leaving the root puts the control to sleep, which must give back both the mouse lock and the
   // focus; the key posted afterwards then finds no one to report it.
   root->removeObject(input);
   EXPECT_EQ(nullptr, Canvas->getMouseLockedControl());
   EXPECT_EQ(nullptr, Canvas->getFirstResponder());
   key(SI_MAKE, "a");
   EXPECT_EQ("", log());
   // Once removed, the control no longer has a parent to delete it along with itself, so the test
   // does so.
   input->deleteObject();
}

//---------------------------------------------------------------- mouse events

namespace
{
// Every callback logs its name with its three arguments, as name(modifiers,point,clicks), so one
// string shows both the order of the calls and what they carried.
class MouseEventTest : public SimpleControlTest
{
protected:
   GuiMouseEventCtrl* ctrl = nullptr;

   void SetUp() override
   {
      SimpleControlTest::SetUp();
      eval("$log = \"\";");
      const char* names[] = {"onMouseDown",  "onMouseUp",        "onMouseMove",     "onMouseDragged",
                             "onMouseEnter", "onMouseLeave",     "onRightMouseDown", "onRightMouseUp",
                             "onRightMouseDragged"};
      for (const char* n : names)
         eval(std::string("function Events::") + n + "(%this, %mods, %point, %clicks) { $log = $log @ \"" + n +
              "(\" @ %mods @ \",\" @ %point @ \",\" @ %clicks @ \")\"; }");
   }
   std::string log()
   {
      // Copied before the variable is cleared. Each call returns only what came since the last
      // one, and a call whose result is dropped simply empties the log.
      std::string l = Con::getVariable("$log");
      Con::setVariable("$log", "");
      return l;
   }
};
}

TEST_F(MouseEventTest, AModalLockingControlReportsATapAndEndsUnlocked)
{
   // There is no setActive call here: with the modal profile the tap is heard without one.
   ctrl = add<GuiMouseEventCtrl>(profile("Modal", true), RectI(50, 50, 100, 100), "M", nullptr, "Events");
   eval("M.lockMouse = 1;");
   show();
   CanvasKit::postTouch(1, 60, 70);
   // Looked at between press and release, because the lock is held only while the touch is down.
   EXPECT_EQ(ctrl, Canvas->getMouseLockedControl());
   CanvasKit::postTouch(2, 60, 70);
   EXPECT_EQ("onMouseDown(0,60 70,0)onMouseUp(0,60 70,0)", log()) << "touches carry no click count";
   EXPECT_EQ(nullptr, Canvas->getMouseLockedControl());
}

TEST_F(MouseEventTest, AnInactiveNonModalControlHearsNoTap)
{
   // Same place and same tap as in the test above, but the profile is not modal and nothing
   // activates the control.
   ctrl = add<GuiMouseEventCtrl>(profile("Plain", false), RectI(50, 50, 100, 100), "M", nullptr, "Events");
   show();
   EXPECT_FALSE(ctrl->isActive());
   CanvasKit::postTouch(1, 60, 70);
   CanvasKit::postTouch(2, 60, 70);
   EXPECT_EQ("", log());
}

TEST_F(MouseEventTest, PointerEventsCarryModifiersPointsAndClickCounts)
{
   ctrl = add<GuiMouseEventCtrl>(profile("Modal", true), RectI(50, 50, 100, 100), "M", nullptr, "Events");
   ctrl->setActive(true);
   show();
   // Starts outside the control, which covers 50 to 150 on both axes, so that the next move
   // crosses its edge and causes an enter. The log call then throws away anything heard so far.
   CanvasKit::postMouseMove(10, 10);
   log();
   CanvasKit::postMouseMove(60, 70, 0x04);
   const std::string moved = log();
   // The searched text stops before the click count, which is left open for moves, drags and
   // releases; only the presses below pin it.
   EXPECT_NE(std::string::npos, moved.find("onMouseEnter(4,60 70,")) << moved;
   EXPECT_NE(std::string::npos, moved.find("onMouseMove(4,60 70,")) << moved;
   // Button code 257 arrives as the right button. It stays down during the move, which makes that
   // move a drag from 60 to 65.
   CanvasKit::postPointerButton(257, true, 0x01);
   CanvasKit::postMouseMove(65, 70, 0x01);
   CanvasKit::postPointerButton(257, false, 0x01);
   const std::string right = log();
   EXPECT_NE(std::string::npos, right.find("onRightMouseDown(1,60 70,1)")) << right;
   EXPECT_NE(std::string::npos, right.find("onRightMouseDragged(1,65 70,")) << right;
   EXPECT_NE(std::string::npos, right.find("onRightMouseUp(1,65 70,")) << right;

   // Press, release and press again without moving the pointer, which is still at 65,70 from the
   // drag, so the second press counts as click 2.
   CanvasKit::postPointerButton(256, true);
   CanvasKit::postPointerButton(256, false);
   CanvasKit::postPointerButton(256, true);
   const std::string clicks = log();
   EXPECT_NE(std::string::npos, clicks.find("onMouseDown(0,65 70,2)")) << clicks;
   // Let go before moving out, as a move with the button down would be a drag.
   CanvasKit::postPointerButton(256, false);

   CanvasKit::postMouseMove(300, 300);
   const std::string left = log();
   // The leave reports where the pointer went, 300,300, and not the last point inside the control.
   EXPECT_NE(std::string::npos, left.find("onMouseLeave(0,300 300,")) << left;
}
