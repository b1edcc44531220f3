// The game: a scene window showing one sprite, a text above it, a sound,
// and touch and key input.

new GuiControlProfile(GuiDefaultProfile)
{
   fontType = "DejaVu Sans";
   fontSize = 18;
   fontColor = "255 255 255 255";
};

// A control gets taps only when its profile is modal.
new GuiControlProfile(FieldProfile : GuiDefaultProfile)
{
   modal = true;
};

datablock k2dImageMapDatablock(BallImageMap)
{
   imageName = "~/assets/ball.png";
   imageMode = "FULL";
};

datablock AudioDescription(BeepDescription)
{
   volume = 1.0;
   isLooping = false;
   is3D = false;
};

datablock AudioProfile(BeepSound)
{
   filename = "~/assets/beep.wav";
   description = BeepDescription;
   preload = true;
};

// The screen: the field fills the window, the text lies on top of it.
new GuiControl(GameScreen)
{
   profile = GuiDefaultProfile;
   position = "0 0";
   extent = "480 480";

   new k2dSceneWindow(Field)
   {
      profile = FieldProfile;
      position = "0 0";
      extent = "480 480";
   };

   new GuiTextCtrl(MovesText)
   {
      profile = GuiDefaultProfile;
      position = "10 10";
      extent = "460 24";
      text = "Tap the field or press the arrow keys";
   };
};
Canvas.setContent(GameScreen);
// Touches move no pointer, so the cursor is hidden.
Canvas.hideCursor();

// The scene: its camera shows (0, 0) to (480, 480), so one scene unit is
// one pixel of the window.
new k2dSceneGraph(FieldScene);
Field.setSceneGraph(FieldScene);
Field.setCurrentCameraArea(0, 0, 480, 480);

new k2dStaticSprite(Ball);
Ball.addToScene(FieldScene);
Ball.setImageMap(BallImageMap);
Ball.setSize("64 64");
Ball.setPosition("240 240");

$moves = 0;

function moveBall(%x, %y)
{
   Ball.setPosition(%x SPC %y);
   $moves++;
   MovesText.setText("Moves: " @ $moves);
   %sound = alxPlay(BeepSound);
   echo("Move" SPC $moves @ ": the ball is at" SPC Ball.getPosition() SPC "(sound" SPC %sound @ ")");
}

// A tap on the field: the window's callback gets the scene point.
function Field::onMouseDown(%this, %modifier, %point, %clicks)
{
   moveBall(getWord(%point, 0), getWord(%point, 1));
}

function nudgeBall(%dx, %dy)
{
   %position = Ball.getPosition();
   moveBall(getWord(%position, 0) + %dx, getWord(%position, 1) + %dy);
}

// Keys: each function hears 1 when the key goes down and 0 when it comes up.
function ballLeft(%down)  { if (%down) nudgeBall(-32, 0); }
function ballRight(%down) { if (%down) nudgeBall(32, 0); }
function ballUp(%down)    { if (%down) nudgeBall(0, -32); }
function ballDown(%down)  { if (%down) nudgeBall(0, 32); }
function leaveGame(%down) { if (%down) quit(); }

new ActionMap(GameKeys);
GameKeys.bind(keyboard, "left", ballLeft);
GameKeys.bind(keyboard, "right", ballRight);
GameKeys.bind(keyboard, "up", ballUp);
GameKeys.bind(keyboard, "down", ballDown);
GameKeys.bind(keyboard, "escape", leaveGame);
GameKeys.push();

function onExit()
{
   echo("Bye after" SPC $moves SPC "moves.");
}
