// An inspector deleted by a script that its own build runs: the "onAdd" of
// a row, a group or a row's editor, during the first "inspect" of a target
// or a refresh of the same target. Everything the inspector was making goes
// with it (the GUI group holds as many controls as before it was made), the
// build stops (no part of it registers after the deletion) and the run goes
// on.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("t"));
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControl(Screen) { profile = P; extent = "480 480"; };
Canvas.setContent(Screen);
new ScriptObject(Target) { alpha = 1; beta = "two"; };

// The "onAdd" of a part of class %class: the first one deletes the
// inspector while $deleteIn names the class; parts registering after that
// are counted.
function hook(%this, %class)
{
   if ($deleted)
      $madeAfter++;
   if ($deleteIn !$= %class || !isObject(Insp))
      return;
   $deleteIn = "";
   $deleted = true;
   Insp.delete();
}
function GuiInspectorGroup::onAdd(%this) { hook(%this, "GuiInspectorGroup"); }
function GuiInspectorDynamicGroup::onAdd(%this) { hook(%this, "GuiInspectorDynamicGroup"); }
function GuiInspectorField::onAdd(%this) { hook(%this, "GuiInspectorField"); }
function GuiInspectorDynamicField::onAdd(%this) { hook(%this, "GuiInspectorDynamicField"); }
function GuiTextEditCtrl::onAdd(%this) { hook(%this, "GuiTextEditCtrl"); }
function GuiIconButtonCtrl::onAdd(%this) { hook(%this, "GuiIconButtonCtrl"); }

// %when: "first" deletes during the first inspect of the target, "refresh"
// during the second.
function row(%class, %when)
{
   echo(%class @ "::onAdd deletes the inspector during the" SPC %when SPC "inspect");
   %before = GuiGroup.getCount();
   Screen.add(new GuiInspector(Insp) { profile = P; extent = "300 400"; });
   $deleted = false;
   $madeAfter = 0;
   if (%when $= "refresh")
      Insp.inspect(Target);
   $deleteIn = %class;
   Insp.inspect(Target);
   echo("  inspector " @ isObject(Insp) @ ", GuiGroup " @ GuiGroup.getCount() - %before @ ", parts made after " @ $madeAfter);
   $deleteIn = "";
   if (isObject(Insp))
      Insp.delete();
}

row("GuiInspectorDynamicField", "refresh");
row("GuiInspectorField", "first");
row("GuiInspectorGroup", "first");
row("GuiInspectorDynamicGroup", "first");
row("GuiTextEditCtrl", "first");
row("GuiTextEditCtrl", "refresh");
row("GuiIconButtonCtrl", "first");
row("GuiIconButtonCtrl", "refresh");
echo("screen" SPC isObject(Screen) SPC Screen.getCount());
quit();
