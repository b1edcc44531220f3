// A script callback may delete the control that raised it. The deletion
// happens at once, and the engine touches nothing of that control after
// the callback returns. Each case puts one control on the content, makes
// one of its callbacks (or commands) delete it, raises that callback the way
// a game would (a script call, a tap, a key, the pointer, a frame), and
// reports that the control is gone.

new GuiControlProfile(DeleteProfile) {
   fontType = "DejaVu Sans"; fontSize = 12; modal = true; canKeyFocus = true;
   bitmap = "none"; borderThickness = 0;
};
new GuiControl(Screen) { profile = DeleteProfile; extent = "480 480"; };
Canvas.setContent(Screen);
addResPath($Test::DataDir @ "/debugger");

function gone(%what, %name)
{
   echo(%what @ ":" SPC (isObject(%name) ? "still there" : "deleted"));
}

function selfDelete(%this) { echo("  " @ %this.getName() SPC "deletes itself"); %this.delete(); }

function textList(%name)
{
   %l = new GuiTextListCtrl(%name) { profile = DeleteProfile; position = "10 10"; extent = "200 100"; };
   Screen.add(%l);
   for (%i = 0; %i < 4; %i++)
      %l.addRow(%i, "row" SPC %i);
   return %l;
}

function ListA::onSelect(%this, %id, %text) { selfDelete(%this); }
textList(ListA).setSelectedRow(2);
gone("text list, onSelect from setSelectedRow", ListA);

function ListB::onSelect(%this, %id, %text) { selfDelete(%this); }
textList(ListB);
testPostTouch("down", 20, 45);
testPostTouch("up", 20, 45);
testRunFrames(1, 16);
gone("text list, onSelect from a tap", ListB);

textList(ListD).command = "selfDelete(ListD);";
ListD.setSelectedRow(1);
gone("text list, command after onSelect", ListD);

textList(ListE).altCommand = "selfDelete(ListE);";
ListE.setFirstResponder();
testPostKey("down", "return", "", "");
testRunFrames(1, 16);
gone("text list, altCommand on Return", ListE);

function ButtonA::onClick(%this) { selfDelete(%this); }
Screen.add(new GuiButtonCtrl(ButtonA) { profile = DeleteProfile; position = "10 10"; extent = "100 30"; command = "echo(\"  the command of a deleted button ran\");"; });
ButtonA.performClick();
gone("button, onClick", ButtonA);

function ButtonB::onMouseEnter(%this) { selfDelete(%this); }
Screen.add(new GuiButtonCtrl(ButtonB) { profile = DeleteProfile; position = "10 10"; extent = "100 30"; useMouseEvents = true; });
testPostMouseMove(300, 300);
testRunFrames(1, 16);
testPostMouseMove(20, 20);
testRunFrames(1, 16);
gone("button, onMouseEnter", ButtonB);

