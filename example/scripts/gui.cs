// The example's screen: one canvas with a full-window content, a label that
// follows a count of presses, and a framed button whose accelerator (the
// space bar) runs its onAction and bumps the count.

// The OpenGL display device is chosen only when the preference allows it.
$pref::Video::allowOpenGL = true;

// Profiles: the shared look of each family of controls. Fonts are found by
// family name through fontconfig.
new GuiControlProfile(GuiDefaultProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 14;
   fontColor = "255 255 255 255";
};

new GuiControlProfile(ExampleBackgroundProfile : GuiDefaultProfile)
{
   border = 5;
   fillColor = "32 48 96 255";
   borderColor = "32 48 96 255";
};

new GuiControlProfile(ExampleLabelProfile : GuiDefaultProfile)
{
   fontSize = 20;
   fontColor = "255 220 0 255";
   justify = "center";
};

new GuiControlProfile(ExampleButtonProfile : GuiDefaultProfile)
{
   border = 5;
   fillColor = "64 128 64 255";
   borderColor = "200 255 200 255";
   modal = true;
};

new GuiControlProfile(ExampleCaptionProfile : GuiDefaultProfile)
{
   fontColor = "255 255 255 255";
   justify = "center";
};

// The one canvas. The pointer is a finger here, so the cursor (which
// touches never move) is hidden.
if (!createCanvas("Korvane example"))
{
   echo("No canvas: the example shows its console output only.");
   return;
}
Canvas.hideCursor();

$Example::presses = 0;
$Example::pressText = "Presses: 0";

new GuiControl(ExampleScreen)
{
   profile = ExampleBackgroundProfile;
   position = "0 0";
   extent = "480 480";

   new GuiTextCtrl(ExampleCount)
   {
      profile = ExampleLabelProfile;
      position = "40 120";
      extent = "400 40";
      Variable = "$Example::pressText";
   };

   new GuiControl(ExampleButton)
   {
      profile = ExampleButtonProfile;
      position = "140 260";
      extent = "200 60";
      Accelerator = "space";

      new GuiTextCtrl()
      {
         profile = ExampleCaptionProfile;
         position = "0 0";
         extent = "200 60";
         text = "Press space";
      };
   };
};

function ExampleButton::onAction(%this)
{
   $Example::presses++;
   $Example::pressText = "Presses:" SPC $Example::presses;
   echo("Button pressed (" @ $Example::presses @ ").");
}

ExampleButton.setActive(true);
Canvas.setContent(ExampleScreen);
echo("The canvas shows" SPC Canvas.getContent().getName() @ ".");
