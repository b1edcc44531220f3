// The tree view's script methods.

#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "console/simSet.h"

// Script wrappers around the control's own methods. The two numbers after the return type bound
// argc, which counts the method name and the object as well, so "3, 3" means exactly one script
// argument, found in argv[2]. Arguments arrive as strings; item ids go through dAtoi, so text that
// is not a number becomes id 0.
ConsoleMethod(GuiTreeViewCtrl, findItemByName, S32, 3, 3,
              "(name) Find item by name\n"
              "@param name The name of the desired object.\n"
              "@return Returns the ID of the object, or -1 on failure (not found).")
{
   return object->findItemByName(argv[2]);
}

// Parent and name are required and the other four may be left off from the right. A call with
// parent, name and value has argc 5: value comes from argv[4], icon becomes "" and both image
// numbers become 0.
ConsoleMethod(GuiTreeViewCtrl, insertItem, S32, 4, 8,
              "(TreeItemId parent, name, value, icon, normalImage=0, expandedImage=0) Adds item to tree control.\n"
              "@param parent The new item's parent.\n"
              "@param name The name of the new item.\n"
              "@param value The new item's value.\n"
              "@param icon The new item's icon\n"
              "@return Returns the new item's ID.")
{
   const char* value = argc > 4 ? argv[4] : "";
   const char* icon = argc > 5 ? argv[5] : "";
   // The images are narrowed to S16, so a number outside -32768 to 32767 does not survive the
   // cast.
   const S16 normalImage = argc > 6 ? (S16)dAtoi(argv[6]) : 0;
   const S16 expandedImage = argc > 7 ? (S16)dAtoi(argv[7]) : 0;
   return object->insertItem(dAtoi(argv[2]), argv[3], value, icon, normalImage, expandedImage);
}

