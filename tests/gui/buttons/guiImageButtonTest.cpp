// The image buttons (bitmap, bitmap with text, toolbox), the icon button
// and the frame-only border button on the canvas, with solid generated images.

#include <gtest/gtest.h>

#include "dgl/textureTestSupport.h"
#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/buttons/guiBorderButtonCtrl.h"
#include "gui/buttons/guiButtonTestKit.h"
#include "gui/buttons/guiIconButtonCtrl.h"
#include "gui/buttons/guiToolboxButtonCtrl.h"
#include "platformLinux/consoleCapture.h"

using namespace ButtonTests;

namespace
{
// Gives image buttons generated pictures of one flat colour, drives them by pointer, touch, script
// and field, and tells from pixels which picture, background or caption was drawn. These colours
// differ from one another and from the kit's text, group and clear colours, so an exact match
// names its source. Pictures are written before the button loads them, which happens on waking or,
// for an awake button, when its bitmap is set. A frame must run between a change of state and the
// pixel check that follows it.
const ColorI kNormal(20, 120, 220, 255);
const ColorI kDown(220, 120, 20, 255);
const ColorI kHover(120, 220, 20, 255);
const ColorI kIcon(250, 40, 140, 255);

class ImageButtonTest : public ButtonTest
{
protected:
   void image(const char* file, U32 w, U32 h, const ColorI& c) { env.addFile(file, TextureTests::flatPng(w, h, c)); }
};
}

//---------------------------------------------------------------- bitmap button

TEST_F(ImageButtonTest, TheBitmapButtonShowsItsImageByState)
{
   // The button is given only "art/b" and adds the suffixes itself: b_n is the picture at rest,
   // b_d the pressed one.
   image("art/b_n.png", 8, 8, kNormal);
   image("art/b_d.png", 8, 8, kDown);
   GuiBitmapButtonCtrl* b = add<GuiBitmapButtonCtrl>(profile("ModalProfile"), RectI(100, 100, 60, 40), "B");
   show();
   b->setBitmap("art/b");
   ASSERT_TRUE(b->getNormalTexture().isValid());
   const RectI box(100, 100, 60, 40);

   frame();
   // The 8 × 8 picture must fill all 2400 pixels. Being one flat colour, it keeps that colour when
   // stretched, so the count can be exact.
   EXPECT_EQ(60 * 40, count(box, kNormal)) << "at rest, stretched over the button";
   // Only b_n and b_d were written, so hovering has no picture of its own and keeps b_n.
   CanvasKit::postMouseMove(130, 120);
   frame();
   EXPECT_EQ(60 * 40, count(box, kNormal)) << "under the pointer";
   CanvasKit::postTouch(1, 130, 120);
   frame();
   EXPECT_EQ(60 * 40, count(box, kDown)) << "pressed";
   CanvasKit::postTouch(2, 130, 120);
   frame();
   EXPECT_EQ(60 * 40, count(box, kNormal));

   // Without B_d the pressed button shows B_n.
   image("art/c_n.png", 8, 8, kNormal);
   b->setBitmap("art/c");
   b->setDepressed(true);
   frame();
   EXPECT_EQ(60 * 40, count(box, kNormal));

   // With neither file: the push button's look and caption.
   GuiControlProfile* p = b->getControlProfile();
   p->mBorder = 1;
   p->mFillColor = ColorI(1, 2, 3, 255);
   // A name without files must also drop the picture held from before, which the zero count of
   // kNormal below confirms.
   b->setBitmap("art/none");
   b->setDepressed(false);
   b->setText("MMMM");
   CanvasKit::postMouseMove(400, 400);
   frame();
   EXPECT_EQ(0, count(box, kNormal));
   // Three pixels in from the corner is past the border and clear of the caption, so only the fill
   // shows there.
   EXPECT_EQ(p->mFillColor, pixel(103, 103));
   EXPECT_GT(count(box, kText), 0);
}

