// Action maps as scripts see them: bindings of every kind, what the queries
// answer, the console form of save, and the texts of refused bindings.

new ActionMap(Moves);
Moves.bind(keyboard, "CTRL-Shift A", onJump);
Moves.bind(keyboard, "enter", onJump);
Moves.bind(joystick0, "xaxis", SDI, "-0.1 0.1", 2, onTilt);
Moves.bind(mouse0, "button1", S, 0.5, onClick);
Moves.bindCmd(keyboard, "space", "echo(\"down\");", "echo(\"up\");");

echo("[" @ Moves.getBinding(onjump) @ "]");
echo("[" @ Moves.getBinding(onTilt) @ "]");
echo("[" @ Moves.getCommand(keyboard, "space") @ "]");
echo("[" @ Moves.getCommand(keyboard, "return") @ "]");
echo(Moves.getDeadZone(joystick0, "xaxis") SPC "/" SPC Moves.getScale(joystick0, "xaxis") SPC "/" SPC
     Moves.isInverted(joystick0, "xaxis"));
echo(Moves.getDeadZone(mouse0, "button1") SPC "/" SPC Moves.getScale(mouse0, "button1") SPC "/" SPC
     Moves.isInverted(mouse0, "button1"));
echo("[" @ Moves.getDeadZone(keyboard, "z") @ "]" SPC Moves.getScale(keyboard, "z") SPC
     Moves.isInverted(keyboard, "z"));

Moves.save();

Moves.bind(pad0, "a", onJump);
Moves.bind(keyboard, "~", onJump);
Moves.bind(keyboard, "a", NoKeyNamedThis, onJump);
Moves.bindCmd(joystick0, "yaxis", "echo(1);", "");

Moves.unbind(keyboard, "enter");
echo("[" @ Moves.getBinding(onJump) @ "]");
Moves.push();
echo(ActiveActionMapSet.getCount() SPC ActiveActionMapSet.getObject(ActiveActionMapSet.getCount() - 1).getName());
Moves.pop();
echo(ActiveActionMapSet.getCount() SPC Moves.getGroup().getName());
