// The bubble label through the canvas: a tap opens the bubble at the tap
// point with the label's text formatted, the next tap on the label closes
// it and deletes its three controls, and a label deleted (or put to sleep)
// while the bubble is open closes it cleanly. Also the markup controls'
// console surface: argument counts and usage texts.

#include <gtest/gtest.h>

#include "console/console.h"
#include "gui/controls/guiBubbleTextCtrl.h"
#include "gui/controls/guiMLTextEditCtrl.h"
#include "gui/controls/guiMLTextTestKit.h"
#include "platform/registrationCheck.h"

using namespace MLTextTests;

namespace
{
// The colour that the markup tag in the label's text selects. The label itself must not show it,
// since only the bubble interprets the tag.
const ColorI kRed(255, 0, 0, 255);

class BubbleTest : public MLTextTest
{
protected:
   GuiBubbleTextCtrl* label = nullptr;
   // SimObjectPtr becomes null when its object is deleted. That is what lets allGone() look at the
   // three controls after the bubble has closed, where raw pointers would dangle.
   SimObjectPtr<GuiControl> dialog, popup;
   SimObjectPtr<GuiMLTextCtrl> bubbleText;

   // The three named profiles exist before any bubble can open. The text is set after show(), on
   // an awake label, and the frame that follows draws it before a test begins.
   void SetUp() override
   {
      MLTextTest::SetUp();
      plain("GuiModelessDialogProfile");
      plain("GuiBubblePopupProfile");
      GuiControlProfile* textProfile = profile("GuiBubbleTextProfile", false);
      textProfile->mFontSize = 14;
      label = add<GuiBubbleTextCtrl>(ml, RectI(10, 10, 300, 20), "Label");
      show();
      label->setText("<color:ff0000>Hello");
      CanvasKit::runFrames(1, 16);
   }
   // Both touch events go to the same point, so nothing is dragged between them. The frame
   // afterwards lets the canvas settle before the test looks at the result.
   void tap(S32 x, S32 y)
   {
      CanvasKit::postTouch(1, x, y);
      CanvasKit::postTouch(2, x, y);
      CanvasKit::runFrames(1, 16);
   }
   // The pointers are taken straight after the tap, while the bubble is known to be open.
   // ASSERT_TRUE needs a void function and leaves only this helper when it fails, not the test
   // that called it.
   void open(S32 x, S32 y)
   {
      tap(x, y);
      ASSERT_TRUE(label->isBubbleShown());
      dialog = label->getBubbleDialog();
      popup = label->getBubblePopup();
      bubbleText = label->getBubbleText();
   }
   bool allGone() const { return dialog.isNull() && popup.isNull() && bubbleText.isNull(); }
};
}

TEST_F(BubbleTest, TapOpensTheBubbleAtTheTapPoint)
{
   const U32 children = Canvas->size();
   open(200, 25);
   // The canvas gains one child, not three: the popup sits inside the dialog and the text inside
   // the popup.
   EXPECT_EQ(children + 1, Canvas->size());
   ASSERT_FALSE(dialog.isNull());
   EXPECT_EQ(Canvas, dialog->getGroup());
   EXPECT_EQ((GuiControl*)dialog, popup->getParent());
   EXPECT_EQ((GuiControl*)popup, bubbleText->getParent());
   EXPECT_EQ(Point2I(200, 25), popup->localToGlobalCoord(Point2I(0, 0)));
   EXPECT_EQ(Point2I(300, 55), popup->getExtent());
   EXPECT_EQ(Point2I(2, 2), bubbleText->getPosition());
   EXPECT_EQ(std::string("<color:ff0000>Hello"), bubbleText->getTextContent());
   EXPECT_EQ(label, Canvas->getMouseLockedControl());

   // The label shows the raw text in its colour; the bubble the red text.
   EXPECT_GT(CanvasKit::countPixels(RectI(10, 10, 180, 15), ButtonTests::kText), 0);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(10, 10, 180, 15), kRed));
   // The area starts at the tap point plus the text's own offset, (200 + 2, 25 + 2), and is 300 -
   // 2 * 2 = 296 wide, which keeps it within the popup.
   EXPECT_GT(CanvasKit::countPixels(RectI(202, 27, 296, 20), kRed), 0);
}

TEST_F(BubbleTest, SecondTapOnTheLabelClosesAndDeletesTheThree)
{
   const U32 children = Canvas->size();
   open(200, 25);
   // This point is on the label but left of the bubble, which starts at x 200. The label still
   // gets the tap because it holds the mouse lock while the bubble is open.
   tap(20, 15);
   EXPECT_FALSE(label->isBubbleShown());
   EXPECT_TRUE(allGone());
   EXPECT_EQ(children, Canvas->size());
   EXPECT_EQ(nullptr, Canvas->getMouseLockedControl());
   // And it opens again.
   open(100, 20);
   EXPECT_FALSE(dialog.isNull());
}

TEST_F(BubbleTest, DeletingTheLabelWhileOpenClosesTheBubble)
{
   const U32 children = Canvas->size();
   open(200, 25);
   label->deleteObject();
   EXPECT_TRUE(allGone());
   EXPECT_EQ(children, Canvas->size());
   EXPECT_EQ(nullptr, Canvas->getMouseLockedControl());
   CanvasKit::runFrames(1, 16);
   // A tap where the label used to be must not reach the deleted control through a leftover mouse
   // lock.
   tap(20, 15);
}

