// The text list: rows, sizing, drawing, keys and sorting.

#include "gui/controls/guiTextListCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiDefaultControlRender.h"

// Manages a scrollable list of rows whose text holds tab-separated columns. Each row in mList owns
// a heap copy of its text, a cached width and an id. Methods that add, remove or move rows must
// keep two caches right: the id index, through unindexFrom or resetIdIndex, and the widest width.
// Adding, removing or replacing a row ends in setSize, which measures the rows and resizes the
// control; that can run scripts that delete the list, so callers check a SimObjectPtr before
// touching members again. Drawing and measuring walk the columns in the same way.
IMPLEMENT_CONOBJECT(GuiTextListCtrl);

// The compare functions get no argument but the two rows, so the sort settings are static. All
// lists share them, and each sort sets them just before it starts.
S32 GuiTextListCtrl::sortColumn = 0;
bool GuiTextListCtrl::sIncreasing = true;

namespace
{
enum
{
   KeyReturn = 3,
   KeyEnd = 13,
   KeyHome = 14,
   KeyLeft = 15,
   KeyUp = 16,
   KeyRight = 17,
   KeyDown = 18,
   KeyDelete = 21
};

// Ignores case. columnText returns the rest of the row, so rows equal in the column are ordered by
// what follows it.
S32 textCompare(const void* a, const void* b)
{
   const GuiTextListCtrl::Entry* ea = static_cast<const GuiTextListCtrl::Entry*>(a);
   const GuiTextListCtrl::Entry* eb = static_cast<const GuiTextListCtrl::Entry*>(b);
   const S32 result = dStricmp(GuiTextListText::columnText(ea->text, GuiTextListCtrl::sortColumn),
                               GuiTextListText::columnText(eb->text, GuiTextListCtrl::sortColumn));
   return GuiTextListCtrl::sIncreasing ? result : -result;
}

S32 numCompare(const void* a, const void* b)
{
   const GuiTextListCtrl::Entry* ea = static_cast<const GuiTextListCtrl::Entry*>(a);
   const GuiTextListCtrl::Entry* eb = static_cast<const GuiTextListCtrl::Entry*>(b);
   const F64 diff = dAtof(GuiTextListText::columnText(ea->text, GuiTextListCtrl::sortColumn)) -
                    dAtof(GuiTextListText::columnText(eb->text, GuiTextListCtrl::sortColumn));
   // Uses the sign, since casting the difference to an integer would make 1.2 and 1.6 equal. A
   // missing column is empty text and counts as 0.
   const S32 result = diff > 0.0 ? 1 : (diff < 0.0 ? -1 : 0);
   return GuiTextListCtrl::sIncreasing ? result : -result;
}
}

//---------------------------------------------------------------- column text

U32 GuiTextListText::countChars(const char* text, U32 bytes)
{
   // Counts the bytes that begin a character, so a two-byte letter counts once. The font calls
   // take characters while columns are found in bytes.
   U32 n = 0;
   for (U32 i = 0; i < bytes; i++)
      if (!isUTF8ContinuationByte((U8)text[i]))
         n++;
   return n;
}

// Excludes the tab. The byte at the returned length tells callers whether another column follows:
// a tab if so, zero at the end.
U32 GuiTextListText::columnBytes(const char* column)
{
   const char* tab = dStrchr(column, '\t');
   return tab ? (U32)(tab - column) : dStrlen(column);
}

// Points into the given text and copies nothing, so the result lasts as long as the row's text and
// still holds the later columns: column 1 of "a\tb\tc" is "b\tc". Too few columns give an empty
// string.
const char* GuiTextListText::columnText(const char* text, S32 column)
{
   for (S32 i = 0; i < column; i++)
   {
      const char* tab = dStrchr(text, '\t');
      if (!tab)
         return "";
      text = tab + 1;
   }
   return text;
}

//---------------------------------------------------------------- construction

GuiTextListCtrl::GuiTextListCtrl()
   : mEnumerate(false), mResizeCell(true), mFitParentWidth(true), mClipColumnText(false), mMeasuredFont(nullptr), mWidest(-1),
     mAddedRow(-1)
{
   mActive = true;
   // One cell across and no rows; the single offset 0 makes the whole text one column until the
   // field is set.
   mSize.set(1, 0);
   mColumnOffsets.push_back(0);
}

