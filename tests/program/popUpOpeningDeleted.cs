// Drop-down lists deleted while they open. Opening gives the popup's list
// the key focus; the text edit losing it runs its validate script, which
// deletes the screen holding the edit and the drop-down. Nothing of the
// drop-down is touched after that, the popup it pushed goes with it without
// "onSelect" or "onCancel", and a tap where the list was finds no popup
// layer left on the canvas. Each kind is opened by forceOnAction and by a
// tap on it; last, with a profile that tabs, the canvas gives the list the
// focus as it pushes the popup.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("drop-down deleted while opening"));
new GuiControlProfile(DropProfile) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControlProfile(TabDropProfile : DropProfile) { tab = true; };

function GuiPopUpMenuCtrl::onSelect(%this, %id, %text) { echo("  onSelect" SPC %id); }
function GuiPopUpMenuCtrl::onCancel(%this) { echo("  onCancel"); }
function GuiPopUpMenuCtrlEx::onSelect(%this, %id, %text) { echo("  onSelect" SPC %id); }
function GuiPopUpMenuCtrlEx::onCancel(%this) { echo("  onCancel"); }

// The screen: a drop-down of five entries at 100,100 and a text edit that
// holds the key focus and deletes the screen when it loses it.
function makeScreen(%class, %how, %profile)
{
   if (%profile $= "")
      %profile = DropProfile;
   echo(%class SPC "opened by" SPC %how SPC "with" SPC %profile);
   new GuiControl(Screen) { profile = DropProfile; extent = "480 320"; };
   Screen.add(new (%class)(Pop) { profile = %profile; position = "100 100"; extent = "120 20";
                                  command = "echo(\"  command\");"; });
   for (%i = 0; %i < 5; %i++)
      Pop.add("entry" SPC %i, %i);
   Screen.add(new GuiTextEditCtrl(Edit) { profile = DropProfile; position = "300 100"; extent = "100 20";
                                          validate = "echo(\"  validate deletes the screen\"); Screen.delete();"; });
   Canvas.setContent(Screen);
   Edit.setFirstResponder();
}

function report(%when)
{
   echo("  " @ %when @ ": layers" SPC Canvas.getCount() SPC "drop-down" SPC isObject(Pop) SPC "edit" SPC isObject(Edit));
}

function forced(%class, %profile)
{
   makeScreen(%class, "forceOnAction", %profile);
   Pop.forceOnAction();
   report("after forceOnAction");
}

// The input script taps at 110,130 (where the list opens) 100 ms after each
// forced round, and on the drop-down (110,110) then on the list for the
// tapped rounds.
forced("GuiPopUpMenuCtrl");
schedule(150, 0, report, "after the tap on the list");
schedule(200, 0, forced, "GuiPopUpMenuCtrlEx");
schedule(350, 0, report, "after the tap on the list");
schedule(400, 0, makeScreen, "GuiPopUpMenuCtrl", "a tap");
schedule(550, 0, report, "after the tap on the drop-down");
schedule(750, 0, report, "after the tap on the list");
schedule(800, 0, makeScreen, "GuiPopUpMenuCtrlEx", "a tap");
schedule(950, 0, report, "after the tap on the drop-down");
schedule(1150, 0, report, "after the tap on the list");
schedule(1200, 0, forced, "GuiPopUpMenuCtrl", TabDropProfile);
schedule(1350, 0, report, "after the tap on the list");
schedule(1400, 0, quit);
