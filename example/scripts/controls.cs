// Keys and the accelerometer: Escape pauses, S or a jolt shakes.

function pauseKey(%down)
{
   if (%down)
      pauseMiniGame();
}

function shakeKey(%down)
{
   if (%down)
      OnShake();
}

// A sideways jolt of more than 1.5 g shakes.
function joltAxis(%value)
{
   if (mAbs(%value) > 1.5)
      OnShake();
}

GlobalActionMap.bind(keyboard, "escape", pauseKey);
GlobalActionMap.bind(keyboard, "s", shakeKey);
GlobalActionMap.bind(joystick0, "xaxis", joltAxis);
