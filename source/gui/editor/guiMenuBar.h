#ifndef _KORVANE_GUIMENUBAR_H_
#define _KORVANE_GUIMENUBAR_H_

// The editor tools' menu bar: a row of drop-down menus built from script.
// Menus hold items with script-chosen ids, separators ("-"), check groups,
// bitmaps from the profile's bitmap array, accelerator keys and one level of
// submenu items. Pressing a title opens its menu as a popup list on a
// full-canvas background pushed as a dialog one layer above the bar;
// highlighting a submenu holder opens a second popup beside it. Every choice
// goes to script callbacks on the bar ("onMenuSelect", "onMenuItemSelect",
// "onSubmenuSelect"); a pointer resting on the bar is reported through
// "onMouseInMenu" while tick processing is on (off when made).
//
// The bar owns its menus, items and texts. Removing the menu, item or
// submenu item that is pressed, hovered or shown in an open popup closes
// the popups first (nothing chosen), and every step after a script callback
// checks that the bar and what it works on still exist.

#include <string>

#include "console/simObjectPtr.h"
#include "gui/controls/guiTextListCtrl.h"
#include "gui/shiny/guiTickCtrl.h"

class GuiMenuBar;

/// A popup's list. Press and release choose the row under the pointer and
/// close the whole menu; Return chooses the selected row, Escape nothing.
class GuiMenuTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   SimObjectPtr<GuiMenuBar> mMenuBarCtrl;
   bool mIsSubMenu;
   /// The cell size the bar chose; kept through the text list's sizing.
   Point2I mMenuCellSize;

   GuiMenuTextListCtrl();
   DECLARE_CONOBJECT(GuiMenuTextListCtrl);

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onCellHighlighted(Point2I cell) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
   void setSize(Point2I size) override;
};

/// The full-canvas background behind an open menu: a press on it closes the
/// menu with nothing chosen; a pointer over the bar beneath it slides to
/// the menu there.
class GuiMenuBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   SimObjectPtr<GuiMenuBar> mMenuBarCtrl;
   SimObjectPtr<GuiMenuTextListCtrl> mTextList;

   GuiMenuBackgroundCtrl();
   GuiMenuBackgroundCtrl(GuiMenuBar* bar, GuiMenuTextListCtrl* list);
   DECLARE_CONOBJECT(GuiMenuBackgroundCtrl);

   /// Draws only the popup: the background itself is invisible.
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
};

/// The background of an open submenu: inside only over the submenu's frame,
/// so presses elsewhere reach the menu's popup or background beneath.
class GuiSubmenuBackgroundCtrl : public GuiMenuBackgroundCtrl
{
   typedef GuiMenuBackgroundCtrl Parent;

public:
   GuiSubmenuBackgroundCtrl() {}
   GuiSubmenuBackgroundCtrl(GuiMenuBar* bar, GuiMenuTextListCtrl* list) : Parent(bar, list) {}
   DECLARE_CONOBJECT(GuiSubmenuBackgroundCtrl);

   bool pointInControl(const Point2I& parentCoordPoint) override;
   void onMouseDown(const GuiEvent& event) override;
};

class GuiMenuBar : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   struct Menu;

   struct MenuItem
   {
      std::string text;
      U32 id = 0;
      /// Empty: no accelerator.
      std::string accelerator;
      U32 acceleratorIndex = 0;
      bool enabled = true;
      bool visible = true;
      S32 bitmapIndex = -1;
      S32 checkGroup = -1;
      MenuItem* nextMenuItem = nullptr;
      bool isSubmenu = false;
      MenuItem* firstSubmenuItem = nullptr;
      /// For a submenu item, the menu it was added under.
      Menu* submenuParentMenu = nullptr;
   };

   struct Menu
   {
      std::string text;
      U32 id = 0;
      RectI bounds;
      bool visible = true;
      S32 bitmapIndex = -1;
      bool drawBitmapOnly = false;
      bool drawBorder = true;
      Menu* nextMenu = nullptr;
      MenuItem* firstMenuItem = nullptr;
   };

