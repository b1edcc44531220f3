// The pane from script: collapsing and expanding with and without content,
// a resize while collapsed, header taps and caption ids.

function show(%label)
{
   %line = "  " @ %label @ ": pane" SPC Pane.position SPC Pane.extent;
   if (Pane.getCount())
      %line = %line SPC "content" SPC Content.position SPC Content.extent SPC "visible" SPC Content.isVisible();
   echo(%line);
}

new GuiControlProfile(PaneProfile) { modal = true; };
new GuiControl(Root) {};
Canvas.setContent(Root);
new GuiPaneControl(Pane) { profile = PaneProfile; position = "10 10"; extent = "200 150"; };
Root.add(Pane);
echo("defaults" SPC Pane.caption SPC "[" @ Pane.captionID @ "]" SPC Pane.collapsable SPC Pane.barBehindText SPC Pane.minExtent);

echo("no content: nothing collapses");
Pane.setCollapsed(1);
show("after setCollapsed(1)");

echo("with content");
new GuiControl(Content) {};
Pane.add(Content);
Pane.resize(10, 10, 200, 150);
show("expanded");
Pane.setCollapsed(1);
show("collapsed");
Pane.setCollapsed(1);
show("collapsed again");
Pane.setCollapsed(0);
show("expanded");

echo("a collapsed pane resized wider keeps the width");
Pane.setCollapsed(1);
Pane.resize(10, 10, 300, 20);
show("collapsed, wider");
Pane.setCollapsed(0);
show("expanded");

echo("a tap on the header toggles");
testPostTouch("down", 50, 15);
testPostTouch("up", 50, 15);
show("tapped");
testPostTouch("down", 50, 15);
testPostTouch("up", 50, 15);
show("tapped again");
echo("a release without a press on the header does not");
testPostTouch("down", 50, 100);
testPostTouch("up", 50, 15);
show("released only");

echo("not collapsable");
Pane.collapsable = 0;
Pane.setCollapsed(1);
show("setCollapsed(1)");
Pane.collapsable = 1;

echo("usage");
Pane.setCollapsed();
