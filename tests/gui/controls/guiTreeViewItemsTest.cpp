// The tree view's item records outside the canvas: the display texts of
// object items and their length limit, the plain and object accessors'
// errors, the 16-bit id limit, and keys reaching the tree through the
// canvas as its first responder.

#include "gui/controls/guiTreeViewTestKit.h"
#include "platformLinux/consoleCapture.h"

namespace
{
// Turns an item's display text into a std::string. The buffer is one byte longer than
// getDisplayTextLength() reports, and that full size is passed on, so the terminator has a place
// even when the text uses the whole length.
std::string displayText(GuiTreeViewCtrl::Item* item)
{
   std::vector<char> buffer(item->getDisplayTextLength() + 1);
   item->getDisplayText((U32)buffer.size(), buffer.data());
   return buffer.data();
}
}

TEST_F(TreeViewTest, ObjectItemsShowIdClassAndName)
{
   GuiTreeViewCtrl* t = tree();
   // The members join the set in the order named, internal, plain, long. Item ids follow that
   // order: the set is item 1 and the members are items 2 to 5, which the lookups below rely on.
   eval("function Tree::onDefineIcons(%this) { return true; }"
        "new SimSet(Shown) { };"
        "$named = new ScriptObject(TreeNamedItem);"
        "$internal = new ScriptObject() { internalName = \"treeInternalBar\"; };"
        "$plain = new ScriptObject();"
        "$long = new ScriptObject() { internalName = \"0123456789012345678901234567890123456789\"; };"
        "Shown.add($named); Shown.add($internal); Shown.add($plain); Shown.add($long);");
   t->inspectObject(Sim::findObject("Shown"));
   t->buildVisibleTree(true);
   // One item for the set plus four for its members. The assertion is fatal because getItem(2) to
   // getItem(5) are dereferenced afterwards.
   ASSERT_EQ(5, t->getItemCount());
   const std::string named = Con::getVariable("$named"), internal = Con::getVariable("$internal"),
                     plain = Con::getVariable("$plain"), longId = Con::getVariable("$long");
   // A global object name is joined with " - ", while an internal name goes in square brackets. An
   // object with neither ends after its class.
   EXPECT_EQ(named + ": ScriptObject - TreeNamedItem", displayText(t->getItem(2)));
   EXPECT_EQ(internal + ": ScriptObject [treeInternalBar]", displayText(t->getItem(3)));
   EXPECT_EQ(plain + ": ScriptObject", displayText(t->getItem(4)));
   // Without a name the text has room for 16 + class + id + 20 bytes, the
   // terminator included: the internal name is cut.
   const size_t room = 16 + 12 + longId.size() + 20 - 1;
   // Behind the id, the full text has 2 + 12 + 2 characters up to the bracket, 40 of the name and
   // the closing bracket, 57 in all. The room leaves 47 there, so 31 characters of the name
   // survive and the last ten characters of the text are lost.
   const std::string full = longId + ": ScriptObject [0123456789012345678901234567890123456789]";
   EXPECT_EQ(full.substr(0, room), displayText(t->getItem(5)));
   // Proves that the text really was too long. If it fitted, substr would return it whole and the
   // comparison above would pass without any cut.
   EXPECT_LT(room, full.size());
   // For an object item the tree's own accessors don't fail as the item's do: the text is empty
   // and the value is the object's id.
   EXPECT_EQ("", std::string(t->getItemText(2)));
   EXPECT_EQ(named, std::string(t->getItemValue(2)));
}