protected:
   /// The open popups' controls; each clears when a script deletes it.
   SimObjectPtr<GuiMenuBackgroundCtrl> mBackground;
   SimObjectPtr<GuiMenuTextListCtrl> mTextList;
   SimObjectPtr<GuiSubmenuBackgroundCtrl> mSubmenuBackground;
   SimObjectPtr<GuiMenuTextListCtrl> mSubmenuTextList;

   Menu* menuList;
   Menu* mouseDownMenu;
   Menu* mouseOverMenu;
   MenuItem* mouseOverSubmenu;
   bool menuBarDirty;
   U32 mCurAcceleratorIndex;
   Point2I maxBitmapSize;
   S32 mCheckmarkBitmapIndex;
   S32 mPadding;
   S32 mHorizontalMargin;
   S32 mVerticalMargin;
   S32 mBitmapMargin;
   S32 mMouseHoverAmount;
   bool mMouseOverMenu;
   S32 mMouseHoverAmountMax;

   /// Grows whenever a menu, item or submenu item is deleted: a step after
   /// a script callback goes on only when nothing was deleted meanwhile.
   U32 mDeletions;

   /// Closes the popups with nothing chosen when they may show the menu
   /// about to change (any open popup for none).
   void closePopupsShowing(Menu* menu);
   void freeItems(MenuItem* first);
   /// Whether the three images of a bitmap index lie in the profile's array.
   bool bitmapFits(S32 index) const;
   /// The row text of an item: bitmap code, submenu code, text, accelerator.
   std::string rowText(const MenuItem* item, bool submenuList) const;
   /// Fills a popup list with the visible items from `first`.
   void fillList(GuiMenuTextListCtrl* list, MenuItem* first, bool submenuList, S32 extraHeight);
   /// Pops and deletes a popup's background with its frame and list, taken
   /// off the bar before: the scripts the pop runs may delete the bar, and
   /// nothing of it is touched here.
   static void deletePopup(GuiMenuBackgroundCtrl* background, GuiMenuTextListCtrl* list);
   /// Makes the frame and nests a popup: background > frame > list at (3, 3).
   bool nestPopup(GuiMenuBackgroundCtrl* background, GuiMenuTextListCtrl* list, const Point2I& framePos);
   /// Calls a callback with copies of the texts; false when the bar is gone.
   bool callback(const char* name, S32 argc, const char* a, const char* b = nullptr, const char* c = nullptr,
                 const char* d = nullptr);

public:
   GuiMenuBar();
   ~GuiMenuBar() override;
   DECLARE_CONOBJECT(GuiMenuBar);
   static void initPersistFields();

   //------------------------------------------------------------ control operations
   void onRemove() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void buildAcceleratorMap() override;
   void acceleratorKeyPress(U32 index) override;
   void onAction() override;
   void processTick() override;

   //------------------------------------------------------------ menus and items
   void addMenu(const char* menuText, U32 menuId);
   Menu* findMenu(const char* menu);
   MenuItem* findMenuItem(Menu* menu, const char* menuItem);
   MenuItem* findSubmenuItem(Menu* menu, const char* menuItem, const char* submenuItem);
   void removeMenu(Menu* menu);
   void removeMenuItem(Menu* menu, MenuItem* menuItem);
   void addMenuItem(Menu* menu, const char* text, U32 id, const char* accelerator, S32 checkGroup);
   void clearMenuItems(Menu* menu);
   void clearMenus();
   /// Deletes the menu's items and marks the layout dirty; the menu stays.
   void emptyMenu(Menu* menu);
   /// Sets or clears the item's submenu flag; its submenu items stay.
   void setSubmenuState(Menu* menu, MenuItem* item, bool isSubmenu);
   void addSubmenuItem(Menu* menu, MenuItem* submenu, const char* text, U32 id, const char* accelerator,
                       S32 checkGroup);
   void removeSubmenuItem(MenuItem* menuItem, MenuItem* submenuItem);
   void clearSubmenuItems(MenuItem* menuitem);
   /// The check rule over a list of items (a menu's, or a holder's submenu items).
   void setItemChecked(MenuItem* first, MenuItem* item, bool checked);
   void setItemText(MenuItem* item, const char* text) { item->text = text; }
   void setMenuText(Menu* menu, const char* text);
   void setMenuBitmap(Menu* menu, S32 index, bool bitmapOnly, bool drawBorder);
   void setMenuVisible(Menu* menu, bool visible);
   void setMargins(S32 horizontal, S32 vertical, S32 bitmapToText);
   void setCheckmarkBitmapIndex(S32 index) { mCheckmarkBitmapIndex = index; }

   //------------------------------------------------------------ popups
   Menu* findHitMenu(Point2I mousePoint);
   void menuItemSelected(Menu* menu, MenuItem* item);
   void closeMenu();
   void closeSubmenu();
   void highlightedMenuItem(S32 selectionIndex, const RectI& bounds, Point2I cellSize);
   void onSubmenuAction(S32 selectionIndex, const RectI& bounds, Point2I cellSize);
   void checkMenuMouseMove(const GuiEvent& event);

   //------------------------------------------------------------ state
   Menu* getMenuList() const { return menuList; }
   Menu* getPressedMenu() const { return mouseDownMenu; }
   Menu* getHoveredMenu() const { return mouseOverMenu; }
   MenuItem* getOpenSubmenuItem() const { return mouseOverSubmenu; }
   GuiMenuBackgroundCtrl* getBackground() const { return mBackground; }
   GuiMenuTextListCtrl* getTextList() const { return mTextList; }
   GuiSubmenuBackgroundCtrl* getSubmenuBackground() const { return mSubmenuBackground; }
   GuiMenuTextListCtrl* getSubmenuTextList() const { return mSubmenuTextList; }
   const Point2I& getMaxBitmapSize() const { return maxBitmapSize; }
   S32 getCheckmarkBitmapIndex() const { return mCheckmarkBitmapIndex; }
   bool isLayoutDirty() const { return menuBarDirty; }
   S32 getHoverCount() const { return mMouseHoverAmount; }

   /// The visible item shown in a popup row, none past the last.
   static MenuItem* visibleItem(MenuItem* first, S32 row);
   /// Whether a script argument names ids (a decimal digit first).
   static bool isIdArgument(const char* arg) { return arg[0] >= '0' && arg[0] <= '9'; }
};

#endif
