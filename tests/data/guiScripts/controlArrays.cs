// The grid containers from script: fixed columns laid out on resize only,
// short column lists, and the flowing grid that sizes its own height.

function cells(%ctrl)
{
   %line = "  " @ %ctrl.extent @ ":";
   for (%i = 0; %i < %ctrl.getCount(); %i++)
   {
      %c = %ctrl.getObject(%i);
      %line = %line SPC "[" @ %c.position SPC %c.extent @ "]";
   }
   echo(%line);
}

function fill(%ctrl, %n)
{
   for (%i = 0; %i < %n; %i++)
      %ctrl.add(new GuiControl() { position = "1 1"; extent = "10 10"; minExtent = "0 0"; });
}

echo("fixed columns 50 -1 20 on 200");
%a = new GuiControlArrayControl() { colCount = 3; colSizes = "50 -1 20"; extent = "200 100"; };
echo("  defaults: rowSize" SPC %a.rowSize SPC "rowSpacing" SPC %a.rowSpacing SPC "colSpacing" SPC %a.colSpacing SPC "list [" @ %a.colSizes @ "]");
fill(%a, 4);
echo("  after adding (nothing laid out)");
cells(%a);
%a.resize(0, 0, 200, 100);
cells(%a);

echo("two columns, the fifth child");
%b = new GuiControlArrayControl() { colCount = 2; colSizes = "40 40"; colSpacing = 3; extent = "200 200"; };
fill(%b, 5);
%b.resize(0, 0, 200, 200);
cells(%b);

echo("a list shorter than the columns");
%c = new GuiControlArrayControl() { colCount = 3; colSizes = "30"; rowSpacing = 0; extent = "120 50"; };
fill(%c, 3);
%c.resize(0, 0, 120, 50);
cells(%c);

echo("no columns");
%d = new GuiControlArrayControl() { extent = "120 50"; };
fill(%d, 1);
%d.resize(0, 0, 100, 40);
cells(%d);

echo("flowing grid 200 wide");
%g = new GuiDynamicCtrlArrayControl() { extent = "200 10"; };
echo("  defaults: colCount" SPC %g.colCount SPC "colSize" SPC %g.colSize SPC "rowSize" SPC %g.rowSize SPC "spacing" SPC %g.rowSpacing SPC %g.colSpacing);
fill(%g, 7);
echo("  colCount" SPC %g.colCount);
cells(%g);
echo("  the second hidden, then refresh");
%g.getObject(1).setVisible(false);
%g.refresh();
cells(%g);
echo("  narrower than one column");
%g.resize(0, 0, 40, 10);
echo("  colCount" SPC %g.colCount SPC "extent" SPC %g.extent);

echo("flowing grid with spacing");
%h = new GuiDynamicCtrlArrayControl() { extent = "100 10"; colSize = 30; rowSize = 20; colSpacing = 5; rowSpacing = 4; };
fill(%h, 4);
cells(%h);

echo("usage");
%g.refresh(1);
