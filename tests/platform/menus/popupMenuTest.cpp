// PopupMenu from script: its callbacks, field, sub-menu set and methods. No
// native menus exist here, so the methods insert and check nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "console/simTestSupport.h"
#include "platform/menus/popupMenu.h"
#include "util/messaging/dispatcher.h"
#include "util/messaging/message.h"
#include "platform/registrationCheck.h"

namespace
{
class PopupMenuTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // The base SetUp runs first, before any script is evaluated. These functions live in the
      // KvMenu namespace, which makeMenu ties to a menu through its class field, and each echoes a
      // line so that a test can see which callback ran, for which menu and in what order.
      Con::evaluate("function KvMenu::onAdd(%this) { echo(\"onAdd\" SPC %this.getName() SPC %this.isPopup); }"
                    "function KvMenu::onRemove(%this) { echo(\"onRemove\" SPC %this.getName()); }"
                    "function KvMenu::onMessageReceived(%this, %queue, %a, %b)"
                    "{ echo(\"message\" SPC %this.getName() SPC %queue SPC %a SPC %b); }");
   }

   // Creates the menu from script, so that its class is set before onAdd runs. The result is null
   // if no object of that name exists or it is not a PopupMenu.
   PopupMenu* makeMenu(const char* name)
   {
      Con::evaluatef("new PopupMenu(%s) { class = \"KvMenu\"; };", name);
      return dynamic_cast<PopupMenu*>(Sim::findObject(name));
   }
};

std::string eval(const char* text)
{
   return Con::evaluate(text);
}
}

TEST_F(PopupMenuTest, CallbacksFieldAndClassRecord)
{
   // Must exist before the menu is made, since onAdd prints while the object is being created.
   ConsoleCapture capture;
   PopupMenu* menu = makeMenu("KvMenuA");
   ASSERT_NE(nullptr, menu);
   EXPECT_EQ((std::vector<std::string>{"onAdd KvMenuA 0"}), capture.texts());
   EXPECT_EQ(3, menu->getNamespaceLinkMask());
   EXPECT_STREQ("PopupMenu", menu->getClassName());
   AbstractClassRep* rep = menu->getClassRep();
   EXPECT_STREQ("SimObject", rep->getParentClass()->getClassName());
   EXPECT_EQ(0, rep->getClassGroupMask());
   EXPECT_EQ(-1, rep->getClassType());
   EXPECT_EQ(0, rep->getNetEventDir());

   EXPECT_EQ("0", eval("return KvMenuA.isPopup;"));
   eval("KvMenuA.isPopup = true;");
   // The script assignment is checked through the native getter as well as through the field, so
   // both have to refer to the same flag.
   EXPECT_TRUE(menu->isPopup());
   EXPECT_EQ("1", eval("return KvMenuA.isPopup;"));

   // The sub-menu set is registered and goes with the menu, members first.
   SimSet* submenus = menu->getSubmenus();
   ASSERT_NE(nullptr, submenus);
   EXPECT_TRUE(submenus->isRegistered());
   // Copied now because the set goes away with the menu and the pointer can't be used after that;
   // the id can still be looked up.
   const SimObjectId setId = submenus->getId();
   PopupMenu* child = makeMenu("KvMenuChild");
   ASSERT_NE(nullptr, child);
   submenus->addObject(child);

   // Creating the child echoed its own onAdd line, which must not count among the removal lines.
   capture.lines.clear();
   eval("KvMenuA.delete();");
   // The menu's own callback comes first, then that of the child it held. Deleting a menu thus
   // deletes the menus in its set, not just the set.
   EXPECT_EQ((std::vector<std::string>{"onRemove KvMenuA", "onRemove KvMenuChild"}), capture.texts());
   EXPECT_EQ(nullptr, Sim::findObject("KvMenuChild"));
   EXPECT_EQ(nullptr, Sim::findObject(setId));
}

