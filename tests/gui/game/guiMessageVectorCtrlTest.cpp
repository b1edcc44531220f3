// The message view on a headless canvas with box-glyph fonts (every glyph a
// solid 8 x 10 box): rows and sizes from an attached vector, continuation
// rows indented, marked words in the match colour with their underline,
// colour codes carried through one message only, the hit test and taps,
// and following the bottom of a scroll control.

#include "dgl/fontTestSupport.h"
#include "gui/containers/guiScrollCtrlTestKit.h"
#include "gui/game/guiMessageVectorCtrl.h"

namespace
{
const ColorI kBack(10, 20, 30, 255);
const ColorI kText(250, 250, 250, 255);
const ColorI kCode1(240, 200, 0, 255);
const ColorI kMatch(0, 0, 255, 255);

class MessageViewTest : public ScrollCtrlTest
{
protected:
   FontTests::FactoryScope fonts{&FontTests::permissiveFactory};
   GuiControlProfile* viewProfile = nullptr;
   MessageVector* chat = nullptr;

   void SetUp() override
   {
      ScrollCtrlTest::SetUp();
      GuiControlProfile* back = make<GuiControlProfile>("BackProfile");
      back->mOpaque = true;
      back->mFillColor = kBack;
      root->mProfile = back;
      viewProfile = make<GuiControlProfile>("ViewProfile");
      viewProfile->mModal = true;
      viewProfile->mFontType = StringTable->insert("Box");
      viewProfile->mFontSize = 14;
      viewProfile->mFontColors[GuiControlProfile::BaseColor] = kText;
      viewProfile->mFontColors[GuiControlProfile::ColorHL] = kCode1;
      chat = new MessageVector;
      ASSERT_TRUE(chat->registerObject("Chat"));
   }

   void TearDown() override
   {
      // Natively registered objects belong to no group: the test deletes it.
      if (chat)
         chat->deleteObject();
      ScrollCtrlTest::TearDown();
   }

   /// A view named "View" at (20, 30), 200 wide, under the parent (the root
   /// by default), with "game" as its first allowed match.
   GuiMessageVectorCtrl* view(GuiControl* parent = nullptr, const Point2I& at = Point2I(20, 30))
   {
      GuiMessageVectorCtrl* v = new GuiMessageVectorCtrl;
      EXPECT_TRUE(v->registerObject("View"));
      v->mProfile = viewProfile;
      v->setDataField(StringTable->insert("allowedMatches"), "0", "game");
      v->resize(at, Point2I(200, 14));
      (parent ? parent : root)->addObject(v);
      return v;
   }

   GFont* font() { return viewProfile->getFont(); }
   S32 width(const char* text) { return (S32)font()->getStrNWidth((const UTF8*)text, dStrlen(text)); }
   static void frame() { CanvasKit::runFrames(1, 16); }
   static S32 count(S32 x, S32 y, S32 w, S32 h, const ColorI& c) { return CanvasKit::countPixels(RectI(x, y, w, h), c); }
};
}

TEST_F(MessageViewTest, RowsOfEveryMessageSizeTheControl)
{
   GuiMessageVectorCtrl* v = view();
   chat->pushBackLine("GAME://shop now", 1);
   chat->pushBackLine("a\nb", 2);
   chat->pushBackLine("c\n", 3);
   ASSERT_TRUE(v->attach(chat));
   ASSERT_EQ(3u, v->getNumMessages());
   EXPECT_EQ(1, v->getWrapping(0).numLines);
   EXPECT_EQ(2, v->getWrapping(1).numLines);
   EXPECT_EQ(1, v->getWrapping(2).numLines);
   EXPECT_EQ((U32)0, v->getLineElement(0).physicalLineStart);
   EXPECT_EQ((U32)1, v->getLineElement(1).physicalLineStart);
   EXPECT_EQ((U32)3, v->getLineElement(2).physicalLineStart);
   EXPECT_EQ(Point2I(200, 4 * 14), v->getExtent());

   // A message inserted first renumbers the others.
   chat->pushFrontLine("", 0);
   EXPECT_EQ((U32)4, v->getLineElement(3).physicalLineStart);
   EXPECT_EQ(Point2I(200, 5 * 14), v->getExtent());
   chat->deleteLine(0);
   EXPECT_EQ(Point2I(200, 4 * 14), v->getExtent());

   // Attaching again replays once: one registration, the same rows.
   ASSERT_TRUE(v->attach(chat));
   EXPECT_EQ(1u, chat->getNumSpectators());
   EXPECT_EQ(3u, v->getNumMessages());

   // A spacing at or below minus the font height counts as one pixel.
   v->setDataField(StringTable->insert("lineSpacing"), nullptr, "-20");
   EXPECT_EQ(1, v->getRowHeight());
   // Rows are then 1 pixel high: y 3 is row 3, the third message's.
   S32 message, marker;
   v->findSpecialFromCoord(Point2I(2, 3), &message, &marker);
   EXPECT_EQ(2, message);
   // Sized with it at the next layout (attaching again).
   ASSERT_TRUE(v->attach(chat));
   EXPECT_EQ(Point2I(200, 4), v->getExtent());

   // Deleting the vector leaves one row.
   v->setDataField(StringTable->insert("lineSpacing"), nullptr, "0");
   chat->deleteObject();
   chat = nullptr;
   EXPECT_FALSE(v->isAttached());
   EXPECT_EQ(0u, v->getNumMessages());
   EXPECT_EQ(Point2I(200, 14), v->getExtent());
}

