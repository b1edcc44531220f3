// The separator: the default vertical rule's exact pixels, the horizontal
// rule with a caption and left piece, captions ignored by vertical rules,
// Invisible, children over the rule, and margins too large to leave a rule.

#include <gtest/gtest.h>

#include <string>

#include "dgl/gFont.h"
#include "gui/controls/guiControlsTestKit.h"
#include "gui/editor/guiSeparatorCtrl.h"

using namespace ControlTests;

namespace
{
// The tests tell the parts of a picture apart by exact colour, so these four must stay distinct
// from one another and from the kit's text colour.
const ColorI kBorder(200, 40, 40, 255);
const ColorI kBevel(40, 200, 40, 255);
const ColorI kSepFill(40, 40, 200, 255);
const ColorI kChild(250, 150, 0, 255);

class SeparatorTest : public SimpleControlTest
{
protected:
   GuiControlProfile* sp = nullptr;

   void SetUp() override
   {
      SimpleControlTest::SetUp();
      sp = plain("SepProfile");
      // An opaque profile would fill the control's whole box with kSepFill, and rulePixels would
      // count that background as rule.
      sp->mOpaque = false;
      sp->mBorderColor = kBorder;
      sp->mBevelColorHL = kBevel;
      sp->mFillColor = kSepFill;
   }
   // The field script runs after the control exists under the name "Sep", so it addresses it as
   // Sep.Field. An empty string leaves the defaults alone.
   GuiSeparatorCtrl* separator(const RectI& bounds, const char* fields = "")
   {
      GuiSeparatorCtrl* s = add<GuiSeparatorCtrl>(sp, bounds, "Sep");
      if (fields[0])
         eval(fields);
      return s;
   }
   /// Pixels in the box of any of the rule's colours.
   static S32 rulePixels(const RectI& r) { return count(r, kBorder) + count(r, kBevel) + count(r, kSepFill); }
};
}

TEST_F(SeparatorTest, DefaultsAndFields)
{
   GuiSeparatorCtrl* s = new GuiSeparatorCtrl;
   // Read before registerObject, so the size must come from construction alone.
   EXPECT_EQ(Point2I(12, 35), s->getExtent());
   ASSERT_TRUE(s->registerObject("Fresh"));
   EXPECT_EQ("|Vertical|2|0|0", std::string(eval("return Fresh.Caption @ \"|\" @ Fresh.Type @ \"|\" @ "
                                                 "Fresh.BorderMargin @ \"|\" @ Fresh.Invisible @ \"|\" @ "
                                                 "Fresh.LeftMargin;")));
   // The type is matched without regard to case and reads back in its table spelling.
   eval("Fresh.Type = \"horizontal\";");
   EXPECT_STREQ("Horizontal", eval("return Fresh.Type;"));
}

TEST_F(SeparatorTest, TheDefaultRuleIsTwoColumnsWithTwoRowsFreeAtEachEnd)
{
   // Centre column 12 / 2 = 6, so the rule takes columns 6 and 7. The default margin of 2 leaves
   // rows 2 to 32, which is 31 rows.
   separator(RectI(0, 0, 12, 35));
   show();
   frame();
   EXPECT_EQ(0, rulePixels(RectI(0, 0, 12, 2)));
   EXPECT_EQ(0, rulePixels(RectI(0, 33, 12, 2)));
   EXPECT_EQ(0, rulePixels(RectI(0, 2, 6, 31)));
   EXPECT_EQ(0, rulePixels(RectI(8, 2, 4, 31)));
   EXPECT_EQ(0, rulePixels(RectI(12, 0, 4, 40)));
   // 2 columns x 31 rows = 62 in any rule colour. The exact colours are checked only on the middle
   // 27 rows, since the ends may carry another colour of the bevel.
   EXPECT_EQ(62, rulePixels(RectI(6, 2, 2, 31)));
   EXPECT_EQ(27, count(RectI(6, 4, 1, 27), kBorder));
   EXPECT_EQ(27, count(RectI(7, 4, 1, 27), kBevel));
}

