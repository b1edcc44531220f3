// PopupMenu: the script object, its message-queue receivers and its
// console methods.

#include "platform/menus/popupMenu.h"

#include "util/messaging/message.h"

#include "console/console.h"
#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(PopupMenu);

PopupMenu::PopupMenu() : Parent(LinkClassName | LinkSuperClassName), mIsPopup(false)
{
   // The set is made in either case, so the rest of the class can use it without a check until
   // releaseMenu clears it. Whether it was registered decides how it is destroyed there.
   mSubmenus = new SimSet;
   // Menus are made by scripts, after the simulation is up; a menu built
   // without it keeps an unregistered set.
   if (Sim::gIdDictionary)
      mSubmenus->registerObject();
   createPlatformPopupMenuData();
}

// For a menu that went through onRemove this is the second releaseMenu call, which finds the set
// already gone. The platform data goes last because releaseMenu still calls a native hook.
PopupMenu::~PopupMenu()
{
   // A menu that was never registered lets go here.
   releaseMenu();
   deletePlatformPopupMenuData();
}

// Runs from onRemove and again from the destructor, so each step has to bear being repeated; the
// null test on the set ends the second call early.
void PopupMenu::releaseMenu()
{
   // Out of every queue first, while the whole menu is still here to be
   // called.
   leaveAllQueues();
   removeFromMenuBar();
   if (!mSubmenus)
      return;
   while (mSubmenus->size())
   {
      SimObject* subMenu = mSubmenus->first();
      // Deleting a sub-menu may or may not take it out of the set at once. If the count did not
      // drop, it is removed by hand; otherwise first() would return the same object again and the
      // loop would not end.
      const U32 before = mSubmenus->size();
      subMenu->deleteObject();
      if (mSubmenus->size() == before)
         mSubmenus->removeObject(subMenu);
   }
   // A registered set has to leave the simulation through deleteObject, while one that was never
   // registered is plainly deleted.
   if (mSubmenus->isRegistered())
      mSubmenus->deleteObject();
   else
      delete mSubmenus;
   mSubmenus = nullptr;
}

void PopupMenu::initPersistFields()
{
   addField("isPopup", TypeBool, Offset(mIsPopup, PopupMenu), "True for a pop-up (context) menu; false by default.");
   Parent::initPersistFields();
}

// When the parent refuses, neither the native menu nor the script callback happens. The script's
// onAdd comes last, so it can already insert items into the created menu.
bool PopupMenu::onAdd()
{
   if (!Parent::onAdd())
      return false;
   createPlatformMenu();
   Con::executef(this, 1, "onAdd");
   return true;
}

// Reverse order of onAdd: the script is called first, while the menu is still registered and its
// sub-menus still exist.
void PopupMenu::onRemove()
{
   Con::executef(this, 1, "onRemove");
   Parent::onRemove();
   // The queues, the menu bar and the sub-menus let go now, even while the
   // menu's memory is kept for engine code still using it.
   releaseMenu();
}

// The count of 4 covers the method name and its three arguments, not the object. The script's own
// result is ignored, so a script cannot stop the message from reaching other listeners.
bool PopupMenu::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   Con::executef(this, 4, "onMessageReceived", queue, event, data);
   return true;
}

// Shares its script method with the text form above, but passes two arguments instead of three,
// with the id as decimal text. A null message is reported as id 0.
bool PopupMenu::onMessageObjectReceived(StringTableEntry queue, Message* message)
{
   // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 bytes are
   // enough.
   char id[16];
   dSprintf(id, sizeof(id), "%d", message ? (S32)message->getId() : 0);
   Con::executef(this, 3, "onMessageReceived", queue, id);
   return true;
}

//------------------------------------------------------------------ console methods

