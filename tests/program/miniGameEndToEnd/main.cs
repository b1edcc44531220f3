// The program's entry for the mini-game level of level.cs: the canvas, the
// sound files beside this script (made by the test's runner), and the end
// of the run a little after the level has finished.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("mini-game"));
$Level::assets = "assets/";

function levelOver()
{
   schedule(200, 0, quit);
}

exec("level.cs");
