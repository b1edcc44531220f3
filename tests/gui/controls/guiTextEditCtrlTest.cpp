// The one-line text edit: the key table (text, cursor, selection, result,
// scripts run), typing rules, history, UTF-16 positions against UTF-8 text,
// the 1,023-byte getText cut, focus hooks and a control deleted by its own
// callbacks.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/guiControlsTestKit.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "platform/event.h"
#include "platform/platformClipboard.h"
#include "platformLinux/linuxInputEvents.h"

using namespace ControlTests;

namespace
{
const U8 kShift = 0x01, kCtrl = 0x04, kAlt = 0x10;

// Keys reach the edit in two ways. press() calls onKeyDown directly and hands back its result;
// post() and typeText() go through the canvas, so the edit must hold the focus. start() or a
// hand-made control has to fill the edit member before any of these helpers is used.
class TextEditTest : public SimpleControlTest
{
protected:
   GuiControlProfile* editProfile = nullptr;
   GuiTextEditCtrl* edit = nullptr;

   void SetUp() override
   {
      SimpleControlTest::SetUp();
      editProfile = profile("EditProfile");
      editProfile->mCanKeyFocus = true;
      eval("$commands = 0; $log = \"\";");
   }
   // The default Command both counts its runs and logs the text it sees, so tests can check how
   // often it ran and with what value. The field is set before show(), and the focus is given
   // after it. A test may call start() again once the earlier control is deleted, since the name
   // Edit is then free.
   GuiTextEditCtrl* start(const char* command = "$commands++; $log = $log @ \"[\" @ $ThisControl.getValue() @ \"]\";")
   {
      edit = add<GuiTextEditCtrl>(editProfile, RectI(10, 10, 200, 20), "Edit");
      edit->setDataField(StringTable->insert("command"), nullptr, command);
      show();
      edit->setFirstResponder();
      return edit;
   }
   static U8 code(const char* name) { return (U8)plat::InputEvents::keyCodeForName(name); }
   // ch is the character the key produces; 0 stands for a key that types nothing.
   bool press(const char* name, U8 mods = 0, U16 ch = 0)
   {
      GuiEvent e;
      e.keyCode = code(name);
      e.modifier = mods;
      e.ascii = ch;
      return edit->onKeyDown(e);
   }
   /// Through the canvas, as the device hands it over.
   void post(const char* name, U8 mods = 0, U16 ch = 0) { CanvasKit::postKey(SI_MAKE, code(name), mods, ch); }
   // Each byte is posted as a character of its own with key code 0, so this works for ASCII text
   // only. A two-byte UTF-8 character would arrive as two wrong ones.
   void typeText(const char* text)
   {
      for (const char* p = text; *p; p++)
         CanvasKit::postKey(SI_MAKE, 0, 0, (U16)(U8)*p);
   }
   // The text goes first because setText moves the cursor to the end; the cursor and selection are
   // then placed within the new text.
   void setState(const char* text, S32 cursor, S32 selStart, S32 selEnd)
   {
      edit->setText(text);
      edit->reallySetCursorPos(cursor);
      edit->setSelection(selStart, selEnd);
   }
   std::string text() const { return (const char*)edit->getTextBuffer().getPtr8(); }
   static S32 commands() { return Con::getIntVariable("$commands"); }
};

// One row holds the state before the key, the key itself, and the state, return value and number
// of Command runs expected after it. Equal selection ends mean that nothing is selected.
struct KeyRow
{
   const char* label;
   const char* text;
   S32 cursor, selStart, selEnd;
   const char* key;
   U8 mods;
   U16 ch;
   const char* outText;
   S32 outCursor, outSelStart, outSelEnd;
   bool result;
   S32 commands;
};
}