// Keys go to accelerators when no control has the key focus.
new GuiControlProfile(AccelProfile) { fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControl(AccelScreen) { profile = AccelProfile; extent = "480 480"; };
AccelScreen.add(new GuiButtonCtrl(ButtonC) { profile = AccelProfile; position = "10 10"; extent = "100 30"; accelerator = "f"; command = "selfDelete(ButtonC);"; });
Canvas.setContent(AccelScreen);
testPostKey("down", "f", "", "f");
testPostKey("up", "f", "", "f");
testRunFrames(1, 16);
gone("button, command from its accelerator key", ButtonC);
Canvas.setContent(Screen);
AccelScreen.delete();

Screen.add(new GuiCheckBoxCtrl(Box) { profile = DeleteProfile; position = "10 10"; extent = "100 30"; useInactiveState = true; command = "selfDelete(Box);"; });
testPostTouch("down", 20, 20);
testPostTouch("up", 20, 20);
testRunFrames(1, 16);
gone("three-state check box, command on release", Box);

Screen.add(new GuiColorPickerCtrl(Picker) { profile = DeleteProfile; position = "10 10"; extent = "100 100"; displayMode = "HorizColor"; command = "selfDelete(Picker);"; });
testPostTouch("down", 30, 30);
testPostTouch("up", 30, 30);
testRunFrames(1, 16);
gone("colour picker, command on release", Picker);

function Slider::onMouseDragged(%this) { selfDelete(%this); }
Screen.add(new GuiSliderCtrl(Slider) { profile = DeleteProfile; position = "10 10"; extent = "200 30"; range = "0 10"; });
testPostMouseMove(20, 20);
testPostPointer("down", "left");
testPostMouseMove(50, 20);
testPostPointer("down", "left");
testPostMouseMove(80, 20);
testPostPointer("up", "left");
testRunFrames(1, 16);
gone("slider, onMouseDragged", Slider);

function ListBox::onSelect(%this, %index, %text) { selfDelete(%this); }
Screen.add(new GuiListBoxCtrl(ListBox) { profile = DeleteProfile; position = "10 10"; extent = "200 100"; allowMultipleSelections = true; });
for (%i = 0; %i < 4; %i++)
   ListBox.addItem("item" SPC %i);
ListBox.setCurSelRange(0, 3);
gone("list box, onSelect within a range", ListBox);

// The trees are off screen, in a scroll control: their selection needs no wake.
new GuiScrollCtrl(TreeScroll);
function Tree::onSelect(%this, %id) { selfDelete(%this); }
TreeScroll.add(new GuiTreeViewCtrl(Tree) { profile = DeleteProfile; });
Tree.insertItem(0, "one", "1");
Tree.insertItem(0, "two", "2");
Tree.selectItem(1);
gone("tree view, onSelect", Tree);

function TreeB::onUnSelect(%this, %id) { selfDelete(%this); }
TreeScroll.add(new GuiTreeViewCtrl(TreeB) { profile = DeleteProfile; });
TreeB.insertItem(0, "one", "1");
TreeB.selectItem(1);
TreeB.clearSelection();
gone("tree view, onUnSelect while the selection is cleared", TreeB);
TreeScroll.delete();

function View::onSelect(%this, %column, %row) { selfDelete(%this); }
Screen.add(new DbgFileView(View) { profile = DeleteProfile; position = "10 10"; extent = "200 100"; });
View.open($Test::DataDir @ "/debugger/fortyLines.txt");
echo("  found:" SPC View.findString("needle"));
gone("file view, onSelect from findString", View);

function ViewKeys::onSelect(%this, %column, %row) { selfDelete(%this); }
Screen.add(new DbgFileView(ViewKeys) { profile = DeleteProfile; position = "10 10"; extent = "200 100"; });
ViewKeys.open($Test::DataDir @ "/debugger/fortyLines.txt");
ViewKeys.setFirstResponder();
testPostKey("down", "down", "", "");
testRunFrames(1, 16);
gone("file view, onSelect from the down key", ViewKeys);

// The text changes and is pressed before a frame lays it out again.
Screen.add(new GuiMLTextCtrl(MarkupText) { profile = DeleteProfile; position = "10 10"; extent = "200 20"; active = true; });
testRunFrames(1, 16);
function MarkupText::onResize(%this, %width, %height) { selfDelete(%this); }
MarkupText.setText("a line\nand another");
testPostTouch("down", 20, 15);
testPostTouch("up", 20, 15);
testRunFrames(1, 16);
gone("markup text, onResize of the layout a press asks for", MarkupText);

Screen.add(new GuiConsoleTextCtrl(ConsoleExpr) { profile = DeleteProfile; position = "10 10"; extent = "200 20"; expression = "selfDelete(ConsoleExpr)"; });
testRunFrames(1, 16);
gone("console text, its expression", ConsoleExpr);

Screen.add(new GuiControl(ExprHolder) { profile = DeleteProfile; position = "0 0"; extent = "300 300"; });
ExprHolder.add(new GuiConsoleTextCtrl(HolderExpr) { profile = DeleteProfile; position = "10 10"; extent = "200 20"; expression = "selfDelete(ExprHolder)"; });
ExprHolder.add(new GuiTextCtrl(HolderLabel) { profile = DeleteProfile; position = "10 40"; extent = "200 20"; text = "label"; });
testRunFrames(1, 16);
gone("console text, its expression deleting its holder", ExprHolder);

function Woken::onWake(%this) { selfDelete(%this); }
Screen.add(new GuiTextCtrl(Woken) { profile = DeleteProfile; position = "10 10"; extent = "200 20"; text = "label"; });
gone("label, onWake", Woken);

function WakeChild::onWake(%this) { echo("  WakeChild deletes its holder"); WakeHolder.delete(); }
new GuiControl(WakeHolder) { profile = DeleteProfile; position = "0 0"; extent = "300 300"; };
WakeHolder.add(new GuiTextCtrl(WakeChild) { profile = DeleteProfile; position = "10 10"; extent = "200 20"; text = "label"; });
WakeHolder.add(new GuiTextCtrl() { profile = DeleteProfile; position = "10 40"; extent = "200 20"; text = "label"; });
Screen.add(WakeHolder);
gone("label, onWake deleting its holder", WakeHolder);

// The control losing the key focus deletes the one a press gives it to.
function Focused::onLoseFirstResponder(%this) { echo("  Focused deletes FocusButton"); FocusButton.delete(); }
Screen.add(new GuiScriptNotifyCtrl(Focused) { profile = DeleteProfile; position = "200 10"; extent = "100 30"; onLoseFirstResponder = true; });
Screen.add(new GuiButtonCtrl(FocusButton) { profile = DeleteProfile; position = "10 10"; extent = "100 30"; command = "echo(\"  the command of a deleted button ran\");"; });
Focused.setFirstResponder();
testPostTouch("down", 20, 20);
testPostTouch("up", 20, 20);
testRunFrames(1, 16);
gone("button, pressed while the focused control deletes it", FocusButton);
Focused.delete();

function Sleeper::onSleep(%this) { selfDelete(%this); }
Screen.add(new GuiControl(SleepHolder) { profile = DeleteProfile; position = "0 0"; extent = "300 300"; });
SleepHolder.add(new GuiTextCtrl(Sleeper) { profile = DeleteProfile; position = "10 10"; extent = "200 20"; text = "label"; });
Screen.remove(SleepHolder);
gone("label, onSleep as its holder leaves the screen", Sleeper);
echo("  the holder:" SPC SleepHolder.getCount() SPC "awake" SPC SleepHolder.isAwake());
SleepHolder.delete();

function Notified::onResize(%this) { selfDelete(%this); }
Screen.add(new GuiControl(Holder) { profile = DeleteProfile; position = "0 0"; extent = "300 300"; });
Holder.add(new GuiScriptNotifyCtrl(Notified) { profile = DeleteProfile; position = "0 0"; extent = "100 100"; horizSizing = "width"; onResize = true; });
Holder.resize(0, 0, 400, 300);
gone("script-notify control, onResize under a resized parent", Notified);
Holder.delete();

echo("the content is still there:" SPC isObject(Screen) SPC Screen.getCount());
