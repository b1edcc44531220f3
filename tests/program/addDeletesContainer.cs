// A control added to a container whose leaving of its old parent puts it to
// sleep, and whose onSleep deletes the container it is being added to: the
// add gives up once the container is gone, and the control is left in no
// group that is gone.
$pref::Video::allowOpenGL = true;
echo("created" SPC createCanvas("t"));
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; };

function build()
{
   if (isObject(Screen))
      Screen.delete();
   new GuiControl(Screen) { profile = P; extent = "480 480"; };
   Canvas.setContent(Screen);
   Screen.add(new GuiControl(A) { profile = P; position = "20 20"; extent = "40 40"; });
   Screen.add(new GuiControl(Box) { profile = P; position = "200 100"; extent = "150 150"; });
   Screen.add(new GuiControl(C) { profile = P; extent = "10 10"; });
}
function A::onSleep(%this)
{
   if (isObject(Box))
      Box.delete();
}
function parentOf(%obj)
{
   %group = %obj.getGroup();
   return isObject(%group) ? %group.getName() : "none";
}
function report(%what)
{
   echo(%what @ ": END" SPC isObject(Box) SPC isObject(A) SPC "A in" SPC parentOf(A) SPC "C in" SPC parentOf(C));
}

build();
Box.add(A);
report("add");
build();
Box.addGuiControl(A);
report("addGuiControl");
build();
Box.add(A, C);
report("add of two");
// The same for a plain group, which takes any object. A left in the gone
// group would be removed when the group's memory goes, running its onRemove
// there.
function A::onRemove(%this)
{
   echo("A removed");
}
build();
Box.delete();
new SimGroup(Box);
Box.add(A);
report("add to a plain group");
quit();
