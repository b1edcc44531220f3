// The scroll control: layout of the view and bars, scrolling by script,
// rectangle and region, held arrows and pages, thumb drags, the wheel,
// keys, the hit test, and the bars' pixels.

#include "gui/containers/guiScrollCtrlTestKit.h"

#include "platform/platformProcess.h"

namespace
{
using ScrollKit::pieceColor;

// One row of the layout table: bar modes, content size and child margin go in, the expected bar
// flags and view rectangle come out.
struct SizesCase
{
   const char* name;
   const char* hBar;
   const char* vBar;
   Point2I content;
   Point2I margin;
   // Shown and enabled are separate answers. A bar is shown by its mode or by need, but enabled
   // when the content is larger than the view, so "always off" with 400 x 400 content is hidden on
   // both axes yet enabled on both.
   bool hShown, vShown, hEnabled, vEnabled;
   // In the control's coordinates, inside the border, the bars and the margin.
   Point2I viewPos, viewExt;
};

/// A parent that records the keys it is handed.
class KeyRecorder : public GuiControl
{
public:
   std::vector<U8> keys;
   // Returning true reports the key as handled, so a key the scroll control passes up ends here
   // and stays in the list in order of arrival.
   bool onKeyDown(const GuiEvent& event) override
   {
      keys.push_back(event.keyCode);
      return true;
   }
};

GuiEvent keyEvent(U8 code)
{
   GuiEvent e;
   e.keyCode = code;
   return e;
}
}

// The numbers come from a 200 x 200 control with a one-pixel border: 198 remains inside, 182
// beside a 16-pixel bar. In "vertical brings horizontal" the 190-wide content fits 198, but the
// vertical bar cuts the width to 182, so a horizontal bar is needed too. A margin of 5 moves the
// view to 6 and takes 10 from each extent, 198 to 188 or 182 to 172.
TEST_F(ScrollCtrlTest, ComputeSizesLaysOutTheViewAndBars)
{
   GuiControlProfile* bars = barProfile("Bars");
   const SizesCase cases[] = {
      {"vertical only", "dynamic", "dynamic", {100, 400}, {0, 0}, false, true, false, true, {1, 1}, {182, 198}},
      {"vertical brings horizontal", "dynamic", "dynamic", {190, 400}, {0, 0}, true, true, true, true, {1, 1},
       {182, 182}},
      {"both dynamic, small content", "dynamic", "dynamic", {100, 100}, {0, 0}, false, false, false, false, {1, 1},
       {198, 198}},
      {"always on", "alwaysOn", "alwaysOn", {100, 100}, {0, 0}, true, true, false, false, {1, 1}, {182, 182}},
      {"always off", "alwaysOff", "alwaysOff", {400, 400}, {0, 0}, false, false, true, true, {1, 1}, {198, 198}},
      {"margin", "alwaysOff", "alwaysOff", {100, 100}, {5, 5}, false, false, false, false, {6, 6}, {188, 188}},
      {"margin with bars", "alwaysOn", "alwaysOn", {400, 400}, {5, 5}, true, true, true, true, {6, 6}, {172, 172}},
   };
   for (const SizesCase& c : cases)
   {
      GuiScrollCtrl* s = scroll(bars, c.content, c.hBar, c.vBar);
      s->setDataField(StringTable->insert("childMargin"), nullptr, avar("%d %d", c.margin.x, c.margin.y));
      // The margin is set after the kit has laid the control out. Going to 201 and back makes both
      // calls a real change of extent, so the sizes checked below belong to a layout done with the
      // margin in place.
      s->resize(s->getPosition(), Point2I(201, 200));
      s->resize(s->getPosition(), Point2I(200, 200));
      EXPECT_EQ(16, s->getBarThickness()) << c.name;
      EXPECT_EQ(c.hShown, s->isHBarShown()) << c.name;
      EXPECT_EQ(c.vShown, s->isVBarShown()) << c.name;
      EXPECT_EQ(c.hEnabled, s->isHBarEnabled()) << c.name;
      EXPECT_EQ(c.vEnabled, s->isVBarEnabled()) << c.name;
      EXPECT_EQ(c.viewPos, s->getViewPosition()) << c.name;
      EXPECT_EQ(c.viewExt, s->getViewExtent()) << c.name;
      // Each case deletes its control, as otherwise the next one would be placed over it at the
      // same spot under the root.
      s->deleteObject();
   }
}

