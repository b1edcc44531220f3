// Markup text on screen and under the pointer: div fills, the selection,
// shadows, link underlines, the ellipsis, alpha and images (pixels of the
// headless frame), then taps on links, clicks, drags and text changed
// between press and release.

#include <gtest/gtest.h>

#include "console/console.h"
#include "dgl/dgl.h"
#include "gui/controls/guiMLTextTestKit.h"

using namespace MLTextTests;

namespace
{
/// Reaches the drawing of one piece.
class PieceDrawer : public GuiMLTextCtrl
{
public:
   void drawFirstAtom(bool selected)
   {
      Line* line = mLineList;
      drawAtomText(selected, line->atomList->textStart, line->atomList->textStart + line->atomList->len,
                   line->atomList, line, Point2I(0, 0));
   }
};

const ColorI kBlack(0, 0, 0, 255);
// A full block: every pixel of it is the text colour.
const char* kBlock = "\xe2\x96\x88";

class MLTextRenderTest : public MLTextTest
{
protected:
   static void frame() { CanvasKit::runFrames(1, 16); }
   /// The rightmost column in the row band holding that colour, or -1.
   static S32 rightmost(const ColorI& c, S32 y0, S32 y1, S32 x1 = 470)
   {
      for (S32 x = x1 - 1; x >= 0; x--)
         for (S32 y = y0; y < y1; y++)
            if (CanvasKit::readPixel(x, y) == c)
               return x;
      return -1;
   }
   void tap(S32 x, S32 y)
   {
      CanvasKit::postTouch(1, x, y);
      CanvasKit::postTouch(2, x, y);
      frame();
   }
   void drag(S32 x0, S32 x1, S32 y)
   {
      CanvasKit::postMouseMove(x0, y);
      CanvasKit::postPointerButton(256, true);
      CanvasKit::postMouseMove(x1, y);
      CanvasKit::postPointerButton(256, false);
      frame();
   }
   /// The x inside the text just after its first n characters.
   S32 after(const char* text, U32 n) { return (S32)width(std::string(text, n).c_str()) + 1; }
};
}

TEST_F(MLTextRenderTest, DivFillsTheLineRectangle)
{
   GuiMLTextCtrl* t = layout("<div:1>a\nb");
   frame();
   const GuiMLTextCtrl::Line* first = t->getLines();
   ASSERT_NE(nullptr, first);
   const S32 w = t->getExtent().x;
   EXPECT_EQ(w / 2 * first->height, CanvasKit::countPixels(RectI(w / 2, 0, w / 2, first->height), kFillHL));
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, first->height, w, 14), kFillHL));
}

TEST_F(MLTextRenderTest, SelectionFillsPieceRectangleAndDrawsHighlightedText)
{
   const std::string text = std::string("ab") + kBlock + kBlock + "cd";
   GuiMLTextCtrl* t = layout(text);
   t->setSelection(2, 3);
   frame();
   const GuiMLTextCtrl::Line* line = t->getLines();
   const S32 x = (S32)font()->getStrNWidth(t->getTextBuffer().getPtr(), 2);
   const S32 w = (S32)font()->getStrNWidth(t->getTextBuffer().getPtr() + 2, 2);
   // The fill is piece width + 1 wide; its bottom rows lie below the glyphs
   // (the control, as tall as its text, clips the last one).
   const S32 bottom = line->height - 1;
   EXPECT_EQ(w + 1, CanvasKit::countPixels(RectI(x, bottom, w + 1, 1), kFillHL));
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(x - 1, bottom, 1, 1), kFillHL));
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(x + w + 1, bottom, 1, 1), kFillHL));
   EXPECT_GT(CanvasKit::countPixels(RectI(x, 0, w, line->height), kTextHL), 0);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(x, 0, w, line->height), ButtonTests::kText));
   EXPECT_GT(CanvasKit::countPixels(RectI(0, 0, x, line->height), ButtonTests::kText), 0);
}

TEST_F(MLTextRenderTest, ShadowIsDrawnAtItsOffsetInTheShadowColour)
{
   const ColorI green(0, 255, 0, 255);
   layout(std::string("<shadowcolor:00ff00><shadow:4:0>") + kBlock);
   frame();
   const S32 text = rightmost(ButtonTests::kText, 0, 16);
   const S32 shadow = rightmost(green, 0, 16);
   ASSERT_GE(text, 0);
   ASSERT_GE(shadow, 0);
   // Drawn first, the shadow shows only right of the text, by the offset.
   EXPECT_EQ(text + 4, shadow);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, 0, text, 16), green));
}

