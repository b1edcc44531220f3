// The list box on a headless canvas with box-glyph fonts: sizing in and out
// of a scroll control, the colour box and selected rows in pixels, the press
// rules of multiple and single mode (ctrl, shift, double presses,
// AltCommand), and a deleted item never taken for the item pressed before.

#include "gui/controls/guiListTestKit.h"
#include "gui/controls/guiListBoxCtrl.h"
#include "gui/controls/guiProgressCtrl.h"
#include "platformLinux/consoleCapture.h"
#include "sim/actionMap.h"

namespace
{
using ListKit::kBack;
using ListKit::kText;
const ColorI kFill(0, 0, 200, 255);
const ColorI kRed(255, 0, 0, 255);
const ColorI kBlack(0, 0, 0, 255);

class ListBoxTest : public ListTestBase
{
protected:
   void SetUp() override
   {
      ListTestBase::SetUp();
      listProfile->mFillColor = kFill;
      listProfile->mTextOffset.set(4, 0);
      eval("$log = \"\";"
           "function Items::onSelect(%this, %i, %t) { $log = $log @ \"select \" @ %i @ \";\"; }"
           "function Items::onUnSelect(%this, %i, %t) { $log = $log @ \"unselect \" @ %i @ \";\"; }");
   }

   /// A list named "Items" at (20, 30) with `count` items "i0", "i1"...
   GuiListBoxCtrl* list(U32 count, GuiControl* parent = nullptr, bool fit = true)
   {
      GuiListBoxCtrl* l = new GuiListBoxCtrl;
      EXPECT_TRUE(l->registerObject("Items"));
      l->mProfile = listProfile;
      l->setDataField(StringTable->insert("FitParentWidth"), nullptr, fit ? "1" : "0");
      l->resize(Point2I(20, 30), Point2I(10, 10));
      (parent ? parent : root)->addObject(l);
      for (U32 i = 0; i < count; i++)
         l->addItem(("i" + std::to_string(i)).c_str());
      return l;
   }
   S32 rowH() { return (S32)font()->getHeight() + 2; }

   /// A press on row `row` of the list, in canvas coordinates.
   void press(GuiListBoxCtrl* l, S32 row, U8 modifier = 0, U8 clicks = 1)
   {
      GuiEvent e;
      e.mousePoint = l->localToGlobalCoord(Point2I(5, row * rowH() + 3));
      e.modifier = modifier;
      e.mouseClickCount = clicks;
      l->onMouseDown(e);
   }

   static std::string takeLog()
   {
      const std::string log = Con::getVariable("$log");
      Con::setVariable("$log", "");
      return log;
   }
   static std::string selected(GuiListBoxCtrl* l)
   {
      Vector<S32> indices;
      l->getSelectedItems(indices);
      std::string out;
      for (S32 i : indices)
         out += std::to_string(i) + " ";
      return out;
   }
   static void frame() { CanvasKit::runFrames(1, 16); }
   static S32 count(S32 x, S32 y, S32 w, S32 h, const ColorI& c) { return CanvasKit::countPixels(RectI(x, y, w, h), c); }
};
}

TEST_F(ListBoxTest, SizesFromTheScrollContentOrTheWidestText)
{
   GuiListBoxCtrl* asleep = new GuiListBoxCtrl;
   EXPECT_EQ(Point2I(10, 20), asleep->getItemSize());
   delete asleep;

   GuiListBoxCtrl* l = list(0, nullptr, false);
   EXPECT_EQ(Point2I(7, rowH()), l->getItemSize());   // 6 + the widest, counted from 1
   l->addItem("ab");
   l->addItem("abcdef");
   const S32 widest = (S32)font()->getStrWidth((const UTF8*)"abcdef");
   EXPECT_EQ(Point2I(6 + widest, rowH()), l->getItemSize());
   EXPECT_EQ(Point2I(6 + widest, 2 * rowH()), l->getExtent());
   // Deleting keeps the extent until the next insertion.
   l->deleteItem(1);
   EXPECT_EQ(Point2I(6 + widest, 2 * rowH()), l->getExtent());
   l->addItem("a");
   EXPECT_EQ(Point2I(6 + (S32)font()->getStrWidth((const UTF8*)"ab"), 2 * rowH()), l->getExtent());

   // In a scroll control the items take the content area's width.
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(10, 10), "alwaysOff", "alwaysOn");
   content(s)->deleteObject();
   GuiListBoxCtrl* inside = list(3, s, true);
   EXPECT_EQ(s->getViewExtent().x, inside->getItemSize().x);
   EXPECT_EQ(Point2I(s->getViewExtent().x, 3 * rowH()), inside->getExtent());
}

