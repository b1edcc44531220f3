// My first Korvane game: a ball on a field. Tap (or click) the field and the
// ball jumps there with a beep; the arrow keys nudge it; the text at the top
// counts the moves; Escape quits.
//
// Run it:   korvane first-game            (a window)
//           korvane first-game --headless --input-script=moves.input
//                    (no window: the moves of the input script are made
//                    and printed; see "Your first game" in the README)
//
// This entry script sets up the engine; the game itself lives in the
// subfolder game/, which is its mod folder: inside its scripts "~/" stands
// for "game/".

// The display device asks the scripts to redraw after a mode change.
function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
}

// The OpenGL display device is only used when this is set before the
// canvas is made; the canvas (the 480x480 window) then opens.
$pref::Video::allowOpenGL = true;
if (!createCanvas("My first game"))
{
   error("No canvas: is $pref::Video::allowOpenGL set?");
   quit();
   return;
}

// Sound effects play only once the sound driver has started.
OpenALInitDriver();

// From here on the engine looks for files only in the game's folder.
setModPaths("game");
exec("game/game.cs");
