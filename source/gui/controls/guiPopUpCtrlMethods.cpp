// The drop-down lists' script methods: GuiPopUpMenuCtrl and GuiPopUpMenuCtrlEx
// share the operations but keep their own usage texts and limits.

#include "gui/controls/guiPopUpCtrl.h"

#include "console/console.h"

namespace
{
/// "r g b" words: missing ones are 0, later ones ignored; alpha 255.
ColorI parseSchemeColor(const char* text)
{
   // Starts at zero, so a short string still yields a full colour: "255 128" becomes 255, 128, 0.
   S32 rgb[3] = {0, 0, 0};
   for (S32 i = 0; i < 3; i++)
   {
      // A run of spaces counts as one separator and leading spaces are skipped. A tab does not
      // separate: in "10\t20 30" the first word is "10\t20", which reads as 10, so the result is
      // 10, 30, 0.
      while (*text == ' ')
         text++;
      // At the end of the text the remaining channels keep their zeros, so an empty string gives
      // black.
      if (!*text)
         break;
      // The number ends at the first character that is not a digit, and the loop below then drops
      // the rest of the word. "12.7 40" therefore gives 12 and 40, not 12, 7 and 40.
      rgb[i] = dAtoi(text);
      while (*text && *text != ' ')
         text++;
   }
   // The casts keep the low eight bits and do not clamp: 256 becomes 0, 300 becomes 44 and -1
   // becomes 255. Callers that want a limit must apply it before building the string.
   return ColorI((U8)rgb[0], (U8)rgb[1], (U8)rgb[2], 255);
}
}

//---------------------------------------------------------------- GuiPopUpMenuCtrl

ConsoleMethod(GuiPopUpMenuCtrl, add, void, 4, 5,
              "( entryText , entryID [ , entryScheme ] ) Use the add method to add a new entry with text entryText, ID entryID, and using the scheme entryScheme.\n"
              "@param entryText Text to display in menu entry.\n"
              "@param entryID ID to assign to entry. This value may be 1 or greater.\n"
              "@param entryScheme An integer value representing the ID of an optional color scheme to be used for this entry.\n"
              "@return No return value.\n"
              "@sa addScheme, clear")
{
   // argv[0] and argv[1] hold the method name and the object, so script arguments begin at argv[2]
   // and the limits 4 and 5 mean two or three of them. The argc test must come before argv[4] is
   // read: with add("Low", 3) argc is 4 and scheme 0 is passed.
   object->addEntry(argv[2], dAtoi(argv[3]), argc > 4 ? (U32)dAtoi(argv[4]) : 0);
}

ConsoleMethod(GuiPopUpMenuCtrl, addScheme, void, 6, 6,
              "( entryScheme , fontColor , fontColorHL , fontColorSEL ) Use the addScheme method to create a new color scheme or to modify an existing one.\n"
              "An integer color vector contains three integer values, each between 0 and 255 and is organized in this order: " "\x93" "R G B" "\x94" ".\n"
              "@param entryScheme An integer value representing the ID of the scheme, between 1 and inf.\n"
              "@param fontColor A vector containing an integer representation of the menu entry's normal color.\n"
              "@param fontColorHL A vector containing an integer representation of the menu entry's highlighted color.\n"
              "@param fontColorSEL A vector containing an integer representation of the menu entry's selected color.\n"
              "@return No return value.\n"
              "@sa add")
{
   // The three colours are parsed into an array first because they arrive as consecutive
   // arguments: argv[3] is the normal colour, argv[4] the highlighted one and argv[5] the selected
   // one. That order must match the parameters of the core's addScheme.
   ColorI colors[3];
   for (S32 i = 0; i < 3; i++)
      colors[i] = parseSchemeColor(argv[3 + i]);
   // Scheme ids are unsigned, so a negative number wraps: -1 becomes 4294967295. An entry finds
   // its scheme only if add was given the same number.
   object->addScheme((U32)dAtoi(argv[2]), colors[0], colors[1], colors[2]);
}

