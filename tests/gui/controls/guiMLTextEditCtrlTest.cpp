// The editable markup text: keys through the canvas (typing, deleting,
// moving line-wise, the clipboard keys, Escape), the denied sound, the
// height rule, the cursor line, inert links, and Ctrl+C on the plain
// control.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audioDataBlock.h"
#include "console/console.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiMLTextEditCtrl.h"
#include "gui/controls/guiMLTextTestKit.h"

using namespace MLTextTests;

namespace
{
const U8 kShift = 0x01, kCtrl = 0x04;
// These values go to postKey unchanged and are compared with the U8 codes KeyRecorder stores, so
// each must stay below 256.
enum : U16
{
   Backspace = 1,
   Tab = 2,
   Return = 3,
   Escape = 9,
   End = 13,
   Home = 14,
   Left = 15,
   Up = 16,
   Right = 17,
   Down = 18,
   Delete = 21,
   KeyC = 35,
   KeyV = 54,
   KeyX = 56
};

/// A parent that records the keys its children pass on.
class KeyRecorder : public GuiControl
{
public:
   std::vector<U8> keys;
   // Returning true reports the key as handled, so the recorder is where a key ends that the edit
   // control did not take itself.
   bool onKeyDown(const GuiEvent& event) override
   {
      keys.push_back(event.keyCode);
      return true;
   }
};

class MLTextEditTest : public MLTextTest
{
protected:
   KeyRecorder* parent = nullptr;
   GuiMLTextEditCtrl* edit = nullptr;

   // The recorder stands between the root and the editor, so a key the editor passes on shows up
   // in parent->keys. The editor must be first responder before key() posts anything. The cursor
   // is set once the text is in place, and the frame lets pending work settle before the test
   // starts.
   GuiMLTextEditCtrl* start(const std::string& text, S32 cursor)
   {
      parent = add<KeyRecorder>(ml, RectI(0, 0, 470, 300));
      edit = layout<GuiMLTextEditCtrl>(text, 470, "Edit", parent);
      edit->setFirstResponder();
      edit->setCursorPosition(cursor);
      CanvasKit::runFrames(1, 16);
      return edit;
   }
   // The key is only posted here; the frame lets the canvas deliver it and lays the text out
   // again, so a test may read the text, cursor and lines straight after the call.
   void key(U16 code, U8 mods = 0, U16 ch = 0)
   {
      CanvasKit::postKey(1, code, mods, ch);
      CanvasKit::runFrames(1, 16);
   }
   void type(const char* text)
   {
      // Each byte is sent as one character code, not decoded as UTF-8. The cast through U8 stops a
      // negative char from sign-extending: \xe9 arrives as 0x00E9, not 0xFFE9.
      for (const char* p = text; *p; p++)
         key(0, 0, (U16)(U8)*p);
   }
   std::string text() const { return (const char*)edit->getTextBuffer().getPtr8(); }
   S32 cursor() const { return edit->getCursorPosition(); }
};
}

TEST_F(MLTextEditTest, TypingReplacesTheSelectionAndDeleteKeysStopAtTheEnds)
{
   start("hello world", 0);
   // Both ends of a selection are included: 0 to 4 covers the five letters of "hello", so typing J
   // leaves "J world" with the cursor at 1.
   edit->setSelection(0, 4);
   type("J");
   EXPECT_EQ("J world", text());
   EXPECT_EQ(1, cursor());
   EXPECT_FALSE(edit->isSelectionActive());

   edit->setCursorPosition(-1);
   key(Backspace);
   EXPECT_EQ("J world", text());
   // Position 100 is pulled back to the end, 7. Delete finds nothing there, and Backspace removes
   // the "d" and leaves the cursor at 6.
   edit->setCursorPosition(100);
   key(Delete);
   EXPECT_EQ("J world", text());
   key(Backspace);
   EXPECT_EQ("J worl", text());
   EXPECT_EQ(6, cursor());
   edit->setCursorPosition(0);
   key(Delete);
   EXPECT_EQ(" worl", text());
   EXPECT_EQ(0, cursor());

   // Either key removes a selection, its last character included.
   edit->setSelection(1, 2);
   key(Delete);
   EXPECT_EQ(" rl", text());
   EXPECT_EQ(1, cursor());
}

