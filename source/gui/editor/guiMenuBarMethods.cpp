// The menu bar's console methods. Menu and item arguments are ids when
// they begin with a decimal digit, else texts compared without case.

#include "gui/editor/guiMenuBar.h"

#include "console/console.h"

namespace
{
/// The accelerator and check group of an add, from their optional arguments.
const char* optionalText(S32 argc, const char** argv, S32 index)
{
   // Indices count the whole argument array, where 0 is the method name and 1 the object, so index
   // 5 exists only from argc 6 on. An argument left out gives an empty text, which the bar takes
   // as no accelerator.
   return argc > index ? argv[index] : "";
}

S32 optionalGroup(S32 argc, const char** argv, S32 index)
{
   // Left out, the group is -1, which setItemChecked treats as no group. An empty text passed
   // explicitly converts to 0 instead, and that is a real group.
   return argc > index ? dAtoi(argv[index]) : -1;
}

/// The menu and item named by arguments 2 and 3, with the errors of `method`.
bool findMenuAndItem(GuiMenuBar* bar, const char** argv, const char* method, GuiMenuBar::Menu*& menu,
                     GuiMenuBar::MenuItem*& item)
{
   // Stops at the first look-up that fails, so one call logs one error. The item is left unset
   // when the menu is missing, so callers may use the two results only after true.
   menu = bar->findMenu(argv[2]);
   if (!menu)
   {
      Con::errorf("Cannot find menu %s for %s.", argv[2], method);
      return false;
   }
   item = bar->findMenuItem(menu, argv[3]);
   if (!item)
   {
      Con::errorf("Cannot find menu item %s for %s.", argv[3], method);
      return false;
   }
   return true;
}
}

ConsoleMethod(GuiMenuBar, clearMenus, void, 2, 2,
              "() Clears all menus and sub-menus from the menu bar.\n"
              "@return No return value")
{
   // Each menu goes through the bar's removeMenu, which closes an open popup before the menu is
   // freed.
   object->clearMenus();
}

ConsoleMethod(GuiMenuBar, setMenuMargins, void, 5, 5,
              "(S32 horizontalMargin, S32 verticalMargin, S32 bitmapToTextSpacing) Sets the menu rendering margins: horizontal, vertical, bitmap spacing.")
{
   object->setMargins(dAtoi(argv[2]), dAtoi(argv[3]), dAtoi(argv[4]));
}

ConsoleMethod(GuiMenuBar, addMenu, void, 4, 4,
              "( menuName , menuID ) Adds a new menu to the menu bar.\n"
              "@param menuName The text (name) of the new menu entry.\n"
              "@param menuID The ID of the new menu entry.\n"
              "@return No return value")
{
   // A text such as "3D View" could not be looked up again, as findMenu would read it as id 3. It
   // is refused here, before a menu is made.
   if (GuiMenuBar::isIdArgument(argv[2]))
   {
      Con::errorf("Cannot add menu %s (id = %s).  First character of a menu's text cannot be a digit.", argv[2],
                  argv[3]);
      return;
   }
   // The id is not checked against those already used; for a repeated id, look-ups return the menu
   // added first.
   object->addMenu(argv[2], (U32)dAtoi(argv[3]));
}