TEST_F(SeparatorTest, HorizontalWithCaptionAndLeftPiece)
{
   separator(RectI(0, 0, 200, 20), "Sep.Type = \"Horizontal\"; Sep.LeftMargin = 10; Sep.Caption = \"Tools\";");
   show();
   frame();
   GFont* font = sp->getFont();
   ASSERT_NE(nullptr, font);
   // With a caption the two-pixel rule is centred on the text's height, not the control's: a font
   // 14 high gives y = (14 - 2) / 2 = 6.
   const S32 y = ((S32)font->getHeight() - 2) / 2;
   // The caption starts at BorderMargin 2 + LeftMargin 10 = 12.
   const S32 textEnd = 12 + (S32)font->getStrWidth((const UTF8*)"Tools");
   // The 10-pixel piece from the margin: sunken, the border colour over the
   // bevel colour.
   EXPECT_EQ(20, rulePixels(RectI(2, y, 10, 2)));
   // The minimum counts leave room for end pixels drawn in another of the rule's colours.
   EXPECT_GE(count(RectI(2, y, 10, 1), kBorder), 7);
   EXPECT_GE(count(RectI(2, y + 1, 10, 1), kBevel), 9);
   EXPECT_EQ(0, rulePixels(RectI(0, y, 2, 2)));
   // The caption, with no rule under it.
   EXPECT_GT(count(RectI(12, 0, textEnd - 12, 20), kText), 0);
   EXPECT_EQ(0, rulePixels(RectI(12, y, textEnd - 12, 2)));
   // The piece from the caption's end to the right edge.
   EXPECT_EQ(2 * (200 - textEnd), rulePixels(RectI(textEnd, y, 200 - textEnd, 2)));
   EXPECT_GE(count(RectI(textEnd, y + 1, 200 - textEnd, 1), kBevel), 200 - textEnd - 1);
   EXPECT_EQ(0, rulePixels(RectI(0, y + 2, 200, 20 - y - 2)));
}

TEST_F(SeparatorTest, HorizontalWithoutCaptionRunsBetweenTheMargins)
{
   separator(RectI(0, 0, 100, 20), "Sep.Type = \"Horizontal\"; Sep.BorderMargin = 5;");
   show();
   frame();
   // 100 - 2 x 5 = 90 columns by 2 rows = 180. The same count in the whole control and in the
   // expected box proves that nothing lies outside that box. Without a caption the rule starts at
   // half the height, 20 / 2 = 10.
   EXPECT_EQ(180, rulePixels(RectI(0, 0, 100, 20)));
   EXPECT_EQ(180, rulePixels(RectI(5, 10, 90, 2)));
   EXPECT_GE(count(RectI(5, 11, 90, 1), kBevel), 89);
}

TEST_F(SeparatorTest, VerticalRulesIgnoreTheirCaption)
{
   separator(RectI(0, 0, 60, 35), "Sep.Caption = \"Tools\";");
   show();
   frame();
   EXPECT_EQ(0, count(RectI(0, 0, 60, 35), kText));
   // Column 60 / 2 = 30, with the same 31 rows as without a caption.
   EXPECT_EQ(62, rulePixels(RectI(30, 2, 2, 31)));
}

TEST_F(SeparatorTest, InvisibleDrawsOnlyTheBorderAndChildren)
{
   sp->mBorder = 1;
   GuiSeparatorCtrl* s = separator(RectI(0, 0, 12, 35), "Sep.Invisible = true;");
   solid(RectI(1, 1, 3, 3), kChild, s);
   show();
   frame();
   EXPECT_EQ(kChild, pixel(2, 2));
   // The profile's border shares kBorder with the rule, so the missing rule is shown by kBevel,
   // inside the border and below the child.
   EXPECT_EQ(0, count(RectI(1, 5, 10, 29), kBevel));
   EXPECT_GT(count(RectI(0, 0, 12, 35), kBorder), 0) << "the profile's border";
}

TEST_F(SeparatorTest, ChildrenAreDrawnOverTheRule)
{
   GuiSeparatorCtrl* s = separator(RectI(0, 0, 12, 35));
   // The child spans columns 5 to 8 and so covers both rule columns in rows 10 to 13; row 20 below
   // still shows the rule.
   solid(RectI(5, 10, 4, 4), kChild, s);
   show();
   frame();
   EXPECT_EQ(16, count(RectI(5, 10, 4, 4), kChild));
   EXPECT_EQ(kBevel, pixel(7, 20));
}

TEST_F(SeparatorTest, MarginsLeavingNoRuleDrawNothing)
{
   // In turn: 35 - 40 is negative, 12 - 12 is zero, and twice 2000000000 passes the S32 range,
   // where a wrapped sum could look like a long rule. In the last, the negative LeftMargin pulls
   // the caption's start back to 20 - 40 = -20.
   const char* cases[] = {
      "Sep.BorderMargin = 20;",
      "Sep.BorderMargin = 6; Sep.Type = \"Horizontal\";",
      "Sep.BorderMargin = 2000000000;",
      "Sep.Type = \"Horizontal\"; Sep.Caption = \"WWWWWWWWWWWW\"; Sep.LeftMargin = -40; Sep.BorderMargin = 20;",
   };
   for (const char* c : cases)
   {
      GuiSeparatorCtrl* s = separator(RectI(0, 0, 12, 35), c);
      show();
      frame();
      // The box is larger than the 12 x 35 control, so a rule spilling past its edges is caught
      // too.
      EXPECT_EQ(0, rulePixels(RectI(0, 0, 40, 40))) << c;
      // Each case needs the name "Sep" for itself and a canvas without the previous separator.
      s->deleteObject();
   }
}