TEST_F(MLTextEditTest, TypingOverADraggedSelection)
{
   const char* s = "abcdefgh";
   start(s, 0);
   // One pixel past a letter boundary keeps each hit clear of rounding. The press lands just
   // before "c" and the release just after "e", so "cde" is replaced and "f" survives.
   const S32 x0 = (S32)width("ab") + 1, x1 = (S32)width("abcde") + 1;
   CanvasKit::postMouseMove(x0, 5);
   CanvasKit::postPointerButton(256, true);
   CanvasKit::postMouseMove(x1, 5);
   CanvasKit::postPointerButton(256, false);
   CanvasKit::runFrames(1, 16);
   ASSERT_TRUE(edit->isSelectionActive());
   type("Z");
   EXPECT_EQ("abZfgh", text());
}

TEST_F(MLTextEditTest, TabAndReturnInsertAndTheLayoutFollows)
{
   start("ab", 1);
   ASSERT_EQ(1u, lines(edit).size());
   key(Return);
   EXPECT_EQ("a\nb", text());
   EXPECT_TRUE(lines(edit).size() == 2u) << "laid out again at the frame";
   key(Tab);
   EXPECT_EQ("a\n\tb", text());
   EXPECT_EQ(3, cursor());
   type("\xe9");   // a character beyond ASCII, as the key carries it
   // The literal is split because "b" is a hex digit and would otherwise be read as part of the
   // \xa9 escape. The one typed character is stored as two UTF-8 bytes.
   EXPECT_EQ("a\n\t\xc3\xa9" "b", text());
}

TEST_F(MLTextEditTest, HomeEndLeftRight)
{
   // The second line runs from offset 4 to its newline at 9, and the whole text is 12 long. End
   // therefore stops before the newline, and Right at 12 stays put.
   start("abc\ndefgh\nij", 6);
   key(Home);
   EXPECT_EQ(4, cursor());
   key(End);
   EXPECT_EQ(9, cursor());
   edit->setCursorPosition(0);
   key(Left);
   EXPECT_EQ(0, cursor());
   edit->setCursorPosition(100);
   key(Right);
   EXPECT_EQ(12, cursor());
   key(Left);
   EXPECT_EQ(11, cursor());
}

TEST_F(MLTextEditTest, UpAndDownKeepTheColumn)
{
   // The lines start at offsets 0, 9 and 12. Column 4 of the last line is 12 + 4 = 16, and the
   // short line ends at 9 + 2 = 11.
   start("abcdefgh\nab\nabcdefgh", 1);
   key(Up);
   EXPECT_EQ(1, cursor()) << "nothing above the first line";

   edit->setCursorPosition(16);   // column 4 of the third line
   key(Up);
   EXPECT_EQ(11, cursor()) << "the short line's end";
   key(Up);
   EXPECT_EQ(4, cursor()) << "back at column 4";
   // The way down crosses the short line again. The column remembered from before, not the one
   // reached there, brings the cursor back to 16.
   key(Down);
   key(Down);
   EXPECT_EQ(16, cursor());
   key(Down);
   EXPECT_EQ(16, cursor()) << "nothing below the last line";
}

