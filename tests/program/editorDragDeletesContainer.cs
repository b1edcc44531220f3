// The GUI editor drags A into Box; leaving its old parent puts A to sleep,
// and A's onSleep deletes Box, the container A is being moved into.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("t"));
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; };
new GuiControl(Screen) { profile = P; extent = "480 480"; };
Canvas.setContent(Screen);
Screen.add(new GuiControl(A) { profile = P; position = "20 20"; extent = "40 40"; });
Screen.add(new GuiControl(Box) { profile = P; position = "200 100"; extent = "150 150"; });
Screen.add(new GuiControl(C) { profile = P; extent = "10 10"; });
new GuiEditCtrl(Editor) { profile = P; extent = "480 480"; };
Canvas.pushDialog(Editor);
Editor.setRoot(Screen);
A.isContainer = false;

function A::onSleep(%this)
{
   echo("A::onSleep: Box deleted");
   Box.delete();
}
function Editor::onSelectionParentChange(%this) { echo("onSelectionParentChange"); }

function report()
{
   echo("editor" SPC isObject(Editor) SPC "Box" SPC isObject(Box) SPC "A in" SPC A.getGroup().getName() SPC "awake" SPC A.isAwake());
   quit();
}
schedule(300, 0, report);
