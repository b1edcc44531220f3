// An inspector whose row editor, the inspector itself or the screen holding
// it is deleted by the editor's "onWake" while "inspect" builds the rows.
// The inspector finishes its build with the rows and editors that are
// left and touches nothing deleted; the run goes on.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("t"));
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 12; };
new ScriptObject(Target) { alpha = 1; };

// Deletes $victim (the editor itself for "self") on its first wake.
function GuiTextEditCtrl::onWake(%this)
{
   if ($victim $= "")
      return;
   %what = $victim;
   $victim = "";
   echo("  onWake deletes" SPC %what);
   if (%what $= "self")
      %this.delete();
   else
      %what.delete();
}

function row(%what)
{
   echo("the editor's onWake deletes" SPC %what);
   if (!isObject(Screen))
   {
      new GuiControl(Screen) { profile = P; extent = "480 480"; };
      Canvas.setContent(Screen);
   }
   Screen.add(new GuiInspector(Insp) { profile = P; extent = "300 400"; });
   $victim = %what;
   Insp.inspect(Target);
   echo("after inspect " @ isObject(Insp) SPC "screen" SPC isObject(Screen));
   if (isObject(Insp))
   {
      echo("  inspecting the target:" SPC (Insp.getInspectObject() $= Target.getId()) SPC "groups:" SPC Insp.getCount());
      Insp.delete();
   }
}

row("self");
row("Insp");
row("Screen");
quit();
