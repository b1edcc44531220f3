// The GUI editor driven through the canvas: handle geometry, presses that
// size, move, select and start rubber bands, drag steps with the grid, the
// shift axis lock and drops into containers, right presses, the delete
// keys, cursors, wake and design time.

#include <climits>

#include "gui/containers/guiTabBookCtrl.h"
#include "gui/containers/guiTabPageCtrl.h"
#include "gui/editor/guiEditCtrlTestKit.h"

namespace
{
//---------------------------------------------------------------- handle geometry

TEST(GuiEditCtrlGeometry, HandleHitTable)
{
   // The right and bottom edges are the last pixels inside the box: columns run from 20 to 60 and
   // rows from 30 to 50. The outer handle centres lie 4 pixels beyond them, at 20 - 4 = 16 and 60
   // + 4 = 64, and the middle one at (20 + 60) / 2 = 40.
   const RectI box(20, 30, 41, 21);
   S32 cols[3], rows[3];
   GuiEditCtrl::getNutCentres(box, cols, rows);
   EXPECT_EQ(16, cols[0]);
   EXPECT_EQ(40, cols[1]);
   EXPECT_EQ(64, cols[2]);
   EXPECT_EQ(26, rows[0]);
   EXPECT_EQ(40, rows[1]);
   EXPECT_EQ(54, rows[2]);

   // The result is a sum of edge bits, left 1, right 2, top 4 and bottom 8, so the top-left corner
   // gives 5 and the bottom-right one 10. A handle reaches 4 pixels from its centre: (12, 22)
   // still hits the one at (16, 26), while (11, 26) is 5 columns away and misses. The middle of
   // the box, (40, 40), has no handle.
   const struct
   {
      S32 x, y;
      U32 edges;
   } cases[] = {{16, 26, 5}, {40, 26, 4}, {64, 26, 6}, {16, 54, 9}, {40, 54, 8}, {64, 54, 10},
                {16, 40, 1}, {64, 40, 2}, {12, 22, 5}, {11, 26, 0}, {40, 40, 0}};
   for (const auto& c : cases)
      EXPECT_EQ(c.edges, GuiEditCtrl::getSizingHitKnobs(Point2I(c.x, c.y), box)) << c.x << "," << c.y;

   // A 1 x 1 control: the handles overlap and the hit order decides.
   EXPECT_EQ(5u, GuiEditCtrl::getSizingHitKnobs(Point2I(100, 96), RectI(100, 100, 1, 1)));
}

TEST(GuiEditCtrlGeometry, SnapTruncatesTowardZero)
{
   // Both signs shrink in size: 10 becomes 8 and -10 becomes -8, not -16 as rounding down would
   // give. A grid of 0 returns the value unchanged.
   EXPECT_EQ(8, GuiEditCtrl::snap(10, 8));
   EXPECT_EQ(-8, GuiEditCtrl::snap(-10, 8));
   EXPECT_EQ(10, GuiEditCtrl::snap(10, 0));
   // A negative grid counts as none; INT_MIN by -1 is never computed.
   EXPECT_EQ(INT_MIN, GuiEditCtrl::snap(INT_MIN, -1));
}

//---------------------------------------------------------------- presses

TEST_F(EditCtrlTest, HandleOfSingleSelectionWinsOverControlBelow)
{
   // A's last column is 149 and its last row 139, which puts the handle at 149 + 4 = 153 and (100
   // + 139) / 2 = 119. B covers that point too, so the press has two candidates.
   GuiControl* a = child(root, "A", 100, 100, 50, 40);
   // B lies under A's right-middle handle (R = 153, M = 119).
   GuiControl* b = child(root, "B", 150, 110, 30, 30);
   ed->setSelection(a);
   clearTrace();
   press(153, 119);
   EXPECT_EQ(GuiEditCtrl::DragSizing, ed->getDragMode());
   EXPECT_EQ((U32)GuiEditCtrl::SizingRight, ed->getSizingEdges());
   // The press alone announces the edit, with the id of the selected set as argument, before any
   // step changes the bounds.
   EXPECT_EQ("onPreEdit " + setId() + ";", trace());
   release();

   // With two selected the handles do nothing: the press hits B.
   ed->setSelection(a);
   // B must be in the selection for this press to start a move; the last part of the test shows
   // that an unselected control is only selected, without a drag.
   ed->addSelection(b);
   clearTrace();
   press(153, 119);
   EXPECT_EQ(GuiEditCtrl::DragMoving, ed->getDragMode());
   release();
   // With A and C selected, B under the handle is not: the press selects it alone.
   GuiControl* c = child(root, "C", 300, 300, 20, 20);
   ed->setSelection(a);
   ed->addSelection(c);
   clearTrace();
   press(153, 119);
   EXPECT_EQ(GuiEditCtrl::DragNone, ed->getDragMode());
   ASSERT_EQ(1u, ed->getSelection().size());
   EXPECT_EQ(b, ed->getSelection()[0]);
   EXPECT_EQ("onClearSelected;onAddSelected " + id(b) + ";", trace());
   release();
}

TEST_F(EditCtrlTest, SizingSteps)
{
   // A moved edge goes to the mouse position itself, not by the distance dragged: the top handle
   // is pressed at 96 and dragged to 70, and the top becomes 70 with the bottom staying at 140.
   // Where the minimum of 20 stops a drag, the opposite edge holds, so the left case ends at 150 -
   // 20 = 130. With grid 8, position 100 becomes 96 and the width becomes 56, a multiple of 8.
   const struct
   {
      const char* what;
      S32 grid;
      S32 fromX, fromY, toX, toY;
      RectI expect;
   } cases[] = {
      {"left below the minimum keeps the right edge", 0, 96, 119, 140, 119, RectI(130, 100, 20, 40)},
      {"right below the minimum", 0, 153, 119, 110, 119, RectI(100, 100, 20, 40)},
      {"top", 0, 124, 96, 124, 70, RectI(100, 70, 50, 70)},
      {"bottom below the minimum", 0, 124, 143, 124, 90, RectI(100, 100, 50, 20)},
      {"right with grid 8 snaps the left edge and top too", 8, 153, 119, 163, 119, RectI(96, 96, 56, 40)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      GuiControl* a = child(root, nullptr, 100, 100, 50, 40);
      // Replaces the 1 x 1 minimum that child() sets, so that the inward drags run into a limit.
      a->setDataField(StringTable->insert("minExtent"), nullptr, "20 20");
      ed->setSnapToGrid(c.grid);
      ed->setSelection(a);
      clearTrace();
      press(c.fromX, c.fromY);
      ASSERT_EQ(GuiEditCtrl::DragSizing, ed->getDragMode());
      moveTo(c.toX, c.toY);
      EXPECT_EQ(c.expect, rect(a));
      release();
      // Only onPreEdit belongs to the press; both onSelect calls and onPostEdit come from the
      // single step and the release.
      EXPECT_EQ("onPreEdit " + setId() + ";onSelect " + id(a) + ";onSelect " + id(a) + ";onPostEdit " + setId() + ";",
                trace());
      // The next case builds its control at the same place, so this one has to go first or the two
      // would overlap.
      a->deleteObject();
   }
}

TEST_F(EditCtrlTest, LockedControlDoesNotSize)
{
   GuiControl* a = child(root, "A", 100, 100, 50, 40);
   // The lock does not keep the control from being selected through the API; it is the drag that
   // must leave the bounds alone.
   a->setLocked(true);
   ed->setSelection(a);
   press(153, 119);
   moveTo(200, 119);
   release();
   EXPECT_EQ(RectI(100, 100, 50, 40), rect(a));
}

TEST_F(EditCtrlTest, MovesSnapTheGroupTopLeft)
{
   GuiControl* a = child(root, "A", 3, 5, 20, 20);
   ed->setSnapToGrid(8);
   ed->setSelection(a);
   // The drag of (7, 0) takes A from (3, 5) to (10, 5), which snaps to (8, 0). The row changes
   // although the mouse never moved vertically, because the resulting position is snapped and not
   // the distance.
   press(10, 10);
   moveTo(17, 10);
   EXPECT_EQ(Point2I(8, 0), a->getPosition());
   release();

   // A group keeps its offsets; its top-left lands on the grid.
   GuiControl* b = child(root, "B", 103, 201, 20, 20);
   GuiControl* c = child(root, "C", 131, 210, 20, 20);
   ed->setSelection(b);
   ed->addSelection(c);
   // B is the group's top-left. Moving by (10, 10) gives (113, 211), which snaps to (112, 208). C
   // keeps its offset of (28, 9) from B and ends at (140, 217), off the grid itself.
   press(110, 205);
   moveTo(120, 215);
   release();
   EXPECT_EQ(Point2I(112, 208), b->getPosition());
   EXPECT_EQ(Point2I(140, 217), c->getPosition());
}

TEST_F(EditCtrlTest, ShiftAxisLock)
{
   // Press without shift, then drag with shift held.
   const struct
   {
      const char* what;
      S32 toX, toY;
      Point2I a, b;
   } cases[] = {
      {"rows", 130, 105, Point2I(125, 100), Point2I(225, 150)},
      {"columns", 105, 130, Point2I(100, 125), Point2I(200, 175)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      GuiControl* a = child(root, nullptr, 100, 100, 20, 20);
      GuiControl* b = child(root, nullptr, 200, 150, 20, 20);
      ed->setSelection(a);
      ed->addSelection(b);
      // Shift must not be down for this press, since a shift press on a selected control takes it
      // out of the selection.
      press(105, 105);
      // An unlocked step first moves both off the row and column.
      moveTo(103, 102);
      // The locked step counts from the positions at the press, not from the previous step. For
      // "rows" the mouse is at (130, 105), 25 columns from the press, so A goes from its start
      // (100, 100) to (125, 100) and the earlier shift by (-2, -3) leaves no trace.
      moveTo(c.toX, c.toY, kShift);
      release(kShift);
      EXPECT_EQ(c.a, a->getPosition());
      EXPECT_EQ(c.b, b->getPosition());
      a->deleteObject();
      b->deleteObject();
   }
}

TEST_F(EditCtrlTest, MoveIntoContainerKeepsScreenPosition)
{
   GuiControl* box = child(root, "Box", 200, 200, 150, 150, true);
   GuiControl* a = child(root, "A", 100, 100, 20, 20);
   ed->setSelection(a);
   clearTrace();
   press(105, 105);
   // The drag of (110, 110) puts A at (210, 210) on screen with the mouse inside Box. Box starts
   // at (200, 200), so the same place is (10, 10) in its coordinates. Box also becomes the current
   // add set.
   moveTo(215, 215);
   release();
   EXPECT_EQ(box, a->getParent());
   EXPECT_EQ(Point2I(10, 10), a->getPosition());
   EXPECT_EQ(Point2I(210, 210), a->localToGlobalCoord(Point2I(0, 0)));
   EXPECT_EQ(box, ed->getCurrentAddSet());
   EXPECT_EQ("onPreEdit " + setId() + ";onSelectionMoved " + id(a) + ";onSelectionParentChange;onSelect " + id(a) +
                ";onPostEdit " + setId() + ";",
             trace());
}

TEST_F(EditCtrlTest, RubberBandTakesWholeControlsOnly)
{
   GuiControl* in = child(root, "In", 100, 100, 20, 20);    // bottom-right pixel (119, 119)
   GuiControl* out = child(root, "Out", 150, 100, 20, 21);  // bottom-right pixel (169, 120)
   clearTrace();
   press(90, 90);
   EXPECT_EQ(GuiEditCtrl::DragSelecting, ed->getDragMode());
   // The band covers rows 90 to 119 with its last row included. In ends exactly on row 119 and is
   // taken, while Out reaches row 120 and is left, although the band covers its full width.
   moveTo(170, 119);
   release();
   ASSERT_EQ(1u, ed->getSelection().size());
   EXPECT_EQ(in, ed->getSelection()[0]);
   EXPECT_EQ("onClearSelected;onAddSelected " + id(in) + ";onSelect " + id(in) + ";", trace());

   // A shift press on empty space keeps the selection and adds to it.
   clearTrace();
   press(140, 90, kShift);
   moveTo(175, 125, kShift);
   release(kShift);
   ASSERT_EQ(2u, ed->getSelection().size());
   EXPECT_EQ(out, ed->getSelection()[1]);
   // There is no onClearSelected, because the shift press kept In, and no onSelect, which came
   // above when a single control ended up selected.
   EXPECT_EQ("onAddSelected " + id(out) + ";", trace());
}

TEST_F(EditCtrlTest, ShiftPressTogglesSelection)
{
   GuiControl* a = child(root, "A", 100, 100, 20, 20);
   GuiControl* b = child(root, "B", 200, 100, 20, 20);
   ed->setSelection(a);
   clearTrace();
   press(205, 105, kShift);
   release(kShift);
   EXPECT_EQ(2u, ed->getSelection().size());
   press(105, 105, kShift);
   release(kShift);
   ASSERT_EQ(1u, ed->getSelection().size());
   EXPECT_EQ(b, ed->getSelection()[0]);
   // The onSelect at the end names B, not the control that was pressed: removing A left B as the
   // only one selected.
   EXPECT_EQ("onAddSelected " + id(b) + ";onRemoveSelected " + id(a) + ";onSelect " + id(b) + ";", trace());
}

TEST_F(EditCtrlTest, RightPressStepsBetweenContainers)
{
   GuiControl* box = child(root, "Box", 200, 200, 150, 150, true);
   child(box, "Inner", 10, 10, 20, 20);
   ed->setCurrentAddSet(box);
   clearTrace();
   // The point is inside Box but outside Inner, which covers 210 to 229. Box is already the add
   // set, so the press steps outwards: Box's parent becomes the add set and Box itself the
   // selection.
   CanvasKit::postMouseMove(300, 300);
   CanvasKit::postPointerButton(257, true);
   CanvasKit::postPointerButton(257, false);
   EXPECT_EQ(root, ed->getCurrentAddSet());
   ASSERT_EQ(1u, ed->getSelection().size());
   EXPECT_EQ(box, ed->getSelection()[0]);
   EXPECT_EQ("onClearSelected;onAddSelected " + id(box) + ";", trace());
}

TEST_F(EditCtrlTest, DesignTimeHookOfTabBookConsumesPress)
{
   eval("new GuiControlProfile(GuiTabPageProfile) {};"
        "new GuiTabBookCtrl(Book) { profile = EditModal; };"
        "Root.add(Book); Book.resize(50, 50, 200, 200);"
        "Book.addPage(); Book.getObject(0).setText(\"P\");");
   GuiTabBookCtrl* book = dynamic_cast<GuiTabBookCtrl*>(Sim::findObject("Book"));
   ASSERT_NE(book, nullptr);
   ASSERT_TRUE(GuiControl::smDesignTime);
   ASSERT_EQ(ed, GuiControl::smEditorHandle);
   CanvasKit::runFrames(1, 16);
   GuiControl* page = static_cast<GuiControl*>(book->at(0));
   // With the book as add set, a press on its empty area starts a rubber band there instead of
   // selecting the book.
   ed->setCurrentAddSet(book);

   // A rubber band is under way when the press on the tab arrives.
   press(100, 240);
   ASSERT_EQ(GuiEditCtrl::DragSelecting, ed->getDragMode());
   clearTrace();
   const Point2I tab = book->localToGlobalCoord(Point2I(5, 3));
   moveTo(tab.x, tab.y);
   CanvasKit::postPointerButton(256, true);
   // The book's hook selected its page through the editor and took the press.
   ASSERT_EQ(1u, ed->getSelection().size());
   EXPECT_EQ(page, ed->getSelection()[0]);
   EXPECT_EQ("onClearSelected;onAddSelected " + id(page) + ";", trace());
   // The mode is still the one from the first press, which was never released; the consumed press
   // did not alter the drag under way.
   EXPECT_EQ(GuiEditCtrl::DragSelecting, ed->getDragMode());
   release();
}

TEST_F(EditCtrlTest, PressesWithoutRootAreIgnored)
{
   child(root, "A", 100, 100, 20, 20);
   ed->setRoot(nullptr);
   clearTrace();
   press(105, 105);
   release();
   EXPECT_TRUE(ed->getSelection().empty());
   EXPECT_EQ("", trace());
}

//---------------------------------------------------------------- keys

TEST_F(EditCtrlTest, DeleteKeysTrashTheSelection)
{
   // The last case presses the key with nothing selected: both callbacks still run, but the
   // control stays where it is and the test has to delete it. In the other cases it has moved to
   // the trash group.
   const struct
   {
      U16 key;
      bool select;
   } cases[] = {{1, true}, {0x15, true}, {1, false}};
   for (const auto& c : cases)
   {
      GuiControl* a = child(root, nullptr, 100, 100, 20, 20);
      ed->setSelection(a);
      press(300, 300);   // first responder; clears the selection
      release();
      if (c.select)
         ed->setSelection(a);
      clearTrace();
      CanvasKit::postKey(1, c.key, 0, 0);
      EXPECT_EQ("onTrashSelection " + setId() + ";onDelete;", trace()) << c.key;
      EXPECT_EQ(c.select, a->getGroup() == Sim::findObject(ed->getTrashId()));
      EXPECT_TRUE(ed->getSelection().empty());
      if (!c.select)
         a->deleteObject();
   }

   // Ctrl-backspace is not the editor's.
   GuiControl* b = child(root, "B", 100, 100, 20, 20);
   ed->setSelection(b);
   clearTrace();
   // The handler is called directly because its return value matters here: false says the editor
   // did not take the key.
   GuiEvent event;
   event.keyCode = 1;
   event.modifier = kCtrl;
   EXPECT_FALSE(ed->onKeyDown(event));
   EXPECT_EQ("", trace());
   EXPECT_EQ(root, b->getParent());
}

//---------------------------------------------------------------- cursors

TEST_F(EditCtrlTest, CursorTable)
{
   // These are the bounds from HandleHitTable, so the handle centres are again at columns 16, 40
   // and 64 and rows 26, 40 and 54.
   GuiControl* a = child(root, "A", 20, 30, 41, 21);
   ed->setSelection(a);
   eval("new GuiCursor(PassedCursor) {};");
   GuiCursor* passed = dynamic_cast<GuiCursor*>(Sim::findObject("PassedCursor"));
   ASSERT_NE(passed, nullptr);
   // The cursor is passed by reference and may be left as it was, so each call chooses a start
   // value that tells "untouched" from "set".
   auto cursorAt = [&](S32 x, S32 y, GuiCursor* start) {
      GuiCursor* cursor = start;
      bool show = false;
      GuiEvent event;
      event.mousePoint.set(x, y);
      ed->getCursor(cursor, show, event);
      EXPECT_TRUE(show);
      return cursor;
   };
   // No cursor objects: the cursor stays as passed.
   EXPECT_EQ(passed, cursorAt(16, 26, passed));

   eval("new GuiCursor(DefaultCursor) {}; new GuiCursor(LeftRightCursor) {}; new GuiCursor(UpDownCursor) {};"
        "new GuiCursor(NWSECursor) {}; new GuiCursor(NESWCursor) {};");
   // Five of six: still as passed.
   EXPECT_EQ(passed, cursorAt(16, 26, passed));
   // The sixth object completes the set. The earlier failed lookups must not stick, as the same
   // editor now has to find all six by name.
   eval("new GuiCursor(MoveCursor) {};");
   auto named = [](const char* name) { return dynamic_cast<GuiCursor*>(Sim::findObject(name)); };
   const struct
   {
      S32 x, y;
      const char* name;
   } cases[] = {{16, 26, "NWSECursor"},      {64, 54, "NWSECursor"},   {64, 26, "NESWCursor"},
                {16, 54, "NESWCursor"},      {16, 40, "LeftRightCursor"}, {64, 40, "LeftRightCursor"},
                {40, 26, "UpDownCursor"},    {40, 54, "UpDownCursor"}};
   for (const auto& c : cases)
      EXPECT_EQ(named(c.name), cursorAt(c.x, c.y, passed)) << c.name;
   // Away from the handles the passed cursor is replaced by null, unlike above, where missing
   // cursor objects left it untouched.
   EXPECT_EQ(nullptr, cursorAt(200, 200, passed));

   // A move shows the move cursor.
   press(30, 35);
   ASSERT_EQ(GuiEditCtrl::DragMoving, ed->getDragMode());
   EXPECT_EQ(named("MoveCursor"), cursorAt(30, 35, nullptr));
   release();
}

//---------------------------------------------------------------- wake and design time

TEST_F(EditCtrlTest, WakeReadsAndWritesPreferences)
{
   // SetUp has already woken the editor once, which filled in both preferences. The default of
   // true in the bool read would show up if the variable were missing. The size is 8, yet the grid
   // is (0, 0) because snapping is off.
   EXPECT_EQ(std::string("8"), Con::getVariable("$pref::GuiEditor::snap2gridsize"));
   EXPECT_STRNE("", Con::getVariable("$pref::GuiEditor::snap2grid"));
   EXPECT_FALSE(Con::getBoolVariable("$pref::GuiEditor::snap2grid", true));
   EXPECT_EQ(Point2I(0, 0), ed->getSnapGrid());

   // Preferences are read on waking, so the dialog has to be popped and pushed again for changed
   // values to count.
   eval("Canvas.popDialog(Ed); $pref::GuiEditor::snap2grid = true; $pref::GuiEditor::snap2gridsize = 5;"
        "Canvas.pushDialog(Ed);");
   EXPECT_EQ(Point2I(5, 5), ed->getSnapGrid());

   // A negative size counts as none.
   eval("Canvas.popDialog(Ed); $pref::GuiEditor::snap2gridsize = -3; Canvas.pushDialog(Ed);");
   EXPECT_EQ(Point2I(0, 0), ed->getSnapGrid());
}

TEST_F(EditCtrlTest, InspectHooksReachTheEditorOnlyAtDesignTime)
{
   GuiControl* a = child(root, "A", 10, 10, 20, 20);
   clearTrace();
   a->inspectPreApply();
   a->inspectPostApply();
   EXPECT_EQ("onControlInspectPreApply " + id(a) + ";onControlInspectPostApply " + id(a) + ";", trace());

   // Popping the dialog puts the editor to sleep, which clears the design-time flag and the editor
   // handle that the inspect hooks depend on.
   eval("Canvas.popDialog(Ed);");
   EXPECT_FALSE(GuiControl::smDesignTime);
   EXPECT_EQ(nullptr, GuiControl::smEditorHandle);
   clearTrace();
   a->inspectPreApply();
   a->inspectPostApply();
   EXPECT_EQ("", trace());
}

TEST_F(EditCtrlTest, TabPageReachesSelectOnlyWhileEditorAwake)
{
   eval("new GuiControlProfile(GuiTabPageProfile) {};"
        "new GuiTabBookCtrl(Book) { profile = EditModal; };"
        "Root.add(Book); Book.resize(50, 50, 200, 200); Book.addPage();");
   GuiControl* page = static_cast<GuiControl*>(static_cast<GuiControl*>(Sim::findObject("Book"))->at(0));
   GuiEvent event;
   event.mousePoint = page->localToGlobalCoord(Point2I(5, 5));
   clearTrace();
   // The page lets the editor go on with the press.
   EXPECT_FALSE(page->onMouseDownEditor(event, Point2I(0, 0)));
   EXPECT_EQ("onClearSelected;onAddSelected " + id(page) + ";", trace());

   eval("Canvas.popDialog(Ed);");
   clearTrace();
   page->onMouseDownEditor(event, Point2I(0, 0));
   EXPECT_EQ("", trace());
}

//---------------------------------------------------------------- faults

TEST_F(EditCtrlTest, DeletedControlsLeaveTheEditor)
{
   GuiControl* box = child(root, "Box", 200, 200, 150, 150, true);
   GuiControl* a = child(box, "A", 10, 10, 20, 20);
   GuiControl* b = child(box, "B", 40, 10, 20, 20);
   ed->setSelection(a);
   ed->addSelection(b);
   // Adding A again must not leave a second entry behind, or the count after its deletion would
   // not be 1.
   ed->addSelection(a);
   press(215, 215);   // a move of the selection starts
   clearTrace();
   a->deleteObject();
   ASSERT_EQ(1u, ed->getSelection().size());
   EXPECT_EQ(b, ed->getSelection()[0]);
   // Shift makes this step use the positions recorded at the press, when A was still there; the
   // step has to cope with its absence.
   moveTo(230, 230, kShift);
   release();
   CanvasKit::runFrames(1, 16);

   // The add set and then the root go; the editor keeps drawing and pressing.
   box->deleteObject();
   EXPECT_TRUE(ed->getSelection().empty());
   EXPECT_EQ(nullptr, ed->getCurrentAddSet());
   CanvasKit::runFrames(1, 16);
   press(100, 100);
   release();
   // A press with no add set falls back to the root, so editing can go on.
   EXPECT_EQ(root, ed->getCurrentAddSet());
   root->deleteObject();
   // The fixture's pointer would dangle after the deletion. The editor survives because it is a
   // dialog on the canvas, not a child of the root.
   root = nullptr;
   EXPECT_EQ(nullptr, ed->getRootControl());
   EXPECT_EQ(nullptr, ed->getCurrentAddSet());
   CanvasKit::runFrames(1, 16);
   clearTrace();
   press(100, 100);
   moveTo(120, 120);
   release();
   EXPECT_EQ("", trace());
   EXPECT_EQ(GuiEditCtrl::DragNone, ed->getDragMode());
}

TEST_F(EditCtrlTest, DeletedOwnedObjectsAreMadeAgain)
{
   // The ids are kept to compare with later, since the replacements are new objects with new ids.
   // Trashing a control makes a new trash group, and the selected set and undo manager are back
   // when asked for.
   const SimObjectId trash = ed->getTrashId(), set = ed->getSelectedSetId(), undo = ed->getUndoManagerId();
   ASSERT_NE(0u, trash);
   eval("(" + std::to_string(trash) + ").delete(); (" + std::to_string(set) + ").delete(); (" +
        std::to_string(undo) + ").delete();");
   EXPECT_EQ(nullptr, Sim::findObject(trash));
   GuiControl* a = child(root, "A", 10, 10, 20, 20);
   ed->setSelection(a);
   ed->deleteSelection();
   const SimObjectId newTrash = ed->getTrashId();
   EXPECT_NE(trash, newTrash);
   EXPECT_EQ(Sim::findObject(newTrash), a->getGroup());
   EXPECT_NE(set, ed->getSelectedSetId());
   EXPECT_NE(0u, ed->getUndoManagerId());
   EXPECT_NE(undo, ed->getUndoManagerId());
}

TEST_F(EditCtrlTest, CallbacksChangingTheSelectionMidDrag)
{
   GuiControl* a = child(root, "A", 100, 100, 50, 40);
   GuiControl* b = child(root, "B", 300, 100, 20, 20);
   // A sizing whose selection a callback empties does nothing.
   eval("function Ed::onPreEdit(%this, %s) { %this.clearSelection(); }");
   ed->setSelection(a);
   press(153, 119);
   ASSERT_EQ(GuiEditCtrl::DragSizing, ed->getDragMode());
   moveTo(170, 119);
   moveTo(180, 119);
   release();
   EXPECT_EQ(RectI(100, 100, 50, 40), rect(a));

   // A shift move whose selection a callback swaps for B: the axis lock
   // leaves B alone (it has no recorded start), the step moves it.
   eval("function Ed::onPreEdit(%this, %s) { %this.clearSelection(); %this.addSelection(B.getId()); }");
   ed->setSelection(a);
   press(110, 110);
   ASSERT_EQ(GuiEditCtrl::DragMoving, ed->getDragMode());
   // The mouse has moved by (2, 30). The lock drops the smaller part, so B goes straight down from
   // (300, 100) to (300, 130).
   moveTo(112, 140, kShift);
   release(kShift);
   EXPECT_EQ(Point2I(300, 130), b->getPosition());
   EXPECT_EQ(Point2I(100, 100), a->getPosition());
}

TEST_F(EditCtrlTest, EditorAncestorsNeverGoToTheTrash)
{
   // An editor inside the edited tree, with its container selected.
   GuiControl* box = child(root, "Box", 10, 10, 200, 200, true);
   GuiEditCtrl* inner = new GuiEditCtrl;
   ASSERT_TRUE(inner->registerObject("InnerEd"));
   box->addObject(inner);
   inner->setRoot(root);
   inner->addSelection(box);
   // Trashing Box would take the editor inside it along, so Box stays in its parent and is only
   // dropped from the selection.
   inner->deleteSelection();
   EXPECT_EQ(root, box->getParent());
   EXPECT_TRUE(inner->getSelection().empty());
}

TEST_F(EditCtrlTest, MoveRefusedByTheObjectSystemKeepsPosition)
{
   GuiControl* box = child(root, "Box", 100, 100, 100, 100, true);
   GuiControl* inner = child(box, "Inner", 10, 10, 50, 50, true);
   ed->addSelection(box);
   // Inner is a child of Box, so the move would put Box inside its own descendant. The position
   // must stay in the root's coordinates; converted for Inner, which is at (110, 110) on screen,
   // it would read (-10, -10).
   ed->moveSelectionToCtrl(inner);
   EXPECT_EQ(root, box->getParent());
   EXPECT_EQ(Point2I(100, 100), box->getPosition());
}
}
