// Panes and forms on the canvas: header sizes, caption fitting, "onResize",
// form drags, "[none]" and the caption bars' pixels.

#include "gui/containers/guiFormCtrl.h"
#include "gui/containers/guiPaneCtrl.h"
#include "gui/containers/guiWindowTestKit.h"

namespace
{
using WindowKit::pieceColor;
using WindowKit::Recorder;
// The colour searched for when the tests look for the "[none]" text.
const ColorI kBlack(0, 0, 0, 255);
const ColorI kGrey(128, 128, 128, 255);
}

class PaneFormTest : public WindowTest
{
protected:
   /// Glyphs 20 x 16, bar ends 6 and 10 wide, middle 8, all 10 high.
   GuiControlProfile* barProfile(const char* name)
   {
      // The order of the pieces matters: 0 is the glyph of a collapsed pane and 1 that of an
      // expanded one, then come the bar's left end, middle and right end.
      GuiControlProfile* p = piecesProfile(name, {{20, 16}, {20, 16}, {6, 10}, {8, 10}, {10, 10}});
      p->mOpaque = true;
      p->mFillColor = kGrey;
      return p;
   }

   GuiFormCtrl* form(GuiControlProfile* profile, const RectI& bounds, bool hasMenu = false, bool movable = false)
   {
      GuiFormCtrl* f = new GuiFormCtrl;
      // The profile and the fields are set before the object is registered, and the form gets its
      // bounds before it joins the desk.
      f->mProfile = profile;
      f->setDataField(StringTable->insert("HasMenu"), nullptr, hasMenu ? "1" : "0");
      f->setDataField(StringTable->insert("Movable"), nullptr, movable ? "1" : "0");
      // An ASSERT cannot be used here because it returns without a value and this helper has to
      // return the form.
      EXPECT_TRUE(f->registerObject());
      f->resize(bounds.point, bounds.extent);
      desk->addObject(f);
      return f;
   }
};

TEST_F(PaneFormTest, TheHeaderSizeComesFromTwoPiecesAndTheFont)
{
   GuiControlProfile* bars = barProfile("Bars");
   GuiFormCtrl* f = form(bars, RectI(0, 0, 100, 100));
   GFont* font = bars->getFont();
   ASSERT_NE(font, nullptr);
   // The width is that of the glyph pieces. The height is the larger of their 16 pixels and the
   // font's height, so a tall font makes the header grow.
   EXPECT_EQ(Point2I(20, getMax(16, (S32)font->getHeight())), f->getThumbSize());

   // One piece is not enough: the default 20 x 20.
   GuiControlProfile* single = piecesProfile("Single", {{30, 40}});
   // The single piece is 30 x 40, so a header that took its size from it could not be mistaken for
   // the default.
   GuiPaneControl* pane = new GuiPaneControl;
   pane->mProfile = single;
   ASSERT_TRUE(pane->registerObject());
   desk->addObject(pane);
   EXPECT_EQ(Point2I(20, 20), pane->getThumbSize());
   GuiFormCtrl* g = form(single, RectI(0, 0, 100, 100));
   EXPECT_EQ(Point2I(20, 20), g->getThumbSize());
}

TEST_F(PaneFormTest, ACaptionTooWideForTheBarIsShortened)
{
   GuiControlProfile* bars = barProfile("Bars");
   GFont* font = nullptr;
   GuiFormCtrl* f = form(bars, RectI(0, 0, 100, 100));
   font = bars->getFont();
   ASSERT_NE(font, nullptr);
   // 100 - thumb 20 - piece 4's 10: 70 pixels.
   const std::string caption = textOfWidth(font, 90);
   f->setCaption(caption.c_str());
   // The caption is fitted to the bar on a resize, so each setCaption here is followed by one
   // before the result is read. Only the height changes, which leaves the 70 pixels as they were.
   f->resize(Point2I(0, 0), Point2I(100, 101));
   ASSERT_TRUE(f->usesSmallCaption());
   const std::string small = f->getSmallCaption();
   ASSERT_GE(small.size(), 3u);
   EXPECT_EQ("...", small.substr(small.size() - 3));
   const std::string prefix = small.substr(0, small.size() - 3);
   EXPECT_EQ(0u, caption.find(prefix));
   EXPECT_LT((S32)font->getStrWidth((const UTF8*)small.c_str()), 70);
   // One more character of the caption would reach the limit, so the text was cut no shorter than
   // needed.
   const std::string longer = caption.substr(0, prefix.size() + 1) + "...";
   EXPECT_GE((S32)font->getStrWidth((const UTF8*)longer.c_str()), 70);

   // A caption that fits is shown whole; one that cannot fit leaves "".
   f->setCaption(textOfWidth(font, 70).c_str());
   f->resize(Point2I(0, 0), Point2I(100, 100));
   EXPECT_FALSE(f->usesSmallCaption());
   // A width of 30 less 20 for the thumb and 10 for the right end leaves 0 pixels, not even enough
   // for the dots.
   f->resize(Point2I(0, 0), Point2I(30, 100));
   EXPECT_TRUE(f->usesSmallCaption());
   EXPECT_STREQ("", f->getSmallCaption());

   // Captions far beyond any fixed buffer fit without overrunning it.
   const std::string huge(600, 'W');
   f->setCaption(huge.c_str());
   f->resize(Point2I(0, 0), Point2I(300, 100));
   const std::string cut = f->getSmallCaption();
   ASSERT_GT(cut.size(), 3u);
   // All characters are the same, so the whole expected text follows from its length alone.
   EXPECT_EQ(std::string(cut.size() - 3, 'W') + "...", cut);
   EXPECT_LT((S32)font->getStrWidth((const UTF8*)cut.c_str()), 300 - 30);
   CanvasKit::runFrames(1, 10);
}

