// The push button on the canvas: taps and moves through the canvas's touch
// road, keys, the pointer callbacks, and the looks by state (the 36-piece
// array, the profile border, the caption's one-pixel push).

#include <gtest/gtest.h>

#include "gui/buttons/guiButtonTestKit.h"
#include "platformLinux/consoleCapture.h"

using namespace ButtonTests;

namespace
{
// Drives a push button with posted touches, pointer moves and keys, then checks the calls its
// script received, its own state, or the pixels of a drawn frame. SetUp defines script callbacks
// that append a word to $clicks, and clicks() hands that text back, so the number and order of
// calls are checked as one string. A test builds its profile and button, shows the screen and
// posts input; the tests of looks also need a new frame() after each change before they read
// pixels. A few tests call a handler directly, to see its return value or to skip the canvas.
class PushButtonTest : public ButtonTest
{
protected:
   void SetUp() override
   {
      ButtonTest::SetUp();
      // Each word ends in a semicolon, so a repeated call shows up: two clicks read "click
      // PressMe;click PressMe;". Only the click callback records which control it came from.
      eval("function Rec::onClick(%this) { $clicks = $clicks @ \"click \" @ %this.getName() @ \";\"; }"
           "function Rec::onMouseEnter(%this) { $clicks = $clicks @ \"enter;\"; }"
           "function Rec::onMouseLeave(%this) { $clicks = $clicks @ \"leave;\"; }"
           "function Rec::onRightClick(%this) { $clicks = $clicks @ \"right;\"; }");
   }

   // The default name is the one the tests' scripts use, as in PressMe.setDepressed(1), and the
   // one the click callback writes out.
   GuiButtonCtrl* button(GuiControlProfile* p, const RectI& bounds, const char* name = "PressMe")
   {
      return add<GuiButtonCtrl>(p, bounds, name, nullptr, "Rec");
   }
};
}

TEST_F(PushButtonTest, ATapClicksOnTheDownAndTheLiftOnlyReleases)
{
   GuiButtonCtrl* b = button(profile("ModalProfile"), RectI(100, 100, 140, 30));
   show();
   // Throughout these tests the first argument of postTouch is 1 for a down, 2 for a lift and 3
   // for a move; for postKey it is 1 for a press and 2 for a release.
   CanvasKit::postTouch(1, 150, 110);
   EXPECT_EQ("click PressMe;", clicks());
   EXPECT_TRUE(b->isDepressed());
   EXPECT_EQ(b, Canvas->getMouseLockedControl());

   CanvasKit::postTouch(2, 150, 110);
   EXPECT_EQ("click PressMe;", clicks());
   EXPECT_FALSE(b->isDepressed());
   EXPECT_EQ(nullptr, Canvas->getMouseLockedControl());

   // A move over the button releases it too.
   CanvasKit::postTouch(1, 150, 110);
   CanvasKit::postTouch(3, 160, 112);
   // The text was not cleared after the first tap, so it holds one click for each down and none
   // for the lift or the move.
   EXPECT_EQ("click PressMe;click PressMe;", clicks());
   EXPECT_FALSE(b->isDepressed());
}

TEST_F(PushButtonTest, AButtonLeftByTheFingerStaysPressedUntilTheNextDownElsewhere)
{
   GuiControlProfile* modal = profile("ModalProfile");
   GuiButtonCtrl* b = button(modal, RectI(100, 100, 140, 30));
   root->mProfile = modal;
   show();
   CanvasKit::postTouch(1, 150, 110);
   // The button covers x 100 to 239 and y 100 to 129, so this point is well outside it. Neither
   // the move nor the lift there resets the pressed state.
   CanvasKit::postTouch(3, 400, 400);
   CanvasKit::postTouch(2, 400, 400);
   EXPECT_TRUE(b->isDepressed());
   CanvasKit::postTouch(1, 400, 400);
   EXPECT_FALSE(b->isDepressed());
   EXPECT_EQ("click PressMe;", clicks());
}

