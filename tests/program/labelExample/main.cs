// The engine's first example application, kept as a program test: the
// tests of its label, button, saved run counter and purse run it. It shows
// scripts and console output, scheduled events on the simulation clock,
// saved game data kept between runs, the application's life-cycle
// callbacks, and a screen of controls on the canvas (a label counting
// presses of a button the space bar works). It quits by itself a few
// seconds after its scheduled events have run.
//
// "-shot FILE.png" on the command line saves a picture of the screen.

// Console output goes to standard output in a window too (headless it does
// from the start).
enableDebugOutput(true);

echo("Korvane example: hello from main.cs");
echo("Engine:" SPC getVersionString() SPC "(" @ getBuildString() @ ")");
echo("Arguments:" SPC $Game::argc);
for (%i = 0; %i < $Game::argc; %i++)
   echo("   " @ %i @ ":" SPC $Game::argv[%i]);

// Scripts load more scripts (named from the working directory, which is the
// folder of this one). The example runs from the source tree, so it keeps
// the compiled forms in memory instead of writing ".dso" files beside them.
$Scripts::ignoreDSOs = true;
exec("inventory.cs");
exec("gui.cs");

// Saved game data: a counter of runs, kept in the user data directory.
%runs = LoadGameDataFromDevice("exampleRuns");
if (%runs $= "")
   %runs = 0;
%runs++;
saveGameDataToDevice(%runs, "exampleRuns");
echo("This example has run" SPC %runs SPC "time(s) on this machine.");

// A purse of coins (see inventory.cs).
purseAdd(5);
purseAdd(20);
purseAdd(1);
echo("The purse holds" SPC $Purse::count SPC "coins (" @ purseList() @ ") worth" SPC purseTotal() @ ".");

// Scheduled events run as the simulation clock advances, one main-loop pass
// at a time.
$Example::Ticks = 0;
function exampleTick()
{
   $Example::Ticks++;
   echo("tick" SPC $Example::Ticks SPC "at" SPC getSimTime() SPC "ms");
   if ($Example::Ticks < 3)
      schedule(250, 0, "exampleTick");
   else
      schedule(2250, 0, "exampleFinish");
}

function exampleFinish()
{
   echo("Done: quitting.");
   quit();
}

schedule(250, 0, "exampleTick");

// A picture of the screen, when asked for: taken from the next frame shown.
for (%i = 1; %i < $Game::argc - 1; %i++)
   if ($Game::argv[%i] $= "-shot")
      $Example::shotFile = $Game::argv[%i + 1];
function exampleShot()
{
   echo("Saving a picture of the screen.");
   screenShot($Example::shotFile, "PNG");
}
if ($Example::shotFile !$= "" && isObject(Canvas))
   schedule(500, 0, "exampleShot");

// The application's life-cycle callbacks.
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
