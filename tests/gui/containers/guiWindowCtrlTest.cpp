// The window: presses, drags, title buttons, minimize slots, focus,
// cursors, a failed wake and the frame's pixels.

#include "gui/containers/guiWindowTestKit.h"

#include "gui/controls/guiTextEditCtrl.h"
#include "platform/platformInput.h"
#include "platformLinux/consoleCapture.h"

#include <vector>

namespace
{
using WindowKit::pieceColor;
using WindowKit::Recorder;

// Makes a recorder and hands it to the parent. Its bounds are in the parent's coordinates and are
// set before it is added.
Recorder* recorder(GuiControl* parent, const RectI& bounds, GuiControlProfile* profile)
{
   Recorder* r = new Recorder;
   r->mProfile = profile;
   EXPECT_TRUE(r->registerObject());
   r->resize(bounds.point, bounds.extent);
   parent->addObject(r);
   return r;
}
}

TEST_F(WindowTest, WakeSizesTheTitleFromTheCloseButton)
{
   GuiWindowCtrl* w = window(RectI(10, 10, 200, 150));
   // Piece 0, the close button's image, is 16 high and the title adds 4 to it.
   EXPECT_EQ(20, w->getTitleHeight());
   // The window had no tabable child when it woke, so it gets no place in the Ctrl-Tab order.
   EXPECT_EQ(-1, w->getTabIndex());
}

TEST_F(WindowTest, ATitlePressBringsTheWindowToTheFrontAndTheClientPressReachesTheChild)
{
   GuiWindowCtrl* w = window(RectI(10, 10, 200, 150));
   // With moving switched off, a title press has to raise the window and do nothing more.
   w->setDataField(StringTable->insert("canMove"), nullptr, "0");
   window(RectI(300, 10, 100, 100));
   Recorder* child = recorder(w, RectI(4, 30, 150, 100), frame);
   // The window added second is in front, so the check after the press cannot pass by accident.
   ASSERT_NE(desk->last(), w);

   // In the title, away from the buttons: front, not moved, not passed on.
   const Point2I title = w->localToGlobalCoord(Point2I(20, 8));
   press(title);
   EXPECT_EQ(desk->last(), w);
   CanvasKit::postMouseMove(title.x + 60, title.y + 40);
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ(Point2I(10, 10), w->getPosition());
   EXPECT_EQ(0, child->presses);

   click(w->localToGlobalCoord(Point2I(50, 60)));
   EXPECT_EQ(1, child->presses);
   // The window itself hands a client-area press to the control under it.
   GuiEvent e;
   // The same point again, but without the canvas choosing the target: the window has to find the
   // child itself, which brings the count to 2.
   e.mousePoint = w->localToGlobalCoord(Point2I(50, 60));
   w->onMouseDown(e);
   w->onMouseUp(e);
   EXPECT_EQ(2, child->presses);
}

TEST_F(WindowTest, MoveDragsStopAtTheParentsEdges)
{
   GuiWindowCtrl* w = window(RectI(100, 50, 200, 150));
   const Point2I title = w->localToGlobalCoord(Point2I(20, 8));
   press(title);
   CanvasKit::postMouseMove(title.x + 400, title.y + 10);
   // The drag asks for x 100 + 400 = 500, but a window 200 wide can go no further than 480 - 200 =
   // 280. The y of 50 + 10 = 60 is within range and taken as it is.
   EXPECT_EQ(Point2I(480 - 200, 60), w->getPosition());
   CanvasKit::postMouseMove(title.x - 300, title.y - 300);
   // Both coordinates would turn negative, at -200 and -250, and stop at 0.
   EXPECT_EQ(Point2I(0, 0), w->getPosition());
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ(Point2I(200, 150), w->getExtent());
}

