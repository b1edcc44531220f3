// Runs scripts/fresh.cs, which the test rewrites between runs, from its
// compiled file while that has the script's time, else from its text.
exec("scripts/fresh.cs");
echo("fresh:" SPC $fresh);
quit();