ConsoleMethod(PopupMenu, insertItem, S32, 3, 5,
              "(pos[, title][, accelerator) Insert a new menu item\n"
              "@param pos The position of the item\n"
              "@param title The item's text (none makes a separator)\n"
              "@param accelerator The item's keyboard shortcut\n"
              "@return Returns the id of the new menu item as a nonnegative integer (-1 on failure)")
{
   // The script's own arguments start at argv[2], after the method name and the object, and argc
   // counts all of them: insertItem(0, "Open") arrives with argc 4. A missing title is passed as
   // null, which asks for a separator, while a missing accelerator becomes an empty text.
   return object->insertItem(dAtoi(argv[2]), argc > 3 ? argv[3] : nullptr, argc > 4 ? argv[4] : "");
}

ConsoleMethod(PopupMenu, removeItem, void, 3, 3,
              "(pos) Removes the menu item at the given position\n"
              "@param pos The position of the item\n"
              "@return No return value")
{
   object->removeItem(dAtoi(argv[2]));
}

ConsoleMethod(PopupMenu, insertSubMenu, S32, 5, 5,
              "(pos, title, subMenu) Inserts a menu item into the current object\n"
              "@param pos The position of the item\n"
              "@param title The item's text\n"
              "@param subMenu The PopupMenu to show as the item's sub-menu\n"
              "@return Returns the id of the new menu item as a nonnegative integer (-1 on failure)")
{
   // The cast gives null both when no such object exists and when the object is not a PopupMenu,
   // so one test covers the two cases.
   PopupMenu* subMenu = dynamic_cast<PopupMenu*>(Sim::findObject(argv[4]));
   if (!subMenu)
   {
      Con::errorf("PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu");
      return -1;
   }
   return object->insertSubMenu(dAtoi(argv[2]), argv[3], subMenu);
}

ConsoleMethod(PopupMenu, enableItem, void, 4, 4,
              "(pos, enabled) Enables the item at the given position\n"
              "@param pos The position of the item\n"
              "@param enabled True to enable, false to disable\n"
              "@return No return value")
{
   object->enableItem(dAtoi(argv[2]), dAtob(argv[3]));
}

ConsoleMethod(PopupMenu, checkItem, void, 4, 4,
              "(pos, checked) Sets the given item's \"checked\" status\n"
              "@param pos The position of the item\n"
              "@param checked True to check it, false to clear it\n"
              "@return No return value")
{
   object->checkItem(dAtoi(argv[2]), dAtob(argv[3]));
}

ConsoleMethod(PopupMenu, checkRadioItem, void, 5, 5,
              "(firstPos, lastPos, checkPos) Checks the specified menu item and makes it a radio item\n"
              "@param firstPos The first position of the radio group\n"
              "@param lastPos The last position of the radio group\n"
              "@param checkPos The position of the item to check\n"
              "@return No return value")
{
   object->checkRadioItem(dAtoi(argv[2]), dAtoi(argv[3]), dAtoi(argv[4]));
}

ConsoleMethod(PopupMenu, isItemChecked, bool, 3, 3,
              "(pos) Checks (no pun intended) the \"checked\" flag of the given menu item\n"
              "@param pos The position of the item\n"
              "@return Returns true if the item is checked, false otherwise")
{
   return object->isItemChecked(dAtoi(argv[2]));
}

ConsoleMethod(PopupMenu, attachToMenuBar, void, 4, 4,
              "(pos, title) Attaches given menu item to menu bar\n"
              "@param pos The position on the menu bar\n"
              "@param title The menu's title on the bar\n"
              "@return No return value")
{
   object->attachToMenuBar(dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(PopupMenu, removeFromMenuBar, void, 2, 2,
              "() Removes current item from menu bar@return No return value")
{
   // The same hook that releaseMenu calls, so a menu taken off the bar by a script goes through it
   // again when it is removed.
   object->removeFromMenuBar();
}

ConsoleMethod(PopupMenu, showPopup, void, 2, 4,
              "([x, y]) Show the menu (optional: specify position)\n"
              "@param x The horizontal position (-1: at the cursor)\n"
              "@param y The vertical position (-1: at the cursor)\n"
              "@return No return value")
{
   // Each coordinate falls back to -1 on its own: showPopup(100) passes x 100 and y -1.
   object->showPopup(argc > 2 ? dAtoi(argv[2]) : -1, argc > 3 ? dAtoi(argv[3]) : -1);
}
