// The menu bar: menus and items, look-up, layout, drawing, the pointer on
// the bar, hover ticks and accelerators. Popups are in guiMenuBarPopup.cpp,
// the console methods in guiMenuBarMethods.cpp.

#include "gui/editor/guiMenuBar.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "sim/actionMap.h"

// Keeps the menus and their items as singly linked lists owned by the bar, lays the titles out in
// a row, draws them, and turns pointer, tick and key events into pressed or hovered menus and
// script callbacks. Edits to a title only set menuBarDirty; the next onPreRender works out the
// bounds that drawing and hit tests read. Edits that delete go through closePopupsShowing first,
// so that an open popup does not outlive what it shows. Each deletion also raises mDeletions,
// which is how acceleratorKeyPress learns that a script callback may have left its menu and item
// pointers stale.
IMPLEMENT_CONOBJECT(GuiMenuBar);

GuiMenuBar::GuiMenuBar()
   : menuList(nullptr), mouseDownMenu(nullptr), mouseOverMenu(nullptr), mouseOverSubmenu(nullptr), menuBarDirty(true),
     mCurAcceleratorIndex(0), maxBitmapSize(0, 0), mCheckmarkBitmapIndex(0), mPadding(0), mHorizontalMargin(6),
     mVerticalMargin(1), mBitmapMargin(2), mMouseHoverAmount(0), mMouseOverMenu(false), mMouseHoverAmountMax(30),
     mDeletions(0)
{
   mActive = true;
   // Hover reports depend on processTick, so none are made until ticks are switched on for the
   // bar.
   setProcessTicks(false);
}

GuiMenuBar::~GuiMenuBar()
{
   // Popups still open belong to the canvas: they lose their bar.
   if (mBackground)
      mBackground->mMenuBarCtrl = nullptr;
   if (mSubmenuBackground)
      mSubmenuBackground->mMenuBarCtrl = nullptr;
   while (menuList)
   {
      // The next pointer is read before the delete, because it lives in the menu being freed.
      Menu* next = menuList->nextMenu;
      freeItems(menuList->firstMenuItem);
      delete menuList;
      menuList = next;
   }
}

void GuiMenuBar::initPersistFields()
{
   Parent::initPersistFields();
   addField("Padding", TypeS32, Offset(mPadding, GuiMenuBar));
}

void GuiMenuBar::onRemove()
{
   // Nothing is chosen: the popups go with the bar.
   closePopupsShowing(nullptr);
   Parent::onRemove();
}

//---------------------------------------------------------------- callbacks

bool GuiMenuBar::callback(const char* name, S32 argc, const char* a, const char* b, const char* c, const char* d)
{
   // Copies: the arguments are often texts of menus the script may delete.
   const std::string sa = a ? a : "", sb = b ? b : "", sc = c ? c : "", sd = d ? d : "";
   // The script may delete the bar itself. The object pointer clears when that happens, so the
   // result tells the caller whether its own members may still be touched. argc counts the
   // callback name too: "onMouseInMenu" with one argument passes 2.
   SimObjectPtr<GuiMenuBar> self(this);
   Con::executef(this, argc, name, sa.c_str(), sb.c_str(), sc.c_str(), sd.c_str());
   return !self.isNull();
}

//---------------------------------------------------------------- menus and items

void GuiMenuBar::freeItems(MenuItem* first)
{
   // Frees a whole chain and, through the recursion, the submenu chain of each item. Every item
   // counts once in mDeletions, so a holder with three submenu items raises it by 4.
   while (first)
   {
      MenuItem* next = first->nextMenuItem;
      freeItems(first->firstSubmenuItem);
      delete first;
      mDeletions++;
      first = next;
   }
}

// Leaves the popups alone when they belong to a different, known menu. Both selections are cleared
// before closeMenu, so that no row is left selected when the popups go.
void GuiMenuBar::closePopupsShowing(Menu* menu)
{
   // A layout pass may have let go of the pressed menu while its popup is
   // open: the popup then may show any menu.
   if (!mBackground || (menu && mouseDownMenu && menu != mouseDownMenu))
      return;
   if (mSubmenuTextList)
      mSubmenuTextList->setSelectedCell(Point2I(-1, -1));
   if (mTextList)
      mTextList->setSelectedCell(Point2I(-1, -1));
   closeMenu();
}

