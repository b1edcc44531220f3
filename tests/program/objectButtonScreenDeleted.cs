// A scene-object button whose "onMouseEnter" shows another screen (which
// puts the button's screen to sleep) and deletes its own screen. The
// button is gone for scripts at once, and its pointer handling stops there.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("t"));
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControl(Screen) { profile = P; extent = "480 480"; };
Canvas.setContent(Screen);
Screen.add(new GuiControl(Holder) { profile = P; extent = "480 480"; });
Holder.add(new guiK2DObjectCtrl(Obj) { profile = P; position = "250 250"; extent = "100 100"; });
new GuiControl(Other) { profile = P; extent = "480 480"; };

function Obj::onMouseEnter(%this)
{
   echo("onMouseEnter: another screen, and this one deleted");
   Canvas.setContent(Other);
   Screen.delete();
   echo("  button" SPC isObject(Obj) SPC "screen" SPC isObject(Screen));
}
function Obj::onMouseLeave(%this) { echo("onMouseLeave"); }

function report()
{
   echo("afterwards: button" SPC isObject(Obj) SPC "screen" SPC isObject(Screen) SPC "content is Other" SPC (Canvas.getContent() $= Other.getId()));
}
// The input script moves the pointer onto the button at 100 ms, off it at 120.
schedule(200, 0, report);
schedule(250, 0, quit);
