// The tree view's selection from script: ids kept most recent first, the
// selection callbacks, single selection, object ids selected before their
// item exists, and removed or cleared items that never come back selected
// by accident nor take an unrelated object with them when deleting.

// Object ids print as their names, item ids as numbers.
function label(%id)
{
   if (%id >= 1000 && isObject(%id) && %id.getName() !$= "")
      return %id.getName();
   return %id;
}

function Tree::onSelect(%this, %id) { if (!$quiet) echo("  onSelect" SPC label(%id)); }
function Tree::onInspect(%this, %id) { if (!$quiet) echo("  onInspect" SPC label(%id)); }
function Tree::onUnSelect(%this, %id) { echo("  onUnSelect" SPC label(%id)); }
function Tree::onAddSelection(%this, %id) { echo("  onAddSelection" SPC label(%id)); }
function Tree::onRemoveSelection(%this, %id) { echo("  onRemoveSelection" SPC label(%id)); }
function Tree::onClearSelection(%this) { echo("  onClearSelection"); }
function Tree::onDeleteSelection(%this) { echo("  onDeleteSelection"); }
function Tree::onObjectDeleteCompleted(%this) { echo("  onObjectDeleteCompleted"); }
function Tree::onDefineIcons(%this) { return true; }

function show(%t)
{
   echo("  list [" @ %t.getSelectedItemList() @ "] count" SPC %t.getSelectedItemsCount() SPC "selected" SPC %t.getSelectedItem());
}

// In a scroll control, so scrolling an item into view does not warn.
%s = new GuiScrollCtrl();
if (!isObject(TreeProfile))
   new GuiControlProfile(TreeProfile);
%t = new GuiTreeViewCtrl(Tree) { profile = TreeProfile; };
%s.add(%t);
%a = %t.insertItem(0, "a");
%b = %t.insertItem(%a, "b");
%c = %t.insertItem(%a, "c");

echo("addSelection keeps the most recent first, with no onSelect");
%t.addSelection(%c);
%t.addSelection(%a);
show(%t);
echo("clearSelection from the last added");
%t.clearSelection();
show(%t);

echo("selectItem of a leaf and of a parent");
%t.selectItem(%b);
%t.selectItem(%a);
show(%t);
echo("deselecting");
echo("  ->" SPC %t.selectItem(%b, false));
show(%t);
%t.clearSelection();

echo("single selection");
%t.MultipleSelections = false;
%t.addSelection(%b);
%t.addSelection(%c);
show(%t);
%t.MultipleSelections = true;
%t.clearSelection();

echo("removeSelection");
%t.addSelection(%b);
%t.addSelection(%c);
%t.removeSelection(%b);
show(%t);
%t.clearSelection();

echo("a removed item leaves the selection at once");
%t.addSelection(%c);
%t.removeItem(%c);
show(%t);
%n = %t.insertItem(%a, "new");
echo("  the recycled id" SPC %n SPC "comes back unselected");
show(%t);

echo("an object id selected before any item shows it");
%o = new ScriptObject(Picked);
%t.addSelection(%o.getId());
echo("  list holds the object:" SPC (%t.getSelectedItemList() $= (%o.getId() @ " ")));
%g = new SimGroup(Holder);
%g.add(%o);
%t.open(Holder);
%t.expandItem(1);
%t.buildVisibleTree(false);
echo("  object item" SPC %t.findItemByObjectId(%o.getId()) SPC "count" SPC %t.getSelectedItemsCount());
%t.clearSelection();

echo("a plain item number is never taken for an object id");
%victim = new ScriptObject();
%t.clear();
while (%t.insertItem(0, "p") < %victim.getId() && %t.getItemCount() < 5000) {}
%vid = %victim.getId();
echo("  item with the victim's number" SPC (%t.getItemText(%vid) $= "p"));
// (its callbacks would print the number, which depends on the objects made before)
$quiet = true;
%t.selectItem(%vid);
$quiet = false;
%t.clear();
%t.deleteSelection();
echo("  victim survives clear + deleteSelection" SPC isObject(%vid));

echo("an object item selected by item id and deselected leaves nothing behind");
%t.open(Holder);
%t.expandItem(1);
%t.buildVisibleTree(false);
%item = %t.findItemByObjectId(%o.getId());
%t.selectItem(%item);
%t.removeSelection(%item);
show(%t);
%t.deleteSelection();
echo("  object survives" SPC isObject(Picked));

echo("an object id given while no item shows it is deleted by deleteSelection");
%t.clear();
%t.addSelection(%o.getId());
%t.deleteSelection();
echo("  object gone" SPC !isObject(Picked));

echo("getSelectedItemList stops when full");
%t.clear();
for (%i = 0; %i < 300; %i++)
   %t.addSelection(100000 + %i);
echo("  length" SPC strlen(%t.getSelectedItemList()));
%t.delete();
%s.delete();
%g.delete();
