// The cell grid: sizing, selection by pointer and keys with its script
// callbacks, the cell under the pointer, scrolling a parent scroll control,
// and the default render hooks' pixels.

#include "gui/containers/guiScrollCtrlTestKit.h"
#include "gui/core/guiArrayCtrl.h"

namespace
{
// The canvas fill in the pixel tests. It differs from the colours the tests expect of cells and
// headers, so unpainted canvas can't be counted as part of the grid.
const ColorI kGrey(90, 90, 90, 255);

// Builds grids under the root or another parent and records their script callbacks in $log. The
// cells are 80 x 30 pixels, the size behind the coordinates and extents in the tests below.
class ArrayCtrlTest : public ScrollCtrlTest
{
protected:
   /// A grid named "Grid" of the given size in cells under `parent` (the root by default).
   GuiArrayCtrl* grid(const Point2I& cells, const Point2I& position = Point2I(20, 30), GuiControl* parent = nullptr,
                      const Point2I& headers = Point2I(0, 0))
   {
      GuiArrayCtrl* g = new GuiArrayCtrl;
      EXPECT_TRUE(g->registerObject("Grid"));
      // The pointer finds modal controls only.
      GuiControlProfile* modal = dynamic_cast<GuiControlProfile*>(Sim::findObject("GridProfile"));
      // The profile is looked up by name first, so a second grid in the same test shares it and
      // the name isn't registered twice.
      if (!modal)
      {
         modal = make<GuiControlProfile>("GridProfile");
         modal->mModal = true;
      }
      g->mProfile = modal;
      g->setHeaderDim(headers);
      g->resize(position, Point2I(10, 10));
      // Must follow setHeaderDim, because the extent is worked out from headers plus cells. It
      // also replaces the 10 x 10 extent given by resize, while the position stays.
      g->setSize(cells);
      (parent ? parent : root)->addObject(g);
      return g;
   }

   GuiControl* box(const RectI& bounds)
   {
      GuiControl* c = new GuiControl;
      EXPECT_TRUE(c->registerObject());
      c->resize(bounds.point, bounds.extent);
      root->addObject(c);
      return c;
   }

   static GuiEvent key(U8 code)
   {
      GuiEvent e;
      e.keyCode = code;
      return e;
   }

   /// The script log: onSelect, Command, AltCommand and onRightMouseDown.
   void installLog(GuiArrayCtrl* g)
   {
      // Each callback appends one entry ending in a semicolon, so the log shows the order of the
      // callbacks as well as their arguments.
      eval("$log = \"\";"
           "function Grid::onSelect(%this, %c, %r) { $log = $log @ \"select \" @ %c @ \",\" @ %r @ \";\"; }"
           "function Grid::onRightMouseDown(%this, %c, %r, %p) { $log = $log @ \"right \" @ %c @ \",\" @ %r @ \",\" @ %p @ \";\"; }");
      // Logs 1 when $ThisControl is the grid while the command runs, and 0 otherwise. AltCommand
      // logs the raw value instead, which shows whether anybody set the variable before it.
      g->setDataField(StringTable->insert("Command"), nullptr, "$log = $log @ \"command \" @ ($ThisControl == Grid.getId()) @ \";\";");
      g->setDataField(StringTable->insert("AltCommand"), nullptr, "$log = $log @ \"alt \" @ $ThisControl @ \";\";");
      Con::setVariable("$ThisControl", "none");
   }
   static std::string log() { return Con::getVariable("$log"); }
   static void clearLog() { Con::setVariable("$log", ""); }
};
}

TEST_F(ArrayCtrlTest, SetSizeResizesToTheHeadersPlusTheCells)
{
   // 5 columns of 80 and 30 rows of 30 make 400 x 900. With the headers below it is 10 + 3 * 80 =
   // 250 by 20 + 4 * 30 = 140.
   GuiArrayCtrl* g = grid(Point2I(5, 30));
   EXPECT_EQ(Point2I(400, 900), g->getExtent());
   g->setHeaderDim(Point2I(10, 20));
   g->setSize(Point2I(3, 4));
   EXPECT_EQ(Point2I(250, 140), g->getExtent());
   EXPECT_EQ(Point2I(20, 30), g->getPosition());
   EXPECT_EQ(Point2I(-1, -1), g->getSelectedCell());
}

