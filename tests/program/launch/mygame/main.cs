// A game folder's entry script: it says what it was given and runs a script
// beside it by a relative name, as games do.
echo("mygame main.cs ran with" SPC $Game::argc SPC "arguments");
exec("scripts/other.cs");
quit();
