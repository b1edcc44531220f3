// The tree view over object sets from script: open, items made on
// expansion in member order, display texts, deleted objects leaving at the
// next rebuild, deleting the selection, clear and removeItem, locking,
// finding and revealing objects, and moving items with their objects.

// Object ids print as their names, item ids as numbers.
function label(%id)
{
   if (%id >= 1000 && isObject(%id) && %id.getName() !$= "")
      return %id.getName();
   return %id;
}

function Tree::onUnSelect(%this, %id) { echo("  onUnSelect" SPC label(%id)); }
function Tree::onDeleteSelection(%this) { echo("  onDeleteSelection"); }
function Tree::onObjectDeleteCompleted(%this) { echo("  onObjectDeleteCompleted"); }
function Tree::onDefineIcons(%this) { return true; }

function names(%t, %parent)
{
   %s = "";
   for (%i = %t.getChild(%parent); %i; %i = %t.getNextSibling(%i))
      %s = %s @ "[" @ %i @ ":" @ %t.getItemValue(%i).getName() @ "]";
   return %s;
}

function members(%set)
{
   %s = "";
   for (%i = 0; %i < %set.getCount(); %i++)
      %s = %s SPC %set.getObject(%i).getName();
   return %s;
}

%s = new GuiScrollCtrl();
if (!isObject(TreeProfile))
   new GuiControlProfile(TreeProfile);
%t = new GuiTreeViewCtrl(Tree) { profile = TreeProfile; };
%s.add(%t);

echo("open of an unknown name shows the root group");
%t.open("NoSuchSet");
echo("  root value" SPC (%t.getItemValue(%t.getFirstRootItem()) == RootGroup.getId()) SPC "count" SPC %t.getItemCount() SPC "next" SPC %t.getNextSibling(%t.getFirstRootItem()));

echo("open of a group and a forced build: one item per member in member order");
%g = new SimGroup(Top)
{
   new ScriptObject(One);
   new ScriptObject(Two);
   new SimGroup(Inner)
   {
      new ScriptObject(Deep);
   };
};
%t.open(Top);
echo("  before the build" SPC %t.getItemCount() SPC "[" @ %t.getItemText(1) @ "]");
%t.buildVisibleTree(true);
echo("  items" SPC %t.getItemCount() SPC names(%t, 1) SPC "inner" SPC names(%t, %t.findItemByObjectId(Inner.getId())));
echo("  value of the root" SPC (%t.getItemValue(1) == Top.getId()));

echo("display texts");
%named = new ScriptObject(Foo);
%internal = new ScriptObject() { internalName = "bar"; };
%plain = new ScriptObject();
%longName = "";
for (%i = 0; %i < 10; %i++)
   %longName = %longName @ "0123456789";
%cut = new ScriptObject() { internalName = %longName; };
%texts = new SimSet(Texts);
%texts.add(%named);
%texts.add(%internal);
%texts.add(%plain);
%texts.add(%cut);
%t.open(Texts);
%t.buildVisibleTree(true);
echo("  count" SPC %t.getItemCount());
// The texts are only drawn and measured; GoogleTest reads them. Here the
// values stand for the objects.
echo("  values ok" SPC (%t.getItemValue(2) == %named.getId()) SPC (%t.getItemValue(5) == %cut.getId()));

echo("deleting a shown object removes its item at the next rebuild");
%t.open(Top);
%t.expandItem(1);
%t.buildVisibleTree(false);
echo("  before" SPC names(%t, 1));
Two.delete();
echo("  after the delete" SPC %t.getItemCount());
%t.buildVisibleTree(false);
echo("  after the rebuild" SPC names(%t, 1) SPC "count" SPC %t.getItemCount());

echo("deleteSelection of the root only deselects it");
%t.selectItem(1);
%t.deleteSelection();
echo("  top exists" SPC isObject(Top) SPC "items" SPC %t.getItemCount());

echo("deleteSelection of a member deletes it and its subtree's objects");
%inner = %t.findItemByObjectId(Inner.getId());
%t.expandItem(%inner);
%t.buildVisibleTree(false);
%t.selectItem(%inner);
%t.deleteSelection();
echo("  inner" SPC isObject(Inner) SPC "deep" SPC isObject(Deep) SPC "members" SPC members(Top));

echo("clear deletes no object, removeItem of an object item deletes it");
new SimGroup(Box) { new ScriptObject(InBox); };
Top.add(Box);
%t.buildVisibleTree(true);
%t.clear();
echo("  after clear" SPC isObject(Box) SPC isObject(InBox) SPC %t.getItemCount());
%t.open(Top);
%t.buildVisibleTree(true);
%t.removeItem(%t.findItemByObjectId(Box.getId()));
echo("  after removeItem" SPC isObject(Box) SPC isObject(InBox) SPC members(Top));

echo("lockSelection");
%t.selectItem(%t.findItemByObjectId(One.getId()));
%t.lockSelection();
echo("  locked" SPC One.locked);
%t.lockSelection(false);
echo("  unlocked" SPC One.locked);
%t.clearSelection();

echo("scrollVisibleByObjectId reveals an object two groups deep");
new SimGroup(L1) { new SimGroup(L2) { new ScriptObject(Leaf); }; };
Top.add(L1);
%t.open(Top);
echo("  before" SPC %t.findItemByObjectId(Leaf.getId()));
echo("  shown" SPC %t.scrollVisibleByObjectId(Leaf.getId()) SPC (%t.findItemByObjectId(Leaf.getId()) > 0));
echo("  unknown" SPC %t.scrollVisibleByObjectId(999999));

echo("moveItemDown reorders the set, moveItemUp only the tree");
%t.clear();
%m = new SimGroup(Order) { new ScriptObject(M1); new ScriptObject(M2); new ScriptObject(M3); };
%t.open(Order);
%t.expandItem(1);
%t.buildVisibleTree(false);
%t.moveItemDown(%t.findItemByObjectId(M1.getId()));
echo("  down M1: tree" SPC names(%t, 1) SPC "set" SPC members(Order));
%t.moveItemUp(%t.findItemByObjectId(M1.getId()));
echo("  up M1: tree" SPC names(%t, 1) SPC "set" SPC members(Order));

echo("new objects land in the instant group");
$instantGroup = Order.getId();
%made = new ScriptObject(Made);
echo("  members" SPC members(Order));
$instantGroup = "";
echo("the tree never deletes itself nor a group that holds it");
%t.clear();
%t.selectItem(-1);
%t.deleteSelection();
%t.open(RootGroup);
%t.buildVisibleTree(true);
%t.removeItem(%t.findItemByObjectId(%s.getId()));
// The root group alone (its members have no items yet).
%t.open(RootGroup);
%t.removeItem(1);
echo("  root group" SPC isObject(RootGroup) SPC "scroll" SPC isObject(%s) SPC "tree" SPC isObject(Tree) SPC "items" SPC %t.getItemCount());
%t.delete();
%s.delete();
%g.delete();
%m.delete();
%texts.delete();