TEST_F(ArrayCtrlTest, ATouchSelectsACellThenRunsTheCommandButAHeaderPressDoesNothing)
{
   GuiArrayCtrl* g = grid(Point2I(5, 30), Point2I(20, 30), nullptr, Point2I(10, 20));
   installLog(g);
   // The point is (195, 85). Less the grid's position and the headers that is (165, 35) in the
   // cell area, hence column 165 / 80 = 2 and row 35 / 30 = 1.
   CanvasKit::postTouch(1, 20 + 10 + 2 * 80 + 5, 30 + 20 + 30 + 5);
   CanvasKit::postTouch(2, 20 + 10 + 2 * 80 + 5, 30 + 20 + 30 + 5);
   EXPECT_EQ(Point2I(2, 1), g->getSelectedCell());
   EXPECT_EQ("select 2,1;command 1;", log());

   clearLog();
   CanvasKit::postTouch(1, 20 + 5, 30 + 100);   // the row-header column
   CanvasKit::postTouch(2, 20 + 5, 30 + 100);
   CanvasKit::postTouch(1, 20 + 100, 30 + 5);   // the column-header row
   CanvasKit::postTouch(2, 20 + 100, 30 + 5);
   // Presses on the headers neither move nor clear the selection, unlike selecting a cell outside
   // the grid.
   EXPECT_EQ(Point2I(2, 1), g->getSelectedCell());
   EXPECT_EQ("", log());

   // Selecting an outside cell clears the selection.
   EXPECT_FALSE(g->cellSelected(Point2I(5, 0)));
   EXPECT_EQ(Point2I(-1, -1), g->getSelectedCell());
}

TEST_F(ArrayCtrlTest, ASecondClickOnTheSelectedCellRunsTheAltCommand)
{
   GuiArrayCtrl* g = grid(Point2I(5, 30));
   installLog(g);
   CanvasKit::postMouseMove(20 + 85, 30 + 5);
   for (int i = 0; i < 2; i++)
   {
      CanvasKit::postPointerButton(256, true);
      CanvasKit::postPointerButton(256, false);
   }
   EXPECT_EQ(Point2I(1, 0), g->getSelectedCell());
   // Both clicks select and run the command, even though the second changes nothing. The alternate
   // command comes last and logs the grid's id, because the command before it has set
   // $ThisControl.
   EXPECT_EQ("select 1,0;command 1;select 1,0;command 1;alt " + std::string(g->getIdString()) + ";", log());

   // The alternate command runs without setting $ThisControl.
   clearLog();
   // With an empty Command nothing sets $ThisControl, so the alternate command sees the "none"
   // stored on the next line.
   g->setDataField(StringTable->insert("Command"), nullptr, "");
   Con::setVariable("$ThisControl", "none");
   GuiEvent again;
   again.mousePoint.set(20 + 85, 30 + 5);
   again.mouseClickCount = 2;
   // The handler is called directly so that the click count of 2 is given and doesn't depend on
   // timing. Cell (1, 0) is still selected, which the alternate command requires.
   g->onMouseDown(again);
   EXPECT_EQ("select 1,0;alt none;", log());

   // A double click that moves the selection runs no alternate command.
   clearLog();
   GuiEvent twice;
   // Point (25, 65) is cell (0, 1), not the selected (1, 0).
   twice.mousePoint.set(20 + 5, 30 + 35);
   twice.mouseClickCount = 2;
   g->onMouseDown(twice);
   EXPECT_EQ(Point2I(0, 1), g->getSelectedCell());
   EXPECT_EQ("select 0,1;", log());

   clearLog();
   CanvasKit::postMouseMove(20 + 170, 30 + 65);
   CanvasKit::postPointerButton(257, true);
   CanvasKit::postPointerButton(257, false);
   // The offset (170, 65) gives cell (2, 2). The third argument is the point in canvas
   // coordinates, not relative to the grid.
   EXPECT_EQ("right 2,2,190 95;", log());
}