TEST_F(PaneFormTest, OnResizeFollowsEveryResizeWhileAwakeWithPieces)
{
   Con::evaluate("function Resized::onResize(%this) { $resized++; }", false);
   Con::setVariable("$resized", "0");
   GuiFormCtrl* f = new GuiFormCtrl;
   f->mProfile = barProfile("Bars");
   f->setDataField(StringTable->insert("class"), nullptr, "Resized");
   ASSERT_TRUE(f->registerObject());
   // The form is not on the desk yet and so not awake, which is why the count is still 0
   // afterwards.
   f->resize(Point2I(0, 0), Point2I(120, 80));
   EXPECT_EQ(0, Con::getIntVariable("$resized"));
   desk->addObject(f);
   f->resize(Point2I(0, 0), Point2I(130, 80));
   // Only the position changes here, and it counts as a resize all the same.
   f->resize(Point2I(5, 0), Point2I(130, 80));
   EXPECT_EQ(2, Con::getIntVariable("$resized"));

   GuiFormCtrl* plain = new GuiFormCtrl;
   // This form is awake and has the same script class, but its profile has no pieces, so the count
   // stays at 2.
   plain->mProfile = make<GuiControlProfile>("NoPieces");
   plain->setDataField(StringTable->insert("class"), nullptr, "Resized");
   ASSERT_TRUE(plain->registerObject());
   desk->addObject(plain);
   plain->resize(Point2I(0, 0), Point2I(50, 50));
   EXPECT_EQ(2, Con::getIntVariable("$resized"));
}

TEST_F(PaneFormTest, FormDragsStayInTheParentAndContentPressesGetThrough)
{
   GuiControlProfile* bars = barProfile("Bars");
   GuiFormCtrl* f = form(bars, RectI(100, 50, 200, 100), false, true);
   Recorder* content = new Recorder;
   content->mProfile = bars;
   ASSERT_TRUE(content->registerObject());
   // Starts 30 pixels down, so the caption bar stays free for the press that drags the form.
   content->resize(Point2I(0, 30), Point2I(200, 70));
   f->addObject(content);

   const Point2I bar(150, 55);
   press(bar);
   CanvasKit::postMouseMove(bar.x + 400, bar.y + 10);
   // The desk is 480 wide: x would be 100 + 400 = 500 but stops at 480 - 200 = 280, while y is
   // free to go from 50 to 60.
   EXPECT_EQ(Point2I(480 - 200, 60), f->getPosition());
   CanvasKit::postMouseMove(bar.x - 400, bar.y - 100);
   // Measured from where the drag began, this would be (-300, -50); both are held at 0.
   EXPECT_EQ(Point2I(0, 0), f->getPosition());
   CanvasKit::postPointerButton(256, false);
   EXPECT_EQ(0, content->presses);

   // The point is converted through the form because the drag has moved it. Local y 50 lies in the
   // content, below the bar.
   click(f->localToGlobalCoord(Point2I(50, 50)));
   EXPECT_EQ(1, content->presses);

   // Wider than its parent: it stays at x 0.
   GuiFormCtrl* wide = form(bars, RectI(0, 200, 600, 100), false, true);
   drag(Point2I(20, 205), Point2I(120, 205));
   EXPECT_EQ(0, wide->getPosition().x);

   // Not movable: the caption bar moves nothing.
   GuiFormCtrl* still = form(bars, RectI(300, 150, 100, 50));
   drag(Point2I(320, 155), Point2I(250, 155));
   EXPECT_EQ(Point2I(300, 150), still->getPosition());
}

