// Releasing the pointer lock tells the control under the pointer that the
// pointer entered it, and that control's script may delete the control that
// held the lock, or its holder. The deletion happens at once, and the
// control that let go of the lock touches nothing of itself afterwards.
//
// The pointer rests over Neighbour while a finger presses the control under
// test (a touch moves no pointer), which takes the lock; the pointer button
// released then goes to the locked control, whose release lets go of the
// lock, and Neighbour hears the pointer enter.

new GuiControlProfile(LockProfile) {
   fontType = "DejaVu Sans"; fontSize = 12; modal = true; canKeyFocus = true;
   bitmap = "none"; borderThickness = 0;
};
new GuiControl(Screen) { profile = LockProfile; extent = "480 480"; };
Canvas.setContent(Screen);
Screen.add(new GuiMouseEventCtrl(Neighbour) { profile = LockProfile; position = "300 10"; extent = "100 100"; });

function Neighbour::onMouseEnter(%this, %modifier, %point, %clicks)
{
   %victim = $Victim;
   $Victim = "";
   if (!isObject(%victim))
      return;
   echo("  Neighbour deletes" SPC %victim.getName());
   %victim.delete();
}

function gone(%what, %name)
{
   echo(%what @ ":" SPC (isObject(%name) ? "still there" : "deleted"));
}

// The control %decl makes (named Locker, at 10 10 in Holder) is pressed at
// %x %y; then the lock goes, with $Victim (Locker or Holder) deleted by
// Neighbour: on the pointer button's release, as Locker leaves the screen
// ("sleep"), or (pressed with the pointer there) as the pointer is dragged
// off Locker onto Neighbour ("drag").
function lockCase(%what, %decl, %x, %y, %victim, %release)
{
   $Victim = "";
   Screen.add(new GuiControl(Holder) { profile = LockProfile; position = "0 0"; extent = "290 300"; });
   Holder.add(eval("return " @ %decl @ ";"));
   if (%release $= "drag")
   {
      testPostMouseMove(%x, %y);
      testPostPointer("down", "left");
   }
   else
   {
      testPostMouseMove(350, 50);
      testRunFrames(1, 16);
      testPostTouch("down", %x, %y);
   }
   $Victim = %victim;
   if (%release $= "sleep")
      Holder.remove(Locker);
   else if (%release $= "drag")
      testPostMouseMove(360, 60);
   testPostPointer("up", "left");
   testRunFrames(1, 16);
   gone(%what, %victim);
   $Victim = "";
   if (isObject(Locker))
      Locker.delete();
   if (isObject(Holder))
      Holder.delete();
}

%at = "profile = LockProfile; position = \"10 10\"; extent = \"200 60\";";
lockCase("button, release", "new GuiButtonCtrl(Locker) {" @ %at @ "}", 20, 20, Locker);
lockCase("button, release deleting its holder", "new GuiButtonCtrl(Locker) {" @ %at @ "}", 20, 20, Holder);
lockCase("button, pointer dragged off it", "new GuiButtonCtrl(Locker) {" @ %at @ "}", 20, 20, Locker, "drag");
lockCase("three-state check box, release", "new GuiCheckBoxCtrl(Locker) {" @ %at @ "useInactiveState = true; }", 20, 20, Locker);
lockCase("slider, release", "new GuiSliderCtrl(Locker) {" @ %at @ "range = \"0 10\"; command = \"echo(\\\"  the slider's command ran\\\");\"; }", 40, 30, Locker);
lockCase("text edit, release", "new GuiTextEditCtrl(Locker) {" @ %at @ "text = \"some text\"; }", 20, 20, Holder);
lockCase("text edit slider, release", "new GuiTextEditSliderCtrl(Locker) {" @ %at @ "range = \"0 5\"; }", 20, 20, Locker);
lockCase("scroll, release", "new GuiScrollCtrl(Locker) {" @ %at @ "}", 20, 20, Locker);
lockCase("colour picker, release", "new GuiColorPickerCtrl(Locker) {" @ %at @ "displayMode = \"HorizColor\"; }", 30, 30, Locker);
lockCase("markup edit, release", "new GuiMLTextEditCtrl(Locker) {" @ %at @ "}", 20, 20, Locker);
lockCase("mouse event control, release", "new GuiMouseEventCtrl(Locker) {" @ %at @ "lockMouse = true; }", 20, 20, Locker);
lockCase("mouse event control, leaving the screen", "new GuiMouseEventCtrl(Locker) {" @ %at @ "lockMouse = true; }", 20, 20, Locker, "sleep");
lockCase("drag and drop, release", "new GuiDragAndDropControl(Locker) {" @ %at @ "}", 20, 20, Locker);
lockCase("rollout, release", "new GuiRolloutCtrl(Locker) {" @ %at @ "caption = \"roll\"; }", 20, 15, Holder);

echo("the content is still there:" SPC isObject(Screen) SPC Screen.getCount());
