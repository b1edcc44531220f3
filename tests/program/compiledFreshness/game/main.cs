// Runs scripts/fresh.cs, which the test rewrites between runs, from its
// compiled file while that was compiled from the script's present text,
// else from its text.
exec("scripts/fresh.cs");
echo("fresh:" SPC $fresh);
quit();