TEST_F(PaneFormTest, NoneIsDrawnWithAtMostOneChild)
{
   GuiControlProfile* bars = barProfile("Bars");
   // Made for its name and before the forms with a menu are registered; the pointer itself is not
   // used.
   GuiControlProfile* menuProfile = make<GuiControlProfile>("GuiFormMenuBarProfile");
   (void)menuProfile;
   GuiFormCtrl* empty = form(bars, RectI(0, 0, 150, 80));
   GuiFormCtrl* menuOnly = form(bars, RectI(160, 0, 150, 80), true);
   GuiFormCtrl* seeThrough = form(bars, RectI(320, 0, 150, 80));
   // Covers the whole form but paints nothing, so the text beneath must still show.
   GuiControl* clear = new GuiControl;
   ASSERT_TRUE(clear->registerObject());
   clear->resize(Point2I(0, 0), Point2I(150, 80));
   seeThrough->addObject(clear);
   GuiFormCtrl* full = form(bars, RectI(0, 100, 150, 80), true);
   Recorder* opaque = new Recorder;
   ASSERT_TRUE(opaque->registerObject());
   opaque->resize(Point2I(0, 20), Point2I(150, 60));
   GuiFormCtrl* covered = form(bars, RectI(160, 100, 150, 80));
   covered->addObject(opaque);
   GuiControl* other = new GuiControl;
   ASSERT_TRUE(other->registerObject());
   full->addObject(other);
   // The menu counts as a child, so one added control makes two. If that changed, the check for
   // the missing text would test something else.
   ASSERT_EQ(2u, full->size());
   CanvasKit::runFrames(1, 10);

   const S32 thumb = empty->getThumbSize().y;
   for (GuiFormCtrl* f : {empty, menuOnly, seeThrough})
   {
      // Starts below the header, so that the black pixels of a caption are not counted.
      const RectI area(f->getPosition() + Point2I(0, thumb), Point2I(150, 80 - thumb));
      EXPECT_GT(CanvasKit::countPixels(area, kBlack), 0) << f->getPosition().x;
   }
   // Two children: no "[none]"; an opaque content covers it.
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, 100 + thumb, 150, 80 - thumb), kBlack));
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(160, 100 + thumb, 150, 80 - thumb), kBlack));
}

TEST_F(PaneFormTest, TheCaptionBarEndsOnTheRightEdge)
{
   GuiControlProfile* bars = barProfile("Bars");
   bars->mOpaque = false;
   GuiPaneControl* pane = new GuiPaneControl;
   pane->mProfile = bars;
   ASSERT_TRUE(pane->registerObject());
   pane->resize(Point2I(10, 10), Point2I(200, 100));
   desk->addObject(pane);
   GuiControl* content = new GuiControl;
   ASSERT_TRUE(content->registerObject());
   pane->addObject(content);
   pane->resize(Point2I(10, 10), Point2I(200, 100));
   // An empty caption keeps text off the bar pixels that are read below.
   pane->setDataField(StringTable->insert("caption"), nullptr, "");
   CanvasKit::runFrames(1, 10);

   const S32 thumbH = pane->getThumbSize().y;
   // The bar is centred in the header: the pane's top at 10, plus half the header, less half the
   // 10 pixel pieces, is the bar's top, and 5 more is its middle. A header 20 high gives 10 + 10 -
   // 5 + 5 = 20.
   const S32 barY = 10 + thumbH / 2 - 10 / 2 + 5;
   EXPECT_EQ(pieceColor(1), CanvasKit::readPixel(12, 12));   // expanded glyph
   EXPECT_EQ(pieceColor(2), CanvasKit::readPixel(10 + 20 + 1, barY));
   EXPECT_EQ(pieceColor(3), CanvasKit::readPixel(100, barY));
   EXPECT_EQ(pieceColor(4), CanvasKit::readPixel(10 + 200 - 1, barY));
   // The right end is 10 pixels wide and covers x 200 to 209. Its first and last columns are
   // checked, and then x 210 just outside the pane.
   EXPECT_EQ(pieceColor(4), CanvasKit::readPixel(10 + 200 - 10, barY));
   EXPECT_NE(pieceColor(4), CanvasKit::readPixel(10 + 200, barY));

   pane->setCollapsed(true);
   CanvasKit::runFrames(1, 10);
   EXPECT_EQ(pieceColor(0), CanvasKit::readPixel(12, 12));

   // The form's bar starts after the border without a menu.
   GuiFormCtrl* f = form(bars, RectI(250, 10, 200, 100));
   CanvasKit::runFrames(1, 10);
   // The form has the same top as the pane, so barY still holds. No glyph takes up room at the
   // left here, only the border.
   EXPECT_EQ(pieceColor(2), CanvasKit::readPixel(250 + bars->mBorderThickness + 1, barY));
   EXPECT_EQ(pieceColor(4), CanvasKit::readPixel(250 + 200 - 1, barY));
   (void)f;
}

TEST_F(PaneFormTest, ACaptionIdFromAMissingVariableChangesNothing)
{
   GuiPaneControl* pane = new GuiPaneControl;
   ASSERT_TRUE(pane->registerObject());
   desk->addObject(pane);
   pane->setCaptionID("$NoSuchCaptionId");
   // "A Pane" is the caption the control starts with; the test never sets one. The captionID field
   // stays empty as well, because the variable does not exist.
   EXPECT_STREQ("A Pane", pane->getCaption());
   EXPECT_STREQ("", pane->getDataField(StringTable->insert("captionID"), nullptr));
   // An id the language table lacks leaves the caption too.
   Con::setIntVariable("$CaptionId", 3);
   pane->setCaptionID("$CaptionId");
   EXPECT_STREQ("A Pane", pane->getCaption());
   // Here the variable exists, so its name is kept in the field although the caption could not be
   // looked up.
   EXPECT_STREQ("$CaptionId", pane->getDataField(StringTable->insert("captionID"), nullptr));
}