TEST_F(WindowTest, ResizeDragsStopAtTheMinimumAndTheParentsSize)
{
   // The pointer stays on the canvas: a parent smaller than it shows the limit.
   desk->resize(Point2I(0, 0), Point2I(250, 200));
   GuiWindowCtrl* w = window(RectI(20, 20, 150, 100));
   w->setDataField(StringTable->insert("minExtent"), nullptr, "60 40");
   // Five pixels in from both the right and the bottom edge, where the two resize zones overlap.
   const Point2I corner = w->localToGlobalCoord(Point2I(145, 95));
   press(corner);
   CanvasKit::postMouseMove(corner.x - 500, corner.y - 500);
   EXPECT_EQ(Point2I(60, 40), w->getExtent());
   CanvasKit::postMouseMove(corner.x + 900, corner.y + 900);
   // The limit is the parent's whole size and not the room left beside the window: at 20, 20 it
   // now reaches past the parent's edges, and its position is not adjusted.
   EXPECT_EQ(Point2I(250, 200), w->getExtent());
   EXPECT_EQ(Point2I(20, 20), w->getPosition());
   CanvasKit::postPointerButton(256, false);

   // The right zone alone changes only the width.
   w->resize(Point2I(20, 20), Point2I(150, 100));
   const Point2I right = w->localToGlobalCoord(Point2I(145, 60));
   // The pointer moves 30 both ways, but only the width follows: 150 + 30 = 180.
   drag(right, right + Point2I(30, 30));
   EXPECT_EQ(Point2I(180, 100), w->getExtent());
}

TEST_F(WindowTest, TheCloseCommandRunsOnlyForAReleaseOnTheButton)
{
   GuiWindowCtrl* w = window(RectI(100, 50, 200, 150));
   w->setDataField(StringTable->insert("closeCommand"), nullptr, "$closed++;");
   Con::setVariable("$closed", "0");
   const Point2I close = centre(w, w->getCloseButton());
   press(close);
   // The button is 16 high, so 40 below its centre is well outside it. The press alone must not
   // run the command.
   release(close + Point2I(0, 40));
   EXPECT_EQ(0, Con::getIntVariable("$closed"));
   click(close);
   EXPECT_EQ(1, Con::getIntVariable("$closed"));
}

TEST_F(WindowTest, MinimizedWindowsTakeTheLowestFreeSlots)
{
   std::vector<GuiWindowCtrl*> windows;
   // The windows are 100 wide and 110 apart, so none covers another's buttons.
   for (S32 i = 0; i < 4; i++)
      windows.push_back(window(RectI(i * 110, 10, 100, 100)));
   for (S32 i = 0; i < 3; i++)
      click(centre(windows[i], windows[i]->getMinimizeButton()));
   for (S32 i = 0; i < 3; i++)
   {
      EXPECT_TRUE(windows[i]->isMinimized()) << i;
      EXPECT_EQ(i, windows[i]->getMinimizeSlot());
      // A slot takes 100 of the parent's width, a gap of 2 and a bar of 98. The bar is as high as
      // the title, 20, and its top is at 320 - 24 = 296.
      EXPECT_EQ(RectI(2 + 100 * i, 296, 98, 20), windows[i]->getBounds()) << i;
   }

   // The second comes back where it was; the next window takes its slot.
   click(centre(windows[1], windows[1]->getMinimizeButton()));
   EXPECT_FALSE(windows[1]->isMinimized());
   EXPECT_EQ(RectI(110, 10, 100, 100), windows[1]->getBounds());
   click(centre(windows[3], windows[3]->getMinimizeButton()));
   // Slots 0 and 2 are still taken, so the lowest free one is 1 and not 3; its bar starts at 2 +
   // 100 = 102.
   EXPECT_EQ(1, windows[3]->getMinimizeSlot());
   EXPECT_EQ(RectI(102, 296, 98, 20), windows[3]->getBounds());

   // A minimized window is hit as a whole.
   EXPECT_EQ(windows[0], windows[0]->findHitControl(Point2I(5, 5)));
}

TEST_F(WindowTest, ANarrowParentLetsNoWindowMinimize)
{
   // A slot needs 100, so a parent of 99 has room for none and the click must leave the window as
   // it was.
   desk->resize(Point2I(0, 0), Point2I(99, 320));
   GuiWindowCtrl* w = window(RectI(0, 10, 90, 100));
   click(centre(w, w->getMinimizeButton()));
   EXPECT_FALSE(w->isMinimized());
   EXPECT_EQ(RectI(0, 10, 90, 100), w->getBounds());
}

