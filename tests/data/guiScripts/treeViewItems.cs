// The tree view's items from script: ids as array places reused last
// removed first, the root chain, children removed depth first, the links,
// texts to the root, finding by name (with case) and by value (without),
// the fields' defaults, every unknown-id message and the usage texts.

function links(%t, %id)
{
   return %id @ "(p" @ %t.getParent(%id) @ " c" @ %t.getChild(%id) @ " n" @ %t.getNextSibling(%id) @ " v" @ %t.getPrevSibling(%id) @ ")";
}

if (!isObject(TreeProfile))
   new GuiControlProfile(TreeProfile);
%t = new GuiTreeViewCtrl(Tree) { profile = TreeProfile; };
echo("fields" SPC %t.tabSize SPC %t.textOffset SPC %t.fullRowSelect SPC %t.itemHeight SPC %t.destroyTreeOnSleep SPC %t.MouseDragging SPC %t.MultipleSelections SPC %t.DeleteObjectAllowed SPC %t.DragToItemAllowed);
echo("class" SPC %t.getClassName() SPC %t.isMemberOfClass("GuiArrayCtrl") SPC "empty root" SPC %t.getFirstRootItem() SPC "count" SPC %t.getItemCount());

echo("roots");
echo("  first" SPC %t.insertItem(0, "a", "va") SPC "root" SPC %t.getFirstRootItem());
echo("  second" SPC %t.insertItem(0, "x", "vx") SPC links(%t, 1) SPC links(%t, 2));
echo("  remove 2" SPC %t.removeItem(2) SPC "count" SPC %t.getItemCount());
echo("  again" SPC %t.insertItem(0, "x", "vx") SPC "count" SPC %t.getItemCount());
echo("  removeItem(99)" SPC %t.removeItem(99) SPC "removeItem(-1)" SPC %t.removeItem(-1));

echo("children removed depth first, last removed first reused");
%b = %t.insertItem(1, "b", "vb");
%c = %t.insertItem(%b, "c", "Vc");
%d = %t.insertItem(2, "d", "vd");
echo("  b" SPC %b SPC "c" SPC %c SPC "d" SPC %d SPC links(%t, 1) SPC links(%t, %b) SPC links(%t, %c) SPC links(%t, %d));
echo("  text to root" SPC %t.getTextToRoot(%c, "/") SPC "without delimiter" SPC %t.getTextToRoot(%c, ""));
echo("  by name c" SPC %t.findItemByName("c") SPC "C" SPC %t.findItemByName("C") SPC "none" SPC %t.findItemByName("zz"));
echo("  values" SPC %t.getItemValue(%c) SPC %t.getItemText(%c));
%t.removeAllChildren(1);
echo("  after removeAllChildren" SPC links(%t, 1) SPC "count" SPC %t.getItemCount() SPC "text of" SPC %b SPC "[" @ %t.getItemText(%b) @ "]");
echo("  next two" SPC %t.insertItem(1, "n1") SPC %t.insertItem(1, "n2") SPC "then" SPC %t.insertItem(1, "n3"));

echo("removing the root moves it on");
%t.clear();
echo("  cleared count" SPC %t.getItemCount() SPC "root" SPC %t.getFirstRootItem());
%r1 = %t.insertItem(0, "r1");
%r2 = %t.insertItem(0, "r2");
%r3 = %t.insertItem(0, "r3");
%t.removeItem(%r1);
echo("  root" SPC %t.getFirstRootItem() SPC links(%t, %r2));

echo("moving");
%t.clear();
%p = %t.insertItem(0, "p");
%k1 = %t.insertItem(%p, "k1");
%k2 = %t.insertItem(%p, "k2");
%k3 = %t.insertItem(%p, "k3");
%t.moveItemDown(%k1);
echo("  k1 down" SPC links(%t, %p) SPC links(%t, %k1) SPC links(%t, %k2));
%t.moveItemUp(%k1);
echo("  k1 up" SPC links(%t, %p) SPC links(%t, %k1));
%t.moveItemUp(%k1);
%t.moveItemDown(%k3);
%q = %t.insertItem(0, "q");
%t.moveItemDown(%p);
echo("  root p down: root" SPC %t.getFirstRootItem() SPC links(%t, %q) SPC links(%t, %p));
%t.moveItemUp(%p);