TEST_F(MLTextRenderTest, LinkUnderlineSitsTwoBelowTheBaseline)
{
   GuiMLTextCtrl* t = layout("<a:shop>--</a>");
   frame();
   const S32 y = (S32)font()->getBaseline() + 2;
   const S32 w = (S32)t->getLines()->atomList->width;
   EXPECT_GE(CanvasKit::countPixels(RectI(0, y, w + 1, 1), kLink), w - 1);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, y + 1, w + 1, 1), kLink));
   t->deleteObject();

   layout("<a:gamelink_shop>--</a>");
   frame();
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(0, 0, 470, 16), kLink) -
                    CanvasKit::countPixels(RectI(0, 0, 470, y), kLink))
      << "no underline below the text";
}

TEST_F(MLTextRenderTest, EllipsisFollowsTheClippedPiece)
{
   std::string run;
   for (S32 i = 0; i < 20; i++)
      run += kBlock;
   GuiMLTextCtrl* t = layout("<clip:60>" + run);
   frame();
   const GuiMLTextCtrl::Atom* a = t->getLines()->atomList;
   ASSERT_TRUE(a->isClipped);
   const S32 pieceEnd = (S32)font()->getStrNWidthPrecise(t->getTextBuffer().getPtr() + a->textStart, a->len);
   const S32 dots = (S32)width("...");
   // The dots are drawn there (the glyphs of the piece end before it).
   EXPECT_LT(CanvasKit::countPixels(RectI(pieceEnd, 0, dots, 16), kBlack), dots * 16);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(pieceEnd, 0, dots, 16), ButtonTests::kText) -
                    CanvasKit::countPixels(RectI(pieceEnd, 8, dots, 8), ButtonTests::kText))
      << "dots sit in the lower half";
   // Nothing drawn past the ellipsis.
   EXPECT_EQ(100 * 16, CanvasKit::countPixels(RectI(pieceEnd + dots + 2, 0, 100, 16), kBlack));
}

TEST_F(MLTextRenderTest, AlphaMultipliesTextColoursAndImagesAreNotModulated)
{
   PieceDrawer* t = layout<PieceDrawer>("<color:ff0000>a");
   struct Case
   {
      F32 alpha;
      U8 expected;
   };
   for (const Case& c : {Case{0.5f, 127}, Case{1.0f, 255}, Case{2.0f, 255}, Case{-1.0f, 0}, Case{1e30f, 255}})
   {
      t->setAlpha(c.alpha);
      t->drawFirstAtom(false);
      ColorI m;
      dglGetBitmapModulation(&m);
      EXPECT_EQ(c.expected, m.alpha) << c.alpha;
      EXPECT_EQ(255, m.red);
   }
   // Selected pieces are drawn in the highlight colour, not multiplied.
   t->setAlpha(0.5f);
   t->drawFirstAtom(true);
   ColorI m;
   dglGetBitmapModulation(&m);
   EXPECT_EQ(kTextHL, m);
   t->deleteObject();

   const ColorI imageColour(30, 200, 30, 255);
   image("img", 20, 10, imageColour);
   layout("<color:ff000080><bitmap:art/img>");
   frame();
   EXPECT_EQ(200, CanvasKit::countPixels(RectI(0, 0, 20, 10), imageColour));
}

TEST_F(MLTextRenderTest, TapOnALinkCallsOnUrlOnce)
{
   eval("$urls = \"\"; function MLU::onURL(%this, %url) { $urls = $urls @ %url @ \";\"; }");
   layout(std::string("x <a:shop>") + kBlock + kBlock + "</a> y", 470, "MLU");
   frame();
   const S32 linkX = (S32)width("x ") + 3;
   tap(linkX, 5);
   EXPECT_EQ("shop;", std::string(Con::getVariable("$urls")));

   // Released elsewhere: nothing; the next tap calls again.
   CanvasKit::postTouch(1, linkX, 5);
   CanvasKit::postTouch(2, 300, 5);
   frame();
   EXPECT_EQ("shop;", std::string(Con::getVariable("$urls")));
   tap(linkX, 5);
   EXPECT_EQ("shop;shop;", std::string(Con::getVariable("$urls")));

   // A tap off the link places the cursor.
   tap(1, 5);
   EXPECT_EQ("shop;shop;", std::string(Con::getVariable("$urls")));
}

