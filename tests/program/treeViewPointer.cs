// Pointer presses from the input script reach a tree view opened on a
// group tree: a press selects, a second one at the same point is a double
// press that runs the alt command (so does the second ctrl press on O3, while
// a press after the pointer moved away starts a new count), ctrl toggles an
// item in and out (object items report it twice), shift adds the rows from
// the anchor, alt makes a group the instant group, and a drag moves an
// object item above a row, its object following into the row's set.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("tree view"));
new GuiControlProfile(ModalProfile) { modal = true; };
new GuiControlProfile(TreeProfile) {
   modal = true; canKeyFocus = true; bitmap = "art/treeView"; fontType = "DejaVu Sans"; fontSize = 14;
};
new GuiControl(Screen) { profile = ModalProfile; extent = "480 320"; };
new SimGroup(Top) {
   new SimGroup(G1) { new ScriptObject(O1); new ScriptObject(O2); };
   new SimGroup(G2) { new ScriptObject(O3); };
};

// Rows: Top, G1, O1, O2, G2, O3; 20 pixels each from y 10, 16 pixels a level.
function Tree::onDefineIcons(%this) { return true; }
function name(%id) { return isObject(%id) ? %id.getName() : %id; }
function Tree::onSelect(%this, %id) { echo("onSelect" SPC name(%id)); }
function Tree::onUnSelect(%this, %id) { echo("onUnSelect" SPC name(%id)); }
function Tree::onAddSelection(%this, %id) { echo("onAddSelection" SPC name(%id)); }
function Tree::onRemoveSelection(%this, %id) { echo("onRemoveSelection" SPC name(%id)); }
function Tree::onClearSelection(%this) { echo("onClearSelection"); }
function Tree::onInstantGroupSelected(%this, %id) { echo("onInstantGroupSelected" SPC name(%id)); }

function members(%set)
{
   %s = "";
   for (%i = 0; %i < %set.getCount(); %i++)
      %s = %s SPC %set.getObject(%i).getName();
   return %s;
}

function selected()
{
   %s = "";
   %list = Tree.getSelectedItemList();
   for (%i = 0; %i < getWordCount(%list); %i++)
      %s = %s SPC name(Tree.getItemValue(getWord(%list, %i)));
   echo("selected:" @ %s);
}

function openTree()
{
   Tree.open(Top);
   Tree.buildVisibleTree(true);
   Tree.expandItem(Tree.findItemByObjectId(O1.getId()));
   Tree.expandItem(Tree.findItemByObjectId(O3.getId()));
   Tree.buildVisibleTree(false);
   echo("items" SPC Tree.getItemCount());
}

function reselect()
{
   selected();
   echo("instantGroup" SPC name($instantGroup));
   Tree.clearSelection();
   Tree.selectItem(Tree.findItemByObjectId(O3.getId()));
}

function report()
{
   echo("G1" @ members(G1) SPC "| G2" @ members(G2) SPC "| Top" @ members(Top));
   quit();
}
Screen.add(new GuiTreeViewCtrl(Tree) { profile = TreeProfile; position = "10 10"; extent = "300 200"; });
Canvas.setContent(Screen);
Tree.altCommand = "echo(\"alt command\" SPC Tree.getSelectedObject().getName());";
schedule(50, 0, openTree);
schedule(5200, 0, reselect);
schedule(6500, 0, report);
