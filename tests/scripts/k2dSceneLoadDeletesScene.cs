// A scene being loaded may be deleted by the scripts of the objects that
// join it. The load then answers 0 and touches nothing more: not the scene,
// not the object that was joining.

new k2dSceneGraph(Saved);
Saved.addToScene(new k2dSceneObject());
%file = $Test::ScratchDir @ "/one.scn";
echo("saved" SPC Saved.saveScene(%file));
Saved.delete();

function k2dSceneObject::onAddToScene(%this, %scene)
{
   if ($kill && isObject(%scene))
   {
      $kill = 0;
      echo("  a " @ %this.getClassName() SPC "joins; the scene goes");
      %scene.delete();
   }
}

echo("the default scene, loaded into, deleted by an object registering");
new k2dSceneGraph(SceneA);
k2dBeginScene(SceneA);
$kill = 1;
echo("  loadScene" SPC SceneA.loadScene(%file));
k2dEndScene();
echo("  scene" SPC isObject(SceneA));

echo("the scene deleted by an object joining it");
new k2dSceneGraph(SceneB);
$kill = 1;
echo("  loadScene" SPC SceneB.loadScene(%file));
echo("  scene" SPC isObject(SceneB));