TEST_F(ImageButtonTest, TheBitmapButtonWakesActiveAndLoadsOnlyAwake)
{
   image("art/b_n.png", 12, 10, kNormal);
   show();
   // The root is already on the canvas but this parent is not yet under it, so the button inside
   // stays asleep until the parent is added.
   GuiControl* parent = new GuiControl;
   ASSERT_TRUE(parent->registerObject());
   GuiBitmapButtonCtrl* b = new GuiBitmapButtonCtrl;
   b->mProfile = profile("Plain", false);
   ASSERT_TRUE(b->registerObject("B"));
   parent->addObject(b);
   b->setActive(false);
   eval("B.bitmap = \"art/b\";");
   b->setBitmap("art/b");
   EXPECT_FALSE(b->getNormalTexture().isValid()) << "asleep: only the name";
   EXPECT_STREQ("art/b", b->getBitmap());

   // Joining the awake root wakes the button, which loads the picture from the stored name and
   // undoes the setActive(false) above.
   root->addObject(parent);
   EXPECT_TRUE(b->isActive());
   EXPECT_TRUE(b->getNormalTexture().isValid());

   // A 0 × 0 button takes the size of B_n.
   b->setDataField(StringTable->insert("MinExtent"), nullptr, "0 0");
   b->resize(Point2I(5, 5), Point2I(0, 0));
   ASSERT_EQ(Point2I(0, 0), b->getExtent());
   // The picture is 12 × 10 rather than square, so exchanged width and height would fail the
   // check.
   b->inspectPostApply();
   EXPECT_EQ(Point2I(12, 10), b->getExtent());

   // Asleep, the inactive image stays held.
   root->removeObject(parent);
   EXPECT_FALSE(b->getNormalTexture().isValid());
   // Only b_n was written, so a valid inactive texture means that b_n stands in for the missing
   // inactive picture.
   EXPECT_TRUE(b->getInactiveTexture().isValid());
   // The root no longer holds the parent after the removal, so the test deletes it itself.
   parent->deleteObject();
}

TEST_F(ImageButtonTest, ANameTooLongForItsSuffixIsRefused)
{
   GuiBitmapButtonCtrl* b = add<GuiBitmapButtonCtrl>(profile("Plain", false), RectI(10, 10, 60, 40), "B");
   show();
   // The first two lengths sit on either side of the limit: 1021 characters, a two-character
   // suffix and the terminator make 1024, and one more is refused.
   for (size_t length : {1021u, 1022u, 5000u})
   {
      const std::string name(length, 'a');
      // A new capture for each length keeps an error from one round out of the next.
      FileTests::ConsoleCapture capture;
      b->setBitmap(name.c_str());
      bool refused = false;
      for (const std::string& line : capture.lines())
         refused |= line.find("error: GuiBitmapButtonCtrl::setBitmap") == 0;
      EXPECT_EQ(length > 1021, refused) << length;
      // This holds for the accepted length too, since no file has that name.
      EXPECT_FALSE(b->getNormalTexture().isValid());
   }
}

TEST_F(ImageButtonTest, TheTextVariantDrawsItsCaptionOverTheImage)
{
   image("art/b_n.png", 8, 8, kNormal);
   GuiControlProfile* p = profile("TextProfile", false);
   p->mTextOffset.set(5, 0);
   GuiBitmapButtonTextCtrl* b = add<GuiBitmapButtonTextCtrl>(p, RectI(100, 100, 100, 30), "B");
   show();
   b->setBitmap("art/b");
   b->setText("MMMM");
   frame();
   const RectI box(100, 100, 100, 30);
   // The caption hides part of the picture, so more than half of the 3000 pixels is asked for
   // instead of all of them.
   EXPECT_GT(count(box, kNormal), 100 * 30 / 2);
   EXPECT_GT(count(box, kText), 0);
   // Left-justified at the text offset: nothing in the first five columns.
   EXPECT_EQ(0, count(RectI(100, 100, 5, 30), kText));
   // The inactive text colour is never used here.
   b->setActive(false);
   frame();
   EXPECT_GT(count(box, kText), 0);
}

//---------------------------------------------------------------- icon button

