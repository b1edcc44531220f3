// Touches from the input script reach a scene window on the canvas: one
// "onMouseDown" for the press, "onMouseUp" for the move and the release,
// each with the window point (no scene is attached).
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("scene window touches"));
new GuiControlProfile(TouchProfile) { modal = true; };
new k2dSceneWindow(TouchWindow) { Profile = TouchProfile; };
Canvas.setContent(TouchWindow);

function TouchWindow::onMouseDown(%this, %modifier, %point, %clicks)
{
   echo("onMouseDown" SPC %modifier SPC "(" @ %point @ ")" SPC %clicks);
}

function TouchWindow::onMouseUp(%this, %modifier, %point, %clicks)
{
   echo("onMouseUp" SPC %modifier SPC "(" @ %point @ ")" SPC %clicks);
}

schedule(300, 0, quit);