// The vertical parts must join without a gap: the arrow covers rows 1 to 16, the track 17 to 165,
// and the down arrow starts at 166. Along the bottom the track covers 17 to 166 and the right
// arrow starts at 167, so the two tracks differ in length by one pixel, 149 against 150.
TEST_F(ScrollCtrlTest, BarRectanglesFollowTheBorderThicknessAndArrows)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(400, 400), "alwaysOn", "alwaysOn");
   EXPECT_EQ(RectI(183, 1, 16, 16), s->getUpArrowRect());
   EXPECT_EQ(RectI(183, 166, 16, 16), s->getDownArrowRect());
   EXPECT_EQ(RectI(183, 17, 16, 149), s->getVTrackRect());
   EXPECT_EQ(RectI(1, 182, 16, 16), s->getLeftArrowRect());
   EXPECT_EQ(RectI(167, 182, 16, 16), s->getRightArrowRect());
   EXPECT_EQ(RectI(17, 182, 150, 16), s->getHTrackRect());
   // Region edges: left and top inside, right and bottom outside.
   EXPECT_EQ(GuiScrollCtrl::UpArrow, s->findHitRegion(Point2I(183, 1)));
   // Column 198 is the last inside the bar (183 + 16 = 199 is already out) and row 17 the first of
   // the track, where the thumb stands while nothing is scrolled.
   EXPECT_EQ(GuiScrollCtrl::VertThumb, s->findHitRegion(Point2I(198, 17)));
   EXPECT_EQ(GuiScrollCtrl::None, s->findHitRegion(Point2I(199, 5)));
   EXPECT_EQ(GuiScrollCtrl::DownPage, s->findHitRegion(Point2I(190, 160)));
   EXPECT_EQ(GuiScrollCtrl::RightArrow, s->findHitRegion(Point2I(170, 190)));
   EXPECT_EQ(GuiScrollCtrl::None, s->findHitRegion(Point2I(50, 50)));
}

TEST_F(ScrollCtrlTest, ShrunkContentMovesBackToTheView)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(400, 400), "alwaysOff", "alwaysOff");
   // 202 is the furthest scroll here, 400 less the 198 of the view, so the content starts from its
   // lower limit before it shrinks.
   s->scrollTo(150, 202);
   EXPECT_EQ(Point2I(1 - 150, 1 - 202), content(s)->getPosition());
   content(s)->resize(content(s)->getPosition(), Point2I(100, 100));
   EXPECT_EQ(Point2I(1, 1), content(s)->getPosition());
   EXPECT_EQ(Point2I(0, 0), s->getScrollPosition());
   EXPECT_FALSE(s->isVBarEnabled());

   // Content pushed right of the view comes back to its left edge.
   content(s)->resize(Point2I(40, 30), Point2I(300, 300));
   EXPECT_EQ(Point2I(1, 1), content(s)->getPosition());
}

// The four calls build on each other, since the smallest scroll depends on where the last one
// ended. After the second the view covers rows 20 to 217, which is why the third rectangle, rows
// 30 to 69, moves nothing.
TEST_F(ScrollCtrlTest, ScrollRectVisibleMakesTheSmallestScroll)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(1000, 1000), "alwaysOff", "alwaysOff");
   s->scrollTo(0, 0);
   // Below the view: just enough to show its bottom.
   s->scrollRectVisible(RectI(10, 300, 50, 40));
   EXPECT_EQ(Point2I(0, 340 - 198), s->getScrollPosition());
   // Above the view: its top aligns.
   s->scrollRectVisible(RectI(10, 20, 50, 40));
   EXPECT_EQ(Point2I(0, 20), s->getScrollPosition());
   // Inside: nothing.
   s->scrollRectVisible(RectI(10, 30, 50, 40));
   EXPECT_EQ(Point2I(0, 20), s->getScrollPosition());
   // Larger than the view: its top-left corner aligns.
   s->scrollRectVisible(RectI(300, 500, 400, 400));
   EXPECT_EQ(Point2I(300, 500), s->getScrollPosition());
}

