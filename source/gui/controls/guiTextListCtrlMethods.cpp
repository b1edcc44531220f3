// The text list's script methods.

#include "gui/controls/guiTextListCtrl.h"

#include "console/console.h"

// Gives scripts a thin layer over the list control: each method converts its string arguments and
// makes one call on the object, or reads a row of mList directly. The macro's two numbers bound
// argc, and the first two slots are taken before the script's own arguments, so those start at
// argv[2]. Rows are addressed either by position from 0 or by id; ids go through findEntryById,
// where the first row with a repeated id wins. Changes go through the control's operations, never
// straight into mList, so that its id index stays in step.
ConsoleMethod(GuiTextListCtrl, getSelectedId, S32, 2, 2,
              "() Use the getSelectedId method to return the ID value of the currently selected entry (if any).\n"
              "@return Returns the integer ID of the currently selected row or -1 if no row is selected.\n"
              "@sa addRow, clearSelected, getRowID, getRowNumByID, getRowTextByID")
{
   return object->getSelectedId();
}

ConsoleMethod(GuiTextListCtrl, setSelectedById, void, 3, 3,
              "( ID ) Use the setSelectedById method to selected a row by a specified ID. This will select the first row found to have an ID matching the specified ID.\n"
              "No selection will be made if no row has a matching ID. Additionally, if no selection is made and a prior row was selected, that selection will stay in effect.\n"
              "@param ID An integer value equal to the entry ID of the row to select.\n"
              "@return No return value.\n"
              "@sa setSelectedRow")
{
   // Ids are read as signed numbers and stored unsigned, so a script's -1 is looked up as
   // 4294967295, the same value addRow would have stored for it.
   const S32 index = object->findEntryById((U32)dAtoi(argv[2]));
   // Without this check a missing id would pass row -1 to setSelectedCell and disturb the current
   // selection.
   if (index != -1)
      object->setSelectedCell(Point2I(0, index));
}

