// The input layer's script functions that answer the same whatever state
// the input switches are in: no joystick, no mouse capture, switches that
// print nothing; wrong argument counts are refused with the usage.

echo(isJoystickDetected() SPC "[" @ getJoystickAxes(0) @ "]" SPC enableMouse());
activateDirectInput();
activateDirectInput();
deactivateDirectInput();
deactivateKeyboard();
activateKeyboard();
disableMouse();
echo(enableMouse());
enableMouse(1);
getJoystickAxes();
echo("end");