// A line is 30 pixels and a page is the view less one line, 198 - 30 = 168, so a row of the old
// page stays in sight. The expected positions add up from step to step: 30, then 198, then back to
// 168 and 0, and the same along x.
TEST_F(ScrollCtrlTest, RegionsStepByLinesAndPages)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(1000, 1000), "alwaysOff", "alwaysOff");
   const struct
   {
      GuiScrollCtrl::Region region;
      Point2I expect;
   } steps[] = {
      {GuiScrollCtrl::DownArrow, {0, 30}},   {GuiScrollCtrl::DownPage, {0, 30 + 168}},
      {GuiScrollCtrl::UpArrow, {0, 168}},    {GuiScrollCtrl::UpPage, {0, 0}},
      {GuiScrollCtrl::RightPage, {168, 0}},  {GuiScrollCtrl::RightArrow, {198, 0}},
      {GuiScrollCtrl::LeftArrow, {168, 0}},  {GuiScrollCtrl::LeftPage, {0, 0}},
      {GuiScrollCtrl::VertThumb, {0, 0}},    {GuiScrollCtrl::None, {0, 0}},
   };
   for (const auto& step : steps)
   {
      s->autoScroll(step.region);
      EXPECT_EQ(step.expect, s->getScrollPosition()) << step.region;
   }
   // A disabled bar does not scroll.
   content(s)->resize(Point2I(1, 1), Point2I(1000, 100));
   s->scrollByRegion(GuiScrollCtrl::DownArrow);
   EXPECT_EQ(0, s->getScrollPosition().y);
}

// The press itself scrolls one line at once; what is timed here are the repeats that follow while
// the finger stays down.
TEST_F(ScrollCtrlTest, AHeldArrowRepeatsAfterHalfASecondThenEveryTwentyMilliseconds)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(100, 3000), "alwaysOff", "dynamic");
   CanvasKit::runFrames(1, 10);
   // Taken before the press, so the times recorded below count from it. Frames of 10 ms set how
   // finely a change can be placed.
   const U32 t0 = Platform::getVirtualMilliseconds();
   // The down arrow is at (183, 182) in the control, (193, 192) on the canvas.
   CanvasKit::postTouch(1, 200, 200);
   EXPECT_EQ(30, s->getScrollPosition().y);

   std::vector<std::pair<U32, S32>> changes;
   S32 last = 30;
   while (Platform::getVirtualMilliseconds() - t0 < 650)
   {
      CanvasKit::runFrames(1, 10);
      if (s->getScrollPosition().y != last)
      {
         last = s->getScrollPosition().y;
         changes.push_back({Platform::getVirtualMilliseconds() - t0, last});
      }
   }
   // At least four rather than exactly four: the last frame of the loop can end at 650 ms, where a
   // fifth repeat may already be recorded.
   ASSERT_GE(changes.size(), 4u);
   // Seen in 10 ms frames, the first repeat lands at 530 ms and the later ones 30 ms apart, one
   // line of 30 pixels each.
   EXPECT_EQ(std::make_pair(530u, 60), changes[0]);
   EXPECT_EQ(std::make_pair(560u, 90), changes[1]);
   EXPECT_EQ(std::make_pair(590u, 120), changes[2]);
   EXPECT_EQ(std::make_pair(620u, 150), changes[3]);

   // The lift stops it.
   CanvasKit::postTouch(2, 200, 200);
   const S32 held = s->getScrollPosition().y;
   // 300 ms is enough to show a repeat that was still running, because the delay before the first
   // one has already passed. The checks after a new press run 600 ms instead, to get beyond that
   // delay.
   CanvasKit::runFrames(10, 30);
   EXPECT_EQ(held, s->getScrollPosition().y);

   // So does the first move of a finger, even on the arrow.
   CanvasKit::postTouch(1, 200, 200);
   EXPECT_EQ(held + 30, s->getScrollPosition().y);
   CanvasKit::postTouch(3, 201, 200);
   CanvasKit::runFrames(60, 10);
   EXPECT_EQ(held + 30, s->getScrollPosition().y);
   CanvasKit::postTouch(2, 201, 200);

   // And a finger lifted off the control, where another control gets the lift.
   GuiControlProfile* modal = make<GuiControlProfile>("Modal");
   modal->mModal = true;
   // With a modal profile the root can be hit, so the lift at (400, 400) goes to it. The scroll
   // control has to stop repeating and give up the mouse lock without receiving that lift itself.
   root->mProfile = modal;
   CanvasKit::postTouch(1, 200, 200);
   CanvasKit::postTouch(2, 400, 400);
   const S32 lifted = s->getScrollPosition().y;
   CanvasKit::runFrames(60, 10);
   EXPECT_EQ(lifted, s->getScrollPosition().y);
   EXPECT_FALSE(s->isMouseLocked());
}

