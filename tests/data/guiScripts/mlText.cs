// The markup text from script: field defaults, the text in and out with
// maxChars (whole characters), setCursorPosition's result, onResize with
// the heights of the laid-out lines, forceReflow asleep and awake, and
// scrolling to line tags inside a scroll control.

new GuiControlProfile(MLProfile) { canKeyFocus = true; modal = true; fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControl(Root) { extent = "640 480"; };
new GuiMLTextCtrl(ML) { profile = MLProfile; position = "0 0"; extent = "470 10"; text = "<color:ff0000>héllo"; };
function ML::onResize(%this, %w, %h) { echo("  onResize" SPC %w SPC %h); }

echo("defaults");
%d = new GuiMLTextCtrl();
echo("  lineSpacing" SPC %d.lineSpacing SPC "allowColorChars" SPC %d.allowColorChars SPC "maxChars" SPC %d.maxChars SPC "deniedSound [" @ %d.deniedSound @ "] text [" @ %d.text @ "] getText [" @ %d.getText() @ "]");
%e = new GuiMLTextEditCtrl();
echo("  escapeCommand [" @ %e.escapeCommand @ "] active" SPC %e.isActive());
%d.delete();
%e.delete();

echo("asleep");
echo("  [" @ ML.getText() @ "]");
ML.forceReflow();

echo("awake");
Root.add(ML);
Canvas.setContent(Root);
testRunFrames(1, 16);
echo("  extent" SPC ML.extent);
ML.setText("a\nb");
testRunFrames(1, 16);
echo("  extent" SPC ML.extent);
ML.setText("a\n");
ML.setText("");
testRunFrames(1, 16);
ML.lineSpacing = 0;
ML.setText("a\nb");
ML.forceReflow();
ML.lineSpacing = 2;

echo("cursor");
ML.setText("abcdef");
echo("  " @ ML.setCursorPosition(-4) SPC ML.setCursorPosition(6) SPC ML.setCursorPosition(3) SPC ML.setCursorPosition(0));

echo("maxChars");
ML.maxChars = 5;
ML.setText("abcdefgh");
echo("  [" @ ML.getText() @ "]");
ML.addText("xy", true);
echo("  [" @ ML.getText() @ "]");
ML.addText("12345", true);
echo("  [" @ ML.getText() @ "]");
ML.maxChars = 4;
ML.setText("abéé");
echo("  [" @ ML.getText() @ "]");
ML.maxChars = 0;
ML.setText("abc");
ML.addText("d", true);
echo("  [" @ ML.getText() @ "]");
ML.maxChars = -1;
ML.setText("é<a:café>€</a>");
echo("  [" @ ML.getText() @ "]" SPC strlen(ML.getText()));

echo("scrolling");
new GuiScrollCtrl(Scroll) { profile = MLProfile; position = "0 100"; extent = "300 60"; };
new GuiMLTextCtrl(Tagged) { profile = MLProfile; extent = "280 10"; };
Scroll.add(Tagged);
Root.add(Scroll);
Tagged.setText("a\nb\nc\n<tag:7>d\ne\nf\ng");
testRunFrames(1, 16);
Tagged.scrollToTag(9);
echo("  position" SPC Tagged.position SPC "extent" SPC Tagged.extent);
Tagged.scrollToTag(7);
echo("  tag 7: position" SPC Tagged.position);
Tagged.scrollToBottom();
echo("  bottom: position" SPC Tagged.position);
Tagged.scrollToTop();
echo("  top: position" SPC Tagged.position);
echo("  done");
