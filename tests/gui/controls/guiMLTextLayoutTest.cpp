// Markup text layout: the tag table read back from the atoms, line heights
// and "onResize", word wrapping, clipping, images the text flows around,
// justification, tab stops, and text that never fits.

#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.h"
#include "dgl/fontTestSupport.h"
#include "gui/controls/guiMLTextTestKit.h"
#include "platformLinux/consoleCapture.h"

using namespace MLTextTests;

namespace
{
class MLTextLayoutTest : public MLTextTest
{
};

// Text that no colour tag has touched is expected in this colour, which also shows that a refused
// tag changed nothing.
const ColorI kBase = ButtonTests::kText;
}

TEST_F(MLTextLayoutTest, ColourTagsTakeSixOrEightDigits)
{
   struct Case
   {
      const char* markup;
      const char* firstText;
      ColorI color;
   };
   // An accepted tag vanishes from the text, while a refused one stays in it as typed. Only the
   // number of digits decides: 4, 7 or none are refused, but "zz0000" has six and is consumed
   // although z is no hex digit. Six digits give alpha 255, and the last two of eight give it
   // directly, 80 being 128.
   const Case cases[] = {
      {"<color:ff000080>a", "a", ColorI(255, 0, 0, 128)},
      {"<color:FF0000>a", "a", ColorI(255, 0, 0, 255)},
      {"<COLOR:ff0000>a", "a", ColorI(255, 0, 0, 255)},
      {"<color:ff00>a", "<color:ff00>a", kBase},
      {"<color:ff0000f>a", "<color:ff0000f>a", kBase},
      {"<color:zz0000>a", "a", ColorI(83, 0, 0, 255)},
      {"<color:>a", "<color:>a", kBase},
   };
   for (const Case& c : cases)
   {
      GuiMLTextCtrl* t = layout(c.markup);
      const std::vector<AtomView> a = atoms(t);
      ASSERT_EQ(1u, a.size()) << c.markup;
      EXPECT_EQ(c.firstText, a[0].text) << c.markup;
      EXPECT_EQ(c.color, a[0].color) << c.markup;
      t->deleteObject();
   }
}

TEST_F(MLTextLayoutTest, FontTagsTakeSizesOneToSixtyFour)
{
   std::vector<AtomView> a = atoms(layout("x<font:DejaVu Sans:12>a"));
   ASSERT_EQ(2u, a.size());
   EXPECT_EQ(14u, a[0].fontSize);
   EXPECT_EQ(12u, a[1].fontSize);
   // A size just outside either bound, an empty face and a missing size each leave the tag as text
   // in the base 14-point font.
   for (const char* markup : {"<font:DejaVu Sans:0>a", "<font:DejaVu Sans:65>a", "<font::12>a", "<font:DejaVu Sans>a"})
   {
      a = atoms(layout(markup));
      ASSERT_EQ(1u, a.size()) << markup;
      EXPECT_EQ(markup, a[0].text);
      EXPECT_EQ(14u, a[0].fontSize);
   }
}

TEST_F(MLTextLayoutTest, FontTheFontLayerCannotMakeIsConsumedAndChangesNothing)
{
   GuiMLTextCtrl* t = layout("a");   // the base font is loaded now
   // The scope starts after the first layout because the base font must already be loaded;
   // otherwise that would fail too and there would be no atoms to check. The tag itself is well
   // formed, so it disappears even though its font cannot be made.
   FontTests::FactoryScope failing(FontTests::failingFactory);
   const std::string markup = "<font:Nowhere Sans:12>a";
   t->setText(markup.c_str(), (U32)markup.size());
   t->reflow();
   const std::vector<AtomView> a = atoms(t);
   ASSERT_EQ(1u, a.size());
   EXPECT_EQ("a", a[0].text);
   EXPECT_EQ(14u, a[0].fontSize);
}

TEST_F(MLTextLayoutTest, ProfileFontThatCannotLoadLeavesNoLayout)
{
   // The face must change before layout() builds the control. Without a base font there is no line
   // list at all, unlike text that merely does not fit, which still has lines.
   ml->mFontType = StringTable->insert("Nowhere Sans");
   FontTests::FactoryScope failing(FontTests::failingFactory);
   GuiMLTextCtrl* t = layout("abc");
   EXPECT_EQ(nullptr, t->getLines());
   CanvasKit::runFrames(1, 16);   // drawing nothing, no crash
}