TEST_F(MessageViewTest, ContinuationRowsAreIndentedAndLongWordsWrap)
{
   GuiMessageVectorCtrl* v = view();
   chat->pushBackLine("a\nb", 0);
   ASSERT_TRUE(v->attach(chat));
   frame();
   // Row 1 (y 44..57): the b sits right of the 10-pixel indent.
   EXPECT_EQ(0, count(20, 44, 10, 14, kText));
   EXPECT_EQ(80, count(30, 44, 20, 14, kText));
   EXPECT_EQ(80, count(20, 30, 10, 14, kText));

   // The first row holds what fits 200 pixels, later rows what fits 190.
   const std::string word(60, 'x');
   chat->clear();
   chat->pushBackLine(word.c_str(), 0);
   auto fits = [&](S32 available) {
      S32 n = 1;
      while (n < (S32)word.size() && (S32)font()->getStrNWidthPrecise((const UTF8*)word.c_str(), (U32)n + 1) <= available)
         n++;
      return n;
   };
   const GuiMessageVectorCtrl::LineWrapping& w = v->getWrapping(0);
   ASSERT_GE(w.numLines, 2);
   EXPECT_EQ(0, w.startEndPairs[0].start);
   EXPECT_EQ(fits(200) - 1, w.startEndPairs[0].end);
   EXPECT_EQ(fits(190), w.startEndPairs[1].end - w.startEndPairs[1].start + 1);
   EXPECT_EQ((S32)word.size() - 1, w.startEndPairs[w.numLines - 1].end);
}

TEST_F(MessageViewTest, MarkedWordsAreDrawnInTheMatchColourAndUnderlined)
{
   GuiMessageVectorCtrl* v = view();
   chat->pushBackLine("x GAME://shop now", 0);
   ASSERT_TRUE(v->attach(chat));
   ASSERT_EQ(1, v->getMarkers(0).numSpecials);
   frame();
   const S32 markX = 20 + width("x ");
   const S32 markW = width("GAME://shop");
   // "x ", " now" in the font colour (a box glyph for spaces too), the 11
   // marked glyphs in the match colour.
   EXPECT_EQ(2 * 80, count(20, 30, markX - 20, 14, kText));
   EXPECT_EQ(11 * 80, count(markX, 30, markW, 12, kMatch));
   EXPECT_EQ(4 * 80, count(markX + markW, 30, 100, 14, kText));
   // The underline: one row at y + baseline + 1, as wide as the word.
   const S32 lineY = 30 + (S32)font()->getBaseline() + 1;
   EXPECT_GE(count(markX, lineY, markW + 1, 1, kMatch), markW);
   EXPECT_EQ(0, count(markX, lineY + 1, markW + 1, 3, kMatch));
}

TEST_F(MessageViewTest, ColourCodesCarryThroughOneMessageOnly)
{
   GuiMessageVectorCtrl* v = view();
   // Colour 1 from the start of the first message, across its second row
   // and past a marked word; the next message starts in the font colour.
   chat->pushBackLine("\x02" "ab\ncd game://x e", 0);
   chat->pushBackLine("fg", 0);
   ASSERT_TRUE(v->attach(chat));
   frame();
   EXPECT_EQ(2 * 80, count(20, 30, 200, 14, kCode1));
   EXPECT_EQ(5 * 80, count(20, 44, 200, 14, kCode1));    // "cd ", " e"
   EXPECT_EQ(8 * 80, count(20, 44, 200, 12, kMatch));    // game://x
   EXPECT_EQ(8 * 9, count(20, 44 + 12, 200, 1, kMatch)); // its underline
   EXPECT_EQ(0, count(20, 44, 200, 14, kText));
   EXPECT_EQ(2 * 80, count(20, 58, 200, 14, kText));
   EXPECT_EQ(0, count(20, 58, 200, 14, kCode1));
}

