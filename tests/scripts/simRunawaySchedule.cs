// A function that schedules itself with no delay runs again in the same
// advance, as often as the engine allows in one advance; the rest waits for
// the next advance, and events due meanwhile still run.

function spin()
{
   $spins++;
   $spinEvent = schedule(0, 0, spin);
}

function later()
{
   echo("later ran after" SPC $spins SPC "spins");
}

$spins = 0;
schedule(0, 0, spin);
schedule(5, 0, later);
kvTestAdvanceTime(10);
echo($spins SPC isEventPending($spinEvent));
$spins = 0;
kvTestAdvanceTime(1);
echo($spins);
cancel($spinEvent);
$spins = 0;
kvTestAdvanceTime(1);
echo($spins SPC isEventPending($spinEvent));
