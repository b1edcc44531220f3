// The numeric edit: formatting and clamping, the format check, arrow
// presses and held stepping on virtual time, the drag rate table, release
// outside, and the arrows drawn.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/simBase.h"
#include "gui/controls/guiControlsTestKit.h"
#include "gui/controls/guiTextEditSliderCtrl.h"

using namespace ControlTests;

namespace
{
// Fixture for one numeric edit. A test calls start() first, then feeds mouse events straight to
// the control and reads the result back through text(), getValue() or getIncRate().
class TextEditSliderTest : public SimpleControlTest
{
protected:
   GuiTextEditSliderCtrl* num = nullptr;

   // Builds the control with range 0 to 100 and shows it. The default bounds put its middle row at
   // y 210 and its bottom edge at 220, which the event coordinates in the tests rely on.
   GuiTextEditSliderCtrl* start(const RectI& bounds = RectI(100, 200, 80, 20))
   {
      GuiControlProfile* p = profile("NumProfile");
      p->mCanKeyFocus = true;
      p->mOpaque = true;
      p->mFillColor = kWhite;
      // Both fills are white, so a pixel outside the arrows reads white whether or not the
      // highlight fill is in use.
      p->mFillColorHL = kWhite;
      // The height matters to the drag test: a control 20 high at y 460 ends exactly at 480.
      root->resize(Point2I(0, 0), Point2I(640, 480));
      num = add<GuiTextEditSliderCtrl>(p, bounds, "Num");
      num->setDataField(StringTable->insert("range"), nullptr, "0 100");
      show();
      return num;
   }
   // Returns a std::string so that EXPECT_EQ compares characters, not pointers. It needs start()
   // to have set num.
   std::string text() const { return (const char*)num->getTextBuffer().getPtr8(); }
   GuiEvent at(S32 x, S32 y)
   {
      GuiEvent e;
      e.mousePoint.set(x, y);
      e.mouseClickCount = 1;
      return e;
   }
};
}

TEST_F(TextEditSliderTest, FormatCheckAcceptsOneFloatingConversionOnly)
{
   // Literal text and %% may surround the one conversion, so "%%f" fails for having none. Widths
   // and precisions pass with up to three digits: 999 is accepted, 1000 is not. "%*f" fails
   // because its width would be read from an extra argument.
   struct Row
   {
      const char* format;
      bool safe;
   } rows[] = {{"%3.2f", true},  {"%g", true},      {"x=%+08.3e%%", true}, {"%s", false}, {"%n", false},
               {"%d", false},    {"%f %f", false},  {"plain", false},      {"%", false},  {"%5.f", true},
               {"%%f", false},   {"%ld", false},    {"%*f", false},        {"%999.999f", true},
               {"%1000f", false}, {"%.908355500f", false}, {"%01234f", false}};
   for (const Row& row : rows)
      EXPECT_EQ(row.safe, GuiTextEditSliderCtrl::isSafeFormat(row.format)) << row.format;
}

TEST_F(TextEditSliderTest, TextIsTheClampedFormattedValue)
{
   start();
   num->setDataField(StringTable->insert("range"), nullptr, "0 5");
   num->setText("7");
   EXPECT_EQ("5.00", text());
   num->setText("abc");
   // Text that is no number counts as 0, which the range 0 to 5 leaves as it is.
   EXPECT_EQ("0.00", text());
   num->setDataField(StringTable->insert("format"), nullptr, "%.30f");
   num->setText("1");
   // The format passes the check, but the text is cut to 19 characters: "1." and 17 zeros.
   EXPECT_EQ(std::string("1.000000000000000000000000000000").substr(0, 19), text());
   num->setDataField(StringTable->insert("format"), nullptr, "%s%n");
   num->setText("2");
   EXPECT_EQ("2.00", text()) << "an unsafe format falls back to the default";
}

