// The text list on a headless canvas with box-glyph fonts: sizing in and
// out of a scroll control, widths and drawing of columns (hidden, clipped,
// UTF-8), the highlight, inactive rows, pointer and key selection with
// their callbacks, and the keys that scroll a parent scroll control.

#include "gui/controls/guiListTestKit.h"
#include "gui/controls/guiTextListCtrl.h"

namespace
{
using ListKit::kBack;
using ListKit::kText;
const ColorI kTextHL(240, 200, 0, 255);
const ColorI kTextNA(120, 120, 120, 255);
const ColorI kFillHL(0, 0, 200, 255);
const ColorI kBorderHL(200, 0, 0, 255);

class TextListTest : public ListTestBase
{
protected:
   void SetUp() override
   {
      ListTestBase::SetUp();
      listProfile->mFontColors[GuiControlProfile::ColorHL] = kTextHL;
      listProfile->mFontColors[GuiControlProfile::ColorNA] = kTextNA;
      listProfile->mFillColorHL = kFillHL;
      listProfile->mBorderColorHL = kBorderHL;
   }

   /// A list named "List" at (20, 30) under the parent (the root by default).
   GuiTextListCtrl* list(GuiControl* parent = nullptr, bool fitParentWidth = true)
   {
      GuiTextListCtrl* l = new GuiTextListCtrl;
      EXPECT_TRUE(l->registerObject("List"));
      l->mProfile = listProfile;
      l->setFitParentWidth(fitParentWidth);
      l->resize(Point2I(20, 30), Point2I(10, 10));
      (parent ? parent : root)->addObject(l);
      return l;
   }

   S32 textWidth(const char* text, U32 chars) { return (S32)font()->getStrNWidth((const UTF8*)text, chars); }

   static GuiEvent key(U8 code)
   {
      GuiEvent e;
      e.keyCode = code;
      return e;
   }

   static void frame() { CanvasKit::runFrames(1, 16); }

   /// Pixels of a colour in a cell's row band (the glyphs sit inside it).
   static S32 count(S32 x, S32 y, S32 w, S32 h, const ColorI& c) { return CanvasKit::countPixels(RectI(x, y, w, h), c); }

   static std::string log() { return Con::getVariable("$log"); }
   static void installLog()
   {
      eval("$log = \"\";"
           "function List::onSelect(%this, %id, %text) { $log = $log @ \"select \" @ %id @ \" \" @ %text @ \";\"; }"
           "function List::onDeleteKey(%this, %id) { $log = $log @ \"delete \" @ %id @ \";\"; }");
      eval("List.command = \"$log = $log @ \\\"command;\\\";\";"
           "List.altCommand = \"$log = $log @ \\\"alt;\\\";\";");
   }
};
}

TEST_F(TextListTest, CellsFollowTheScrollContentOrTheWidestRow)
{
   // Outside a scroll control with fitParentWidth off: 8 + the widest row.
   GuiTextListCtrl* l = list(nullptr, false);
   const S32 rowH = (S32)font()->getHeight() + 2;
   EXPECT_EQ(Point2I(1, 0), l->getSize());
   l->addEntry(1, "ab");
   l->addEntry(2, "abcdef");
   l->addEntry(3, "a");
   EXPECT_EQ(Point2I(8 + textWidth("abcdef", 6), rowH), l->getCellSize());
   EXPECT_EQ(Point2I(8 + textWidth("abcdef", 6), 3 * rowH), l->getExtent());
   // Removing the widest row narrows the cells; replacing a row re-measures it.
   l->removeEntry(2);
   EXPECT_EQ(8 + textWidth("ab", 2), l->getCellSize().x);
   l->setEntry(3, "abcdefghij");
   EXPECT_EQ(8 + textWidth("abcdefghij", 10), l->getCellSize().x);
   // Hidden columns count for nothing; later columns count from their offset.
   Vector<S32> offsets;
   offsets.push_back(0);
   offsets.push_back(-1);
   offsets.push_back(120);
   l->setColumnOffsets(offsets);
   l->clear();
   l->addEntry(1, "a\tbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\tc\tdddddddddddddddddddddddddddd");
   EXPECT_EQ(8 + 120 + textWidth("c", 1), l->getCellSize().x);
   // An empty list still measures 1.
   l->clear();
   EXPECT_EQ(9, l->getCellSize().x);

   // With fitParentWidth and no scroll control the width is left alone.
   GuiTextListCtrl* loose = list(nullptr, true);
   loose->setCellSize(Point2I(77, 5));
   loose->addEntry(1, "abcdefghijklmnopqrstuvwxyz");
   EXPECT_EQ(Point2I(77, rowH), loose->getCellSize());

   // In a scroll control the cells are the view's width.
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(10, 10), "alwaysOff", "alwaysOn");
   GuiTextListCtrl* inside = new GuiTextListCtrl;
   ASSERT_TRUE(inside->registerObject());
   inside->mProfile = listProfile;
   content(s)->deleteObject();
   s->addObject(inside);
   inside->addEntry(1, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
   EXPECT_EQ(s->getViewExtent().x, inside->getCellSize().x);
   EXPECT_EQ(rowH, inside->getCellSize().y);
}

