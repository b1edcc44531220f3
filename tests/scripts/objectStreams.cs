// Objects saved as object streams and loaded back; the script's
// buildFilterList method names the fields left out.
function FilteredThing::buildFilterList(%this)
{
   %this.addFieldFilter("secret");
}

new ScriptObject(Streamed) { class = "FilteredThing"; secret = "hidden"; shown = "Mixed Case"; };
%file = $Test::ScratchDir @ "/streams/streamed.obj";
echo(saveObject(Streamed, %file));
Streamed.delete();

%id = loadObject(%file);
echo(%id.getName() SPC %id.getClassName() SPC %id.class);
echo(%id.shown SPC "[" @ %id.secret @ "]");
%id.delete();

// Nothing to save, nothing to load, nowhere to write.
echo(saveObject(NoSuchObject, %file));
echo(loadObject($Test::ScratchDir @ "/streams/missing.obj"));
new ScriptObject(Elsewhere);
echo(saveObject(Elsewhere, "/korvaneNowhere/elsewhere.obj"));
Elsewhere.delete();
