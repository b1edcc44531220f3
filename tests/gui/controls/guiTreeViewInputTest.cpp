// The tree view's presses, drags and drops and keys, and object items:
// the instant group, icons by class and state, expansion shared between
// trees, and objects moved between sets with their items.

#include "console/simSet.h"
#include "gui/controls/guiTreeViewTestKit.h"

using namespace TreeKit;

namespace
{
enum
{
   KeyReturn = 3,
   KeyLeft = 15,
   KeyUp = 16,
   KeyRight = 17,
   KeyDown = 18,
   KeyDelete = 21,
   KeyA = 30
};
const U8 kShift = 0x01, kCtrl = 0x04, kAlt = 0x10;

/// The ids of a parent's children, "a b c".
std::string children(GuiTreeViewCtrl* t, S32 parent)
{
   std::string s;
   GuiTreeViewCtrl::Item* p = t->getItem(parent);
   for (GuiTreeViewCtrl::Item* c = p ? p->mChild : t->getRootItem(); c; c = c->mNext)
      s += (s.empty() ? "" : " ") + std::to_string(c->mId);
   return s;
}

std::string selection(GuiTreeViewCtrl* t)
{
   char buffer[1024];
   t->getSelectedItemList(buffer, sizeof(buffer));
   return buffer;
}

std::string memberNames(SimSet* set)
{
   std::string s;
   for (U32 i = 0; i < set->size(); i++)
      s += (s.empty() ? "" : " ") + std::string(set->at(i)->getName());
   return s;
}
}

TEST_F(TreeViewTest, PressesSelectToggleAndRunTheAltCommand)
{
   GuiTreeViewCtrl* t = tree();
   eval("$log = \"\"; Tree.altCommand = \"$log = $log @ \\\"alt;\\\";\";");
   // Rows: 1 parent (0), 2 child (1), 3 leaf (2).
   const S32 p = t->insertItem(0, "parent");
   const S32 c = t->insertItem(p, "child");
   const S32 leaf = t->insertItem(0, "leaf");
   t->setItemExpanded(p, true);
   t->buildVisibleTree();

   // A press on the button toggles without selecting.
   Point2I b = buttonPoint(0, 0);
   t->onMouseDown(at(b.x, b.y));
   EXPECT_FALSE(t->getItem(p)->isExpanded());
   EXPECT_EQ("", selection(t));
   EXPECT_TRUE(t->isFirstResponder()) << "canKeyFocus makes the tree the first responder";
   t->onMouseDown(at(b.x, b.y));
   EXPECT_TRUE(t->getItem(p)->isExpanded());

   // A press on the text selects without toggling; a double press runs the
   // alt command.
   Point2I text = textPoint(0, 0);
   t->onMouseDown(at(text.x, text.y));
   EXPECT_EQ(std::to_string(p) + " ", selection(t));
   EXPECT_TRUE(t->getItem(p)->isExpanded());
   EXPECT_EQ("", log());
   t->onMouseDown(at(text.x, text.y, 0, 2));
   EXPECT_EQ("alt;", log());
   // A double press off the text (past its end) does not.
   t->onMouseDown(at(kX + 190, text.y, 0, 2));
   EXPECT_EQ("alt;", log());

   // fullRowSelect: a press on a parent's text selects and toggles.
   t->setDataField(StringTable->insert("fullRowSelect"), nullptr, "1");
   text = textPoint(2, 0);
   t->buildVisibleTree();
   t->onMouseDown(at(textPoint(2, 0).x, textPoint(2, 0).y));
   EXPECT_EQ(std::to_string(leaf) + " ", selection(t));
   t->onMouseDown(at(textPoint(0, 0).x, textPoint(0, 0).y));
   EXPECT_EQ(std::to_string(p) + " ", selection(t));
   EXPECT_FALSE(t->getItem(p)->isExpanded());

   // ctrl toggles one item in or out.
   t->setItemExpanded(p, true);
   t->buildVisibleTree();
   t->onMouseDown(at(textPoint(1, 1).x, textPoint(1, 1).y, kCtrl));
   EXPECT_EQ(std::to_string(c) + " " + std::to_string(p) + " ", selection(t));
   t->onMouseDown(at(textPoint(0, 0).x, textPoint(0, 0).y, kCtrl));
   EXPECT_EQ(std::to_string(c) + " ", selection(t));

   // shift adds the rows from the anchor (the latest) to the pressed row.
   t->clearSelection();
   t->addSelection(leaf);
   t->onMouseDown(at(textPoint(0, 0).x, textPoint(0, 0).y, kShift));
   EXPECT_EQ(3, t->getSelectedItemsCount());
   EXPECT_EQ(std::to_string(p) + " " + std::to_string(c) + " " + std::to_string(leaf) + " ", selection(t));

   // The right press reports the item and the point.
   eval("function Tree::onRightMouseDown(%this, %id, %pt, %obj) { $log = \"right \" @ %id @ \" \" @ %pt @ \" [\" @ %obj @ \"]\"; }");
   GuiEvent right = at(textPoint(1, 1).x, textPoint(1, 1).y);
   t->onRightMouseDown(right);
   EXPECT_EQ("right " + std::to_string(c) + " " + std::to_string(right.mousePoint.x) + " " +
                std::to_string(right.mousePoint.y) + " []",
             log());
}