TEST_F(WindowTest, MaximizeAndRestoreKeepTheNormalBounds)
{
   // The buttons at the left end stay on screen when the parent shrinks.
   frame->mAlignment = GuiControlProfile::CenterJustify;
   // The alignment is set before the window is made, so its buttons are laid out at the left end
   // from the start.
   GuiWindowCtrl* w = window(RectI(300, 200, 150, 100));
   click(centre(w, w->getMaximizeButton()));
   EXPECT_TRUE(w->isMaximized());
   EXPECT_EQ(RectI(0, 0, 480, 320), w->getBounds());

   // Maximized, minimized, restored: the bounds from before maximizing.
   click(centre(w, w->getMinimizeButton()));
   EXPECT_TRUE(w->isMinimized());
   EXPECT_FALSE(w->isMaximized());
   click(centre(w, w->getMinimizeButton()));
   EXPECT_FALSE(w->isMinimized());
   EXPECT_EQ(RectI(300, 200, 150, 100), w->getBounds());

   // A restore into a parent that shrank meanwhile stays inside it.
   click(centre(w, w->getMaximizeButton()));
   desk->resize(Point2I(0, 0), Point2I(400, 250));
   click(centre(w, w->getMaximizeButton()));
   EXPECT_FALSE(w->isMaximized());
   // The old corner 300, 200 would put the window outside the smaller parent, so it is pulled back
   // to 400 - 150 = 250 and 250 - 100 = 150. The size is kept.
   EXPECT_EQ(RectI(250, 150, 150, 100), w->getBounds());
}

TEST_F(WindowTest, TitleButtonsWorkByTouch)
{
   GuiWindowCtrl* w = window(RectI(300, 200, 150, 100));
   const Point2I max = centre(w, w->getMaximizeButton());
   // No mouse move comes before the touch, so the button has to be found from the touch's own
   // position.
   CanvasKit::postTouch(1, max.x, max.y);
   CanvasKit::postTouch(2, max.x, max.y);
   EXPECT_TRUE(w->isMaximized());
   // Read only now, because maximizing changed the window's size and moved its buttons.
   const Point2I min = centre(w, w->getMinimizeButton());
   CanvasKit::postTouch(1, min.x, min.y);
   CanvasKit::postTouch(2, min.x, min.y);
   EXPECT_TRUE(w->isMinimized());
}

TEST_F(WindowTest, APressWhoseFocusChangeDeletesTheWindowTouchesNothingOfIt)
{
   // A press gives the key focus back to the control the window recorded;
   // the text edit losing it deletes the window. On the title and on the
   // close button alike, nothing of the window is touched afterwards.
   GuiControlProfile* field = make<GuiControlProfile>("Field");
   field->mCanKeyFocus = true;
   field->mModal = true;
   GuiTextEditCtrl* edit = new GuiTextEditCtrl;
   edit->mProfile = field;
   ASSERT_TRUE(edit->registerObject());
   edit->resize(Point2I(300, 250), Point2I(100, 20));
   desk->addObject(edit);
   // The edit runs this script when it loses the key focus, and the script finds the window by
   // name, so each round has to name its window Doomed.
   edit->setDataField(StringTable->insert("validate"), nullptr, "Doomed.delete();");

   for (bool onClose : {false, true})
   {
      SCOPED_TRACE(onClose ? "close button" : "title");
      GuiWindowCtrl* w = window(RectI(10, 10, 200, 150), nullptr, "Doomed");
      GuiControl* inside = new GuiControl;
      inside->mProfile = field;
      ASSERT_TRUE(inside->registerObject());
      inside->resize(Point2I(10, 30), Point2I(50, 20));
      w->addObject(inside);
      // The order matters: the window first records its own child as the focused control, then the
      // edit takes the focus. The press below sends it back to the child, and that loss sets off
      // the deletion.
      inside->setFirstResponder();
      edit->setFirstResponder();
      ASSERT_EQ(edit, Canvas->getFirstResponder());

      // The id and the point are worked out before the press, since the window must not be used
      // after it.
      const SimObjectId id = w->getId();
      const Point2I at = onClose ? centre(w, w->getCloseButton()) : w->localToGlobalCoord(Point2I(20, 8));
      CanvasKit::postTouch(1, at.x, at.y);
      CanvasKit::postTouch(2, at.x, at.y);
      EXPECT_EQ(nullptr, Sim::findObject(id));
      // The press would normally lock the mouse to the window; a lock left behind would point to a
      // deleted control.
      EXPECT_EQ(nullptr, Canvas->getMouseLockedControl());
   }
}

