// Console logger objects seen from script: attach and detach results, the
// level field, and refused file names.
%file = $Test::ScratchDir @ "/script.log";
%log = new ConsoleLogger(ScriptLog, %file);
echo("attach while attached: " @ %log.attach());
echo("detach: " @ %log.detach() @ " " @ %log.detach());
echo("size after detach: " @ fileSize(%file));
%log.level = "Warning";
echo("level: " @ %log.level);
echo("attach again: " @ %log.attach());
echo("not logged at warning level");
warn("logged");
%log.delete();
// "logged" and CR LF.
echo("size: " @ fileSize(%file));
%log = new ConsoleLogger(AppendLog, %file, true);
%log.level = "loud";
echo("level: " @ %log.level);
%log.delete();
// "logged", then the level line.
echo("appended size: " @ fileSize(%file));
%bad = new ConsoleLogger(BadLog, "/nonexistent-korvane-dir/bad.log");
echo("created: " @ isObject(%bad));
echo("attach: " @ %bad.attach());
%bad.delete();