TEST_F(MLTextLayoutTest, LinkTags)
{
   std::vector<AtomView> a = atoms(layout("<a:http://x>t"));
   ASSERT_EQ(1u, a.size());
   EXPECT_EQ("<a:http://x>t", a[0].text);
   EXPECT_EQ("", a[0].url);

   // The gamelink prefix turns the underline off but stays part of the url. The next case shows
   // that its letter case does not matter.
   a = atoms(layout("<a:gamelink_shop>t</a>u"));
   ASSERT_EQ(2u, a.size());
   EXPECT_EQ("gamelink_shop", a[0].url);
   EXPECT_TRUE(a[0].noUnderline);
   EXPECT_EQ("", a[1].url);

   a = atoms(layout("<a:GameLinkX>t"));
   ASSERT_EQ(1u, a.size());
   EXPECT_TRUE(a[0].noUnderline);

   a = atoms(layout("<a:shop>t"));
   ASSERT_EQ(1u, a.size());
   EXPECT_EQ("shop", a[0].url);
   EXPECT_FALSE(a[0].noUnderline);

   // A closing tag with no open link is still consumed and leaves the text without a url.
   a = atoms(layout("</a>t"));
   ASSERT_EQ(1u, a.size());
   EXPECT_EQ("t", a[0].text);
   EXPECT_EQ("", a[0].url);
}

TEST_F(MLTextLayoutTest, NonAsciiInsideTagsIsMeasuredInUnits)
{
   // The accented letter is two bytes but one unit of the text being parsed. A tag length counted
   // in bytes would run one unit too far and eat into "L".
   std::vector<AtomView> a = atoms(layout("<a:caf\xc3\xa9>L</a>\xc3\xa9"));
   ASSERT_EQ(2u, a.size());
   EXPECT_EQ("L", a[0].text);
   EXPECT_EQ("caf\xc3\xa9", a[0].url);
   EXPECT_EQ("\xc3\xa9", a[1].text);

   // A face with an accent: the tag ends where it should, the font fails.
   a = atoms(layout("<font:D\xc3\xa9jaVu:12>b"));
   ASSERT_EQ(1u, a.size());
   EXPECT_EQ("b", a[0].text);
}

TEST_F(MLTextLayoutTest, StylePushPopAndCopyOnWrite)
{
   std::vector<AtomView> a = atoms(layout("<spop>a"));
   ASSERT_EQ(1u, a.size());
   EXPECT_EQ("a", a[0].text);
   EXPECT_EQ(kBase, a[0].color);

   // One push meets two pops. The first restores the base colour and size for "b", and the second
   // finds nothing to pop and leaves the style as it is.
   a = atoms(layout("<spush><color:ff0000><font:DejaVu Sans:20>a<spop>b<spop><spop>c"));
   ASSERT_EQ(3u, a.size());
   EXPECT_EQ(ColorI(255, 0, 0, 255), a[0].color);
   EXPECT_EQ(20u, a[0].fontSize);
   EXPECT_EQ(kBase, a[1].color);
   EXPECT_EQ(14u, a[1].fontSize);
   EXPECT_EQ(kBase, a[2].color);

   // Text laid out before a change keeps its look.
   a = atoms(layout("<color:ff0000>a<shadow:1:2>b<color:00ff00>c"));
   ASSERT_EQ(3u, a.size());
   EXPECT_EQ(ColorI(255, 0, 0, 255), a[0].color);
   EXPECT_EQ(Point2I(0, 0), a[0].shadow);
   EXPECT_EQ(ColorI(255, 0, 0, 255), a[1].color);
   EXPECT_EQ(Point2I(1, 2), a[1].shadow);
   EXPECT_EQ(ColorI(0, 255, 0, 255), a[2].color);
   EXPECT_EQ(Point2I(1, 2), a[2].shadow);

   // A copy made after a push still pops to the style below the push.
   a = atoms(layout("<spush>a<color:ff0000>b<spop>c"));
   ASSERT_EQ(3u, a.size());
   EXPECT_EQ(kBase, a[2].color);
}

