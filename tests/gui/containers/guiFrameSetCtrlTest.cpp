// The frame set in C++: frame options, exact usage texts, divider drags
// through the canvas's pointer routing, cursors and divider pixels.

#include "gui/containers/guiFrameSetCtrl.h"
#include "gui/core/guiCanvasTestKit.h"
#include "platform/platformInput.h"
#include "platform/registrationCheck.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Kept at file scope because the shape sink is a plain function address and carries no pointer to
// the test.
std::vector<U32> gShapes;
void recordShape(U32 shape)
{
   gShapes.push_back(shape);
}

// The set lies at (10, 10) in the root and is 300 x 200. The tests think in set coordinates and
// add 10 to each before posting pointer events or reading pixels.
class FrameSetTest : public CanvasTest
{
protected:
   GuiControl* root = nullptr;
   GuiFrameSetCtrl* set = nullptr;
   // Set only when cursors() had to create a manager itself; TearDown deletes it then and leaves a
   // manager it found alone.
   CursorManager* ownManager = nullptr;
   CursorManager::ShapeSink oldSink = nullptr;
   // Needed beside oldSink because the saved sink may itself be null, which would look the same as
   // nothing saved.
   bool sinkReplaced = false;

   void SetUp() override
   {
      CanvasTest::SetUp();
      // The set's own profile (found by its class name): it takes presses.
      GuiControlProfile* profile = make<GuiControlProfile>("GuiFrameSetProfile");
      profile->mModal = true;
      root = make<GuiControl>("Root");
      root->resize(Point2I(0, 0), Point2I(400, 300));
      Canvas->setContentControl(root);
      Canvas->showCursor(false);
      set = new GuiFrameSetCtrl;
      ASSERT_TRUE(set->registerObject("Frames"));
      set->resize(Point2I(10, 10), Point2I(300, 200));
      root->addObject(set);
   }
   void TearDown() override
   {
      // A test that stops in the middle of a drag leaves the set holding the pointer, so the lock
      // is dropped before the base class tears the canvas down.
      Canvas->mouseUnlock(set);
      if (ownManager)
      {
         // The shared pointer is cleared before the delete, so it does not point to a dead
         // manager.
         Input::smCursorManager = nullptr;
         delete ownManager;
      }
      if (sinkReplaced)
         CursorManager::smShapeSink = oldSink;
      // This is static and outlives the test; -1 is the value the cursor test reads as no divider
      // cursor being shown.
      GuiControl::smCursorChanged = -1;
      CanvasTest::TearDown();
   }

   void addChildren(S32 n)
   {
      for (S32 i = 0; i < n; i++)
      {
         GuiControl* c = new GuiControl;
         // Without this the child's own minimum size could hold it wider than its frame. With it,
         // the frame's mMinExtent is the limit that the drag tests measure.
         c->setDataField(StringTable->insert("minExtent"), nullptr, "0 0");
         // A failed assert leaves this helper only, and the calling test carries on.
         ASSERT_TRUE(c->registerObject());
         set->addObject(c);
      }
   }
   /// Columns and rows spread evenly over the set.
   void grid(S32 columns, S32 rows)
   {
      // Here the lists only get their lengths; computeSizes(true) then works out the offsets.
      // Dividers are 4 pixels wide and an offset is where the frame after the divider starts.
      // Three columns in 300 pixels give (300 - 2 * 4) / 3 = 97 each, so the offsets are 0, 101
      // and 202. Two columns give 148 and an offset of 152, and two rows in 200 pixels give 98 and
      // 102.
      set->columnOffsets().setSize((U32)columns);
      set->rowOffsets().setSize((U32)rows);
      set->computeSizes(true);
   }
   void call(const std::string& text) { eval(text); }

   /// Press at a point in set coordinates, drag to another, and keep holding.
   void pressAndDrag(Point2I from, Point2I to)
   {
      // Three events in a fixed order: the move places the pointer, the press grabs whatever lies
      // there, and the second move is the drag. The button stays down until release().
      CanvasKit::postMouseMove(10 + from.x, 10 + from.y);
      CanvasKit::postPointerButton(256, true);
      CanvasKit::postMouseMove(10 + to.x, 10 + to.y);
   }
   void release() { CanvasKit::postPointerButton(256, false); }

