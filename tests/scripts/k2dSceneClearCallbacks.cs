// Clearing a scene calls scripts as each object leaves and is deleted. When
// one of them deletes the scene, clearing stops there: the object it was
// taking out is still deleted as asked, the scene's own removal deletes the
// rest, and the caller goes on. The same when a behaviour deletes the scene
// as its owner is deleted, and when a load clears the scene it rebuilds.

function k2dSceneObject::onRemoveFromScene(%this, %scene)
{
   if ($killer !$= "" && %this.getName() $= $killer)
   {
      $killer = "";
      echo("  " @ %this.getName() SPC "leaves; the scene goes");
      %scene.delete();
   }
}

new BehaviorTemplate(SceneBreaker);
function SceneBreaker::onBehaviorRemove(%this)
{
   if (isObject($breakScene))
   {
      echo("  the behaviour is removed; the scene goes");
      $breakScene.delete();
   }
}

function fill()
{
   new k2dSceneGraph(SceneA);
   SceneA.addToScene(new k2dSceneObject(O1));
   SceneA.addToScene(new k2dSceneObject(O2));
}

function report()
{
   return "scene" SPC isObject(SceneA) SPC "objects" SPC isObject(O1) SPC isObject(O2);
}

echo("onRemoveFromScene deletes the scene");
fill();
$killer = "O2";
SceneA.clearScene(true);
echo("after clearScene" SPC report());

echo("onRemoveFromScene of the first object deletes the scene");
fill();
$killer = "O1";
SceneA.clearScene(true);
echo("after clearScene" SPC report());

echo("a behaviour deletes the scene as its owner is deleted");
fill();
O2.addBehavior(SceneBreaker.createInstance());
$breakScene = SceneA;
SceneA.clearScene(true);
$breakScene = "";
echo("after clearScene" SPC report());

echo("loadScene clears the scene first");
new k2dSceneGraph(Saved);
%file = $Test::ScratchDir @ "/clear.scn";
echo("  saved" SPC Saved.saveScene(%file));
Saved.delete();
fill();
$killer = "O2";
echo("  loadScene" SPC SceneA.loadScene(%file));
echo("after loadScene" SPC report());