TEST_F(PushButtonTest, EnterAndLeaveCallbacksOnlyWithUseMouseEvents)
{
   GuiButtonCtrl* b = button(profile("ModalProfile"), RectI(100, 100, 140, 30));
   show();
   // The button tracks the pointer in both rounds; the field decides only whether the script hears
   // of it.
   for (bool use : {false, true})
   {
      Con::setVariable("$clicks", "");
      b->setDataField(StringTable->insert("useMouseEvents"), nullptr, use ? "1" : "0");
      CanvasKit::postMouseMove(150, 110);
      EXPECT_TRUE(b->isMouseOver());
      CanvasKit::postMouseMove(400, 400);
      EXPECT_FALSE(b->isMouseOver());
      EXPECT_EQ(use ? "enter;leave;" : "", clicks()) << use;
   }
}

TEST_F(PushButtonTest, KeysClickOnlyAHeldButton)
{
   GuiControlProfile* focus = profile("FocusProfile");
   focus->mCanKeyFocus = true;
   GuiControl* parent = add<GuiControl>(focus, RectI(0, 0, 480, 480), "Parent");
   GuiButtonCtrl* b = add<GuiButtonCtrl>(focus, RectI(10, 10, 140, 30), "PressMe", parent, "Rec");
   show();
   b->makeFirstResponder(true);
   // This has to hold before the table runs: several rows expect no click, and without the focus
   // they would pass without testing the button.
   ASSERT_TRUE(b->isFirstResponder());

   struct Case
   {
      U16 key;
      U8 modifier;
      bool held;
      const char* expected;
   } cases[] = {
      {10, 0, false, ""},          // Space on a button not held
      {10, 0, true, "click PressMe;"},   // setDepressed(1) then Space
      {3, 0, false, ""},           // Return likewise
      {3, 0, true, "click PressMe;"},
      {10, 1, true, ""},           // Space with a modifier goes to the parent
      {5, 0, true, ""},            // another key
   };
   for (const Case& c : cases)
   {
      Con::setVariable("$clicks", "");
      // The state is set for each row because a key click leaves the button held: after the second
      // row, the third would otherwise start with a held button and click.
      eval(std::string("PressMe.setDepressed(") + (c.held ? "1" : "0") + ");");
      CanvasKit::postKey(1, c.key, c.modifier, ' ');
      CanvasKit::postKey(2, c.key, c.modifier, ' ');
      EXPECT_EQ(c.expected, clicks()) << c.key << " " << (int)c.modifier << " " << c.held;
   }

   // The handlers are called directly here because a posted key does not show what they return.
   GuiEvent space;
   space.keyCode = 10;
   space.modifier = 1;
   EXPECT_FALSE(b->onKeyDown(space));   // with a modifier: the parent's answer (none)
   b->setActive(false);
   // The modifier is still 1 from above, yet an inactive button answers true to all three keys, so
   // it takes them itself instead of asking the parent.
   for (U8 key : {3, 10, 20})
   {
      space.keyCode = key;
      EXPECT_TRUE(b->onKeyDown(space));
      EXPECT_TRUE(b->onKeyUp(space));
   }
}

TEST_F(PushButtonTest, AcceleratorPressHoldsAndReleaseClicks)
{
   for (bool tab : {false, true})
   {
      GuiControlProfile* p = profile(tab ? "TabProfile" : "PlainProfile");
      p->mCanKeyFocus = true;
      p->mTabable = false;
      // A fresh screen each time: the canvas gathers accelerators when it
      // takes a content, and a tab-stop button would take the keys first.
      GuiControl* screen = make<GuiControl>();
      GuiButtonCtrl* b = add<GuiButtonCtrl>(p, RectI(10, 10, 140, 30), tab ? "WithTab" : "NoTab", screen, "Rec");
      b->setDataField(StringTable->insert("Accelerator"), nullptr, "space");
      Canvas->setContentControl(screen);
      // Turned on only after the canvas has taken the content, so the key still arrives as an
      // accelerator; the press then makes a tab-stop button first responder, and a plain one not.
      p->mTabable = tab;
      // One entry in the second round too, so the previous screen's accelerator is gone.
      ASSERT_EQ(1u, Canvas->getAcceleratorMap().size());
      Con::setVariable("$clicks", "");

      CanvasKit::postKey(1, 10, 0, ' ');
      EXPECT_TRUE(b->isDepressed());
      EXPECT_EQ(tab, b->isFirstResponder());
      EXPECT_EQ("", clicks());
      CanvasKit::postKey(2, 10, 0, ' ');
      // As first responder the button hears the release as a key-up, which
      // clicks a held button but leaves it held.
      EXPECT_EQ(tab, b->isDepressed());
      EXPECT_EQ(std::string("click ") + b->getName() + ";", clicks());
   }
}