TEST_F(PopupMenuTest, MethodsDoNothingNatively)
{
   ASSERT_NE(nullptr, makeMenu("KvMenuB"));
   ASSERT_NE(nullptr, makeMenu("KvMenuSub"));
   // A real object of the wrong class, for the sub-menu error case further down.
   eval("new ScriptObject(KvNotAMenu);");

   // An empty result marks a method that returns nothing; the loop below then leaves out the
   // "return". The insert calls answer -1, as no item is ever added, and isItemChecked answers 0
   // even after checkItem.
   struct Case
   {
      const char* call;
      const char* result;
   } cases[] = {
      {"KvMenuB.insertItem(0, \"Open\", \"Ctrl O\")", "-1"},
      {"KvMenuB.insertItem(1)", "-1"},
      {"KvMenuB.removeItem(0)", ""},
      {"KvMenuB.insertSubMenu(0, \"More\", KvMenuSub)", "-1"},
      {"KvMenuB.enableItem(0, true)", ""},
      {"KvMenuB.checkItem(0, true)", ""},
      {"KvMenuB.checkRadioItem(0, 2, 1)", ""},
      {"KvMenuB.isItemChecked(0)", "0"},
      {"KvMenuB.attachToMenuBar(0, \"File\")", ""},
      {"KvMenuB.removeFromMenuBar()", ""},
      {"KvMenuB.showPopup()", ""},
      {"KvMenuB.showPopup(10, 20)", ""},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      // Methods without a result are called as statements.
      const std::string text = (*c.result ? "return " : "") + std::string(c.call) + ";";
      EXPECT_EQ(c.result, eval(text.c_str())) << c.call;
      EXPECT_TRUE(capture.lines.empty()) << c.call;
   }

   // An object of the wrong class and a name that finds nothing are treated alike: the call
   // returns -1 and prints exactly one error line.
   for (const char* notAMenu : {"KvNotAMenu", "NoSuchObject"})
   {
      ConsoleCapture capture;
      EXPECT_EQ("-1", eval((std::string("return KvMenuB.insertSubMenu(0, \"More\", ") + notAMenu + ");").c_str()));
      ASSERT_EQ(1u, capture.lines.size());
      EXPECT_EQ(ConsoleLogEntry::Error, capture.lines[0].level);
      EXPECT_EQ("PopupMenu::insertSubMenu - Invalid PopupMenu object specified for submenu", capture.lines[0].text);
   }

   // The counts include the method name and the object, so insertItem's minimum of 3 means one
   // real argument, the position, and its maximum of 5 adds the optional title and accelerator.
   RegistrationCheck::expectRows(
      "PopupMenu", {
                      {"insertItem", 3, 5, "(pos[, title][, accelerator) Insert a new menu item\n"},
                      {"removeItem", 3, 3, "(pos) Removes the menu item at the given position\n"},
                      {"insertSubMenu", 5, 5, "(pos, title, subMenu) Inserts a menu item into the current object\n"},
                      {"enableItem", 4, 4, "(pos, enabled) Enables the item at the given position\n"},
                      {"checkItem", 4, 4, "(pos, checked) Sets the given item's \"checked\" status\n"},
                      {"checkRadioItem", 5, 5,
                       "(firstPos, lastPos, checkPos) Checks the specified menu item and makes it a radio item\n"},
                      {"isItemChecked", 3, 3,
                       "(pos) Checks (no pun intended) the \"checked\" flag of the given menu item\n"},
                      {"attachToMenuBar", 4, 4, "(pos, title) Attaches given menu item to menu bar\n"},
                      {"removeFromMenuBar", 2, 2, "() Removes current item from menu bar@return No return value"},
                      {"showPopup", 2, 4, "([x, y]) Show the menu (optional: specify position)\n"},
                   });
}

TEST_F(PopupMenuTest, ReceivedMessagesReachTheScript)
{
   PopupMenu* menu = makeMenu("KvMenuC");
   ASSERT_NE(nullptr, menu);
   Message* message = new Message;
   // Registered under an id from the message class, because the script callback is given the
   // message's id rather than a pointer.
   ASSERT_TRUE(message->registerObject(Message::getNextMessageID()));

   ConsoleCapture capture;
   EXPECT_TRUE(menu->onMessageReceived(StringTable->insert("KvQueue"), "opened", "file.txt"));
   EXPECT_TRUE(menu->onMessageObjectReceived(StringTable->insert("KvQueue"), message));
   // Both kinds of message end up in the same script function. For a message object the id takes
   // the place of the message name and the last argument is empty, which leaves the trailing
   // space.
   EXPECT_EQ((std::vector<std::string>{"message KvMenuC KvQueue opened file.txt",
                                       "message KvMenuC KvQueue " + std::string(message->getIdString()) + " "}),
             capture.texts());
   // Receiving the message did not delete it, so the test that registered it does so.
   message->deleteObject();
}

TEST_F(PopupMenuTest, ADeletedMenuLeavesItsQueues)
{
   PopupMenu* menu = makeMenu("KvMenuQ");
   ASSERT_NE(nullptr, menu);
   // The queue is registered before the menu is added to it as a listener.
   Dispatcher::registerMessageQueue("KvMenuQueue");
   ASSERT_TRUE(Dispatcher::registerMessageListener("KvMenuQueue", menu));
   {
      ConsoleCapture capture;
      Dispatcher::dispatchMessage("KvMenuQueue", "ping", "1");
      // Shows that the menu really was listening; without this, the silence after its deletion
      // would prove nothing.
      EXPECT_EQ(1u, capture.texts().size());
   }
   menu->deleteObject();
   // Under ASan a menu still listed would be a use after free here.
   ConsoleCapture capture;
   // Dispatching still succeeds on a queue whose only listener has gone.
   EXPECT_TRUE(Dispatcher::dispatchMessage("KvMenuQueue", "ping", "2"));
   EXPECT_TRUE(capture.texts().empty());
   // The queue was registered by name outside the menu and does not go away with it, so it is
   // removed here.
   Dispatcher::unregisterMessageQueue("KvMenuQueue");
}