TEST_F(TextListTest, UTF8ColumnsAreMeasuredAndDrawnByCharacters)
{
   GuiTextListCtrl* l = list(nullptr, false);
   l->addEntry(1, "\xc3\xa9\tXYZ");
   EXPECT_EQ(8 + textWidth("\xc3\xa9", 1), l->getCellSize().x);
   frame();
   // One box glyph of 8 x 10 and nothing of the second column.
   EXPECT_EQ(80, count(20, 30, 200, l->getCellSize().y, kText));
}

TEST_F(TextListTest, HiddenColumnsAreNotDrawnAndLaterOnesSitAtTheirOffset)
{
   GuiTextListCtrl* l = list(nullptr, false);
   Vector<S32> offsets;
   offsets.push_back(0);
   offsets.push_back(-1);
   offsets.push_back(120);
   l->setColumnOffsets(offsets);
   l->addEntry(1, "a\tb\tc");
   frame();
   const S32 h = l->getCellSize().y;
   EXPECT_EQ(80, count(24, 30, 9, h, kText));       // a at x + 4
   EXPECT_EQ(80, count(24 + 120, 30, 9, h, kText)); // c at x + 4 + 120
   EXPECT_EQ(160, count(20, 30, 300, h, kText));    // and no b
}

TEST_F(TextListTest, ClippedColumnsEndFourPixelsBeforeTheNextColumn)
{
   GuiTextListCtrl* l = list(nullptr, false);
   Vector<S32> offsets;
   offsets.push_back(0);
   offsets.push_back(40);
   l->setColumnOffsets(offsets);
   l->addEntry(1, "aaaaaaaaaaaa\tb");
   const S32 h = l->getCellSize().y;

   frame();
   // Unclipped, the first column runs on under the second.
   EXPECT_GT(count(20 + 40, 30, 4, h, kText), 0);

   l->setClipColumnText(true);
   l->setUpdate();
   frame();
   EXPECT_GT(count(20 + 36, 30, 4, h, kText), 0);
   EXPECT_EQ(0, count(20 + 40, 30, 4, h, kText));
   // The second column is drawn at its own offset.
   EXPECT_EQ(80, count(20 + 44, 30, 9, h, kText));
}