TEST_F(ListBoxTest, ColourBoxesAndSelectedRowsInPixels)
{
   // A full progress bar behind the list gives it a background to tell
   // the black outline from.
   GuiControlProfile* backProfile = make<GuiControlProfile>("SolidProfile");
   backProfile->mFillColor = kBack;
   GuiProgressCtrl* back = new GuiProgressCtrl;
   ASSERT_TRUE(back->registerObject());
   back->mProfile = backProfile;
   back->resize(Point2I(0, 0), Point2I(300, 200));
   root->addObject(back);
   back->setScriptValue("1");

   GuiListBoxCtrl* l = list(0, nullptr, false);
   l->addItemWithColor("a", ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   l->addItem("b");
   l->addItem("widening");
   l->setCurSel(1);
   frame();
   // The box: 7 x 7 centred at (x + text offset 4 + 3, y + 8), red 5 x 5
   // inside a black outline.
   const S32 cx = 20 + 4 + 3, cy = 30 + 8;
   EXPECT_EQ(25, count(cx - 2, cy - 2, 5, 5, kRed));
   EXPECT_EQ(25, count(cx - 3, cy - 3, 7, 7, kRed));
   EXPECT_EQ(24, count(cx - 3, cy - 3, 7, 7, kBlack));
   EXPECT_EQ(kBack, CanvasKit::readPixel(cx - 4, cy));
   // Its text starts 6 pixels further right: at x + 4 + 6 + 2 (one 8 x 10
   // box, centred in the row).
   EXPECT_EQ(0, count(20, 30, 4 + 6 + 2, rowH(), kText));
   EXPECT_EQ(80, count(20 + 12, 30, 9, rowH(), kText));
   // Row 1 is selected: filled from x + 4 over the item width, its text
   // at x + 6; the rows around it are not filled.
   const S32 y1 = 30 + rowH();
   EXPECT_EQ(kFill, CanvasKit::readPixel(24, y1));
   EXPECT_EQ(kFill, CanvasKit::readPixel(24, y1 + rowH() - 1));
   EXPECT_EQ(kBack, CanvasKit::readPixel(23, y1 + 1));
   EXPECT_EQ(80, count(26, y1, 9, rowH(), kText));
   EXPECT_EQ(0, count(20, 30, 100, rowH(), kFill));
   EXPECT_EQ(0, count(20, y1 + rowH(), 100, rowH(), kFill));
}

// A colour argument is three words, however many blanks, tabs and newlines
// stand before, between and after them; each accepted colour shows in its
// item's colour box (centred at x + text offset 4 + 3, row y + 8).
TEST_F(ListBoxTest, ColourWordsStandBetweenRunsOfBlanks)
{
   struct Row
   {
      const char* text;
      bool taken;
      ColorI colour;
   };
   const Row rows[] = {
      {"1  0 0", true, ColorI(255, 0, 0, 255)},
      {" 0 1 0", true, ColorI(0, 255, 0, 255)},
      {"0\t 0\n\n1 ", true, ColorI(0, 0, 255, 255)},
      {"\t1 \t0  1\n", true, ColorI(255, 0, 255, 255)},
      {"1  0", false, ColorI()},
      {" 1 0 0 1", false, ColorI()},
      {" \t\n", false, ColorI()},
   };
   const std::string refused = "warning: GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!";
   GuiListBoxCtrl* l = list(0, nullptr, false);
   std::vector<ColorI> shown;
   for (const Row& row : rows)
   {
      FileTests::ConsoleCapture capture;
      Con::executef(l, 3, "addItem", "item", row.text);
      EXPECT_EQ(row.taken ? std::vector<std::string>() : std::vector<std::string>{refused}, capture.lines())
         << "[" << row.text << "]";
      if (row.taken)
         shown.push_back(row.colour);
      EXPECT_EQ((S32)shown.size(), l->getItemCount()) << "[" << row.text << "]";
   }
   // setItemColor reads its colour the same way.
   {
      FileTests::ConsoleCapture capture;
      Con::executef(l, 3, "setItemColor", "0", "  0\t\t1  1");
      Con::executef(l, 3, "setItemColor", "1", "0 1  ");
      EXPECT_EQ(std::vector<std::string>{refused}, capture.lines());
      shown[0] = ColorI(0, 255, 255, 255);
   }
   frame();
   const S32 cx = 20 + 4 + 3, cy = 30 + 8;
   for (size_t i = 0; i < shown.size(); i++)
      EXPECT_EQ(shown[i], CanvasKit::readPixel(cx, cy + (S32)i * rowH())) << "item " << i;
}

TEST_F(ListBoxTest, PressesInMultipleMode)
{
   GuiListBoxCtrl* l = list(10);
   const U8 ctrl = ActionMap::Ctrl & 0x04, shift = ActionMap::Shift & 0x01;
   press(l, 2);
   EXPECT_EQ("select 2;", takeLog());
   // Ctrl toggles.
   press(l, 4, ctrl);
   press(l, 2, ctrl);
   EXPECT_EQ("select 4;unselect 2;", takeLog());
   press(l, 2, ctrl);
   EXPECT_EQ("select 2;", takeLog());
   EXPECT_EQ("2 4 ", selected(l));

   // A plain press on the lowest selected item keeps the selection; on
   // another it starts anew.
   press(l, 2);
   EXPECT_EQ("", takeLog());
   EXPECT_EQ("2 4 ", selected(l));
   press(l, 3);
   EXPECT_EQ("select 3;", takeLog());
   EXPECT_EQ("3 ", selected(l));

   // Shift from the item pressed before, in increasing order, keeping
   // earlier selections.
   l->setCurSel(0);
   takeLog();
   press(l, 7, shift);
   EXPECT_EQ("select 4;select 5;select 6;select 7;", takeLog());
   EXPECT_EQ("0 3 4 5 6 7 ", selected(l));

   // Below the last row: nothing.
   l->clearSelection();
   takeLog();
   press(l, 10);
   EXPECT_EQ("", takeLog());
   EXPECT_EQ("", selected(l));
}

TEST_F(ListBoxTest, DoublePressesAndAltCommandInSingleMode)
{
   GuiListBoxCtrl* l = list(4);
   l->setMultipleSelection(false);
   eval("function Items::onDoubleClick(%this) { $log = $log @ \"double;\"; }"
        "Items.altCommand = \"$log = $log @ \\\"alt;\\\";\";");
   press(l, 1);
   EXPECT_EQ("select 1;", takeLog());
   press(l, 1);
   EXPECT_EQ("", takeLog());
   press(l, 1, 0, 2);
   EXPECT_EQ("double;alt;", takeLog());
   // A double press on another row only selects it.
   press(l, 2, 0, 2);
   EXPECT_EQ("select 2;", takeLog());

   // Multiple mode: a double press on the item pressed just before.
   l->setMultipleSelection(true);
   press(l, 3);
   takeLog();
   press(l, 3, 0, 2);
   EXPECT_EQ("double;", takeLog());
}

TEST_F(ListBoxTest, ADeletedItemIsNoLongerThePressedItem)
{
   GuiListBoxCtrl* l = list(6);
   eval("function Items::onDoubleClick(%this) { $log = $log @ \"double;\"; }");
   const U8 shift = 0x01;
   press(l, 3);
   l->deleteItem(3);
   l->clearSelection();
   takeLog();
   // The anchor is gone: shift ranges from 0.
   press(l, 2, shift);
   EXPECT_EQ("select 0;select 1;select 2;", takeLog());

   // No later item counts as the one pressed before, even at its address.
   press(l, 4);
   l->clearItems();
   l->addItem("new");
   takeLog();
   press(l, 0, 0, 2);
   EXPECT_EQ("select 0;", takeLog());
}

TEST_F(ListBoxTest, PointerPressesThroughTheCanvas)
{
   GuiListBoxCtrl* l = list(5);
   CanvasKit::setRealTime(1000);
   CanvasKit::postMouseMove(25, 30 + rowH() + 3);
   CanvasKit::postPointerButton(256, true);
   CanvasKit::postPointerButton(256, false);
   CanvasKit::postMouseMove(25, 30 + 3 * rowH() + 3);
   CanvasKit::postPointerButton(256, true, ActionMap::Shift & 0x01);
   CanvasKit::postPointerButton(256, false);
   frame();
   EXPECT_EQ("select 1;select 2;select 3;", takeLog());
   EXPECT_EQ("1 2 3 ", selected(l));
}

TEST_F(ListBoxTest, DragsCallTheScriptOnlyWhenItDefinesTheMethod)
{
   GuiListBoxCtrl* l = list(2);
   GuiEvent e;
   e.mousePoint = l->localToGlobalCoord(Point2I(5, 3));
   l->onMouseDragged(e);
   EXPECT_EQ("", takeLog());
   eval("function Items::onMouseDragged(%this) { $log = $log @ \"dragged;\"; }");
   l->onMouseDragged(e);
   l->onMouseDragged(e);
   EXPECT_EQ("dragged;dragged;", takeLog());
   EXPECT_EQ("", selected(l));
}

TEST_F(ListBoxTest, NativeOnlyWarnings)
{
   GuiListBoxCtrl* l = list(1);
   FileTests::ConsoleCapture capture;
   EXPECT_EQ(-1, l->insertItem(0, nullptr));
   EXPECT_EQ(-1, l->addItemWithColor("x", ColorF(-1.0f, -1.0f, -1.0f, 1.0f)));
   l->setItemText(0, nullptr);
   EXPECT_EQ(1, l->getItemCount());
   EXPECT_STREQ("i0", l->getItemText(0));
   EXPECT_EQ(std::vector<std::string>({"warning: GuiListBoxCtrl::insertItem - cannot add NULL string",
                                       "warning: GuiListBoxCtrl::insertItem - cannot add NULL color",
                                       "warning: GuiListBoxCtrl::setItemText - Invalid Text Specified!"}),
             capture.lines());
}