// The content is 30000 high so that the thumb hardly moves: after four pages, 672 pixels, it has
// gone about 3 pixels down its track. With shorter content it could reach the pointer, which would
// then no longer be over the page area.
TEST_F(ScrollCtrlTest, PagesRepeatEveryTwoHundredMillisecondsAndPauseOffTheArea)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(100, 30000), "alwaysOff", "dynamic");
   CanvasKit::runFrames(1, 10);
   // The page-down area of the track, below the thumb.
   CanvasKit::postMouseMove(200, 160);
   CanvasKit::postPointerButton(256, true);
   const S32 page = 198 - 30;
   EXPECT_EQ(page, s->getScrollPosition().y);
   CanvasKit::runFrames(70, 10);   // 700 ms: not yet
   EXPECT_EQ(page, s->getScrollPosition().y);
   // The delay has to be exceeded, not just reached: nothing at 700 ms, a page at 710. The later
   // repeats behave alike, with nothing after 200 ms and a page after 210.
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(2 * page, s->getScrollPosition().y);
   CanvasKit::runFrames(20, 10);
   EXPECT_EQ(2 * page, s->getScrollPosition().y);
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(3 * page, s->getScrollPosition().y);

   // Off the pressed area the repeat pauses...
   CanvasKit::postMouseMove(100, 100);
   CanvasKit::runFrames(50, 10);
   EXPECT_EQ(3 * page, s->getScrollPosition().y);
   // ...and resumes on return.
   CanvasKit::postMouseMove(200, 160);
   // One frame is enough on return, as the 500 ms spent off the area already exceed the repeat
   // time.
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(4 * page, s->getScrollPosition().y);
   CanvasKit::postPointerButton(256, false);
   CanvasKit::runFrames(50, 10);
   EXPECT_EQ(4 * page, s->getScrollPosition().y);
}

