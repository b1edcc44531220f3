// The frame set from script: columns and rows, the even spread, children
// placed frame by frame and parked past the last one, offset checks, and
// resizes with and without autoBalance.

function places(%set)
{
   %line = "  cols [" @ %set.columns @ "] rows [" @ %set.rows @ "]:";
   for (%i = 0; %i < %set.getCount(); %i++)
   {
      %c = %set.getObject(%i);
      %line = %line SPC "[" @ %c.position SPC %c.extent @ "]";
   }
   echo(%line);
}

function child()
{
   return new GuiControl() { extent = "10 10"; minExtent = "0 0"; };
}

new GuiControl(Root) { extent = "480 480"; };
new GuiFrameSetCtrl(Frames) { extent = "300 200"; };
Root.add(Frames);
Canvas.setContent(Root);

echo("a new set");
echo("  defaults: borderWidth" SPC Frames.borderWidth SPC "borderColor" SPC Frames.borderColor SPC
     "borderEnable" SPC Frames.borderEnable SPC "borderMovable" SPC Frames.borderMovable SPC
     "autoBalance" SPC Frames.autoBalance SPC "fudgeFactor" SPC Frames.fudgeFactor);
echo("  counts" SPC Frames.getColumnCount() SPC Frames.getRowCount() SPC "offsets" SPC
     Frames.getColumnOffset(0) SPC Frames.getRowOffset(0));
Frames.add(child());
places(Frames);
echo("a second child is parked");
Frames.add(child());
places(Frames);

echo("addColumn");
Frames.addColumn();
places(Frames);
echo("a third child is parked at the corner");
Frames.add(child());
places(Frames);

echo("three columns");
Frames.addColumn();
places(Frames);
Frames.setColumnOffset(1, 202);
echo("  offset 202 accepted: " @ Frames.getColumnOffset(1));
Frames.setColumnOffset(1, 203);
Frames.setColumnOffset(1, -1);
Frames.setColumnOffset(2, 201);
echo("  refused, still " @ Frames.columns);
Frames.setColumnOffset(2, 301);
echo("  the last column has no upper neighbour; 301 is pulled back in: " @ Frames.columns);
Frames.setColumnOffset(1, 101);
echo("index checks");
echo("  getColumnOffset(3) = " @ Frames.getColumnOffset(3));
echo("  getRowOffset(1) = " @ Frames.getRowOffset(1));
echo("  getRowOffset(-1) = " @ Frames.getRowOffset(-1));
Frames.setColumnOffset(3, 10);
Frames.setRowOffset(1, 10);

echo("rows");
Frames.addRow();
places(Frames);
Frames.setRowOffset(1, 50);
places(Frames);
Frames.setRowOffset(1, -1);
Frames.setRowOffset(0, 51);

echo("removing down to none");
Frames.removeColumn();
Frames.removeColumn();
Frames.removeColumn();
echo("  columns " @ Frames.getColumnCount());
places(Frames);
Frames.removeColumn();
Frames.removeRow();
Frames.removeRow();
echo("  rows " @ Frames.getRowCount());
Frames.removeRow();

echo("resize spreads evenly again without autoBalance");
%s = new GuiFrameSetCtrl() { extent = "300 100"; };
Root.add(%s);
%s.add(child());
%s.add(child());
%s.addColumn();
%s.setColumnOffset(1, 100);
places(%s);
%s.resize(0, 0, 300, 100);
places(%s);

echo("autoBalance scales the offsets");
%a = new GuiFrameSetCtrl() { extent = "300 100"; autoBalance = 1; };
Root.add(%a);
%a.add(child());
%a.add(child());
%a.addColumn();
%a.setColumnOffset(1, 100);
%a.resize(0, 0, 600, 100);
places(%a);

echo("a set narrower than its dividers");
%n = new GuiFrameSetCtrl() { extent = "6 6"; minExtent = "0 0"; };
Root.add(%n);
%n.addColumn();
%n.addColumn();
%n.addRow();
%n.addRow();
places(%n);
%n.resize(0, 0, 0, 0);
%n.autoBalance = 1;
%n.resize(0, 0, 50, 50);
places(%n);

echo("huge offsets");
%h = new GuiFrameSetCtrl() { extent = "100 100"; columns = "0 2000000000"; rows = "0 -2000000000"; };
Root.add(%h);
%h.add(child());
%h.add(child());
%h.add(child());
places(%h);
%h.autoBalance = 1;
%h.resize(0, 0, 100000, 100000);
echo("  cols [" @ %h.columns @ "] rows [" @ %h.rows @ "]");