   CursorManager* cursors()
   {
      // Call this once per test: a second call would save recordShape as the old sink, and
      // TearDown would then put that back.
      oldSink = CursorManager::smShapeSink;
      sinkReplaced = true;
      CursorManager::smShapeSink = &recordShape;
      if (!Input::getCursorManager())
      {
         ownManager = new CursorManager;
         Input::smCursorManager = ownManager;
         // Gives the new manager a cursor at the bottom, so popping a divider's cursor has an
         // arrow to return to.
         ownManager->pushCursor(Input::CursorArrow);
      }
      // Cleared last, so the arrow pushed above is not among the recorded shapes.
      gShapes.clear();
      return Input::getCursorManager();
   }
};
}

TEST_F(FrameSetTest, UsageTextsAndArgumentCountsAreExact)
{
   // The two numbers are the smallest and largest argument counts, and they include the method
   // name and the object. A method without script arguments therefore has 2, and frameBorder with
   // an index and an optional state has 3 to 4.
   RegistrationCheck::expectRows("GuiFrameSetCtrl", {
                                                       {"frameBorder", 3, 4, "( index [ , enable = true ] ) Use the frameBorder"},
                                                       {"frameMovable", 3, 4, "( index [ , enable = true ] ) Use the frameMovable"},
                                                       {"frameMinExtent", 5, 5, "(index, w, h ) Use the frameMinExtent"},
                                                       {"addColumn", 2, 2, "() Use the addColumn method"},
                                                       {"addRow", 2, 2, "() Use the addRow method"},
                                                       {"removeColumn", 2, 2, "() Use the removeColumn method"},
                                                       {"removeRow", 2, 2, "() Use the removeRow method"},
                                                       {"getColumnCount", 2, 2, "() Use the getColumnCount method"},
                                                       {"getRowCount", 2, 2, "() Use the getRowCount method"},
                                                       {"getColumnOffset", 3, 3, "( column ) Use the getColumnOffset"},
                                                       {"getRowOffset", 3, 3, "( row ) Use the getRowOffset"},
                                                       {"setColumnOffset", 4, 4, "( column , offset ) Use the setColumnOffset"},
                                                       {"setRowOffset", 4, 4, "( row , offset ) Use the setRowOffset"},
                                                    });
   // The dash in the two frame-state texts is the single byte 0x96.
   const std::string tail = "@param index Frame index to enable/disable/enable \x96 Currently a boolean, but should "
                            "actually be a string: alwaysOn, alwaysOff, dynamic.\n@return No return value.";
   // The rows above give only the beginnings of these texts; three of them are compared in full
   // from here on.
   const std::string border = RegistrationCheck::find("GuiFrameSetCtrl", "frameBorder")->usage;
   const std::string movable = RegistrationCheck::find("GuiFrameSetCtrl", "frameMovable")->usage;
   EXPECT_EQ("( index [ , enable = true ] ) Use the frameBorder method to change the frame's enable state.\nThis "
             "function is not working as of this writing\n" + tail,
             border);
   EXPECT_EQ("( index [ , enable = true ] ) Use the frameMovable method to change the frame's draggable state.\nThis "
             "function is not working as of this writing\n" + tail,
             movable);
   EXPECT_EQ(1u, std::count(border.begin(), border.end(), '\x96'));
   EXPECT_STREQ("( row , offset ) Use the setRowOffset method to set the current pixel location of the specified "
                "row.\nRow 0 is the first row on the top of the first row of frames. Row 1 is below the first row of "
                "frames and above the second row of frames, etc. 1, etc. The bottom-most and top-most rows cannot be "
                "moved.\n@param row An integer value specifying the row to modify.\n@param offset An integer value "
                "specifying the new row offset in pixels.\n@return No return value.\n@sa getColumnOffset, "
                "getRowOffset, setColumnOffset",
                RegistrationCheck::find("GuiFrameSetCtrl", "setRowOffset")->usage);
}

