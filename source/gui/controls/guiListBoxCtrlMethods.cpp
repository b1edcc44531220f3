// The list box's script methods.

#include "gui/controls/guiListBoxCtrl.h"

#include <cstring>
#include <string>

#include "console/console.h"

namespace
{
/// Three words as red, green and blue with alpha 1; false with the warning
/// for any other count. A word is a run of characters other than space, tab
/// and newline; blanks before, between and after words are skipped however
/// many there are.
bool parseItemColor(const char* text, ColorF& color)
{
   static const char* const kDelimiters = " \t\n";
   F32 rgb[3] = {0.0f, 0.0f, 0.0f};
   U32 words = 0;
   // Each round starts on a word: blanks are skipped first, then the word is measured, so leading,
   // repeated and trailing blanks add no empty words.
   for (const char* at = text + std::strspn(text, kDelimiters); *at; at += std::strspn(at, kDelimiters))
   {
      const size_t length = std::strcspn(at, kDelimiters);
      // Words past the third are counted but not stored, which keeps the index inside the array
      // and still lets the count show that there were too many. The word is copied so that the
      // number conversion gets it alone, with its own terminator.
      if (words < 3)
         rgb[words] = dAtof(std::string(at, length).c_str());
      words++;
      at += length;
   }
   // "1 0.5 0" gives three words and is accepted; "1 0.5" and "1 0.5 0 1" are refused, and the
   // caller's colour is left untouched.
   if (words != 3)
   {
      Con::warnf("GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!");
      return false;
   }
   color = ColorF(rgb[0], rgb[1], rgb[2], 1.0f);
   return true;
}
}

