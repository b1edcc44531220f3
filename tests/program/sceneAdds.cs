// 100,000 scene objects join one scene, one add at a time: every join costs
// the same however full the scene already is, so the run ends well inside
// its time limit.
function addObjects(%scene, %count)
{
   for (%i = 0; %i < %count; %i++)
      %scene.add(new k2dSceneObject());
}

$scene = new k2dSceneGraph();
$first = new k2dSceneObject();
$scene.add($first);
addObjects($scene, 99999);
echo("scene holds" SPC $scene.getCount() SPC "objects, the first" SPC ($scene.getObject(1) == $first));
$scene.remove($first);
echo("without the first" SPC $scene.getCount() SPC $scene.isMember($first));
$scene.delete();
quit();
