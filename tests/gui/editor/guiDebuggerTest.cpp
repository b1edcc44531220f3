// The debugger's source pane on a headless canvas with the DejaVu test
// font: opening files, the console methods, the stop line and scrolling,
// search, the variable under the pointer, gutter presses, watches, drag
// selection and row drawing.

#include "console/consoleInternal.h"
#include "gui/core/guiCanvasTestKit.h"
#include "gui/editor/guiDebugger.h"
#include "platformLinux/consoleCapture.h"

#include <string>
#include <vector>

namespace
{
// The three colours differ from each other, so counting exact pixel matches tells which one a row
// was drawn with.
const ColorI kText(40, 90, 250, 255);
const ColorI kTextHL(255, 255, 255, 255);
const ColorI kFillHL(200, 40, 40, 255);

// Builds the chain canvas, Root, Pane, View with one shared profile, and records the view's script
// callbacks in $log. Tests drive the view through script calls or posted pointer events, and then
// read its state, the log or the canvas pixels.
class DbgFileViewTest : public CanvasTest
{
protected:
   GuiControlProfile* profile = nullptr;
   GuiControl* root = nullptr;
   GuiControl* pane = nullptr;
   DbgFileView* view = nullptr;

   // The base SetUp has to run first because the canvas and the console are used right after it.
   // The profile is filled in before any control takes it, since the fonts and colours the tests
   // measure come from there.
   void SetUp() override
   {
      CanvasTest::SetUp();
      profile = make<GuiControlProfile>("DbgProfile");
      profile->mFontType = StringTable->insert("DejaVu Sans");
      profile->mFontSize = 12;
      profile->mModal = true;
      profile->mCanKeyFocus = true;
      profile->mFillColorHL = kFillHL;
      profile->mFontColors[GuiControlProfile::BaseColor] = kText;
      profile->mFontColors[GuiControlProfile::ColorHL] = kTextHL;
      root = make<GuiControl>("Root");
      root->mProfile = profile;
      root->resize(Point2I(0, 0), Point2I(400, 300));
      Canvas->setContentControl(root);
      Canvas->showCursor(false);
      // A 100-pixel-high pane the view scrolls in by moving itself.
      pane = make<GuiControl>("Pane");
      pane->mProfile = profile;
      pane->resize(Point2I(0, 0), Point2I(300, 100));
      root->addObject(pane);
      view = make<DbgFileView>("View");
      view->mProfile = profile;
      view->resize(Point2I(0, 0), Point2I(300, 10));
      pane->addObject(view);
      // The callbacks only append to $log, for example "set 2;", and leave the view alone. A test
      // can therefore tell what the view asked for from what it changed by itself.
      eval("$log = \"\";"
           "function View::onSetBreakPoint(%this, %line) { $log = $log @ \"set \" @ %line @ \";\"; }"
           "function View::onRemoveBreakPoint(%this, %line) { $log = $log @ \"remove \" @ %line @ \";\"; }"
           "function View::onSetWatch(%this, %var) { $log = $log @ \"watch \" @ %var @ \";\"; }");
   }
   void TearDown() override
   {
      // A failed ASSERT in the drag test returns while the button is still down, so it is released
      // here before the base class tears the canvas down.
      CanvasKit::postPointerButton(256, false);
      CanvasTest::TearDown();
   }

   static std::string log() { return Con::getVariable("$log"); }
   static void frame() { CanvasKit::runFrames(1, 16); }
   GFont* font() { return profile->getFont(); }
   S32 width(const char* text) { return (S32)font()->getStrWidth((const UTF8*)text); }
   // Row height is the font height plus 2. The pointer and pixel tests compute their positions
   // from it, and the extent test checks it against the view's real cell size.
   S32 rowH() { return (S32)font()->getHeight() + 2; }

