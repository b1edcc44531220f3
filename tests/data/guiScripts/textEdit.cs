// The text edit from script: field defaults, keys typed through the canvas
// (characters, editing keys, selection, Return and Escape), the cursor in
// characters on non-ASCII text, the console methods and their usage texts.

echo("defaults");
%d = new GuiTextEditCtrl();
echo("  validate [" @ %d.validate @ "] escape [" @ %d.escapeCommand @ "] history" SPC %d.historySize SPC "password" SPC %d.password SPC "tabComplete" SPC %d.tabComplete SPC "sink" SPC %d.sinkAllKeyEvents SPC "mask [" @ %d.passwordMask @ "] active" SPC %d.isActive() SPC "maxLength" SPC %d.maxLength);
%d.delete();
%n = new GuiTextEditSliderCtrl();
echo("  numeric format [" @ %n.format @ "] range" SPC %n.range SPC "increment" SPC %n.increment SPC "cursor" SPC %n.getCursorPos());
%n.delete();

new GuiControlProfile(EditProfile) { canKeyFocus = true; fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControl(Root) { extent = "320 240"; };
new GuiTextEditCtrl(Edit) { profile = EditProfile; position = "10 10"; extent = "200 24"; historySize = 4; command = "echo(\"  Command\" SPC $ThisControl.getName() SPC \"[\" @ $ThisControl.getValue() @ \"]\");"; altCommand = "echo(\"  AltCommand [\" @ Edit.getText() @ \"]\");"; escapeCommand = "echo(\"  escape\");"; };
function Edit::onReturn(%this) { echo("  onReturn"); }
Root.add(Edit);
Canvas.setContent(Root);
Edit.makeFirstResponder(true);

echo("typing");
testPostKey("down", "h", "", "h");
testPostKey("down", "i", "", "i");
testPostKey("down", 0, "", "é");
echo("  text [" @ Edit.getText() @ "] cursor" SPC Edit.getCursorPos());
testPostKey("down", "left", "", "");
testPostKey("down", "left", "shift", "");
echo("  cursor" SPC Edit.getCursorPos());
testPostKey("down", "x", "", "x");
echo("  text [" @ Edit.getText() @ "] cursor" SPC Edit.getCursorPos());
testPostKey("down", "backspace", "", "");
testPostKey("down", "home", "", "");
testPostKey("down", "backspace", "", "");
echo("  text [" @ Edit.getText() @ "] cursor" SPC Edit.getCursorPos());

echo("return and history");
testPostKey("down", "return", "", "");
Edit.setText("");
testPostKey("down", "up", "", "");
echo("  up [" @ Edit.getText() @ "]");
testPostKey("down", "escape", "", "");

echo("methods");
Edit.setText("hello");
Edit.setCursorPos(2);
echo("  cursor" SPC Edit.getCursorPos());
Edit.setCursorPos(99);
echo("  clamped" SPC Edit.getCursorPos());
Edit.setCursorPos(-4);
echo("  clamped" SPC Edit.getCursorPos());
Edit.selectAllText();
testPostKey("down", "z", "", "z");
echo("  typed over all [" @ Edit.getText() @ "]");
Edit.validate = "echo(\"  validate\" SPC $ThisControl.getName());";
Edit.forceValidateText();

echo("usage texts");
Edit.getText(1);
Edit.getCursorPos(1);
Edit.setCursorPos();
Edit.selectAllText(1);
Edit.forceValidateText(1);
Root.delete();
EditProfile.delete();