TEST_F(TextListTest, SelectedRowsAreHighlightedAndInactiveRowsNever)
{
   GuiTextListCtrl* l = list(nullptr, false);
   l->addEntry(1, "a");
   l->addEntry(2, "b");
   l->addEntry(3, "c");
   const Point2I cell = l->getCellSize();
   l->setSelectedCell(Point2I(0, 1));
   frame();
   const S32 top = 30 + cell.y; // the second row
   // The outline spans y - 1 to y + height around the fill; the cell's clip
   // keeps its sides and cuts its top and bottom lines.
   EXPECT_EQ(kBorderHL, CanvasKit::readPixel(20, top + 5));
   EXPECT_EQ(kBorderHL, CanvasKit::readPixel(20 + cell.x - 1, top + 5));
   EXPECT_EQ(kFillHL, CanvasKit::readPixel(21, top));
   EXPECT_EQ(kFillHL, CanvasKit::readPixel(21, top + cell.y - 1));
   EXPECT_NE(kFillHL, CanvasKit::readPixel(21, top - 1));
   EXPECT_NE(kFillHL, CanvasKit::readPixel(21, top + cell.y));
   EXPECT_EQ(80, count(20, top, cell.x, cell.y, kTextHL));
   EXPECT_EQ(0, count(20, top, cell.x, cell.y, kText));
   // Unselected rows draw in the plain font colour on no fill.
   EXPECT_EQ(80, count(20, 30 + 2 * cell.y + 1, cell.x, cell.y - 1, kText));

   // An inactive row draws in fontColorNA even when selected.
   l->setEntryActive(3, false);
   l->setSelectedCell(Point2I(0, 2));
   frame();
   const S32 third = 30 + 2 * cell.y;
   EXPECT_EQ(80, count(20, third + 1, cell.x, cell.y - 1, kTextNA));
   EXPECT_EQ(0, count(20, third - 1, cell.x, cell.y + 2, kFillHL));
}

TEST_F(TextListTest, MouseOverSelectedHighlightsTheRowUnderThePointer)
{
   listProfile->mMouseOverSelected = true;
   GuiTextListCtrl* l = list(nullptr, false);
   l->addEntry(1, "a");
   l->addEntry(2, "b");
   const Point2I cell = l->getCellSize();
   frame();
   CanvasKit::postMouseMove(22, 30 + cell.y + 3);
   frame();
   EXPECT_EQ(Point2I(0, 1), l->getMouseOverCell());
   EXPECT_EQ(kFillHL, CanvasKit::readPixel(21, 30 + cell.y + 1));
   EXPECT_EQ(80, count(20, 30 + cell.y, cell.x, cell.y, kTextHL));
   EXPECT_EQ(-1, l->getSelectedRow());
}

TEST_F(TextListTest, APressSelectsWithTheCallbackThenTheCommand)
{
   GuiTextListCtrl* l = list(nullptr, false);
   l->addEntry(7, "seven");
   l->addEntry(8, "eight");
   installLog();
   frame();
   CanvasKit::postTouch(1, 22, 30 + l->getCellSize().y + 2);
   CanvasKit::postTouch(2, 22, 30 + l->getCellSize().y + 2);
   frame();
   EXPECT_EQ(1, l->getSelectedRow());
   EXPECT_EQ("select 8 eight;command;", log());
}

TEST_F(TextListTest, KeysMoveTheSelectionWithoutCallbacksExceptThePageKeys)
{
   GuiTextListCtrl* l = list(nullptr, false);
   for (S32 i = 0; i < 5; i++)
      l->addEntry(10 + i, "row");
   installLog();
   const struct
   {
      U8 key;
      S32 row;
      const char* log;
   } steps[] = {
      {18, 0, ""},             // Down from nothing: row 0
      {18, 1, ""},             // Down
      {17, 2, ""},             // Right
      {16, 1, ""},             // Up
      {15, 0, ""},             // Left
      {15, 0, ""},             // Left at the top stays
      {13, 4, ""},             // End
      {18, 4, ""},             // Down at the bottom stays
      {14, 0, ""},             // Home
      {21, 0, "delete 10;"},   // Delete
      {3, 0, "alt;"},          // Return
      {11, 4, "select 14 row;command;"}, // Page Down goes through the grid's selection
   };
   for (const auto& s : steps)
   {
      SCOPED_TRACE((int)s.key);
      Con::setVariable("$log", "");
      EXPECT_TRUE(l->onKeyDown(key(s.key)));
      EXPECT_EQ(s.row, l->getSelectedRow());
      EXPECT_EQ(s.log, log());
   }

   // A hidden list ignores the key but reports it handled.
   l->setVisible(false);
   EXPECT_TRUE(l->onKeyDown(key(14)));
   EXPECT_EQ(4, l->getSelectedRow());
}

