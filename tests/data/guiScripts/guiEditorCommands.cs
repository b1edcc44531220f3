// The GUI editor's script commands: the add set before and after a root,
// an unknown add set, justification and even spacing, nudges on a grid,
// selection lists, z-order, delete to the trash, select all, toggle.

function Ed::onClearSelected(%this) { echo("  onClearSelected"); }
function Ed::onAddSelected(%this, %id) { echo("  onAddSelected" SPC %id.getName()); }
function Ed::onPreSelectionNudged(%this, %set) { echo("  onPreSelectionNudged" SPC %set.getCount()); }
function Ed::onPostSelectionNudged(%this, %set) { echo("  onPostSelectionNudged" SPC %set.getCount()); }
function Ed::onSelectionMoved(%this, %id) { echo("  onSelectionMoved" SPC %id.getName()); }
function Ed::onTrashSelection(%this, %set) { echo("  onTrashSelection" SPC %set.getCount()); }

function mk(%name, %x, %y, %w, %h)
{
   %c = new GuiControl(%name) { profile = EdProfile; minExtent = "1 1"; };
   Root.add(%c);
   %c.resize(%x, %y, %w, %h);
   %c.isContainer = 0;
   return %c;
}

function pick(%a, %b, %c, %d)
{
   Ed.clearSelection();
   Ed.addSelection(%a.getId());
   if (%b !$= "") Ed.addSelection(%b.getId());
   if (%c !$= "") Ed.addSelection(%c.getId());
   if (%d !$= "") Ed.addSelection(%d.getId());
}

function children()
{
   %line = "  children:";
   for (%i = 0; %i < Root.getCount(); %i++)
      %line = %line SPC Root.getObject(%i).getName();
   echo(%line);
}

new GuiControlProfile(EdProfile) { modal = true; canKeyFocus = true; };
new GuiControl(Root) { profile = EdProfile; };
Canvas.setContent(Root);
new GuiEditCtrl(Ed) { profile = EdProfile; };
echo("add set before a root:" SPC Ed.getCurrentAddSet());
echo("wake");
Canvas.pushDialog(Ed);
echo("setRoot");
Ed.setRoot(Root);
echo("  add set is the root:" SPC (Ed.getCurrentAddSet() == Root.getId()));
echo("unknown add set");
Ed.setCurrentAddSet(NoSuch);

echo("right edges at 100 and 80");
mk(A, 50, 0, 50, 10);
mk(B, 40, 20, 40, 10);
pick(A, B);
Ed.justify(2);
echo("  right edges" SPC (A.position.x + A.extent.x) SPC (B.position.x + B.extent.x));
Ed.justify(4);
echo("  bottom justify" SPC A.position SPC B.position);
Ed.justify(0);
echo("  left justify" SPC A.position.x SPC B.position.x);
Ed.justify(3);
echo("  top justify" SPC A.position.y SPC B.position.y);

echo("vertical spacing of three 10-high controls from 0 to 100");
mk(C, 0, 90, 10, 10);
mk(D, 20, 0, 10, 10);
mk(E, 40, 30, 10, 10);
pick(C, D, E);
Ed.justify(5);
echo("  y" SPC D.position.y SPC E.position.y SPC C.position.y SPC "x" SPC D.position.x SPC E.position.x SPC C.position.x);
echo("four with 10 spare pixels");
mk(F, 0, 40, 10, 10);
C.resize(0, 0, 10, 10); D.resize(0, 15, 10, 10); E.resize(0, 15, 10, 10);
pick(E, F, D, C);
Ed.justify(5);
echo("  y in selection order" SPC E.position.y SPC F.position.y SPC D.position.y SPC C.position.y);
echo("horizontal spacing");
C.resize(0, 0, 10, 10); D.resize(70, 0, 20, 10); E.resize(30, 0, 10, 10);
pick(C, D, E);
Ed.justify(6);
echo("  x" SPC C.position.x SPC E.position.x SPC D.position.x);

echo("centring a 4-wide control in a span of 11");
C.resize(0, 0, 11, 10); D.resize(5, 20, 4, 10);
pick(C, D);
Ed.justify(1);
echo("  x" SPC C.position.x SPC D.position.x);
echo("one selected or mode 9 change nothing");
D.resize(7, 20, 4, 10);
pick(D);
Ed.justify(0);
pick(C, D);
Ed.justify(9);
echo("  x" SPC C.position.x SPC D.position.x);

echo("nudges on a grid of 8");
Ed.setSnapToGrid(8);
pick(A);
A.resize(10, 0, 50, 10); Ed.moveSelection(1, 0); echo("  10 by +1:" SPC A.position.x);
A.resize(10, 0, 50, 10); Ed.moveSelection(-1, 0); echo("  10 by -1:" SPC A.position.x);
A.resize(16, 0, 50, 10); Ed.moveSelection(1, 0); echo("  16 by +1:" SPC A.position.x);
A.resize(16, 0, 50, 10); Ed.moveSelection(8, 0); echo("  16 by +8:" SPC A.position.x);
A.resize(16, 3, 50, 10); Ed.moveSelection(8, 0); echo("  a zero step leaves y off the grid:" SPC A.position);
A.locked = true;
pick(A, B);
Ed.moveSelection(0, 1); echo("  two, one locked:" SPC A.position.y SPC B.position.y);
A.locked = false;
echo("snapping off");
Ed.setSnapToGrid(0);
pick(A);
A.resize(10, 0, 50, 10); Ed.moveSelection(1, 0); echo("  10 by +1:" SPC A.position.x);

echo("addSelection twice, removeSelection once");
Ed.clearSelection();
Ed.addSelection(A.getId());
Ed.addSelection(A.getId());
echo("  the selected set holds it once:" SPC Ed.getSelected().getCount());
Ed.removeSelection(A.getId());
echo("  after one removal, still selected:" SPC Ed.getSelected().isMember(A));
Ed.removeSelection(A.getId());
echo("  after two:" SPC Ed.getSelected().isMember(A));
Ed.addSelection(NoSuchId);
echo("  an unknown id adds nothing:" SPC Ed.getSelected().getCount());

echo("z-order");
children();
pick(B);
Ed.bringToFront();
children();
Ed.pushToBack();
children();
pick(A, B);
Ed.bringToFront();
children();

echo("deleteSelection");
pick(E, F);
Ed.deleteSelection();
%trash = Ed.getTrash();
echo("  in the trash" SPC %trash.isMember(E) SPC %trash.isMember(F) SPC "still objects" SPC isObject(E) SPC isObject(F));
children();
echo("  selected" SPC Ed.getSelected().getCount());
echo("  the undo manager is an object:" SPC isObject(Ed.getUndoManager()));

echo("selectAll");
Ed.selectAll();
echo("  selected" SPC Ed.getSelected().getCount());

echo("select, then toggle twice");
Ed.select(C);
Ed.toggle();
echo("  editing" SPC Ed.isActive());
Ed.toggle();
echo("  editing" SPC Ed.isActive());

echo("addNewCtrl");
function Ed::onAddNewCtrl(%this, %id) { echo("  onAddNewCtrl" SPC %id.getName()); }
new GuiControl(G) { profile = EdProfile; };
Ed.addNewCtrl(G);
echo("  parent" SPC G.getParent().getName() SPC "selected" SPC Ed.getSelected().getObject(0).getName());
