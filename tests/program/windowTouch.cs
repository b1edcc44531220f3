// Touches from the input script reach a window's title buttons: a tap on
// the maximize button maximizes it and a tap on the minimize button puts it
// into the first slot. A touch moved along the title never moves the window:
// only pointer drags do, and the mouse acts as a finger here.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("window touches"));
new GuiControlProfile(FrameProfile) { bitmap = "art/windowFrame"; modal = true; justify = "center"; textOffset = "3 2"; };
new GuiControl(Desk) {};
new GuiWindowCtrl(Win) { profile = FrameProfile; position = "100 100"; extent = "200 150"; };
Desk.add(Win);
Canvas.setContent(Desk);
echo("awake" SPC Win.isAwake() SPC "at" SPC Win.position SPC Win.extent);

function report(%label)
{
   echo(%label SPC "at" SPC getSimTime() @ ":" SPC Win.position SPC Win.extent);
}

schedule(130, 0, report, "after the title touch");
schedule(170, 0, report, "after the maximize tap");
schedule(230, 0, report, "after the minimize tap");
schedule(300, 0, quit);
