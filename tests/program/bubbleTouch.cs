// Taps on a bubble label from the input script: the first opens one
// modeless dialog whose popup sits at the tap point with the label's text,
// a tap elsewhere leaves it open (touches go to the control under the
// finger), the next tap on the label closes it and deletes its controls;
// then a label deleted while its bubble is open closes it.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("bubble touches"));
new GuiControlProfile(LabelProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControlProfile(GuiModelessDialogProfile) { modal = false; };
new GuiControlProfile(GuiBubblePopupProfile) { modal = false; opaque = true; fillColor = "40 40 120 255"; };
new GuiControlProfile(GuiBubbleTextProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControl(Screen) { profile = LabelProfile; extent = "480 320"; };
Screen.add(new GuiBubbleTextCtrl(Label) { profile = LabelProfile; position = "10 10"; extent = "300 20"; text = "<color:ff0000>Hello <a:x>there</a>"; });
Canvas.setContent(Screen);

function report(%when)
{
   %line = %when SPC "layers" SPC Canvas.getCount();
   if (Canvas.getCount() > 1)
   {
      %dialog = Canvas.getObject(Canvas.getCount() - 1);
      %popup = %dialog.getObject(0);
      %text = %popup.getObject(0);
      $bubbleIds = %dialog SPC %popup SPC %text;
      %line = %line SPC "popup" SPC %popup.position SPC %popup.extent SPC %text.getClassName() SPC "[" @ %text.getText() @ "]";
   }
   echo(%line);
}
function gone()
{
   %n = 0;
   for (%i = 0; %i < 3; %i++)
      %n += isObject(getWord($bubbleIds, %i));
   echo("bubble objects left" SPC %n);
}

schedule(150, 0, report, "after the first tap");
schedule(300, 0, report, "after a tap elsewhere");
schedule(450, 0, report, "after the second tap");
schedule(460, 0, gone);
schedule(600, 0, report, "opened again");
schedule(650, 0, eval, "Label.delete();");
schedule(700, 0, report, "label deleted");
schedule(710, 0, gone);
schedule(800, 0, quit);
