// A headless run has debug output on; turning the standard-input console on
// as well must not print every line twice.
enableWinConsole(true);
echo("printed once");
quit();