TEST_F(FrameSetTest, FrameOptionsTakeExactStateNamesAndDetailsFollowTheChildren)
{
   addChildren(3);
   ASSERT_EQ(3u, set->detailCount());
   GuiControl* ctrl = nullptr;
   GuiFrameSetCtrl::FrameDetail* detail = nullptr;
   // The detail pointer is read again after each script call below. It may be used only while the
   // children stay the same and is looked up anew once one has been removed.
   ASSERT_TRUE(set->findFrameContents(0, &ctrl, &detail));
   EXPECT_EQ(set->at(0), ctrl);

   // The order matters, because each case starts from the state the one before it left. "AlwaysOn"
   // has the wrong case and expects the OFF of the previous line, frame 7 does not exist and so
   // frame 0 keeps ON, and leaving the state out gives AUTO.
   struct Case
   {
      const char* call;
      S32 movable;
   } cases[] = {
      {"Frames.frameMovable(0, \"true\");", GuiFrameSetCtrl::FRAME_STATE_AUTO},
      {"Frames.frameMovable(0, \"alwaysOff\");", GuiFrameSetCtrl::FRAME_STATE_OFF},
      {"Frames.frameMovable(0, \"AlwaysOn\");", GuiFrameSetCtrl::FRAME_STATE_OFF},
      {"Frames.frameMovable(0, \"alwaysOn\");", GuiFrameSetCtrl::FRAME_STATE_ON},
      {"Frames.frameMovable(7, \"alwaysOff\");", GuiFrameSetCtrl::FRAME_STATE_ON},
      {"Frames.frameMovable(0);", GuiFrameSetCtrl::FRAME_STATE_AUTO},
   };
   for (const Case& c : cases)
   {
      call(c.call);
      EXPECT_EQ(c.movable, detail->mBorderMovable) << c.call;
   }
   call("Frames.frameBorder(0, \"alwaysOff\");");
   EXPECT_EQ(GuiFrameSetCtrl::FRAME_STATE_OFF, detail->mBorderEnable);
   // The border and the movable state are separate: switching the border off leaves the AUTO of
   // the last case in place.
   EXPECT_EQ(GuiFrameSetCtrl::FRAME_STATE_AUTO, detail->mBorderMovable);

   // Negative minimum extents become 0, and nothing is laid out again.
   const RectI before = ctrl->getBounds();
   call("Frames.frameMinExtent(0, -5, 3);");
   EXPECT_EQ(Point2I(0, 3), detail->mMinExtent);
   EXPECT_EQ(before, ctrl->getBounds());

   // Removing a child removes its detail; the next frame's detail moves up.
   ASSERT_TRUE(set->findFrameContents(1, &ctrl, &detail));
   // Marks the second frame's detail, so that it can be recognised once it has become the first.
   detail->mMinExtent.set(7, 7);
   SimObject* gone = set->at(0);
   // Removing only detaches the child from the set, so the test deletes it itself.
   set->removeObject(gone);
   gone->deleteObject();
   EXPECT_EQ(2u, set->detailCount());
   ASSERT_TRUE(set->findFrameContents(0, &ctrl, &detail));
   EXPECT_EQ(Point2I(7, 7), detail->mMinExtent);
   // After the removal two frames are left, so 2 is the first index past the end; it is refused
   // just as -1 is.
   EXPECT_FALSE(set->findFrameContents(2, &ctrl, &detail));
   EXPECT_FALSE(set->findFrameContents(-1, &ctrl, &detail));
}

TEST_F(FrameSetTest, AColumnDividerDragStopsAtTheNeighboursMinimumExtents)
{
   addChildren(3);
   grid(3, 1);
   ASSERT_EQ(101, set->columnOffsets()[1]);
   ASSERT_EQ(202, set->columnOffsets()[2]);
   call("Frames.frameMinExtent(0, 50, 0); Frames.frameMinExtent(1, 30, 0);");

   // Grabbed two pixels left of the offset: the offset follows the pointer less that.
   pressAndDrag(Point2I(99, 50), Point2I(130, 50));
   EXPECT_EQ(set, Canvas->getMouseLockedControl());
   EXPECT_EQ(GuiFrameSetCtrl::VERTICAL_DIVIDER, set->getHitRegion());
   // The grab at 99 was 2 short of the offset 101, so the pointer at 130 gives 132. The frame on
   // the left then ends before the 4 pixel divider and is 132 - 4 = 128 wide.
   EXPECT_EQ(132, set->columnOffsets()[1]);
   EXPECT_EQ(Point2I(132, 0), static_cast<GuiControl*>(set->at(1))->getPosition());
   EXPECT_EQ(128, static_cast<GuiControl*>(set->at(0))->getExtent().x);

   CanvasKit::postMouseMove(10 + 0, 60);
   // The low limit leaves frame 0 its 50 pixels plus the divider, which makes 54 although the
   // pointer went to 0.
   EXPECT_EQ(4 + 50, set->columnOffsets()[1]);
   CanvasKit::postMouseMove(10 + 290, 60);
   // The high limit leaves frame 1 its 30 pixels: it runs from 168 to 197, and the next divider
   // starts at 198, 4 before the offset 202.
   EXPECT_EQ(202 - 4 - 30, set->columnOffsets()[1]);
   release();
   EXPECT_EQ(nullptr, Canvas->getMouseLockedControl());
   EXPECT_EQ(GuiFrameSetCtrl::NONE, set->getHitRegion());

   // The last divider's high limit is the set's width.
   pressAndDrag(Point2I(200, 50), Point2I(400, 50));
   EXPECT_EQ(300, set->columnOffsets()[2]);
   release();
}

