// Which inspector writes reach the GUI editor, first a test double that calls
// the script functions below, then a real, awake editor over the root: a
// declared field's row and a check box click bracket the write with the
// hooks around the control's sleep and wake; a drop-down choice and a dynamic
// field edit call neither; nothing reaches an editor that sleeps.

new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 12; canKeyFocus = true; };
new GuiControl(Root) { extent = "640 480"; };
Canvas.setContent(Root);
new GuiInspector(Insp) { extent = "300 40"; };
Root.add(Insp);

function onControlInspectPreApply(%id) { echo("  onControlInspectPreApply" SPC (%id == Probe.getId())); }
function onControlInspectPostApply(%id) { echo("  onControlInspectPostApply" SPC (%id == Probe.getId())); }
function Ed::onControlInspectPreApply(%this, %id) { onControlInspectPreApply(%id); }
function Ed::onControlInspectPostApply(%this, %id) { onControlInspectPostApply(%id); }
function WakeTrace::onWake(%this) { echo("  wake"); }
function WakeTrace::onSleep(%this) { echo("  sleep"); }

// The row of a declared field, by its caption's edit control name.
function rowOf(%field)
{
   return nameToID("IE_GuiTextEditCtrl_" @ Probe.getId() @ "_" @ %field @ "_Field").getGroup();
}

function writes()
{
   echo("plain row");
   rowOf("Position").apply("3 4");
   echo("  position " @ Probe.position);

   echo("check box");
   nameToID("IE_GuiCheckBoxCtrl_" @ Probe.getId() @ "_Visible_Field").performClick();
   echo("  visible " @ Probe.visible);

   echo("sizing drop-down");
   %menu = nameToID("IE_GuiPopUpMenuCtrl_" @ Probe.getId() @ "_HorizSizing_Field");
   %menu.setText("right");
   eval(%menu.command);
   echo("  horizSizing " @ Probe.horizSizing);

   echo("dynamic field");
   %stack = Insp.getObject(Insp.getCount() - 1).getObject(0);
   %row = %stack.getObject(0);
   %row.getObject(2).setText("2");
   %row.apply("2");
   echo("  speed " @ Probe.speed);
}

new GuiCheckBoxCtrl(Probe) { class = WakeTrace; };
Root.add(Probe);
Probe.speed = 1;
echo("== test double");
testInspectorEditor(true);
Insp.inspect(Probe);
writes();
testInspectorEditor(false);

echo("== real editor");
new GuiEditCtrl(Ed) { extent = "640 480"; };
Canvas.pushDialog(Ed);
Ed.setRoot(Root);
Probe.horizSizing = "left";
Probe.speed = 1;
Probe.position = "0 0";
writes();

echo("== editor asleep");
Canvas.popDialog(Ed);
rowOf("Position").apply("5 6");
echo("  position " @ Probe.position);