TEST_F(TextEditSliderTest, ArrowsStepAtOnceAndAccelerateWhenHeld)
{
   start();
   // The wide range keeps the long hold below from reaching the maximum, where clamping would hide
   // further steps.
   num->setDataField(StringTable->insert("range"), nullptr, "0 1000");
   num->setText("50");
   // The arrow column is x 166..179; the middle row (y 210) counts as up.
   num->onMouseDown(at(170, 210));
   EXPECT_EQ("51.00", text());
   num->onMouseUp(at(170, 210));
   num->onMouseDown(at(170, 211));
   EXPECT_EQ("50.00", text());
   num->onMouseUp(at(170, 211));

   num->setText("50");
   num->onMouseDown(at(170, 205));
   EXPECT_EQ("51.00", text());
   frame();
   EXPECT_EQ("51.00", text());
   const U32 pressed = Sim::getCurrentTime();
   // The loop ends only because frame() advances the virtual time.
   while (Sim::getCurrentTime() - pressed <= 750)
      frame();
   EXPECT_EQ("51.00", text()) << "nothing more within 750 ms";
   for (int i = 0; i < 7; i++)
      frame();
   EXPECT_EQ("52.00", text()) << "then about a step every 7 frames";
   while (Sim::getCurrentTime() - pressed <= 5250)
      frame();
   // Read here rather than written as a number, since the count of steps so far depends on the
   // frame length.
   const F32 before = num->getValue();
   frame();
   frame();
   EXPECT_FLOAT_EQ(before + 2.0f, num->getValue()) << "one step a frame from 5,250 ms";
   EXPECT_FLOAT_EQ(1.0f, num->getIncRate());
}

TEST_F(TextEditSliderTest, DragRateTableAndReleaseOutside)
{
   start();
   num->setText("10");
   // x 120 is left of the arrow column, so this press starts a drag and not an arrow step.
   num->onMouseDown(at(120, 210));
   num->onMouseDragged(at(120, 150));
   EXPECT_FLOAT_EQ(0.5f, num->getIncRate()) << "50 above a top at 200";
   num->onMouseDragged(at(120, 50));
   EXPECT_FLOAT_EQ(1.0f, num->getIncRate());
   // 50 below the bottom edge at 220 gives the negative of the rate for 50 above the top.
   num->onMouseDragged(at(120, 270));
   EXPECT_FLOAT_EQ(-0.5f, num->getIncRate());
   num->onMouseUp(at(120, 210));

   num->resize(Point2I(100, 0), Point2I(80, 20));
   num->onMouseDown(at(120, 10));
   num->onMouseDragged(at(120, -5));
   EXPECT_FLOAT_EQ(1.0f, num->getIncRate()) << "a top at 0";
   num->onMouseUp(at(120, 10));
   num->resize(Point2I(100, 460), Point2I(80, 20));
   num->onMouseDown(at(120, 470));
   num->onMouseDragged(at(120, 485));
   EXPECT_FLOAT_EQ(-1.0f, num->getIncRate()) << "no room below";
   num->onMouseUp(at(120, 470));

   num->setDataField(StringTable->insert("command"), nullptr, "$clicks = $clicks @ \"[\" @ $ThisControl @ \"]\";");
   // A marker value: had the control set the variable, the logged text would differ from "[none]".
   Con::setVariable("$ThisControl", "none");
   num->onMouseDown(at(175, 465));
   num->onMouseUp(at(175, 465));
   EXPECT_EQ("", clicks()) << "a release inside runs nothing";
   num->onMouseDown(at(175, 465));
   num->onMouseUp(at(300, 300));
   EXPECT_EQ("[none]", clicks()) << "a release outside runs Command without $ThisControl";
}

TEST_F(TextEditSliderTest, ArrowsAreDrawnAndTheHeldOneShifts)
{
   start();
   num->setText("1");
   frame();
   // Up arrow apex at (173, 202), down apex at (173, 218), on a white column.
   EXPECT_EQ(kBlack, pixel(173, 204));
   EXPECT_EQ(kBlack, pixel(173, 215));
   // White while nothing is held, so black at this same pixel after the press proves the shift.
   EXPECT_EQ(kWhite, pixel(173, 202));
   num->onMouseDown(at(170, 205));
   frame();
   EXPECT_EQ(kBlack, pixel(173, 202)) << "the held up arrow reaches a pixel higher";
   num->onMouseUp(at(170, 205));
}