TEST_F(MLTextRenderTest, TapOnALinkAfterNonAsciiText)
{
   eval("$urls = \"\"; function MLU::onURL(%this, %url) { $urls = $urls @ %url @ \";\"; }");
   layout("\xc3\xa9<a:x>LL</a> <a:caf\xc3\xa9>MM</a>", 470, "MLU");
   frame();
   tap((S32)width("\xc3\xa9") + 2, 5);
   tap((S32)width("\xc3\xa9LL M") - 2, 5);
   EXPECT_EQ("x;caf\xc3\xa9;", std::string(Con::getVariable("$urls")));
}

TEST_F(MLTextRenderTest, ClickBelowTheLastLinePutsTheCursorAtTheEnd)
{
   GuiMLTextCtrl* t = layout("abc\ndef");
   frame();
   EXPECT_EQ(7, t->getTextPosition(Point2I(5, 500)));
   EXPECT_EQ(0, t->getTextPosition(Point2I(5, -5)));
   EXPECT_EQ(3, t->getTextPosition(Point2I(400, 5)));
   GuiEvent e;
   e.mousePoint.set(5, 500);
   t->onMouseDown(e);
   t->onMouseUp(e);
   EXPECT_EQ(7, t->getCursorPosition());
}

TEST_F(MLTextRenderTest, PointerDragSelectsBackwards)
{
   const char* text = "abcdefghijklmnop";
   GuiMLTextCtrl* t = layout(text);
   frame();
   drag(after(text, 10), after(text, 4), 5);
   EXPECT_TRUE(t->isSelectionActive());
   EXPECT_EQ(4, t->getSelectionStart());
   EXPECT_EQ(9, t->getSelectionEnd());
   EXPECT_EQ(4, t->getCursorPosition());

   // Forwards.
   drag(after(text, 2), after(text, 6), 5);
   EXPECT_EQ(2, t->getSelectionStart());
   EXPECT_EQ(5, t->getSelectionEnd());
   EXPECT_EQ(6, t->getCursorPosition());

   // A release within 3 pixels of the press turns the selection off.
   drag(after(text, 10), after(text, 10) + 2, 5);
   EXPECT_FALSE(t->isSelectionActive());
}

TEST_F(MLTextRenderTest, TextChangedBetweenPressAndReleaseForgetsTheLink)
{
   eval("$urls = \"\"; function MLU::onURL(%this, %url) { $urls = $urls @ %url @ \";\"; }");
   GuiMLTextCtrl* t = layout(std::string("<a:shop>") + kBlock + kBlock + "</a>", 470, "MLU");
   frame();
   CanvasKit::postTouch(1, 3, 5);
   frame();
   ASSERT_NE(nullptr, t->getPressedLink());
   t->setText("<a:other>zz</a>", 15);
   frame();
   EXPECT_EQ(nullptr, t->getPressedLink());
   CanvasKit::postTouch(2, 3, 5);
   frame();
   EXPECT_EQ("", std::string(Con::getVariable("$urls")));
}

TEST_F(MLTextRenderTest, ExtremeTagNumbersLayOutAndDrawWithoutOverflow)
{
   // Under the sanitizers any signed overflow here fails the test.
   GuiMLTextCtrl* t = layout("<shadow:2147483647:-2147483648>a<lmargin:-99999999999>b\n<tab:2147483647>\tc"
                             "<clip:2147483647>d</clip><div:-7>e<rmargin%:99999999>f<a:q>g</a>");
   t->setSelection(0, 100);
   frame();
   EXPECT_FALSE(atoms(t).empty());
   t->setCursorPosition(100);
   Point2I top, bottom;
   ColorI color;
   t->getCursorPositionAndColor(top, bottom, color);
   EXPECT_GE(bottom.y, top.y);
   EXPECT_EQ(nullptr, t->findHitAtom(Point2I(0x7FFFFFFF, 0x7FFFFFFF)));
   EXPECT_EQ((S32)t->getNumChars(), t->getTextPosition(Point2I(0x7FFFFFFF, 0x7FFFFFFF)));
}