// The thumb can travel 166 - 32 = 134 pixels while the content travels 3000 - 198 = 2802. Moving
// the pointer 67, half the way, scrolls 1401 and leaves the thumb at 17 + 67 = 84.
TEST_F(ScrollCtrlTest, TheContentFollowsADraggedThumbWithinTheTolerance)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(100, 3000), "alwaysOff", "dynamic");
   // Track (183, 17, 16, 166); thumb 32 long at 17.
   ASSERT_EQ(RectI(183, 17, 16, 166), s->getVTrackRect());
   ASSERT_EQ(32, s->getVThumbSize());
   ASSERT_EQ(17, s->getVThumbPos());
   // The grab is 5 pixels below the thumb's top. That offset has to be kept during the drag, or
   // the thumb would jump to the pointer on the first move.
   CanvasKit::postMouseMove(10 + 190, 10 + 22);
   CanvasKit::postPointerButton(256, true);
   EXPECT_EQ(0, s->getScrollPosition().y);

   CanvasKit::postMouseMove(10 + 190, 10 + 22 + 67);
   EXPECT_EQ((3000 - 198) * 67 / (166 - 32), s->getScrollPosition().y);
   EXPECT_EQ(17 + 67, s->getVThumbPos());

   // 130 px beside the track is still near; 131 is not, and the drag start comes back.
   CanvasKit::postMouseMove(10 + 183 - 130, 10 + 22 + 33);
   // 2802 * 33 / 134 is 690 in whole numbers. It is worked out from the start of the drag, not
   // from the 1401 of the move before.
   EXPECT_EQ((3000 - 198) * 33 / (166 - 32), s->getScrollPosition().y);
   CanvasKit::postMouseMove(10 + 183 - 131, 10 + 22 + 33);
   EXPECT_EQ(0, s->getScrollPosition().y);
   CanvasKit::postPointerButton(256, false);
}

// The track is 65 - 2 for the border - 32 for the arrows = 31 long. The thumb is cut to that
// length and has no room to travel, so the step from pointer to scroll position would divide by
// zero unless this case is kept apart.
TEST_F(ScrollCtrlTest, AThumbThatFillsItsTrackStaysInItAndDragsNothing)
{
   // A 65-high control: the track is 31 long, shorter than the 32 of the caps.
   GuiScrollCtrl* s =
      scroll(barProfile("Bars"), Point2I(100, 400), "alwaysOff", "dynamic", Point2I(200, 65));
   ASSERT_EQ(31, s->getVTrackRect().extent.y);
   EXPECT_EQ(31, s->getVThumbSize());
   EXPECT_EQ(17, s->getVThumbPos());
   s->scrollTo(0, 100);
   EXPECT_EQ(17, s->getVThumbPos());

   s->scrollTo(0, 0);
   CanvasKit::postMouseMove(10 + 190, 10 + 20);
   CanvasKit::postPointerButton(256, true);
   CanvasKit::postMouseMove(10 + 190, 10 + 40);
   EXPECT_EQ(0, s->getScrollPosition().y);
   CanvasKit::postPointerButton(256, false);

   // A control smaller than its border and bars scrolls by one-pixel pages.
   GuiScrollCtrl* tiny = scroll(barProfile("Tiny"), Point2I(100, 400), "alwaysOff", "alwaysOn", Point2I(10, 10));
   // 10 - 2 - 16 leaves a view width of -8. The view is 8 high, and a page of 8 - 30 would be
   // negative and scroll the wrong way, so a page is held to at least one pixel.
   EXPECT_LT(tiny->getViewExtent().x, 0);
   tiny->scrollByRegion(GuiScrollCtrl::DownPage);
   EXPECT_EQ(1, tiny->getScrollPosition().y);
}