TEST_F(WindowTest, ButtonsSitAtTheEndTheCaptionLeavesFree)
{
   GuiWindowCtrl* w = window(RectI(0, 0, 200, 150));
   // Left justified (text offset 3 2): from the right end leftwards.
   EXPECT_EQ(RectI(181, 2, 16, 16), w->getCloseButton());
   // From the right: 200 - 3 - 16 = 181 for the close button, then steps of 18, the 16 of a button
   // and a gap of 2, to 163 and 145.
   EXPECT_EQ(RectI(163, 2, 16, 16), w->getMaximizeButton());
   EXPECT_EQ(RectI(145, 2, 16, 16), w->getMinimizeButton());

   frame->mAlignment = GuiControlProfile::CenterJustify;
   // One pixel wider, so that this is a real change of size and the buttons are read after a
   // resize under the new alignment.
   w->resize(Point2I(0, 0), Point2I(201, 150));
   EXPECT_EQ(RectI(3, 2, 16, 16), w->getCloseButton());
   // From the left end the minimize button comes before the maximize button, the reverse of the
   // order in which they follow the close button on the right.
   EXPECT_EQ(RectI(21, 2, 16, 16), w->getMinimizeButton());
   EXPECT_EQ(RectI(39, 2, 16, 16), w->getMaximizeButton());
}

TEST_F(WindowTest, CtrlTabPassesBetweenWindowsAndTabWrapsInside)
{
   GuiControlProfile* field = make<GuiControlProfile>("Field");
   field->mTabable = true;
   field->mCanKeyFocus = true;
   // Makes a small focusable control in the given parent. Only y differs between calls, so
   // children of one window stack without overlapping.
   auto tabable = [&](GuiControl* parent, S32 y) {
      GuiControl* c = new GuiControl;
      c->mProfile = field;
      EXPECT_TRUE(c->registerObject());
      c->resize(Point2I(10, y), Point2I(50, 20));
      parent->addObject(c);
      return c;
   };
   // Windows built off screen, so their children are there when they wake.
   GuiWindowCtrl* a = new GuiWindowCtrl;
   GuiWindowCtrl* b = new GuiWindowCtrl;
   GuiControl* a1 = nullptr;
   GuiControl* a2 = nullptr;
   GuiControl* b1 = nullptr;
   for (GuiWindowCtrl* w : {a, b})
   {
      w->mProfile = frame;
      ASSERT_TRUE(w->registerObject());
      w->resize(Point2I(w == a ? 0 : 240, 0), Point2I(200, 200));
      GuiControl* first = tabable(w, 30);
      (w == a ? a1 : b1) = first;
      if (w == a)
         a2 = tabable(w, 60);
      desk->addObject(w);
   }
   // A field outside both windows, as a trap for a tab order that leaves the window.
   tabable(desk, 250);
   // Ctrl-Tab follows these numbers, so the key checks below mean nothing unless both windows got
   // one when they woke.
   ASSERT_EQ(0, a->getTabIndex());
   ASSERT_EQ(1, b->getTabIndex());

   a1->setFirstResponder();
   ASSERT_EQ(a1, Canvas->getFirstResponder());
   CanvasKit::postKey(1, 2, 0x04);
   EXPECT_EQ(b1, Canvas->getFirstResponder());
   EXPECT_EQ(b, desk->last());
   CanvasKit::postKey(1, 2, 0x04);
   // The second window is the last in the order, so the next step wraps to the first and raises it
   // again.
   EXPECT_EQ(a1, Canvas->getFirstResponder());
   EXPECT_EQ(a, desk->last());

   // Tab and Shift-Tab wrap inside the window, never reaching the desk's field.
   a2->setFirstResponder();
   CanvasKit::postKey(1, 2);
   EXPECT_EQ(a1, Canvas->getFirstResponder());
   CanvasKit::postKey(1, 2, 0x01);
   EXPECT_EQ(a2, Canvas->getFirstResponder());
}