ConsoleMethod(GuiPopUpMenuCtrl, setText, void, 3, 3,
              "( text ) Use the setText method to change the text displayed in the menu bar.\n"
              "Pass the NULL string (" "\x93" "\x94" ") to clear the menu bar text.\n"
              "@param text New text to display in the menu bar.\n"
              "@return No return value.\n"
              "@sa getText, replaceText")
{
   // The drop-down classes declare no setText of their own, so this reaches the inherited label.
   // It changes the words shown, while the choice of an entry is made through setSelected.
   object->setText(argv[2]);
}

ConsoleMethod(GuiPopUpMenuCtrl, getText, const char*, 2, 2,
              "() Use the getText method to get the text currently displayed in the menu bar.\n"
              "@return Returns the text in the menu bar or " "\x93" "\x94" " if no text is present.\n"
              "@sa getSelected, setText")
{
   // Answers with the label, which can differ from the chosen entry's text after a setText. Use
   // getSelected to learn which entry is chosen.
   return object->getText();
}

ConsoleMethod(GuiPopUpMenuCtrl, clear, void, 2, 2,
              "() Use the clear method to remove all entries and schemes from the menu.\n"
              "@return No return value.\n"
              "@sa add, addScheme")
{
   object->clear();
}

ConsoleMethod(GuiPopUpMenuCtrl, sort, void, 2, 2,
              "() Use the sort method to sort the menu in ascending order.\n"
              "This is a lexicographic sort, so number (1,2,3,...) will come before letters (a,b,c,...)\n"
              "@return No return value.")
{
   object->sort();
}

ConsoleMethod(GuiPopUpMenuCtrl, sortID, void, 2, 2,
              "() Sort the list by ID.\n"
              "@return No return value.")
{
   object->sortID();
}

ConsoleMethod(GuiPopUpMenuCtrl, forceOnAction, void, 2, 2,
              "() Use the forceOnAction method to force the onAction callback to be triggered.\n"
              "@return No return value.\n"
              "@sa forceClose, onAction (GUIControl callback)")
{
   // onAction is what opens the popup, by way of openPopup. A script run by the drop-down itself
   // can call this while mOpening or mClosing is set, the two states in which a further opening
   // would leave a stray popup on the canvas.
   object->onAction();
}

ConsoleMethod(GuiPopUpMenuCtrl, forceClose, void, 2, 2,
              "() Use the forceClose method to force the menu to close.\n"
              "This is useful for making menus that fold up after a short delay when the mouse leaves the menu area.\n"
              "@return No return value.\n"
              "@sa forceOnAction")
{
   // Uses the same virtual closePopUp as other closes, so a script that calls this must expect the
   // drop-down's command and callbacks to run before it gets control back.
   object->closePopUp();
}

ConsoleMethod(GuiPopUpMenuCtrl, getSelected, S32, 2, 2,
              "() Use the getSelected method to get the ID of the last selected entry.\n"
              "@return Returns the ID of the currently selected entry, or 0 meaning no menu was selected after the last menu open.")
{
   // Zero stands for no selection in the usage text, so an entry added with id 0 would look the
   // same to a script. Ids from 1 up keep the two cases apart.
   return object->getSelected();
}

ConsoleMethod(GuiPopUpMenuCtrl, setSelected, void, 3, 4,
              "(int id, [scriptCallback=true]) Set the object status as selected\n"
              "@param id The object's ID.\n"
              "@param scriptCallback Flag whether to notify\n"
              "@return No return value.")
{
   // The flag is optional and defaults to true. The argc test short-circuits, so argv[3] is not
   // touched when it was not passed: setSelected(5) notifies, setSelected(5, false) does not ask
   // for the callback.
   object->setSelected(dAtoi(argv[2]), argc < 4 || dAtob(argv[3]));
}

ConsoleMethod(GuiPopUpMenuCtrl, setFirstSelected, void, 2, 2,
              "() \n"
              "@return No return value.")
{
   object->setFirstSelected();
}