GuiTextListCtrl::~GuiTextListCtrl()
{
   // Entry text is freed by hand here, as on every path that drops a row.
   for (S32 i = 0; i < rowCount(); i++)
      freeEntryText(mList[i]);
}

void GuiTextListCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("enumerate", TypeBool, Offset(mEnumerate, GuiTextListCtrl));
   addField("resizeCell", TypeBool, Offset(mResizeCell, GuiTextListCtrl));
   addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiTextListCtrl));
   addField("fitParentWidth", TypeBool, Offset(mFitParentWidth, GuiTextListCtrl));
   addField("clipColumnText", TypeBool, Offset(mClipColumnText, GuiTextListCtrl));
}

void GuiTextListCtrl::freeEntryText(Entry& e)
{
   dFree(e.text);
   e.text = nullptr;
}

void GuiTextListCtrl::onRemove()
{
   clear();
   Parent::onRemove();
}

bool GuiTextListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Rows may have been added before the font was there, so the size is worked out again.
   setSize(mSize);
   return true;
}

//---------------------------------------------------------------- values

const char* GuiTextListCtrl::getScriptValue()
{
   const char* text = getSelectedText();
   return text ? text : "";
}

void GuiTextListCtrl::setScriptValue(const char* value)
{
   // Matches the whole row including its tabs, ignoring case, and takes the first match. No match
   // clears the selection.
   const S32 index = findEntryByText(value);
   if (index == -1)
      setSelectedCell(Point2I(-1, -1));
   else
      setSelectedCell(Point2I(0, index));
}

S32 GuiTextListCtrl::getSelectedId()
{
   const S32 row = mSelectedCell.y;
   if (row < 0 || row >= rowCount())
      return -1;
   return (S32)mList[row].id;
}

const char* GuiTextListCtrl::getSelectedText()
{
   const S32 row = mSelectedCell.y;
   if (row < 0 || row >= rowCount())
      return nullptr;
   // The row still owns this text; it is invalid once the row is changed or removed.
   return mList[row].text;
}

void GuiTextListCtrl::onCellSelected(Point2I cell)
{
   // Clearing the selection uses row -1, which ends here without a callback.
   if (cell.y < 0 || cell.y >= rowCount())
      return;
   char id[32];
   dSprintf(id, sizeof(id), "%d", (S32)mList[cell.y].id);
   // The row may change in the callback: pass a copy of its text.
   const std::string text = mList[cell.y].text;
   // The members after the call are read only when it returns true.
   if (executeCallback("onSelect", id, text.c_str()) && mConsoleCommand && mConsoleCommand[0])
      execConsoleCallback();
}

//---------------------------------------------------------------- rows

void GuiTextListCtrl::addEntry(U32 id, const char* text)
{
   Entry e;
   e.text = dStrdup(text ? text : "");
   e.id = id;
   e.active = true;
   // A negative width means not yet measured.
   e.width = -1;
   mList.push_back(e);
   // Tells setSize that this is the one row it has to measure.
   mAddedRow = rowCount() - 1;
   setSize(Point2I(1, rowCount()));
}

void GuiTextListCtrl::insertEntry(U32 id, const char* text, S32 index)
{
   if (mList.empty())
   {
      addEntry(id, text);
      return;
   }
   // A negative position inserts at the top.
   index = getMax(getMin(index, rowCount()), 0);
   Entry e;
   e.text = dStrdup(text ? text : "");
   e.id = id;
   e.active = true;
   e.width = -1;
   mList.insert((U32)index, e);
   // The rows from here on have moved down by one, so their indexed positions are wrong.
   unindexFrom(index);
   mAddedRow = index;
   setSize(Point2I(1, rowCount()));
}

void GuiTextListCtrl::removeEntryByIndex(S32 index)
{
   // Also takes the -1 that removeEntry passes on for an unknown id.
   if (index < 0 || index >= rowCount())
      return;
   freeEntryText(mList[index]);
   mList.erase((U32)index);
   unindexFrom(index);
   // The removed row may have been the widest. The others keep their measured widths, so finding
   // the new maximum measures nothing twice.
   mWidest = -1;
   // The new size's scripts (a parent's) may delete the list.
   SimObjectPtr<GuiTextListCtrl> alive(this);
   setSize(Point2I(1, rowCount()));
   if (!alive.isNull())
      setSelectedCell(Point2I(-1, -1));
}

