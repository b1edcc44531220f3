// The list box from script: a new list, items with and without colours,
// selection in multiple and single mode with "onSelect" and "onUnSelect",
// ranges, finding text, the shared interning of item texts, inserting and
// deleting, every warning, and the usage texts.

function Items::onSelect(%this, %index, %text) { echo("  onSelect" SPC %index SPC %text); }
function Items::onUnSelect(%this, %index, %text) { echo("  onUnSelect" SPC %index SPC %text); }

function show(%l)
{
   %s = "";
   for (%i = 0; %i < %l.getItemCount(); %i++)
      %s = %s @ "[" @ %l.getItemText(%i) @ "]";
   echo("  items" SPC %l.getItemCount() SPC %s SPC "selected [" @ %l.getSelectedItems() @ "] first" SPC %l.getSelectedItem() SPC "count" SPC %l.getSelCount());
}

echo("a new list");
%l = new GuiListBoxCtrl(Items);
echo("  class" SPC %l.getClassName() SPC "multiple" SPC %l.AllowMultipleSelections SPC "fit" SPC %l.FitParentWidth);
show(%l);

echo("ranges in multiple mode");
for (%i = 0; %i < 8; %i++)
   %l.addItem("item" @ %i);
%l.setCurSelRange(3, 5);
%l.setSelected(4, false);
show(%l);
%l.setSelected(5);
%l.setSelected(6, true);
show(%l);
%l.clearSelection();
%l.setCurSelRange(6, 4);
show(%l);
%l.clearSelection();
%l.setCurSelRange(2);
show(%l);
%l.clearSelection();
%l.setCurSelRange(-5, 1);
show(%l);

echo("single mode");
%l.setMultipleSelection(false);
echo("  the selection stays:" SPC %l.getSelectedItems());
%l.setCurSel(6);
show(%l);
%l.setCurSel(6);
%l.setCurSelRange(1, 3);
show(%l);
%l.setCurSel(-1);
show(%l);
%l.setMultipleSelection(true);

echo("finding text");
echo("  ITEM2 ->" SPC %l.findItemText("ITEM2") SPC "case-sensitive ->" SPC %l.findItemText("ITEM2", true) SPC "item2 case-sensitive ->" SPC %l.findItemText("item2", true));
echo("  missing ->" SPC %l.findItemText("nothing"));

echo("shared interning");
%l.addItem("ITEM0");
echo("  added ITEM0 shows [" @ %l.getItemText(8) @ "]");
%l.setItemText(8, "Renamed");
echo("  renamed [" @ %l.getItemText(8) @ "]");

echo("inserting and deleting");
%l.clearItems();
%l.addItem("b");
%l.insertItem("first", 0);
%l.insertItem("last", 99);
%l.insertItem("negative", -3);
show(%l);
%l.setCurSelRange(0, 3);
%l.deleteItem(1);
show(%l);
%l.addItem("red", "1 0 0");
%l.addItem("tabbed", "0\t1\t0");
%l.setItemColor(0, "0 0 1");
%l.clearItemColor(0);
show(%l);

echo("empty list");
%l.clearItems();
%l.setCurSelRange(0, 5);
%l.setCurSelRange(2);
show(%l);

echo("warnings");
%l.addItem("x");
echo("  getItemText [" @ %l.getItemText(1) @ "]");
%l.setItemText(1, "y");
%l.setItemColor(1, "1 0 0");
%l.clearItemColor(-1);
%l.addItem("two words", "1 0");
%l.addItem("four words", "1 0 0 1");
%l.setItemColor(0, "1");
%l.deleteItem(1);
%l.setSelected(1);
%l.setSelected(-1, false);
%l.setCurSel(1);
%l.setCurSel(-2);
echo("  findItemText empty ->" SPC %l.findItemText(""));
show(%l);

echo("usage texts");
%l.setMultipleSelection();
%l.clearItems(1);
%l.clearSelection(1);
%l.setSelected();
%l.getItemCount(1);
%l.getSelCount(1);
%l.getSelectedItem(1);
%l.getSelectedItems(1);
%l.findItemText();
%l.setCurSel();
%l.setCurSelRange();
%l.addItem();
%l.setItemColor(1);
%l.clearItemColor();
%l.insertItem(1);
%l.deleteItem();
%l.getItemText();
%l.setItemText(1);
%l.delete();