TEST_F(TextEditTest, KeyTable)
{
   // In "shift right shrinks" the cursor is at 2 and the selection is 2 to 3, so its fixed end is
   // 3. Moving right brings the cursor to 3 as well, and the emptied selection reads as 0, 0.
   // Command runs do not simply follow text changes: the alt x row changes the text with no run,
   // while the alt v row runs it once with the text unchanged.
   const KeyRow rows[] = {
      {"backspace at 0", "abc", 0, 0, 0, "backspace", 0, 0, "abc", 0, 0, 0, true, 0},
      {"backspace", "abc", 2, 0, 0, "backspace", 0, 0, "ac", 1, 0, 0, true, 1},
      {"backspace selection", "abcd", 3, 1, 3, "backspace", kShift, 0, "ad", 1, 0, 0, true, 1},
      {"delete at end", "abc", 3, 0, 0, "delete", 0, 0, "abc", 3, 0, 0, true, 0},
      {"delete", "abc", 1, 0, 0, "delete", 0, 0, "ac", 1, 0, 0, true, 1},
      {"shift left from 3", "abcde", 3, 0, 0, "left", kShift, 0, "abcde", 2, 2, 3, true, 0},
      {"shift right shrinks", "abcde", 2, 2, 3, "right", kShift, 0, "abcde", 3, 0, 0, true, 0},
      {"shift right grows", "abcde", 1, 0, 0, "right", kShift, 0, "abcde", 2, 1, 2, true, 0},
      {"shift left at 0", "abc", 0, 0, 0, "left", kShift, 0, "abc", 0, 0, 0, true, 0},
      {"shift home", "abcde", 3, 0, 0, "home", kShift, 0, "abcde", 0, 0, 3, true, 0},
      {"shift end", "abcde", 2, 0, 0, "end", kShift, 0, "abcde", 5, 2, 5, true, 0},
      {"home", "abc", 2, 1, 2, "home", 0, 0, "abc", 0, 0, 0, true, 0},
      {"end", "abc", 0, 0, 0, "end", 0, 0, "abc", 3, 0, 0, true, 0},
      {"left", "abc", 2, 0, 0, "left", 0, 0, "abc", 1, 0, 0, true, 0},
      {"right at end", "abc", 3, 0, 0, "right", 0, 0, "abc", 3, 0, 0, true, 0},
      {"ctrl a", "abc", 2, 0, 0, "a", kCtrl, 0, "abc", 0, 0, 0, true, 0},
      {"ctrl b", "abc", 2, 0, 0, "b", kCtrl, 0, "abc", 1, 0, 0, true, 0},
      {"ctrl d", "abc", 1, 0, 0, "d", kCtrl, 0, "ac", 1, 0, 0, true, 1},
      {"ctrl e", "abc", 0, 0, 0, "e", kCtrl, 0, "abc", 3, 0, 0, true, 0},
      {"ctrl f", "abc", 0, 0, 0, "f", kCtrl, 0, "abc", 1, 0, 0, true, 0},
      {"ctrl u", "abc", 2, 0, 0, "u", kCtrl, 0, "", 0, 0, 0, true, 1},
      {"ctrl delete", "abc", 2, 1, 2, "delete", kCtrl, 0, "", 0, 0, 0, true, 1},
      {"ctrl other letter", "abc", 2, 0, 0, "q", kCtrl, 'q', "abc", 2, 0, 0, false, 0},
      {"alt c copies, clears", "abc", 2, 0, 2, "c", kAlt, 0, "abc", 2, 0, 0, true, 0},
      {"alt x cuts", "abcd", 2, 1, 3, "x", kAlt, 0, "ad", 1, 0, 0, true, 0},
      {"alt v empty clipboard", "abc", 1, 0, 0, "v", kAlt, 0, "abc", 1, 0, 0, true, 1},
      {"typed over selection", "abcd", 3, 1, 3, "x", 0, 'x', "axd", 2, 0, 0, true, 1},
      {"typed in middle", "abc", 1, 0, 0, "x", 0, 'x', "axbc", 2, 0, 0, true, 1},
   };
   start();
   // One control serves all rows, so whatever setState does not reset, such as insert mode, must
   // be left alone by each row. The alt v row finds nothing to paste even after the cut row,
   // because no clipboard double is installed here.
   for (const KeyRow& row : rows)
   {
      SCOPED_TRACE(row.label);
      setState(row.text, row.cursor, row.selStart, row.selEnd);
      // Reset after setState, so that a run caused by the setup would not be counted.
      Con::setIntVariable("$commands", 0);
      EXPECT_EQ(row.result, press(row.key, row.mods, row.ch));
      EXPECT_EQ(row.outText, text());
      EXPECT_EQ(row.outCursor, edit->getCursorPos());
      EXPECT_EQ(row.outSelStart, edit->getSelectionStart());
      EXPECT_EQ(row.outSelEnd, edit->getSelectionEnd());
      EXPECT_EQ(row.commands, commands());
   }
}