TEST_F(MessageViewTest, HitTestFindsMarkersButNotIndentsOrEmptyRows)
{
   GuiMessageVectorCtrl* v = view();
   chat->pushBackLine("x GAME://shop now", 0);
   chat->pushBackLine("a\ngame://b", 0);
   chat->pushBackLine("", 0);
   ASSERT_TRUE(v->attach(chat));
   struct Case
   {
      Point2I at;
      S32 message, marker;
   } cases[] = {
      {Point2I(width("x ") + 2, 5), 0, 0},
      {Point2I(1, 5), 0, -1},
      {Point2I(width("x GAME://shop now") + 3, 5), -1, -1},   // right of the text
      {Point2I(5, 14 + 5), 1, -1},
      {Point2I(5, 28 + 5), -1, -1},   // the continuation row's indent
      {Point2I(12, 28 + 5), 1, 0},
      {Point2I(2, 42 + 5), -1, -1},   // an empty message
      {Point2I(-1, 5), -1, -1},
      {Point2I(5, 200), -1, -1},
   };
   for (const Case& c : cases)
   {
      S32 message, marker;
      v->findSpecialFromCoord(c.at, &message, &marker);
      EXPECT_EQ(c.message, message) << c.at.x << "," << c.at.y;
      EXPECT_EQ(c.marker, marker) << c.at.x << "," << c.at.y;
   }
}

TEST_F(MessageViewTest, TapsOnAMarkedWordCallTheScript)
{
   view();
   chat->pushBackLine("x GAME://shop now", 0);
   eval("$clicks = \"\"; function View::urlClickCallback(%this, %url) { $clicks = $clicks @ \"[\" @ %url @ \"]\"; }");
   ASSERT_TRUE(dAtob(eval("return View.attach(Chat);")));
   const S32 wordX = 20 + width("x ") + 5;
   CanvasKit::postTouch(1, wordX, 35);
   CanvasKit::postTouch(2, wordX, 35);
   frame();
   EXPECT_EQ("[GAME://shop]", std::string(Con::getVariable("$clicks")));
   // Down on the word and up on plain text: nothing.
   CanvasKit::postTouch(1, wordX, 35);
   CanvasKit::postTouch(2, 22, 35);
   frame();
   EXPECT_EQ("[GAME://shop]", std::string(Con::getVariable("$clicks")));
}

TEST_F(MessageViewTest, FollowsTheBottomOfAScrollControlOnlyWhenThere)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(10, 10), "alwaysOff", "alwaysOn", Point2I(200, 100));
   content(s)->deleteObject();
   GuiMessageVectorCtrl* v = view(s, Point2I(0, 0));
   v->resize(Point2I(0, 0), Point2I(s->getViewExtent().x, 14));
   ASSERT_TRUE(v->attach(chat));
   for (S32 i = 0; i < 20; i++)
      chat->pushBackLine("line", i);
   const S32 bottom = s->getContentExtent().y - s->getViewExtent().y;
   ASSERT_GT(bottom, 0);
   EXPECT_EQ(bottom, s->getScrollPosition().y);
   chat->pushBackLine("one more", 20);
   EXPECT_EQ(bottom + 14, s->getScrollPosition().y);

   // Scrolled up, the view stays where it is.
   s->scrollTo(0, 14);
   chat->pushBackLine("and another", 21);
   EXPECT_EQ(14, s->getScrollPosition().y);

   // A narrower parent rewraps every message.
   const std::string longLine(40, 'w');
   chat->pushBackLine(longLine.c_str(), 22);
   const S32 rowsBefore = v->getWrapping(22).numLines;
   v->setDataField(StringTable->insert("horizSizing"), nullptr, "width");
   s->resize(s->getPosition(), Point2I(120, 100));
   EXPECT_GT(v->getWrapping(22).numLines, rowsBefore);
   EXPECT_EQ(23u, v->getNumMessages());
}