ConsoleMethod(GuiMenuBar, addMenuItem, void, 5, 7,
              "( menuID | menuName , menuItemName , menuItemID , [ accelerator ] , [ checkGroup ] ) Adds a sub-menu entry to the specified menu.\n"
              "@param menuID The ID of the menu.\n"
              "@param menuName The text (name) of the menu.\n"
              "@param menuItemID The ID of the menu item.\n"
              "@param menuItemName The text (name) of the menu item.\n"
              "@param accelerator A boolean value. If set to true, the sub-menu entry is checked, otherwise it is unchecked.\n"
              "@param checkGroup The check group this item should belong to, if any.\n"
              "@return No return value")
{
   // Item look-ups follow the same digit rule as menus, so the text is checked before the menu is
   // even searched for.
   if (GuiMenuBar::isIdArgument(argv[3]))
   {
      Con::errorf("Cannot add menu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                  argv[3], argv[4]);
      return;
   }
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::errorf("Cannot find menu %s for addMenuItem.", argv[2]);
      return;
   }
   // The counts 5 to 7 include the method name and object: three arguments are required and two
   // may follow. The accelerator is kept as a key description, which buildAcceleratorMap later
   // hands to ActionMap. An item text starting with a dash becomes a separator.
   object->addMenuItem(menu, argv[3], (U32)dAtoi(argv[4]), optionalText(argc, argv, 5),
                       optionalGroup(argc, argv, 6));
}

ConsoleMethod(GuiMenuBar, setMenuItemEnable, void, 5, 5,
              "( menuID | menuName , menuItemID | menuItemName , enabled ) Sets the menu item to enabled or disabled.\n"
              "@param menuID The ID of the menu.\n"
              "@param menuName The text (name) of the menu.\n"
              "@param menuItemID The ID of the menu item.\n"
              "@param menuItemName The text (name) of the menu item.\n"
              "@param enabled A boolean value. If set to true, the sub-menu entry is enabled, otherwise it is disabled.\n"
              "@return No return value")
{
   GuiMenuBar::Menu* menu;
   GuiMenuBar::MenuItem* item;
   // The flag is written straight to the item. Titles do not depend on it, so no new layout is
   // asked for.
   if (findMenuAndItem(object, argv, "setMenuItemEnable", menu, item))
      item->enabled = dAtob(argv[4]);
}

ConsoleMethod(GuiMenuBar, setCheckmarkBitmapIndex, void, 3, 3,
              "(S32 bitmapindex) - sets the menu bitmap index for the check mark image.\n"
              "@return No Return Value.")
{
   // Items already checked keep the earlier index, and the group rule then no longer recognises
   // them as checked. The index should therefore be chosen before any item is checked.
   object->setCheckmarkBitmapIndex(dAtoi(argv[2]));
}

ConsoleMethod(GuiMenuBar, setMenuItemChecked, void, 5, 5,
              "( menuID | menuName , menuItemID | menuItemName , checked ) Sets the menu item bitmap to a check mark, which must be the first element in the bitmap array. Any other menu items in the menu with the same check group become unchecked if they are checked.\n"
              "@param menuID The ID of the menu.\n"
              "@param menuName The text (name) of the menu.\n"
              "@param menuItemID The ID of the menu item.\n"
              "@param menuItemName The text (name) of the menu item.\n"
              "@param checked A boolean value. If set to true, the sub-menu entry is checked, otherwise it is unchecked.\n"
              "@return No return value")
{
   GuiMenuBar::Menu* menu;
   GuiMenuBar::MenuItem* item;
   // The group is searched in this menu's own items only. The same group number in another menu,
   // or among submenu items, is a separate group.
   if (findMenuAndItem(object, argv, "setMenuItemChecked", menu, item))
      object->setItemChecked(menu->firstMenuItem, item, dAtob(argv[4]));
}

ConsoleMethod(GuiMenuBar, setMenuText, void, 4, 4,
              "( menuID | menuName , newMenuText ) Sets the text of the specified menu to the new string.\n"
              "@param menuID The ID of the menu.\n"
              "@param menuName The text (name) of the menu.\n"
              "@param newMenuText The new text to give the menu entry.\n"
              "@return No return value")
{
   // Renaming obeys the same rule as adding: a text beginning with a digit would leave the menu
   // reachable by its id alone.
   if (GuiMenuBar::isIdArgument(argv[3]))
   {
      Con::errorf("Cannot name menu %s to %s.  First character of a menu's text cannot be a digit.", argv[2],
                  argv[3]);
      return;
   }
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::errorf("Cannot find menu %s for setMenuText.", argv[2]);
      return;
   }
   // A new text changes the title's width and moves every visible title to its right, so the bar
   // marks its layout dirty.
   object->setMenuText(menu, argv[3]);
}