   std::vector<std::string> rows() const
   {
      std::vector<std::string> out;
      for (U32 i = 0; i < view->getLineCount(); i++)
         out.push_back(view->getLine(i).text);
      return out;
   }
   // The ASSERT leaves just this helper, so a test goes on after a failed open. Use a new name for
   // new text, because opening the path already shown does not read it again.
   void openText(const char* name, const std::string& text)
   {
      env.addFile(name, text);
      ASSERT_TRUE(view->openFile(name)) << name;
   }
   /// A file of `count` lines "line N".
   void openLines(const char* name, S32 count)
   {
      std::string text;
      for (S32 i = 1; i <= count; i++)
         text += "line " + std::to_string(i) + "\n";
      openText(name, text);
   }
   /// The canvas point over character `index` of row `row` (row 0-based).
   Point2I charPoint(S32 row, const std::string& text, S32 index)
   {
      // Aims at the middle of the character: for index 3 of "abcdefgh" that is halfway between the
      // widths of "abc" and "abcd". The index must lie inside the text, or both widths are equal
      // and the point falls on the text's end.
      const S32 before = (S32)font()->getStrNWidth((const UTF8*)text.c_str(), (U32)index);
      const S32 after = (S32)font()->getStrNWidth((const UTF8*)text.c_str(), (U32)index + 1);
      return view->localToGlobalCoord(Point2I(DbgFileView::TextLeft + (before + after) / 2, row * rowH() + rowH() / 2));
   }
   // The move goes first so that the button events land at the new point. All three events are
   // posted before the one frame that follows them.
   static void press(const Point2I& p)
   {
      CanvasKit::postMouseMove(p.x, p.y);
      CanvasKit::postPointerButton(256, true);
      CanvasKit::postPointerButton(256, false);
      frame();
   }
};
}

//---------------------------------------------------------------- opening

TEST_F(DbgFileViewTest, OpenSplitsLinesTurnsTabsToSpacesAndDropsCarriageReturns)
{
   struct Case
   {
      const char* what;
      std::string bytes;
      std::vector<std::string> rows;
   };
   // A tab becomes three spaces, and a final line feed adds no empty row. The NUL case passes its
   // length of 7, since building the string from the literal alone would stop at the NUL and never
   // test it.
   const Case cases[] = {
      {"crlf and tab", std::string("a\r\n\tb\nc"), {"a", "   b", "c"}},
      {"ends with a line feed", std::string("x\ny\n"), {"x", "y"}},
      {"empty lines kept inside", std::string("\n\nz"), {"", "", "z"}},
      {"a NUL byte ends the text", std::string("p\nq\0r\ns", 7), {"p", "q"}},
      {"lone carriage return dropped", std::string("u\rv"), {"uv"}},
   };
   S32 n = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Each case gets its own path, because a second open of the shown path would keep the old
      // rows.
      const std::string name = "dbg/f" + std::to_string(n++) + ".cs";
      openText(name.c_str(), c.bytes);
      EXPECT_EQ(c.rows, rows());
      // The grid is one column wide with a row for each line.
      EXPECT_EQ(Point2I(1, (S32)c.rows.size()), view->getSize());
      for (U32 i = 0; i < view->getLineCount(); i++)
         EXPECT_FALSE(view->getLine(i).breakPosition || view->getLine(i).breakpoint);
   }
}

TEST_F(DbgFileViewTest, OpenFailuresKeepTheShownFileAndTheSamePathIsNotReread)
{
   openText("dbg/t.cs", "one\ntwo\n");
   env.addFile("dbg/empty.cs", "");
   {
      FileTests::ConsoleCapture capture;
      EXPECT_STREQ("0", eval("return View.open(\"nosuch.cs\");"));
      EXPECT_TRUE(capture.contains("DbgFileView: unable to open file nosuch.cs."));
      // An empty file counts as a failed open and prints the same message as a missing one.
      EXPECT_FALSE(view->openFile("dbg/empty.cs"));
      EXPECT_TRUE(capture.contains("DbgFileView: unable to open file dbg/empty.cs."));
      EXPECT_FALSE(view->openFile(""));
      EXPECT_FALSE(view->openFile(nullptr));
   }
   // None of the four failed opens may have touched the rows or the file name.
   EXPECT_EQ((std::vector<std::string>{"one", "two"}), rows());
   EXPECT_STREQ("dbg/t.cs", view->getFileName());

   // The same path succeeds without reading the changed file.
   env.addFile("dbg/t.cs", "changed\n");
   // Success here means "already shown": the call returns 1 although the rows still hold the old
   // text.
   EXPECT_STREQ("1", eval("return View.open(\"dbg/t.cs\");"));
   EXPECT_EQ((std::vector<std::string>{"one", "two"}), rows());
}

