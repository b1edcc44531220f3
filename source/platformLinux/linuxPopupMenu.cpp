// PopupMenu's native hooks. There are no native menus on this platform:
// every hook does nothing, and nothing is ever inserted or checked.

#include "platform/menus/popupMenu.h"

void PopupMenu::createPlatformPopupMenuData() {}
void PopupMenu::deletePlatformPopupMenuData() {}
void PopupMenu::createPlatformMenu() {}

S32 PopupMenu::insertItem(S32, const char*, const char*)
{
   return -1;
}

S32 PopupMenu::insertSubMenu(S32, const char*, PopupMenu*)
{
   return -1;
}

void PopupMenu::removeItem(S32) {}
void PopupMenu::enableItem(S32, bool) {}
void PopupMenu::checkItem(S32, bool) {}
void PopupMenu::checkRadioItem(S32, S32, S32) {}

bool PopupMenu::isItemChecked(S32)
{
   return false;
}

void PopupMenu::showPopup(S32, S32) {}
void PopupMenu::attachToMenuBar(S32, const char*) {}
void PopupMenu::removeFromMenuBar() {}
