// Children follow their parent's size by their sizing modes.
new GuiControl(Frame) { Position = "0 0"; Extent = "100 100"; };
Frame.add(new GuiControl(W) { HorizSizing = "width"; Position = "10 0"; Extent = "80 20"; });
Frame.add(new GuiControl(L) { HorizSizing = "left"; Position = "10 0"; Extent = "80 20"; });
Frame.add(new GuiControl(C) { HorizSizing = "center"; Position = "0 0"; Extent = "50 20"; });
Frame.add(new GuiControl(R) { HorizSizing = "relative"; VertSizing = "relative"; Position = "10 10"; Extent = "80 20"; });
Frame.add(new GuiControl(B) { VertSizing = "top"; Position = "0 70"; Extent = "20 20"; });
Frame.resize(0, 0, 150, 200);
for (%i = 0; %i < 5; %i++)
{
   %name = getWord("W L C R B", %i);
   echo(%name SPC %name.getPosition() SPC %name.getExtent());
}
echo("modes" SPC W.HorizSizing SPC R.VertSizing SPC B.VertSizing);

// Below the smallest size.
W.resize(0, 0, 1, 1);
echo("min" SPC W.getExtent() SPC W.getMinExtent());

// Centres, parents and hits.
echo("center" SPC L.getCenter() SPC "parent" SPC (L.getParent() == Frame.getId()) SPC Frame.getParent());
echo("hit" SPC (Frame.findHitControl(75, 5) == Frame.getId()));
echo("inside" SPC Frame.pointInControl(149, 199) SPC Frame.pointInControl(150, 10));
echo("container" SPC Frame.isContainer SPC "awake" SPC Frame.isAwake());
Frame.delete();

// The retired names are accepted and leave nothing behind.
%old = new GuiControl() { Modal = 1; SetFirstResponder = 1; };
echo("retired [" @ %old.Modal @ "] [" @ %old.SetFirstResponder @ "]");
%old.delete();