// Called without an argument this locks; unlocking takes an explicit false.
ConsoleMethod(GuiTreeViewCtrl, lockSelection, void, 2, 3,
              "([bool lock]) Set whether the selection is to be locked."
              "@param lock Boolean flag for whether or not the current selected object should be locked\n"
              "@return No return value.")
{
   object->lockSelection(argc > 2 ? dAtob(argv[2]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, clearSelection, void, 2, 2,
              "() Clear selection\n"
              "@return No return value.")
{
   object->clearSelection();
}

ConsoleMethod(GuiTreeViewCtrl, deleteSelection, void, 2, 2,
              "() Delete all selected items.\n"
              "@return No return value.\n")
{
   object->deleteSelection();
}

// The control's addSelection reports success as a bool, which onMouseDown relies on, but the
// result is dropped here. A script that needs an answer can use selectItem.
ConsoleMethod(GuiTreeViewCtrl, addSelection, void, 3, 3,
              "(string ID) Select an item"
              "@param ID The ID of the item to select.\n"
              "@return No return value.")
{
   object->addSelection(dAtoi(argv[2]));
}

// Matches on the child's value, not its name. An unknown parent id or a value without a match
// leaves the selection as it is, without any message.
ConsoleMethod(GuiTreeViewCtrl, addChildSelectionByValue, void, 4, 4, "(TreeItemId parent, value)")
{
   GuiTreeViewCtrl::Item* parent = object->getItem(dAtoi(argv[2]));
   GuiTreeViewCtrl::Item* child = parent ? parent->findChildByValue(argv[3]) : nullptr;
   if (child)
      object->addSelection(child->mId);
}

ConsoleMethod(GuiTreeViewCtrl, removeSelection, void, 3, 3,
              "(string ID) Deselects given item.\n"
              "@param ID The ID of the item to deselect.\n"
              "@return No return value.")
{
   object->removeSelection(dAtoi(argv[2]));
}

// Mirror of addChildSelectionByValue, with the same silent result when the parent or the child is
// not found.
ConsoleMethod(GuiTreeViewCtrl, removeChildSelectionByValue, void, 4, 4,
              "removeChildSelectionByValue(TreeItemId parent, value)")
{
   GuiTreeViewCtrl::Item* parent = object->getItem(dAtoi(argv[2]));
   GuiTreeViewCtrl::Item* child = parent ? parent->findChildByValue(argv[3]) : nullptr;
   if (child)
      object->removeSelection(child->mId);
}

// One entry point for both directions: selectItem(5) selects item 5 and selectItem(5, false)
// deselects it.
ConsoleMethod(GuiTreeViewCtrl, selectItem, bool, 3, 4, "(TreeItemId item, [bool select=true]) Selects item.")
{
   return object->setItemSelected(dAtoi(argv[2]), argc > 3 ? dAtob(argv[3]) : true);
}

// Also works both ways: without the second argument the item is expanded, with false it is
// collapsed. The selection is not the subject of this call.
ConsoleMethod(GuiTreeViewCtrl, expandItem, bool, 3, 4, "(TreeItemId item, [bool expand=true]) Deselects item")
{
   return object->setItemExpanded(dAtoi(argv[2]), argc > 3 ? dAtob(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisible, void, 3, 3,
              "(TreeItemId item) Make the given item visible.\n"
              "@param ID of the desired item.\n"
              "@return No return value.")
{
   object->scrollVisible(dAtoi(argv[2]));
}

// The string reaches the control as it is, so the built-in default list, which is chosen by a null
// pointer, cannot be requested from here. An empty string fills no slot and leaves the icon table
// unchanged.
ConsoleMethod(GuiTreeViewCtrl, buildIconTable, bool, 3, 3,
              "(string icons) Icons should be designated by the bitmap/png file names (minus the file extensions) "
              "and separated by colons (:). This list should be synchronized with the Icons enum.\n"
              "@param icons The list of icons to add sepated by colons.\n"
              "@return Returns true on success, false otherwise.")
{
   return object->buildIconTable(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, open, void, 3, 4,
              "(SimSet obj, bool okToEdit=true) Set the root of the tree view to the specified object, or to the "
              "root set.")
{
   SimSet* set = nullptr;
   // An argument that does not resolve to a SimSet is not an error: the tree then shows the root
   // group.
   if (!Sim::findObject(argv[2], set) || !set)
      set = Sim::getRootGroup();
   object->inspectObject(set, argc > 3 ? dAtob(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, getItemText, const char*, 3, 3, "(TreeItemId item)")
{
   return object->getItemText(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getItemValue, const char*, 3, 3, "(TreeItemId item)")
{
   return object->getItemValue(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, editItem, bool, 5, 5, "(TreeItemId item, string newText, string newValue)")
{
   return object->editItem(dAtoi(argv[2]), argv[3], argv[4]);
}

ConsoleMethod(GuiTreeViewCtrl, removeItem, bool, 3, 3, "(TreeItemId item)")
{
   return object->removeItem(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeAllChildren, void, 3, 3, "removeAllChildren(TreeItemId parent)")
{
   object->removeAllChildren(dAtoi(argv[2]));
}

// Id 0 stands for the whole tree here, not for one item.
ConsoleMethod(GuiTreeViewCtrl, clear, void, 2, 2, "() - empty tree")
{
   object->removeItem(0);
}

// Returns 0 for an empty tree. Together with getChild and getNextSibling this is the starting
// point for walking the tree from script.
ConsoleMethod(GuiTreeViewCtrl, getFirstRootItem, S32, 2, 2, "Get id for root item.")
{
   GuiTreeViewCtrl::Item* root = object->getRootItem();
   return root ? root->mId : 0;
}

ConsoleMethod(GuiTreeViewCtrl, getChild, S32, 3, 3, "(TreeItemId item)")
{
   return object->getChildItem(dAtoi(argv[2]));
}

// The flag must be given from script, while the control's own code also calls the method without
// an argument.
ConsoleMethod(GuiTreeViewCtrl, buildVisibleTree, void, 3, 3, "Build the visible tree")
{
   object->buildVisibleTree(dAtob(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getParent, S32, 3, 3, "(TreeItemId item)")
{
   return object->getParentItem(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getNextSibling, S32, 3, 3, "(TreeItemId item)")
{
   return object->getNextSiblingItem(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getPrevSibling, S32, 3, 3, "(TreeItemId item)")
{
   return object->getPrevSiblingItem(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getItemCount, S32, 2, 2, "() @return Returns the number of items in control")
{
   return object->getItemCount();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItem, S32, 2, 2, "() @return Returns the ID of the selected item.")
{
   return object->getSelectedItemId();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedObject, S32, 2, 2,
              "() @return Returns the currently selected simObject in inspector mode or -1")
{
   return object->getSelectedObjectId();
}

ConsoleMethod(GuiTreeViewCtrl, moveItemUp, void, 3, 3, "(TreeItemId item)")
{
   object->moveItemUp(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemsCount, S32, 2, 2, "")
{
   return object->getSelectedItemsCount();
}

// The Alt+Down key reaches a similar result differently: keyRestructure moves the next sibling up
// instead of calling moveItemDown.
ConsoleMethod(GuiTreeViewCtrl, moveItemDown, void, 3, 3, "(TreeItemId item)")
{
   object->moveItemDown(dAtoi(argv[2]));
}

// The count "4, 4" makes the delimiter a required argument; pass "" to join the texts with nothing
// between them.
ConsoleMethod(GuiTreeViewCtrl, getTextToRoot, const char*, 4, 4,
              "(TreeItemId item,Delimiter=none) gets the text from the current node to the root, concatenating at "
              "each branch upward, with a specified delimiter optionally")
{
   if (argc < 4)
   {
      Con::warnf("GuiTreeViewCtrl::getTextToRoot - Invalid number of arguments!");
      return "";
   }
   return object->getTextToRoot(dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemList, const char*, 2, 2,
              "returns a space seperated list of mulitple item ids")
{
   // The size is handed on with the buffer so that the writer knows its limit. With four-digit ids
   // and a space after each, 1024 bytes hold about 200 items. The buffer belongs to the console,
   // so it must not be freed here.
   const U32 size = 1024;
   char* buffer = Con::getReturnBuffer(size);
   object->getSelectedItemList(buffer, size);
   return buffer;
}

// Object ids and tree item ids are separate numbers: this takes the first kind and returns the
// second, which the other item methods expect.
ConsoleMethod(GuiTreeViewCtrl, findItemByObjectId, S32, 3, 3, "(find item by object id and returns the mId)")
{
   return object->findItemByObjectId(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisibleByObjectId, S32, 3, 3,
              "(show item by object id. returns true if sucessful.)")
{
   // The method is declared S32, so the bool is turned into 1 or 0 for the script.
   return object->scrollVisibleByObjectId(dAtoi(argv[2])) ? 1 : 0;
}