namespace
{
/// One drop: the rows are "a" (1) with children "a1" (2) and "a2" (3),
/// then "b" (4) with child "b1" (5), then the leaf "c" (6), all expanded:
/// rows a, a1, a2, b, b1, c. The item dragged is selected, then the
/// pointer is dragged to `row` at `dy` from the row's top and released.
struct DropCase
{
   const char* name;
   S32 dragged;
   S32 row;
   S32 dy;
   bool dragToItem;
   bool editable;
   /// The children of each of a, b, c and the roots afterwards.
   const char* a;
   const char* b;
   const char* c;
   const char* roots;
};

const DropCase kDrops[] = {
   {"onto b", 6, 3, 10, true, true, "2 3", "6 5", "", "1 4"},
   {"3 pixels above the middle is onto", 6, 3, 7, true, true, "2 3", "6 5", "", "1 4"},
   {"5 pixels above the middle is above", 6, 3, 5, true, true, "2 3", "5", "", "1 6 4"},
   {"below a collapsed-leaf a1", 6, 1, 16, true, true, "2 6 3", "5", "", "1 4"},
   {"below a last child whose parent is a root: after it", 3, 4, 16, true, true, "2", "5 3", "", "1 4 6"},
   {"below the expanded b: its first child", 2, 3, 16, true, true, "3", "2 5", "", "1 4 6"},
   {"on the first row right after a press: nothing", 6, 0, 2, true, true, "2 3", "5", "", "1 4 6"},
   {"below the last root", 2, 5, 18, true, true, "3", "5", "", "1 4 6 2"},
   {"onto a leaf: becomes its child", 6, 1, 10, true, true, "2 3", "5", "", "1 4"},
   {"onto a leaf, not allowed: the leaf's parent", 6, 2, 10, false, true, "6 2 3", "5", "", "1 4"},
   {"onto a root leaf, not allowed: stays", 2, 5, 10, false, true, "2 3", "5", "", "1 4 6"},
   {"onto its own descendant", 1, 1, 10, true, true, "2 3", "5", "", "1 4 6"},
   {"not editable", 6, 3, 10, true, false, "2 3", "5", "", "1 4 6"},
};
}

TEST_F(TreeViewTest, DropsPlaceItemsAboveOntoOrBelow)
{
   GuiTreeViewCtrl* t = tree();
   for (const DropCase& d : kDrops)
   {
      SCOPED_TRACE(d.name);
      t->removeItem(0);
      const S32 a = t->insertItem(0, "a");
      t->insertItem(a, "a1");
      t->insertItem(a, "a2");
      const S32 b = t->insertItem(0, "b");
      t->insertItem(b, "b1");
      t->insertItem(0, "c");
      t->setItemExpanded(a, true);
      t->setItemExpanded(b, true);
      t->buildVisibleTree();
      ASSERT_EQ(6, t->getVisibleRowCount());
      t->setEditable(d.editable);
      t->setDataField(StringTable->insert("DragToItemAllowed"), nullptr, d.dragToItem ? "1" : "0");
      t->clearSelection();
      t->addSelection(d.dragged);

      const S32 pressRow = t->getVisibleRow(t->getItem(d.dragged));
      t->onMouseDown(at(textPoint(pressRow, 0).x + 40, kY + pressRow * 20 + 10));
      const Point2I to(kX + 60, kY + d.row * 20 + d.dy);
      t->onMouseDragged(at(to.x, to.y));
      t->onMouseUp(at(to.x, to.y));

      EXPECT_EQ(d.a, children(t, a));
      EXPECT_EQ(d.b, children(t, b));
      EXPECT_EQ(d.c, children(t, 6));
      EXPECT_EQ(d.roots, children(t, 0));
      EXPECT_EQ(GuiTreeViewCtrl::DropOnto, t->getDragMidPoint());
   }
}

