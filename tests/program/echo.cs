// Echoes, then asks to quit: quit() returns at once, the next main-loop pass
// receives the request and the one after shuts the engine down, calling
// onExit. On the stepped clock each pass comes 20 ms after the one before.
function onExit()
{
   echo("onExit at" SPC getRealTime() SPC "ms");
}

echo("Hello from a script.");
echo("Two and two make" SPC 2 + 2 @ ".");
quit();
echo("Still here until the next pass.");
