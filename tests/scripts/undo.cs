// Undo managers and script actions: bounded stacks, the callbacks' order,
// default managers, names, and what deleting does.
// A manager's callbacks reach the script through its name.
function TraceUndo::onAddUndo(%this) { echo("  onAddUndo, redo count" SPC %this.getRedoCount()); }
function TraceUndo::onUndo(%this) { echo("  onUndo"); }
function TraceUndo::onRedo(%this) { echo("  onRedo"); }
function TraceUndo::onClear(%this) { echo("  onClear"); }
function TraceUndo::onRemoveUndo(%this) { echo("  onRemoveUndo"); }
function Step::undo(%this) { echo("  undo" SPC %this.actionName); }
function Step::redo(%this) { echo("  redo" SPC %this.actionName); }
function Step::onRemove(%this) { echo("  removed" SPC %this.actionName); }

function makeStep(%name, %manager)
{
   %a = new UndoScriptAction() { class = Step; actionName = %name; };
   %a.addToManager(%manager);
   return %a;
}

echo("-- two levels");
%m = new UndoManager() { numLevels = 2; };
%one = makeStep("stepOne", %m);
makeStep("stepTwo", %m);
makeStep("stepThree", %m);
echo(%m.getUndoCount() SPC %m.getUndoName(0) SPC %m.getUndoName(1));
echo("one still lives:" SPC isObject(%one));
%one.delete();
echo(%m.getUndoCount());

echo("-- undo, redo and names");
%m2 = new UndoManager(TraceUndo);
makeStep("stepA", %m2);
makeStep("stepB", %m2);
%m2.undo();
echo(%m2.getUndoCount() SPC %m2.getRedoCount() SPC %m2.getNextUndoName() SPC %m2.getNextRedoName());
echo("[" @ %m2.getUndoName(0) @ "][" @ %m2.getRedoName(0) @ "][" @ %m2.getUndoName(5) @ "][" @ %m2.getRedoName(-1) @ "]");
%m2.redo();
echo(%m2.getUndoCount() SPC %m2.getRedoCount() SPC %m2.getNextUndoName());
%m2.undo();
echo("adding after an undo:");
makeStep("stepC", %m2);
echo(%m2.getUndoCount() SPC %m2.getRedoCount() SPC "[" @ %m2.getNextRedoName() @ "]");
echo("undo and redo on empty stacks:");
%m3 = new UndoManager(Quiet);
%m3.undo();
%m3.redo();

echo("-- deleting a stacked action");
%c = %m2.getUndoCount();
%last = makeStep("stepD", %m2);
%last.delete();
echo(%m2.getUndoCount() == %c);

echo("-- default manager and names");
%plain = new UndoScriptAction();
echo("[" @ %plain.actionName @ "]");
%plain.addToManager();
echo(isObject(DefaultUndoManager) SPC DefaultUndoManager.getUndoCount());
%other = new ScriptObject(NotAManager);
%x = makeStep("x", NotAManager);
echo(DefaultUndoManager.getUndoCount() SPC DefaultUndoManager.getNextUndoName());
echo("adding again moves it:");
%x.addToManager(%m3);
echo(DefaultUndoManager.getUndoCount() SPC %m3.getUndoCount());

echo("-- clearAll and deleting a manager");
%m2.clearAll();
echo(%m2.getUndoCount() SPC %m2.getRedoCount());
%m2.setName("");
%m4 = new UndoManager(TraceUndo);
%k1 = makeStep("k1", %m4);
%k2 = makeStep("k2", %m4);
%m4.delete();
echo(isObject(%k1) SPC isObject(%k2));

echo("-- a dropped action outlives its manager");
%m5 = new UndoManager() { numLevels = 1; };
%d1 = makeStep("d1", %m5);
%d2 = makeStep("d2", %m5);
%m5.delete();
echo(isObject(%d1) SPC isObject(%d2));
%d1.delete();

echo("-- a callback that deletes its manager");
function Doomed::onUndo(%this) { echo("  deleting the manager"); %this.delete(); }
%m6 = new UndoManager(Doomed);
makeStep("e", %m6);
%m6.undo();
echo(isObject(%m6));
