// The menu bar's popups: opening a menu and a submenu, closing and
// choosing, the popup list's input and rows, and the two backgrounds.

#include "gui/editor/guiMenuBar.h"

#include "console/console.h"
#include "console/simBuild.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"

IMPLEMENT_CONOBJECT(GuiMenuTextListCtrl);
IMPLEMENT_CONOBJECT(GuiMenuBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiSubmenuBackgroundCtrl);

namespace
{
enum
{
   KeyReturn = 3,
   KeyEscape = 9
};

/// Bytes of a row before the item text: the two codes and a tab.
const U32 kCodeBytes = 3;
const char kTab = '\t';
}

//---------------------------------------------------------------- row texts

std::string GuiMenuBar::rowText(const MenuItem* item, bool submenuList) const
{
   // A code must be one byte and never the text's terminator: indexes past
   // 253, and those whose images are not all in the array, show no bitmap.
   const bool bitmap = bitmapFits(item->bitmapIndex) && item->bitmapIndex + 2 <= 255;
   std::string row;
   row += (char)(bitmap ? item->bitmapIndex + 2 : 1);
   row += (char)(item->isSubmenu && !submenuList ? 2 : 1);
   row += kTab;
   row += item->text;
   row += kTab;
   row += item->accelerator;
   return row;
}

void GuiMenuBar::fillList(GuiMenuTextListCtrl* list, MenuItem* first, bool submenuList, S32 extraHeight)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   S32 textWidth = 0, accelWidth = 0;
   for (MenuItem* walk = first; walk && font; walk = walk->nextMenuItem)
      if (walk->visible)
      {
         textWidth = getMax(textWidth, (S32)font->getStrWidth((const UTF8*)walk->text.c_str()));
         accelWidth = getMax(accelWidth, (S32)font->getStrWidth((const UTF8*)walk->accelerator.c_str()));
      }
   list->mMenuCellSize.set(2 * maxBitmapSize.x + 6 + textWidth + accelWidth,
                           (font ? (S32)font->getHeight() : 0) + extraHeight);
   list->setCellSize(list->mMenuCellSize);
   Vector<S32> offsets;
   offsets.push_back(-1);
   offsets.push_back(maxBitmapSize.x + 1);
   offsets.push_back(maxBitmapSize.x + 5 + textWidth);
   list->setColumnOffsets(offsets);

   U32 row = 0;
   for (MenuItem* walk = first; walk; walk = walk->nextMenuItem)
   {
      if (!walk->visible)
         continue;
      list->addEntry(row, rowText(walk, submenuList).c_str());
      if (!walk->enabled)
         list->setEntryActive(row, false);
      row++;
   }
}

bool GuiMenuBar::nestPopup(GuiMenuBackgroundCtrl* background, GuiMenuTextListCtrl* list, const Point2I& framePos)
{
   // Registering each part runs its scripts, which may delete this bar or
   // close the popup being built: closing it lets go of the list and the
   // background, made or not, and the frame made for it goes here. Neither
   // is touched again then.
   const auto building = [&]() {
      return SimBuild::wanted(this) &&
             (mBackground.getObject() == background || mSubmenuBackground.getObject() == background);
   };
   GuiControl* frame = new GuiControl;
   frame->mProfile = mProfile;
   if (!SimBuild::registerPart(frame, building))
      return false;
   frame->resize(framePos, list->getExtent() + Point2I(6, 6));
   if (!SimBuild::registerPart(list, building) || !SimBuild::registerPart(background, building))
   {
      SimBuild::dropPart(frame);
      return false;
   }
   list->resize(Point2I(3, 3), list->getExtent());
   background->addObject(frame);
   frame->addObject(list);
   return true;
}

void GuiMenuBar::deletePopup(GuiMenuBackgroundCtrl* background, GuiMenuTextListCtrl* list)
{
   if (list)
      list->mMenuBarCtrl = nullptr;
   if (!background)
      return;
   background->mMenuBarCtrl = nullptr;
   // The pop's scripts may delete the background too.
   SimObjectPtr<GuiMenuBackgroundCtrl> ref(background);
   SimObjectPtr<GuiMenuTextListCtrl> listRef(list);
   if (GuiCanvas* root = background->getRoot())
      root->popDialogControl(background);
   // The frame and the list are members of the background and go with it.
   // A popup closed while it is built may hold parts not registered yet,
   // or a list not yet under the background: those go as well.
   if (!ref.isNull())
      SimBuild::dropHeldPart(background);
   if (!listRef.isNull())
      SimBuild::dropHeldPart(list);
}

//---------------------------------------------------------------- opening

