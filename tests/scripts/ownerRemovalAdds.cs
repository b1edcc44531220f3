// An owner being deleted while the removal of what it holds adds new things
// to it: an undo manager, a SimGroup and a ScriptGroup each let the newcomers
// go with them, before the deletion returns.

echo("-- an undo manager whose undone action adds another");
function Undoable::undo(%this) { echo("  undo" SPC %this.actionName); }
function Undoable::onRemove(%this)
{
   echo("  removed" SPC %this.actionName);
   if (%this.actionName !$= "A1")
      return;
   // The manager is still found by its name here.
   $late = new UndoScriptAction() { class = Undoable; actionName = "late"; };
   $late.addToManager(Keeper);
   echo("  late added, manager found:" SPC isObject(Keeper));
}
function Keeper::onClear(%this) { echo("  onClear"); }
new UndoManager(Keeper);
%kept = new UndoScriptAction() { class = Undoable; actionName = "A0"; };
%kept.addToManager(Keeper);
%undone = new UndoScriptAction() { class = Undoable; actionName = "A1"; };
%undone.addToManager(Keeper);
Keeper.undo();
echo(Keeper.getUndoCount() SPC Keeper.getRedoCount());
Keeper.delete();
echo("after:" SPC isObject(Keeper) SPC isObject(%kept) SPC isObject(%undone) SPC isObject($late));

echo("-- an undo manager whose every action adds another when removed");
function Endless::onRemove(%this)
{
   $endlessRemoved++;
   if ($endlessStop)
      return;
   $endlessLast = new UndoScriptAction() { class = Endless; };
   $endlessLast.addToManager(Busy);
}
new UndoManager(Busy);
%first = new UndoScriptAction() { class = Endless; };
%first.addToManager(Busy);
Busy.delete();
// The last action made was refused and lives on, on no stack.
echo("after:" SPC isObject(Busy) SPC $endlessRemoved SPC isObject($endlessLast));
$endlessStop = true;
$endlessLast.delete();

echo("-- groups whose member adds another when removed");
function Joiner::onRemove(%this)
{
   echo("  removed" SPC %this.getName());
   if (%this.getName() $= "JoinerFirst")
      %this.home.add(new ScriptObject(%this.home.getName() @ "Late") { class = Joiner; });
}
function TryGroup(%group)
{
   %group.add(new ScriptObject(JoinerFirst) { class = Joiner; home = %group; });
   %name = %group.getName();
   %group.delete();
   echo("after:" SPC isObject(%name) SPC isObject(JoinerFirst) SPC isObject(%name @ "Late"));
}
TryGroup(new SimGroup(Plain));
TryGroup(new ScriptGroup(Scripted));