ConsoleMethod(GuiMenuBar, setMenuBitmapIndex, void, 6, 6,
              "(string menu, S32 bitmapindex, bool bitmaponly, bool drawborder) Sets the bitmap index for the menu and toggles rendering only the bitmap.\n"
              "@return No return value.")
{
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::errorf("Cannot find menu %s for setMenuBitmapIndex.", argv[2]);
      return;
   }
   // The index counts groups of three images, not single images. With -1, or a group not wholly in
   // the profile's array, the title is laid out and drawn as text, even when bitmap-only is set.
   object->setMenuBitmap(menu, dAtoi(argv[3]), dAtob(argv[4]), dAtob(argv[5]));
}

ConsoleMethod(GuiMenuBar, setMenuVisible, void, 4, 4,
              "( menuID | menuName , visible ) Use the setMenuVisible method to enable or disable the visibility of a specific menu entry.\n"
              "@param menuID The ID of the menu.\n"
              "@param menuName The text (name) of the menu.\n"
              "@param visible A boolean value. If set to true, this menu entry will be shown, otherwise it will be hidden.\n"
              "@return No return value")
{
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::errorf("Cannot find menu %s for setMenuVisible.", argv[2]);
      return;
   }
   // A hidden menu takes up no room on the bar, is missed by the pointer and is skipped by
   // accelerator keys. Its items are kept and return with it.
   object->setMenuVisible(menu, dAtob(argv[3]));
}

ConsoleMethod(GuiMenuBar, setMenuItemText, void, 5, 5,
              "( menuID | menuName , menuItemID | menuItemName , newMenuItemText ) Sets the text of the specified menu item to the new string.\n"
              "@param menuID The ID of the menu.\n"
              "@param menuName The text (name) of the menu.\n"
              "@param menuItemID The ID of the menu item.\n"
              "@param menuItemName The text (name) of the menu item.\n"
              "@param newMenuItemText The new text for the specified sub-menu entry.\n"
              "@return No return value")
{
   // The new text is tested before the look-ups, so a refused name logs this error alone, even
   // when the menu does not exist either.
   if (GuiMenuBar::isIdArgument(argv[4]))
   {
      Con::errorf("Cannot name menu item %s to %s.  First character of a menu item's text cannot be a digit.",
                  argv[3], argv[4]);
      return;
   }
   GuiMenuBar::Menu* menu;
   GuiMenuBar::MenuItem* item;
   // Only the text changes; id, accelerator, check group and enabled state stay. A later look-up
   // by text has to use the new one.
   if (findMenuAndItem(object, argv, "setMenuItemText", menu, item))
      object->setItemText(item, argv[4]);
}

ConsoleMethod(GuiMenuBar, setMenuItemVisible, void, 5, 5,
              "( menuID | menuName, menuItemID | menuItemName, visible ) Use the setMenuItemVisible method to enable or disable the visibility of a specific sub-menu entry.\n"
              "@param menuID The ID of the menu.\n"
              "@param menuName The text (name) of the menu.\n"
              "@param menuItemID The ID of the menu item.\n"
              "@param menuItemName The text (name) of the menu item.\n"
              "@param visible A boolean value. If set to true, this sub-menu entry will be shown, otherwise it will be hidden.\n"
              "@return No return value")
{
   GuiMenuBar::Menu* menu;
   GuiMenuBar::MenuItem* item;
   // visibleItem leaves hidden items out when it counts popup rows. The accelerator of a hidden
   // item still triggers "onMenuSelect", but the item is chosen only if it is visible once that
   // callback returns, so the script can show it in time.
   if (findMenuAndItem(object, argv, "setMenuItemVisible", menu, item))
      item->visible = dAtob(argv[4]);
}

