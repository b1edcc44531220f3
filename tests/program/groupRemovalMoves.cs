// A member that moves itself to another group from its own onRemove stays
// where it was and goes with its group; one it moves that has not yet been
// removed moves and lives on in its new group.
$pref::Video::allowOpenGL = true;
createCanvas("t");
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 12; };
Canvas.setContent(new GuiControl() { profile = P; });

function Mover::onRemove(%this)
{
   if ($moved)
      return;
   $moved = true;
   Other.add($what);
   echo("  Other holds" SPC Other.getCount() SPC "after the add");
}

function run(%row, %moveSelf)
{
   echo(%row);
   $moved = false;
   new GuiControl(Screen) { profile = P; };
   new GuiControl(Other) { profile = P; };
   Screen.add(new GuiControl(C1) { profile = P; });
   Screen.add(new GuiControl(C2) { profile = P; class = Mover; });
   Screen.add(new GuiControl(C3) { profile = P; });
   $what = %moveSelf ? C2 : C1;
   Screen.delete();
   echo("  after Screen" SPC isObject(Screen) SPC isObject(C1) SPC isObject(C2) SPC isObject(C3)
        SPC "Other holds" SPC Other.getCount());
   Other.delete();
   echo("  after Other" SPC isObject(Other) SPC isObject(C1) SPC isObject(C2));
}
run("itself", true);
run("a lower member", false);
quit();
