// Scene-object groups: one group per member, no cycles, members brought
// into the group's scene, the scene graph's group forms, callbacks of a
// group's script class, and script-text saves with mount numbers.

function Watched::onAddToScene(%this, %scene)
{
   echo(%this.getName() SPC "joins the scene");
}

function Watched::onRemoveFromScene(%this, %scene)
{
   echo(%this.getName() SPC "leaves the scene");
}

function Team::onAdd(%this)
{
   echo("team" SPC %this.getName() SPC "added with" SPC %this.getCount());
}

function Team::onRemove(%this)
{
   echo("team" SPC %this.getName() SPC "removed");
}


$scene = new k2dSceneGraph();
%base = $scene.getSceneObjectCount();

echo("-- refusals");
$g = new k2dSceneObjectGroup(G);
$g.add($g);
echo("G holds" SPC $g.getCount());
$a = new k2dSceneObjectGroup(A);
$b = new k2dSceneObjectGroup(B);
$b.add($a);
$a.add($b);
echo("A holds" SPC $a.getCount() SPC "B holds" SPC $b.getCount());

echo("-- one group each");
$one = new k2dSceneObjectGroup(One);
$two = new k2dSceneObjectGroup(Two);
$obj = new k2dSceneObject(Obj);
$one.add($obj);
$two.add($obj);
echo($one.getCount() SPC $two.getCount() SPC $two.isMember($obj));
$one.add($a);
$two.add($a);
echo($one.getCount() SPC $two.getCount());
$one.remove($obj);
echo("still in Two:" SPC $two.isMember($obj));

echo("-- into the group's scene");
$scene.addToScene($one);
$walker = new k2dSceneObject(Walker) { class = "Watched"; };
$one.add($walker);
echo("count grows by" SPC $scene.getSceneObjectCount() - %base SPC "set holds" SPC $scene.getCount() SPC
     $scene.isMember($one) SPC $scene.isMember($walker));

echo("-- the scene's group forms");
$team = new k2dSceneObjectGroup(Blue) { class = "Team"; };
$p = new k2dSceneObject(PlayerOne) { class = "Watched"; };
$q = new k2dSceneObject(PlayerTwo) { class = "Watched"; };
$team.add($p);
$team.add($q);
$scene.addToScene($team);
echo("process list" SPC $scene.getSceneObjectCount() - %base SPC "set" SPC $scene.getCount());
$scene.removeFromScene($team);
echo("process list" SPC $scene.getSceneObjectCount() - %base SPC "set" SPC $scene.getCount() SPC $team.getCount());
$scene.removeFromScene($team);
$scene.addToScene($team);
$scene.add($p);
echo("moved out:" SPC $team.isMember($p) SPC $scene.isMember($p) SPC $team.getCount());

echo("-- saving");
$team.add($p);
$r = new k2dSceneObject(PlayerThree) { mountID = "77"; };
$team.add($r);
echo("saved:" SPC $team.save("team.cs"));
echo($p.mountID SPC $q.mountID SPC $r.mountID);
$file = new FileObject();
$file.openForRead($Test::PrefsDir @ "/team.cs");
while (!$file.isEOF())
{
   %line = $file.readLine();
   if (strstr(%line, "mountID") >= 0 || strstr(%line, "new ") >= 0)
      echo(trim(%line));
}
$file.delete();

echo("-- deleting");
$team.delete();
$scene.add($q);
echo("after the group:" SPC $scene.isMember($q));
$scene.delete();
echo(isObject($walker) SPC isObject($one));
$one.delete();
$two.delete();
$a.delete();
$b.delete();
$g.delete();
$obj.delete();