TEST_F(TreeViewTest, ADropOnTheRowOfThePreviousDropDoesNothing)
{
   GuiTreeViewCtrl* t = tree();
   const S32 a = t->insertItem(0, "a");
   const S32 b = t->insertItem(0, "b");
   const S32 c = t->insertItem(0, "c");
   t->buildVisibleTree();
   t->setEditable(true);
   t->addSelection(c);
   // First drop onto b (row 1); the item moves under b.
   t->onMouseDown(at(kX + 60, kY + 2 * 20 + 10));
   t->onMouseDragged(at(kX + 60, kY + 1 * 20 + 10));
   t->onMouseUp(at(kX + 60, kY + 1 * 20 + 10));
   EXPECT_EQ(std::to_string(c), children(t, b));
   // Dragging again and releasing on row 1 (now still b) does nothing, as
   // the previous drop row is 1 and no press came in between.
   t->removeSelection(c);
   t->addSelection(a);
   t->onMouseDragged(at(kX + 60, kY + 1 * 20 + 10));
   t->onMouseUp(at(kX + 60, kY + 1 * 20 + 10));
   EXPECT_EQ(std::to_string(c), children(t, b));
   EXPECT_EQ(std::to_string(a) + " " + std::to_string(b), children(t, 0));

   // Above the first root: the item becomes the first root.
   t->removeSelection(a);
   t->addSelection(c);
   t->onMouseDragged(at(kX + 60, kY + 2));
   t->onMouseUp(at(kX + 60, kY + 2));
   EXPECT_EQ(std::to_string(c) + " " + std::to_string(a) + " " + std::to_string(b), children(t, 0));
   EXPECT_EQ(t->getItem(c), t->getRootItem());
   EXPECT_EQ("", children(t, b));
}

namespace
{
struct KeyCase
{
   const char* name;
   S32 selected;
   U8 key;
   U8 modifier;
   /// The selection after the key, and the tree as "a:children|b:children|roots".
   const char* selectionAfter;
   const char* treeAfter;
};

// Rows: a (1) expanded with a1 (2, expanded, with a1x (3)) and a2 (4);
// b (5) collapsed with b1 (6); c (7).
const KeyCase kKeys[] = {
   {"Left collapses an expanded item", 1, KeyLeft, 0, "1 ", "2 4|6|1 5 7|collapsed 1"},
   {"Left on a leaf selects the parent", 4, KeyLeft, 0, "1 ", "2 4|6|1 5 7"},
   {"Up to the previous sibling's last visible descendant", 4, KeyUp, 0, "3 ", "2 4|6|1 5 7"},
   {"Up without a previous sibling: the parent", 2, KeyUp, 0, "1 ", "2 4|6|1 5 7"},
   {"Right expands a collapsed parent", 5, KeyRight, 0, "5 ", "2 4|6|1 5 7|expanded 5"},
   {"Right enters an expanded parent", 1, KeyRight, 0, "2 ", "2 4|6|1 5 7"},
   {"Down into an expanded parent", 2, KeyDown, 0, "3 ", "2 4|6|1 5 7"},
   {"Down at a subtree's end: the ancestor's next sibling", 3, KeyDown, 0, "4 ", "2 4|6|1 5 7"},
   {"Down at the end of a's subtree: b", 4, KeyDown, 0, "5 ", "2 4|6|1 5 7"},
   {"alt+Left: out of the parent, after it", 3, KeyLeft, kAlt, "3 ", "2 3 4|6|1 5 7"},
   {"alt+Left under a root: stays", 4, KeyLeft, kAlt, "4 ", "2 4|6|1 5 7"},
   {"alt+Right: into the previous sibling", 4, KeyRight, kAlt, "4 ", "2|6|1 5 7|children 2: 3 4"},
   {"alt+Up: before the previous sibling", 4, KeyUp, kAlt, "4 ", "4 2|6|1 5 7"},
   {"alt+Down: after the next sibling", 2, KeyDown, kAlt, "2 ", "4 2|6|1 5 7"},
};
}