void GuiTextListCtrl::removeEntry(U32 id)
{
   removeEntryByIndex(findEntryById(id));
}

void GuiTextListCtrl::setEntry(U32 id, const char* text)
{
   const S32 index = findEntryById(id);
   // The new size's scripts (a parent's) may delete the list.
   SimObjectPtr<GuiTextListCtrl> alive(this);
   if (index == -1)
      addEntry(id, text);
   else
   {
      Entry& e = mList[index];
      // Copied before the old text is freed, because the new text may point into the old one, as
      // when it comes from getSelectedText.
      char* copy = dStrdup(text ? text : "");
      freeEntryText(e);
      e.text = copy;
      e.width = -1;
      // The new text may be narrower than the old, so the maximum cannot just be raised.
      mWidest = -1;
      setSize(Point2I(1, rowCount()));
   }
   if (!alive.isNull())
      setUpdate();
}

void GuiTextListCtrl::setEntryActive(U32 id, bool active)
{
   const S32 index = findEntryById(id);
   if (index == -1 || mList[index].active == active)
      return;
   mList[index].active = active;
   // An inactive row does not stay selected.
   if (!active)
   {
      const S32 selected = mSelectedCell.y;
      if (selected >= 0 && selected < rowCount() && mList[selected].id == id)
         setSelectedCell(Point2I(-1, -1));
   }
   setUpdate();
}

bool GuiTextListCtrl::isEntryActive(U32 id)
{
   const S32 index = findEntryById(id);
   return index != -1 && mList[index].active;
}

void GuiTextListCtrl::unindexFrom(S32 row)
{
   // Rows 0 to mIndexedRows - 1 are the ones mIdRows vouches for. A change at row 2 of 5 leaves
   // rows 0 and 1 trusted, and findEntryById indexes the rest again on demand.
   mIndexedRows = getMin(mIndexedRows, row);
   // Ids whose rows are gone leave stale entries; a table grown well past
   // the rows is dropped rather than kept growing.
   if (mIdRows.size() > 2 * (U32)rowCount() + 64)
      resetIdIndex();
}

void GuiTextListCtrl::resetIdIndex()
{
   mIdRows.clear();
   mIndexedRows = 0;
}

S32 GuiTextListCtrl::findEntryById(U32 id)
{
   // The first row that carries the id, through the index: a lookup costs
   // the same however long the list is.
   if (const IdRow* known = mIdRows.find(id))
      if (known->row >= 0 && known->row < mIndexedRows && mList[known->row].id == id)
         return known->row;
   // Not among the indexed rows: index the next rows until it turns up. An
   // id seen on an indexed row keeps that (upper) row.
   while (mIndexedRows < rowCount())
   {
      // Each row is indexed once until a change lowers mIndexedRows, so the cost is spread over
      // the lookups.
      const S32 row = mIndexedRows++;
      const U32 rowId = mList[row].id;
      IdRow& entry = mIdRows.findOrAdd(rowId);
      // An entry counts only if its row lies above and still carries the id; otherwise it is left
      // over from a removed or moved row and is overwritten.
      const bool upper = entry.row >= 0 && entry.row < row && mList[entry.row].id == rowId;
      if (!upper)
         entry.row = row;
      if (rowId == id)
         return entry.row;
   }
   return -1;
}

S32 GuiTextListCtrl::findEntryByText(const char* text)
{
   for (S32 i = 0; i < rowCount(); i++)
      if (!dStricmp(mList[i].text, text))
         return i;
   return -1;
}

void GuiTextListCtrl::clear()
{
   // All rows go in one pass: removing them one by one from the top would
   // shift every later row and re-size the list each time.
   if (!mList.empty())
   {
      for (S32 i = 0; i < rowCount(); i++)
         freeEntryText(mList[i]);
      mList.clear();
      // Every indexed position is gone, so the table is emptied rather than left with stale
      // entries.
      resetIdIndex();
      mWidest = -1;
      // The new size's scripts (a parent's) may delete the list.
      SimObjectPtr<GuiTextListCtrl> alive(this);
      setSize(Point2I(1, 0));
      if (alive.isNull())
         return;
   }
   // Runs for an empty list as well, so both cells are reset in either case.
   mMouseOverCell.set(-1, -1);
   setSelectedCell(Point2I(-1, -1));
}

//---------------------------------------------------------------- sizing

