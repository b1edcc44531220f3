// ScriptObject and ScriptGroup callbacks through the namespace chain.

function SoSuper::onAdd(%this, %id)
{
   echo("SoSuper::onAdd" SPC (%this == %id) SPC %this.getName() SPC (nameToID(%this.getName()) == %this));
}

function SoTrace::onRemove(%this)
{
   echo("SoTrace::onRemove" SPC %this.getName());
}

function SoTraceGroup::onRemove(%this)
{
   echo("SoTraceGroup::onRemove" SPC %this.getName() SPC %this.getCount());
}

// Only the superclass defines onAdd: it runs with the new object's id.
%a = new ScriptObject(SoFirst) { class = SoClassA; superclass = SoSuper; };
echo(%a SPC %a.getClassNamespace() SPC %a.getSuperClassNamespace());

// No onAdd anywhere: registers quietly.
%quiet = new ScriptObject() { class = SoNothing; };
echo(isObject(%quiet));

// A group's onRemove runs first, then its members', higher ids first.
%g = new ScriptGroup(SoGroup) { class = SoTraceGroup; };
%g.add(new ScriptObject(SoMemberOne) { class = SoTrace; });
%g.add(new ScriptObject(SoMemberTwo) { class = SoTrace; });
%g.delete();
echo(isObject(SoMemberOne) SPC isObject(SoGroup));

// onAdd deleting its own object: the creation fails cleanly.
function SoSelfDelete::onAdd(%this)
{
   echo("deleting" SPC %this.getName());
   %this.delete();
}
%s = new ScriptObject(SoDoomed) { class = SoSelfDelete; };
echo("[" @ %s @ "]" SPC isObject(SoDoomed));

// Scheduled methods and the dump of a script object.
%t = new ScriptObject(SoTimer) { class = SoTrace; };
%t.schedule(100, "setName", "SoRenamed");
kvTestAdvanceTime(100);
echo(%t.getName());
%t.delete();

// Events aimed at an object go with it.
function note(%text)
{
   echo("note" SPC %text);
}
%gone = new ScriptObject(SoGone);
$plain = schedule(10, %gone, note, "never");
$method = %gone.schedule(10, "setName", "SoNever");
$kept = schedule(10, 0, note, "kept");
%gone.delete();
echo(isEventPending($plain) SPC isEventPending($method) SPC isEventPending($kept));
kvTestAdvanceTime(10);
echo(isObject(SoNever));

// Groups by id only; call by name.
%outer = new SimGroup(SoOuter);
%inner = new ScriptObject(SoInner);
%outer.add(%inner);
echo(%inner.isChildOfGroup(%outer) SPC %inner.isChildOfGroup(SoOuter) SPC (%inner.getGroup() == %outer));
echo((%inner.call("getId") == %inner) SPC %inner.call("getClassName"));
%outer.delete();
