// Touches on a drop-down list from the input script: a tap opens it and a
// tap on a row chooses that row; a touch pressed on the drop-down and moved
// onto a row chooses at the first move.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("drop-down touches"));
new GuiControlProfile(DropProfile) { modal = true; canKeyFocus = true; fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControl(Screen) { profile = DropProfile; extent = "480 320"; };
Screen.add(new GuiPopUpMenuCtrl(Drop) { profile = DropProfile; position = "100 100"; extent = "120 20"; });
Canvas.setContent(Screen);
Drop.add("zero", 10);
Drop.add("one", 11);
Drop.add("two", 12);

function Drop::onSelect(%this, %id, %text) { echo("onSelect" SPC %id SPC %text SPC "at" SPC getSimTime()); }
function Drop::onCancel(%this) { echo("onCancel at" SPC getSimTime()); }
function report(%when) { echo(%when SPC "text [" @ Drop.getText() @ "] popup layers" SPC Canvas.getCount()); }

schedule(150, 0, report, "after the first tap");
schedule(300, 0, report, "after the row tap");
schedule(450, 0, report, "after the press");
schedule(600, 0, report, "after the move");
schedule(800, 0, quit);
