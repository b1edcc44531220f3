// Stack controls laid out from script: columns, rows, the shape-driven
// kind, hidden children and the two directions that are not the default.

function show(%stack)
{
   %line = "  stack" SPC %stack.position SPC %stack.extent @ ":";
   for (%i = 0; %i < %stack.getCount(); %i++)
   {
      %c = %stack.getObject(%i);
      %line = %line SPC "[" @ %c.position SPC %c.extent @ "]";
   }
   echo(%line);
}

// A stack of the given type and extent with children of the given sizes,
// filled as a right-to-left row (which moves nothing) and then restacked
// once as asked.
function makeStack(%type, %w, %h, %pad, %sizes)
{
   %s = new GuiStackControl() {
      StackingType = "Horizontal"; HorizStacking = "Right to Left"; Padding = %pad; position = "5 7"; extent = %w SPC %h;
   };
   for (%i = 0; %i < getWordCount(%sizes) / 2; %i++)
      %s.add(new GuiControl() { position = %i SPC %i; extent = getWord(%sizes, %i * 2) SPC getWord(%sizes, %i * 2 + 1); });
   %s.StackingType = %type;
   %s.HorizStacking = "Left to Right";
   %s.updateStack();
   return %s;
}

echo("defaults");
new GuiStackControl(Fresh);
echo("  type" SPC Fresh.StackingType SPC "horiz [" @ Fresh.HorizStacking @ "] vert [" @ Fresh.VertStacking @ "] padding"
     SPC Fresh.Padding SPC "min" SPC Fresh.getMinExtent());

echo("column, padding 5");
%col = makeStack("Vertical", 100, 50, 5, "10 20 30 30 70 40");
show(%col);
// Each hide restacks the rest (the stack hears it as a child resize); a
// hidden child stays where it was last placed.
echo("column, all hidden");
for (%i = 0; %i < %col.getCount(); %i++)
   %col.getObject(%i).setVisible(false);
%col.updateStack();
show(%col);
echo("column, the middle one shown again");
%col.getObject(1).setVisible(true);
%col.updateStack();
show(%col);

echo("row narrower than its children");
show(makeStack("Horizontal", 50, 30, 2, "20 5 30 5 40 5"));
echo("row wider than its children");
show(makeStack("Horizontal", 200, 30, 0, "20 5 30 5"));

echo("dynamic");
show(makeStack("Dynamic", 50, 80, 0, "10 10 10 10"));
show(makeStack("Dynamic", 80, 50, 0, "10 10 10 10"));
show(makeStack("Dynamic", 60, 60, 0, "10 10 10 10"));

echo("right to left moves nothing");
%rl = new GuiStackControl() { StackingType = "Horizontal"; HorizStacking = "Right to Left"; extent = "30 30"; };
%rl.add(new GuiControl() { position = "3 4"; extent = "50 10"; });
%rl.add(new GuiControl() { position = "9 9"; extent = "50 10"; });
show(%rl);

echo("bottom to top, padding 4, the middle child hidden");
%bt = new GuiStackControl() { VertStacking = "Bottom to Top"; Padding = 4; extent = "60 30"; };
%bt.add(new GuiControl() { extent = "10 20"; });
%bt.add(new GuiControl() { extent = "10 15"; visible = false; position = "1 1"; });
%bt.add(new GuiControl() { extent = "10 30"; });
show(%bt);

echo("usage");
Fresh.updateStack(1);
