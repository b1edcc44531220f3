// The GUI editor from the input script's pointer lines: select, move on the
// snap grid into a container, size by a handle, and a right press.
$pref::Video::allowOpenGL = true;
$pref::GuiEditor::snap2grid = true;
$pref::GuiEditor::snap2gridsize = 8;
echo("created" SPC createCanvas("gui editor pointer"));
new GuiControlProfile(EditProfile) { modal = true; canKeyFocus = true; };
new GuiControl(Screen) { profile = EditProfile; extent = "480 320"; };
Canvas.setContent(Screen);
Screen.add(new GuiControl(A) { profile = EditProfile; position = "20 20"; extent = "40 40"; minExtent = "8 8"; });
Screen.add(new GuiControl(Box) { profile = EditProfile; position = "200 100"; extent = "150 150"; });
A.isContainer = false;
new GuiEditCtrl(Editor) { profile = EditProfile; position = "0 0"; extent = "480 320"; };
Canvas.pushDialog(Editor);
Editor.setRoot(Screen);

function Editor::onClearSelected(%this) { echo("onClearSelected at" SPC getSimTime()); }
function Editor::onAddSelected(%this, %id) { echo("onAddSelected" SPC %id.getName() SPC "at" SPC getSimTime()); }
function Editor::onSelect(%this, %id) { echo("onSelect" SPC %id.getName() SPC "at" SPC getSimTime()); }
function Editor::onPreEdit(%this, %set) { echo("onPreEdit of" SPC %set.getCount() SPC "at" SPC getSimTime()); }
function Editor::onPostEdit(%this, %set) { echo("onPostEdit of" SPC %set.getCount() SPC "at" SPC getSimTime()); }
function Editor::onSelectionParentChange(%this) { echo("onSelectionParentChange at" SPC getSimTime()); }
function report(%when)
{
   echo(%when SPC "A in" SPC A.getParent().getName() SPC "at" SPC A.position SPC "size" SPC A.extent
        SPC "add set" SPC Editor.getCurrentAddSet().getName());
}

schedule(250, 0, report, "after the move");
schedule(350, 0, report, "after the resize");
schedule(450, 0, report, "after the right press");
schedule(500, 0, quit);
