// The same inspector writes with a real, awake GUI editor over the root: a
// declared field's row and a check box click reach the editor's callbacks
// around the control's sleep and wake; a drop-down choice and a dynamic
// field edit call neither.

new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 12; canKeyFocus = true; };
new GuiControl(Root) { extent = "640 480"; };
Canvas.setContent(Root);
new GuiInspector(Insp) { extent = "300 40"; };
Root.add(Insp);

function Ed::onControlInspectPreApply(%this, %id) { echo("  onControlInspectPreApply" SPC (%id $= Probe.getId())); }
function Ed::onControlInspectPostApply(%this, %id) { echo("  onControlInspectPostApply" SPC (%id $= Probe.getId())); }
function WakeTrace::onWake(%this) { echo("  wake"); }
function WakeTrace::onSleep(%this) { echo("  sleep"); }

// The row of a declared field, by its caption's edit control name.
function rowOf(%field)
{
   return nameToID("IE_GuiTextEditCtrl_" @ Probe.getId() @ "_" @ %field @ "_Field").getGroup();
}

new GuiCheckBoxCtrl(Probe) { class = WakeTrace; };
Root.add(Probe);
Probe.speed = 1;
new GuiEditCtrl(Ed) { extent = "640 480"; };
Canvas.pushDialog(Ed);
Ed.setRoot(Root);
Insp.inspect(Probe);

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
Canvas.popDialog(Ed);
echo("editor asleep");
rowOf("Position").apply("5 6");
echo("  position " @ Probe.position);