U32 GuiTextListCtrl::getRowWidth(const Entry& row)
{
   U32 width = 1;
   GFont* font = mFont.getObject();
   if (!font)
      return width;
   const char* text = row.text;
   for (S32 index = 0; index < (S32)mColumnOffsets.size(); index++)
   {
      const U32 bytes = GuiTextListText::columnBytes(text);
      const S32 offset = mColumnOffsets[index];
      // A column with a negative offset is neither measured nor drawn, but its text is still
      // stepped over so that later columns stay matched to their offsets.
      if (offset >= 0)
      {
         // The width is the furthest right edge: offsets 0 and 100 with texts 40 and 30 wide give
         // 130.
         const U32 w = offset + font->getStrNWidth((const UTF8*)text, GuiTextListText::countChars(text, bytes));
         width = getMax(width, w);
      }
      if (!text[bytes])
         break;
      text += bytes + 1;
   }
   return width;
}

void GuiTextListCtrl::validateWidthCache(GFont* font)
{
   // The offsets are a script field and can change without a call here, so they are compared with
   // a copy from the last measurement.
   bool same = font == mMeasuredFont && mColumnOffsets.size() == mMeasuredOffsets.size();
   for (S32 i = 0; same && i < (S32)mColumnOffsets.size(); i++)
      same = mColumnOffsets[i] == mMeasuredOffsets[i];
   if (same)
      return;
   mMeasuredFont = font;
   mMeasuredOffsets = mColumnOffsets;
   mWidest = -1;
   for (S32 i = 0; i < rowCount(); i++)
      mList[i].width = -1;
}

// Measures on first use. It needs a font: without one getRowWidth returns 1, and that would be
// kept as the row's width.
S32 GuiTextListCtrl::rowWidth(S32 index)
{
   Entry& e = mList[index];
   if (e.width < 0)
      e.width = (S32)getRowWidth(e);
   return e.width;
}

void GuiTextListCtrl::setSize(Point2I size)
{
   mSize = size;
   GFont* font = mFont.getObject();
   // Rows added while no font was there are unmeasured.
   if (!font)
      mWidest = -1;
   else
   {
      // In this mode the scroll control's view sets the width and no row is measured. mWidest is
      // dropped because rows may be added meanwhile without being counted.
      if (size.x == 1 && mFitParentWidth)
      {
         GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
         if (scroll)
            mCellSize.x = scroll->getViewExtent().x;
         mWidest = -1;
      }
      else
      {
         // Rows keep their measured widths and the widest is kept, so an
         // added row is the only one measured.
         validateWidthCache(font);
         // With no valid maximum all rows are compared, though only unmeasured ones are measured;
         // otherwise the added row alone can raise it.
         if (mWidest < 0)
         {
            mWidest = 1;
            for (S32 i = 0; i < rowCount(); i++)
               mWidest = getMax(mWidest, rowWidth(i));
         }
         else if (mAddedRow >= 0 && mAddedRow < rowCount())
            mWidest = getMax(mWidest, rowWidth(mAddedRow));
         // onRenderCell starts the text 4 pixels in, which leaves 4 at the right.
         mCellSize.x = mWidest + 8;
      }
      mCellSize.y = font->getHeight() + 2;
   }
   // The row number is good for one call only, as later changes may move the row. It is cleared
   // before resize, which may run scripts that delete the list, so resize must stay last.
   mAddedRow = -1;
   resize(mBounds.point, Point2I(mHeaderDim.x + size.x * mCellSize.x, mHeaderDim.y + size.y * mCellSize.y));
}

//---------------------------------------------------------------- drawing

void GuiTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   if (cell.y < 0 || cell.y >= rowCount())
      return;
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getObject();
   if (!profile || !font)
      return;
   const Entry& row = mList[cell.y];

   ColorI color;
   // Inactive comes first, so such a row shows no highlight even when it is selected or under the
   // mouse.
   if (!row.active)
      color = profile->mFontColors[GuiControlProfile::ColorNA];
   else if (selected || (profile->mMouseOverSelected && mouseOver))
   {
      RectI highlight(offset.x, offset.y - 1, mCellSize.x, mCellSize.y + 2);
      renderFilledBorder(highlight, profile->mBorderColorHL, profile->mFillColorHL);
      color = profile->mFontColors[GuiControlProfile::ColorHL];
   }
   else
      color = profile->mFontColors[mouseOver ? GuiControlProfile::ColorHL : GuiControlProfile::BaseColor];
   // Set after the highlight is drawn, so that its drawing cannot change the text's colour.
   dglSetBitmapModulation(ColorF(color));

   const char* text = row.text;
   const S32 columns = (S32)mColumnOffsets.size();
   for (S32 index = 0; index < columns; index++)
   {
      const U32 bytes = GuiTextListText::columnBytes(text);
      const S32 columnOffset = mColumnOffsets[index];
      if (columnOffset >= 0)
      {
         const Point2I at(offset.x + 4 + columnOffset, offset.y);
         const U32 chars = GuiTextListText::countChars(text, bytes);
         RectI saved;
         bool clipped = false;
         if (mClipColumnText && index + 1 < columns)
         {
            saved = dglGetClipRect();
            // Ends 4 pixels before the next column: offsets 0 and 100 leave 96. The last column
            // has no neighbour and is not clipped here.
            RectI clip(at.x, at.y, mColumnOffsets[index + 1] - columnOffset - 4, mCellSize.y);
            // Cut to the clip already in force, so text cannot show outside the list's visible
            // part; that clip is put back before the next column.
            if (clip.intersect(saved))
            {
               dglSetClipRect(clip);
               clipped = true;
            }
         }
         dglDrawTextN(font, at, (const UTF8*)text, chars, profile->mFontColors, 9);
         if (clipped)
            dglSetClipRect(saved);
      }
      if (!text[bytes])
         break;
      text += bytes + 1;
   }
}

//---------------------------------------------------------------- keys

bool GuiTextListCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return true;

   const S32 count = rowCount();
   S32 amount = 0;
   switch (event.keyCode)
   {
   case KeyReturn:
      // On false it returns at once without touching the list again.
      if (mAltConsoleCommand && mAltConsoleCommand[0] && !runAltCommand())
         return true;
      break;
   case KeyHome:
      // An empty list still scrolls, by nothing.
      if (count)
      {
         mSelectedCell.set(0, 0);
         // One pixel more than the height of all rows, so the top is reached from wherever the
         // list is scrolled.
         amount = -(count * mCellSize.y) - 1;
      }
      break;
   case KeyEnd:
      if (count)
      {
         mSelectedCell.set(0, count - 1);
         amount = count * mCellSize.y + 1;
      }
      break;
   case KeyLeft:
   case KeyUp:
      if (mSelectedCell.y > 0)
         mSelectedCell.y--;
      amount = -mCellSize.y;
      break;
   case KeyRight:
   case KeyDown:
      // With nothing selected the row is -1, so Down picks row 0. In an empty list -1 < -1 fails
      // and nothing is selected.
      if (mSelectedCell.y < count - 1)
         mSelectedCell.set(0, mSelectedCell.y + 1);
      amount = mCellSize.y;
      break;
   case KeyDelete:
      // The selected row can be -1, which must not be used as an index.
      if (mSelectedCell.y >= 0 && mSelectedCell.y < count)
      {
         char id[32];
         dSprintf(id, sizeof(id), "%d", (S32)mList[mSelectedCell.y].id);
         if (!executeCallback("onDeleteKey", id))
            return true;
      }
      break;
   default:
      return Parent::onKeyDown(event);
   }

   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   // Return and Delete arrive here with an amount of 0.
   if (scroll)
      scroll->scrollDelta(0, amount);
   return true;
}

//---------------------------------------------------------------- sorting

void GuiTextListCtrl::sort(U32 column, bool increasing)
{
   if (rowCount() < 2)
      return;
   sortColumn = (S32)column;
   sIncreasing = increasing;
   dQsort(mList.address(), mList.size(), sizeof(Entry), textCompare);
   // Rows have changed places, so no indexed position holds. The cached widths stay valid, as they
   // move with their entries. mSelectedCell keeps its row number and may now be on a different
   // entry.
   resetIdIndex();
}

void GuiTextListCtrl::sortNumerical(U32 column, bool increasing)
{
   if (rowCount() < 2)
      return;
   sortColumn = (S32)column;
   sIncreasing = increasing;
   // Numbers are read from the column's start, so "10" sorts after "9" here, while sort() compares
   // them as text and puts "10" first.
   dQsort(mList.address(), mList.size(), sizeof(Entry), numCompare);
   resetIdIndex();
}
