// Keys from the input script reach the action maps with no window: the
// "GlobalActionMap" made at start-up is asked first, then the maps pushed
// by script, the last pushed first. A press matched only by a binding
// without modifiers is heard, but its release is not.
function onExit()
{
}

function onShiftA(%value) { echo("GlobalActionMap shift a" SPC %value); }
function onGlobalB(%value) { echo("GlobalActionMap b" SPC %value); }
function onFirst(%value) { echo("First" SPC %value); }
function onSecond(%value) { echo("Second" SPC %value); }
function onInverted(%value) { echo("inverted i" SPC %value); }
function onPlainF(%value) { echo("plain f" SPC %value); }

GlobalActionMap.bind(keyboard, "shift a", onShiftA);
GlobalActionMap.bind(keyboard, "b", onGlobalB);
GlobalActionMap.bind(keyboard, "i", I, onInverted);
GlobalActionMap.bind(keyboard, "f", onPlainF);

new ActionMap(First);
First.bind(keyboard, "b", onFirst);
First.bind(keyboard, "c", onFirst);
First.bind(keyboard, "d", onFirst);
First.push();

new ActionMap(Second);
Second.bind(keyboard, "b", onSecond);
Second.bind(keyboard, "c", onSecond);
Second.bindCmd(keyboard, "p", "echo(\"Second pops itself\"); Second.pop();", "");
Second.push();

echo("bound");
