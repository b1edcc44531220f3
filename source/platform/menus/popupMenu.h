#ifndef _KORVANE_POPUPMENU_H_
#define _KORVANE_POPUPMENU_H_

// The script object of a native popup or menu-bar menu. The native side is
// a set of platform hooks; this platform has no native menus, so they do
// nothing: insertItem and insertSubMenu insert nothing and answer -1,
// isItemChecked answers false.
//
// A menu also listens on message queues: what is posted to a queue it
// joined reaches the script method "onMessageReceived".

#include "console/simBase.h"
#include "util/messaging/dispatcher.h"

class Message;

class PopupMenu : public SimObject, public Dispatcher::IMessageListener
{
   typedef SimObject Parent;

public:
   PopupMenu();
   ~PopupMenu() override;
   DECLARE_CONOBJECT(PopupMenu);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   /// Both call the script method "onMessageReceived": with the queue name,
   /// event and data texts, or with the queue name and the message's id.
   /// True: the message goes on to the queue's other listeners.
   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* message) override;

   // Native hooks (per platform).
   void createPlatformPopupMenuData();
   void deletePlatformPopupMenuData();
   void createPlatformMenu();
   /// The new item's position, or -1 when nothing was inserted.
   S32 insertItem(S32 pos, const char* title, const char* accelerator);
   S32 insertSubMenu(S32 pos, const char* title, PopupMenu* subMenu);
   void removeItem(S32 pos);
   void enableItem(S32 pos, bool enable);
   void checkItem(S32 pos, bool checked);
   void checkRadioItem(S32 firstPos, S32 lastPos, S32 checkPos);
   bool isItemChecked(S32 pos);
   void showPopup(S32 x = -1, S32 y = -1);
   void attachToMenuBar(S32 pos, const char* title);
   void removeFromMenuBar();

   bool isPopup() const { return mIsPopup; }
   /// The sub-menus; owned by this menu and deleted with it (null once the
   /// menu is removed).
   SimSet* getSubmenus() const { return mSubmenus; }

protected:
   /// Leaves the queues and the menu bar and deletes the sub-menus.
   void releaseMenu();

   bool mIsPopup;
   SimSet* mSubmenus;
};

#endif
