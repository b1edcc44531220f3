// Fields read and written from the same code on objects of different
// classes: a name that is a dynamic field of one class and a persistent field
// of another reaches each object's own, with and without an index, and a
// dynamic field given the empty text is gone.
function fieldPathsSet(%o, %v)
{
   %o.level = %v;
   return %o.level;
}

function fieldPathsSetAt(%o, %i, %v)
{
   %o.level[%i] = %v;
   return %o.level[%i];
}

%log = new ConsoleLogger(FieldPathsLog, $Test::ScratchDir @ "/fieldPaths.log");
%obj = new ScriptObject();
for (%k = 0; %k < 2; %k++)
{
   echo(fieldPathsSet(%obj, "Warning") SPC fieldPathsSet(%log, "Warning") SPC fieldPathsSet(%obj, "loud") SPC
        fieldPathsSet(%log, "loud"));
   echo(%obj.getDynamicFieldCount() SPC %log.getDynamicFieldCount() SPC %log.getFieldValue("level"));
   echo(fieldPathsSetAt(%obj, 1, "one") SPC fieldPathsSetAt(%log, 0, "Error") SPC %obj.level1 SPC %log.level);
   echo("<" @ fieldPathsSet(%obj, "") @ "> " @ %obj.getDynamicFieldCount() SPC "<" @ %obj.level1 @ ">");
   %obj.level1 = "";
}
%log.delete();
%obj.delete();