// Inner content of 258 in a view of 198 leaves 60 pixels to scroll, exactly two wheel rows of 30.
// The third turn therefore finds the inner control at its end and has to move the outer one.
TEST_F(ScrollCtrlTest, TheWheelScrollsRowsOrPagesThenPassesToTheParent)
{
   GuiControlProfile* bars = barProfile("Bars");
   GuiScrollCtrl* outer = scroll(bars, Point2I(100, 1000), "alwaysOff", "dynamic", Point2I(300, 300));
   GuiScrollCtrl* inner = new GuiScrollCtrl;
   inner->mProfile = bars;
   ASSERT_TRUE(inner->registerObject());
   inner->resize(Point2I(0, 0), Point2I(200, 200));
   inner->setDataField(StringTable->insert("vScrollBar"), nullptr, "dynamic");
   inner->setDataField(StringTable->insert("hScrollBar"), nullptr, "alwaysOff");
   GuiControl* innerContent = new GuiControl;
   ASSERT_TRUE(innerContent->registerObject());
   innerContent->resize(Point2I(0, 0), Point2I(100, 258));
   inner->addObject(innerContent);
   content(outer)->addObject(inner);
   inner->scrollTo(0, 0);
   ASSERT_EQ(258 - 198, inner->getContentExtent().y - inner->getViewExtent().y);

   CanvasKit::postMouseMove(60, 60);
   CanvasKit::postWheel(-1);
   EXPECT_EQ(30, inner->getScrollPosition().y);
   EXPECT_EQ(0, outer->getScrollPosition().y);
   CanvasKit::postWheel(-1);
   EXPECT_EQ(60, inner->getScrollPosition().y);
   // At the end the outer control moves instead.
   CanvasKit::postWheel(-1);
   EXPECT_EQ(60, inner->getScrollPosition().y);
   EXPECT_EQ(30, outer->getScrollPosition().y);

   GuiEvent ctrl;
   // With this modifier the wheel moves a page instead of a row. The outer view is 298 high, so
   // the page is 268 and the position goes from 30 to 298; the plain turn up then takes off 30.
   ctrl.modifier = 0x04;
   EXPECT_TRUE(outer->onMouseWheelDown(ctrl));
   EXPECT_EQ(30 + 298 - 30, outer->getScrollPosition().y);
   EXPECT_TRUE(outer->onMouseWheelUp(GuiEvent()));
   EXPECT_EQ(298 - 30, outer->getScrollPosition().y);

   outer->setVisible(false);
   // A hidden control must refuse the wheel by returning false as well as stay where it is.
   EXPECT_FALSE(outer->onMouseWheelUp(GuiEvent()));
   EXPECT_EQ(298 - 30, outer->getScrollPosition().y);
}

// The positions add up through the table: 11 and 12 move a page of 168 down and up, 18 and 16 a
// line down and up, 17 and 15 a line right and left.
TEST_F(ScrollCtrlTest, KeysScrollByRegionsOrReachTheParent)
{
   KeyRecorder* parent = new KeyRecorder;
   ASSERT_TRUE(parent->registerObject());
   root->addObject(parent);
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(1000, 1000), "alwaysOff", "alwaysOff", Point2I(200, 200),
                             parent);
   const struct
   {
      U8 key;
      Point2I expect;
   } keys[] = {{11, {0, 168}}, {18, {0, 198}}, {12, {0, 30}}, {16, {0, 0}}, {17, {30, 0}}, {15, {0, 0}}};
   for (const auto& k : keys)
   {
      EXPECT_TRUE(s->onKeyDown(keyEvent(k.key)));
      EXPECT_EQ(k.expect, s->getScrollPosition()) << (int)k.key;
   }
   EXPECT_TRUE(parent->keys.empty());
   // Key 13 has no region here and goes to the parent. Key 11 scrolled a moment ago, but with
   // willFirstRespond off it goes up as well, so the recorder ends with both, in that order.
   s->onKeyDown(keyEvent(13));
   s->setDataField(StringTable->insert("willFirstRespond"), nullptr, "0");
   s->onKeyDown(keyEvent(11));
   EXPECT_EQ(Point2I(0, 0), s->getScrollPosition());
   EXPECT_EQ((std::vector<U8>{13, 11}), parent->keys);
}