TEST_F(FrameSetTest, ACrossingMovesBothOffsets)
{
   addChildren(4);
   grid(2, 2);
   ASSERT_EQ(152, set->columnOffsets()[1]);
   ASSERT_EQ(102, set->rowOffsets()[1]);
   // Both grabs are 2 pixels short, so x becomes 170 + 2 = 172 and y becomes 90 + 2 = 92. Children
   // fill the grid row by row, which makes child 3 the one whose corner follows the crossing.
   pressAndDrag(Point2I(150, 100), Point2I(170, 90));
   EXPECT_EQ(GuiFrameSetCtrl::DIVIDER_INTERSECTION, set->getHitRegion());
   EXPECT_EQ(172, set->columnOffsets()[1]);
   EXPECT_EQ(92, set->rowOffsets()[1]);
   EXPECT_EQ(Point2I(172, 92), static_cast<GuiControl*>(set->at(3))->getPosition());
   release();
}

TEST_F(FrameSetTest, BlockedFramesRefuseOrNarrowTheDrag)
{
   // A frame beside the divider that may not move: the drag is refused and
   // the grab released.
   addChildren(2);
   grid(2, 1);
   call("Frames.frameMovable(1, \"alwaysOff\");");
   // The press does land on the divider, which covers x 148 to 151, so the refusal comes from the
   // frame's state and not from a miss.
   pressAndDrag(Point2I(150, 50), Point2I(120, 50));
   EXPECT_EQ(152, set->columnOffsets()[1]);
   EXPECT_EQ(GuiFrameSetCtrl::NONE, set->getHitRegion());
   EXPECT_EQ(nullptr, Canvas->getMouseLockedControl());
   release();
}

TEST_F(FrameSetTest, ACrossingBlockedInTheColumnsOnlyBecomesARowDrag)
{
   addChildren(9);
   grid(3, 3);
   // Kept from before any drag, so that the expectations below are relative to the starting
   // offsets.
   const S32 col1 = set->columnOffsets()[1];
   const S32 row1 = set->rowOffsets()[1];
   // Frame 6 (row 2, column 0) lies beside the column divider but not the row one.
   call("Frames.frameMovable(6, \"alwaysOff\");");
   pressAndDrag(Point2I(col1 - 1, row1 - 1), Point2I(col1 + 20, row1 + 9));
   EXPECT_EQ(GuiFrameSetCtrl::HORIZONTAL_DIVIDER, set->getHitRegion());
   // The pointer moved 21 pixels in both directions' terms only for the column, which stays put;
   // the row moved by 10 and its offset follows.
   EXPECT_EQ(col1, set->columnOffsets()[1]);
   EXPECT_EQ(row1 + 10, set->rowOffsets()[1]);
   release();

   // Blocked where both meet: nothing moves.
   call("Frames.frameMovable(6, \"dynamic\"); Frames.frameMovable(0, \"alwaysOff\");");
   // The row divider now sits 10 lower after the first drag, so the grab point moves with it.
   // Frame 0 touches both dividers, which leaves no direction free.
   pressAndDrag(Point2I(col1 - 1, row1 + 10 - 1), Point2I(col1 + 20, row1 + 30));
   EXPECT_EQ(col1, set->columnOffsets()[1]);
   EXPECT_EQ(row1 + 10, set->rowOffsets()[1]);
   EXPECT_EQ(nullptr, Canvas->getMouseLockedControl());
   release();
}