TEST_F(DbgFileViewTest, AFileShorterThanItsRecordedSizeEndsAfterTheBytesRead)
{
   // The size was taken before the file shrank.
   env.addFile("dbg/shrunk.cs", "one\ntwo");
   ResourceObject* entry = ResourceManager->find("dbg/shrunk.cs");
   ASSERT_NE(nullptr, entry);
   // The entry now claims 4096 bytes while the file holds 7, so the loader has to end the text at
   // what it really read and not at the recorded size.
   entry->mFileSize = 4096;
   ASSERT_TRUE(view->openFile("dbg/shrunk.cs"));
   EXPECT_EQ((std::vector<std::string>{"one", "two"}), rows());
}

TEST_F(DbgFileViewTest, ExtentFollowsTheWidestLineAndTheRowCount)
{
   openText("dbg/t.cs", "ab\n\tlonger line\nc\n");
   const S32 widest = width("   longer line");
   // The widest line is measured after its tab has become three spaces. The 44 pixels added to it
   // belong to the cell width, and the extent is that same width by three rows.
   EXPECT_EQ(Point2I(widest + 44, rowH()), view->getCellSize());
   EXPECT_EQ(Point2I(widest + 44, 3 * rowH()), view->getExtent());
}

//---------------------------------------------------------------- console methods

TEST_F(DbgFileViewTest, ConsoleMethodsHaveTheirCountsAndUsageTexts)
{
   // The argument counts include the method name and the object, so a method without parameters
   // has 2 and open(filename) has 3. Each badCall passes too few or too many.
   struct Case
   {
      const char* name;
      S32 minArgs, maxArgs;
      const char* usage;
      const char* badCall;
   };
   const Case cases[] = {
      {"setCurrentLine", 4, 4,
       "(int line, bool selected)Set the current highlighted line.\n@return No return value.", "View.setCurrentLine(1);"},
      {"getCurrentLine", 2, 2,
       "()Get the currently executing file and line, if any.\n\n@returns A string containing the file, a tab, and "
       "then the line number. Use getField() with this.",
       "View.getCurrentLine(1);"},
      {"open", 3, 3,
       "(string filename)Open a file for viewing.\n\n@return Returns true on success.\n@note This loads the file from "
       "the local system.",
       "View.open();"},
      {"clearBreakPositions", 2, 2, "()Clear all break points in the current file.\n@return No return value.",
       "View.clearBreakPositions(1);"},
      {"setBreakPosition", 3, 3, "(int line)Set a breakpoint at the specified line.\n@return No return value.",
       "View.setBreakPosition();"},
      {"setBreak", 3, 3, "(int line)Set a breakpoint at the specified line.\n@return No return value.",
       "View.setBreak(1, 2);"},
      {"removeBreak", 3, 3, "(int line)Remove a breakpoint from the specified line.\n@return No return value.",
       "View.removeBreak();"},
      {"findString", 3, 3,
       "(string findThis)Find the specified string in the currently viewed file and scroll it into view.\n@return "
       "Returns true on success\n",
       "View.findString();"},
   };
   Namespace* ns = Namespace::find(StringTable->insert("DbgFileView"));
   ASSERT_NE(nullptr, ns);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Namespace::Entry* entry = ns->lookup(StringTable->insert(c.name));
      ASSERT_NE(nullptr, entry);
      EXPECT_EQ(c.minArgs, entry->mMinArgs);
      EXPECT_EQ(c.maxArgs, entry->mMaxArgs);
      EXPECT_STREQ(c.usage, entry->mUsage);
      // A fresh capture for each method keeps an earlier method's message from satisfying this
      // check.
      FileTests::ConsoleCapture capture;
      eval(c.badCall);
      std::string all;
      for (const std::string& line : capture.lines())
         all += line + "\n";
      // The match starts at "::", which leaves the text printed before it open.
      EXPECT_NE(std::string::npos, all.find(std::string("::") + c.name + " - wrong number of arguments."))
         << all;
   }
}

