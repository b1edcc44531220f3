// A key line of the input script reaches the canvas, which runs the
// accelerator of the control that registered the key.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("input"));
new GuiControl(Content) {};
new GuiControl(Button) { class = SpaceButton; Accelerator = "space"; };
Content.add(Button);
Button.setActive(true);
Canvas.setContent(Content);

function SpaceButton::onAction(%this)
{
   echo("onAction at" SPC getSimTime());
}

schedule(300, 0, quit);