TEST_F(ImageButtonTest, TheIconButtonPlacesIconAndCaption)
{
   image("art/icon.png", 16, 16, kIcon);
   GuiControlProfile* p = profile("IconProfile", false);
   p->mFillColorNA = ColorI(5, 5, 5, 255);
   p->mBorderColorNA = ColorI(6, 6, 6, 255);
   GuiIconButtonCtrl* b = add<GuiIconButtonCtrl>(p, RectI(100, 100, 140, 30), "I");
   // The fields are set while the button is asleep, so it is waking in show() that loads the icon.
   eval("I.iconBitmap = \"art/icon\"; I.setText(\"MMMM\");");
   show();
   ASSERT_TRUE(b->getIconTexture().isValid());
   const RectI box(100, 100, 140, 30);

   frame();
   EXPECT_EQ(16 * 16, count(RectI(104, 104, 16, 16), kIcon)) << "the icon at the margin";
   // The same count over the whole button shows that the icon is drawn once and at its own size.
   EXPECT_EQ(16 * 16, count(box, kIcon));
   EXPECT_EQ(0, count(box, kText)) << "textLocation Left draws nothing";
   // The button is active here, yet its background without an array takes the inactive fill.
   EXPECT_EQ(p->mFillColorNA, pixel(200, 115));

   // Right: the caption starts at margin + icon + text margin.
   eval("I.textLocation = \"Right\";");
   frame();
   EXPECT_GT(count(box, kText), 0);
   // 4 + 16 + 4 = 24, so columns 100 to 123 stay free of text. The next check allows six columns
   // for the left bearing of the first letter.
   EXPECT_EQ(0, count(RectI(100, 100, 24, 30), kText));
   EXPECT_GT(count(RectI(124, 100, 6, 30), kText), 0);

   // Without the icon the caption moves to the text margin.
   eval("I.iconLocation = \"None\";");
   frame();
   EXPECT_EQ(0, count(box, kIcon));
   EXPECT_GT(count(RectI(104, 100, 6, 30), kText), 0);

   // Stretched to the margins.
   eval("I.iconLocation = \"Left\"; I.sizeIconToButton = true; I.textLocation = \"None\";");
   frame();
   // A margin of 4 on every side leaves 140 - 8 = 132 by 30 - 8 = 22.
   EXPECT_EQ(132 * 22, count(RectI(104, 104, 132, 22), kIcon));

   // Right: the icon at the bottom right corner.
   eval("I.iconLocation = \"Right\"; I.sizeIconToButton = false;");
   frame();
   // The button ends at 240 and 130, so the icon's top left corner is at (220, 110).
   EXPECT_EQ(16 * 16, count(RectI(240 - 4 - 16, 130 - 4 - 16, 16, 16), kIcon));

   // A 0 × 0 icon button takes the icon's size and 4 more each way.
   b->setDataField(StringTable->insert("MinExtent"), nullptr, "0 0");
   b->resize(b->getPosition(), Point2I(0, 0));
   b->inspectPostApply();
   // The 4 is added once per axis, not once per side: 16 + 4 = 20.
   EXPECT_EQ(Point2I(20, 20), b->getExtent());
}

TEST_F(ImageButtonTest, TheIconButtonCentresItsCaptionBesideTheIcon)
{
   image("art/icon.png", 16, 16, kIcon);
   GuiControlProfile* p = profile("IconProfile", false);
   GuiIconButtonCtrl* b = add<GuiIconButtonCtrl>(p, RectI(100, 100, 140, 30), "I");
   eval("I.iconBitmap = \"art/icon\"; I.setText(\"MMMM\"); I.textLocation = \"Center\";");
   show();
   frame();
   // Scans the button one pixel column at a time for the first and last column with caption
   // pixels. Both stay -1 when there is no caption, which the assertion after the first scan
   // catches.
   auto textSpan = [&](S32& first, S32& last) {
      first = last = -1;
      for (S32 x = 100; x < 240; x++)
         if (count(RectI(x, 100, 1, 30), kText) > 0)
         {
            if (first < 0)
               first = x;
            last = x;
         }
   };
   S32 first, last;
   textSpan(first, last);
   ASSERT_GE(first, 0);
   // Measured with the profile's own font, so the expected place follows the font's real metrics.
   const S32 width = (S32)p->getFont()->getStrWidth((const UTF8*)"MMMM");
   // The caption is centred in the room left beside the icon. With a width of 40 it would start at
   // 100 + 16 + (140 - 40 - 16) / 2 = 158, and without the icon at 100 + 50 = 150. The tolerance
   // of 2 covers the first letter's bearing.
   const S32 expected = 100 + 16 + (140 - width - 16) / 2;
   EXPECT_NEAR(expected, first, 2);
   eval("I.iconLocation = \"None\";");
   frame();
   textSpan(first, last);
   EXPECT_NEAR(100 + (140 - width) / 2, first, 2);
   EXPECT_TRUE(b->isActive());
}