TEST_F(TextEditTest, UndoSwapsAndInsertOverwrites)
{
   start();
   setState("abcd", 2, 1, 3);
   press("x", kAlt);   // cut "bc"
   EXPECT_EQ("ad", text());
   // Undo brings back the selection of 1 to 3 along with the text.
   press("z", kAlt);
   EXPECT_EQ("abcd", text());
   EXPECT_EQ(1, edit->getSelectionStart());
   EXPECT_EQ(3, edit->getSelectionEnd());
   press("z", kAlt);
   EXPECT_EQ("ad", text()) << "a second undo restores the state before the first";

   setState("abc", 1, 0, 0);
   // The insert key toggles the mode. With overwrite on, x replaces the b at position 1; after the
   // second toggle, y is inserted at 2 and the c moves along.
   press("insert");
   EXPECT_FALSE(edit->isInsertMode());
   press("x", 0, 'x');
   EXPECT_EQ("axc", text());
   EXPECT_EQ(2, edit->getCursorPos());
   press("insert");
   press("y", 0, 'y');
   EXPECT_EQ("axyc", text());
}

TEST_F(TextEditTest, TypingThroughTheCanvasRunsCommandBeforeTheVariable)
{
   start("$commands++; $log = $log @ \"[\" @ $ThisControl @ \":\" @ $bound @ \"]\";");
   edit->setDataField(StringTable->insert("variable"), nullptr, "$bound");
   Con::setVariable("$bound", "");
   typeText("ab");
   EXPECT_EQ("ab", text());
   EXPECT_EQ("ab", std::string(Con::getVariable("$bound")));
   const std::string id = edit->getIdString();
   // Typing a logs the still empty $bound, and then the variable becomes "a". Typing b logs that
   // "a", and then the variable becomes "ab".
   EXPECT_EQ("[" + id + ":][" + id + ":a]", std::string(Con::getVariable("$log")))
      << "Command sees the variable's previous value";
}

TEST_F(TextEditTest, NumbersOnlyAndMaxLength)
{
   editProfile->mNumbersOnly = true;
   start();
   setState("", 0, 0, 0);
   // A minus is accepted here because the cursor is at 0 and the text has none yet.
   EXPECT_TRUE(press("minus", 0, '-'));
   EXPECT_TRUE(press("1", 0, '1'));
   EXPECT_EQ("-1", text());
   Con::setIntVariable("$commands", 0);
   press("minus", 0, '-');   // not at 0
   press("a", 0, 'a');
   EXPECT_EQ("-1", text());
   EXPECT_EQ(0, commands()) << "a numbers-only refusal changes nothing";
   // At position 0 the place is right for a minus, so this checks the other rule: inserting would
   // give "--1".
   edit->reallySetCursorPos(0);
   press("minus", 0, '-');
   EXPECT_EQ("-1", text()) << "insert mode: the text already starts with a minus";
   press("insert");
   press("minus", 0, '-');
   EXPECT_EQ("-1", text()) << "overwrite replaces the minus with a minus";
   EXPECT_EQ(1, edit->getCursorPos());

   editProfile->mNumbersOnly = false;
   edit->setDataField(StringTable->insert("maxLength"), nullptr, "3");
   // Back to insert mode, which the overwrite check above had switched off.
   press("insert");
   setState("abc", 3, 0, 0);
   Con::setIntVariable("$commands", 0);
   // The key counts as handled even though the character is refused.
   EXPECT_TRUE(press("d", 0, 'd'));
   EXPECT_EQ("abc", text());
   EXPECT_EQ(1, commands()) << "a full text refuses the character but still runs Command";
   // The selected b is removed first, which leaves two characters and room for the x.
   setState("abc", 2, 1, 2);
   press("x", 0, 'x');
   EXPECT_EQ("axc", text()) << "typing over a selection in a full text replaces it";
}