TEST_F(ScrollCtrlTest, TheBorderAndBarsHitTheScrollControl)
{
   GuiControlProfile* modal = make<GuiControlProfile>("Modal");
   // Modal content can be hit itself, so the answers on the border and bars show that the scroll
   // control claims those strips before its child is asked.
   modal->mModal = true;
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(400, 400), "alwaysOn", "alwaysOn");
   content(s)->mProfile = modal;
   EXPECT_EQ(s, s->findHitControl(Point2I(0, 50)));
   EXPECT_EQ(s, s->findHitControl(Point2I(50, 0)));
   EXPECT_EQ(s, s->findHitControl(Point2I(190, 50)));
   EXPECT_EQ(s, s->findHitControl(Point2I(50, 185)));
   EXPECT_EQ(content(s), s->findHitControl(Point2I(50, 50)));

   // Without a profile the border is one pixel, as in the layout.
   GuiScrollCtrl* bare = new GuiScrollCtrl;
   ASSERT_TRUE(bare->registerObject());
   EXPECT_EQ(bare, bare->findHitControl(Point2I(0, 5)));
   EXPECT_EQ(bare, bare->findHitControl(Point2I(199, 5)));
}

// The up arrow is used because the content already stands at the top: the press changes the piece
// drawn, from 0 to 1 and back, while the position stays 0.
TEST_F(ScrollCtrlTest, TheArrowsShowTheirPressedAndDisabledPieces)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(100, 3000), "alwaysOff", "dynamic");
   CanvasKit::runFrames(1, 10);
   // Up arrow at (183, 1) in the control.
   EXPECT_EQ(pieceColor(0), CanvasKit::readPixel(10 + 190, 10 + 8));
   CanvasKit::postTouch(1, 10 + 190, 10 + 8);
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(pieceColor(1), CanvasKit::readPixel(10 + 190, 10 + 8));
   CanvasKit::postTouch(2, 10 + 190, 10 + 8);
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(pieceColor(0), CanvasKit::readPixel(10 + 190, 10 + 8));
   EXPECT_EQ(0, s->getScrollPosition().y);
}

TEST_F(ScrollCtrlTest, ADisabledBarShowsItsDisabledPiecesAndTheCorner)
{
   scroll(barProfile("Bars"), Point2I(100, 100), "alwaysOn", "alwaysOn");
   CanvasKit::runFrames(1, 10);
   const S32 x = 10 + 183;
   EXPECT_EQ(256, CanvasKit::countPixels(RectI(x, 10 + 1, 16, 16), pieceColor(2)));
   // Piece 17 fills all 149 rows between the arrows, which also proves that a disabled bar draws
   // no thumb.
   EXPECT_EQ(16 * (166 - 17), CanvasKit::countPixels(RectI(x, 10 + 17, 16, 166 - 17), pieceColor(17)));
   EXPECT_EQ(256, CanvasKit::countPixels(RectI(x, 10 + 166, 16, 16), pieceColor(5)));
   EXPECT_EQ(256, CanvasKit::countPixels(RectI(10 + 1, 10 + 182, 16, 16), pieceColor(20)));
   EXPECT_EQ(256, CanvasKit::countPixels(RectI(10 + 167, 10 + 182, 16, 16), pieceColor(23)));
   // The corner at the right arrow's right end.
   EXPECT_EQ(256, CanvasKit::countPixels(RectI(10 + 183, 10 + 182, 16, 16), pieceColor(36)));
}

// The position is cut to a whole number: 1000 * 134 / 2802 gives 47, plus 17 for the start of the
// track makes 64. The two caps then cover rows 64 to 95 of the control.
TEST_F(ScrollCtrlTest, TheThumbCapsSitAtTheComputedPosition)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(100, 3000), "alwaysOff", "dynamic");
   s->scrollTo(0, 1000);
   const S32 pos = 1000 * (166 - 32) / (3000 - 198) + 17;
   ASSERT_EQ(pos, s->getVThumbPos());
   CanvasKit::runFrames(1, 10);
   const S32 x = 10 + 183;
   EXPECT_EQ(256, CanvasKit::countPixels(RectI(x, 10 + pos, 16, 16), pieceColor(6)));
   EXPECT_EQ(256, CanvasKit::countPixels(RectI(x, 10 + pos + 16, 16, 16), pieceColor(12)));
   // The rows directly above and below the caps must show the track, so the thumb is exactly 32
   // long. That leaves no room for the middle piece 9, whose colour must not appear on the canvas.
   EXPECT_EQ(pieceColor(15), CanvasKit::readPixel(x + 8, 10 + pos - 1));
   EXPECT_EQ(pieceColor(15), CanvasKit::readPixel(x + 8, 10 + pos + 32));
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, 0, 480, 480), pieceColor(9)));
}