ConsoleMethod(GuiPopUpMenuCtrl, setNoneSelected, void, 2, 2,
              "() Deselects all popup menu controls\n"
              "@return No return value.")
{
   object->setNoneSelected();
}

ConsoleMethod(GuiPopUpMenuCtrl, getTextById, const char*, 3, 3,
              "( ID ) Use the getTextById method to get the text value for the menu item represented by ID.\n"
              "@param ID An integer value representing the ID of a menu item.\n"
              "@return Returns a string containing the menu item corresponding to ID, or a NULL string (" "\x93" "\x94" ") if no menu item has the specified ID.\n"
              "@sa add, getText")
{
   // Entry text is stored inside the elements of mEntries, which a later add or clear can move or
   // drop. The result is therefore passed through the console's return buffer instead of handing
   // the script a pointer into that storage.
   return Con::getReturnBuffer(object->getTextById(dAtoi(argv[2])));
}

ConsoleMethod(GuiPopUpMenuCtrl, setEnumContent, void, 4, 4,
              "(string class, string enum)This fills the popup with a classrep's field enumeration type info.\n"
              "\n"
              "More of a helper function than anything.   If console access to the field list is added, at least for the enumerated types, then this should go away..@param className The class name associated with this enum content.\n"
              "@param enumName The name of the enumerated entry to add to the menu. This value must match an enum string as exposed by the engine for the class. The menu item will have the same text as the enum string name, and the ID will be equal to the enumerated entries value.\n"
              "@return No return value")
{
   // The core receives the second argument as fieldName, so a script passes the name of a field of
   // the class, and the entries come from that field's enumeration.
   object->setEnumContent(argv[2], argv[3]);
}

ConsoleMethod(GuiPopUpMenuCtrl, findText, S32, 3, 3,
              "( text ) Use the findText method to locate the string text in the list of menu items. It will return the ID of the first entry found.\n"
              "This is an exact match, so if the menu item is " "\x93" "Wexa" "\x94" " and you search for " "\x93" "Wex" "\x94" ", or " "\x93" "wexa', or any other variation that does not match the entire menu item and the case of each letter, the search will not find a match\n"
              "@param text A string containing the text to search for.\n"
              "@return Returns an integer value representing the ID of the menu item, or -1 if the text was not found.")
{
   return object->findText(argv[2]);
}

ConsoleMethod(GuiPopUpMenuCtrl, size, S32, 2, 2,
              "() Get the size of the menu, ie the number of entries in it.\n"
              "@return The numbers of entries as an integer.")
{
   return object->getNumEntries();
}

ConsoleMethod(GuiPopUpMenuCtrl, replaceText, void, 3, 3,
              "( enable ) Use the replaceText method to enable the updating of the menu bar text when a menu item is selected.\n"
              "This does not prevent changing the menu bar text with setText.\n"
              "@param enable A boolean value enabling or disabling the automatic updating of the menu bar text when a selection is made.\n"
              "@return No return value.\n"
              "@sa getText, setText")
{
   // Only the number counts: 1 or 2 enables, 0 disables. The quoted word "true" has no leading
   // digits, reads as 0 and so disables, whereas setSelected parses its flag with dAtob.
   object->replaceText(dAtoi(argv[2]) != 0);
}

//---------------------------------------------------------------- GuiPopUpMenuCtrlEx

