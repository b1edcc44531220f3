// Runs scripts/fresh.cs, which the test rewrites between runs, from its
// compiled file when that is newer, else from its text.
exec("scripts/fresh.cs");
echo("fresh:" SPC $fresh);
quit();
