// The inspector's dynamic-fields group from script: the add button's
// names, rows sorted without case, renames, the delete button, apply
// storing the edit's own text, the warnings, and field names that look
// like script never running as script. The editor's icon images are not
// shipped, so every add and delete button warns that its texture is missing.

new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "DejaVu Sans"; fontSize = 12; canKeyFocus = true; };
new GuiControl(Root) { extent = "640 480"; };
Canvas.setContent(Root);
new GuiInspector(Insp) { extent = "300 40"; };
Root.add(Insp);

function dynGroup() { return Insp.getObject(Insp.getCount() - 1); }

// Each row as name=value from its rename box and value edit.
function showRows(%label)
{
   %stack = dynGroup().getObject(0);
   %line = "";
   for (%i = 0; %i < %stack.getCount(); %i++)
   {
      %r = %stack.getObject(%i);
      if (%r.getClassName() $= "GuiInspectorDynamicField")
         %line = %line SPC %r.getObject(0).getText() @ "=" @ %r.getObject(2).getText();
      else
         %line = %line SPC "[" @ %r.getObject(0).getName() @ "]";
   }
   echo(%label @ ":" @ %line);
}

function findRow(%name)
{
   %stack = dynGroup().getObject(0);
   for (%i = 0; %i < %stack.getCount(); %i++)
   {
      %r = %stack.getObject(%i);
      if (%r.getClassName() $= "GuiInspectorDynamicField" && %r.getObject(0).getText() $= %name)
         return %r;
   }
   return 0;
}

echo("adding");
new ScriptObject(Obj);
Insp.inspect(Obj);
showRows("  none");
dynGroup().addDynamicField();
showRows("  one");
dynGroup().addDynamicField();
dynGroup().addDynamicField();
showRows("  three");

echo("sorted and renamed");
new ScriptObject(Sorted) { gamma = 3; alpha = 1; Beta = 2; speed = 5; };
Insp.inspect(Sorted);
showRows("  rows");
%speed = findRow("speed");
%speed.renameField("SPEED");
echo("  SPEED: speed [" @ Sorted.speed @ "] row " @ %speed.getObject(0).getText());
%speed.getObject(0).setText("");
eval(%speed.getObject(0).altCommand);
echo("  empty box: speed [" @ Sorted.speed @ "]");
%speed.renameField("velocity");
echo("  velocity: speed [" @ Sorted.speed @ "] velocity [" @ Sorted.velocity @ "]");
echo("  value edit now runs " @ strreplace(strreplace(%speed.getObject(2).altCommand, Sorted.getId(), "<obj>"), %speed.getObject(2).getId(), "<edit>"));
%speed.renameField("");

echo("apply stores the edit's text");
%gamma = findRow("gamma");
%gamma.getObject(2).setText("xyz");
%gamma.apply("abc");
echo("  stored [" @ Sorted.gamma @ "] shown [" @ %gamma.getObject(2).getText() @ "]");
%gamma.getObject(2).setText("a\\tb");
%gamma.apply("x");
echo("  escapes collapsed: " @ (Sorted.gamma $= "a\tb"));
Sorted.gamma = 3;

echo("delete button");
findRow("alpha").getObject(1).performClick();
echo("  alpha [" @ Sorted.alpha @ "]");
showRows("  rows");

echo("names that look like script");
new ScriptObject(Victim);
Victim.setFieldValue("x=1;$pwned=1;%q", "v");
Insp.inspect(Victim);
showRows("  rows");
%bad = findRow("x=1;$pwned=1;%q");
echo("  delete runs " @ strreplace(strreplace(%bad.getObject(1).command, Victim.getId(), "<obj>"), dynGroup().getId(), "<group>"));
%bad.renameField("y=2;$pwned=1;%q");
echo("  after rename: [" @ Victim.getFieldValue("x=1;$pwned=1;%q") @ "] [" @ Victim.getFieldValue("y=2;$pwned=1;%q") @ "] pwned [" @ $pwned @ "]");
%bad.getObject(1).performClick();
echo("  after delete: [" @ Victim.getFieldValue("x=1;$pwned=1;%q") @ "] pwned [" @ $pwned @ "]");
showRows("  rows");

echo("no target");
Insp.inspect(Sorted);
%row = findRow("beta");
%group = dynGroup();
Sorted.delete();
%group.addDynamicField();
%row.renameField("other");