ConsoleMethod(GuiPopUpMenuCtrlEx, add, void, 4, 5,
              "(string name, int idNum, int scheme=0) Adds a new pop up menu control\n"
              "@param name The control's name\n"
              "@param idNum The control's ID\n"
              "@param scheme The selected scheme (default 0)\n"
              "@return No Return Value")
{
   // An id of -1 is reserved here: add("Low", -1) makes exactly the same core call as
   // addCategory("Low") and the row is drawn as a category.
   object->addEntry(argv[2], dAtoi(argv[3]), argc > 4 ? (U32)dAtoi(argv[4]) : 0);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, addCategory, void, 3, 3,
              "(string text) Adds the given category to the list\n"
              "@param text The category to add\n"
              "@return No return value.")
{
   // A category is an ordinary entry marked by the id -1, which the row drawing tests for. It
   // holds no link to the entries it heads, so the order of calls does the grouping:
   // addCategory("Size"), then add("Small", 1), then add("Large", 2).
   object->addEntry(argv[2], -1, 0);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, addScheme, void, 6, 6,
              "(int id, ColorI fontColor, ColorI fontColorHL, ColorI fontColorSEL) Adds the defined scheme\n"
              "@param id The object id of the scheme.\n"
              "@param fontcolor The desired color of the font.\n"
              "@param fontColorHL The desired color on highlight.\n"
              "@param fontColorSEL The desired color on select.\n"
              "@return No return value.")
{
   ColorI colors[3];
   // Same layout as in the plain drop-down: argv[3] to argv[5] are the normal, highlighted and
   // selected colours, each parsed from its own "r g b" string.
   for (S32 i = 0; i < 3; i++)
      colors[i] = parseSchemeColor(argv[3 + i]);
   object->addScheme((U32)dAtoi(argv[2]), colors[0], colors[1], colors[2]);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setText, void, 3, 3,
              "(string text) Set control text to given string.\n"
              "@param text The desired text.\n"
              "@return No return vlaue.")
{
   object->setText(argv[2]);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, getText, const char*, 2, 2,
              "()\n"
              " @return Returns the control's text")
{
   return object->getText();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, clear, void, 2, 2,
              "() Clear the popup list.\n"
              "@return No return value.")
{
   object->clear();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, sort, void, 2, 2,
              "() Sort the list alphabetically.\n"
              "@return No return value.")
{
   object->sort();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, sortID, void, 2, 2,
              "() Sort the list by ID.\n"
              "@return No return value.")
{
   object->sortID();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, forceOnAction, void, 2, 2,
              "")
{
   // Shares the core's opening path with the plain class, so the same caution applies to calls
   // from the drop-down's own callbacks.
   object->onAction();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, forceClose, void, 2, 2,
              "")
{
   object->closePopUp();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, getSelected, S32, 2, 2,
              "")
{
   return object->getSelected();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setSelected, void, 3, 3,
              "(int id)")
{
   // This class accepts the id alone, so the callback is always requested. A script cannot ask for
   // a silent selection here as it can with GuiPopUpMenuCtrl.
   object->setSelected(dAtoi(argv[2]), true);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setFirstSelected, void, 2, 2,
              "")
{
   object->setFirstSelected();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setNoneSelected, void, 2, 2,
              "")
{
   object->setNoneSelected();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, getTextById, const char*, 3, 3,
              "(int id)")
{
   // Categories all share the id -1, so an id lookup cannot single out one of them. The return
   // buffer is used for the same reason as in the plain class.
   return Con::getReturnBuffer(object->getTextById(dAtoi(argv[2])));
}

ConsoleMethod(GuiPopUpMenuCtrlEx, setEnumContent, void, 4, 4,
              "(string class, string enum)This fills the popup with a classrep's field enumeration type info.\n"
              "\n"
              "More of a helper function than anything.   If console access to the field list is added, at least for the enumerated types, then this should go away..")
{
   object->setEnumContent(argv[2], argv[3]);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, findText, S32, 3, 3,
              "(string text)Returns the position of the first entry containing the specified text.")
{
   // Runs the same core search as the plain drop-down, so both classes answer with the same number
   // for the same entries.
   return object->findText(argv[2]);
}

ConsoleMethod(GuiPopUpMenuCtrlEx, size, S32, 2, 2,
              "Get the size of the menu - the number of entries in it.")
{
   // Category rows are entries too and are counted: two categories with three choices each give 8,
   // not 6.
   return object->getNumEntries();
}

ConsoleMethod(GuiPopUpMenuCtrlEx, replaceText, void, 3, 3,
              "(bool doReplaceText)")
{
   // Parsed as a number, as in the plain class: any non-zero value enables.
   object->replaceText(dAtoi(argv[2]) != 0);
}
