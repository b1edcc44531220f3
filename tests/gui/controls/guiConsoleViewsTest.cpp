// The console views: the log view (rows per line, level colours, following
// the bottom, clearing), the command line (tab completion on characters,
// Page keys to the log's scroll control) and the live expression view.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiScrollCtrlTestKit.h"
#include "gui/controls/guiConsole.h"
#include "gui/controls/guiConsoleEditCtrl.h"
#include "gui/controls/guiConsoleTextCtrl.h"
#include "sim/actionMap.h"

namespace
{
const ColorI kNormal(250, 250, 250, 255);
const ColorI kWarning(0, 250, 250, 255);
const ColorI kError(250, 60, 60, 255);
// Used by the expression view tests in place of kNormal, because that control draws its text on a
// white box where a near-white colour could not be told apart.
const ColorI kDark(0, 0, 200, 255);

// The log is locked just long enough to read its size, and each lock is paired with an unlock. The
// entry pointer is not kept, as it should not be used after unlocking.
U32 logSize()
{
   ConsoleLogEntry* log = nullptr;
   U32 size = 0;
   Con::getLockLog(log, size);
   Con::unlockLog();
   return size;
}

class ConsoleViewsTest : public ScrollCtrlTest
{
protected:
   GuiControlProfile* text = nullptr;

   // The three font colours are what the log view uses for normal, warning and error lines.
   // Clearing the log comes last, so lines from earlier tests or from this setup do not count as
   // content.
   void SetUp() override
   {
      ScrollCtrlTest::SetUp();
      text = make<GuiControlProfile>("ConsoleTextProfile");
      text->mFontType = StringTable->insert("DejaVu Sans");
      text->mFontSize = 12;
      text->mFontColors[GuiControlProfile::BaseColor] = kNormal;
      text->mFontColors[GuiControlProfile::ColorHL] = kWarning;
      text->mFontColors[GuiControlProfile::ColorNA] = kError;
      text->mModal = true;
      text->mCanKeyFocus = true;
      eval("cls();");
   }