TEST_F(TextEditTest, HistoryWalksEnteredLines)
{
   start();
   edit->setDataField(StringTable->insert("historySize"), nullptr, "2");
   // The size is read at add: make a fresh control with it set.
   edit->deleteObject();
   // Built by hand rather than through start(), because the history size has to be set before
   // registerObject(). The root is already showing from the earlier start(), so the new edit can
   // take the focus as soon as it is added.
   edit = new GuiTextEditCtrl;
   edit->mProfile = editProfile;
   edit->setDataField(StringTable->insert("historySize"), nullptr, "2");
   ASSERT_TRUE(edit->registerObject());
   edit->resize(Point2I(10, 10), Point2I(200, 20));
   root->addObject(edit);
   edit->setFirstResponder();

   // With room for two lines, entering c pushes out a.
   for (const char* line : {"a", "b", "c"})
   {
      setState(line, 1, 0, 0);
      press("return");
   }
   // Raised after add: changes nothing (and must not write past the ring).
   edit->setDataField(StringTable->insert("historySize"), nullptr, "50");
   setState("", 0, 0, 0);
   // The third Up stays on b, the oldest line kept.
   const char* ups[] = {"c", "b", "b"};
   for (const char* expected : ups)
   {
      press("up");
      EXPECT_EQ(expected, text());
   }
   press("down");
   EXPECT_EQ("c", text());
   // Down past the newest entry leads to an empty line.
   press("down");
   EXPECT_EQ("", text());

   setState("c", 1, 0, 0);
   // Storing c a second time would make the second Up show c again instead of b.
   press("return");
   press("up");
   EXPECT_EQ("c", text());
   press("up");
   EXPECT_EQ("b", text()) << "a line equal to the newest adds nothing";

   // A typed but unentered line is stored by Up.
   press("down");
   press("down");
   // The two Downs have gone from b past c to the empty line, where z is typed. Up stores z and
   // steps to the entry before it, so the next Down shows z and the one after that the empty line.
   typeText("z");
   press("up");
   EXPECT_EQ("c", text()) << "the typed line became the newest entry";
   press("down");
   EXPECT_EQ("z", text());
   press("down");
   EXPECT_EQ("", text());
}

TEST_F(TextEditTest, NegativeHistorySizeIsOff)
{
   edit = new GuiTextEditCtrl;
   edit->mProfile = editProfile;
   edit->setDataField(StringTable->insert("historySize"), nullptr, "-3");
   ASSERT_TRUE(edit->registerObject());
   root->addObject(edit);
   show();
   edit->setFirstResponder();
   setState("a", 1, 0, 0);
   press("return");
   // The text is emptied so that an entry recalled by Up would show.
   setState("", 0, 0, 0);
   press("up");
   EXPECT_EQ("", text());
}

TEST_F(TextEditTest, PositionsCountCharactersNotBytes)
{
   start();
   edit->setText("h\xc3\xa9llo");
   // The accented letter takes two bytes but one UTF-16 unit, so six bytes give a cursor of 5.
   // Position 2 is then just after that letter, and the x below must not split it.
   EXPECT_EQ(5, edit->getCursorPos());
   edit->reallySetCursorPos(2);
   typeText("x");
   EXPECT_EQ("h\xc3\xa9xllo", text());
   EXPECT_EQ(3, edit->getCursorPos());
   // 0xFC is one UTF-16 unit; it is stored in the text as the two bytes C3 BC, and the cursor
   // moves by one.
   CanvasKit::postKey(SI_MAKE, 0, 0, 0xFC);   // a composed character arrives with key code 0
   EXPECT_EQ("h\xc3\xa9x\xc3\xbcllo", text());
   EXPECT_EQ(4, edit->getCursorPos());

   edit->setScriptValue("");
   EXPECT_EQ(0, edit->getCursorPos());
   edit->setDataField(StringTable->insert("maxLength"), nullptr, "3");
   // The maximum length counts characters too: four letters of two bytes each are cut to three,
   // which is six bytes.
   edit->setText("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9");
   EXPECT_EQ("\xc3\xa9\xc3\xa9\xc3\xa9", text());
   edit->setScriptValue("abcdef");
   EXPECT_EQ("abcdef", text()) << "the script value is not cut";
   EXPECT_EQ(6, edit->getCursorPos());
}

