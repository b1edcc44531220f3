// The text list from script: a new list, its fields' defaults, rows by
// number and by id (ids repeat, the upper row wins), removals clearing the
// selection, finding text without case, sorting as text and as numbers,
// "onSelect" with the Command, "onDeleteKey", values, and the usage texts.

function show(%l)
{
   %s = "";
   for (%i = 0; %i < %l.rowCount(); %i++)
      %s = %s @ "[" @ %l.getRowId(%i) @ ":" @ strreplace(%l.getRowText(%i), "\t", "|") @ "]";
   echo("  rows" SPC %s SPC "sel" SPC %l.getSelectedRow() SPC %l.getSelectedId());
}

echo("a new list");
%l = new GuiTextListCtrl(List);
echo("  rows" SPC %l.rowCount() SPC "selected" SPC %l.getSelectedId() SPC %l.getSelectedRow() SPC "active" SPC %l.isActive());
echo("  enumerate" SPC %l.enumerate SPC "resizeCell" SPC %l.resizeCell SPC "columns [" @ %l.columns @ "] fitParentWidth" SPC %l.fitParentWidth SPC "clipColumnText" SPC %l.clipColumnText);
echo("  class" SPC %l.getClassName() SPC %l.isMemberOfClass("GuiArrayCtrl"));

echo("adding");
echo("  into empty at 5 ->" SPC %l.addRow(1, "one", 5));
echo("  append ->" SPC %l.addRow(2, "two"));
echo("  beyond the end ->" SPC %l.addRow(3, "three", 99));
echo("  at 1 ->" SPC %l.addRow(4, "four", 1));
echo("  at -1 ->" SPC %l.addRow(5, "five", -1));
show(%l);

echo("repeated ids");
%l.clear();
%l.addRow(7, "upper");
%l.addRow(8, "middle");
%l.addRow(7, "lower");
echo("  num" SPC %l.getRowNumById(7) SPC "text" SPC %l.getRowTextById(7));
%l.setRowById(7, "upper2");
%l.setRowActive(7, false);
echo("  active" SPC %l.isRowActive(7) SPC %l.isRowActive(8) SPC "unknown" SPC %l.isRowActive(99));
show(%l);
%l.setRowById(9, "added");
%l.removeRowById(7);
show(%l);

echo("removals clear the selection");
%l.clear();
for (%i = 0; %i < 4; %i++)
   %l.addRow(%i, "r" @ %i);
%l.setSelectedRow(1);
%l.removeRow(3);
show(%l);
%l.setSelectedRow(1);
%l.removeRow(7);
echo("  out of range removal keeps" SPC %l.getSelectedRow());
%l.removeRowById(99);
echo("  unknown id removal keeps" SPC %l.getSelectedRow());
%l.addRow(1, "again");
%l.setSelectedRow(0);
%l.setRowActive(2, false);
echo("  deactivating another id keeps" SPC %l.getSelectedRow());
%l.setSelectedRow(3);
%l.setRowActive(1, false);
echo("  deactivating row 1, whose id the selected row 3 carries ->" SPC %l.getSelectedRow() SPC "active" SPC %l.isRowActive(1));
%l.setSelectedRow(0);
%l.setRowActive(0, false);
echo("  deactivating its own id ->" SPC %l.getSelectedRow());

echo("finding and reading");
%l.clear();
%l.addRow(1, "Alpha\tBeta");
%l.addRow(2, "Alpha");
echo("  alpha|beta" SPC %l.findTextIndex("alpha\tbeta") SPC "Alpha" SPC %l.findTextIndex("Alpha") SPC "Alph" SPC %l.findTextIndex("Alph"));
echo("  out of range [" @ %l.getRowId(5) @ "] [" @ %l.getRowId(-1) @ "] [" @ %l.getRowText(5) @ "] [" @ %l.getRowText(-1) @ "] [" @ %l.getRowTextById(42) @ "] [" @ %l.getRowNumById(42) @ "]");
%l.setSelectedRow(1);
%l.setSelectedById(99);
echo("  setSelectedById(99) keeps" SPC %l.getSelectedRow());
%l.setSelectedRow(99);
echo("  setSelectedRow(99) clears" SPC %l.getSelectedRow());
%l.setSelectedRow(0);
%l.clearSelection();
echo("  clearSelection" SPC %l.getSelectedRow());

echo("sorting");
%l.clear();
%l.addRow(1, "10");
%l.addRow(2, "9");
%l.addRow(3, "100");
%l.sort(0);
show(%l);
%l.sortNumerical(0);
show(%l);
%l.sort(0, false);
show(%l);
%l.sortNumerical(0, false);
show(%l);
%l.sort(0, true);
show(%l);
echo(" by the second column (missing sorts as empty and as 0)");
%l.clear();
%l.addRow(1, "a\t5\tz");
%l.addRow(2, "b");
%l.addRow(3, "c\t-2");
%l.addRow(4, "d\tB");
%l.sort(1);
show(%l);
%l.sortNumerical(1);
show(%l);
echo(" nan keys");
%l.clear();
%l.addRow(1, "nan");
%l.addRow(2, "3");
%l.addRow(3, "nan");
%l.addRow(4, "1");
%l.sortNumerical(0);
echo("  sorted" SPC %l.rowCount() SPC "rows");
echo(" the selection keeps its row number");
%l.clear();
%l.addRow(1, "c");
%l.addRow(2, "a");
%l.addRow(3, "b");
%l.setSelectedRow(0);
%l.sort(0);
show(%l);

echo("callbacks");
function List::onSelect(%this, %id, %text) { echo("  onSelect" SPC %id SPC %text); }
function List::onDeleteKey(%this, %id) { echo("  onDeleteKey" SPC %id); }
%l.command = "echo(\"  command\" SPC $ThisControl.getSelectedId());";
%l.setSelectedRow(2);
%l.setSelectedById(1);
%l.setValue("A");
echo("  value [" @ %l.getValue() @ "]");
%l.setValue("nothing");
echo("  unknown value [" @ %l.getValue() @ "] row" SPC %l.getSelectedRow());
%l.command = "";
%l.setSelectedRow(0);

echo("usage texts");
%l.getSelectedId(1);
%l.setSelectedById();
%l.setSelectedRow();
%l.getSelectedRow(1);
%l.clearSelection(1);
%l.addRow(1);
%l.addRow(1, 2, 3, 4);
%l.setRowById(1);
%l.sort();
%l.sortNumerical(1, 2, 3);
%l.clear(1);
%l.rowCount(1);
%l.getRowId();
%l.getRowTextById();
%l.getRowNumById();
%l.getRowText();
%l.removeRowById();
%l.removeRow();
%l.scrollVisible();
%l.findTextIndex();
%l.setRowActive(1);
%l.isRowActive();
%l.delete();