TEST_F(ArrayCtrlTest, KeysMoveTheSelectionWithinTheGrid)
{
   GuiControl* parent = box(RectI(0, 0, 300, 300));
   GuiArrayCtrl* g = grid(Point2I(3, 100), Point2I(0, 0), parent);
   // Each step starts from the cell the last one left, so the order matters. Keys 11 and 12 move a
   // page, which is 300 / 30 - 1 = 9 rows in this parent. Keys 13 and 14 go to the first column of
   // the last and first row. Moves past an edge keep the cell.
   const struct
   {
      U8 key;
      Point2I expect;
   } steps[] = {
      {18, {0, 0}},    // no selection: (0, 0)
      {17, {1, 0}},  {11, {1, 9}},   {11, {1, 18}},  {12, {1, 9}},  {17, {2, 9}}, {17, {2, 9}},
      {13, {0, 99}},  {11, {0, 99}},  {18, {0, 99}},  {15, {0, 99}}, {14, {0, 0}}, {16, {0, 0}},
      {12, {0, 0}},
   };
   for (const auto& s : steps)
   {
      // The key counts as handled even when the edge stops the move.
      EXPECT_TRUE(g->onKeyDown(key(s.key)));
      EXPECT_EQ(s.expect, g->getSelectedCell()) << (int)s.key;
   }
   // Eleven pages of 9 rows lead from row 0 exactly to row 99, and the twelfth has to stop there.
   for (int i = 0; i < 12; i++)
      g->onKeyDown(key(11));
   EXPECT_EQ(Point2I(0, 99), g->getSelectedCell());

   // An empty grid ignores the moves; an inactive one consumes every key.
   GuiArrayCtrl* empty = new GuiArrayCtrl;
   ASSERT_TRUE(empty->registerObject());
   // Columns without rows still make an empty grid: there is no cell to select, so the keys are
   // taken and the selection stays (-1, -1).
   empty->setSize(Point2I(3, 0));
   parent->addObject(empty);
   EXPECT_TRUE(empty->onKeyDown(key(18)));
   EXPECT_TRUE(empty->onKeyDown(key(13)));
   EXPECT_EQ(Point2I(-1, -1), empty->getSelectedCell());
   g->setActive(false);
   // Key 14 would move an active grid to (0, 0). Here it is taken without effect, as the unchanged
   // cell (0, 99) shows.
   EXPECT_TRUE(g->onKeyDown(key(14)));
   EXPECT_TRUE(g->onKeyDown(key(40)));
   EXPECT_EQ(Point2I(0, 99), g->getSelectedCell());
}

TEST_F(ArrayCtrlTest, AKeySelectionScrollsTheParentScrollControl)
{
   GuiScrollCtrl* s = scroll(nullptr, Point2I(10, 10), "alwaysOff", "alwaysOff");
   // The grid starts inside the placeholder, because a null parent would put it under the root. It
   // is then taken out, the placeholder is deleted, and the grid becomes the scroll control's
   // content.
   GuiArrayCtrl* g = grid(Point2I(3, 100), Point2I(1, 1), content(s), Point2I(0, 20));
   // The grid replaces the placeholder content.
   content(s)->removeObject(g);
   content(s)->deleteObject();
   s->addObject(g);
   s->scrollTo(0, 0);
   // 3 * 80 = 240 across, and 20 + 100 * 30 = 3020 down with the header.
   ASSERT_EQ(Point2I(240, 3020), s->getContentExtent());

   // The last row's rectangle without the header offset: 2970 to 3000.
   g->onKeyDown(key(13));
   // 198 is the visible height. The result, 2802, is 20 short of the furthest position, 3020 - 198
   // = 2822, because the header isn't counted.
   EXPECT_EQ(3000 - 198, s->getScrollPosition().y);
   g->onKeyDown(key(14));
   EXPECT_EQ(0, s->getScrollPosition().y);
   // Pages of 200 / 30 - 1 = 5 rows; row 10 ends at 330 without the header.
   g->onKeyDown(key(11));
   // Row 5 spans 150 to 180 and already lies within the visible 198 pixels, so nothing scrolls.
   EXPECT_EQ(0, s->getScrollPosition().y);
   g->onKeyDown(key(11));
   EXPECT_EQ(Point2I(0, 10), g->getSelectedCell());
   EXPECT_EQ(330 - 198, s->getScrollPosition().y);
}