// Five pieces are too few to draw the bars, yet layout and scrolling must go on working: thickness
// and arrow length keep their 16 pixels, and what falls away is the drawing.
TEST_F(ScrollCtrlTest, AProfileShortOfPiecesWakesAndDrawsNoBars)
{
   GuiControlProfile* five = barProfile("Five", 5);
   GuiScrollCtrl* s = scroll(five, Point2I(400, 400), "alwaysOn", "alwaysOn");
   ASSERT_TRUE(s->isAwake());
   EXPECT_EQ(16, s->getBarThickness());
   EXPECT_EQ(16, s->getArrowLength());
   s->scrollTo(0, 40);
   EXPECT_EQ(40, s->getScrollPosition().y);
   CanvasKit::runFrames(1, 10);
   for (S32 i = 0; i < 5; i++)
      EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, 0, 480, 480), pieceColor(i))) << i;
}

// The horizontal counterpart of the vertical drag, with the same travel of 134 and the same 1401
// pixels scrolled. The caps show pieces 25 and 31 while the button is held and 24 and 30 after it
// is released, without the thumb moving.
TEST_F(ScrollCtrlTest, AHorizontalThumbDragsAlongXAndShowsItsPressedPieces)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(3000, 100), "dynamic", "alwaysOff");
   ASSERT_EQ(RectI(17, 182, 166, 16), s->getHTrackRect());
   s->scrollTo(0, 0);
   CanvasKit::postMouseMove(10 + 22, 10 + 190);
   CanvasKit::postPointerButton(256, true);
   CanvasKit::postMouseMove(10 + 22 + 67, 10 + 190);
   EXPECT_EQ(Point2I((3000 - 198) * 67 / (166 - 32), 0), s->getScrollPosition());
   ASSERT_EQ(17 + 67, s->getHThumbPos());
   CanvasKit::runFrames(1, 10);
   const S32 y = 10 + 182;
   EXPECT_EQ(256, CanvasKit::countPixels(RectI(10 + 84, y, 16, 16), pieceColor(25)));
   EXPECT_EQ(256, CanvasKit::countPixels(RectI(10 + 100, y, 16, 16), pieceColor(31)));
   EXPECT_EQ(pieceColor(33), CanvasKit::readPixel(10 + 83, y + 8));

   CanvasKit::postPointerButton(256, false);
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(256, CanvasKit::countPixels(RectI(10 + 84, y, 16, 16), pieceColor(24)));
   EXPECT_EQ(256, CanvasKit::countPixels(RectI(10 + 100, y, 16, 16), pieceColor(30)));
}

TEST_F(ScrollCtrlTest, SleepReleasesTheTextureAndWakeTakesItAgain)
{
   GuiControlProfile* bars = barProfile("Bars");
   GuiScrollCtrl* s = scroll(bars, Point2I(100, 3000), "alwaysOff", "dynamic");
   // Counted while the control is awake, so its own use of the profile is included. Sleeping must
   // give back exactly that one, or the count would drift with every sleep and wake.
   const S32 users = bars->getRefCount();
   root->removeObject(s);
   EXPECT_FALSE(s->isAwake());
   EXPECT_EQ(users - 1, bars->getRefCount());
   root->addObject(s);
   ASSERT_TRUE(s->isAwake());
   CanvasKit::runFrames(1, 10);
   // Reading the arrow's colour shows that the texture is really usable again after waking, which
   // the awake flag alone would not prove.
   EXPECT_EQ(pieceColor(0), CanvasKit::readPixel(10 + 190, 10 + 8));
}