TEST_F(TreeViewTest, KeysNavigateAndRestructure)
{
   GuiTreeViewCtrl* t = tree();
   eval("$log = \"\"; function Tree::onKeyDown(%this, %mod, %key) { $log = $log @ \"key \" @ %mod @ \" \" @ %key @ \";\"; }");
   for (const KeyCase& k : kKeys)
   {
      SCOPED_TRACE(k.name);
      t->removeItem(0);
      const S32 a = t->insertItem(0, "a");
      const S32 a1 = t->insertItem(a, "a1");
      t->insertItem(a1, "a1x");
      t->insertItem(a, "a2");
      const S32 b = t->insertItem(0, "b");
      t->insertItem(b, "b1");
      t->insertItem(0, "c");
      t->setItemExpanded(a1, true);
      t->buildVisibleTree();
      t->setEditable(true);
      t->clearSelection();
      t->setItemSelected(k.selected, true);
      Con::setVariable("$log", "");

      EXPECT_TRUE(t->onKeyDown(key(k.key, k.modifier)));
      EXPECT_EQ(k.selectionAfter, selection(t));
      std::string shape = children(t, a) + "|" + children(t, b) + "|" + children(t, 0);
      const std::string expected = k.treeAfter;
      if (expected.find("|collapsed ") != std::string::npos)
         shape += std::string("|collapsed ") + (t->getItem(a)->isExpanded() ? "" : "1");
      else if (expected.find("|expanded ") != std::string::npos)
         shape += std::string("|expanded ") + (t->getItem(b)->isExpanded() ? "5" : "");
      else if (expected.find("|children 2: ") != std::string::npos)
         shape += "|children 2: " + children(t, a1);
      EXPECT_EQ(expected, shape);
      // Unmodified keys reach the script first, with modifier 0.
      EXPECT_EQ(k.modifier ? std::string() : "key 0 " + std::to_string(k.key) + ";", log());
   }
}

TEST_F(TreeViewTest, ReturnDeleteAndOtherKeys)
{
   GuiTreeViewCtrl* t = tree();
   eval("$log = \"\"; Tree.altCommand = \"$log = $log @ \\\"alt;\\\";\";"
        "function Tree::onKeyDown(%this, %mod, %key) { $log = $log @ \"key \" @ %mod @ \" \" @ %key @ \";\"; }"
        "function Tree::onDeleteSelection(%this) { $log = $log @ \"delete;\"; }");
   const S32 a = t->insertItem(0, "a");
   const S32 child = t->insertItem(a, "child");
   t->setItemExpanded(a, true);
   t->buildVisibleTree();
   t->setItemSelected(child, true);

   t->onKeyDown(key(KeyReturn));
   EXPECT_EQ("alt;", log());
   Con::setVariable("$log", "");
   t->onKeyDown(key(KeyA));
   EXPECT_EQ("key 0 30;", log());
   Con::setVariable("$log", "");

   // Delete with deleting not allowed reaches the script as any key.
   t->setDataField(StringTable->insert("DeleteObjectAllowed"), nullptr, "0");
   t->onKeyDown(key(KeyDelete));
   EXPECT_EQ("key 0 21;", log());
   EXPECT_EQ(2, t->getItemCount());
   Con::setVariable("$log", "");
   t->setDataField(StringTable->insert("DeleteObjectAllowed"), nullptr, "1");
   t->onKeyDown(key(KeyDelete));
   EXPECT_EQ("delete;", log());
   EXPECT_EQ(1, t->getItemCount());
   EXPECT_EQ(nullptr, t->getItem(child));
}

//---------------------------------------------------------------- object items