TEST_F(DbgFileViewTest, BreakMethodsTakeOneBasedLinesAndIgnoreOthers)
{
   openLines("dbg/t.cs", 40);
   eval("View.setBreakPosition(1); View.setBreakPosition(40); View.setBreakPosition(0); View.setBreakPosition(41);"
        "View.setBreak(3); View.setBreak(0); View.setBreak(41);");
   for (U32 i = 0; i < 40; i++)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(i == 0 || i == 39, view->getLine(i).breakPosition);
      EXPECT_EQ(i == 2, view->getLine(i).breakpoint);
   }
   eval("View.removeBreak(3);");
   EXPECT_FALSE(view->getLine(2).breakpoint);
   eval("View.setBreak(5); View.clearBreakPositions();");
   for (U32 i = 0; i < 40; i++)
      EXPECT_FALSE(view->getLine(i).breakPosition || view->getLine(i).breakpoint) << i;
}

TEST_F(DbgFileViewTest, CurrentLineReportsTheStopFileAndLine)
{
   // Before any stop the answer is an empty file name, a tab and -1.
   EXPECT_EQ(std::string("\t-1"), eval("return View.getCurrentLine();"));
   openLines("dbg/t.cs", 10);
   eval("View.setCurrentLine(3, true);");
   EXPECT_EQ(std::string("dbg/t.cs\t3"), eval("return View.getCurrentLine();"));
   eval("View.setCurrentLine(5, false);");
   EXPECT_EQ(std::string("dbg/t.cs\t3"), eval("return View.getCurrentLine();"));
   EXPECT_EQ(4, view->getSelectedCell().y);
   // Another file keeps the stop file and line.
   openLines("dbg/u.cs", 4);
   EXPECT_EQ(std::string("dbg/t.cs\t3"), eval("return View.getCurrentLine();"));
}

TEST_F(DbgFileViewTest, ScrollingPutsAnOutOfViewLineFourRowsBelowTheTop)
{
   openLines("dbg/t.cs", 40);
   const S32 h = rowH();
   eval("View.setCurrentLine(30, true);");
   EXPECT_EQ(getMax(-25 * h, 100 - 40 * h), view->getPosition().y);
   EXPECT_EQ(29, view->getSelectedCell().y);
   // A line already in view does not move it.
   const S32 top = view->getPosition().y;
   // Picks the second row in view as a one-based line number. With the top at -25 * h this gives
   // 27, which is row 26, one below the top row.
   const S32 visible = (-top) / h + 2;
   eval(std::string("View.setCurrentLine(") + std::to_string(visible) + ", true);");
   EXPECT_EQ(top, view->getPosition().y);
   // Near the start it clamps at the top.
   eval("View.setCurrentLine(2, true);");
   EXPECT_EQ(0, view->getPosition().y);
}

//---------------------------------------------------------------- search

TEST_F(DbgFileViewTest, SearchFindsEachHitInTurnWithoutWrapping)
{
   openText("dbg/t.cs", "nothing\nfoo here\nFOO and foo\nend\n");
   struct Step
   {
      const char* text;
      bool found;
      S32 line, start;
   };
   // Each search goes on after the last hit, ignoring case, so "FoO" still continues the search
   // for "foo" and finds column 8 of "FOO and foo". Running out of hits resets the position to -1,
   // and the next search starts again at the top. Empty text fails but leaves the last hit in
   // place.
   const Step steps[] = {
      {"foo", true, 1, 0}, {"foo", true, 2, 0}, {"FoO", true, 2, 8}, {"foo", false, -1, -1},
      {"foo", true, 1, 0}, {"end", true, 3, 0},  {"", false, 3, 0},
   };
   for (const Step& s : steps)
   {
      SCOPED_TRACE(s.text);
      EXPECT_EQ(s.found, dAtob(eval(std::string("return View.findString(\"") + s.text + "\");")));
      EXPECT_EQ(s.line, view->getSearchLine());
      EXPECT_EQ(s.start, view->getBlockStart());
      // Empty text is left out because the block still spans the earlier hit on "end", so start
      // plus length would not match its end.
      if (s.start >= 0 && s.text[0])
      {
         EXPECT_EQ(s.start + (S32)dStrlen(s.text), view->getBlockEnd());
      }
      if (s.found)
      {
         // A hit selects its row and a failed search clears the selection. The empty search is not
         // checked for either.
         EXPECT_EQ(s.line, view->getSelectedCell().y);
      }
      else if (s.text[0])
      {
         EXPECT_EQ(-1, view->getSelectedCell().y);
      }
   }
}

