// Scene graphs from script: the tile map every scene starts with, joining by
// "add", by the default scene and by the "scenegraph" field, the fields of a
// scene, and deleting a scene with its objects.

function Joiner::onAddToScene(%this, %scene)
{
   echo(%this.label SPC "joins" SPC (%scene == $scene ? "the scene" : "another scene"));
}

function Joiner::onRemoveFromScene(%this, %scene)
{
   echo(%this.label SPC "leaves");
}

function k2dSceneGraph::onAdd(%this)
{
   echo("scene added with" SPC %this.getCount() SPC "object");
}

$scene = new k2dSceneGraph(MyScene) { layerSortMode3 = "y axis"; UseLayerSorting = false; };
echo($scene.getObject(0).getClassName() SPC $scene.getObject(0).Visible);
echo($scene.layerSortMode3 SPC $scene.layerSortMode0 SPC $scene.UseLayerSorting);

new k2dSceneObject(First) { class = "Joiner"; label = "First"; };
$scene.add(First);
echo($scene.getCount() SPC $scene.isMember(First));

k2dBeginScene($scene);
new k2dSceneObject(Second) { class = "Joiner"; label = "Second"; };
k2dEndScene();
echo($scene.getCount());

$other = new k2dSceneGraph();
Second.scenegraph = $other;
echo($scene.getCount() SPC $other.getCount());

// A script "remove" only takes the object out of the set.
$scene.remove(First);
echo($scene.getCount() SPC isObject(First));

$scene.delete();
echo(isObject(First) SPC isObject(Second));
$other.delete();
echo(isObject(Second));