TEST_F(FrameSetTest, ASetWideStateOffGrabsNothing)
{
   addChildren(2);
   grid(2, 1);
   for (const char* field : {"borderMovable", "borderEnable"})
   {
      set->setDataField(StringTable->insert(field), nullptr, "alwaysOff");
      pressAndDrag(Point2I(150, 50), Point2I(100, 50));
      EXPECT_EQ(GuiFrameSetCtrl::NONE, set->getHitRegion()) << field;
      EXPECT_EQ(nullptr, Canvas->getMouseLockedControl()) << field;
      EXPECT_EQ(152, set->columnOffsets()[1]) << field;
      release();
      // Restored so that the second field is tested alone and not with the first one still off.
      set->setDataField(StringTable->insert(field), nullptr, "dynamic");
   }
}

TEST_F(FrameSetTest, DividersPushTheirCursorOnceAndLeavingPopsIt)
{
   // No children are added: the dividers and their cursors come from the offsets alone.
   grid(2, 2);
   CursorManager* manager = cursors();
   const U32 base = manager->size();
   // The depth stays at base + 1 from one divider to the next, because the old cursor is popped
   // before the new one is pushed. A negative top marks a spot off the dividers, where no divider
   // cursor may remain.
   struct Step
   {
      Point2I at;
      S32 top;
      U32 depth;
   } steps[] = {
      {Point2I(150, 20), Input::CursorResizeVert, base + 1},
      {Point2I(150, 40), Input::CursorResizeVert, base + 1},
      {Point2I(40, 100), Input::CursorResizeHorz, base + 1},
      {Point2I(150, 100), Input::CursorResizeAll, base + 1},
      {Point2I(40, 40), -2, base},
   };
   for (const Step& s : steps)
   {
      CanvasKit::postMouseMove(10 + s.at.x, 10 + s.at.y);
      CanvasKit::runFrames(1, 16);
      EXPECT_EQ(s.depth, manager->size()) << s.at.x << "," << s.at.y;
      if (s.top >= 0)
      {
         EXPECT_EQ(s.top, manager->getTopCursor());
         EXPECT_EQ(s.top, GuiControl::smCursorChanged);
      }
      else
         EXPECT_EQ(-1, GuiControl::smCursorChanged);
   }
   // Applied: vertical once (the second frame pushes nothing), then a pop and
   // a push for each change, and the pop back to the arrow.
   const std::vector<U32> applied = gShapes;
   // Five steps give six shapes: 3 for the column divider, nothing for the second step on it, 0
   // and 4 for the change to the row divider, 0 and 5 for the crossing, and the last 0 on leaving.
   EXPECT_EQ((std::vector<U32>{3, 0, 4, 0, 5, 0}), applied);
}

TEST_F(FrameSetTest, DividersAreDrawnInTheBorderColourShortOfTheFudgeFactor)
{
   grid(2, 2);
   set->setDataField(StringTable->insert("borderColor"), nullptr, "200 30 30 255");
   // Leaves 10 pixels free at both ends of each divider. The column divider is therefore drawn
   // from y 10 to 189, so y 5 and y 195 are not red while y 10 is the first red row.
   set->setDataField(StringTable->insert("fudgeFactor"), nullptr, "10");
   CanvasKit::runFrames(1, 16);
   const ColorI red(200, 30, 30, 255);
   // The column divider covers x 148..151 of the set; the row divider y 98..101.
   EXPECT_EQ(red, CanvasKit::readPixel(10 + 150, 10 + 50));
   EXPECT_EQ(red, CanvasKit::readPixel(10 + 50, 10 + 100));
   EXPECT_NE(red, CanvasKit::readPixel(10 + 150, 10 + 5));
   EXPECT_EQ(red, CanvasKit::readPixel(10 + 150, 10 + 10));
   EXPECT_NE(red, CanvasKit::readPixel(10 + 150, 10 + 195));
   // Exact counts catch a divider that is a pixel too wide or too long: 4 * 180 = 720 here and 4 *
   // 280 = 1120 for the row divider. The crossing lies inside both strips and adds nothing to
   // either.
   EXPECT_EQ(4 * (200 - 20), CanvasKit::countPixels(RectI(10 + 148, 10, 4, 200), red));
   EXPECT_EQ(4 * (300 - 20), CanvasKit::countPixels(RectI(10, 10 + 98, 300, 4), red));

   set->setDataField(StringTable->insert("borderEnable"), nullptr, "alwaysOff");
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(10, 10, 300, 200), red));
}