void GuiMenuBar::addMenu(const char* menuText, U32 menuId)
{
   Menu* menu = new Menu;
   menu->text = menuText;
   menu->id = menuId;
   // Walking the address of the link rather than the menu lets one assignment serve both an empty
   // list and the end of a filled one. The order of adding is the order of the titles on the bar.
   Menu** walk = &menuList;
   while (*walk)
      walk = &(*walk)->nextMenu;
   *walk = menu;
   menuBarDirty = true;
}

// Looks up by id or by text, never both, and returns the first match in bar order, so a duplicate
// further right is not found. "12" is an id, while "-5" is compared as a text because it does not
// begin with a digit.
GuiMenuBar::Menu* GuiMenuBar::findMenu(const char* menu)
{
   if (isIdArgument(menu))
   {
      const U32 id = (U32)dAtoi(menu);
      for (Menu* walk = menuList; walk; walk = walk->nextMenu)
         if (walk->id == id)
            return walk;
      return nullptr;
   }
   for (Menu* walk = menuList; walk; walk = walk->nextMenu)
      if (!dStricmp(walk->text.c_str(), menu))
         return walk;
   return nullptr;
}

// Accepts a null menu and finds nothing, so the result of findMenu can be passed straight in. Only
// the menu's own items are searched, not the submenu items below them.
GuiMenuBar::MenuItem* GuiMenuBar::findMenuItem(Menu* menu, const char* menuItem)
{
   if (!menu)
      return nullptr;
   const bool byId = isIdArgument(menuItem);
   const U32 id = byId ? (U32)dAtoi(menuItem) : 0;
   for (MenuItem* walk = menu->firstMenuItem; walk; walk = walk->nextMenuItem)
      if (byId ? walk->id == id : !dStricmp(walk->text.c_str(), menuItem))
         return walk;
   return nullptr;
}

GuiMenuBar::MenuItem* GuiMenuBar::findSubmenuItem(Menu* menu, const char* menuItem, const char* submenuItem)
{
   if (!menu)
      return nullptr;
   // The item argument alone decides between ids and texts, for both look-ups.
   const bool byId = isIdArgument(menuItem);
   MenuItem* holder = findMenuItem(menu, menuItem);
   if (!holder || !holder->isSubmenu)
      return nullptr;
   // With the holder given as an id, the submenu argument is converted to a number as well, so
   // both arguments have to be of the same kind.
   const U32 id = byId ? (U32)dAtoi(submenuItem) : 0;
   for (MenuItem* walk = holder->firstSubmenuItem; walk; walk = walk->nextMenuItem)
      if (byId ? walk->id == id : !dStricmp(walk->text.c_str(), submenuItem))
         return walk;
   return nullptr;
}

// Popups close and the pressed and hovered pointers are dropped before anything is freed, since
// drawing and pointer handling compare against them. The menu is emptied while it is still linked,
// then unlinked, then deleted.
void GuiMenuBar::removeMenu(Menu* menu)
{
   if (!menu)
      return;
   closePopupsShowing(menu);
   if (mouseDownMenu == menu)
      mouseDownMenu = nullptr;
   if (mouseOverMenu == menu)
      mouseOverMenu = nullptr;
   menuBarDirty = true;
   clearMenuItems(menu);
   for (Menu** walk = &menuList; *walk; walk = &(*walk)->nextMenu)
      if (*walk == menu)
      {
         *walk = menu->nextMenu;
         break;
      }
   delete menu;
   mDeletions++;
}

// Closes a popup that may show the item, unlinks the item and frees it with its submenu items. The
// layout is not marked dirty, because title bounds do not depend on items.
void GuiMenuBar::removeMenuItem(Menu* menu, MenuItem* menuItem)
{
   if (!menu || !menuItem)
      return;
   closePopupsShowing(menu);
   if (mouseOverSubmenu == menuItem)
      mouseOverSubmenu = nullptr;
   // The link that points at the item is rewritten in place, so the first item needs no special
   // case.
   for (MenuItem** walk = &menu->firstMenuItem; *walk; walk = &(*walk)->nextMenuItem)
      if (*walk == menuItem)
      {
         *walk = menuItem->nextMenuItem;
         break;
      }
   // Submenu items go with their holder, also when its submenu flag was
   // switched off after they were added: the bar owns them either way.
   freeItems(menuItem->firstSubmenuItem);
   delete menuItem;
   mDeletions++;
}

