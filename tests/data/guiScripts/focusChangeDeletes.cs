// A change of the key focus runs the scripts of the control losing it (a
// text edit's validate), and pushing or popping a layer runs the layer's
// own: they may delete the control whose action changed the focus or the
// layers. The deletion happens at once, and nothing of a deleted control is
// touched afterwards. In each case the edit Other holds the focus and, as
// it loses it, deletes $Victim; the case reports that the victim is gone
// and how many layers the canvas holds.

new GuiControlProfile(FocusProfile) { fontType = "DejaVu Sans"; fontSize = 12; modal = true; canKeyFocus = true; };
new GuiControlProfile(TabProfile : FocusProfile) { tab = true; };
new GuiControlProfile(PassProfile : FocusProfile) { modal = false; };
new GuiControlProfile(GuiModelessDialogProfile) { modal = false; };
new GuiControlProfile(GuiBubblePopupProfile) { modal = false; };
new GuiControlProfile(GuiBubbleTextProfile) { fontType = "DejaVu Sans"; fontSize = 12; };

new GuiControl(Screen) { profile = FocusProfile; extent = "480 480"; };
Canvas.setContent(Screen);
Screen.add(new GuiTextEditCtrl(Other) { profile = FocusProfile; position = "10 440"; extent = "100 20";
                                        validate = "deleteVictim();"; });
// A layer above everything (taps pass through it), whose recorded focus is
// the edit Keeping: a layer popped below it gives Keeping the focus back,
// taking it from Other.
new GuiControl(Keeper) { profile = PassProfile; };
Keeper.add(new GuiTextEditCtrl(Keeping) { profile = FocusProfile; position = "300 440"; extent = "100 20";
                                          validate = "deleteVictim();"; });
Canvas.pushDialog(Keeper, 5);
Keeping.setFirstResponder();

function deleteVictim()
{
   %victim = $Victim;
   $Victim = "";
   if (!isObject(%victim))
      return;
   echo("  " @ $ThisControl.getName() SPC "deletes" SPC %victim.getName());
   %victim.delete();
}

function gone(%what, %name)
{
   echo(%what @ ":" SPC (isObject(%name) ? "still there" : "deleted") SPC "layers" SPC Canvas.getCount());
}

function tap(%x, %y)
{
   testPostTouch("down", %x, %y);
   testPostTouch("up", %x, %y);
   testRunFrames(1, 16);
}

// A dialog pushed: its first tabable control takes the focus.
new GuiControl(Pushed) { profile = FocusProfile; position = "0 0"; extent = "200 100"; };
Pushed.add(new GuiTextEditCtrl() { profile = TabProfile; extent = "100 20"; });
Other.setFirstResponder();
$Victim = Pushed;
Canvas.pushDialog(Pushed);
gone("dialog, pushed", Pushed);

// A dialog on the canvas made the content: the same, with Keeping losing
// the focus (the old content, Other with it, goes to sleep first).
new GuiControl(Content) { profile = FocusProfile; position = "0 0"; extent = "200 100"; };
Content.add(new GuiTextEditCtrl() { profile = TabProfile; extent = "100 20"; });
Canvas.pushDialog(Content);
Keeping.setFirstResponder();
$Victim = Content;
Canvas.setContent(Content);
gone("dialog, made the content", Content);
Canvas.setContent(Screen);

// A bubble label closed by a tap: its layer popped, Keeping takes the focus.
Screen.add(new GuiBubbleTextCtrl(Label) { profile = FocusProfile; position = "10 10"; extent = "200 20"; text = "bubble"; });
tap(20, 15);
Other.setFirstResponder();
echo("  the bubble is open: layers" SPC Canvas.getCount());
$Victim = Label;
tap(20, 15);
gone("bubble label, closed by a tap", Label);

// A menu bar whose menu closes on a tapped row: the same.
new GuiMenuBar(Bar) { profile = FocusProfile; position = "0 100"; extent = "400 20"; };
Screen.add(Bar);
Bar.addMenu("File", 1);
Bar.addMenuItem("File", "Open", 1);
Bar.addMenuItem("File", "Close", 2);
testRunFrames(1, 16);
tap(3, 105);
Other.setFirstResponder();
echo("  the menu is open: layers" SPC Canvas.getCount());
$Victim = Bar;
tap(10, 130);
gone("menu bar, its menu closed by a row", Bar);

// The GUI editor released over its root: it takes the focus again.
Screen.add(new GuiControl(Edited) { profile = FocusProfile; position = "300 200"; extent = "50 50"; });
new GuiEditCtrl(Editor) { profile = FocusProfile; position = "0 0"; extent = "480 480"; };
Canvas.pushDialog(Editor);
Editor.setRoot(Screen);
testPostMouseMove(320, 220);
testPostPointer("down", "left");
testRunFrames(1, 16);
Other.setFirstResponder();
$Victim = Editor;
testPostPointer("up", "left");
testRunFrames(1, 16);
gone("GUI editor, released", Editor);

echo("the content is still there:" SPC isObject(Screen) SPC "layers" SPC Canvas.getCount());