TEST_F(MLTextLayoutTest, LineTagsWarnOnDuplicatesAndKeepTheFirst)
{
   FileTests::ConsoleCapture capture;
   GuiMLTextCtrl* t = layout("<tag:3>a\nb<tag:3>\n<tag:4>c");
   S32 warnings = 0;
   // Other console output may be captured as well, so only lines equal to this warning are
   // counted.
   for (const std::string& line : capture.lines())
      warnings += line == "warning: GuiMLTextCtrl - can't add duplicate line tags!";
   EXPECT_EQ(1, warnings);
   std::vector<std::pair<S32, S32>> tags;
   for (const GuiMLTextCtrl::LineTag* tag = t->getLineTags(); tag; tag = tag->next)
      tags.push_back({tag->id, tag->y});
   ASSERT_EQ(2u, tags.size());
   // Sorting by id keeps the checks independent of the order in which the list links its tags.
   std::sort(tags.begin(), tags.end());
   // A line takes 14 pixels plus 2 of spacing. Tag 3 keeps y 0 from the first line rather than 16
   // from the duplicate, and tag 4 on the third line is at 2 * 16 = 32.
   EXPECT_EQ(std::make_pair(3, 0), tags[0]);
   EXPECT_EQ(std::make_pair(4, 32), tags[1]);
}

TEST_F(MLTextLayoutTest, UnknownAndUnfinishedTagsAreText)
{
   std::vector<AtomView> a = atoms(layout("<foo>x"));
   ASSERT_EQ(1u, a.size());
   EXPECT_EQ("<foo>x", a[0].text);

   // The "<" ends the run before it even though no tag follows, hence two atoms instead of one.
   a = atoms(layout("a<b"));
   ASSERT_EQ(2u, a.size());
   EXPECT_EQ("a", a[0].text);
   EXPECT_EQ("<b", a[1].text);

   a = atoms(layout("<tab:"));
   ASSERT_EQ(1u, a.size());
   EXPECT_EQ("<tab:", a[0].text);
}

TEST_F(MLTextLayoutTest, Margins)
{
   // A left margin beyond the control is held to its width less one, 400 - 1 = 399.
   GuiMLTextCtrl* t = layout("<lmargin:500>a", 400);
   EXPECT_EQ(399, t->getLeftMargin());

   std::vector<AtomView> a = atoms(layout("<lmargin%:50>a", 400));
   ASSERT_EQ(1u, a.size());
   EXPECT_EQ(200, a[0].x);

   // Huge percentages neither overflow nor pass the control.
   t = layout("<lmargin%:2147483647>a<rmargin%:-2147483647>b", 400);
   EXPECT_EQ(399, t->getLeftMargin());
   EXPECT_LT(t->getRightMargin(), 0);

   // A right margin pulls a clip back: the clipped run ends at 100.
   a = atoms(layout("<clip:300><rmargin:100>mmmmmmmmmmmmmmmmmmmm", 400));
   ASSERT_EQ(1u, a.size());
   EXPECT_TRUE(a[0].clipped);
   EXPECT_EQ(100u, a[0].width);

   // Text after a left margin starts at it on every line.
   a = atoms(layout("<lmargin:30>a\nb", 400));
   ASSERT_EQ(2u, a.size());
   EXPECT_EQ(30, a[0].x);
   EXPECT_EQ(30, a[1].x);
}

