// Rollouts in C++: what is drawn with and without a full set of pieces and
// a font, a scrolling grandparent keeping an opening rollout in view, and
// the exact usage texts.

#include "gui/containers/guiRolloutCtrl.h"
#include "gui/containers/guiScrollCtrlTestKit.h"
#include "dgl/fontTestSupport.h"
#include "platform/registrationCheck.h"

namespace
{
ColorI pieceColour(S32 i)
{
   return ColorI((U8)(30 + i * 15), (U8)(200 - i * 10), (U8)(60 + i * 7), 255);
}

class RolloutTest : public ScrollCtrlTest
{
protected:
   /// A profile cut from twelve 8 x 16 pieces in their own colours.
   GuiControlProfile* pieceProfile(const char* name, S32 count, bool font)
   {
      GuiTests::BitmapArrayImage image;
      image.bands.emplace_back();
      for (S32 i = 0; i < count; i++)
         image.bands.back().push_back({8, 16, pieceColour(i)});
      const std::string file = std::string("art/") + name;
      env.addFile(file + ".png", image.png());
      GuiControlProfile* p = make<GuiControlProfile>(name);
      p->mBitmapName = StringTable->insert(file.c_str());
      p->mFontType = StringTable->insert(font ? "DejaVu Sans" : "Nowhere Sans");
      p->mFontSize = 12;
      p->mModal = true;
      if (!font)
      {
         // Loaded now with every platform font failing: the profile has no font.
         FontTests::FactoryScope failing(&FontTests::failingFactory);
         p->incRefCount();
         EXPECT_EQ(nullptr, p->getFont());
      }
      return p;
   }
   GuiRolloutCtrl* rollout(GuiControlProfile* profile, GuiControl* parent, const Point2I& at)
   {
      GuiRolloutCtrl* r = new GuiRolloutCtrl;
      r->mProfile = profile;
      EXPECT_TRUE(r->registerObject());
      r->resize(at, Point2I(120, 20));
      parent->addObject(r);
      GuiControl* content = new GuiControl;
      content->setDataField(StringTable->insert("minExtent"), nullptr, "0 0");
      EXPECT_TRUE(content->registerObject());
      content->resize(Point2I(0, 0), Point2I(100, 60));
      r->addObject(content);
      return r;
   }
   /// Pixels of any piece colour inside the rectangle.
   static S32 piecePixels(const RectI& r, S32 first, S32 last)
   {
      S32 n = 0;
      for (S32 i = first; i <= last; i++)
         n += CanvasKit::countPixels(r, pieceColour(i));
      return n;
   }
};
}

TEST_F(RolloutTest, NothingIsDrawnWithoutTwelvePiecesAndAFont)
{
   struct Case
   {
      const char* name;
      S32 pieces;
      bool font;
      bool drawn;
   } cases[] = {
      {"Eleven", 11, true, false},
      {"NoFont", 12, false, false},
      {"Twelve", 12, true, true},
   };
   for (const Case& c : cases)
   {
      GuiRolloutCtrl* r = rollout(pieceProfile(c.name, c.pieces, c.font), root, Point2I(20, 20));
      // Its content has a border in a colour of its own: not drawn either.
      GuiControlProfile* fill = make<GuiControlProfile>();
      fill->mOpaque = true;
      fill->mFillColor = ColorI(9, 99, 199, 255);
      fill->mBorderColor = ColorI(9, 99, 199, 255);
      fill->mBorder = 1;
      static_cast<GuiControl*>(r->at(0))->mProfile = fill;
      CanvasKit::runFrames(1, 16);
      const RectI area(20, 20, 120, r->getExtent().y);
      EXPECT_EQ(c.drawn, piecePixels(area, 0, 11) > 0) << c.name;
      EXPECT_EQ(c.drawn, CanvasKit::countPixels(area, ColorI(9, 99, 199, 255)) > 0) << c.name;
      r->deleteObject();
   }
}

TEST_F(RolloutTest, TheBarWhenClosedAndTheFrameWhenOpen)
{
   GuiRolloutCtrl* r = rollout(pieceProfile("Pieces", 12, true), root, Point2I(20, 20));
   ASSERT_TRUE(r->isExpanded());
   CanvasKit::runFrames(1, 16);
   // Open: the frame's top-left corner piece (3) at the corner, nothing of the bar.
   EXPECT_EQ(pieceColour(3), CanvasKit::readPixel(21, 21));
   EXPECT_EQ(0, piecePixels(RectI(20, 20, 120, r->getExtent().y), 0, 2));

   r->instantCollapse();
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(pieceColour(0), CanvasKit::readPixel(21, 21));
   EXPECT_EQ(0, piecePixels(RectI(20, 20, 120, r->getExtent().y), 3, 11));
   EXPECT_GT(CanvasKit::countPixels(RectI(20, 20, 120, r->getExtent().y), pieceColour(1)), 0);
}

TEST_F(RolloutTest, AnOpeningRolloutNearTheBottomOfAScrollIsKeptInView)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(180, 400), "alwaysOff", "alwaysOn");
   GuiControl* content = static_cast<GuiControl*>(s->at(0));
   GuiRolloutCtrl* r = rollout(nullptr, content, Point2I(0, 150));
   r->instantCollapse();
   ASSERT_EQ(0, s->getScrollPosition().y);
   r->expand();
   CanvasKit::runFrames(4, ITickable::TickMs);
   EXPECT_FALSE(r->isAnimating());
   // The rollout's bottom (150 + 84) is inside the 198-pixel view.
   EXPECT_GE(s->getScrollPosition().y, 150 + r->getExtent().y - 198);
   EXPECT_GT(s->getScrollPosition().y, 0);
}

TEST_F(RolloutTest, UsageTextsAreExact)
{
   const std::vector<RegistrationCheck::Row> rows = {
      {"isExpanded", 2, 2, "() @return Returns true if object is expanded, false otherwise"},
      {"collapse", 2, 2, "() Collapses control.\n @return No return value."},
      {"expand", 2, 2, "() Expands control\n @return No return value."},
      {"instantCollapse", 2, 2, "() Collapses control without animation.\n @return No return value."},
      {"instantExpand", 2, 2, "() Expands control without animation.\n @return No return value."},
      {"sizeToContents", 2, 2, "() Resizes control to fit its contents\n @return No return value."},
   };
   RegistrationCheck::expectRows("GuiRolloutCtrl", rows);
   for (const RegistrationCheck::Row& row : rows)
      EXPECT_STREQ(row.usageStart, RegistrationCheck::find("GuiRolloutCtrl", row.name)->usage) << row.name;
   // Registered under the plain control: the tick control's method is not its own.
   EXPECT_STREQ("GuiControl", GuiRolloutCtrl::getParentStaticClassRep()->getClassName());
   EXPECT_EQ(nullptr, RegistrationCheck::find("GuiRolloutCtrl", "setProcessTicks"));
}
