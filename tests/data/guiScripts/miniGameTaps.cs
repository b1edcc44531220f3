// Presses through the canvas onto the mini-game's control: the control
// hands them to the controller, which picks the tap objects under the
// canvas point in the scene (one scene unit per pixel) and toggles their
// beacons; objects that are not tap objects, or outside graph group 30, or
// hidden, are never judged. The control draws nothing.

new GuiControlProfile(MGProfile) { modal = true; };
new GuiMiniGameControllerCtrl(MGControl) { profile = MGProfile; extent = "480 320"; };
Canvas.setContent(MGControl);
echo("control" SPC MGControl.getClassName() SPC MGControl.isMemberOfClass("GuiControl"));

$scene = new k2dSceneGraph(MGScene);
function addBox(%name, %x, %y, %tappable, %group)
{
   %box = new k2dSceneObject(%name);
   if (%tappable)
      %box.tapObject = "true";
   $scene.addToScene(%box);
   %box.setPosition(%x SPC %y);
   %box.setSize("20 20");
   %box.setGraphGroup(%group);
   return %box;
}
addBox(Drum, 100, 100, true, 30);
addBox(Plain, 200, 100, false, 30);
addBox(OtherGroup, 300, 100, true, 2);
addBox(Hidden, 400, 100, true, 30).setVisible(false);

function press(%x, %y)
{
   testPostTouch("down", %x, %y);
   testPostTouch("up", %x, %y);
}

function show(%label)
{
   echo(%label @ ": Drum [" @ Drum.onTapBeacon @ "] Plain [" @ Plain.onTapBeacon @ "] OtherGroup [" @
        OtherGroup.onTapBeacon @ "] Hidden [" @ Hidden.onTapBeacon @ "]");
}

resetMiniGame();
prepareToStartMiniGame($scene.getId());
press(100, 100);
show("before the start (input off after the reset)");
startMiniGame();
press(100, 100);
show("first press");
press(105, 95);
show("second press");
press(200, 100);
press(300, 100);
press(400, 100);
press(10, 10);
show("presses on the others");
$scene.delete();
press(100, 100);
echo("a deleted scene: presses are ignored");
resetMiniGame();