ConsoleMethod(GuiTextListCtrl, setSelectedRow, void, 3, 3,
              "(int rowNum) Selects the specified row.\n"
              "@return No return value.")
{
   // The grid is one cell wide, so the column is 0 and the row is the y part. The row is handed on
   // as given; what happens outside the list is decided by setSelectedCell.
   object->setSelectedCell(Point2I(0, dAtoi(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, getSelectedRow, S32, 2, 2,
              "() Use the getSelectedRow method to get the number of the selected row.\n"
              "@return Returns the selected row number, or -1 if no row is selected.")
{
   // Reads the y part of the selected cell, so the answer is a position in the list and shifts in
   // meaning when rows are sorted; getSelectedId gives the id instead.
   return object->getSelectedRow();
}

ConsoleMethod(GuiTextListCtrl, clearSelection, void, 2, 2,
              "() Use the clearSelection method to deselect the current selection (if any).\n"
              "@return No return value.\n"
              "@sa clear, setSelection")
{
   // Minus one in both parts names no cell, in line with the -1 that getSelectedRow reports when
   // nothing is selected.
   object->setSelectedCell(Point2I(-1, -1));
}

ConsoleMethod(GuiTextListCtrl, addRow, S32, 4, 5,
              "( ID , text [ , row ] ) Use the addRow method to add a new entry to the text list.\n"
              "@param ID The integer ID to assign to this entry. May be between 0 and inf and can be repeated. i.e., multiple entries may have the same ID.\n"
              "@param text The text to display for this entry in the list.\n"
              "@param row An optional integer value representing the position at which to add this entry, where 0 is the top of the list, 1 is after them first entry (if any), etc.\n"
              "@return Returns the row number of the new entry.\n"
              "@sa clear, removeRow")
{
   // Read before the row goes in, because the count afterwards is one higher: with 3 rows present
   // the script gets 3, the position just past the old last row.
   const S32 count = object->getNumEntries();
   // argc is 5 only when the script gave the optional row. Testing it first keeps argv[4] from
   // being read when it was not passed.
   if (argc > 4)
      object->insertEntry((U32)dAtoi(argv[2]), argv[3], dAtoi(argv[4]));
   else
      object->addEntry((U32)dAtoi(argv[2]), argv[3]);
   return count;
}

ConsoleMethod(GuiTextListCtrl, setRowById, void, 4, 4,
              "( ID , text ) Use the setRowById method to update the text if the first row fond with an ID matching the specified ID.\n"
              "@param ID An integer value equal to the entry ID of the row to change the text for.\n"
              "@param text The text to replace the found row value with.\n"
              "@return No return value")
{
   object->setEntry((U32)dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(GuiTextListCtrl, sort, void, 3, 4,
              "( columnID [ , ascending = false ] ) Use the sort method to sort the list using a lexicographic sort. The sort order may be either ascending or descending (default).\n"
              "Columns may be specified when setting up the list, by default most lists have one column so the columnID should be 0.\n"
              "@param columnID The column to sort on.\n"
              "@param ascending An optional boolean value, which when true means to do an ascending sort, otherwise the sort will be descending.\n"
              "@return No return value.\n"
              "@sa sortNumerical")
{
   // With the order left out argc is 3 and the sort is increasing; the short circuit also keeps
   // argv[3] from being read. A given order counts as increasing when dAtob reads it as true.
   object->sort((U32)dAtoi(argv[2]), argc == 3 || dAtob(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, sortNumerical, void, 3, 4,
              "( columnID [ , ascending = false] ) Use the sortNumerical method to sort the list using a numeric sort. The sort order may be either ascending or descending (default).\n"
              "Columns may be specified when setting up the list, by default most lists have one column so the columnID should be 0.\n"
              "@param columnID The column to sort on.\n"
              "@param ascending An optional boolean value, which when true means to do an ascending sort, otherwise the sort will be descending.\n"
              "@return No return value.\n"
              "@sa sort")
{
   // Takes the order by the same rule as sort: increasing unless a second argument says false. The
   // column counts from 0 across the tab-separated parts of the row.
   object->sortNumerical((U32)dAtoi(argv[2]), argc == 3 || dAtob(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, clear, void, 2, 2,
              "() Use the clear method to remove all entries from the list.\n"
              "@return No return value.\n"
              "@sa addRow, clearSelection, removeRow")
{
   object->clear();
}

ConsoleMethod(GuiTextListCtrl, rowCount, S32, 2, 2,
              "() Use the rowCount method to determine how many entries are in the list.\n"
              "@return Returns 0 if the list is entry or a positive integer value equal to the number of rows in the list if it is not empty.\n"
              "@sa add, removeRow")
{
   return object->getNumEntries();
}

ConsoleMethod(GuiTextListCtrl, getRowId, S32, 3, 3,
              "( row ) Use the getRowId method to get the ID value for a specified row.\n"
              "Row numbers start at 0.\n"
              "@param row The row in the list to check the ID for.\n"
              "@return Returns the ID of the specified row, or -1 if row is out of range.\n"
              "@sa addRow, getRowNumByID, getRowText, getRowTextByID")
{
   const S32 row = dAtoi(argv[2]);
   // The count is unsigned, so it is cast to keep the comparison signed. Both ends must be tested
   // before mList is indexed: with 3 rows, 0 to 2 pass and 3 or -1 return early.
   if (row < 0 || row >= (S32)object->getNumEntries())
      return -1;
   // The id goes back as a signed number, so one that was added as -1 reads the same as the
   // out-of-range answer. Scripts that need to tell them apart should avoid that id.
   return (S32)object->mList[row].id;
}

ConsoleMethod(GuiTextListCtrl, getRowTextById, const char*, 3, 3,
              "( ID ) Use the getRowTextById method to get the text of the first row with an ID matching the passed ID.\n"
              "@param ID An integer value equal to the entry ID to search for.\n"
              "@return Returns a string containing the text of the first row with a matching ID, or the NULL string (" "\x93" "\x94" ") if no row matches the specified ID.\n"
              "@sa addRow, findTextIndex, getRowID, getRowNumByID, getRowTextByID")
{
   const S32 index = object->findEntryById((U32)dAtoi(argv[2]));
   // The row's text belongs to the list and can be freed when the row changes, so it is handed
   // over through the console's return buffer. The -1 test must come before the index.
   return index == -1 ? "" : Con::getReturnBuffer(object->mList[index].text);
}

ConsoleMethod(GuiTextListCtrl, getRowNumById, S32, 3, 3,
              "( ID ) Use the getRowNumById method to get the row number of the first entry in the list with the specified ID.\n"
              "Row numbers start at 0.\n"
              "@param ID An integer value equal to an the entry ID to search for.\n"
              "@return Returns the number of the first row found with a matching ID, or -1 if no row contains the specified ID.\n"
              "@sa addRow, getRowID, getRowText, getRowTextByID")
{
   // The -1 for an unknown id goes straight to the script, which has to test for it before using
   // the result as a row.
   return object->findEntryById((U32)dAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, getRowText, const char*, 3, 3,
              "( row ) Use the getRowText method to retrieve the text value of an entry in the list at the specified row.\n"
              "Row numbers start at 0.\n"
              "@param row The number of the list row from which to retrieve the text.\n"
              "@return Returns the text found at the specified row, or the NULL string (" "\x93" "\x94" ") if the row number is out of bounds.\n"
              "@sa addRow, getRowID, getRowNumByID, getRowTextByID")
{
   const S32 row = dAtoi(argv[2]);
   // Same range test as getRowId, here answering with an empty string. A row whose text is empty
   // gives the same answer, so rowCount is the way to tell whether a row exists.
   if (row < 0 || row >= (S32)object->getNumEntries())
      return "";
   return Con::getReturnBuffer(object->mList[row].text);
}

ConsoleMethod(GuiTextListCtrl, removeRowById, void, 3, 3,
              "( ID ) Use the removeRowById method to remove the first row containing a matching ID.\n"
              "@param ID An integer value equal to the entry ID of the row to delete.\n"
              "@return No return value.\n"
              "@sa add, removeRow, rowCount")
{
   // Removes by id, so with repeated ids the other rows stay and a second call is needed for the
   // next one.
   object->removeEntry((U32)dAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, removeRow, void, 3, 3,
              "( row ) Use the removeRow method to remove the specified row from the list.\n"
              "Row numbers start at 0. Nothing is removed if row is out of bounds.\n"
              "@param row The number of the list row to be removed.\n"
              "@return No return value.\n"
              "@sa add, removeRowbyID")
{
   // Works by position. Later rows move up by one, so a script removing several rows by number
   // should go from the highest down.
   object->removeEntryByIndex(dAtoi(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, scrollVisible, void, 3, 3,
              "( row ) Use the scrollVisible method to force the scrollList containing this text list to scroll so that the specified row is visible.\n"
              "Row numbers start at 0.\n"
              "@param row The number of the list row to be scrolled to.\n"
              "@return No return value.\n"
              "@sa rowCount")
{
   // Scrolling works on grid cells, so the row becomes the y part of a cell in column 0. The
   // selection is not part of this call.
   object->scrollCellVisible(Point2I(0, dAtoi(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, findTextIndex, S32, 3, 3,
              "( text ) Use the findTextIndex method to do an exact-match search for text in the list of items.\n"
              "This is an exact match, so if the menu item is " "\x93" "Wexa" "\x94" " and you search for " "\x93" "Wex" "\x94" ", or " "\x93" "wexa', or any other variation that does not match the entire menu item and the case of each letter, the search will not find a match.\n"
              "@param text The text to search for. Must match exactly or no match will occur.\n"
              "@return No return value.\n"
              "@sa getRowText, getRowTextByID")
{
   // The script receives the result of the search as a number, in the same row positions that
   // getRowText and removeRow take.
   return object->findEntryByText(argv[2]);
}

ConsoleMethod(GuiTextListCtrl, setRowActive, void, 4, 4,
              "( row , active ) Use the setRowActive method to activate or deactivate the specified row.\n"
              "Row numbers start at 0. The row will not change visibly, but we can check if a selected row is active later to determine whether to respond or not to this selection.\n"
              "@param row The number of the list row to activate or deactivate.\n"
              "@param active A boolean value specifying whether this row is active or inactive.\n"
              "@return No return value.\n"
              "@sa isRowActive")
{
   // The first argument is passed as an entry id, which is what setEntryActive takes; it equals
   // the position only in lists whose ids were chosen that way.
   object->setEntryActive((U32)dAtoi(argv[2]), dAtob(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, isRowActive, bool, 3, 3,
              "( row ) Use the isRowActive method to determine if the specified row is active.\n"
              "Row numbers start at 0.\n"
              "@param row The row to check the active status for.\n"
              "@return Returns 1 if the row is active, or 0 if the row is inactive or the specified row is out of bounds.\n"
              "@sa setRowActive")
{
   // Looks the entry up by id, matching setRowActive, so the same number must be given to both.
   return object->isEntryActive((U32)dAtoi(argv[2]));
}