TEST_F(MLTextLayoutTest, HeightsAndOnResize)
{
   struct Case
   {
      const char* markup;
      S32 lineSpacing;
      S32 height;
   };
   // A line with text adds its font height and the spacing, so "a\nb" gives 2 * (14 + 2) = 32. A
   // last line without text adds only 14, so "a\n" gives 16 + 14 = 30. The tallest font on a line
   // counts, 20 + 2 = 22, and the refused size 65 falls back to 14 + 2 = 16.
   const Case cases[] = {
      {"a\nb", 2, 32},
      {"a\n", 2, 30},
      {"", 2, 14},
      {"a<font:DejaVu Sans:20>b", 2, 22},
      {"<font:DejaVu Sans:65>b", 2, 16},
      {"a\nb", 0, 28},
   };
   eval("function MLH::onResize(%this, %w, %h) { $resize = %w SPC %h; }");
   for (const Case& c : cases)
   {
      eval("$resize = \"\";");
      // The starting height of 10 matches no expected height, so every case has to resize the
      // control.
      GuiMLTextCtrl* t = add<GuiMLTextCtrl>(ml, RectI(0, 0, 470, 10), "MLH");
      if (!root->isAwake())
         show();
      // Only 2 or 0 is ever set, so a case with another spacing needs this line changed as well.
      t->setDataField(StringTable->insert("lineSpacing"), nullptr, c.lineSpacing ? "2" : "0");
      t->setText(c.markup, dStrlen(c.markup));
      t->reflow();
      EXPECT_EQ("470 " + std::to_string(c.height), std::string(Con::getVariable("$resize"))) << c.markup;
      EXPECT_EQ(Point2I(470, c.height), t->getExtent()) << c.markup;
      t->deleteObject();
   }
   // Baselines align: the 14-point atom sits 5 below the 20-point one.
   const std::vector<AtomView> a = atoms(layout("a<font:DejaVu Sans:20>b"));
   ASSERT_EQ(2u, a.size());
   EXPECT_EQ(5, a[0].y);
   EXPECT_EQ(0, a[1].y);
}

TEST_F(MLTextLayoutTest, ReflowRunsOncePerFrameWhenDirty)
{
   eval("$resizes = 0; function MLF::onResize(%this, %w, %h) { $resizes++; }");
   GuiMLTextCtrl* t = layout("a", 470, "MLF");
   CanvasKit::runFrames(1, 16);
   // This drops the calls made by the first layout, so only the reflow after the three changes
   // below is counted.
   eval("$resizes = 0;");
   t->setText("b", 1);
   t->addText("c", 1, true);
   t->setText("abc", 3);
   EXPECT_TRUE(t->isDirty());
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(1, Con::getIntVariable("$resizes"));
   CanvasKit::runFrames(1, 16);
   // The second frame finds nothing changed and must not lay the text out again.
   EXPECT_EQ(1, Con::getIntVariable("$resizes"));
}

TEST_F(MLTextLayoutTest, WordWrapping)
{
   // A word wider than the line breaks inside the word at the line start.
   const char* word = "mmmmmmmmmmmmmmmmmmmmmmmm";
   const U32 firstFit = fit(word, 100);
   // These two guard the case itself: at least one letter must fit in 100 pixels, and not all of
   // them may, or no break inside the word would happen.
   ASSERT_GT(firstFit, 0u);
   ASSERT_LT(firstFit, (U32)dStrlen(word));
   std::vector<AtomView> a = atoms(layout(word, 100));
   ASSERT_GE(a.size(), 2u);
   EXPECT_EQ(std::string(word, firstFit), a[0].text);
   EXPECT_EQ(0, a[0].line);
   EXPECT_EQ(1, a[1].line);
   EXPECT_EQ(0, a[1].x);

   // A word that does not fit after other text moves whole, in one run...
   const S32 w = (S32)width("aa bbbb");
   ASSERT_LT(width("bbbbbb"), (U32)w);
   a = atoms(layout("aa bbbbbb", w));
   ASSERT_EQ(2u, a.size());
   EXPECT_EQ("aa ", a[0].text);
   EXPECT_EQ("bbbbbb", a[1].text);
   EXPECT_EQ(1, a[1].line);
   EXPECT_EQ(0, a[1].x);

   // ...and as a run of its own after a style change.
   a = atoms(layout("aa <color:ff0000>bbbbbb", w));
   ASSERT_EQ(2u, a.size());
   EXPECT_EQ("aa ", a[0].text);
   EXPECT_EQ("bbbbbb", a[1].text);
   EXPECT_EQ(1, a[1].line);
   EXPECT_EQ(ColorI(255, 0, 0, 255), a[1].color);
}