ConsoleMethod(GuiMenuBar, setMenuItemBitmap, void, 5, 5,
              "( menuID | menuName , menuItemID | menuItemName , bitmapIndex ) Sets the specified menu item bitmap index in the bitmap array. Setting the item's index to -1 will remove any bitmap.\n"
              "@param menuID The ID of the menu.\n"
              "@param menuName The text (name) of the menu.\n"
              "@param menuItemID The ID of the menu item.\n"
              "@param menuItemName The text (name) of the menu item.\n"
              "@param bitMapIndex An integer value specifying the row of bitmap entries to use for sub-menu entry.\n"
              "@return No return value")
{
   GuiMenuBar::Menu* menu;
   GuiMenuBar::MenuItem* item;
   // The check mark is an ordinary bitmap index, so this also affects checking: writing that index
   // makes the item count as checked in its group, and writing another one removes the check.
   if (findMenuAndItem(object, argv, "setMenuItemBitmap", menu, item))
      item->bitmapIndex = dAtoi(argv[4]);
}

ConsoleMethod(GuiMenuBar, removeMenuItem, void, 4, 4,
              "( menuID | menuName , menuItemID | menuItemName ) Removes the specified menu item from the menu.\n"
              "@param menuID The ID of the menu.\n"
              "@param menuName The text (name) of the menu.\n"
              "@param menuItemID The ID of the menu item.\n"
              "@param menuItemName The text (name) of the menu item.\n"
              "@return No return value")
{
   GuiMenuBar::Menu* menu;
   GuiMenuBar::MenuItem* item;
   // An open popup that may show the item closes first with nothing chosen. Any submenu items
   // below it are deleted along with it.
   if (findMenuAndItem(object, argv, "removeMenuItem", menu, item))
      object->removeMenuItem(menu, item);
}

// Deletes the items one by one through removeMenuItem, so a popup showing them closes first. The
// menu keeps its title and can be filled again.
ConsoleMethod(GuiMenuBar, clearMenuItems, void, 3, 3,
              "( menuID | menuName ) Removes all the sub-menu items from the specified menu.\n"
              "@param menuID The ID of the menu.\n"
              "@param menuName The text (name) of the menu.\n"
              "@return No return value")
{
   // An unknown menu is not an error here.
   if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
      object->clearMenuItems(menu);
}

// Goes through emptyMenu rather than the bar's own removeMenu, so the menu's id and text stay
// valid for later calls. Compared with clearMenuItems it also marks the layout dirty, which makes
// the next pre-render forget the pressed and hovered menus.
ConsoleMethod(GuiMenuBar, removeMenu, void, 3, 3,
              "( menuID | menuName ) Removes the specified menu from the menu bar.\n"
              "@param menuID The ID of the menu.\n"
              "@param menuName The text (name) of the menu.\n"
              "@param menuItemID The ID of the menu item.\n"
              "@param menuItemName The text (name) of the menu item.\n"
              "@param checked A boolean value. If set to true, the sub-menu entry is checked, otherwise it is unchecked.\n"
              "@return No return value")
{
   // Empties the menu; its title stays on the bar. An unknown menu is not
   // an error here.
   if (GuiMenuBar::Menu* menu = object->findMenu(argv[2]))
      object->emptyMenu(menu);
}

ConsoleMethod(GuiMenuBar, setMenuItemSubmenuState, void, 5, 5,
              "(string menu, string menuItem, bool isSubmenu) Sets the given menu item to be a submenu\n"
              "@param menu The menu where the sub menu is located.\n"
              "@param menuItem The menu item to set as a sub menu.\n"
              "@param inSubmenu A boolean value signifying whether or not it is a submenu.\n"
              "@return No return value.")
{
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::errorf("Cannot find menu %s for setMenuItemSubmenuState.", argv[2]);
      return;
   }
   GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
   if (!item)
   {
      Con::errorf("Cannot find menuitem %s for setMenuItemSubmenuState.", argv[3]);
      return;
   }
   // This has to be switched on before addSubmenuItem will accept the item. Switching it off keeps
   // the submenu items but hides them from look-ups; switching it on again brings them back.
   object->setSubmenuState(menu, item, dAtob(argv[4]));
}