TEST_F(WindowTest, ResizeZonesPushTheirCursorOnceAndPopOutside)
{
   CursorManager cursors;
   cursors.pushCursor(Input::CursorArrow);
   // The shared manager is swapped for a local one, so the stack starts with the arrow alone and
   // its size can be counted.
   CursorManager* saved = Input::smCursorManager;
   Input::smCursorManager = &cursors;
   GuiControl::smCursorChanged = -1;

   GuiWindowCtrl* w = window(RectI(100, 50, 200, 150));
   // The window spans 100 to 300 by 50 to 200, so x 295 and y 195 are in its edge zones. The
   // second step stays in the same zone and must not push again; the last one jumps from the
   // corner straight out of the window.
   struct Step
   {
      Point2I at;
      S32 top;
   } steps[] = {
      {{150, 195}, Input::CursorResizeHorz}, {{150, 196}, Input::CursorResizeHorz},
      {{295, 100}, Input::CursorResizeVert}, {{295, 195}, Input::CursorResizeNWSE},
      {{150, 100}, Input::CursorArrow},      {{295, 195}, Input::CursorResizeNWSE},
      {{420, 280}, Input::CursorArrow},
   };
   for (const Step& s : steps)
   {
      CanvasKit::postMouseMove(s.at.x, s.at.y);
      CanvasKit::runFrames(2, 10);
      EXPECT_EQ(s.top, cursors.getTopCursor()) << s.at.x << "," << s.at.y;
      // One entry is the arrow alone, two are the arrow and one resize cursor. Going from one zone
      // to another must therefore replace the cursor and not stack a second one.
      EXPECT_EQ(s.top == Input::CursorArrow ? 1u : 2u, cursors.size()) << s.at.x << "," << s.at.y;
   }
   (void)w;
   // Put back before the local manager goes out of scope. The loop uses EXPECT only, so a failed
   // step cannot skip this.
   Input::smCursorManager = saved;
   GuiControl::smCursorChanged = -1;
}

TEST_F(WindowTest, AProfileWithTooFewPiecesFailsTheWakeAndTheWindowGoes)
{
   // 22 pieces are one short of the 23 that the frame needs.
   frame = frameProfile("Short", 22);
   FileTests::ConsoleCapture capture;
   GuiWindowCtrl* w = new GuiWindowCtrl;
   w->mProfile = frame;
   // Registered by name, because after the failed wake the pointer is dead and only a lookup can
   // tell whether the window still exists.
   ASSERT_TRUE(w->registerObject("ShortWindow"));
   // Adding to the awake desk wakes the window. The wake fails, and the window is deleted within
   // this call.
   desk->addObject(w);
   EXPECT_EQ(nullptr, Sim::findObject("ShortWindow"));
   EXPECT_TRUE(capture.contains("error: GuiControl::awaken: failed onWake for obj: ShortWindow"));
   EXPECT_EQ(0u, desk->size());
   CanvasKit::runFrames(1, 10);
}

