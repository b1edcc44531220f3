// The example's screen: one canvas with a full-window content, a label that
// follows a count of presses, and a push button that a tap or its
// accelerator (the space bar) clicks, bumping the count.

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
   fillColorHL = "96 176 96 255";
   borderColorHL = "255 255 255 255";
   fontColorHL = "255 255 255 255";
   justify = "center";
   modal = true;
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

   new GuiButtonCtrl(ExampleButton)
   {
      profile = ExampleButtonProfile;
      position = "140 260";
      extent = "200 60";
      Accelerator = "space";
      text = "Tap or press space";
   };
};

// A tap clicks on the touch-down; the space bar clicks when released.
function ExampleButton::onClick(%this)
{
   $Example::presses++;
   $Example::pressText = "Presses:" SPC $Example::presses;
   echo("Button pressed (" @ $Example::presses @ ").");
}

Canvas.setContent(ExampleScreen);
echo("The canvas shows" SPC Canvas.getContent().getName() @ ".");
