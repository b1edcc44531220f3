// A small chunk tree saved and loaded through the console functions.
%root = new SimChunk();
%root.add(new TextChunk() { textData = "hello chunk"; });
%inner = new SimChunk();
%inner.add(new TextChunk() { textData = "deeper"; });
%inner.add(new TextChunk());
%root.add(%inner);

%file = $Test::ScratchDir @ "/tree.chunk";
echo("saved:" SPC saveChunkFile(%root, %file));
%root.delete();

%id = loadChunkFile(%file);
echo("loaded a" SPC %id.getClassName() SPC "with" SPC %id.getCount() SPC "children, in" SPC %id.getGroup().getName());
echo(%id.getObject(0).getClassName() @ ": \"" @ %id.getObject(0).textData @ "\"");
%sub = %id.getObject(1);
echo(%sub.getClassName() SPC "holding" SPC %sub.getCount() @ ": \"" @ %sub.getObject(0).textData @ "\", \"" @ %sub.getObject(1).textData @ "\"");

// Saving the loaded tree again gives the same tree.
echo("saved again:" SPC saveChunkFile(%id, $Test::ScratchDir @ "/again.chunk"));
%again = loadChunkFile($Test::ScratchDir @ "/again.chunk");
echo("again:" SPC (%again != %id) SPC %again.getCount() SPC %again.getObject(1).getObject(0).textData);

// Only chunks can be saved.
%plain = new ScriptObject(PlainObject);
echo("plain:" SPC saveChunkFile(PlainObject, $Test::ScratchDir @ "/plain.chunk"));
echo("nothing:" SPC saveChunkFile(NoSuchChunk, $Test::ScratchDir @ "/plain.chunk"));

// A deleted tree is read again from its file; a file saved over is read
// anew.
%id.delete();
%reloaded = loadChunkFile(%file);
echo("reloaded:" SPC isObject(%reloaded) SPC %reloaded.getObject(0).textData);
%reloaded.getObject(0).textData = "changed";
saveChunkFile(%reloaded, %file);
%changed = loadChunkFile(%file);
echo("changed:" SPC (%changed != %reloaded) SPC %changed.getObject(0).textData);