void GuiMenuBar::onAction()
{
   Menu* menu = mouseDownMenu;
   // One open menu at a time.
   if (!menu || mBackground)
      return;
   if (!callback("onMenuSelect", 3, Con::getIntArg((S32)menu->id), menu->text.c_str()))
      return;
   // The script may have removed the menu, or opened it already.
   if (mouseDownMenu != menu || mBackground)
      return;

   if (!visibleItem(menu->firstMenuItem, 0))
   {
      mouseDownMenu = nullptr;
      setUpdate();
      return;
   }
   GuiCanvas* root = getRoot();
   if (!root)
      return;

   mTextList = new GuiMenuTextListCtrl;
   mTextList->mMenuBarCtrl = this;
   mTextList->mProfile = mProfile;
   mBackground = new GuiMenuBackgroundCtrl(this, mTextList);
   // The bar's (modal) profile: the canvas hands the background the pointer
   // moves over the bar beneath it.
   mBackground->mProfile = mProfile;
   mBackground->resize(Point2I(0, 0), root->getExtent());
   fillList(mTextList, menu->firstMenuItem, false, 2);

   const Point2I corner = localToGlobalCoord(menu->bounds.point);
   Point2I framePos(corner.x, corner.y + menu->bounds.extent.y);
   const S32 frameHeight = mTextList->getExtent().y + 6;
   if (root->getExtent().y < framePos.y + frameHeight)
      framePos.y = corner.y - frameHeight;
   GuiMenuBackgroundCtrl* const background = mBackground;
   if (!nestPopup(background, mTextList, framePos))
   {
      // A part failed to register, or its scripts deleted the bar or closed
      // the popup (which let go of what was made).
      if (SimBuild::wanted(this) && mBackground.getObject() == background)
         closeMenu();
      return;
   }

   SimObjectPtr<GuiMenuBar> self(this);
   GuiMenuTextListCtrl* list = mTextList;
   root->pushDialogControl(mBackground, getLayer() + 1);
   // Waking the popup may run scripts that close it, delete its controls or
   // delete the bar.
   if (!self.isNull() && list && mTextList == list)
      list->setFirstResponder();
}

void GuiMenuBar::highlightedMenuItem(S32 selectionIndex, const RectI& bounds, Point2I cellSize)
{
   if (selectionIndex == -1 || !mouseDownMenu)
      return;
   MenuItem* item = visibleItem(mouseDownMenu->firstMenuItem, selectionIndex);
   if (!item || item == mouseOverSubmenu)
      return;
   const U32 deletions = mDeletions;
   SimObjectPtr<GuiMenuBar> self(this);
   closeSubmenu();
   if (self.isNull() || deletions != mDeletions || !mTextList)
      return;
   mouseOverSubmenu = nullptr;
   if (item->isSubmenu && item->firstSubmenuItem)
   {
      mouseOverSubmenu = item;
      onSubmenuAction(selectionIndex, bounds, cellSize);
   }
}

void GuiMenuBar::onSubmenuAction(S32 selectionIndex, const RectI& bounds, Point2I cellSize)
{
   MenuItem* item = mouseOverSubmenu;
   if (!item)
      return;
   if (!callback("onSubmenuSelect", 3, Con::getIntArg((S32)item->id), item->text.c_str()))
      return;
   // The script may have closed the menu or removed the item.
   if (mouseOverSubmenu != item || !mTextList || mSubmenuBackground)
      return;
   if (!visibleItem(item->firstSubmenuItem, 0))
   {
      mouseOverSubmenu = nullptr;
      return;
   }
   GuiCanvas* root = getRoot();
   if (!root)
      return;

   mSubmenuTextList = new GuiMenuTextListCtrl;
   mSubmenuTextList->mMenuBarCtrl = this;
   mSubmenuTextList->mIsSubMenu = true;
   mSubmenuTextList->mProfile = mProfile;
   mSubmenuBackground = new GuiSubmenuBackgroundCtrl(this, mSubmenuTextList);
   mSubmenuBackground->mProfile = mProfile;
   mSubmenuBackground->resize(Point2I(0, 0), root->getExtent());
   fillList(mSubmenuTextList, item->firstSubmenuItem, true, 3);

   const Point2I listExtent = mSubmenuTextList->getExtent();
   const Point2I frameExtent = listExtent + Point2I(6, 6);
   Point2I framePos(bounds.point.x + bounds.extent.x, cellSize.y * selectionIndex + bounds.point.y - 6);
   if (root->getExtent().y < framePos.y + frameExtent.y)
      framePos.y -= listExtent.y - cellSize.y - 9;
   if (root->getExtent().x < framePos.x + frameExtent.x)
      framePos.x -= 6 + listExtent.x + cellSize.x;
   GuiMenuBackgroundCtrl* const background = mSubmenuBackground;
   if (!nestPopup(background, mSubmenuTextList, framePos))
   {
      // As for the menu's popup.
      if (SimBuild::wanted(this) && mSubmenuBackground.getObject() == background)
         closeSubmenu();
      return;
   }

   SimObjectPtr<GuiMenuBar> self(this);
   GuiMenuTextListCtrl* list = mSubmenuTextList;
   root->pushDialogControl(mSubmenuBackground, getLayer() + 1);
   if (!self.isNull() && list && mSubmenuTextList == list)
      list->setFirstResponder();
}