echo("editing");
echo("  edit" SPC %t.editItem(%k2, "K2", "V2") SPC %t.getItemText(%k2) SPC %t.getItemValue(%k2));
echo("  by value" SPC %t.getSelectedItemsCount());
%t.addChildSelectionByValue(%p, "v2");
echo("  selected by value v2:" SPC %t.getSelectedItemList());
%t.removeChildSelectionByValue(%p, "V2");
echo("  after removing by value:" SPC %t.getSelectedItemList() @ "|");

echo("long texts to the root are cut at 1023 characters");
%t.clear();
%long = "";
for (%i = 0; %i < 200; %i++)
   %long = %long @ "abcde";
%l1 = %t.insertItem(0, %long);
%l2 = %t.insertItem(%l1, %long);
%l3 = %t.insertItem(%l2, "end");
echo("  length" SPC strlen(%t.getTextToRoot(%l3, "/")) SPC "short" SPC (%t.getTextToRoot(%l1, "/") $= %long));

echo("unknown ids");
%t.clear();
echo("  getItemText [" @ %t.getItemText(7) @ "]");
echo("  getItemValue [" @ %t.getItemValue(7) @ "]");
echo("  editItem" SPC %t.editItem(7, "a", "b"));
echo("  getParent" SPC %t.getParent(7));
echo("  getChild" SPC %t.getChild(7));
echo("  getNextSibling" SPC %t.getNextSibling(7));
echo("  getPrevSibling" SPC %t.getPrevSibling(7));
echo("  getTextToRoot [" @ %t.getTextToRoot(7, "/") @ "]");
echo("  expandItem" SPC %t.expandItem(7));
echo("  selectItem" SPC %t.selectItem(7, false));
%t.moveItemUp(7);
%t.moveItemDown(7);
echo("  insertItem(-1)" SPC %t.insertItem(-1, "a"));
echo("  insertItem(5)" SPC %t.insertItem(5, "a"));
%t.insertItem(0, "only");
%t.insertItem(0, "gone");
%t.removeItem(2);
echo("  insertItem(2) removed" SPC %t.insertItem(2, "a"));
echo("  findItemByObjectId" SPC %t.findItemByObjectId(12345) SPC "scrollVisibleByObjectId" SPC %t.scrollVisibleByObjectId(12345));
echo("  getSelectedObject" SPC %t.getSelectedObject() SPC "getSelectedItem" SPC %t.getSelectedItem());
%t.moveItemUp(1);
%t.moveItemDown(1);

echo("usage texts");
%t.findItemByName();
%t.insertItem(1);
%t.insertItem(1, 2, 3, 4, 5, 6, 7);
%t.lockSelection(1, 2);
%t.clearSelection(1);
%t.deleteSelection(1);
%t.addSelection();
%t.addChildSelectionByValue(1);
%t.removeSelection();
%t.removeChildSelectionByValue(1);
%t.selectItem();
%t.expandItem();
%t.scrollVisible();
%t.buildIconTable();
%t.open();
%t.getItemText();
%t.getItemValue();
%t.editItem(1, 2);
%t.removeItem();
%t.removeAllChildren();
%t.clear(1);
%t.getFirstRootItem(1);
%t.getChild();
%t.buildVisibleTree();
%t.getParent();
%t.getNextSibling();
%t.getPrevSibling();
%t.getItemCount(1);
%t.getSelectedItem(1);
%t.getSelectedObject(1);
%t.moveItemUp();
%t.getSelectedItemsCount(1);
%t.moveItemDown();
%t.getTextToRoot(1);
%t.getSelectedItemList(1);
%t.findItemByObjectId();
%t.scrollVisibleByObjectId();
%t.delete();