TEST_F(TextEditTest, GetTextCutsWholeCharactersAt1023Bytes)
{
   start();
   edit->setDataField(StringTable->insert("maxLength"), nullptr, "1024");
   std::string ascii(1024, 'a');
   edit->setScriptValue(ascii.c_str());
   // getText stops at 1023 bytes while getValue returns the whole text, so the same 1024 letters
   // give two sizes.
   EXPECT_EQ(1023u, std::string(Con::evaluate("return Edit.getText();")).size());
   EXPECT_EQ(1024u, std::string(Con::evaluate("return Edit.getValue();")).size());
   std::string accents;
   for (int i = 0; i < 1024; i++)
      accents += "\xc3\xa9";
   edit->setScriptValue(accents.c_str());
   // 1024 accented letters are 2048 bytes of UTF-8 but 1024 units, so the maximum length is not
   // what shortens the result below.
   EXPECT_EQ(1024u, edit->getTextBuffer().length());
   const std::string cut = Con::evaluate("return Edit.getText();");
   // 1023 / 2 leaves room for 511 letters and one spare byte. That byte stays unused, as filling
   // it would split the next letter.
   EXPECT_EQ(1022u, cut.size()) << "511 whole characters";
   EXPECT_EQ(accents.substr(0, 1022), cut);
   edit->setScriptValue("");
   EXPECT_EQ("", std::string(Con::evaluate("return Edit.getText();")));
}

TEST_F(TextEditTest, FocusLossValidatesAndTogglesTranslation)
{
   start();
   eval("function Edit::onValidate(%this) { $log = $log @ \"[onValidate]\"; }");
   edit->setDataField(StringTable->insert("validate"), nullptr, "$log = $log @ \"[validate \" @ $ThisControl @ \"]\";");
   // Taken after start(), so the first edit is already in the count.
   const U32 awake = GuiTextEditCtrl::getNumAwake();
   GuiTextEditCtrl* other = add<GuiTextEditCtrl>(editProfile, RectI(10, 40, 200, 20));
   EXPECT_EQ(awake + 1, GuiTextEditCtrl::getNumAwake());
   // Giving the focus to the second edit takes it from the first, which runs its validate script
   // and then its onValidate method.
   other->setFirstResponder();
   EXPECT_EQ("[validate " + std::string(edit->getIdString()) + "][onValidate]",
             std::string(Con::getVariable("$log")));
   other->deleteObject();
   EXPECT_EQ(awake, GuiTextEditCtrl::getNumAwake()) << "a deleted edit no longer counts";
}

TEST_F(TextEditTest, ReturnAndEscapeScriptsMayDeleteTheControl)
{
   editProfile->mReturnTab = true;
   start();
   edit->setDataField(StringTable->insert("historySize"), nullptr, "4");
   // onReturn deletes the edit while its own key event is still being handled, so the code after
   // the callback must not touch the control.
   eval("function Edit::onReturn(%this) { $log = $log @ \"[onReturn]\"; %this.delete(); }"
        "function Edit::onValidate(%this) { $log = $log @ \"[onValidate]\"; }");
   edit->setDataField(StringTable->insert("altCommand"), nullptr, "$log = $log @ \"[alt]\";");
   setState("abc", 3, 0, 0);
   post("return");
   // The default Command would have logged "[abc]"; its absence shows that Return does not run it.
   EXPECT_EQ("[onValidate][alt][onReturn]", std::string(Con::getVariable("$log")));
   EXPECT_EQ(nullptr, Sim::findObject("Edit"));

   start();
   // This script assigns $log instead of appending, so the entries from the first half do not
   // matter.
   edit->setDataField(StringTable->insert("escapeCommand"), nullptr, "$log = \"esc\"; Edit.delete();");
   post("escape");
   EXPECT_EQ("esc", std::string(Con::getVariable("$log")));
   EXPECT_EQ(nullptr, Sim::findObject("Edit"));
}