//---------------------------------------------------------------- pointer

TEST_F(DbgFileViewTest, CharacterUnderAPointCountsWidthsUpToEachCharacter)
{
   openText("dbg/t.cs", "abc\n");
   const S32 wa = width("a"), wab = width("ab"), wabc = width("abc");
   EXPECT_EQ(-1, view->findMouseOverChar("", 0));
   // A character owns the pixels from the width of the text before it up to, but not including,
   // the width with it added. Hence wa - 1 is still character 0, wa is character 1, and wabc lies
   // past the text and gives -1.
   EXPECT_EQ(0, view->findMouseOverChar("abc", 0));
   EXPECT_EQ(0, view->findMouseOverChar("abc", wa - 1));
   EXPECT_EQ(1, view->findMouseOverChar("abc", wa));
   EXPECT_EQ(2, view->findMouseOverChar("abc", wab));
   EXPECT_EQ(-1, view->findMouseOverChar("abc", wabc));
   // A line longer than any fixed copy is measured whole.
   const std::string longLine = std::string(600, 'x') + "y";
   // The offset equals the width of the 600 "x" characters, so the answer is the "y" at index 600.
   EXPECT_EQ(600, view->findMouseOverChar(longLine.c_str(), width(std::string(600, 'x').c_str())));
}

TEST_F(DbgFileViewTest, CursorWatchReportsTheVariableUnderThePointer)
{
   const std::string line = "echo(%abc + plain + $Foo::bar);";
   openText("dbg/t.cs", line + "\n");
   // Every call is appended in brackets, so the string shows how many calls came as well as what
   // they carried. An empty report reads "[]".
   eval("$watch = \"\"; $calls = 0;"
        "function DbgSetCursorWatch(%v) { $watch = $watch @ \"[\" @ %v @ \"]\"; $calls++; }");
   // Clears $watch, places the cursor and runs two frames, so the result holds the reports of two
   // passes. That is what tells a report made once from one repeated on each pass.
   auto watchAt = [&](S32 index) {
      const Point2I p = charPoint(0, line, index);
      eval("$watch = \"\";");
      Canvas->setCursorPos(p);
      frame();
      frame();
      return std::string(Con::getVariable("$watch"));
   };
   // No stop line: empty every pass.
   EXPECT_EQ("[][]", watchAt(6));
   eval("View.setCurrentLine(1, true);");
   // Indexes 5 to 8 are the sigil and the three letters of "%abc"; each of them must give the
   // whole name.
   for (S32 i = 5; i <= 8; i++)
   {
      SCOPED_TRACE(i);
      // Index 12 is the plain word. Going there first makes the variable change again, since a
      // variable that stays the same is not reported twice and the later indexes would give an
      // empty string.
      watchAt(12);
      EXPECT_EQ("[%abc]", watchAt(i)) << "the first pass reports it, the next does not";
      EXPECT_EQ("%abc", view->getVariable());
   }
   EXPECT_EQ("[][]", watchAt(13)) << "a plain word";
   // Index 26 is the "b" of "bar", so the name has to be followed back across the "::" to its "$".
   EXPECT_EQ("[$Foo::bar]", watchAt(26));
}

TEST_F(DbgFileViewTest, GutterPressesAskScriptsToChangeBreakpoints)
{
   openLines("dbg/t.cs", 40);
   const S32 h = rowH();
   auto gutter = [&](S32 row) { return view->localToGlobalCoord(Point2I(6, row * h + h / 2)); };
   press(gutter(1));
   EXPECT_EQ("", log()) << "no break position";
   eval("View.setBreakPosition(2);");
   press(gutter(1));
   EXPECT_EQ("set 2;", log());
   EXPECT_FALSE(view->getLine(1).breakpoint) << "the view never sets breakpoints itself";
   // Plays the script's part by setting the breakpoint, which turns the next press into a request
   // for removal. The flag stays on after that press because no script answers with removeBreak.
   eval("$log = \"\"; View.setBreak(2);");
   press(gutter(1));
   EXPECT_EQ("remove 2;", log());
   EXPECT_TRUE(view->getLine(1).breakpoint);
}