TEST_F(TextListTest, TableKeysScrollAParentScrollControl)
{
   GuiScrollCtrl* s = scroll(barProfile("Bars"), Point2I(10, 10), "alwaysOff", "alwaysOn", Point2I(200, 100));
   GuiTextListCtrl* l = new GuiTextListCtrl;
   ASSERT_TRUE(l->registerObject());
   l->mProfile = listProfile;
   content(s)->deleteObject();
   s->addObject(l);
   s->scrollTo(0, 0);

   // Home and End on an empty list move nothing.
   EXPECT_TRUE(l->onKeyDown(key(14)));
   EXPECT_TRUE(l->onKeyDown(key(13)));
   EXPECT_EQ(Point2I(0, 0), s->getScrollPosition());
   EXPECT_EQ(-1, l->getSelectedRow());

   for (S32 i = 0; i < 30; i++)
      l->addEntry(i, "row");
   const S32 h = l->getCellSize().y;
   l->onKeyDown(key(18));
   EXPECT_EQ(h, s->getScrollPosition().y);
   l->onKeyDown(key(18));
   EXPECT_EQ(2 * h, s->getScrollPosition().y);
   l->onKeyDown(key(16));
   EXPECT_EQ(h, s->getScrollPosition().y);
   l->onKeyDown(key(13));
   EXPECT_EQ(29, l->getSelectedRow());
   EXPECT_EQ(30 * h - s->getViewExtent().y, s->getScrollPosition().y);
   l->onKeyDown(key(14));
   EXPECT_EQ(0, s->getScrollPosition().y);
   EXPECT_EQ(0, l->getSelectedRow());
}

TEST_F(TextListTest, RemovingADeletedRowsTextAndTheListItselfIsClean)
{
   // The list owns its row texts: replace, remove, clear and delete free them
   // (the sanitizer's leak check catches a lost copy).
   GuiTextListCtrl* l = list(nullptr, false);
   for (S32 i = 0; i < 20; i++)
      l->addEntry(i % 3, "text\tmore");
   l->setEntry(1, "replaced");
   l->removeEntryByIndex(5);
   l->insertEntry(4, "inserted", -3);
   EXPECT_EQ(4u, l->mList[0].id);
   EXPECT_EQ(20u, l->getNumEntries());
   l->deleteObject();
}