TEST_F(ArrayCtrlTest, ThePointerKeepsTheMouseOverCellUntilItLeaves)
{
   GuiControlProfile* fill = make<GuiControlProfile>("CanvasFill");
   fill->mFillColor = kGrey;
   Canvas->setControlProfile(fill);
   GuiArrayCtrl* g = grid(Point2I(3, 3));
   CanvasKit::postMouseMove(20 + 85, 30 + 5);
   // The cell is updated by the event itself, before a frame is drawn. The frame that follows only
   // shows the change in pixels.
   EXPECT_EQ(Point2I(1, 0), g->getMouseOverCell());
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(80 * 30, CanvasKit::countPixels(RectI(100, 30, 80, 30), ColorI(0, 0, 255, 255)));

   CanvasKit::postMouseMove(20 + 5, 30 + 65);
   EXPECT_EQ(Point2I(0, 2), g->getMouseOverCell());
   CanvasKit::runFrames(1, 10);
   // The cell left behind gets back the colour of an odd column in an even row, while the blue
   // moves on to cell (0, 2).
   EXPECT_EQ(80 * 30, CanvasKit::countPixels(RectI(100, 30, 80, 30), ColorI(255, 0, 255, 255)));
   EXPECT_EQ(80 * 30, CanvasKit::countPixels(RectI(20, 90, 80, 30), ColorI(0, 0, 255, 255)));

   // The grid covers (20, 30) to (260, 120), so this point is outside it and the cell must be
   // reset, not kept.
   CanvasKit::postMouseMove(400, 400);
   EXPECT_EQ(Point2I(-1, -1), g->getMouseOverCell());
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, 0, 480, 480), ColorI(0, 0, 255, 255)));
}

TEST_F(ArrayCtrlTest, TheDefaultHooksPaintCellsAndHeaders)
{
   GuiControlProfile* fill = make<GuiControlProfile>("CanvasFill");
   fill->mFillColor = kGrey;
   Canvas->setControlProfile(fill);
   GuiControlProfile* bordered = make<GuiControlProfile>("Bordered");
   bordered->mBorder = 1;
   bordered->mBorderColor = ColorI(200, 150, 100, 255);
   bordered->mModal = true;
   // The parent's offset of (20, 30) must show up in the painted positions, since the grid itself
   // sits at (0, 0).
   GuiControl* parent = box(RectI(20, 30, 400, 400));
   GuiArrayCtrl* g = grid(Point2I(3, 3), Point2I(0, 0), parent, Point2I(10, 20));
   g->setControlProfile(bordered);
   g->cellSelected(Point2I(2, 2));
   CanvasKit::runFrames(1, 10);

   const S32 x0 = 20 + 10, y0 = 30 + 20, area = 80 * 30;
   auto cell = [&](S32 c, S32 r) { return RectI(x0 + c * 80, y0 + r * 30, 80, 30); };
   // An unselected cell's colour depends on whether its column and row are even or odd. The four
   // cells here cover each combination, and (2, 2) would be black like (0, 0) if it weren't
   // selected.
   EXPECT_EQ(area, CanvasKit::countPixels(cell(0, 0), ColorI(0, 0, 0, 255)));
   EXPECT_EQ(area, CanvasKit::countPixels(cell(1, 0), ColorI(255, 0, 255, 255)));
   EXPECT_EQ(area, CanvasKit::countPixels(cell(0, 1), ColorI(0, 255, 255, 255)));
   EXPECT_EQ(area, CanvasKit::countPixels(cell(1, 1), ColorI(255, 255, 0, 255)));
   EXPECT_EQ(area, CanvasKit::countPixels(cell(2, 2), ColorI(255, 0, 0, 255)));
   // Column headers in the border colour, row headers green.
   EXPECT_EQ(240 * 20, CanvasKit::countPixels(RectI(x0, 30, 240, 20), bordered->mBorderColor));
   EXPECT_EQ(10 * 90, CanvasKit::countPixels(RectI(20, y0, 10, 90), ColorI(0, 255, 0, 255)));
   // Nothing outside the grid.
   EXPECT_EQ(kGrey, CanvasKit::readPixel(x0 + 245, y0 + 5));
   EXPECT_EQ(kGrey, CanvasKit::readPixel(x0 + 5, y0 + 95));
}