//---------------------------------------------------------------- closing and choosing

void GuiMenuBar::menuItemSelected(Menu* menu, MenuItem* item)
{
   if (!menu || !item || !item->enabled)
      return;
   char menuId[32], itemId[32];
   dSprintf(menuId, sizeof(menuId), "%d", (S32)menu->id);
   dSprintf(itemId, sizeof(itemId), "%d", (S32)item->id);
   callback("onMenuItemSelect", 5, menuId, menu->text.c_str(), itemId, item->text.c_str());
}

void GuiMenuBar::closeSubmenu()
{
   if (!mSubmenuBackground || !mSubmenuTextList)
      return;
   const S32 row = mSubmenuTextList->getSelectedRow();
   // Off the bar before the pop, whose scripts (the dialog's, the control
   // taking the key focus) may delete the bar or its items: its removal
   // then finds no submenu left to close.
   GuiMenuBackgroundCtrl* background = mSubmenuBackground;
   GuiMenuTextListCtrl* list = mSubmenuTextList;
   mSubmenuBackground = nullptr;
   mSubmenuTextList = nullptr;
   MenuItem* holder = mouseOverSubmenu;
   mouseOverSubmenu = nullptr;
   const U32 deletions = mDeletions;
   SimObjectPtr<GuiMenuBar> self(this);
   deletePopup(background, list);
   if (self.isNull() || deletions != mDeletions)
      return;
   MenuItem* item = (row != -1 && holder) ? visibleItem(holder->firstSubmenuItem, row) : nullptr;
   if (item)
      menuItemSelected(item->submenuParentMenu, item);
}

void GuiMenuBar::closeMenu()
{
   SimObjectPtr<GuiMenuBar> self(this);
   closeSubmenu();
   if (self.isNull())
      return;
   const S32 row = mTextList ? mTextList->getSelectedRow() : -1;
   // Off the bar before the pop, as for the submenu.
   GuiMenuBackgroundCtrl* background = mBackground;
   GuiMenuTextListCtrl* list = mTextList;
   mBackground = nullptr;
   mTextList = nullptr;
   Menu* menu = mouseDownMenu;
   mouseDownMenu = nullptr;
   setUpdate();
   const U32 deletions = mDeletions;
   deletePopup(background, list);
   if (self.isNull() || deletions != mDeletions)
      return;
   MenuItem* item = (row != -1 && menu) ? visibleItem(menu->firstMenuItem, row) : nullptr;
   if (item)
      menuItemSelected(menu, item);
}

void GuiMenuBar::checkMenuMouseMove(const GuiEvent& event)
{
   Menu* hit = findHitMenu(event.mousePoint);
   if (!hit || hit == mouseDownMenu)
      return;
   if (mTextList)
      mTextList->setSelectedCell(Point2I(-1, -1));
   const U32 deletions = mDeletions;
   SimObjectPtr<GuiMenuBar> self(this);
   closeMenu();
   if (self.isNull() || deletions != mDeletions)
      return;
   mouseDownMenu = mouseOverMenu = hit;
   setUpdate();
   onAction();
}

//---------------------------------------------------------------- the popup list

GuiMenuTextListCtrl::GuiMenuTextListCtrl() : mIsSubMenu(false), mMenuCellSize(0, 0)
{
}

void GuiMenuTextListCtrl::setSize(Point2I size)
{
   Parent::setSize(size);
   if (mMenuCellSize.x <= 0 && mMenuCellSize.y <= 0)
      return;
   mCellSize = mMenuCellSize;
   resize(mBounds.point, Point2I(mHeaderDim.x + size.x * mCellSize.x, mHeaderDim.y + size.y * mCellSize.y));
}

void GuiMenuTextListCtrl::onMouseDown(const GuiEvent& event)
{
   SimObjectPtr<GuiMenuTextListCtrl> self(this);
   Parent::onMouseDown(event);
   if (self.isNull())
      return;
   // Closing deletes this list: nothing of it runs afterwards.
   if (GuiMenuBar* bar = mMenuBarCtrl)
      bar->closeMenu();
}

void GuiMenuTextListCtrl::onMouseUp(const GuiEvent& event)
{
   onMouseDown(event);
}

bool GuiMenuTextListCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mVisible || !mActive || !mAwake)
      return false;
   GuiMenuBar* bar = mMenuBarCtrl;
   if (event.modifier || !bar || (event.keyCode != KeyReturn && event.keyCode != KeyEscape))
      return Parent::onKeyDown(event);
   if (event.keyCode == KeyEscape)
      setSelectedCell(Point2I(-1, -1));
   bar->closeMenu();
   return true;
}