void GuiMenuBar::addMenuItem(Menu* menu, const char* text, U32 id, const char* accelerator, S32 checkGroup)
{
   if (!menu)
      return;
   MenuItem* item = new MenuItem;
   item->text = text;
   item->id = id;
   item->accelerator = accelerator ? accelerator : "";
   // A text that begins with a dash makes a separator, which starts out disabled. The test looks
   // at the first character only, so "-Tools" is disabled as well.
   item->enabled = text[0] != '-';
   item->checkGroup = checkGroup;
   MenuItem** walk = &menu->firstMenuItem;
   while (*walk)
      walk = &(*walk)->nextMenuItem;
   *walk = item;
}

void GuiMenuBar::clearMenuItems(Menu* menu)
{
   // The head is read afresh on each pass, as removeMenuItem has just freed the old one. A null
   // menu ends the loop at once.
   while (menu && menu->firstMenuItem)
      removeMenuItem(menu, menu->firstMenuItem);
}

void GuiMenuBar::emptyMenu(Menu* menu)
{
   clearMenuItems(menu);
   menuBarDirty = true;
}

void GuiMenuBar::setSubmenuState(Menu* menu, MenuItem* item, bool isSubmenu)
{
   // A holder whose submenu is open stops being one: the popups close.
   if (!isSubmenu && item == mouseOverSubmenu)
      closePopupsShowing(menu);
   item->isSubmenu = isSubmenu;
}

void GuiMenuBar::clearMenus()
{
   while (menuList)
      removeMenu(menuList);
}

void GuiMenuBar::addSubmenuItem(Menu* menu, MenuItem* submenu, const char* text, U32 id, const char* accelerator,
                                S32 checkGroup)
{
   if (!submenu)
      return;
   // The flag has to be set through setSubmenuState first; otherwise the error is logged and
   // nothing is added.
   if (!submenu->isSubmenu)
   {
      Con::errorf("GuiMenuBar::addSubmenuItem: Attempting to add menuitem '%s' to an invalid submenu", text);
      return;
   }
   MenuItem* item = new MenuItem;
   item->text = text;
   item->id = id;
   item->accelerator = accelerator ? accelerator : "";
   item->enabled = text[0] != '-';
   item->checkGroup = checkGroup;
   // removeSubmenuItem receives only the holder and the item, so the menu is remembered here for
   // finding out which popup to close.
   item->submenuParentMenu = menu;
   MenuItem** walk = &submenu->firstSubmenuItem;
   while (*walk)
      walk = &(*walk)->nextMenuItem;
   *walk = item;
}

void GuiMenuBar::removeSubmenuItem(MenuItem* menuItem, MenuItem* submenuItem)
{
   if (!menuItem || !submenuItem)
      return;
   if (!menuItem->isSubmenu)
   {
      Con::errorf("GuiMenuBar::removeSubmenuItem: Attempting to remove submenuitem '%s' from an invalid submenu",
                  submenuItem->text.c_str());
      return;
   }
   closePopupsShowing(submenuItem->submenuParentMenu);
   for (MenuItem** walk = &menuItem->firstSubmenuItem; *walk; walk = &(*walk)->nextMenuItem)
      if (*walk == submenuItem)
      {
         *walk = submenuItem->nextMenuItem;
         break;
      }
   delete submenuItem;
   mDeletions++;
}

void GuiMenuBar::clearSubmenuItems(MenuItem* menuitem)
{
   if (!menuitem)
      return;
   if (!menuitem->isSubmenu)
   {
      Con::errorf("GuiMenuBar::clearSubmenuItems: Attempting to clear an invalid submenu");
      return;
   }
   while (menuitem->firstSubmenuItem)
      removeSubmenuItem(menuitem, menuitem->firstSubmenuItem);
}

