// The canvas's input routing on its entry points: presses and touches,
// pointer tracking and the mouse lock, keys, tab order and accelerators,
// click counting and cursor clamping. Probe controls record the handlers
// they hear.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/core/guiCanvasTestKit.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platformLinux/linuxInputScript.h"

namespace
{
// Shared by the probes of a test, so the order of entries across different controls can be
// compared. It outlives each test and is emptied in SetUp.
std::vector<std::string> gHeard;

/// Records every pointer and focus handler as "name handler".
class ProbeCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   std::string tag;
   // Makes the probe delete itself inside its leave handler, while the canvas is still routing the
   // move.
   bool deleteOnLeave = false;
   bool deleteCanvasOnDown = false;

   // The entry holds the tag and the handler, such as "button up", and the expected lists below
   // use the same form.
   void hear(const char* what) { gHeard.push_back(tag + " " + what); }
   void onMouseDown(const GuiEvent&) override
   {
      // Recorded before the canvas is deleted, because the probe may go with it. Nothing in the
      // handler touches the probe after the deletion.
      hear("down");
      if (deleteCanvasOnDown && Canvas)
         Canvas->deleteObject();
   }
   void onMouseUp(const GuiEvent&) override { hear("up"); }
   void onMouseMove(const GuiEvent&) override { hear("move"); }
   void onMouseDragged(const GuiEvent&) override { hear("dragged"); }
   void onMouseEnter(const GuiEvent&) override { hear("enter"); }
   void onMouseLeave(const GuiEvent&) override
   {
      hear("leave");
      if (deleteOnLeave)
         deleteObject();
   }
   bool onMouseWheelUp(const GuiEvent&) override
   {
      // True reports the wheel as handled, unlike onKeyDown, which turns its key down.
      hear("wheelUp");
      return true;
   }
   void onRightMouseDown(const GuiEvent&) override { hear("rightDown"); }
   void onLoseFirstResponder() override
   {
      hear("lose");
      // The base class still has to do its own work for a lost focus; the probe only listens in.
      Parent::onLoseFirstResponder();
   }
   bool onKeyDown(const GuiEvent&) override
   {
      hear("keyDown");
      // False lets the canvas go on to its accelerators, so one key press can be heard as
      // "keyDown" on the responder and then as "accel".
      return false;
   }
   void acceleratorKeyPress(U32) override { hear("accel"); }
   void acceleratorKeyRelease(U32) override { hear("accelUp"); }
};

// Each test builds a small tree of probes, hands it to the canvas, sends events and compares what
// was heard. Setting the content can already cause an "enter", so tests call heard() first to drop
// it or check it.
class CanvasRoutingTest : public CanvasTest
{
protected:
   // Neither modal nor focusable. An inactive probe with this profile is passed over by the
   // pointer.
   GuiControlProfile* plain = nullptr;
   GuiControlProfile* modal = nullptr;
   GuiControlProfile* focus = nullptr;

   void SetUp() override
   {
      CanvasTest::SetUp();
      // Entries may remain from a test that didn't read its last events.
      gHeard.clear();
      plain = make<GuiControlProfile>("PlainProfile");
      modal = make<GuiControlProfile>("ModalProfile");
      modal->mModal = true;
      focus = make<GuiControlProfile>("FocusProfile");
      focus->mModal = true;
      focus->mTabable = true;
      // Together with mTabable this lets a probe take part in the tab order. The tests that tab
      // also create such probes as active.
      focus->mCanKeyFocus = true;
   }

   // Probes are inactive unless asked otherwise, so by default the profile alone decides whether
   // the pointer finds them. Without a parent the probe is only registered, and the caller hands
   // it to the canvas as content or dialog.
   ProbeCtrl* probe(const char* tag, GuiControlProfile* profile, const RectI& bounds, GuiControl* parent = nullptr,
                    bool active = false)
   {
      ProbeCtrl* c = new ProbeCtrl;
      c->tag = tag;
      c->mProfile = profile;
      c->setActive(active);
      EXPECT_TRUE(c->registerObject());
      c->resize(bounds.point, bounds.extent);
      if (parent)
         parent->addObject(c);
      return c;
   }

   // Returns what was heard since the last call and empties the list, so each comparison covers
   // only the steps directly before it. Calling it without using the result discards entries.
   std::vector<std::string> heard()
   {
      std::vector<std::string> out;
      out.swap(gHeard);
      return out;
   }