TEST_F(MLTextLayoutTest, ClippedRuns)
{
   const char* run = "mmmmmmmmmmmmmmmm";
   std::vector<AtomView> a = atoms(layout(std::string("<clip:50>") + run + "</clip>x", 400));
   ASSERT_EQ(2u, a.size());
   EXPECT_TRUE(a[0].clipped);
   EXPECT_EQ(50u, a[0].width);
   // The ellipsis counts towards the clip width, so the letters kept are those that fit in 50 less
   // the width of "...".
   EXPECT_EQ(fit(run, 50 - width("...")), (U32)a[0].text.size());
   EXPECT_EQ(0, a[0].line);
   EXPECT_EQ(0, a[1].line) << "clipped text never wraps";
   // Text after the clip starts where the clip ends, however many letters were cut.
   EXPECT_EQ(50, a[1].x);

   // A following run with no room at all is dropped; the one before takes the ellipsis.
   const U32 n = fit(run, 50);
   const std::string first(run, n);
   a = atoms(layout("<clip:50>" + first + "<color:ff0000>mmmm", 400));
   ASSERT_EQ(1u, a.size());
   EXPECT_TRUE(a[0].clipped);
   // The run may be a little narrower than 50, so the space for its letters is worked out from its
   // actual width.
   EXPECT_EQ(fit(first.c_str(), a[0].width - width("...")), (U32)a[0].text.size());
   EXPECT_LT(a[0].text.size(), first.size());
}

TEST_F(MLTextLayoutTest, ImagesTheTextFlowsAround)
{
   image("img100", 100, 40);
   const std::string words = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                             "fifteen sixteen seventeen eighteen nineteen twenty";
   GuiMLTextCtrl* t = layout("<bitmap:art/img100>" + words, 300);
   std::vector<const GuiMLTextCtrl::BitmapRef*> im = images(t);
   ASSERT_EQ(1u, im.size());
   EXPECT_EQ(Point2I(0, 0), im[0]->point);
   EXPECT_EQ(Point2I(100, 40), im[0]->extent);
   const std::vector<AtomView> a = atoms(t);
   std::vector<const GuiMLTextCtrl::Line*> l = lines(t);
   // Lines that start above y 40 must keep clear of the 100-pixel image. This flag proves that the
   // text was long enough to go on below it; without it the loop could pass with every line beside
   // the image.
   bool sawBelow = false;
   for (const AtomView& v : a)
   {
      const GuiMLTextCtrl::Line* line = l[(size_t)v.line];
      if (line->y < 40)
         EXPECT_GE(v.x, 100) << v.text;
      else if (v.x == 0)
         sawBelow = true;
   }
   EXPECT_TRUE(sawBelow) << "the text returns to the left margin below the image";
   EXPECT_GE(t->getContentHeight(), 40);

   // Wider than the margins: nothing placed, nothing broken.
   t = layout("ab<bitmap:art/img100>cd", 80);
   EXPECT_TRUE(images(t).empty());
   std::vector<AtomView> b = atoms(t);
   ASSERT_EQ(2u, b.size());
   EXPECT_EQ(0, b[1].line);

   // An image that cannot load and a name of 256 bytes place nothing.
   t = layout("<bitmap:art/nothing>a<bitmap:" + std::string(256, 'x') + ">b", 300);
   EXPECT_TRUE(images(t).empty());
   // Both "a" and "b" are laid out, so a failed image costs only itself and not the text around
   // it.
   EXPECT_EQ(2u, atoms(t).size());
}

TEST_F(MLTextLayoutTest, BreakingImagesAndSbreakEndLinesPastImages)
{
   image("img100", 100, 40);
   GuiMLTextCtrl* t = layout("<bitmap:art/img100>a<bitmapk:art/img100>b", 300);
   std::vector<const GuiMLTextCtrl::BitmapRef*> im = images(t);
   ASSERT_EQ(2u, im.size());
   // The list holds the newest first.
   EXPECT_EQ(Point2I(0, 0), im[1]->point);
   // The second image would fit beside the first, as 100 + 100 is less than 300, so its place at
   // the left below y 40 comes from the breaking tag alone.
   EXPECT_GE(im[0]->point.y, 40);
   EXPECT_EQ(0, im[0]->point.x);

   const std::vector<AtomView> a = atoms(layout("<bitmap:art/img100>a<sbreak>b", 300));
   ASSERT_EQ(2u, a.size());
   // Beside the image "a" starts at 100. After the break "b" is back at 0, and its line lies below
   // the image's 40 pixels rather than just one text line down.
   EXPECT_EQ(100, a[0].x);
   EXPECT_EQ(0, a[1].x);
   EXPECT_GE(a[1].y, 40);
}