   /// A log view inside a 300 x `height` scroll control at (10, 10).
   GuiConsole* logView(S32 height = 300)
   {
      // The view is registered before scroll() takes it as content. EXPECT is used since ASSERT
      // cannot return from a function with a result.
      GuiConsole* view = new GuiConsole;
      view->mProfile = text;
      EXPECT_TRUE(view->registerObject());
      scroll(barProfile("Bars"), Point2I(64, 64), "alwaysOff", "dynamic", Point2I(300, height), nullptr, view);
      return view;
   }
   static void frame() { CanvasKit::runFrames(1, 16); }
   // The cast is unchecked, so this may be used only for a view whose direct parent is a scroll
   // control, as logView() arranges.
   static GuiScrollCtrl* scrollOf(GuiControl* c) { return static_cast<GuiScrollCtrl*>(c->getParent()); }
   /// The log view's row `row` in canvas coordinates.
   static RectI rowRect(GuiConsole* view, S32 row)
   {
      // Going through localToGlobalCoord takes the current scroll position into account, so the
      // rectangle follows the row as the view moves.
      const Point2I at = view->localToGlobalCoord(Point2I(0, row * view->getCellSize().y));
      return RectI(at, Point2I(view->getCellSize().x, view->getCellSize().y));
   }
};

TEST_F(ConsoleViewsTest, LogViewGrowsARowPerLineAndColoursByLevel)
{
   GuiConsole* view = logView();
   frame();
   const S32 before = view->getSize().y;
   EXPECT_EQ((S32)logSize(), before);

   Con::printf("a normal line");
   Con::warnf("a warning line");
   Con::errorf("an error line");
   frame();
   ASSERT_EQ(before + 3, view->getSize().y);
   EXPECT_EQ(view->getCellSize().y * view->getSize().y, view->getExtent().y);
   // The frame before this one made the view grow. Another is drawn so that the pixels read below
   // come from the view at its new size.
   frame();

   struct Row
   {
      S32 row;
      ColorI color;
   } rows[] = {{before, kNormal}, {before + 1, kWarning}, {before + 2, kError}};
   // Each row must hold pixels of its own level's colour and none of the other two, so a swapped
   // colour or a row offset by one fails.
   for (const Row& r : rows)
   {
      SCOPED_TRACE(r.row);
      const RectI rect = rowRect(view, r.row);
      EXPECT_GT(CanvasKit::countPixels(rect, r.color), 10);
      for (const Row& other : rows)
      {
         if (other.row != r.row)
         {
            EXPECT_EQ(0, CanvasKit::countPixels(rect, other.color));
         }
      }
   }
   // The cell is as wide as the widest line + 6.
   EXPECT_EQ(view->getMaxWidth(0, view->getSize().y - 1), view->getCellSize().x);
}

TEST_F(ConsoleViewsTest, MaxWidthOfARange)
{
   GuiConsole* view = logView();
   frame();
   Con::printf("WWWWWWWWWW");
   const S32 last = (S32)logSize() - 1;
   GFont* font = text->getFont();
   ASSERT_NE(nullptr, font);
   EXPECT_EQ((S32)font->getStrWidth((const UTF8*)"WWWWWWWWWW") + 6, view->getMaxWidth(last, last));
   // A range whose end lies before its start, an end past the last line and a negative start all
   // give 0, without the 6 pixels of margin.
   EXPECT_EQ(0, view->getMaxWidth(last, last - 1));
   EXPECT_EQ(0, view->getMaxWidth(last, last + 1));
   EXPECT_EQ(0, view->getMaxWidth(-1, last));
}

TEST_F(ConsoleViewsTest, FollowsNewLinesOnlyAtTheBottom)
{
   // A height of 100 is too little for the 40 lines, so there is something to scroll.
   GuiConsole* view = logView(100);
   for (int i = 0; i < 40; i++)
      Con::printf("line %d", i);
   frame();
   GuiScrollCtrl* s = scrollOf(view);
   const S32 bottom = s->getScrollPosition().y;
   EXPECT_GT(bottom, 0);
   // The view counts as being at the bottom when its position plus its visible height reaches the
   // content height.
   EXPECT_GE(s->getScrollPosition().y + s->getViewExtent().y, s->getContentExtent().y);

   // At the bottom: new lines scroll the view.
   for (int i = 0; i < 5; i++)
      Con::printf("more %d", i);
   frame();
   // Five lines of one cell height each were added, and the position moved by just that much, so
   // the view is at the bottom again.
   EXPECT_EQ(bottom + 5 * view->getCellSize().y, s->getScrollPosition().y);

   // Scrolled up: they do not.
   s->scrollTo(0, 0);
   frame();
   for (int i = 0; i < 5; i++)
      Con::printf("later %d", i);
   frame();
   EXPECT_EQ(0, s->getScrollPosition().y);
   EXPECT_EQ((S32)logSize(), view->getSize().y);
}

TEST_F(ConsoleViewsTest, ClearingTheLogShrinksTheViewAndKeepsLinesOfTheSameFrame)
{
   GuiConsole* view = logView();
   for (int i = 0; i < 10; i++)
      Con::printf("line %d", i);
   frame();
   ASSERT_GE(view->getSize().y, 10);

   eval("cls();");
   frame();
   EXPECT_EQ(0, view->getSize().y);

   // An expression view drawn in the same frame prints: the line reaches
   // the log and then the view.
   eval("function printsInFrame() { echo(\"printed in the frame\"); return 1; }");
   GuiConsoleTextCtrl* live = new GuiConsoleTextCtrl;
   live->mProfile = text;
   ASSERT_TRUE(live->registerObject());
   live->setText("printsInFrame()");
   // The expression view is added to the root after the log view, so its line is printed during a
   // frame in which the log view already takes part.
   root->addObject(live);
   eval("cls();");
   frame();
   ConsoleLogEntry* log = nullptr;
   U32 size = 0;
   Con::getLockLog(log, size);
   // The entry's string is compared while the log is locked and only the result is kept for the
   // check after unlocking.
   const bool found = size > 0 && !dStrcmp(log[size - 1].mString, "printed in the frame");
   Con::unlockLog();
   EXPECT_TRUE(found);
   // The expression prints every frame: without it the view catches up.
   live->deleteObject();
   frame();
   EXPECT_EQ((S32)logSize(), view->getSize().y);
}

class ConsoleEditTest : public ConsoleViewsTest
{
protected:
   GuiConsoleEditCtrl* edit = nullptr;