TEST_F(DbgFileViewTest, SecondPressOnTheSelectedLineWatchesTheVariable)
{
   const std::string line = "x = %abc;";
   openText("dbg/t.cs", line + "\n");
   const Point2I p = charPoint(0, line, 6);
   // The first press just selects the row. The second finds it selected already and sends
   // onSetWatch with the variable under the pointer.
   press(p);
   EXPECT_EQ(0, view->getSelectedCell().y);
   EXPECT_EQ("", log());
   press(p);
   EXPECT_EQ("watch %abc;", log());
   // "%abc" takes up characters 4 to 7 of the line, and the block's end is exclusive, so it is 8.
   EXPECT_EQ(4, view->getBlockStart());
   EXPECT_EQ(8, view->getBlockEnd());
}

TEST_F(DbgFileViewTest, DraggingSelectsFromTheAnchor)
{
   const std::string line = "abcdefgh";
   openText("dbg/t.cs", line + "\n");
   // A first press selects the row; the drag starts at character 3.
   press(charPoint(0, line, 0));
   CanvasKit::runFrames(1, 1000);
   const Point2I anchor = charPoint(0, line, 3);
   CanvasKit::postMouseMove(anchor.x, anchor.y);
   // The button stays down through all the steps and is let go after the loop, as releasing it
   // ends the drag.
   CanvasKit::postPointerButton(256, true);
   frame();
   ASSERT_TRUE(view->isDragging());
   struct Step
   {
      S32 x;
      S32 start, end;
   };
   const S32 pastEnd = view->localToGlobalCoord(Point2I(DbgFileView::TextLeft + width(line.c_str()) + 5, 0)).x;
   // The anchor character 3 stays selected in both directions. Dragging right to 5 gives 3 to 6
   // and dragging left to 1 gives 1 to 4, with the end exclusive. Five pixels past the text the
   // end is 9, one more than the line's length of 8.
   const Step steps[] = {
      {charPoint(0, line, 5).x, 3, 6},
      {charPoint(0, line, 1).x, 1, 4},
      {pastEnd, 3, (S32)line.size() + 1},
   };
   for (const Step& s : steps)
   {
      CanvasKit::postMouseMove(s.x, anchor.y);
      frame();
      EXPECT_EQ(s.start, view->getBlockStart()) << s.x;
      EXPECT_EQ(s.end, view->getBlockEnd()) << s.x;
   }
   CanvasKit::postPointerButton(256, false);
   frame();
   EXPECT_FALSE(view->isDragging());
}

//---------------------------------------------------------------- drawing

