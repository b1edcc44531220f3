// Controls added to a group while it is being removed go with it, after the
// members it held, and nothing is left for its destruction to unregister.
$pref::Video::allowOpenGL = true;
createCanvas("t");
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControl(Screen) { profile = P; extent = "480 480"; class = Named; };
Canvas.setContent(new GuiControl() { profile = P; });
Screen.add(new GuiControl(A) { profile = P; class = Named; });

function Named::onRemove(%this)
{
   echo("onRemove" SPC %this.getName());
}
function A::onRemove(%this)
{
   Parent::onRemove(%this);
   Screen.add(new GuiControl(D) { profile = P; class = Named; });
   Screen.add(new GuiControl(B) { profile = P; class = Named; });
}
function B::onRemove(%this)
{
   Parent::onRemove(%this);
   D.delete();
}
Screen.delete();
echo("after" SPC isObject(Screen) SPC isObject(B) SPC isObject(D));
quit();