// The check state has no field of its own: an item is checked when its bitmap index equals the
// check mark's. Unchecking therefore takes away whatever bitmap the item has.
void GuiMenuBar::setItemChecked(MenuItem* first, MenuItem* item, bool checked)
{
   if (!item)
      return;
   if (!checked)
   {
      item->bitmapIndex = -1;
      return;
   }
   // Group -1 means no group, and such items are checked independently. With check mark index 0, a
   // group whose items have bitmaps 0, 4 and -1 becomes -1, 4 and -1 before the chosen item gets
   // 0: a bitmap other than the check mark survives.
   if (item->checkGroup != -1)
      for (MenuItem* walk = first; walk; walk = walk->nextMenuItem)
         if (walk->checkGroup == item->checkGroup && walk->bitmapIndex == mCheckmarkBitmapIndex)
            walk->bitmapIndex = -1;
   item->bitmapIndex = mCheckmarkBitmapIndex;
}

void GuiMenuBar::setMenuText(Menu* menu, const char* text)
{
   menu->text = text;
   menuBarDirty = true;
}

void GuiMenuBar::setMenuBitmap(Menu* menu, S32 index, bool bitmapOnly, bool drawBorder)
{
   menu->bitmapIndex = index;
   menu->drawBitmapOnly = bitmapOnly;
   menu->drawBorder = drawBorder;
   menuBarDirty = true;
}

void GuiMenuBar::setMenuVisible(Menu* menu, bool visible)
{
   menu->visible = visible;
   menuBarDirty = true;
   setUpdate();
}

void GuiMenuBar::setMargins(S32 horizontal, S32 vertical, S32 bitmapToText)
{
   mHorizontalMargin = horizontal;
   mVerticalMargin = vertical;
   mBitmapMargin = bitmapToText;
}

GuiMenuBar::MenuItem* GuiMenuBar::visibleItem(MenuItem* first, S32 row)
{
   if (row < 0)
      return nullptr;
   // The row is counted down on visible items only, since the visibility test comes first. For
   // items A, hidden B and C, row 1 drops to 0 at A, skips B and returns C.
   for (MenuItem* walk = first; walk; walk = walk->nextMenuItem)
      if (walk->visible && row-- == 0)
         return walk;
   return nullptr;
}

//---------------------------------------------------------------- wake, layout and drawing

bool GuiMenuBar::onWake()
{
   if (!Parent::onWake())
      return false;
   // Starts from zero at each wake, so the largest size always reflects the profile now in use.
   maxBitmapSize.set(0, 0);
   if (GuiControlProfile* profile = mProfile)
   {
      profile->constructBitmapArray();
      for (S32 i = 0; i < (S32)profile->mBitmapArrayRects.size(); i++)
      {
         const RectI& r = profile->mBitmapArrayRects[i];
         maxBitmapSize.x = getMax(maxBitmapSize.x, r.extent.x);
         maxBitmapSize.y = getMax(maxBitmapSize.y, r.extent.y);
      }
   }
   return true;
}

void GuiMenuBar::onSleep()
{
   // The popups close while the bar is still awake, before the parent's own sleep handling.
   closePopupsShowing(nullptr);
   Parent::onSleep();
}

// Each index stands for three consecutive images. With 7 images, index 1 needs up to number 5 and
// fits, while index 2 needs number 8 and does not. The 64-bit product keeps a huge index from a
// script from overflowing into a valid range.
bool GuiMenuBar::bitmapFits(S32 index) const
{
   GuiControlProfile* profile = mProfile;
   return profile && index >= 0 && (S64)index * 3 + 2 < (S64)profile->mBitmapArrayRects.size();
}

