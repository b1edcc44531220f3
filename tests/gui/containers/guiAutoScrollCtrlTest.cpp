// The auto-scroll cycle driven frame by frame: waiting, one step a frame,
// the reset wait measured from the end of the scroll, and the children
// placed at the border.

#include "gui/containers/guiAutoScrollCtrl.h"
#include "gui/containers/guiControlArrayControl.h"
#include "gui/containers/guiStackCtrl.h"
#include "gui/core/guiTestSupport.h"

#include <algorithm>
#include <vector>

using namespace GuiTests;

namespace
{
class AutoScrollTest : public GuiTest
{
protected:
   GuiAutoScrollCtrl* scroll = nullptr;

   void SetUp() override
   {
      GuiTest::SetUp();
      scroll = make<GuiAutoScrollCtrl>();
      scroll->resize(Point2I(0, 0), Point2I(100, 100));
   }
   void set(const char* field, const char* value) { scroll->setDataField(StringTable->insert(field), nullptr, value); }
   GuiControl* content(S32 height, S32 width = 50)
   {
      GuiControl* c = make<GuiControl>();
      c->setDataField(StringTable->insert("minExtent"), nullptr, "0 0");
      c->resize(Point2I(3, 4), Point2I(width, height));
      scroll->addObject(c);
      return c;
   }
};
}

TEST_F(AutoScrollTest, ContentThatFitsNeverScrollsAndTheTimerNeverRuns)
{
   GuiControl* c = content(80);   // 10 + 80 = 90, within the 100 of the control
   EXPECT_FALSE(scroll->canScroll());
   for (S32 i = 0; i < 100; i++)
      scroll->advanceTime(0.5f);
   EXPECT_EQ(0.0f, scroll->getTimer());
   EXPECT_EQ(Point2I(10, 10), c->getPosition());
}

TEST_F(AutoScrollTest, TheExactPositionIsKeptAndTruncated)
{
   set("startDelay", "0");
   set("scrollSpeed", "0.5");
   GuiControl* c = content(200);
   ASSERT_TRUE(scroll->canScroll());
   std::vector<S32> ys;
   for (S32 i = 0; i < 5; i++)
   {
      scroll->advanceTime(1.0f);
      ys.push_back(c->getPosition().y);
   }
   EXPECT_EQ((std::vector<S32>{9, 9, 8, 8, 7}), ys);
   EXPECT_EQ(0.0f, scroll->getTimer());
}

TEST_F(AutoScrollTest, AtSpeedZeroEveryCallReturnsAndNothingResets)
{
   set("startDelay", "0.1");
   set("resetDelay", "0.1");
   set("scrollSpeed", "0");
   GuiControl* c = content(200);
   for (S32 i = 0; i < 1000; i++)
      scroll->advanceTime(0.25f);
   EXPECT_EQ(Point2I(10, 10), c->getPosition());
   EXPECT_LT(scroll->getTimer(), 0.1f);
}

TEST_F(AutoScrollTest, TheResetComesTheResetDelayAfterTheScrollEnds)
{
   set("startDelay", "1");
   set("resetDelay", "2");
   set("scrollSpeed", "10");
   GuiControl* c = content(105);   // the bottom must pass 90: y from 10 to -16
   S32 lastMove = -1;
   S32 reset = -1;
   S32 prevY = c->getPosition().y;
   S32 lowest = prevY;
   for (S32 frame = 1; frame <= 200 && reset < 0; frame++)
   {
      scroll->advanceTime(0.1f);
      const S32 y = c->getPosition().y;
      lowest = std::min(lowest, y);
      if (y < prevY)
      {
         lastMove = frame;
         // The timer stands just under the start delay while the content moves.
         EXPECT_LT(scroll->getTimer(), 1.0f);
         EXPECT_GT(scroll->getTimer(), 0.85f);
      }
      else if (y > prevY)
         reset = frame;
      prevY = y;
   }
   ASSERT_GT(lastMove, 0);
   EXPECT_EQ(-16, lowest);
   ASSERT_GT(reset, 0);
   EXPECT_NEAR(lastMove + 21, reset, 1);
   EXPECT_EQ(Point2I(10, 10), c->getPosition());
}

TEST_F(AutoScrollTest, ChildrenArePlacedAtTheBorderAndChangesRestartTheCycle)
{
   set("startDelay", "0");
   GuiControl* first = content(200, 30);
   for (S32 i = 0; i < 5; i++)
      scroll->advanceTime(1.0f);
   ASSERT_EQ(5, first->getPosition().y);

   // A second child: placed at the border with the same width, and the
   // cycle restarts (it is short, so the control no longer scrolls).
   GuiControl* second = content(20, 70);
   EXPECT_EQ(RectI(10, 10, 80, 20), second->getBounds());
   EXPECT_FALSE(scroll->canScroll());

   // Resizing the control puts every child back at the top, 2 x 15 narrower.
   set("childBorder", "15");
   scroll->resize(Point2I(0, 0), Point2I(120, 100));
   EXPECT_EQ(RectI(15, 15, 90, 200), first->getBounds());
   EXPECT_EQ(RectI(15, 15, 90, 20), second->getBounds());

   // A child's resize restarts the cycle from that child.
   first->resize(first->getPosition(), Point2I(90, 300));
   EXPECT_TRUE(scroll->canScroll());
   scroll->advanceTime(1.0f);
   EXPECT_EQ(14, first->getPosition().y);

   // Deleting a child stops the scroll until the next reset.
   second->deleteObject();
   EXPECT_FALSE(scroll->canScroll());
   scroll->advanceTime(1.0f);
   EXPECT_EQ(14, first->getPosition().y);
}

TEST_F(AutoScrollTest, AContainerThatTellsItsParentOfEveryMoveIsPlacedOnce)
{
   // A control array tells its parent of every resize, a move included: the
   // parent placing it again must not start the placing over from inside.
   set("childBorder", "5");
   for (GuiControl* array : {(GuiControl*)make<GuiDynamicCtrlArrayControl>(), (GuiControl*)make<GuiStackControl>()})
   {
      array->addObject(make<GuiControl>());
      array->resize(Point2I(30, 40), Point2I(60, 300));
      scroll->addObject(array);
      EXPECT_EQ(Point2I(5, 5), array->getPosition());
      EXPECT_EQ(90, array->getExtent().x);
      EXPECT_EQ(5 + array->getExtent().y > 100, scroll->canScroll());
      array->setPosition(Point2I(7, 8));
      EXPECT_EQ(Point2I(5, 5), array->getPosition());
      array->deleteObject();
   }
}
