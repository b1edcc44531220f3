// Raw input from the input script: keys reach a GuiInputCtrl as binding
// texts, a touch and shifted pointer presses move a slider, and pointer
// events reach a mouse-event control with their modifier bits.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("simple controls"));
new GuiControlProfile(ModalProfile) { modal = true; canKeyFocus = true; };
new GuiControlProfile(GuiInputCtrlProfile) { canKeyFocus = true; };
new GuiControl(Screen) { profile = ModalProfile; extent = "480 320"; };
Screen.add(new GuiSliderCtrl(Slider) {
   profile = ModalProfile; position = "100 100"; extent = "110 20";
   command = "echo(\"Command\" SPC Slider.getValue());";
});
Screen.add(new GuiMouseEventCtrl(Events) { profile = ModalProfile; position = "300 200"; extent = "100 100"; });
Screen.add(new GuiInputCtrl(Capture) {});
Canvas.setContent(Screen);

function Capture::onInputEvent(%this, %device, %action, %make)
{
   echo("input" SPC %device SPC "[" @ %action @ "]" SPC %make);
}
function Events::onMouseDown(%this, %mods, %point, %clicks) { echo("down" SPC %mods SPC %point SPC %clicks); }
function Events::onMouseUp(%this, %mods, %point, %clicks) { echo("up" SPC %mods SPC %point SPC %clicks); }
function Events::onRightMouseDown(%this, %mods, %point, %clicks) { echo("right down" SPC %mods SPC %point SPC %clicks); }
function Events::onMouseEnter(%this, %mods, %point, %clicks) { echo("enter" SPC %point); }

function releaseCapture()
{
   Capture.delete();
   echo("capture gone");
}
schedule(300, 0, releaseCapture);
schedule(1800, 0, quit);
