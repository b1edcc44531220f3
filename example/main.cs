// Korvane example: a small rhythm game.
//
// Notes fall in four lanes to the hit line on the beat of the music; tap
// each one as it reaches the line. Good runs raise the dancer's mood and the
// score, misses and stray taps lower them. The pause button (or Escape)
// pauses, S or a jolt of the device shakes for a combo bonus.
//
// Script arguments:
//   -autoplay    the run leaves by itself once the results have been shown
//                (the input script does the playing)
//   -shot FILE   a picture of the results screen is saved to FILE (PNG)
//   -warnings FILE   console warnings and errors are copied into FILE
//
// Every image and sound comes from tools/makeAssets.py, which writes them
// into assets/ (scripts/run-example.sh runs it when they are missing).

// Console output goes to standard output in a window too (headless it does
// from the start).
enableDebugOutput(true);

echo("Korvane example: hello from main.cs");
echo("Engine:" SPC getVersionString() SPC "(" @ getBuildString() @ ")");
echo("Arguments:" SPC $Game::argc);
for (%i = 0; %i < $Game::argc; %i++)
   echo("   " @ %i @ ":" SPC $Game::argv[%i]);

// Scripts are named from the working directory, the folder of this one. The
// example runs from the source tree, so it keeps the compiled forms in
// memory instead of writing ".dso" files beside them.
$Scripts::ignoreDSOs = true;

// Saved game data: a counter of runs, kept in the user data directory.
%runs = LoadGameDataFromDevice("exampleRuns");
if (%runs $= "")
   %runs = 0;
%runs++;
saveGameDataToDevice(%runs, "exampleRuns");
echo("This example has run" SPC %runs SPC "time(s) on this machine.");

$Game::autoplay = false;
$Game::shotFile = "";
for (%i = 1; %i < $Game::argc; %i++)
{
   if ($Game::argv[%i] $= "-autoplay")
      $Game::autoplay = true;
   else if ($Game::argv[%i] $= "-shot" && %i + 1 < $Game::argc)
      $Game::shotFile = $Game::argv[%i++];
   else if ($Game::argv[%i] $= "-warnings" && %i + 1 < $Game::argc)
   {
      new ConsoleLogger(GameWarningLog, $Game::argv[%i++]);
      GameWarningLog.level = "Warning";
   }
}

if (!isFile("assets/beats.cs"))
{
   error("The example's assets are missing: run tools/makeAssets.py (scripts/run-example.sh does).");
   quit();
   return;
}
exec("assets/beats.cs");

// The button clicks play through the pooled OpenAL sound layer, whose
// driver the game starts itself, before the sound profiles that load their
// files when they are made. The music and the level's tap sounds play
// without it.
if (!OpenALInitDriver())
   echo("No sound driver: the example plays without sound effects.");
exec("scripts/profiles.cs");

// The display device asks the scripts to redraw after a mode change.
function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
}

// The OpenGL display device is chosen only when the preference allows it.
$pref::Video::allowOpenGL = true;
if (!createCanvas("Korvane example"))
{
   error("No canvas: the example needs a display (or --headless).");
   quit();
   return;
}
// The pointer is a finger here, so the cursor (which touches never move) is
// hidden.
Canvas.hideCursor();

exec("scripts/art.cs");
exec("scripts/menu.cs");
exec("scripts/scene.cs");
exec("scripts/level1.cs");
exec("scripts/dialogs.cs");
exec("scripts/controls.cs");
// The in-game console window (the tilde key opens it).
exec("consoleDlg.cs");

showMenu();

// The application's life-cycle callbacks. Leaving the foreground pauses a
// running level (the shell does that before telling the scripts).
function oniPhoneResignActive()
{
   echo("(the application left the foreground)");
}

function oniPhoneBecomeActive()
{
   echo("(the application is back)");
}

function oniPhoneWillTerminate()
{
   echo("(the system ends the application)");
}

function onExit()
{
   echo("Goodbye from onExit.");
}
