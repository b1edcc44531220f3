// A new scene makes its global tile map and adds it. When the tile map
// deletes itself as it joins, or as it leaves the default scene it joined
// while registering, the scene is made without one.

function k2dTileMap::onAddToScene(%this, %scene)
{
   if ($mode $= "join")
   {
      echo("  the tile map joins" SPC %scene.getName() SPC "and deletes itself");
      %this.delete();
   }
}
function k2dTileMap::onRemoveFromScene(%this, %scene)
{
   if ($mode $= "leave")
   {
      echo("  the tile map leaves" SPC %scene.getName() SPC "and deletes itself");
      %this.delete();
   }
}

echo("deleted as it joins");
$mode = "join";
new k2dSceneGraph(SceneA);
$mode = "";
echo("  tile map [" @ SceneA.getGlobalTileMap() @ "] objects" SPC SceneA.getSceneObjectCount());

echo("deleted as it leaves the default scene");
new k2dSceneGraph(SceneB);
k2dBeginScene(SceneB);
$mode = "leave";
new k2dSceneGraph(SceneC);
$mode = "";
k2dEndScene();
echo("  tile map [" @ SceneC.getGlobalTileMap() @ "] objects" SPC SceneC.getSceneObjectCount() SPC "default scene objects" SPC
     SceneB.getSceneObjectCount());

SceneA.delete();
SceneB.delete();
SceneC.delete();
