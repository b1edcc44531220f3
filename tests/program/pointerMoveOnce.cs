// Pointer moves from the input script reach a mouse-event control once
// each, at the point the pointer moved to: a move that changes both
// coordinates is one onMouseMove (one onMouseDragged with the button down),
// never a step through the point with only x changed. A press after the
// pointer moved away from the last one (a drag, a move) starts a new click
// count; a second press where the first was is a double press.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("pointer moves"));
new GuiControlProfile(ModalProfile) { modal = true; };
new GuiMouseEventCtrl(Pad) { profile = ModalProfile; position = "0 0"; extent = "480 480"; };
Canvas.setContent(Pad);

function Pad::onMouseEnter(%this, %mods, %point, %clicks) { echo("enter" SPC %point); }
function Pad::onMouseMove(%this, %mods, %point, %clicks) { echo("move" SPC %point SPC "mods" SPC %mods); }
function Pad::onMouseDown(%this, %mods, %point, %clicks) { echo("down" SPC %point SPC "clicks" SPC %clicks); }
function Pad::onMouseDragged(%this, %mods, %point, %clicks) { echo("dragged" SPC %point); }
function Pad::onMouseUp(%this, %mods, %point, %clicks) { echo("up" SPC %point); }

schedule(500, 0, quit);
