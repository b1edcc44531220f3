// Drop-down lists left open when the program ends: quit() with both kinds
// open (forceOnAction), and their popups' controls freed by the canvas
// before the drop-downs. Each drop-down, closed as it is removed, hears
// "onCancel" (no list is left to choose from); nothing is used after it is
// freed.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("open drop-downs"));
new GuiControlProfile(DropProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControl(Screen) { profile = DropProfile; extent = "480 320"; };
Screen.add(new GuiPopUpMenuCtrl(Drop) { profile = DropProfile; position = "20 20"; extent = "120 20"; });
Screen.add(new GuiPopUpMenuCtrlEx(DropEx) { profile = DropProfile; position = "200 20"; extent = "120 20"; });
Canvas.setContent(Screen);
Drop.add("zero", 10);
DropEx.addCategory("kind");
DropEx.add("one", 11);

function Drop::onSelect(%this, %id, %text) { echo("Drop onSelect" SPC %id); }
function Drop::onCancel(%this) { echo("Drop onCancel"); }
function DropEx::onSelect(%this, %id, %text) { echo("DropEx onSelect" SPC %id); }
function DropEx::onCancel(%this) { echo("DropEx onCancel"); }

Drop.forceOnAction();
DropEx.forceOnAction();
echo("popup layers" SPC Canvas.getCount());
quit();