ConsoleMethod(GuiMenuBar, addSubmenuItem, void, 6, 8,
              "(string menu, string menuItem, string submenuItemText, int submenuItemId, string accelerator = NULL, int checkGroup = -1) Adds a menu item to the specified menu.  The menu argument can be either the text of a menu or its id.")
{
   // The submenu text is argument 4 here, after the menu and its holder, and follows the same
   // digit rule as other item texts.
   if (GuiMenuBar::isIdArgument(argv[4]))
   {
      Con::errorf("Cannot add submenu item %s (id = %s).  First character of a menu item's text cannot be a digit.",
                  argv[4], argv[5]);
      return;
   }
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::errorf("Cannot find menu %s for addMenuItem.", argv[2]);
      return;
   }
   GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
   if (!item)
   {
      Con::errorf("Cannot find menuitem %s for addSubmenuItem.", argv[3]);
      return;
   }
   // The optional arguments sit one place further on than in addMenuItem, because the holder is
   // named as well. If the holder does not carry the submenu flag, the bar logs an error and adds
   // nothing.
   object->addSubmenuItem(menu, item, argv[4], (U32)dAtoi(argv[5]), optionalText(argc, argv, 6),
                          optionalGroup(argc, argv, 7));
}

ConsoleMethod(GuiMenuBar, clearSubmenuItems, void, 4, 4,
              "(string menu, string menuItem) Removes all the menu items from the specified submenu.\n"
              "@return No return value.")
{
   GuiMenuBar::Menu* menu = object->findMenu(argv[2]);
   if (!menu)
   {
      Con::errorf("Cannot find menu %s for clearSubmenuItems.", argv[2]);
      return;
   }
   GuiMenuBar::MenuItem* item = object->findMenuItem(menu, argv[3]);
   if (!item)
   {
      Con::errorf("Cannot find menuitem %s for clearSubmenuItems.", argv[3]);
      return;
   }
   // The holder itself stays and keeps its submenu flag, so new items can be added at once.
   // Without the flag the bar logs an error and deletes nothing.
   object->clearSubmenuItems(item);
}

ConsoleMethod(GuiMenuBar, setSubmenuItemChecked, void, 6, 6,
              "(string menu, string menuItem, string submenuItemText, bool checked) Sets the menu item bitmap to a check mark, which by default is the first element in the bitmap array (although this may be changed with setCheckmarkBitmapIndex()).  Any other menu items in the menu with the same check group become unchecked if they are checked.")
{
   GuiMenuBar::Menu* menu;
   GuiMenuBar::MenuItem* item;
   // The holder is looked up on its own first, so a wrong menu or item gets its own error. The
   // holder is also needed below for its list of submenu items.
   if (!findMenuAndItem(object, argv, "setSubmenuItemChecked", menu, item))
      return;
   // The form of the holder argument decides how the submenu argument is read. "5" with "7" looks
   // for id 7, but a holder given by text makes "7" a text too, which addSubmenuItem would have
   // refused. A holder without the submenu flag finds nothing either.
   GuiMenuBar::MenuItem* submenuItem = object->findSubmenuItem(menu, argv[3], argv[4]);
   if (!submenuItem)
   {
      Con::errorf("Cannot find submenu item %s for setSubmenuItemChecked.", argv[4]);
      return;
   }
   // The holder's own list is passed, so a check clears the others of its group within this
   // submenu and leaves the menu's items alone.
   object->setItemChecked(item->firstSubmenuItem, submenuItem, dAtob(argv[5]));
}