TEST_F(TreeViewTest, AltPressMakesTheInstantGroup)
{
   GuiTreeViewCtrl* t = tree();
   eval("new SimGroup(Top) { new SimGroup(Sub); new ScriptObject(Plain); };"
        "$log = \"\"; function Tree::onInstantGroupSelected(%this, %id) { $log = \"instant \" @ %id; }"
        "function Tree::onDefineIcons(%this) { return true; }");
   SimGroup* top = dynamic_cast<SimGroup*>(Sim::findObject("Top"));
   SimGroup* sub = dynamic_cast<SimGroup*>(Sim::findObject("Sub"));
   ASSERT_TRUE(top && sub);
   t->inspectObject(top, true);
   t->setItemExpanded(t->getRootItem()->mId, true);
   t->buildVisibleTree();
   ASSERT_EQ(3, t->getVisibleRowCount());
   const S32 subRow = t->getVisibleRow(t->getItem(t->findItemByObjectId((S32)sub->getId())));
   ASSERT_EQ(1, subRow);

   const Point2I text = textPoint(subRow, 1);
   t->onMouseDown(at(text.x, text.y, kAlt));
   EXPECT_EQ(std::string("instant ") + sub->getIdString(), log());
   EXPECT_STREQ(sub->getIdString(), Con::getVariable("instantGroup"));
   EXPECT_EQ(t->findItemByObjectId((S32)sub->getId()), t->getInstantGroupItem());
   EXPECT_EQ(0, t->getSelectedItemsCount()) << "the alt press selects nothing";
   frame();
   EXPECT_GT(CanvasKit::countPixels(RectI(kX + 16, kY + 20, 200, 20), kTextHL), 0);
   EXPECT_EQ(0, CanvasKit::countPixels(RectI(kX + 16, kY + 20, 200, 20), kText));

   // A new object lands in that group.
   eval("new ScriptObject(Made);");
   SimObject* made = Sim::findObject("Made");
   ASSERT_NE(nullptr, made);
   EXPECT_EQ(sub, made->getGroup());
   Con::setVariable("instantGroup", "");

   // An alt press on an object that is no group changes nothing.
   Con::setVariable("$log", "");
   const S32 plainRow = t->getVisibleRow(t->getItem(t->findItemByObjectId((S32)Sim::findObject("Plain")->getId())));
   t->onMouseDown(at(textPoint(plainRow, 1).x, textPoint(plainRow, 1).y, kAlt));
   EXPECT_EQ("", log());
}

TEST_F(TreeViewTest, ObjectIconsByStateAndSharedExpansion)
{
   std::string list;
   for (S32 i = 0; i < 15; i++)
   {
      GuiTests::BitmapArrayImage one;
      one.bands.push_back({{8, 8, ColorI((U8)(100 + i * 10), 7, 7, 255)}});
      const std::string name = "art/slot" + std::to_string(i);
      env.addFile(name + ".png", one.png());
      list += name + ":";
   }
   auto slot = [](S32 i) { return ColorI((U8)(100 + i * 10), 7, 7, 255); };
   eval("function Tree::onDefineIcons(%this) { return true; } function Tree2::onDefineIcons(%this) { return true; }"
        "new SimGroup(Empty); new SimGroup(Full) { new ScriptObject(Member); };");
   GuiTreeViewCtrl* t = tree();
   t->buildIconTable(list.c_str());

   // An empty group: its class icon (slot 1), and the leaf piece.
   t->inspectObject(Sim::findObject("Empty"));
   t->buildVisibleTree();
   frame();
   EXPECT_EQ(64, CanvasKit::countPixels(RectI(kX, kY, 60, 20), slot(1)));
   EXPECT_EQ(piece(1), CanvasKit::readPixel(kX + 2, kY + 10));

   // A group with a member: slot 2 collapsed, slot 1 expanded.
   t->inspectObject(Sim::findObject("Full"));
   t->buildVisibleTree();
   frame();
   EXPECT_EQ(64, CanvasKit::countPixels(RectI(kX, kY, 60, 20), slot(2)));
   EXPECT_EQ(piece(7), CanvasKit::readPixel(kX + 2, kY + 10));

   // A second tree of the same set sees the expansion made in the first.
   GuiTreeViewCtrl* second = new GuiTreeViewCtrl;
   ASSERT_TRUE(second->registerObject("Tree2"));
   second->mProfile = treeProfile;
   second->resize(Point2I(kX, 200), Point2I(10, 10));
   root->addObject(second);
   second->inspectObject(Sim::findObject("Full"));
   t->setItemExpanded(t->getRootItem()->mId, true);
   EXPECT_TRUE(second->getRootItem()->isExpanded());
   second->buildVisibleTree();
   EXPECT_EQ(2, second->getVisibleRowCount());
   t->buildVisibleTree();
   frame();
   EXPECT_EQ(64, CanvasKit::countPixels(RectI(kX, kY, 60, 20), slot(1)));

   // Locked and hidden members show slots 14 and 11 before their icon.
   SimObject* member = Sim::findObject("Member");
   member->setLocked(true);
   member->setDataField(StringTable->insert("hidden"), nullptr, "1");
   frame();
   EXPECT_EQ(64, CanvasKit::countPixels(RectI(kX, kY + 20, 80, 20), slot(14)));
   EXPECT_EQ(64, CanvasKit::countPixels(RectI(kX, kY + 20, 80, 20), slot(11)));
   const S32 lockedX = kX + 16 + 8;
   EXPECT_EQ(slot(14), CanvasKit::readPixel(lockedX + 4, kY + 30));
   EXPECT_EQ(slot(11), CanvasKit::readPixel(lockedX + 8 + 4, kY + 30));
}

