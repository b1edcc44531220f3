// A drop-down opened by a tap when the system ends the program: the popup's
// controls go with the canvas before the drop-down does, which closes with
// "onCancel" as it is removed, and nothing of them is used after it.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("drop-down at terminate"));
new GuiControlProfile(DropProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControl(Screen) { profile = DropProfile; extent = "480 320"; };
Screen.add(new GuiPopUpMenuCtrl(Drop) { profile = DropProfile; position = "100 100"; extent = "120 20"; });
Canvas.setContent(Screen);
Drop.add("zero", 10);
Drop.add("one", 11);

function Drop::onSelect(%this, %id, %text) { echo("Drop onSelect" SPC %id); }
function Drop::onCancel(%this) { echo("Drop onCancel"); }
function oniPhoneWillTerminate() { echo("terminating with popup layers" SPC Canvas.getCount()); }
