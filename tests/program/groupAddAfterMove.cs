// A group taking a control from another group gives up when the control's
// own leaving (its onSleep) puts it into a third group or deletes it: the
// control is then in one group only.
$pref::Video::allowOpenGL = true;
createCanvas("t");
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControl(Screen) { profile = P; extent = "480 480"; };
Canvas.setContent(Screen);
new GuiControl(Spare) { profile = P; };
new SimGroup(Plain);

function Leaver::onSleep(%this)
{
   if ($how $= "move")
      Spare.add(%this);
   else
      %this.delete();
}

function run(%how)
{
   $how = %how;
   Screen.add(new GuiControl(Edit) { profile = P; class = Leaver; });
   Plain.add(Edit);
   echo(%how SPC "Plain" SPC Plain.getCount() SPC "Spare" SPC Spare.getCount() SPC "Screen" SPC Screen.getCount()
        SPC "object" SPC isObject(Edit) SPC "group" SPC (isObject(Edit) ? Edit.getGroup().getName() : "none"));
   if (isObject(Edit))
   {
      Edit.delete();
      echo("  after delete: Plain" SPC Plain.getCount() SPC "Spare" SPC Spare.getCount());
   }
}
run("move");
run("delete");
quit();
