// The menu bar from the input script: an accelerator key chooses its item,
// a tap opens a menu, a pointer moved along the bar opens the next menu and
// a tap on a row chooses it.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("menu bar input"));
new GuiControlProfile(MenuProfile) { modal = true; canKeyFocus = true; fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControl(Screen) { extent = "480 320"; };
Screen.add(new GuiMenuBar(Bar) { profile = MenuProfile; position = "0 0"; extent = "480 20"; });
Bar.addMenu("File", 1);
Bar.addMenuItem("File", "Open", 10);
Bar.addMenuItem("File", "Select all", 11, "ctrl a");
// Wide enough that x = 150 lies on the second menu.
Bar.setMenuMargins(60, 1, 2);
Bar.addMenu("Edit", 2);
Bar.addMenuItem("Edit", "Cut", 20);
Bar.addMenuItem("Edit", "Paste", 21);
Canvas.setContent(Screen);

function Bar::onMenuSelect(%this, %id, %text) { echo("onMenuSelect" SPC %id SPC %text SPC "at" SPC getSimTime()); }
function Bar::onMenuItemSelect(%this, %menuId, %menuText, %itemId, %itemText)
{
   echo("onMenuItemSelect" SPC %menuId SPC %menuText SPC %itemId SPC %itemText SPC "at" SPC getSimTime());
}
function report(%when) { echo(%when SPC "popup layers" SPC Canvas.getCount()); }

schedule(250, 0, report, "after the first tap");
schedule(450, 0, report, "after the pointer move");
schedule(700, 0, report, "after the row tap");
schedule(800, 0, quit);