// Places the visible titles side by side, and only when something marked the layout dirty. With
// padding 0, margin 6 and a text 30 wide, the first title covers x 0 to 42 and the next starts at
// 42. Hidden menus keep their old bounds, so readers of the bounds test visibility first.
void GuiMenuBar::onPreRender()
{
   Parent::onPreRender();
   if (!menuBarDirty)
      return;
   menuBarDirty = false;
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   S32 x = mPadding;
   for (Menu* walk = menuList; walk; walk = walk->nextMenu)
   {
      if (!walk->visible)
         continue;
      const S32 w = font ? (S32)font->getStrWidth((const UTF8*)walk->text.c_str()) : 0;
      // A bitmap index whose images are not all in the array counts as none.
      if (!bitmapFits(walk->bitmapIndex))
         walk->bounds.set(x, 0, w + 2 * mHorizontalMargin, mBounds.extent.y - 2 * mVerticalMargin);
      else
      {
         const S32 b = profile->mBitmapArrayRects[walk->bitmapIndex * 3].extent.x;
         const S32 height = mBounds.extent.y + 2 * mVerticalMargin;
         if (walk->drawBitmapOnly)
            walk->bounds.set(x, 0, b + mBitmapMargin + 2 * mHorizontalMargin, height);
         else
            walk->bounds.set(x, 0, b + w + 2 * mHorizontalMargin, height);
      }
      x += walk->bounds.extent.x;
   }
   // The titles may have moved under the pointer, so the old pressed and hovered menus no longer
   // hold; the next pointer event finds them again.
   mouseDownMenu = nullptr;
   mouseOverMenu = nullptr;
}

void GuiMenuBar::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   RectI ctrlRect(offset, mBounds.extent);
   if (profile->mOpaque)
      dglDrawRectFill(ctrlRect, profile->mFillColor);
   if (profile->mBorder)
      renderBorder(ctrlRect, profile);

   GFont* font = profile->getFont();
   const S32 fontH = font ? (S32)font->getHeight() : 0;
   for (Menu* walk = menuList; walk; walk = walk->nextMenu)
   {
      if (!walk->visible)
         continue;
      const RectI& b = walk->bounds;
      const bool pressed = walk == mouseDownMenu;
      // While a menu is pressed, no other title is drawn as hovered.
      const bool hovered = !mouseDownMenu && walk == mouseOverMenu;
      const Point2I caption(offset.x + b.point.x + mHorizontalMargin,
                            offset.y + b.point.y + (b.extent.y - fontH) / 2);
      if (walk->drawBorder && (pressed || hovered))
      {
         RectI highlight(offset + b.point, b.extent);
         highlight.inset(1, 1);
         ColorI border = pressed ? profile->mBorderColorHL : profile->mBorderColor;
         ColorI fill = pressed ? profile->mFillColorHL : profile->mFillColor;
         renderFilledBorder(highlight, border, fill);
      }

      Point2I textAt = caption;
      bool drawText = true;
      if (bitmapFits(walk->bitmapIndex))
      {
         // Picks the image for the state: for bitmap index 2, image 6 is normal, 7 pressed and 8
         // hovered.
         const S32 index = walk->bitmapIndex * 3 + (pressed ? 1 : (hovered ? 2 : 0));
         const RectI& image = profile->mBitmapArrayRects[index];
         // Clears any tint left by earlier drawing, such as the text colour set for the previous
         // title.
         dglClearBitmapModulation();
         dglDrawBitmapSR(profile->mTextureHandle,
                         Point2I(offset.x + b.point.x + mHorizontalMargin,
                                 offset.y + b.point.y + (b.extent.y - image.extent.y) / 2),
                         image);
         // The spacing counts from the bitmap's left edge.
         textAt.x += mBitmapMargin;
         drawText = !walk->drawBitmapOnly;
      }
      if (drawText && font)
      {
         dglSetBitmapModulation(ColorF(profile->mFontColors[GuiControlProfile::BaseColor]));
         dglDrawText(font, textAt, (const UTF8*)walk->text.c_str(), profile->mFontColors);
      }
   }
   renderChildControls(offset, updateRect);
}

//---------------------------------------------------------------- pointer on the bar

GuiMenuBar::Menu* GuiMenuBar::findHitMenu(Point2I mousePoint)
{
   // The bounds are relative to the bar while events carry canvas coordinates.
   const Point2I pos = globalToLocalCoord(mousePoint);
   for (Menu* walk = menuList; walk; walk = walk->nextMenu)
      if (walk->visible && walk->bounds.pointInRect(pos))
         return walk;
   return nullptr;
}

// onAction takes no argument, so the menu hit is stored before the call. A press beside the titles
// stores null in both pointers.
void GuiMenuBar::onMouseDown(const GuiEvent& event)
{
   mouseDownMenu = mouseOverMenu = findHitMenu(event.mousePoint);
   setUpdate();
   onAction();
}