TEST_F(ImageButtonTest, TheIconBackgroundFollowsTheState)
{
   GuiControlProfile* p = profile("IconArray");
   p->mBorder = -2;
   // The four groups stand for the states in order: at rest, hovered, pressed, inactive. The pixel
   // at (170, 115) is the middle of the button, so its colour names the group in use.
   usePieces(p, "art/iconArray", 4);
   GuiIconButtonCtrl* b = add<GuiIconButtonCtrl>(p, RectI(100, 100, 140, 30), "I");
   show();
   frame();
   EXPECT_EQ(kGroup[0], pixel(170, 115)) << "at rest";
   CanvasKit::postMouseMove(170, 115);
   frame();
   EXPECT_EQ(kGroup[1], pixel(170, 115)) << "under the pointer";
   // The pointer is still over the button, so this also shows that pressed takes precedence over
   // hovered.
   b->setDepressed(true);
   frame();
   EXPECT_EQ(kGroup[2], pixel(170, 115)) << "pressed";
   b->setDepressed(false);
   // Pressed and hovered are both cleared first, which leaves inactive as the only state that can
   // choose the group.
   CanvasKit::postMouseMove(400, 400);
   b->setActive(false);
   frame();
   EXPECT_EQ(kGroup[3], pixel(170, 115)) << "inactive";

   // Without an array: lowered and raised boxes, else the inactive fill.
   GuiControlProfile* plain = profile("IconPlain", false);
   plain->mFillColor = ColorI(30, 30, 30, 255);
   plain->mFillColorNA = ColorI(5, 5, 5, 255);
   GuiIconButtonCtrl* q = add<GuiIconButtonCtrl>(plain, RectI(100, 200, 140, 30), "Q");
   frame();
   EXPECT_EQ(plain->mFillColorNA, pixel(170, 215));
   q->setDepressed(true);
   frame();
   // Only a difference is checked: the lowered box must replace the inactive fill, whatever its
   // exact colour.
   EXPECT_NE(plain->mFillColorNA, pixel(170, 215));
}

TEST_F(ImageButtonTest, IconSetBitmapCompletesThePathAndRefusesOverlongOnes)
{
   GuiIconButtonCtrl* b = add<GuiIconButtonCtrl>(profile("Plain", false), RectI(10, 10, 60, 40), "I");
   show();
   eval("I.setBitmap(\"art/icon\");");
   char full[1024];
   // The expected path is built by the same platform call from the same relative name, so the test
   // does not depend on the directory it runs in.
   Platform::makeFullPathName("art/icon", full, sizeof(full));
   EXPECT_STREQ(full, b->getBitmap());
   EXPECT_EQ('/', b->getBitmap()[0]);

   // Capturing starts after the accepted call, so an error found here belongs to the overlong
   // name.
   FileTests::ConsoleCapture capture;
   const std::string longName(600, 'x');
   eval("I.setBitmap(\"" + longName + "\");");
   EXPECT_STREQ(full, b->getBitmap()) << "the refused name is not stored";
   bool refused = false;
   for (const std::string& line : capture.lines())
      refused |= line.find("error: GuiIconButtonCtrl::setBitmap") == 0;
   EXPECT_TRUE(refused);
}

//---------------------------------------------------------------- toolbox button

TEST_F(ImageButtonTest, ToolboxSiblingsActAsARadioGroup)
{
   image("art/down.png", 4, 4, kDown);
   image("art/hover.png", 4, 4, kHover);
   image("art/tool.png", 8, 8, kNormal);
   GuiControlProfile* p = profile("ModalProfile");
   GuiToolboxButtonCtrl* tools[2];
   for (S32 i = 0; i < 2; i++)
   {
      // The buttons are 48 wide and 60 apart, covering columns 100 to 147 and 160 to 207. They
      // have no names, so the script below reaches them by id.
      tools[i] = add<GuiToolboxButtonCtrl>(p, RectI(100 + 60 * i, 100, 48, 48));
      eval(std::string("") + tools[i]->getIdString() +
           ".groupNum = 3; " + tools[i]->getIdString() + ".normalBitmap = \"art/tool\"; " + tools[i]->getIdString() +
           ".loweredBitmap = \"art/down\"; " + tools[i]->getIdString() + ".hoverBitmap = \"art/hover\";");
   }
   show();
   ASSERT_TRUE(tools[0]->getLoweredTexture().isValid());

   CanvasKit::postTouch(1, 110, 110);
   CanvasKit::postTouch(2, 110, 110);
   // The pointer moves off before the frame, otherwise the hover image could show in place of the
   // lowered one.
   CanvasKit::postMouseMove(400, 400);
   frame();
   // The 8 × 8 image is centred at 100 + (48 - 8) / 2 = 120 and ends at 127. The point (124, 124)
   // is therefore inside it, while (102, 102) shows what lies around it.
   EXPECT_EQ(kNormal, pixel(124, 124)) << "the normal image centred";
   EXPECT_EQ(kDown, pixel(102, 102)) << "lowered image around it";
   EXPECT_EQ(kClear, pixel(162, 102)) << "the other at rest";

   CanvasKit::postTouch(1, 170, 110);
   CanvasKit::postTouch(2, 170, 110);
   CanvasKit::postMouseMove(400, 400);
   frame();
   // The second press touched only the other button, so it is the shared groupNum that switches
   // this one off.
   EXPECT_FALSE(tools[0]->getStateOn());
   EXPECT_TRUE(tools[1]->getStateOn());
   EXPECT_EQ(kClear, pixel(102, 102));
   EXPECT_EQ(kDown, pixel(162, 102));

   CanvasKit::postMouseMove(110, 110);
   frame();
   EXPECT_EQ(kHover, pixel(102, 102)) << "hover image under the pointer";

   // A 0 × 0 toolbox button takes its normal image's size (the minimum
   // extent set aside).
   tools[0]->setDataField(StringTable->insert("MinExtent"), nullptr, "0 0");
   tools[0]->resize(tools[0]->getPosition(), Point2I(0, 0));
   tools[0]->inspectPostApply();
   // Unlike the icon button, the toolbox button adds no margin to the image size.
   EXPECT_EQ(Point2I(8, 8), tools[0]->getExtent());
}