TEST_F(TextEditTest, TabCallsOnTabComplete)
{
   start();
   edit->setDataField(StringTable->insert("tabComplete"), nullptr, "1");
   // Tab counts as handled although onTabComplete is not defined yet.
   EXPECT_TRUE(press("tab")) << "no method is silent";
   eval("function Edit::onTabComplete(%this, %shift) { $log = $log @ \"[\" @ %shift @ \"]\"; }");
   press("tab");
   press("tab", kShift);
   // The argument is the shift state: 0 for the plain tab, 1 with shift.
   EXPECT_EQ("[0][1]", std::string(Con::getVariable("$log")));
}

namespace
{
/// Box glyphs 3 rows high sitting on the top of a 24-pixel line.
PlatformFont* tallBoxFactory(const char*, U32, U32)
{
   FontTests::BoxFont* font = new FontTests::BoxFont;
   font->height = 24;
   font->baseline = 10;
   // The 10 matches the baseline above, which puts the glyph's top on the line's first row. The
   // last value, 9, is the advance from one character to the next.
   font->standard = FontTests::BoxFont::Box{8, 3, 0, 10, 9};
   return font;
}

const ColorI kSelection(0, 200, 0, 255);

class TextEditDrawTest : public TextEditTest
{
protected:
   // Call this after the font factory scope is set up and before start(), so that the edit is
   // created with the box font. Each test passes a face name of its own.
   void useBoxFont(const char* face)
   {
      editProfile->mFontType = StringTable->insert(face);
      editProfile->mFillColorHL = kSelection;
   }
};
}

TEST_F(TextEditDrawTest, TallFontDrawsAboveTheTopWithSignedDivision)
{
   FontTests::FactoryScope boxes(&tallBoxFactory);
   useBoxFont("EditTallBox");
   start();
   edit->setText("ab");
   frame();
   // Text y = 10 + (20 - 24) / 2 = 8: the glyph rows 8..10 show only row 10
   // (a column inside the first glyph, clear of the cursor line).
   const S32 x = 10 + 3 + 2;
   // The control begins at row 10, so rows 8 and 9 are clipped away. Were the -4 divided as a
   // 32-bit unsigned number, the result would be 2147483646 instead of -2 and the text would be
   // far out of view.
   EXPECT_EQ(kText, pixel(x, 10));
   EXPECT_NE(kText, pixel(x, 11));
   EXPECT_NE(kText, pixel(x, 12));
}

TEST_F(TextEditDrawTest, SelectionFillSpansThePieceExactly)
{
   FontTests::FactoryScope boxes(&FontTests::permissiveFactory);
   useBoxFont("EditSelBox");
   start();
   edit->setText("abcd");
   edit->setSelection(1, 3);
   frame();
   // Origin x = 10 + 3; the selection starts one advance (9) in and is 18 wide.
   const S32 left = 10 + 3 + 9, right = left + 18;
   // With left = 22 and right = 40 the fill covers x 22 to 39; the right end is exclusive.
   EXPECT_EQ(kSelection, pixel(left, 10));
   EXPECT_NE(kSelection, pixel(left - 1, 10));
   EXPECT_EQ(kSelection, pixel(right - 1, 10));
   EXPECT_NE(kSelection, pixel(right, 10));
   // The control's rows are 10 to 29, and the fill leaves out the last one.
   EXPECT_EQ(kSelection, pixel(left, 28));
   EXPECT_NE(kSelection, pixel(left, 29));
   EXPECT_EQ(ButtonTests::kTextHL, pixel(left, 20)) << "the selected characters in fontColorHL";

   // The pixel checked next belongs to the first character, which was outside the selection, so
   // its colour change comes from the active state.
   edit->setActive(false);
   edit->setText("abcd");
   frame();
   EXPECT_EQ(ButtonTests::kTextNA, pixel(10 + 3, 20)) << "an inactive edit draws in fontColorNA";
}

