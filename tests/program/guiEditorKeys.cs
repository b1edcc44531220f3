// The GUI editor from the input script: taps select controls, and the
// backspace and delete keys move the selection to the editor's trash.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("gui editor keys"));
new GuiControlProfile(EditProfile) { modal = true; canKeyFocus = true; };
new GuiControl(Screen) { profile = EditProfile; extent = "480 320"; };
Canvas.setContent(Screen);
Screen.add(new GuiControl(A) { profile = EditProfile; position = "20 20"; extent = "40 40"; });
Screen.add(new GuiControl(B) { profile = EditProfile; position = "120 20"; extent = "40 40"; });
A.isContainer = false;
B.isContainer = false;
new GuiEditCtrl(Editor) { profile = EditProfile; position = "0 0"; extent = "480 320"; };
Canvas.pushDialog(Editor);
Editor.setRoot(Screen);

function Editor::onAddSelected(%this, %id) { echo("onAddSelected" SPC %id.getName() SPC "at" SPC getSimTime()); }
function Editor::onTrashSelection(%this, %set)
{
   echo("onTrashSelection of" SPC %set.getCount() SPC "at" SPC getSimTime());
}
function Editor::onDelete(%this) { echo("onDelete at" SPC getSimTime()); }
function report()
{
   %trash = Editor.getTrash();
   echo("trash holds" SPC %trash.getCount() SPC "A" SPC %trash.isMember(A) SPC "B" SPC %trash.isMember(B));
   echo("screen children" SPC Screen.getCount());
}

schedule(700, 0, report);
schedule(800, 0, quit);