TEST_F(PushButtonTest, RightClickCallsTheScript)
{
   GuiButtonCtrl* b = button(profile("ModalProfile"), RectI(10, 10, 140, 30));
   show();
   // Called on the control itself, so this covers the step from handler to script and not the
   // canvas's routing.
   b->onRightMouseUp(GuiEvent());
   EXPECT_EQ("right;", clicks());
}

//---------------------------------------------------------------- looks

TEST_F(PushButtonTest, TheArrayGroupFollowsTheState)
{
   GuiControlProfile* p = profile("ArrayProfile");
   p->mBorder = 1;
   // The last argument is the number of groups: 4 make the full array of 36 pieces, nine to a
   // group, and the 3 used further down fall short of it.
   usePieces(p, "art/button", 4);
   GuiButtonCtrl* b = button(p, RectI(100, 100, 140, 30));
   show();
   ASSERT_TRUE(b->hasBitmapArray());
   const S32 cx = 170, cy = 115;   // centre of the button, clear of the empty caption

   frame();
   EXPECT_EQ(kGroup[0], pixel(cx, cy)) << "at rest";
   CanvasKit::postMouseMove(cx, cy);
   frame();
   EXPECT_EQ(kGroup[2], pixel(cx, cy)) << "pointer over";
   CanvasKit::postTouch(1, cx, cy);
   frame();
   EXPECT_TRUE(b->isDepressed());
   // The pointer's look wins over the pressed one: the button is depressed, yet still draws group
   // 2.
   EXPECT_EQ(kGroup[2], pixel(cx, cy)) << "pressed under the pointer";
   // Takes the pointer off without posting a move. The pressed state is then set again, so the
   // next frame does not depend on what leaving does to it.
   b->onMouseLeave(GuiEvent());
   b->setDepressed(true);
   frame();
   EXPECT_EQ(kGroup[1], pixel(cx, cy)) << "pressed";
   b->setDepressed(false);
   b->setScriptValue("1");
   frame();
   EXPECT_EQ(kGroup[1], pixel(cx, cy)) << "on";
   // The value is cleared first, so being inactive is the only state left to choose the group.
   b->setScriptValue("0");
   b->setActive(false);
   frame();
   EXPECT_EQ(kGroup[3], pixel(cx, cy)) << "inactive";

   // Fewer than 36 pieces: no array.
   GuiControlProfile* small = profile("SmallProfile");
   small->mBorder = 0;
   usePieces(small, "art/small", 3);
   GuiButtonCtrl* s = button(small, RectI(10, 10, 100, 30), "Small");
   EXPECT_FALSE(s->hasBitmapArray());
}

TEST_F(PushButtonTest, WithoutAnArrayTheProfileBorderByState)
{
   GuiControlProfile* p = profile("BorderProfile");
   p->mBorder = 1;
   // The four colours differ from one another, so a matching pixel tells exactly which field was
   // drawn.
   p->mFillColor = ColorI(10, 20, 30, 255);
   p->mFillColorHL = ColorI(40, 50, 60, 255);
   p->mBorderColor = ColorI(70, 80, 90, 255);
   p->mBorderColorHL = ColorI(100, 110, 120, 255);
   GuiButtonCtrl* b = button(p, RectI(100, 100, 140, 30));
   show();
   frame();
   EXPECT_EQ(p->mFillColor, pixel(170, 115));
   // Asks only for some border pixels, which leaves the border's thickness open.
   EXPECT_GT(count(RectI(100, 100, 140, 30), p->mBorderColor), 0);
   b->setDepressed(true);
   frame();
   EXPECT_EQ(p->mFillColorHL, pixel(170, 115));
   EXPECT_GT(count(RectI(100, 100, 140, 30), p->mBorderColorHL), 0);

   // Border 0 and no array: no background at all.
   p->mBorder = 0;
   // The button is still depressed here, and even so all 4200 pixels of its area keep the clear
   // colour.
   frame();
   EXPECT_EQ(140 * 30, count(RectI(100, 100, 140, 30), kClear));
}