void GuiMenuTextListCtrl::onCellHighlighted(Point2I cell)
{
   GuiMenuBar* bar = mMenuBarCtrl;
   if (mIsSubMenu || !bar)
      return;
   // Measured as the list's own position taken through the list: the frame's
   // corner + (6, 6); the submenu placement makes up for it.
   const RectI bounds(localToGlobalCoord(mBounds.point), mBounds.extent);
   bar->highlightedMenuItem(cell.y, bounds, mCellSize);
}

void GuiMenuTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   if (cell.y < 0 || cell.y >= rowCount())
      return;
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   char* text = mList[cell.y].text;
   const U32 length = dStrlen(text);
   if (length >= kCodeBytes && !dStrcmp(text + kCodeBytes, "-\t"))
   {
      const S32 y = offset.y + mCellSize.y / 2;
      dglDrawLine(offset.x, y, offset.x + mCellSize.x, y, ColorI(128, 128, 128, 255));
      dglDrawLine(offset.x, y + 1, offset.x + mCellSize.x, y + 1, ColorI(255, 255, 255, 255));
      return;
   }

   // A bitmap code that is a tab would split the row's columns one early:
   // the text list draws the row with a neutral code in its place.
   const char bitmapCode = length ? text[0] : 1;
   if (bitmapCode == kTab)
      text[0] = 1;
   Parent::onRenderCell(offset, cell, selected, mouseOver);
   text[0] = bitmapCode;
   if (length < 2)
      return;

   GuiMenuBar* bar = mMenuBarCtrl;
   const Point2I maxSize = bar ? bar->getMaxBitmapSize() : Point2I(0, 0);
   const bool lit = selected || mouseOver;
   const U8 code = (U8)bitmapCode;
   if (code != 1)
   {
      const bool active = mList[cell.y].active;
      const S32 index = 3 * (code - 2) + (!active ? 2 : (lit ? 1 : 0));
      if (index < (S32)profile->mBitmapArrayRects.size())
      {
         const RectI& image = profile->mBitmapArrayRects[index];
         dglClearBitmapModulation();
         dglDrawBitmapSR(profile->mTextureHandle,
                         offset + Point2I((maxSize.x - image.extent.x) / 2, (maxSize.y - image.extent.y) / 2), image);
      }
   }
   if ((U8)text[1] != 1)
   {
      // The submenu arrow: a small filled triangle pointing right, at the
      // row's right end, centred on the row.
      const ColorI color = profile->mFontColors[lit ? GuiControlProfile::ColorHL : GuiControlProfile::BaseColor];
      const S32 size = getMax(2, getMin(4, (mCellSize.y - 2) / 2));
      const S32 tipX = offset.x + mCellSize.x - 4;
      const S32 midY = offset.y + mCellSize.y / 2;
      for (S32 i = 0; i < size; i++)
      {
         const S32 x = tipX - size + i;
         const S32 half = size - i;
         dglDrawRectFill(RectI(x, midY - half, 1, 2 * half), color);
      }
   }
}

//---------------------------------------------------------------- the backgrounds

GuiMenuBackgroundCtrl::GuiMenuBackgroundCtrl()
{
   mActive = true;
}

GuiMenuBackgroundCtrl::GuiMenuBackgroundCtrl(GuiMenuBar* bar, GuiMenuTextListCtrl* list)
   : mMenuBarCtrl(bar), mTextList(list)
{
   mActive = true;
}

void GuiMenuBackgroundCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderChildControls(offset, updateRect);
}

void GuiMenuBackgroundCtrl::onMouseDown(const GuiEvent&)
{
   GuiMenuBar* bar = mMenuBarCtrl;
   if (!bar)
      return;
   if (mTextList)
      mTextList->setSelectedCell(Point2I(-1, -1));
   // Closing deletes this background: nothing of it runs afterwards.
   bar->closeMenu();
}

void GuiMenuBackgroundCtrl::onMouseMove(const GuiEvent& event)
{
   GuiCanvas* root = getRoot();
   GuiMenuBar* bar = mMenuBarCtrl;
   if (!root || !bar)
      return;
   GuiControl* hit = root->findHitControl(event.mousePoint, mLayer - 1);
   if (hit == bar)
      bar->checkMenuMouseMove(event);
}

void GuiMenuBackgroundCtrl::onMouseDragged(const GuiEvent& event)
{
   onMouseMove(event);
}

bool GuiSubmenuBackgroundCtrl::pointInControl(const Point2I& parentCoordPoint)
{
   GuiControl* hit = findHitControl(parentCoordPoint - mBounds.point);
   return hit && hit != this;
}

void GuiSubmenuBackgroundCtrl::onMouseDown(const GuiEvent& event)
{
   Parent::onMouseDown(event);
}
