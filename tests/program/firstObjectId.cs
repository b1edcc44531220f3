// Ids at the start of a game: the standard sets and groups take 1091 to
// 1105, GlobalActionMap 1106, and the first object the entry script makes
// 1107. The instances start-up makes of every class (to find the chunk
// classes) and deletes again leave no id taken.
echo("GlobalActionMap" SPC GlobalActionMap.getId());
echo("first" SPC new ScriptObject().getId());
echo("second" SPC new SimSet().getId());
echo("menu" SPC new PopupMenu().getId());
echo("after" SPC new ScriptObject().getId());
quit();
