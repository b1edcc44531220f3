// Text an input script types reaches the focused text edit, printable ASCII
// as well as the characters outside it, and so does a key pressed after it.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("typed text"));
new GuiControlProfile(EditProfile) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControl(Screen) { profile = EditProfile; extent = "480 480"; };
Screen.add(new GuiTextEditCtrl(Edit) { profile = EditProfile; position = "10 10"; extent = "200 20"; });
Canvas.setContent(Screen);
Edit.setFirstResponder();

function report()
{
   echo("the edit reads \"" @ Edit.getText() @ "\"");
   quit();
}
schedule(300, 0, report);