TEST_F(PushButtonTest, TheCaptionMovesByOnePixelWhileHeld)
{
   GuiControlProfile* p = profile("TextProfile");
   p->mBorder = 0;
   GuiButtonCtrl* b = button(p, RectI(100, 100, 140, 30));
   b->setText("MMMM");
   show();
   frame();
   const RectI box(100, 100, 140, 30);
   const S32 resting = count(box, kText);
   ASSERT_GT(resting, 0);
   // Find the caption's first column and row at rest.
   auto firstColumn = [&](const ColorI& c) {
      // Tries strips one pixel wide from the left. The -1 for a colour that is not there cannot
      // pass for a shifted caption, since x0 is at least 100.
      for (S32 x = box.point.x; x < box.point.x + box.extent.x; x++)
         if (count(RectI(x, box.point.y, 1, box.extent.y), c) > 0)
            return x;
      return -1;
   };
   auto firstRow = [&](const ColorI& c) {
      for (S32 y = box.point.y; y < box.point.y + box.extent.y; y++)
         if (count(RectI(box.point.x, y, box.extent.x, 1), c) > 0)
            return y;
      return -1;
   };
   const S32 x0 = firstColumn(kText), y0 = firstRow(kText);
   b->setDepressed(true);
   frame();
   // The same number of pixels means the caption moved whole, with nothing cut off at an edge.
   EXPECT_EQ(resting, count(box, kText));
   EXPECT_EQ(x0 + 1, firstColumn(kText));
   EXPECT_EQ(y0 + 1, firstRow(kText));

   // Colours: highlighted under the pointer, greyed when inactive.
   b->setDepressed(false);
   CanvasKit::postMouseMove(170, 115);
   frame();
   EXPECT_EQ(0, count(box, kText));
   EXPECT_GT(count(box, kTextHL), 0);
   // The pointer is still over the button, so the grey of an inactive button takes precedence over
   // the highlight.
   b->setActive(false);
   frame();
   EXPECT_GT(count(box, kTextNA), 0);
}

TEST_F(PushButtonTest, TheCaptionKeepsItsCaseWhateverWasInternedBefore)
{
   GuiButtonCtrl* b = button(profile("Plain", false), RectI(10, 10, 140, 30));
   // The lower-case spelling goes in first: if the caption were interned without regard to case,
   // getText() would return "cancel here".
   StringTable->insert("cancel here");
   b->setText("Cancel Here");
   EXPECT_STREQ("Cancel Here", b->getText());
   EXPECT_STREQ("Cancel Here", eval("return PressMe.getText();"));
   GuiButtonBaseCtrl* base = make<GuiButtonBaseCtrl>();
   EXPECT_STREQ("Button", base->getText());
   EXPECT_TRUE(base->isActive());
}

TEST_F(PushButtonTest, ProfileSoundsWithoutTheSoundLayerPlayNothingAndSayNothing)
{
   eval("datablock AudioDescription(ClickDesc) { volume = 1; isLooping = false; };"
        "datablock AudioProfile(ClickSound) { description = ClickDesc; filename = \"click.wav\"; };"
        "new GuiControlProfile(SoundProfile) { modal = true; soundButtonDown = ClickSound; soundButtonOver = ClickSound; };");
   GuiControlProfile* p = dynamic_cast<GuiControlProfile*>(Sim::findObject("SoundProfile"));
   ASSERT_NE(nullptr, p);
   // Makes sure the profile really holds a sound; otherwise the silence checked below would prove
   // nothing.
   ASSERT_NE(nullptr, p->mSoundButtonDown);
   button(p, RectI(100, 100, 140, 30));
   show();
   // Starts after the datablocks and the button are made, so only console lines caused by the
   // input count.
   FileTests::ConsoleCapture capture;
   CanvasKit::postMouseMove(150, 110);
   CanvasKit::postTouch(1, 150, 110);
   CanvasKit::postTouch(2, 150, 110);
   CanvasKit::postKey(1, 10, 0, ' ');
   EXPECT_EQ("click PressMe;", clicks());
   // The message is built only when the check fails, and then there is at least one line for
   // lines()[0] to read.
   EXPECT_TRUE(capture.lines().empty()) << capture.lines()[0];
}