namespace
{
/// One move of object items between sets: Top holds the groups G1 (with
/// O1, O2) and G2 (with O3); everything is expanded. Rows: Top 0, G1 1,
/// O1 2, O2 3, G2 4, O3 5.
struct ObjectMoveCase
{
   const char* name;
   const char* moved;
   /// A drop (row, dy) or a key with alt.
   S32 row;
   S32 dy;
   U8 key;
   const char* g1;
   const char* g2;
   const char* top;
};

const ObjectMoveCase kObjectMoves[] = {
   {"drop O1 onto G2: joins G2 at the front", "O1", 4, 10, 0, "O2", "O1 O3", "G1 G2"},
   {"drop O3 above O1: before O1 in G1", "O3", 2, 2, 0, "O3 O1 O2", "", "G1 G2"},
   {"drop O1 below the last O2: after G1, in Top", "O1", 3, 18, 0, "O2", "O3", "G1 O1 G2"},
   {"alt+Left on O2: into Top before G2", "O2", 0, 0, KeyLeft, "O1", "O3", "G1 O2 G2"},
   {"alt+Right on O2: under O1, no set there: leaves G1", "O2", 0, 0, KeyRight, "O1", "O3", "G1 G2"},
   {"alt+Right on G2: into G1 at its end", "G2", 0, 0, KeyRight, "O1 O2 G2", "O3", "G1"},
   {"alt+Up on O2: only the tree", "O2", 0, 0, KeyUp, "O1 O2", "O3", "G1 G2"},
};
}

TEST_F(TreeViewTest, ObjectsMoveBetweenSetsWithTheirItems)
{
   GuiTreeViewCtrl* t = tree();
   eval("function Tree::onDefineIcons(%this) { return true; }");
   for (const ObjectMoveCase& m : kObjectMoves)
   {
      SCOPED_TRACE(m.name);
      eval("if (isObject(Top)) Top.delete(); if (isObject(O2)) O2.delete();"
           "new SimGroup(Top) { new SimGroup(G1) { new ScriptObject(O1); new ScriptObject(O2); };"
           "new SimGroup(G2) { new ScriptObject(O3); }; };");
      SimSet* top = dynamic_cast<SimSet*>(Sim::findObject("Top"));
      SimSet* g1 = dynamic_cast<SimSet*>(Sim::findObject("G1"));
      SimSet* g2 = dynamic_cast<SimSet*>(Sim::findObject("G2"));
      top->setExpanded(true);
      g1->setExpanded(true);
      g2->setExpanded(true);
      t->inspectObject(top, true);
      t->buildVisibleTree();
      ASSERT_EQ(6, t->getVisibleRowCount());
      const S32 item = t->findItemByObjectId((S32)Sim::findObject(m.moved)->getId());
      t->clearSelection();
      t->setItemSelected(item, true);
      if (m.key)
         t->onKeyDown(key(m.key, kAlt));
      else
      {
         const S32 row = t->getVisibleRow(t->getItem(item));
         t->onMouseDown(at(kX + 150, kY + row * 20 + 10));
         t->onMouseDragged(at(kX + 150, kY + m.row * 20 + m.dy));
         t->onMouseUp(at(kX + 150, kY + m.row * 20 + m.dy));
      }
      EXPECT_EQ(m.g1, memberNames(g1));
      EXPECT_EQ(m.g2, memberNames(g2));
      EXPECT_EQ(m.top, memberNames(top));
   }
   t->removeItem(0);
   eval("if (isObject(O2)) O2.delete();");
}