void GuiMenuBar::onMouseUp(const GuiEvent&)
{
   mouseDownMenu = nullptr;
   setUpdate();
}

void GuiMenuBar::onMouseMove(const GuiEvent& event)
{
   Menu* hit = findHitMenu(event.mousePoint);
   if (hit == mouseOverMenu)
      return;
   // Entering another title restarts the hover count. Moving onto an empty stretch of the bar
   // leaves the count running.
   if (hit)
   {
      mMouseHoverAmount = 0;
      mMouseOverMenu = true;
   }
   mouseOverMenu = hit;
   setUpdate();
}

// Dragging presses each title it reaches, so that the open menu follows the pointer along the bar.
void GuiMenuBar::onMouseDragged(const GuiEvent& event)
{
   Menu* hit = findHitMenu(event.mousePoint);
   if (hit == mouseOverMenu)
      return;
   if (hit)
   {
      mMouseHoverAmount = 0;
      mMouseOverMenu = true;
   }
   mouseOverMenu = mouseDownMenu = hit;
   setUpdate();
   onAction();
}

void GuiMenuBar::onMouseLeave(const GuiEvent&)
{
   if (mouseOverMenu)
      setUpdate();
   mouseOverMenu = nullptr;
   // The decision is taken before the hover state is reset, and the callback comes last because
   // the script may delete the bar. A pass too short to reach the limit reports nothing.
   const bool report = mMouseOverMenu && mMouseHoverAmount >= mMouseHoverAmountMax;
   mMouseOverMenu = false;
   mMouseHoverAmount = 0;
   if (report)
      callback("onMouseInMenu", 2, "0");
}

// With the limit at 30, thirty ticks fill the count and the next one reports. That tick also moves
// the count to 31, past both branches, so the report is not repeated until the count restarts.
void GuiMenuBar::processTick()
{
   if (!mMouseOverMenu)
      return;
   if (mMouseHoverAmount < mMouseHoverAmountMax)
      mMouseHoverAmount++;
   else if (mMouseHoverAmount == mMouseHoverAmountMax)
   {
      mMouseHoverAmount++;
      callback("onMouseInMenu", 2, "1");
   }
}

//---------------------------------------------------------------- accelerators

void GuiMenuBar::buildAcceleratorMap()
{
   addAcceleratorKey();
   GuiCanvas* root = getRoot();
   // Numbering starts at 1 because 0 is what an item without an accelerator holds.
   mCurAcceleratorIndex = 1;
   for (Menu* menu = menuList; menu; menu = menu->nextMenu)
      for (MenuItem* item = menu->firstMenuItem; item; item = item->nextMenuItem)
      {
         if (item->accelerator.empty())
            continue;
         EventDescriptor descriptor;
         // The key is registered under the same number the item stores below, which is how
         // acceleratorKeyPress finds the item again. A text that cannot be parsed still uses up a
         // number, but no key is registered for it.
         if (ActionMap::createEventDescriptor(item->accelerator.c_str(), &descriptor) && root)
            root->addAcceleratorKey(this, mCurAcceleratorIndex, descriptor.eventCode, descriptor.flags);
         item->acceleratorIndex = mCurAcceleratorIndex++;
      }
   // Controls placed on the bar register their own keys.
   for (U32 i = 0; i < size(); i++)
      static_cast<GuiControl*>(at(i))->buildAcceleratorMap();
}

void GuiMenuBar::acceleratorKeyPress(U32 index)
{
   for (Menu* menu = menuList; menu; menu = menu->nextMenu)
   {
      if (!menu->visible)
         continue;
      for (MenuItem* item = menu->firstMenuItem; item; item = item->nextMenuItem)
      {
         if (item->acceleratorIndex != index)
            continue;
         // The count is compared instead of the pointers, which cannot be tested once freed. Any
         // deletion during the callback cancels the choice, even that of an unrelated item.
         const U32 deletions = mDeletions;
         if (!callback("onMenuSelect", 3, Con::getIntArg((S32)menu->id), menu->text.c_str()))
            return;
         // The script may have deleted the menu or the item.
         if (deletions == mDeletions && item->visible)
            menuItemSelected(menu, item);
         return;
      }
   }
}