ConsoleMethod(GuiListBoxCtrl, setMultipleSelection, void, 3, 3,
              "(bool setMS) Set the MultipleSelection field.\n"
              "@return No return value.\n"
              "@note %listBox.setMultipleSelection([true/false])")
{
   // Only the mode changes; rows already selected stay selected.
   object->setMultipleSelection(dAtob(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, clearItems, void, 2, 2, "() Clears all the items in the listbox\n@return No return value.")
{
   // The selection goes with the items, and no "onUnSelect" is raised for them.
   object->clearItems();
}

ConsoleMethod(GuiListBoxCtrl, clearSelection, void, 2, 2,
              "() Sets all currently selected items to unselected\n@return No return value.")
{
   object->clearSelection();
}

ConsoleMethod(GuiListBoxCtrl, setSelected, void, 3, 4,
              "(S32 index, bool setting) Sets the item at the index specified to selected or not"
              "@param index The index of the item you wish to modify.\n"
              "@param setting A boolean value. True sets it as selected; false, not selected.\n"
              "@return No return value.")
{
   const S32 index = dAtoi(argv[2]);
   // Arguments start at argv[2], so an argc of 3 means that only the index was given, and the item
   // is then selected.
   if (argc < 4 || dAtob(argv[3]))
      object->addSelection(index);
   else
      object->removeSelection(index);
}

ConsoleMethod(GuiListBoxCtrl, getItemCount, S32, 2, 2, "()\n @return Returns the number of items in the list")
{
   return object->getItemCount();
}

ConsoleMethod(GuiListBoxCtrl, getSelCount, S32, 2, 2, "()\n @return Returns the number of items currently selected")
{
   return object->getSelCount();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItem, S32, 2, 2,
              "()\n @return Returns the selected items index or -1 if none. If multiple selections exist it returns "
              "the first selected item")
{
   // First means the lowest row, not the one selected earliest.
   return object->getSelectedItem();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItems, const char*, 2, 2,
              "()\n @return Returns a space delimited list of the selected items indexes in the list")
{
   // An empty selection is reported as the text "-1", so a script must test for it before treating
   // the words as rows.
   if (object->getSelCount() == 0)
      return "-1";
   if (object->getSelCount() == 1)
   {
      // 16 bytes hold the longest 32-bit number, 11 characters with its sign, and the terminator.
      char* ret = Con::getReturnBuffer(16);
      dSprintf(ret, 16, "%d", object->getSelectedItem());
      return ret;
   }
   Vector<S32> indices;
   object->getSelectedItems(indices);
   // Each index needs at most 11 characters and a space, 12 in all, with one byte more for the
   // terminator: two indices reserve 25 bytes.
   const U32 size = indices.size() * 12 + 1;
   char* ret = Con::getReturnBuffer(size);
   // Terminated at once, so the buffer is a valid string even if the loop adds nothing.
   ret[0] = 0;
   // The running length is where the next number goes and also reduces the room left. Rows 1 and 4
   // give "1 4 ", lowest first, and the space after the last number stays.
   U32 len = 0;
   for (U32 i = 0; i < indices.size(); i++)
      len += (U32)dSprintf(ret + len, size - len, "%d ", indices[i]);
   return ret;
}

ConsoleMethod(GuiListBoxCtrl, findItemText, S32, 3, 4,
              " (string itemText, bool caseSensitive) Find the item with the given text.\n"
              "@param itemText The text to search for.\n"
              "@param caseSensitive Sets whether or not to ignore text in the search.\n"
              "@return Returns index of item with matching text or -1 if none"
              "@note %listBox.findItemText( myItemText, [?caseSensitive - false] )")
{
   // Case is ignored unless the script passes a true second argument.
   return object->findItemText(argv[2], argc > 3 ? dAtob(argv[3]) : false);
}

ConsoleMethod(GuiListBoxCtrl, setCurSel, void, 3, 3,
              "(index) Sets the currently selected item at the specified index\n@return No return value.")
{
   // An index of -1 clears the selection; any other index outside the list only logs a warning.
   object->setCurSel(dAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, setCurSelRange, void, 3, 4,
              "(start,[stop]) Sets the current selection range fromindex start to stop.\n"
              "@param start The start of the selection range.\n"
              "@param stop The stopping point of the selection range. If no stop is specified it sets from start "
              "index to the end of the list\n"
              "@return No return value.")
{
   // The large default is clamped to the last row by setCurSelRange, so leaving out the stop
   // selects to the end in lists of up to a million rows.
   object->setCurSelRange(dAtoi(argv[2]), argc > 3 ? dAtoi(argv[3]) : 999999);
}

ConsoleMethod(GuiListBoxCtrl, addItem, void, 3, 4,
              "(text, [color]) Adds an item to the end of the list with an optional color\n"
              "@param text The object text.\n"
              "@param color Optional color setting.\n"
              "@return No return value.")
{
   // Without a colour argument the item is added with no colour box.
   if (argc < 4)
   {
      object->addItem(argv[2]);
      return;
   }
   ColorF color;
   // The colour is parsed before the item is made, so a malformed colour adds no item at all, not
   // an uncoloured one.
   if (parseItemColor(argv[3], color))
      object->addItemWithColor(argv[2], color);
}

ConsoleMethod(GuiListBoxCtrl, setItemColor, void, 4, 4,
              "(index, color) Sets the color of the item at given index.\n"
              "@param index The index of the item you wish to modify.\n"
              "@param color The color you wish to set the object to.\n"
              "@return No return value.")
{
   ColorF color;
   // A malformed colour leaves the item's present colour as it was.
   if (parseItemColor(argv[3], color))
      object->setItemColor(dAtoi(argv[2]), color);
}

ConsoleMethod(GuiListBoxCtrl, clearItemColor, void, 3, 3,
              "(index) Clears the color of the item at index.\n"
              "@param index The index of the item to modify.\n"
              "@return No return value.")
{
   object->clearItemColor(dAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, insertItem, void, 4, 4,
              "( text, index ) Inserts an item into the list at the specified index.\n"
              "@param text The desired object text.\n"
              "@param index The index to set the object at.\n"
              "@return Returns the index assigned or -1 on error")
{
   // The script gives the text first and the index second, the reverse of the method called here.
   // An index outside the list is clamped to its nearest end.
   object->insertItem(dAtoi(argv[3]), argv[2]);
}

ConsoleMethod(GuiListBoxCtrl, deleteItem, void, 3, 3,
              "(index) Deletes the item at the given index.\n"
              "@param index The index of the item to delete.\n"
              "@return No return value.")
{
   // The rows after the deleted one move up by one, so a script deleting several should go from
   // the highest index down: to remove 2 and 4, delete 4 first.
   object->deleteItem(dAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, getItemText, const char*, 3, 3,
              "(index) \n @return Returns the text of the item at the specified index")
{
   // An index outside the list gives an empty text and a warning, so a script cannot tell it from
   // an item whose text is empty.
   return object->getItemText(dAtoi(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, setItemText, void, 4, 4,
              "(index, newtext) Sets the item's text at the specified index\n"
              "@param index The index of the item to modify.\n"
              "@param newtext The new text to set to the object.\n"
              "@return No return value.")
{
   // Only the text is replaced; the item keeps its row, selection, colour and data.
   object->setItemText(dAtoi(argv[2]), argv[3]);
}