TEST_F(TextEditDrawTest, HitTestCountsCharactersAndPasswordMasks)
{
   FontTests::FactoryScope boxes(&FontTests::permissiveFactory);
   useBoxFont("EditHitBox");
   start();
   edit->setText("h\xc3\xa9llo");
   frame();
   const S32 origin = edit->getTextOrigin().x;
   // The control covers x 10 to 209. A point left of it gives -1 and a point right of it gives -2;
   // 210 is the first column outside.
   EXPECT_EQ(-1, edit->setCursorPos(Point2I(9, 15)));
   EXPECT_EQ(-2, edit->setCursorPos(Point2I(210, 15)));
   // Characters are 9 pixels wide here: 4 pixels in still belongs to position 0, 9 gives 1 and 18
   // gives 2. A point past the text gives its length, 5.
   EXPECT_EQ(0, edit->setCursorPos(Point2I(origin + 4, 15)));
   EXPECT_EQ(1, edit->setCursorPos(Point2I(origin + 9, 15)));
   EXPECT_EQ(2, edit->setCursorPos(Point2I(origin + 18, 15))) << "the second character is one unit";
   EXPECT_EQ(5, edit->setCursorPos(Point2I(origin + 100, 15)));
   edit->setDataField(StringTable->insert("password"), nullptr, "1");
   // The mask is two characters, so each hidden character is 2 * 9 = 18 pixels wide. The offset
   // that gave position 2 above now gives 1.
   edit->setDataField(StringTable->insert("passwordMask"), nullptr, "**");
   EXPECT_EQ(1, edit->setCursorPos(Point2I(origin + 18, 15))) << "each character measures one whole mask";
}

TEST_F(TextEditTest, BlinkNeedsTimeAndFramesAndFocus)
{
   start();
   ASSERT_TRUE(edit->isFirstResponder());
   // The first flip comes once the control has seen a few frames (at once
   // if the clock is already past half a second); the next needs 500 ms.
   const bool initial = edit->isCursorVisible();
   // Frames are 16 virtual ms apart, so 40 of them make 640 ms, enough for one flip. The limit
   // ends the loop if no flip comes.
   for (int i = 0; i < 40 && edit->isCursorVisible() == initial; i++)
      frame();
   ASSERT_NE(initial, edit->isCursorVisible());
   const bool first = edit->isCursorVisible();
   frame();
   frame();
   frame();
   frame();
   EXPECT_EQ(first, edit->isCursorVisible()) << "64 virtual ms is not enough";
   for (int i = 0; i < 40 && edit->isCursorVisible() == first; i++)
      frame();
   EXPECT_NE(first, edit->isCursorVisible());
   const bool shown = edit->isCursorVisible();
   // The state was read before the focus moves, so a change made by the focus loss itself would
   // fail the check below as well.
   add<GuiTextEditCtrl>(editProfile, RectI(10, 40, 200, 20))->setFirstResponder();
   ASSERT_FALSE(edit->isFirstResponder());
   for (int i = 0; i < 80; i++)
      frame();
   EXPECT_EQ(shown, edit->isCursorVisible()) << "no flip without the focus";
}

TEST_F(TextEditTest, DragBeyondTheRightEdgeMovesOneCharacterPerFrame)
{
   start();
   edit->setText("abcdef");
   GuiEvent press;
   // The events are handed to the edit directly. x 5 lies left of the control, which starts at 10,
   // and puts the cursor at the start.
   press.mousePoint.set(5, 15);
   press.mouseClickCount = 1;
   edit->onMouseDown(press);
   EXPECT_EQ(0, edit->getCursorPos()) << "left of the control";
   press.mousePoint.set(250, 15);
   edit->onMouseDragged(press);
   const S32 before = edit->getCursorPos();
   // No new mouse event is sent between the frames; the drag to x 250, past the right edge at 210,
   // keeps the cursor moving by itself.
   frame();
   EXPECT_EQ(before + 1, edit->getCursorPos());
   frame();
   EXPECT_EQ(before + 2, edit->getCursorPos());
   edit->onMouseUp(press);
   press.mouseClickCount = 2;
   typeText("g");
   edit->onMouseDown(press);
   EXPECT_EQ(0, edit->getSelectionStart());
   // The selection covers the six characters set above and the one typed since.
   EXPECT_EQ(7, edit->getSelectionEnd()) << "a double press selects the typed text too";
   edit->onMouseUp(press);
}

