// The drop-down lists from script: fields, entries with colour boxes and
// keys, schemes kept by clear, sorting, selection with its callbacks and
// command, text replacement, enum content, and the usage texts of both
// classes.

function Drop::onSelect(%this, %id, %text) { echo("  onSelect" SPC %id SPC "[" @ %text @ "]"); }
function Drop::onCancel(%this) { echo("  onCancel"); }

new GuiControlProfile(DropTestProfile) { fontType = "DejaVu Sans"; fontSize = 12; };
echo("fields");
%d = new GuiPopUpMenuCtrl(Drop) { profile = DropTestProfile; };
echo("  maxPopupHeight" SPC %d.maxPopupHeight SPC "sbUsesNAColor" SPC %d.sbUsesNAColor SPC "reverseTextList" SPC %d.reverseTextList SPC "bitmap [" @ %d.bitmap @ "] bitmapBounds" SPC %d.bitmapBounds SPC "active" SPC %d.isActive());
%x = new GuiPopUpMenuCtrlEx();
echo("  ex hotTrackCallback" SPC %x.hotTrackCallback SPC "isMemberOf GuiPopUpMenuCtrl" SPC %x.isMemberOfClass("GuiPopUpMenuCtrl") SPC "GuiTextCtrl" SPC %x.isMemberOfClass("GuiTextCtrl"));

echo("entries");
%d.add("Red|255|0|0", 5);
%d.add("Gr~een|0|255", 6);
%d.add("plain", 7, 2);
%d.add(0, 8);
echo("  size" SPC %d.size() SPC "text of 5 [" @ %d.getTextById(5) @ "] of 6 [" @ %d.getTextById(6) @ "] of 99 [" @ %d.getTextById(99) @ "]");
echo("  findText Red" SPC %d.findText("Red") SPC "red" SPC %d.findText("red") SPC "Gr~een" SPC %d.findText("Gr~een"));
echo("  getSelected" SPC %d.getSelected());

echo("setSelected");
%d.command = "echo(\"  command\");";
%d.setSelected(5);
echo("  text [" @ %d.getText() @ "] value [" @ %d.getValue() @ "] selected" SPC %d.getSelected());
%d.setSelected(99);
echo("  text [" @ %d.getText() @ "] selected" SPC %d.getSelected());
%d.setSelected(-1);
%d.setSelected(6, false);
echo("  quietly" SPC %d.getSelected() SPC "[" @ %d.getText() @ "]");
%d.setSelected(99, false);
echo("  quietly unknown" SPC %d.getSelected());

echo("setFirstSelected and setNoneSelected");
%d.setFirstSelected();
%d.setNoneSelected();
echo("  none" SPC %d.getSelected() SPC "[" @ %d.getText() @ "]");

echo("replaceText");
%d.replaceText("true");
%d.setText("kept");
%d.setSelected(7);
echo("  after true [" @ %d.getText() @ "]");
%d.replaceText(1);
%d.setSelected(7);
echo("  after 1 [" @ %d.getText() @ "]");

echo("sorting");
%d.clear();
echo("  cleared" SPC %d.size() SPC "[" @ %d.getText() @ "]");
%d.add("beta", 3);
%d.add("Alpha", 9);
%d.add("gamma", 1);
%d.setSelected(9, false);
%d.sort();
echo("  by text" SPC %d.getTextById(1) SPC "selected" SPC %d.getSelected());
%d.sortID();
echo("  by id selected" SPC %d.getSelected());
%d.command = "";

echo("enum content");
%d.clear();
%d.setEnumContent("guicontrol", "horizsizing");
echo("  size" SPC %d.size() SPC "right" SPC %d.findText("right") SPC "width" SPC %d.findText("width") SPC "center" SPC %d.findText("center"));
%d.setEnumContent("NoSuchClass", "x");
%d.setEnumContent("GuiControl", "noSuchField");
%d.setEnumContent("GuiControl", "position");
echo("  size" SPC %d.size());

echo("usage texts");
%d.add(1);
%d.addScheme(1);
%d.setText();
%d.getText(1);
%d.clear(1);
%d.sort(1);
%d.sortID(1);
%d.forceOnAction(1);
%d.forceClose(1);
%d.getSelected(1);
%d.setSelected();
%d.setFirstSelected(1);
%d.setNoneSelected(1);
%d.getTextById();
%d.setEnumContent();
%d.findText();
%d.size(1);
%d.replaceText();
echo("ex usage texts");
%x.add(1);
%x.addCategory();
%x.addScheme(1);
%x.setText();
%x.getText(1);
%x.clear(1);
%x.sort(1);
%x.sortID(1);
%x.forceOnAction(1);
%x.forceClose(1);
%x.getSelected(1);
%x.setSelected(1, 2);
%x.setFirstSelected(1);
%x.setNoneSelected(1);
%x.getTextById();
%x.setEnumContent();
%x.findText();
%x.size(1);
%x.replaceText();
%d.delete();
%x.delete();