   void start(GuiControl* parent = nullptr)
   {
      edit = new GuiConsoleEditCtrl;
      edit->mProfile = text;
      ASSERT_TRUE(edit->registerObject());
      // Placed below the 300 pixel high log view at (10, 10), so the two do not overlap.
      edit->resize(Point2I(10, 320), Point2I(300, 20));
      (parent ? parent : root)->addObject(edit);
      frame();
   }
   // Calls the control directly, without the canvas or keyboard focus, and returns whether the
   // control took the key.
   bool press(U8 code, U8 modifier = 0)
   {
      GuiEvent e;
      e.keyCode = code;
      e.modifier = modifier;
      return edit->onKeyDown(e);
   }
   std::string value() const
   {
      char out[GuiConsoleEditCtrl::CompletionBufferSize];
      edit->getText(out, sizeof(out));
      return out;
   }
};

TEST_F(ConsoleEditTest, FieldsAndDefaults)
{
   start();
   EXPECT_STREQ("1", edit->getDataField(StringTable->insert("useSiblingScroller"), nullptr));
   EXPECT_STREQ("1", edit->getDataField(StringTable->insert("sinkAllKeyEvents"), nullptr));
   // The base edit control is the contrast: sinking all key events is off there, so the console
   // edit turns it on for itself.
   GuiTextEditCtrl plain;
   EXPECT_STREQ("0", plain.getDataField(StringTable->insert("sinkAllKeyEvents"), nullptr));
}

TEST_F(ConsoleEditTest, TabCompletesOnCharactersNotBytes)
{
   eval("function zqxUniqueFunction() {}");
   start();
   // The cursor column counts characters. In the second case the accented letter is two bytes but
   // one character, so the end is 1 + 1 + 17 = 19, not 20. In the third, two three-byte
   // characters, the bracket and the name give 2 + 1 + 17 = 20. The bracket also starts a new
   // word.
   struct Case
   {
      const char* text;
      const char* completed;
      S32 cursor;
   } cases[] = {
      {"zqxUniq", "zqxUniqueFunction", 17},
      {"\xC3\xA9 zqxUniq", "\xC3\xA9 zqxUniqueFunction", 19},
      {"\xE2\x82\xAC\xE2\x82\xAC(zqxU", "\xE2\x82\xAC\xE2\x82\xAC(zqxUniqueFunction", 20},
      {"", "", 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      edit->setText(c.text);
      EXPECT_TRUE(press(GuiTextEditCtrl::KeyTab));
      EXPECT_EQ(c.completed, value());
      EXPECT_EQ(c.cursor, edit->getCursorPos());
   }
}

TEST_F(ConsoleEditTest, TabCompletesTheWordAtTheCursorAndDropsTheRest)
{
   eval("function zqxUniqueFunction() {}");
   start();
   edit->setText("\xC3\xA9 zqx tail");
   // Position 5 is just after zqx: one accented letter, one space and three letters. Completion
   // uses the word that ends there and discards the text behind it, and Shift with Tab completes
   // too.
   edit->reallySetCursorPos(5);
   EXPECT_TRUE(press(GuiTextEditCtrl::KeyTab, ActionMap::Shift));
   EXPECT_EQ("\xC3\xA9 zqxUniqueFunction", value());
   EXPECT_EQ(19, edit->getCursorPos());
}

TEST_F(ConsoleEditTest, PageKeysGoToTheFirstScrollControlOfTheParent)
{
   GuiControl* box = new GuiControl;
   ASSERT_TRUE(box->registerObject());
   box->resize(Point2I(0, 0), Point2I(640, 480));
   root->addObject(box);
   GuiConsole* view = logView(100);
   // Adding the scroll control to the box moves it there from the root, which makes it a sibling
   // of the edit control that start(box) creates.
   box->addObject(scrollOf(view));
   for (int i = 0; i < 60; i++)
      Con::printf("line %d", i);
   start(box);
   GuiScrollCtrl* s = scrollOf(view);
   const S32 bottom = s->getScrollPosition().y;
   ASSERT_GT(bottom, 0);

   EXPECT_TRUE(press(GuiTextEditCtrl::KeyPageUp));
   EXPECT_LT(s->getScrollPosition().y, bottom);
   EXPECT_TRUE(edit->usesSiblingScroller());

   // The scroll control goes: the next Page key finds the next one.
   s->deleteObject();
   GuiConsole* second = logView(100);
   box->addObject(scrollOf(second));
   // The new view needs a frame to take in the log's lines and go to the bottom; without it there
   // would be no distance for Page Up to scroll.
   frame();
   GuiScrollCtrl* s2 = scrollOf(second);
   const S32 bottom2 = s2->getScrollPosition().y;
   ASSERT_GT(bottom2, 0);
   EXPECT_TRUE(press(GuiTextEditCtrl::KeyPageUp));
   EXPECT_LT(s2->getScrollPosition().y, bottom2);
}

TEST_F(ConsoleEditTest, WithoutAScrollControlPageKeysBecomeOrdinaryKeys)
{
   start();
   edit->setText("abc");
   // The first Page key searches for a scroll control, finds none and switches usesSiblingScroller
   // off for good, which is why the view added next makes no difference.
   press(GuiTextEditCtrl::KeyPageUp);
   EXPECT_FALSE(edit->usesSiblingScroller());
   // Later scroll controls are not searched for.
   logView();
   press(GuiTextEditCtrl::KeyPageDown);
   EXPECT_FALSE(edit->usesSiblingScroller());
   EXPECT_EQ("abc", value());
}

class ConsoleTextTest : public ConsoleViewsTest
{
protected:
   GuiConsoleTextCtrl* live = nullptr;

   // Two frames run before a test looks at anything, so the expression has been evaluated and its
   // value drawn. Calling this again replaces the pointer, so the earlier control should be
   // deleted first.
   void start(const char* expression, S32 alignment = GuiControlProfile::LeftJustify, bool autoSize = false)
   {
      text->mFontColors[GuiControlProfile::BaseColor] = kDark;
      text->mAlignment = alignment;
      text->mAutoSizeWidth = text->mAutoSizeHeight = autoSize;
      live = new GuiConsoleTextCtrl;
      live->mProfile = text;
      ASSERT_TRUE(live->registerObject());
      live->resize(Point2I(20, 20), Point2I(200, 30));
      live->setDataField(StringTable->insert("expression"), nullptr, expression);
      root->addObject(live);
      frame();
      frame();
   }
   /// The first and last columns holding text pixels in the control.
   std::pair<S32, S32> textColumns()
   {
      // Scans column by column from the position (20, 20) that start() sets. The results are
      // relative to the control, and both are -1 when no text pixel is found.
      S32 first = -1, last = -1;
      for (S32 x = 0; x < live->getExtent().x; x++)
         if (CanvasKit::countPixels(RectI(20 + x, 20, 1, live->getExtent().y), kDark) > 0)
         {
            if (first < 0)
               first = x;
            last = x;
         }
      return {first, last};
   }
};

TEST_F(ConsoleTextTest, EvaluatesEveryFrameAndDrawsTheValue)
{
   start("6*7");
   EXPECT_STREQ("42", Con::getVariable("$temp"));
   // Overwriting the variable shows that the value is worked out again in the next frame rather
   // than kept from the first one.
   Con::setVariable("$temp", "0");
   frame();
   EXPECT_STREQ("42", Con::getVariable("$temp"));
   EXPECT_STREQ("42", live->getResult());
   // getValue returns the expression, not its result. The control has no name, so the script
   // addresses it by its id.
   EXPECT_STREQ("6*7", eval(("return " + std::to_string(live->getId()) + ".getValue();").c_str()));
   // The white box and the text near the left edge.
   EXPECT_GT(CanvasKit::countPixels(RectI(21, 21, 198, 28), ColorI(255, 255, 255, 255)), 4000);
   const auto columns = textColumns();
   EXPECT_GE(columns.first, 2);
   EXPECT_LE(columns.first, 4);
}

TEST_F(ConsoleTextTest, RightJustifiedAndAutoSized)
{
   start("6*7", GuiControlProfile::RightJustify);
   GFont* font = text->getFont();
   ASSERT_NE(nullptr, font);
   const S32 width = (S32)font->getStrWidth((const UTF8*)"42");
   const auto columns = textColumns();
   // The last text column may be 196 to 198 in a control 200 wide, which leaves a small margin at
   // the right edge.
   EXPECT_LE(columns.second, 200 - 2);
   EXPECT_GE(columns.second, 200 - 4);
   EXPECT_GE(columns.first, 200 - width - 3);
   live->deleteObject();

   start("6*7", GuiControlProfile::LeftJustify, true);
   // The size becomes that of the text plus 4 in each direction, replacing the 200 x 30 given in
   // start().
   EXPECT_EQ(Point2I(width + 4, (S32)font->getHeight() + 4), live->getExtent());
}

TEST_F(ConsoleTextTest, SetTextReplacesTheExpression)
{
   start("1+1");
   EXPECT_STREQ("2", live->getResult());
   live->setScriptValue("2*21");
   frame();
   EXPECT_STREQ("42", live->getResult());
   EXPECT_STREQ("2*21", live->getScriptValue());
   // An expression that does not compile shows nothing, every frame.
   live->setText("6 *");
   frame();
   // The result is emptied, so the 42 of the previous expression does not stay on show.
   EXPECT_STREQ("", live->getResult());
   // A null text is accepted and stored as an empty expression.
   live->setText(nullptr);
   EXPECT_STREQ("", live->getScriptValue());
}
}
