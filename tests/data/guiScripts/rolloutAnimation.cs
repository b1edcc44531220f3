// Rollouts from script, on the stepped clock (one 32 ms tick a frame):
// animations that halve the distance each tick, the callbacks at their
// end, requests during an animation, the Collapsed field, caption taps,
// and a content control that keeps its height.

new GuiControlProfile(GuiRolloutProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControl(Root) { extent = "480 480"; };
Canvas.setContent(Root);

function Roll::onExpanded(%this) { echo("    onExpanded at height " @ getWord(%this.extent, 1)); }
function Roll::onCollapsed(%this) { echo("    onCollapsed at height " @ getWord(%this.extent, 1)); }
function Notify::onChildResized(%this, %child) { echo("    parent hears onChildResized"); }

function ticks(%r, %n)
{
   for (%i = 0; %i < %n; %i++)
   {
      testRunFrames(1, 32);
      echo("  tick " @ %i + 1 @ ": height " @ getWord(%r.extent, 1) @ ", expanded " @ %r.isExpanded());
   }
}

echo("defaults");
%d = new GuiRolloutCtrl();
echo("  extent " @ %d.extent @ " Margin " @ %d.Margin @ " DefaultHeight " @ %d.DefaultHeight @ " Collapsed " @
     %d.Collapsed @ " ClickCollapse " @ %d.ClickCollapse @ " canSave " @ %d.canSave);
echo("  setProcessTicks is not a rollout method: " @ %d.isMethod("setProcessTicks"));
%d.delete();

echo("opening from 20 to 120");
new GuiRolloutCtrl(Roll) { position = "10 10"; extent = "200 20"; Caption = "Stuff"; };
Root.add(Roll);
new GuiControl(Content) { extent = "100 96"; };
Roll.add(Content);
echo("  with its content: height " @ getWord(Roll.extent, 1) @ ", content at " @ Content.position SPC Content.extent);
Roll.instantCollapse();
echo("  collapsed: " @ getWord(Roll.extent, 1));
Roll.expand();
ticks(Roll, 3);

echo("closing, with an expand on the way that is ignored");
Roll.collapse();
ticks(Roll, 1);
Roll.expand();
ticks(Roll, 2);

echo("collapse at the header height starts nothing and counts as expanded");
Roll.collapse();
echo("  isExpanded " @ Roll.isExpanded());
ticks(Roll, 1);
Roll.expand();
ticks(Roll, 3);

echo("the Collapsed field");
Roll.Collapsed = true;
echo("  reads " @ Roll.Collapsed @ ", isExpanded " @ Roll.isExpanded() @ ", height " @ getWord(Roll.extent, 1));
Roll.Collapsed = false;
echo("  reads " @ Roll.Collapsed @ ", isExpanded " @ Roll.isExpanded() @ ", height " @ getWord(Roll.extent, 1));

echo("the content keeps its height");
for (%i = 0; %i < 3; %i++)
{
   Roll.instantCollapse();
   Roll.instantExpand();
   Roll.sizeToContents();
   Roll.Collapsed = false;
   Roll.resize(10, 10, 240, 120);
}
echo("  content " @ Content.position SPC Content.extent @ ", rollout " @ Roll.extent);

echo("caption taps");
Roll.ClickCollapse = false;
testPostTouch("down", 30, 15);
testPostTouch("up", 30, 15);
ticks(Roll, 2);
Roll.ClickCollapse = true;
testPostTouch("down", 30, 15);
testPostTouch("up", 30, 15);
ticks(Roll, 3);
echo("  a tap below the header does nothing");
Roll.instantExpand();
testPostTouch("down", 30, 60);
testPostTouch("up", 30, 60);
ticks(Roll, 1);

echo("no children: the header and the default height");
new GuiScriptNotifyCtrl(Box) { class = Notify; extent = "300 300"; onChildResized = true; };
Root.add(Box);
%e = new GuiRolloutCtrl(Empty) { class = Roll; };
Box.add(%e);
%e.sizeToContents();
echo("  sizeToContents: height " @ getWord(%e.extent, 1) @ ", expanded " @ %e.isExpanded());
%e.expand();
ticks(%e, 3);
%e.collapse();
ticks(%e, 3);
