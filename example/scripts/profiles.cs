// The look of the example's screens: profiles of its controls (text in
// DejaVu, found by family name through fontconfig) and the sounds of its
// buttons.

new GuiControlProfile(GuiDefaultProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 16;
   fontColor = "255 255 255 255";
};

// Screens that take presses anywhere on them are modal. A plain GuiControl
// paints its profile only as a border: style 5 fills the box, here with an
// outline of the same navy.
new GuiControlProfile(GameScreenProfile : GuiDefaultProfile)
{
   border = 5;
   fillColor = "24 20 56 255";
   borderColor = "24 20 56 255";
   modal = true;
};

new GuiControlProfile(GameClearProfile : GuiDefaultProfile)
{
   modal = true;
};

new GuiControlProfile(GameTitleProfile : GuiDefaultProfile)
{
   fontSize = 28;
   fontColor = "255 220 90 255";
   justify = "center";
};

new GuiControlProfile(GameLabelProfile : GuiDefaultProfile)
{
   fontSize = 18;
   justify = "center";
};

new GuiControlProfile(GameButtonProfile : GuiDefaultProfile)
{
   fontSize = 20;
   border = 5;
   opaque = true;
   fillColor = "64 96 176 255";
   borderColor = "200 220 255 255";
   fillColorHL = "96 128 208 255";
   borderColorHL = "255 255 255 255";
   fontColorHL = "255 255 255 255";
   justify = "center";
   modal = true;
};

// The panel of the pause and results dialogs.
new GuiControlProfile(GamePanelProfile : GuiDefaultProfile)
{
   opaque = true;
   border = 5;
   fillColor = "40 32 88 255";
   borderColor = "255 220 90 255";
   modal = true;
};

// Button clicks go through the pooled sound layer.
datablock AudioDescription(GameClickDescription)
{
   volume = 1.0;
   isLooping = false;
   is3D = false;
};

datablock AudioProfile(GameClickSound)
{
   filename = "assets/click.wav";
   description = GameClickDescription;
   preload = true;
};

// The handle of the click, 0 when it could not be played.
function playClick()
{
   return alxPlay(GameClickSound);
}