   static GuiEvent at(S32 x, S32 y)
   {
      GuiEvent e;
      e.mousePoint.set(x, y);
      return e;
   }

   // The key code travels in objInst, and objType is the same for every key.
   static InputEvent key(U8 action, U16 code, U8 modifier = 0)
   {
      InputEvent e;
      e.deviceType = KeyboardDeviceType;
      e.objType = 10;
      e.objInst = code;
      e.action = action;
      e.modifier = modifier;
      return e;
   }

   // Serves buttons and axes alike: a button is objType 2 with the button in objInst, while an
   // axis is named by objType itself, with the movement as the value.
   static InputEvent pointer(U16 objType, U16 objInst, F32 value, U8 action)
   {
      InputEvent e;
      e.deviceType = MouseDeviceType;
      e.objType = objType;
      e.objInst = objInst;
      e.fValue = value;
      e.action = action;
      return e;
   }
};
}

typedef std::vector<std::string> Heard;

TEST_F(CanvasRoutingTest, TouchDownReachesTheTopActiveOrModalHitOnly)
{
   // The inner probe lies on top at the pressed point but is neither active nor modal. The press
   // must therefore pass through it to the content, or reach nobody if the content doesn't qualify
   // either.
   struct Case
   {
      bool contentModal, contentActive;
      Heard expected;
   } cases[] = {
      {false, false, {}},
      {true, false, {"content down"}},
      {false, true, {"content down"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string("modal ") + (c.contentModal ? "1" : "0") + " active " + (c.contentActive ? "1" : "0"));
      ProbeCtrl* content = probe("content", c.contentModal ? modal : plain, RectI(0, 0, 480, 480), nullptr,
                                 c.contentActive);
      probe("inner", plain, RectI(10, 10, 100, 100), content);
      Canvas->setContentControl(content);
      // Drops the "enter" a modal content may hear on being set.
      heard();
      Canvas->rootScreenTouchDown(at(50, 50));
      EXPECT_EQ(c.expected, heard());
      // Deleted at the end of each round, so that the next content doesn't share the canvas with
      // it.
      content->deleteObject();
   }
}

TEST_F(CanvasRoutingTest, TouchMovesAndUpsArriveAsMouseUpWithoutAnyLockStep)
{
   ProbeCtrl* content = probe("content", modal, RectI(0, 0, 480, 480));
   ProbeCtrl* button = probe("button", modal, RectI(10, 10, 100, 100), content);
   Canvas->setContentControl(content);
   // The button holds the lock throughout, yet the touches below are routed by position alone.
   button->mouseLock();
   heard();

   ScreenTouchEvent move;
   move.action = TouchMove;
   move.xPos = 20;
   move.yPos = 20;
   Canvas->processScreenTouchEvent(&move);
   ScreenTouchEvent up = move;
   up.action = TouchUp;
   up.xPos = 200;
   Canvas->processScreenTouchEvent(&up);
   // The move at (20, 20) arrives as an up on the button. The real up at (200, 20) lies outside
   // the button and goes to the content, despite the lock.
   EXPECT_EQ((Heard{"button up", "content up"}), heard());
   EXPECT_FALSE(Canvas->mouseButtonDown());
}

TEST_F(CanvasRoutingTest, ALockedControlHearsLeaveOncePerTopLevelChildTriedOnATouchDown)
{
   ProbeCtrl* content = probe("content", plain, RectI(0, 0, 480, 480));
   ProbeCtrl* locked = probe("locked", modal, RectI(0, 0, 50, 50), content);
   ProbeCtrl* dialog1 = probe("dialog1", plain, RectI(0, 0, 480, 480));
   ProbeCtrl* dialog2 = probe("dialog2", plain, RectI(0, 0, 480, 480));
   Canvas->setContentControl(content);
   // Dialogs lie above the content, so both are tried before it.
   Canvas->pushDialogControl(dialog1, 0);
   Canvas->pushDialogControl(dialog2, 0);
   locked->mouseLock();
   ASSERT_EQ(Canvas->getMouseLockedControl(), locked);
   heard();

   // Neither dialog is active or modal; the content's child at the point is
   // the locked control itself, so the search tells it twice and ends there.
   Canvas->rootScreenTouchDown(at(20, 20));
   EXPECT_EQ((Heard{"locked leave", "locked leave", "locked down"}), heard());

   // Away from it: three children tried, three notices, nothing pressed.
   Canvas->rootScreenTouchDown(at(300, 300));
   EXPECT_EQ((Heard{"locked leave", "locked leave", "locked leave"}), heard());
}

TEST_F(CanvasRoutingTest, PointerTrackingEntersLeavesAndHonoursTheLock)
{
   ProbeCtrl* content = probe("content", plain, RectI(0, 0, 480, 480));
   ProbeCtrl* a = probe("a", modal, RectI(0, 0, 100, 100), content);
   ProbeCtrl* b = probe("b", modal, RectI(200, 0, 100, 100), content);
   Canvas->setContentControl(content);
   // Setting the content found the control under the cursor (0, 0).
   EXPECT_EQ((Heard{"a enter"}), heard());
   EXPECT_EQ(Canvas->getMouseControl(), a);

   Canvas->rootMouseMove(at(10, 10));
   Canvas->rootMouseMove(at(210, 10));
   // A change of control is reported in a fixed order: the old one hears leave, the new one enter,
   // and then the new one gets the move.
   EXPECT_EQ((Heard{"a move", "a leave", "b enter", "b move"}), heard());
   EXPECT_EQ(Canvas->getMouseControl(), b);

   // Locked: b still hears moves; leaving and re-entering it is reported.
   b->mouseLock();
   Canvas->rootMouseMove(at(10, 10));
   Canvas->rootMouseMove(at(210, 10));
   // While b holds the lock, a hears nothing although the pointer is over it. The move still goes
   // to b, after its leave.
   EXPECT_EQ((Heard{"b leave", "b move", "b enter", "b move"}), heard());

   // A second lock is refused while one holds.
   a->mouseLock();
   EXPECT_EQ(Canvas->getMouseLockedControl(), b);

   // Unlocking over a: a becomes the mouse control and hears enter.
   Canvas->setCursorPos(Point2I(20, 20));
   b->mouseUnlock();
   EXPECT_EQ((Heard{"a enter"}), heard());
   EXPECT_EQ(Canvas->getMouseLockedControl(), nullptr);
   EXPECT_EQ(Canvas->getMouseControl(), a);

   // Locking a tells the mouse control (a) nothing; locking with b as the
   // mouse control tells b leave.
   Canvas->rootMouseMove(at(210, 10));
   heard();
   a->mouseLock();
   EXPECT_EQ((Heard{"b leave"}), heard());
   a->mouseUnlock();
}

TEST_F(CanvasRoutingTest, DeletingTheLockedOrHoveredControlMidSequenceIsClean)
{
   ProbeCtrl* content = probe("content", plain, RectI(0, 0, 480, 480));
   ProbeCtrl* a = probe("a", modal, RectI(0, 0, 100, 100), content);
   ProbeCtrl* b = probe("b", modal, RectI(200, 0, 100, 100), content);
   Canvas->setContentControl(content);
   Canvas->rootMouseMove(at(10, 10));
   a->mouseLock();
   // At this moment a is both the locked and the mouse control, so both references must be gone
   // afterwards.
   a->deleteObject();
   EXPECT_EQ(Canvas->getMouseLockedControl(), nullptr);
   EXPECT_EQ(Canvas->getMouseControl(), nullptr);
   // The pointer has to work normally again with the lock holder gone; b can now be found and
   // pressed.
   Canvas->rootMouseMove(at(210, 10));
   Canvas->rootMouseDown(at(210, 10));
   Canvas->rootMouseUp(at(210, 10));

   // The hovered control deletes itself as it is left.
   b->deleteOnLeave = true;
   heard();
   // The leave notice deletes b in the middle of the move, so the canvas can't use its old mouse
   // control after sending it.
   Canvas->rootMouseMove(at(400, 400));
   // Nothing modal there: the canvas itself is under the pointer.
   EXPECT_EQ((Heard{"b leave"}), heard());
   EXPECT_EQ(Canvas->getMouseControl(), Canvas);
   // Both probes are deleted and the content is plain, so no probe is found here. These calls only
   // have to get through.
   Canvas->rootMouseMove(at(10, 10));
   Canvas->rootScreenTouchDown(at(10, 10));
}

TEST_F(CanvasRoutingTest, ProcessInputEventResults)
{
   ProbeCtrl* content = probe("content", plain, RectI(0, 0, 480, 480));
   ProbeCtrl* first = probe("first", focus, RectI(0, 0, 50, 50), content, true);
   ProbeCtrl* second = probe("second", focus, RectI(100, 0, 50, 50), content, true);
   Canvas->setContentControl(content);
   // Setting the content may have chosen a responder; the first cases need none.
   Canvas->setFirstResponder(nullptr);
   heard();

   InputEvent wheel = pointer(525, 0, 1.0f, SI_MOVE);
   EXPECT_FALSE(Canvas->processInputEvent(&wheel));

   // Repeat with no responder and no accelerator is still taken.
   InputEvent repeat = key(4, 33);
   EXPECT_TRUE(Canvas->processInputEvent(&repeat));

   // Tab forward, shift-tab back.
   InputEvent tab = key(SI_MAKE, 2);
   // One press moves the focus by one control, from none to first and then to second. The same
   // record can be sent again.
   EXPECT_TRUE(Canvas->processInputEvent(&tab));
   EXPECT_EQ(Canvas->getFirstResponder(), first);
   EXPECT_TRUE(Canvas->processInputEvent(&tab));
   EXPECT_EQ(Canvas->getFirstResponder(), second);
   InputEvent shiftTab = key(SI_MAKE, 2, 0x02);
   EXPECT_TRUE(Canvas->processInputEvent(&shiftTab));
   EXPECT_EQ(Canvas->getFirstResponder(), first);
   heard();

   // Ctrl-tab, and tab with the cursor off, go to the accelerators.
   Canvas->addAcceleratorKey(second, 0, 2, 0x0C);
   Canvas->addAcceleratorKey(second, 0, 2, 0);
   InputEvent ctrlTab = key(SI_MAKE, 2, 0x04);
   EXPECT_TRUE(Canvas->processInputEvent(&ctrlTab));
   // With the cursor off, tab no longer moves the focus. It goes to the responder as an ordinary
   // key and, once refused there, to the accelerators.
   Canvas->setCursorON(false);
   EXPECT_TRUE(Canvas->processInputEvent(&tab));
   EXPECT_EQ(Canvas->getFirstResponder(), first);
   // The responder is asked first each time. Because the probe returns false, the accelerator's
   // control hears the key next.
   EXPECT_EQ((Heard{"first keyDown", "second accel", "first keyDown", "second accel"}), heard());

   // Pointer records are not taken while the cursor is off.
   InputEvent press = pointer(2, 256, 1.0f, SI_MAKE);
   EXPECT_FALSE(Canvas->processInputEvent(&press));
}

TEST_F(CanvasRoutingTest, AcceleratorsWidenModifiersAndSkipDeletedControls)
{
   ProbeCtrl* content = probe("content", plain, RectI(0, 0, 480, 480));
   ProbeCtrl* gone = probe("gone", plain, RectI(0, 0, 10, 10), content);
   ProbeCtrl* kept = probe("kept", plain, RectI(0, 0, 10, 10), content);
   Canvas->setContentControl(content);
   Canvas->setFirstResponder(nullptr);
   // Both controls register the same key, and the one added first gets it as long as it exists.
   Canvas->addAcceleratorKey(gone, 0, 33, 0x0C);
   Canvas->addAcceleratorKey(kept, 0, 33, 0x0C);
   // Code 0 and no control are ignored.
   Canvas->addAcceleratorKey(kept, 0, 0, 0);
   Canvas->addAcceleratorKey(nullptr, 0, 34, 0);
   // Only the two valid registrations are stored; the ignored ones leave no empty entries.
   EXPECT_EQ(2u, Canvas->getAcceleratorMap().size());

   // Only the right control bit: widened to both, it matches "ctrl".
   InputEvent press = key(SI_MAKE, 33, 0x08);
   EXPECT_TRUE(Canvas->processInputEvent(&press));
   // The entry's control disappears while the entry's key stays in use, so the next press must
   // pass on to kept.
   gone->deleteObject();
   EXPECT_TRUE(Canvas->processInputEvent(&press));
   // The release carries the other control bit than the press, and widening makes it match all the
   // same.
   InputEvent release = key(SI_BREAK, 33, 0x04);
   EXPECT_TRUE(Canvas->processInputEvent(&release));
   EXPECT_EQ((Heard{"gone accel", "kept accel", "kept accelUp"}), heard());

   // Widening applies only to modifiers that are present: without control the key doesn't match
   // "ctrl" and isn't taken.
   InputEvent plainA = key(SI_MAKE, 33);
   EXPECT_FALSE(Canvas->processInputEvent(&plainA));
}

TEST_F(CanvasRoutingTest, AcceleratorFieldRegistersWithTheCanvasWhenTheContentIsSet)
{
   ProbeCtrl* content = probe("content", plain, RectI(0, 0, 480, 480));
   ProbeCtrl* button = probe("button", plain, RectI(0, 0, 10, 10), content);
   // Set before the content, since registration happens when the content is set. The text "ctrl a"
   // becomes key 33 with control, as the press below shows.
   button->setDataField(StringTable->insert("Accelerator"), nullptr, "ctrl a");
   Canvas->setContentControl(content);
   ASSERT_EQ(1u, Canvas->getAcceleratorMap().size());
   EXPECT_EQ(button, (GuiControl*)Canvas->getAcceleratorMap()[0].ctrl);
   InputEvent press = key(SI_MAKE, 33, 0x04);
   EXPECT_TRUE(Canvas->processInputEvent(&press));
   EXPECT_EQ((Heard{"button accel"}), heard());
}

TEST_F(CanvasRoutingTest, ClickCountsFollowTimeAndDistance)
{
   ProbeCtrl* content = probe("content", modal, RectI(0, 0, 480, 480));
   Canvas->setContentControl(content);
   Con::setBoolVariable("$pref::Gui::noClampKorvaneCursorToWindow", false);
   InputEvent press = pointer(2, 256, 1.0f, SI_MAKE);
   InputEvent release = pointer(2, 256, 0.0f, SI_BREAK);
   // One full press and release at the current cursor position. It returns the count the canvas
   // holds afterwards.
   auto click = [&]() {
      EXPECT_TRUE(Canvas->processInputEvent(&press));
      EXPECT_TRUE(Canvas->processInputEvent(&release));
      return Canvas->getLastClickCount();
   };

   // A touch-only run carries 0.
   ScreenTouchEvent touch;
   touch.action = TouchDown;
   Canvas->processScreenTouchEvent(&touch);
   EXPECT_EQ(0, Canvas->getLastClickCount());

   EXPECT_EQ(1, click());
   Platform::advanceTime(3000);
   EXPECT_EQ(2, click());

   // A move of more than 10 pixels between presses restarts the sequence.
   MouseMoveEvent far;
   // 40 pixels from the cursor's place at x = 0, beyond the limit of 10, so the next click counts
   // as the first again.
   far.xPos = 40;
   far.yPos = 0;
   Canvas->processMouseMoveEvent(&far);
   EXPECT_EQ(1, click());
   MouseMoveEvent near = far;
   // Only 5 pixels from the last press at x = 40, so the sequence goes on and the count becomes 2.
   near.xPos = 45;
   Canvas->processMouseMoveEvent(&near);
   EXPECT_EQ(2, click());

   // A touch-down carries the last pointer count; touches never count.
   Canvas->processScreenTouchEvent(&touch);
   EXPECT_EQ(2, Canvas->getLastClickCount());
   Canvas->processScreenTouchEvent(&touch);
   EXPECT_EQ(2, Canvas->getLastClickCount());
}

TEST_F(CanvasRoutingTest, CursorMovesClampToTheCanvas)
{
   ProbeCtrl* content = probe("content", modal, RectI(0, 0, 480, 480));
   Canvas->setContentControl(content);
   // Clamping needs the canvas's real size, which it gets with a frame.
   Canvas->renderFrame(false, false);   // the canvas takes the window size
   ASSERT_EQ(Point2I(480, 480), Canvas->getExtent());

   // The cases build on each other, as each movement is added to the cursor left by the one
   // before. Axis 523 moves x and 524 moves y. 100.7 ends at 100, and 9999 stops at the last
   // pixel, 479. From 479, -479.5 would give -0.5 and ends at 0.
   struct AxisCase
   {
      U16 axis;
      F32 delta;
      Point2I expected;
   } axes[] = {
      {523, 100.7f, Point2I(100, 0)}, {524, 9999.0f, Point2I(100, 479)}, {523, -500.0f, Point2I(0, 479)},
      {524, -479.5f, Point2I(0, 0)},
   };
   for (const AxisCase& c : axes)
   {
      InputEvent e = pointer(c.axis, 0, c.delta, SI_MOVE);
      EXPECT_TRUE(Canvas->processInputEvent(&e));
      EXPECT_EQ(c.expected, Canvas->getCursorPos());
   }

   MouseMoveEvent far;
   far.xPos = 900;
   far.yPos = -20;
   Con::setBoolVariable("$pref::Gui::noClampKorvaneCursorToWindow", false);
   Canvas->processMouseMoveEvent(&far);
   // Each axis is clamped on its own: 900 falls to 479 and -20 rises to 0.
   EXPECT_EQ(Point2I(479, 0), Canvas->getCursorPos());
   Con::setBoolVariable("$pref::Gui::noClampKorvaneCursorToWindow", true);
   Canvas->processMouseMoveEvent(&far);
   // With the preference on, the same position is kept as it came, even with a negative part.
   EXPECT_EQ(Point2I(900, -20), Canvas->getCursorPos());

   // Off, the cursor stays put.
   Canvas->setCursorON(false);
   MouseMoveEvent back;
   Canvas->processMouseMoveEvent(&back);
   EXPECT_EQ(Point2I(900, -20), Canvas->getCursorPos());
}

TEST_F(CanvasRoutingTest, TheCanvasFocusOverrideTellsTheOldResponderAndTabPrevTellsItTwice)
{
   ProbeCtrl* content = probe("content", plain, RectI(0, 0, 480, 480));
   ProbeCtrl* first = probe("first", focus, RectI(0, 0, 50, 50), content, true);
   ProbeCtrl* second = probe("second", focus, RectI(100, 0, 50, 50), content, true);
   Canvas->setContentControl(content);
   first->setFirstResponder();
   heard();
   second->setFirstResponder();
   // Only the old responder is told; the probe has no entry for gaining focus.
   EXPECT_EQ((Heard{"first lose"}), heard());
   EXPECT_TRUE(Canvas->tabPrev());
   EXPECT_EQ(Canvas->getFirstResponder(), first);
   // Going back tells the old responder twice, where setting the focus directly told it once. The
   // second notice must not take the focus from first, which the last check confirms.
   EXPECT_EQ((Heard{"second lose", "second lose"}), heard());
   EXPECT_TRUE(first->isFirstResponder());
}

TEST_F(CanvasRoutingTest, RecordsPostedThroughTheApplicationReachTheCanvas)
{
   ProbeCtrl* content = probe("content", modal, RectI(0, 0, 480, 480));
   Canvas->setContentControl(content);
   EXPECT_EQ((Heard{"content enter"}), heard());
   // Unlike the tests above, which call the canvas directly, these records take the application's
   // route through the kit's post functions.
   CanvasKit::postTouch(TouchDown, 5, 5);
   CanvasKit::postTouch(TouchUp, 5, 5);
   CanvasKit::postPointerButton(256, true);
   // Sent between press and release, so the movement is heard as a drag. The move after the
   // release is a plain one.
   CanvasKit::postPointerAxis(523, 30.0f);
   CanvasKit::postPointerButton(256, false);
   CanvasKit::postMouseMove(60, 60);
   EXPECT_EQ((Heard{"content down", "content up", "content down", "content dragged", "content up", "content move"}),
             heard());
   EXPECT_EQ(Point2I(60, 60), Canvas->getCursorPos());
}

TEST_F(CanvasRoutingTest, InputScriptTouchesAreDroppedWhileInputIsInactive)
{
   ProbeCtrl* content = probe("content", modal, RectI(0, 0, 480, 480));
   Canvas->setContentControl(content);
   heard();
   plat::InputScript script;
   char error[256];
   // Two records, a touch down and a touch up at the same point. The parse must succeed, since
   // both are taken by index below.
   ASSERT_TRUE(script.parse("@1 touch down 100,300\n@1 touch up 100,300\n", error, sizeof(error))) << error;
   // Delivers both records, lets the game process the queue and returns what the content heard.
   // The processing has to come before heard(), or records still waiting would be missed.
   auto touchTwice = [&]() {
      plat::InputScript::deliverInput(script[0]);
      plat::InputScript::deliverInput(script[1]);
      Game->processEvents();
      return heard();
   };

   eval("Canvas.setProcessInputEventActive(false);");
   EXPECT_STREQ("0", eval("return Canvas.getProcessInputEventActive();"));
   EXPECT_EQ(Heard{}, touchTwice());
   eval("Canvas.setProcessInputEventActive(false);");   // already off: stays off
   EXPECT_EQ(Heard{}, touchTwice());

   eval("Canvas.setProcessInputEventActive(true);");
   EXPECT_STREQ("1", eval("return Canvas.getProcessInputEventActive();"));
   // Exactly one down and one up: the touches dropped earlier were not kept for later.
   EXPECT_EQ((Heard{"content down", "content up"}), touchTwice());
}

namespace
{
/// A control whose wake fails (it is then deleted by the control base).
class FailingWakeCtrl : public GuiControl
{
public:
   bool onWake() override { return false; }
};
}

TEST_F(CanvasRoutingTest, AContentOrDialogWhoseWakeFailsIsNeitherMovedNorFocused)
{
   ProbeCtrl* content = probe("content", plain, RectI(0, 0, 480, 480));
   Canvas->setContentControl(content);

   FailingWakeCtrl* dialog = new FailingWakeCtrl;
   ASSERT_TRUE(dialog->registerObject());
   // The reference becomes null when the object is deleted, so it can be asked about the failed
   // dialog, where the raw pointer would dangle.
   SimObjectPtr<GuiControl> dialogRef(dialog);
   Canvas->pushDialogControl(dialog, 0);
   EXPECT_TRUE(dialogRef.isNull());
   // Only the content is left as a child; the failed dialog isn't counted.
   EXPECT_EQ(1u, Canvas->size());

   FailingWakeCtrl* other = new FailingWakeCtrl;
   ASSERT_TRUE(other->registerObject());
   SimObjectPtr<GuiControl> otherRef(other);
   Canvas->setContentControl(other);
   EXPECT_TRUE(otherRef.isNull());
   // The old content has already given way, so a failed wake leaves the canvas without any content
   // instead of bringing the old one back.
   EXPECT_EQ(nullptr, Canvas->getContentControl());
   // A frame has to run even with no content set.
   CanvasKit::runFrames(1, 16);
}

TEST_F(CanvasRoutingTest, ProfilesDeletedBeforeAnAwakeTreeLeaveAClearShutdown)
{
   ProbeCtrl* content = probe("content", plain, RectI(0, 0, 480, 480));
   probe("child", modal, RectI(0, 0, 40, 40), content, true);
   // Registered but never given to the canvas, so it isn't awake when its profile goes.
   probe("dialog", focus, RectI(0, 0, 40, 40));
   Canvas->setContentControl(content);
   Canvas->pushDialogControl(probe("dialog2", modal, RectI(0, 0, 40, 40)), 1);
   CanvasKit::runFrames(1, 16);
   // As shutdown deletes objects: the profiles (made first) go first.
   for (GuiControlProfile* p : {plain, modal, focus})
      p->deleteObject();
   // The awake controls have lost their profiles by now, and both drawing and the touch search
   // have to cope with that.
   CanvasKit::runFrames(1, 16);
   Canvas->rootScreenTouchDown(at(10, 10));
   Sim::shutdown();
   EXPECT_EQ(nullptr, Canvas);
   // Started again because the simulation must be running for whatever follows this test.
   Sim::init();
}

TEST_F(CanvasRoutingTest, APressThatDeletesTheCanvasEndsTheRouting)
{
   for (bool touch : {true, false})
   {
      SCOPED_TRACE(touch ? "touch" : "pointer");
      // The first round deletes the fixture's canvas, so the second has to create its own.
      if (!Canvas)
      {
         ASSERT_TRUE(dAtob(eval("return createCanvas(\"again\");")));
      }
      ProbeCtrl* content = probe("content", modal, RectI(0, 0, 480, 480));
      content->deleteCanvasOnDown = true;
      Canvas->setContentControl(content);
      heard();
      if (touch)
         CanvasKit::postTouch(TouchDown, 5, 5);
      else
         CanvasKit::postPointerButton(256, true);
      // The press is heard once and nothing comes after it, so the routing stopped when its canvas
      // was gone.
      EXPECT_EQ((Heard{"content down"}), heard());
      EXPECT_EQ(nullptr, Canvas);
      // Records after it reach nothing.
      CanvasKit::postTouch(TouchUp, 5, 5);
      // Frames have to run without a canvas too.
      CanvasKit::runFrames(1, 16);
   }
}
