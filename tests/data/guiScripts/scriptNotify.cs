// The script-notify control: each callback after the base operation, only
// with its switch on and the method defined.

function Notify::onResize(%this) { echo("  " @ %this.getName() @ " onResize " @ %this.position @ " " @ %this.extent); }
function Notify::onChildAdded(%this, %child) { echo("  " @ %this.getName() @ " onChildAdded " @ %child.getName()); }
function Notify::onChildRemoved(%this, %child) { echo("  " @ %this.getName() @ " onChildRemoved, the child's id " @ (%child == $KidId)); }
function Notify::onChildResized(%this, %child) { echo("  " @ %this.getName() @ " onChildResized " @ %child.getName()); }
function Notify::onParentResized(%this) { echo("  " @ %this.getName() @ " onParentResized"); }
function Notify::onGainFirstResponder(%this) { echo("  " @ %this.getName() @ " onGainFirstResponder"); }
function Notify::onLoseFirstResponder(%this) { echo("  " @ %this.getName() @ " onLoseFirstResponder"); }

new GuiControlProfile(FocusProfile) { tab = true; canKeyFocus = true; };
new GuiControlProfile(NoFocusProfile) { tab = false; canKeyFocus = false; };

new GuiControl(Root) {};
new GuiScriptNotifyCtrl(Quiet) { class = Notify; };
new GuiControl(QuietChild) {};
Root.add(Quiet);
Canvas.setContent(Root);

echo("all switches off");
Quiet.add(QuietChild);
Quiet.resize(1, 2, 30, 40);
QuietChild.setVisible(false);
QuietChild.delete();
Root.resize(0, 0, 300, 300);
Quiet.makeFirstResponder(true);

echo("switches on");
new GuiScriptNotifyCtrl(Box) {
   class = Notify; profile = FocusProfile; position = "10 10"; extent = "100 100"; HorizSizing = "width";
   onChildAdded = true; onChildRemoved = true; onChildResized = true; onParentResized = true;
   onResize = true; onLoseFirstResponder = true; onGainFirstResponder = true;
};
new GuiControl(Kid) { position = "0 0"; extent = "10 10"; };
$KidId = Kid.getId();
Root.add(Box);
echo("add");
Box.add(Kid);
echo("position-only resize");
Box.resize(20, 20, 100, 100);
echo("child extent");
Kid.resize(0, 0, 20, 20);
echo("child visibility");
Kid.setVisible(false);
echo("parent resize");
Root.resize(0, 0, 400, 480);
echo("delete the child");
Kid.delete();
echo("focus");
Box.makeFirstResponder(true);
new GuiScriptNotifyCtrl(Other) { class = Notify; profile = FocusProfile; onGainFirstResponder = true; onLoseFirstResponder = true; };
Root.add(Other);
Other.makeFirstResponder(true);
echo("no key focus");
new GuiScriptNotifyCtrl(Plain) { class = Notify; profile = NoFocusProfile; onGainFirstResponder = true; };
Root.add(Plain);
Plain.makeFirstResponder(true);
echo("shift-tab back from Other: the old responder hears the loss twice");
Box.setActive(true);
Other.setActive(true);
testPostKey("down", "tab", "shift", "");
echo("tab forward");
testPostKey("down", "tab", "", "");
