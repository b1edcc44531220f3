#ifndef _KORVANE_GUITEXTLISTCTRL_H_
#define _KORVANE_GUITEXTLISTCTRL_H_

// A one-column list of rows, each with a script-chosen id, a text of
// tab-separated columns and an active flag. The grid is one cell wide and
// one cell per row tall; inside a scroll control the cells follow the
// content width, else the widest row. Scripts add, replace, find, remove and
// sort rows (as text or as numbers by any column) and hear of selections
// through "onSelect". The drop-down popups build on its virtual operations.

#include "core/tVector.h"
#include "core/tProbeTable.h"
#include "gui/core/guiArrayCtrl.h"

class GuiTextListCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   struct Entry
   {
      char* text;
      U32 id;
      bool active;
      /// Pixel width of the visible columns, -1 until measured.
      S32 width;
   };

   /// The rows. Read freely; rows are added, moved and removed only through
   /// the operations below, which keep the id index in step.
   Vector<Entry> mList;

protected:
   /// Row of an id in the id index.
   struct IdRow
   {
      U32 id;
      S32 row;   ///< -1: an empty slot
   };
   struct IdRowTraits
   {
      typedef IdRow Entry;
      typedef U32 Key;
      static U64 keyBits(U32 id) { return id; }
      static U64 entryBits(const IdRow& entry) { return entry.id; }
      static bool matches(const IdRow& entry, U32 id) { return entry.id == id; }
      static bool isEmpty(const IdRow& entry) { return entry.row == -1; }
      static void makeEmpty(IdRow& entry) { entry.row = -1; }
      static void make(IdRow& entry, U32 id)
      {
         entry.id = id;
         entry.row = -2;
      }
   };
   /// The id index: the first row of every id that has a row among the
   /// first mIndexedRows rows. Rows past those are indexed as lookups reach
   /// them; a change of rows at some row leaves the rows above it indexed.
   /// An entry at or past mIndexedRows, or at a row of another id, is stale.
   tProbeTable<IdRowTraits> mIdRows;
   S32 mIndexedRows = 0;

   /// The rows from this one down are no longer indexed.
   void unindexFrom(S32 row);
   /// Forgets the whole index.
   void resetIdIndex();

   bool mEnumerate;
   bool mResizeCell;
   Vector<S32> mColumnOffsets;
   bool mFitParentWidth;
   bool mClipColumnText;

   /// The font and offsets the cached row widths were measured with.
   GFont* mMeasuredFont;
   Vector<S32> mMeasuredOffsets;
   /// The widest measured row (-1: measure every row again) and the row
   /// added since the last sizing (-1: none).
   S32 mWidest;
   S32 mAddedRow;

   /// Measured width of the row at index, cached on the row.
   S32 rowWidth(S32 index);
   /// Drops cached widths when the font or the column offsets changed.
   void validateWidthCache(GFont* font);
   void freeEntryText(Entry& e);

public:
   /// The column and direction the sort comparisons read.
   static S32 sortColumn;
   static bool sIncreasing;

   GuiTextListCtrl();
   ~GuiTextListCtrl() override;
   DECLARE_CONOBJECT(GuiTextListCtrl);
   static void initPersistFields();

   //------------------------------------------------------------ control operations
   void onRemove() override;
   bool onWake() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onCellSelected(Point2I cell) override;
   void setSize(Point2I size) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   //------------------------------------------------------------ added operations
   virtual void setCellSize(const Point2I& size) { mCellSize = size; }
   using Parent::getCellSize;
   virtual void getCellSize(Point2I& size) { size = mCellSize; }
   virtual void addEntry(U32 id, const char* text);
   virtual void insertEntry(U32 id, const char* text, S32 index);
   virtual void removeEntryByIndex(S32 index);
   virtual void sort(U32 column, bool increasing = true);
   virtual void sortNumerical(U32 column, bool increasing = true);

   //------------------------------------------------------------ rows
   /// Width of a row's visible columns: 1 at least, negative offsets skipped.
   U32 getRowWidth(const Entry& row);
   void removeEntry(U32 id);
   void setEntry(U32 id, const char* text);
   void setEntryActive(U32 id, bool active);
   bool isEntryActive(U32 id);
   S32 findEntryById(U32 id);
   S32 findEntryByText(const char* text);
   U32 getNumEntries() const { return mList.size(); }
   S32 rowCount() const { return (S32)mList.size(); }
   S32 getSelectedId();
   const char* getSelectedText();
   S32 getSelectedRow() const { return mSelectedCell.y; }
   void clear();

   const Vector<S32>& getColumnOffsets() const { return mColumnOffsets; }
   void setColumnOffsets(const Vector<S32>& offsets) { mColumnOffsets = offsets; }
   void setFitParentWidth(bool fit) { mFitParentWidth = fit; }
   void setClipColumnText(bool clip) { mClipColumnText = clip; }
};

namespace GuiTextListText
{
/// Number of UTF-8 characters in the first `bytes` bytes of text.
U32 countChars(const char* text, U32 bytes);
/// The byte length of a column: up to the next tab or the end.
U32 columnBytes(const char* column);
/// The text after `column` tabs (to the end of the row), "" when the row
/// has fewer columns.
const char* columnText(const char* text, S32 column);
}

#endif
