// A control whose "onSleep" script hands it to another group while its
// parent lets it go (moving it to a third group, or removing it). The
// script's move is the one that counts: the control ends in exactly one
// group, that group's, and every group is deleted cleanly afterwards.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("t"));
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 12; };

function Edit::onSleep(%this)
{
   if (!$handOff)
      return;
   $handOff = false;
   echo("  onSleep hands it to Spare");
   Spare.add(%this);
}

function row(%how)
{
   echo("while it is" SPC %how);
   new GuiControl(Screen) { profile = P; extent = "480 480"; };
   Canvas.setContent(Screen);
   Screen.add(new GuiControl(Edit) { profile = P; extent = "80 20"; });
   new GuiControl(Spare) { profile = P; };
   new GuiControl(Other) { profile = P; };
   $handOff = true;
   if (%how $= "moved")
      Other.add(Edit);
   else
      Screen.remove(Edit);
   echo("  in" SPC Edit.getGroup().getName() @ "; counts: screen" SPC Screen.getCount() SPC "spare" SPC Spare.getCount() SPC "other" SPC Other.getCount());
   Screen.delete();
   Other.delete();
   Spare.delete();
   echo("  all deleted:" SPC isObject(Edit) SPC isObject(Spare));
}

row("moved");
row("removed");
quit();