TEST_F(MLTextEditTest, ClipboardKeys)
{
   start("abcdef", 0);
   edit->setSelection(1, 2);
   key(KeyC, kCtrl);
   EXPECT_EQ("abcdef", text());
   // After copying "bc" the cursor stands at 3, one past the selection's last character, while a
   // cut leaves it at 1, where the removed text began.
   EXPECT_EQ(3, cursor());
   key(KeyV, kCtrl);
   EXPECT_EQ("abcdef", text()) << "the platform clipboard holds nothing";
   edit->setSelection(1, 2);
   key(KeyX, kCtrl);
   EXPECT_EQ("adef", text());
   EXPECT_EQ(1, cursor());
   // Without a selection nothing changes.
   key(KeyX, kCtrl);
   EXPECT_EQ("adef", text());
   // Copy, paste and cut count as handled even when they change nothing, so none of them reaches
   // the parent.
   EXPECT_TRUE(parent->keys.empty());
}

TEST_F(MLTextEditTest, EscapeShiftAndUnknownKeysReachTheParent)
{
   start("abc", 2);
   key(Escape);
   key(Left, kShift);
   key(Tab, kShift);
   ASSERT_EQ(3u, parent->keys.size());
   EXPECT_EQ(Escape, parent->keys[0]);
   EXPECT_EQ(Left, parent->keys[1]);
   EXPECT_EQ(Tab, parent->keys[2]);
   EXPECT_EQ(2, cursor());
   EXPECT_EQ("abc", text());

   // With a command set, Escape runs it and is no longer passed on: the parent's count stays at 3.
   edit->setDataField(StringTable->insert("escapeCommand"), nullptr, "$escaped = 1;");
   key(Escape);
   EXPECT_EQ(3u, parent->keys.size());
   EXPECT_EQ(1, Con::getIntVariable("$escaped"));
}

TEST_F(MLTextEditTest, MaxCharsRefusesTheFourthCharacter)
{
   start("", 0);
   edit->setDataField(StringTable->insert("maxChars"), nullptr, "3");
   type("abcd");
   EXPECT_EQ("abc", text());
   EXPECT_EQ(3, cursor());
}

TEST_F(MLTextEditTest, HeightIsAtLeastTheScrollParentsAndTheCursorLineShowsWithFocus)
{
   GuiScrollCtrl* scroll = add<GuiScrollCtrl>(ml, RectI(0, 0, 300, 200));
   show();
   edit = layout<GuiMLTextEditCtrl>("a", 280, "Edit", scroll);
   CanvasKit::runFrames(1, 16);
   // One line of 14-point text needs far less than 200, so the height must come from the scroll
   // control.
   EXPECT_GE(edit->getExtent().y, 200);

   // The cursor line in cursorColor only while the control has the keyboard.
   const Point2I origin = edit->localToGlobalCoord(Point2I(0, 0));
   const RectI band(origin.x, origin.y, 40, 14);
   EXPECT_EQ(0, CanvasKit::countPixels(band, kCursor));
   edit->setFirstResponder();
   CanvasKit::runFrames(1, 16);
   EXPECT_GT(CanvasKit::countPixels(band, kCursor), 10);
}

TEST_F(MLTextEditTest, LinksAreInert)
{
   eval("$urls = \"\"; function Edit::onURL(%this, %url) { $urls = $urls @ %url; }");
   start("<a:shop>LINK</a>", 0);
   CanvasKit::postTouch(1, 3, 5);
   CanvasKit::postTouch(2, 3, 5);
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ("", std::string(Con::getVariable("$urls")));
   // The handler appends to $urls, so a single call on press or release would leave text there.
   // The pressed link is checked too, since it could be held without any call.
   EXPECT_EQ(nullptr, edit->getPressedLink());
}

TEST_F(MLTextEditTest, CtrlCOnThePlainControlIsAlwaysHandled)
{
   GuiMLTextCtrl* t = layout("abc");
   // The event goes straight to onKeyDown, first without a selection and then with one. Unlike in
   // the editor, copying here leaves the cursor at 0.
   GuiEvent e;
   e.keyCode = KeyC;
   e.modifier = kCtrl;
   EXPECT_TRUE(t->onKeyDown(e));
   t->setSelection(0, 1);
   EXPECT_TRUE(t->onKeyDown(e));
   EXPECT_EQ(0, t->getCursorPosition());
}