TEST_F(BubbleTest, ControlsDeletedByAScriptAreSkippedWhenClosing)
{
   open(200, 25);
   // Deleting the dialog takes the popup and the text with it, behind the label's back.
   // popBubble() then has nothing left to delete but must still reset the shown state and release
   // the mouse.
   dialog->deleteObject();
   EXPECT_TRUE(allGone());
   CanvasKit::runFrames(1, 16);
   label->popBubble();
   EXPECT_FALSE(label->isBubbleShown());
   EXPECT_EQ(nullptr, Canvas->getMouseLockedControl());
}

TEST_F(BubbleTest, SleepingLabelClosesTheBubble)
{
   open(200, 25);
   GuiControl* other = new GuiControl;
   ASSERT_TRUE(other->registerObject());
   // Replacing the canvas content puts the old content to sleep, and the label with it. The label
   // is not deleted here, so its state can still be read.
   Canvas->setContentControl(other);
   EXPECT_FALSE(label->isBubbleShown());
   EXPECT_TRUE(allGone());
}

TEST(MLTextSurface, UsageTextsAreExact)
{
   // Each row holds a method's name, its smallest and largest argument count, and its usage text.
   // The counts include the method name and the object, so a method with one parameter has 3 and
   // one without parameters has 2.
   const std::vector<RegistrationCheck::Row> rows = {
      {"setText", 3, 3,
       "(text) Use the setText method to change the current text content of the control to text. This replaces "
       "all old content.\n@param text The new contents for this control.\n@return No return value.\n@sa addText, "
       "getText"},
      {"getText", 2, 2,
       "() Use the getText method to return the current text contents of the control, including all formatting "
       "characters.\n@return Returns the entire text contents of the control or \x93\x94 indicating no "
       "contents.\n@sa addText"},
      {"addText", 4, 4,
       "( text , reformat ) Use the addText method to add new text to the control. You may optionally request "
       "that the control be reformatted.\n@param text Text to add to control.\n@param reformat A boolean value "
       "that when set to true forces the control to re-evaluate the entire contents and to redisplay it.\n@return "
       "No return value.\n@sa getText, setText, forceReflow"},
      {"setCursorPosition", 3, 3,
       "(newPos) Use the setCursorPosition method to offset the cursor by newPos characters into the current text "
       "contents of the control.\n@param newPos An integer value indicating the character position at which to "
       "place the cursor.\n@return No return value.\n@sa scrollToTag, scrollToTop"},
      {"scrollToTag", 3, 3,
       "( tagID ) Use the scrollToTag method to scroll to the first instance of a tag if it exists.\n@param tagID "
       "A tag number to search for. These tags are specified by embedding KorvaneML <tag:tag_number> entries in "
       "text.\n@return No return value.\n@sa scrollToTop, setCursorPosition"},
      {"scrollToTop", 2, 2,
       "() Use the scrollToTop method to scroll to the top of the text.\n@return No return value.\n@sa "
       "scrollToTag, setCursorPosition, scrollToBottom"},
      {"scrollToBottom", 2, 2,
       "() Use the scrollToBottom method to scroll to the bottom of the text.\n@return No return value.\n@sa "
       "scrollToTag, setCursorPosition, scrollToTop"},
      {"forceReflow", 2, 2,
       "() Use the forceReflow method to force the text control to re-evaluate the entire contents and to "
       "redisplay it, possibly resizing the control.\n@return No return value.\n@sa addText"},
      {"setAlpha", 3, 3,
       "( alpha ) Use the setAlpha method to set alpha of this control to between [0.0 , 1.0].\n@param alpha A "
       "floating point value between 0.0 and 1.0 indicating the control's new alpha setting.\n@return No return "
       "value"},
   };
   RegistrationCheck::expectRows("GuiMLTextCtrl", rows);
   // Compares the complete usage string, so a change at the very end of a text fails as well.
   for (const RegistrationCheck::Row& row : rows)
      EXPECT_STREQ(row.usageStart, RegistrationCheck::find("GuiMLTextCtrl", row.name)->usage) << row.name;

   // A null class name looks up a global function. It has no object argument, so one parameter
   // gives a count of 2.
   const ConsoleConstructor* strip = RegistrationCheck::find(nullptr, "StripMLControlChars");
   ASSERT_NE(nullptr, strip);
   EXPECT_EQ(2, strip->mina);
   EXPECT_EQ(2, strip->maxa);
   EXPECT_STREQ("( sourceString ) Use the stripMLControlChars function to remove all Korvane Markup-Language (ML) "
                "symbols from sourceString.\nThis may not remove <br> correctly, so check before you trust this "
                "function.\n@param sourceString The string to be modified.\n@return Returns a copy of sourceString "
                "with all the ML symbols removed, or the original string if no ML symbols were present.\n@sa "
                "stripChars",
                strip->usage);
   // The edit and the bubble add no methods of their own.
   EXPECT_EQ(nullptr, RegistrationCheck::find("GuiMLTextEditCtrl", "setText"));
   EXPECT_STREQ("GuiMLTextCtrl", GuiMLTextEditCtrl::getParentStaticClassRep()->getClassName());
   // The label is a plain text control and not a markup one, which fits it showing its tags as raw
   // text; the markup control exists only inside the bubble.
   EXPECT_STREQ("GuiTextCtrl", GuiBubbleTextCtrl::getParentStaticClassRep()->getClassName());
}