// Ids need not be unique, and every lookup by id takes the first row that
// carries it, however the rows got there: added, inserted above or between,
// removed, sorted, cleared and filled again, looked up before the change or
// not. Each case ends with the rows and the id asked for; then every id
// method must act on the upper row, and once it is removed by id, the next
// row with the id answers.
TEST_F(TextListTest, EveryLookupByIdTakesTheUpperRowOfThatId)
{
   const struct
   {
      const char* name;
      const char* rows;   ///< script on List
      S32 id;
      S32 upper;          ///< -1: no row has the id
      const char* text;
      S32 next;           ///< the row answering once the upper row is removed by id
   } cases[] = {
      {"two rows, one id", "List.addRow(5, \"a\"); List.addRow(6, \"b\"); List.addRow(5, \"c\");", 5, 0, "a", 1},
      {"an insert at the top", "List.addRow(5, \"a\"); List.addRow(6, \"b\"); List.getRowNumById(5); List.addRow(5, \"top\", 0);",
       5, 0, "top", 0},
      {"an insert between", "List.addRow(5, \"a\"); List.addRow(6, \"b\"); List.getRowNumById(5); List.addRow(5, \"mid\", 1);",
       5, 0, "a", 0},
      {"the upper row removed by number",
       "List.addRow(5, \"a\"); List.addRow(6, \"b\"); List.addRow(5, \"c\"); List.getRowNumById(5); List.removeRow(0);", 5, 1,
       "c", -1},
      {"a row above removed",
       "List.addRow(1, \"x\"); List.addRow(2, \"y\"); List.addRow(5, \"a\"); List.addRow(5, \"b\"); List.getRowNumById(5);"
       "List.getRowNumById(2); List.removeRow(1);",
       5, 1, "a", 1},
      {"a row below removed",
       "List.addRow(5, \"a\"); List.addRow(6, \"b\"); List.addRow(5, \"c\"); List.addRow(5, \"d\"); List.getRowNumById(5);"
       "List.removeRow(2);",
       5, 0, "a", 1},
      {"an insert at the top, then removed",
       "List.addRow(1, \"x\"); List.addRow(5, \"a\"); List.addRow(5, \"b\"); List.getRowNumById(5); List.addRow(5, \"new\", 0);"
       "List.getRowNumById(5); List.removeRow(0);",
       5, 1, "a", 1},
      {"sorted ascending", "List.addRow(5, \"z\"); List.addRow(6, \"m\"); List.addRow(5, \"a\"); List.getRowNumById(5); List.sort(0);",
       5, 0, "a", 1},
      {"sorted descending",
       "List.addRow(5, \"a\"); List.addRow(6, \"m\"); List.addRow(5, \"z\"); List.getRowNumById(5); List.sort(0, false);", 5, 0,
       "z", 1},
      {"sorted as numbers",
       "List.addRow(5, \"10\"); List.addRow(6, \"2\"); List.addRow(5, \"9\"); List.getRowNumById(5); List.sortNumerical(0);", 5,
       1, "9", 1},
      {"cleared and filled again",
       "List.addRow(5, \"old\"); List.getRowNumById(5); List.clear(); List.addRow(7, \"x\"); List.addRow(5, \"y\");"
       "List.addRow(5, \"w\");",
       5, 1, "y", 1},
      {"every row with it removed, then added again",
       "List.addRow(5, \"a\"); List.addRow(6, \"b\"); List.addRow(5, \"c\"); List.removeRowById(5); List.removeRowById(5);"
       "List.getRowNumById(5); List.addRow(5, \"again\");",
       5, 1, "again", -1},
      {"no row with it", "List.addRow(1, \"x\"); List.addRow(2, \"y\"); List.getRowNumById(2);", 5, -1, "", -1},
      {"the id -1", "List.addRow(-1, \"a\"); List.addRow(3, \"b\"); List.addRow(-1, \"c\");", -1, 0, "a", 1},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      GuiTextListCtrl* l = list();
      const std::string id = std::to_string(c.id);
      auto ask = [&](const std::string& call) { return std::string(eval("return List." + call + ";")); };
      eval(c.rows);
      const S32 rows = l->rowCount();

      EXPECT_EQ(std::to_string(c.upper), ask("getRowNumById(" + id + ")"));
      EXPECT_EQ(c.text, ask("getRowTextById(" + id + ")"));
      EXPECT_EQ(c.upper >= 0 ? "1" : "0", ask("isRowActive(" + id + ")"));
      eval("List.setSelectedById(" + id + ");");
      EXPECT_EQ(c.upper, l->getSelectedRow());
      eval("List.setRowById(" + id + ", \"changed\");");
      if (c.upper >= 0)
      {
         EXPECT_EQ("changed", ask("getRowText(" + std::to_string(c.upper) + ")"));
         eval("List.setRowActive(" + id + ", false);");
         for (S32 row = 0; row < rows; row++)
            EXPECT_EQ(row != c.upper, l->mList[row].active) << "row " << row;
         eval("List.removeRowById(" + id + ");");
         EXPECT_EQ(rows - 1, l->rowCount());
         EXPECT_EQ(std::to_string(c.next), ask("getRowNumById(" + id + ")"));
      }
      else
      {
         // Replacing the text of an id no row has adds a row.
         EXPECT_EQ(rows + 1, l->rowCount());
         EXPECT_EQ(std::to_string(rows), ask("getRowNumById(" + id + ")"));
      }
      l->deleteObject();
   }
}