TEST_F(DbgFileViewTest, RowsDrawMarksTheStopArrowAndTheHighlight)
{
   openLines("dbg/t.cs", 4);
   const S32 h = rowH();
   // The areas are laid out in view coordinates and then moved to the canvas: the mark column
   // starts at x 4 and the row's text at x 44.
   const RectI gutterHash(view->localToGlobalCoord(Point2I(4, 0)), Point2I(8, h));
   const RectI firstText(view->localToGlobalCoord(Point2I(44, 0)), Point2I(width("line 1"), h));
   eval("View.setBreakPosition(1);");
   frame();
   // A break position alone must leave both the mark column and the text free of the highlight
   // colour.
   EXPECT_EQ(0, CanvasKit::countPixels(gutterHash, kTextHL)) << "no # before the script sets the breakpoint";
   EXPECT_EQ(0, CanvasKit::countPixels(firstText, kTextHL));
   EXPECT_GT(CanvasKit::countPixels(firstText, kText), 0);
   eval("View.setBreak(1); View.setBreakPosition(2);");
   frame();
   EXPECT_GT(CanvasKit::countPixels(gutterHash, kTextHL), 0) << "# in the highlight colour";
   EXPECT_GT(CanvasKit::countPixels(firstText, kTextHL), 0) << "a breakpoint line's text in the highlight colour";
   EXPECT_EQ(0, CanvasKit::countPixels(firstText, kText));
   const RectI gutterDash(view->localToGlobalCoord(Point2I(4, h)), Point2I(8, h));
   EXPECT_GT(CanvasKit::countPixels(gutterDash, kText), 0) << "- in the font colour";

   // The area ends at x 42, where the selected row's fill begins, so neither the fill nor the
   // row's text is counted as part of the arrow. The count before the stop line is set proves that
   // the area starts out empty.
   const RectI arrow(view->localToGlobalCoord(Point2I(12, 2 * h)), Point2I(30, h - 2));
   EXPECT_EQ(0, CanvasKit::countPixels(arrow, kTextHL));
   eval("View.setCurrentLine(3, true);");
   frame();
   EXPECT_GT(CanvasKit::countPixels(arrow, kTextHL), 0) << "=> on the stop line";
   // The selected row's highlight from x 42.
   const Point2I fill = view->localToGlobalCoord(Point2I(43, 2 * h + 1));
   EXPECT_EQ(kFillHL, CanvasKit::readPixel(fill.x, fill.y));
   const Point2I before = view->localToGlobalCoord(Point2I(40, 2 * h + 1));
   EXPECT_NE(kFillHL, CanvasKit::readPixel(before.x, before.y));

   // A search hit highlights its span only.
   EXPECT_TRUE(view->findString("ne 3"));
   frame();
   const S32 hitLeft = DbgFileView::TextLeft + width("li");
   const S32 hitRight = DbgFileView::TextLeft + width("line 3");
   const Point2I inHit = view->localToGlobalCoord(Point2I(hitLeft + 1, 2 * h + 1));
   const Point2I leftOfHit = view->localToGlobalCoord(Point2I(hitLeft - 2, 2 * h + 1));
   const Point2I rightOfHit = view->localToGlobalCoord(Point2I(hitRight + 4, 2 * h + 1));
   EXPECT_EQ(kFillHL, CanvasKit::readPixel(inHit.x, inHit.y));
   EXPECT_NE(kFillHL, CanvasKit::readPixel(leftOfHit.x, leftOfHit.y));
   EXPECT_NE(kFillHL, CanvasKit::readPixel(rightOfHit.x, rightOfHit.y));

   // Only while the shown file is the stop file.
   openLines("dbg/u.cs", 4);
   // The stop file is still dbg/t.cs. The new file has a row 2 as well, so the arrow is missing
   // because the names differ and not for lack of a row.
   frame();
   EXPECT_EQ(0, CanvasKit::countPixels(arrow, kTextHL));
}

TEST_F(DbgFileViewTest, VariableScanFindsTheSigilBeforeIdentifierCharacters)
{
   const std::string longPrefix(400, ' ');
   // The text is loaded directly, without a file. In the second row 400 spaces put the "$" at
   // index 400, so index 405 is the second colon of "$far::name".
   view->loadLines(("x $a1 %b_c:d e%f end%\n" + longPrefix + "$far::name").c_str());
   struct Case
   {
      U32 line;
      S32 index;
      const char* variable;
   };
   // The scan goes back from the index over name characters until it meets a sigil, and the name
   // then runs forward from there. At index 13 the "e" has a space before it, so the "%" that
   // follows does not count. A null variable means that the call must return false.
   const Case cases[] = {
      {0, 0, nullptr},         // a plain word at the line's start
      {0, 2, "$a1"},           // on the sigil
      {0, 4, "$a1"},           // on its last character
      {0, 5, nullptr},         // the space after it
      {0, 8, "%b_c:d"},        // "_" and ":" belong to the name
      {0, 11, "%b_c:d"},
      {0, 13, nullptr},        // "e" before "%f" is not in a variable
      {0, 15, "%f"},
      {0, 16, nullptr},
      {0, 20, "%"},            // a sigil alone at the line's end
      {0, 21, nullptr},        // past the line
      {1, 405, "$far::name"},  // far into a long line
      {2, 0, nullptr},         // no such line
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.index);
      const bool found = view->variableAt(c.line, c.index);
      EXPECT_EQ(c.variable != nullptr, found);
      // The stored variable is compared just for hits; what it holds after a miss is left open.
      if (c.variable)
      {
         EXPECT_EQ(c.variable, view->getVariable());
      }
   }
}