namespace
{
/// The product has no clipboard; this stand-in holds one text.
std::string gClip;
// Tells a clipboard that was not yet set, which reads as null, from one that holds empty text.
bool gClipHeld = false;
const char* clipGet()
{
   return gClipHeld ? gClip.c_str() : nullptr;
}
bool clipSet(const char* text)
{
   // Null is stored as empty text, since a std::string cannot be assigned from a null pointer.
   gClip = text ? text : "";
   gClipHeld = true;
   return true;
}
// The platform is given a pointer to this table, so it has static lifetime and outlasts each scope
// that installs it.
const Platform::ClipboardDouble kClipboard = {clipGet, clipSet};

// Installs the double with an empty clipboard and removes it when the test ends, even if an
// assertion returns early. Text from one test therefore does not reach another.
struct ClipboardScope
{
   ClipboardScope()
   {
      gClip.clear();
      gClipHeld = false;
      Platform::setClipboardDouble(&kClipboard);
   }
   ~ClipboardScope() { Platform::setClipboardDouble(nullptr); }
};
}

TEST_F(TextEditTest, CopyCutPasteAndUndoThroughAClipboard)
{
   ClipboardScope clipboard;
   start();

   // Copy takes the selection and clears it; the text stays.
   setState("hello world", 5, 0, 5);
   EXPECT_TRUE(press("c", kAlt));
   EXPECT_EQ("hello", gClip);
   EXPECT_EQ("hello world", text());
   EXPECT_EQ(edit->getSelectionStart(), edit->getSelectionEnd());

   // Cut also removes it.
   setState("hello world", 11, 5, 11);
   EXPECT_TRUE(press("x", kAlt));
   // The selection starts at 5, on the space, so the space is cut along with the word.
   EXPECT_EQ(" world", gClip);
   EXPECT_EQ("hello", text());
   EXPECT_EQ(5, edit->getCursorPos());

   // Paste is cut to the room the maximum length leaves, runs the command,
   // and one undo swaps back and forth.
   edit->setDataField(StringTable->insert("maxLength"), nullptr, "8");
   Con::setIntVariable("$commands", 0);
   // Five characters of at most eight leave room for three, so " world" is pasted as " wo".
   EXPECT_TRUE(press("v", kAlt));
   EXPECT_EQ("hello wo", text());
   EXPECT_EQ(8, edit->getCursorPos());
   EXPECT_EQ(1, commands());
   press("z", kAlt);
   EXPECT_EQ("hello", text());
   press("z", kAlt);
   EXPECT_EQ("hello wo", text());

   // A full edit takes nothing; a password edit copies nothing.
   EXPECT_TRUE(press("v", kAlt));
   EXPECT_EQ("hello wo", text());
   edit->setDataField(StringTable->insert("password"), nullptr, "1");
   // Set directly to a known text, so that a copy from the password edit would show by replacing
   // it.
   gClip = "kept";
   setState("secret", 6, 0, 6);
   press("c", kAlt);
   EXPECT_EQ("kept", gClip);

   // Non-ASCII text is copied as UTF-8 and pasted as characters.
   edit->setDataField(StringTable->insert("password"), nullptr, "0");
   edit->setDataField(StringTable->insert("maxLength"), nullptr, "20");
   // Positions are characters: the selection 0 to 3 covers all three letters, which are five
   // bytes.
   setState("\xC3\xA9t\xC3\xA9", 3, 0, 3);
   press("c", kAlt);
   EXPECT_EQ("\xC3\xA9t\xC3\xA9", gClip);
   setState("ab", 1, 0, 0);
   press("v", kAlt);
   // The literal is split before the b because b is a hex digit and would otherwise be read as
   // part of the \xA9 escape. The cursor moves from 1 by the three pasted characters to 4.
   EXPECT_EQ("a\xC3\xA9t\xC3\xA9" "b", text());
   EXPECT_EQ(4, edit->getCursorPos());
}