TEST_F(TreeViewTest, AccessorsRefuseTheOtherKindOfItem)
{
   GuiTreeViewCtrl* t = tree();
   eval("function Tree::onDefineIcons(%this) { return true; } new SimSet(Shown);");
   t->inspectObject(Sim::findObject("Shown"));
   // The inspected set already holds id 1, so the plain item becomes item 2. The expected messages
   // below spell out both ids.
   const S32 plainId = t->insertItem(0, "plain", "value");
   GuiTreeViewCtrl::Item* object = t->getItem(1);
   GuiTreeViewCtrl::Item* plain = t->getItem(plainId);
   // Capturing starts after the set-up, so the comparison at the end sees only what the refused
   // calls print.
   FileTests::ConsoleCapture capture;
   EXPECT_EQ(nullptr, object->getText());
   EXPECT_EQ(nullptr, object->getValue());
   EXPECT_EQ(0, object->getNormalImage());
   EXPECT_EQ(0, object->getExpandedImage());
   object->setText(dStrdup("x"));
   object->setValue(dStrdup("y"));
   object->setNormalImage(3);
   object->setExpandedImage(4);
   EXPECT_EQ(nullptr, plain->getObject());
   plain->setObject(Sim::findObject("Shown"));
   EXPECT_FALSE(t->editItem(1, "a", "b"));
   EXPECT_STREQ("", t->getTextToRoot(1, "/"));
   // The messages stand in call order, one for each refused call. The whole list is compared, so a
   // missing, additional or reordered line fails the test.
   const std::vector<std::string> expected = {
      "error: Tried to get the text for item 1, which is InspectorData!",
      "error: Tried to get the value for item 1, which is InspectorData!",
      "error: Tried to get the normal image for item 1, which is InspectorData!",
      "error: Tried to get the expanded image for item 1, which is InspectorData!",
      "error: Tried to set text for item 1, which is InspectorData!",
      "error: Tried to set value for item 1, which is InspectorData!",
      "error: Tried to set normal image 3 for item 1, which is InspectorData!",
      "error: Tried to set expanded image 4 for item 1, which is InspectorData!",
      "error: Tried to get the object for item 2, which is not InspectorData!",
      "error: Tried to set the object for item 2, which is not InspectorData!",
      "error: GuiTreeViewCtrl::editItem: item 1 is inspector data and may not be modified!",
      "error: GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items",
   };
   EXPECT_EQ(expected, capture.lines());
   // The refused setObject must leave the plain item's text as it was.
   EXPECT_STREQ("plain", plain->mText);
}

TEST_F(TreeViewTest, NoItemBeyondTheSixteenBitIds)
{
   // Outside the canvas, so no insertion builds rows: 128 parents of 256.
   GuiTreeViewCtrl* t = new GuiTreeViewCtrl;
   ASSERT_TRUE(t->registerObject());
   S32 last = 0;
   // 128 parents with 255 children each would make 32768 items, one more than the limit of 32767.
   // The first 127 groups fill 32512 ids, so the last parent gets only 254 children before the
   // inner count check stops the loop.
   for (S32 p = 0; p < 128 && t->getItemCount() < GuiTreeViewCtrl::MaxItems; p++)
   {
      const S32 parent = last = t->insertItem(0, "p");
      for (S32 c = 0; c < 255 && t->getItemCount() < GuiTreeViewCtrl::MaxItems; c++)
         last = t->insertItem(parent, "c");
   }
   EXPECT_EQ(GuiTreeViewCtrl::MaxItems, t->getItemCount());
   // The last id equals the item count, so ids were handed out from 1 upwards without gaps.
   EXPECT_EQ(GuiTreeViewCtrl::MaxItems, last);
   FileTests::ConsoleCapture capture;
   // Id 0 stands for the root as a parent, so as a result it can only mean that nothing was
   // inserted.
   EXPECT_EQ(0, t->insertItem(0, "one too many"));
   EXPECT_EQ(std::vector<std::string>{"error: GuiTreeViewCtrl::insertItem: the tree is full (32767 items)!"},
             capture.lines());
   // A removed item's id is free again.
   EXPECT_TRUE(t->removeItem(100));
   // Item 100 is a child of the first parent, whose children have ids 2 to 256. Removing it frees
   // a single id, and the next insertion has to find that one.
   EXPECT_EQ(100, t->insertItem(0, "fits again"));
   // This tree was never added to a parent, so the test deletes it itself.
   t->deleteObject();
}

TEST_F(TreeViewTest, KeysReachTheTreeThroughTheCanvas)
{
   GuiTreeViewCtrl* t = tree();
   const S32 a = t->insertItem(0, "a");
   const S32 b = t->insertItem(0, "b");
   // The rows must exist before the touch, since the pointer is matched against row positions.
   // Text point (0, 0) is canvas point (40, 40): 20 + 16 + 4 across and 30 + 10 down.
   t->buildVisibleTree();
   // A press makes the tree the first responder and selects a.
   const Point2I text = textPoint(0, 0);
   CanvasKit::postTouch(1, text.x, text.y);
   CanvasKit::postTouch(2, text.x, text.y);
   CanvasKit::runFrames(1, 16);
   ASSERT_EQ(1, t->getSelectedItemsCount());
   EXPECT_EQ(a, t->getSelectedItemId());
   // The key is posted to the canvas and not handed to the tree, so it arrives only if the touch
   // above made the tree first responder.
   CanvasKit::postKey(1, 18);   // Down
   CanvasKit::postKey(2, 18);
   CanvasKit::runFrames(1, 16);
   EXPECT_EQ(b, t->getSelectedItemId());
   // The key moves the selection and doesn't extend it: a is dropped when b is taken.
   EXPECT_FALSE(t->getItem(a)->isSelected());
}