TEST_F(WindowTest, FramePiecesFollowTheFocusAndTheButtons)
{
   GuiControlProfile* field = make<GuiControlProfile>("Field");
   field->mTabable = true;
   field->mCanKeyFocus = true;
   GuiWindowCtrl* w = window(RectI(20, 20, 200, 150));
   GuiWindowCtrl* other = window(RectI(250, 20, 200, 150));
   Recorder* inOther = recorder(other, RectI(10, 40, 50, 20), field);
   Recorder* inside = recorder(w, RectI(10, 40, 50, 20), field);

   // Title left piece at the window's top left; client fill inside.
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(pieceColor(12), CanvasKit::readPixel(22, 30));   // no focus
   EXPECT_EQ(frame->mFillColor, CanvasKit::readPixel(120, 150));
   // The window ends at y 170 and the bottom pieces are 4 high, so y 168 lies in the bottom edge,
   // and x 218 in the corner piece.
   EXPECT_EQ(pieceColor(21), CanvasKit::readPixel(120, 168));
   EXPECT_EQ(pieceColor(22), CanvasKit::readPixel(218, 168));
   inside->setFirstResponder();
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(pieceColor(12), CanvasKit::readPixel(22, 30));
   inOther->setFirstResponder();
   CanvasKit::runFrames(1, 10);
   // The focus is now inside the other window, so this title switches from piece 12 to 15, while
   // the other one shows 13, the right-hand piece of a focused title.
   EXPECT_EQ(pieceColor(15), CanvasKit::readPixel(22, 30));
   EXPECT_EQ(pieceColor(13), CanvasKit::readPixel(252 + 200 - 4, 30));

   // The close button looks pressed only while held with the cursor on it.
   const Point2I close = centre(w, w->getCloseButton());
   EXPECT_EQ(pieceColor(0), CanvasKit::readPixel(close.x, close.y));
   press(close);
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(pieceColor(1), CanvasKit::readPixel(close.x, close.y));
   // Moved off with the button still held: the image goes back to the released one before any
   // release comes.
   CanvasKit::postMouseMove(close.x, close.y + 60);
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(pieceColor(0), CanvasKit::readPixel(close.x, close.y));
   CanvasKit::postPointerButton(256, false);

   // Minimized, the window draws no children.
   EXPECT_GT(CanvasKit::countPixels(RectI(20, 20, 200, 150), inside->fill), 0);
   click(centre(w, w->getMinimizeButton()));
   ASSERT_TRUE(w->isMinimized());
   CanvasKit::runFrames(1, 10);
   // Both recorders have the same fill colour, so the pixels in the other window's area are
   // subtracted; what is left could only come from the minimized window's child.
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, 0, 480, 320), inside->fill) -
                   CanvasKit::countPixels(RectI(250, 20, 200, 150), inside->fill));
}

TEST_F(WindowTest, AWindowSwitchedToAShortProfileDrawsAsALabel)
{
   // Named so that the script below can reach it.
   GuiWindowCtrl* w = window(RectI(20, 20, 200, 150), nullptr, "Win");
   w->setText("Caption");
   // Only created here; the window keeps its full profile until the script switches it.
   frameProfile("Short", 22);
   CanvasKit::runFrames(1, 10);
   EXPECT_GT(CanvasKit::countPixels(RectI(20, 20, 200, 150), pieceColor(12)), 0);
   Con::evaluate("Win.setProfile(Short);", false);
   // Unlike a short profile at wake time, a switch while awake does not cost the window its life:
   // it draws its caption in white and neither frame nor fill.
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(20, 20, 200, 150), pieceColor(12)));
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(20, 20, 200, 150), frame->mFillColor));
   EXPECT_GT(CanvasKit::countPixels(RectI(20, 20, 200, 150), ColorI(255, 255, 255, 255)), 0);
}

TEST_F(WindowTest, AHiddenInactiveOrSleepingWindowSwallowsKeys)
{
   GuiWindowCtrl* w = window(RectI(10, 10, 200, 150));
   GuiEvent key;
   key.keyCode = 30;
   // The baseline: an active, visible and awake window lets this key pass, so the true results
   // below come from the changed state alone.
   EXPECT_FALSE(w->onKeyDown(key));
   w->setActive(false);
   EXPECT_TRUE(w->onKeyDown(key));
   // Each state is undone before the next is tried, so only one reason applies at a time.
   w->setActive(true);
   w->setVisible(false);
   EXPECT_TRUE(w->onKeyDown(key));
   w->setVisible(true);
   // Taking the window off the desk puts it to sleep without deleting it.
   desk->removeObject(w);
   EXPECT_FALSE(w->isAwake());
   EXPECT_TRUE(w->onKeyDown(key));
   // No parent owns the window any more, so it has to be deleted here.
   w->deleteObject();
}