TEST_F(ImageButtonTest, ToolboxWithoutANormalImageShowsItsCaptionAndNoChildren)
{
   GuiControlProfile* p = profile("Plain", false);
   GuiToolboxButtonCtrl* t = add<GuiToolboxButtonCtrl>(p, RectI(100, 100, 48, 48), "T");
   EXPECT_EQ(Point2I(16, 16), t->getMinExtent());
   EXPECT_EQ(GuiButtonBaseCtrl::ButtonTypeRadio, t->getButtonType());
   GuiControlProfile* childProfile = profile("Child", false);
   // An opaque child in the hover colour would leave 100 pixels of it if it were drawn, so the
   // zero count at the end proves that children are skipped.
   childProfile->mOpaque = true;
   childProfile->mFillColor = kHover;
   add<GuiControl>(childProfile, RectI(0, 0, 10, 10), nullptr, t);
   t->setText("MM");
   show();
   frame();
   EXPECT_FALSE(t->getLoweredTexture().isValid()) << "the default names do not exist";
   EXPECT_GT(count(RectI(100, 100, 48, 48), kText), 0);
   EXPECT_EQ(0, count(RectI(100, 100, 48, 48), kHover));
}

//---------------------------------------------------------------- border button

TEST_F(ImageButtonTest, TheBorderButtonDrawsOnlyWhenHoveredOrPressed)
{
   GuiControlProfile* p = profile("ModalProfile");
   GuiBorderButtonCtrl* b = add<GuiBorderButtonCtrl>(p, RectI(100, 100, 40, 30), "Border");
   // The default caption is set but not drawn: the resting button below leaves all its pixels
   // clear.
   EXPECT_STREQ("Button", b->getText());
   show();
   const RectI box(100, 100, 40, 30);
   frame();
   EXPECT_EQ(40 * 30, count(box, kClear));

   CanvasKit::postMouseMove(120, 115);
   frame();
   // The hover frame is inset by two pixels: (100, 100) and (101, 101) stay clear, (102, 102) has
   // the colour, and the middle is not filled.
   EXPECT_EQ(kTextHL, pixel(102, 102));
   EXPECT_EQ(kClear, pixel(100, 100));
   EXPECT_EQ(kClear, pixel(101, 101));
   EXPECT_EQ(kClear, pixel(120, 115));

   // The pointer leaves first, so the inset hover frame cannot colour (102, 102) while the pressed
   // frame is checked.
   CanvasKit::postMouseMove(400, 400);
   b->setDepressed(true);
   frame();
   // The pressed frame lies on the edge and is two pixels thick. Its far corner is the last pixel
   // of the button, 100 + 40 - 1 = 139 by 100 + 30 - 1 = 129.
   EXPECT_EQ(kTextHL, pixel(100, 100));
   EXPECT_EQ(kTextHL, pixel(101, 101));
   EXPECT_EQ(kClear, pixel(102, 102));
   EXPECT_EQ(kTextHL, pixel(139, 129));

   // The button is still pressed here, so being inactive suppresses the frame even then.
   b->setActive(false);
   frame();
   EXPECT_EQ(40 * 30, count(box, kClear));
}