TEST_F(MLTextLayoutTest, Justification)
{
   const S32 w = (S32)width("abc");
   std::vector<AtomView> a = atoms(layout("<just:center>abc", 300));
   ASSERT_EQ(1u, a.size());
   EXPECT_EQ((300 - w) >> 1, a[0].x);
   a = atoms(layout("<just:right>abc", 300));
   ASSERT_EQ(1u, a.size());
   EXPECT_EQ(300 - w, a[0].x);
   // The switch back to left comes before the newline, and the check is that the second line
   // starts at 0.
   a = atoms(layout("<just:right>abc<just:left>\nabc", 300));
   ASSERT_EQ(2u, a.size());
   EXPECT_EQ(0, a[1].x);

   image("img100", 100, 40);
   std::vector<const GuiMLTextCtrl::BitmapRef*> im = images(layout("<just:center><bitmap:art/img100>", 300));
   ASSERT_EQ(1u, im.size());
   // Images follow the same rule as text: centred at (300 - 100) / 2 = 100, and right-aligned at
   // 300 - 100 = 200.
   EXPECT_EQ(100, im[0]->point.x);
   im = images(layout("<just:right><bitmap:art/img100>", 300));
   ASSERT_EQ(1u, im.size());
   EXPECT_EQ(200, im[0]->point.x);
}

TEST_F(MLTextLayoutTest, TabStops)
{
   std::vector<AtomView> a = atoms(layout("<tab:50,100>a\tb\tc\nd\te"));
   ASSERT_EQ(5u, a.size());
   EXPECT_EQ(0, a[0].x);
   EXPECT_EQ(50, a[1].x);
   EXPECT_EQ(100, a[2].x);
   EXPECT_EQ(0, a[3].x);
   EXPECT_EQ(50, a[4].x) << "the stops restart on each line";

   // Without stops a tab still splits the run but adds no width, so "b" starts exactly where "a"
   // ends.
   a = atoms(layout("a\tb"));
   ASSERT_EQ(2u, a.size());
   EXPECT_EQ((S32)a[0].width, a[1].x) << "no stops, no space";

   // Numbers of any size are read saturated.
   a = atoms(layout("<tab:99999999999999,-99999999999>a\tb"));
   ASSERT_EQ(2u, a.size());
}

TEST_F(MLTextLayoutTest, TextThatNeverFitsEndsWithoutHanging)
{
   // The widest control below is 3 pixels, so this makes sure that not even a single letter can
   // fit in any of them.
   ASSERT_GT(width("m"), 3u);
   for (S32 w : {0, 1, 3})
   {
      GuiMLTextCtrl* t = add<GuiMLTextCtrl>(ml, RectI(0, 0, 10, 10));
      if (!root->isAwake())
         show();
      // The minimum extent has to go first, as it could keep the control wider than asked; the
      // assertion after the resize confirms the width.
      t->setDataField(StringTable->insert("minExtent"), nullptr, "0 0");
      t->resize(Point2I(0, 0), Point2I(w, 10));
      ASSERT_EQ(w, t->getExtent().x);
      // The markup mixes plain words, a newline, a clip and an image, so each path has to move on
      // when nothing can be placed. A path that retried the same text on a new line would never
      // end.
      const char* markup = "mmm www\nmmm<clip:1>www</clip><bitmap:x>m";
      t->setText(markup, dStrlen(markup));
      t->reflow();
      EXPECT_TRUE(atoms(t).empty()) << w;
      // Lines are still built although they hold no atoms, so a null list remains the sign of a
      // missing font.
      EXPECT_NE(nullptr, t->getLines());
      t->deleteObject();
   }
}

TEST_F(MLTextLayoutTest, DivStyleAndBreaks)
{
   GuiMLTextCtrl* t = layout("<div:1>a<br>b\n<div:2>c");
   std::vector<const GuiMLTextCtrl::Line*> l = lines(t);
   ASSERT_EQ(3u, l.size());
   EXPECT_EQ(1, l[0]->divStyle);
   // The style belongs to the line its tag stands on and is not carried over: after <br> the line
   // with "b" is back to 0.
   EXPECT_EQ(0, l[1]->divStyle);
   EXPECT_EQ(2, l[2]->divStyle);
}
