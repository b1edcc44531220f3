// The progress bar: the fill's exact width, the outline, the label over the
// bar, and a bound variable that wins over setValue on the next frame.

#include <gtest/gtest.h>

#include <cmath>

#include "gui/controls/guiControlsTestKit.h"
#include "gui/controls/guiProgressCtrl.h"

using namespace ControlTests;

namespace
{
const ColorI kFill(30, 160, 220, 255);
const ColorI kOutline(240, 120, 0, 255);

// The bar covers x 50 to 249, so a progress of p fills int(200 * p) columns from x 50. Each
// drawing test changes the bar by script, calls frame() to redraw and then reads pixels.
class ProgressTest : public SimpleControlTest
{
protected:
   GuiProgressCtrl* bar = nullptr;
   GuiControlProfile* p = nullptr;

   void SetUp() override
   {
      SimpleControlTest::SetUp();
      p = profile("Bar", false);
      p->mFillColor = kFill;
      p->mBorderColor = kOutline;
      p->mAlignment = GuiControlProfile::CenterJustify;
      bar = add<GuiProgressCtrl>(p, RectI(50, 50, 200, 20), "Bar");
      show();
   }
   /// Filled columns of the bar's middle row.
   S32 filled() { return count(RectI(50, 60, 200, 1), kFill); }
};
}

TEST_F(ProgressTest, ValuesClampIntoZeroToOne)
{
   // NaN compares false with every number, so a plain pair of range checks would let it through;
   // the rule here is that it becomes 1.
   EXPECT_EQ(1.0f, GuiProgressCtrl::clampProgress(NAN));
   EXPECT_EQ(1.0f, GuiProgressCtrl::clampProgress(INFINITY));
   EXPECT_EQ(0.0f, GuiProgressCtrl::clampProgress(-INFINITY));
   bar->setScriptValue(nullptr);
   EXPECT_STREQ("0", bar->getScriptValue());
}

TEST_F(ProgressTest, TheFillIsTheTruncatedShareOfTheWidth)
{
   eval("Bar.setValue(0.5);");
   frame();
   EXPECT_EQ(100, filled());
   // 0.5 * 200 = 100 columns, x 50 to 149, which makes x 150 the first clear one.
   EXPECT_EQ(kFill, pixel(50 + 99, 55));
   EXPECT_NE(kFill, pixel(50 + 100, 55)) << "column 100 is not filled";

   eval("Bar.setValue(0.001);");
   frame();
   EXPECT_EQ(0, filled()) << "0.2 pixels truncate to none";

   eval("Bar.setValue(1.7);");
   frame();
   EXPECT_EQ(200, filled());
   EXPECT_EQ(0, count(RectI(50, 50, 200, 20), kOutline)) << "no outline with border 0";

   // The profile is changed while the bar is already shown, and the next frame picks it up. The
   // two outline pixels lie on the top edge and in the last column (50 + 200 - 1), both beyond the
   // 50 filled columns.
   p->mBorder = 1;
   eval("Bar.setValue(0.25);");
   frame();
   EXPECT_EQ(kOutline, pixel(150, 50));
   EXPECT_EQ(kOutline, pixel(249, 60));
   EXPECT_EQ(kFill, pixel(60, 60));
}

TEST_F(ProgressTest, TheLabelIsDrawnOverTheBar)
{
   eval("Bar.setText(\"MMMM\"); Bar.setValue(1);");
   frame();
   EXPECT_GT(count(RectI(50, 50, 200, 20), kText), 0);
   EXPECT_EQ(kFill, pixel(52, 52));
}

TEST_F(ProgressTest, ABoundVariableWinsOnTheNextFrame)
{
   eval("$loading = 0.25; Bar.variable = \"$loading\";");
   frame();
   EXPECT_STREQ("0.25", eval("return Bar.getValue();"));
   EXPECT_EQ(50, filled());
   // setValue takes effect at once; the variable replaces it when the next frame runs.
   eval("Bar.setValue(0.9);");
   EXPECT_STREQ("0.9", eval("return Bar.getValue();"));
   frame();
   EXPECT_STREQ("0.25", eval("return Bar.getValue();"));
   EXPECT_EQ(50, filled());
   eval("$loading = 7;");
   frame();
   EXPECT_EQ(200, filled()) << "clamped as setValue clamps";
}
