// An object that leaves its scene while addToScene moves it to another runs
// "onRemoveFromScene" in the middle of the move. When that callback deletes
// the object, the move ends there: the object is gone and the scene it was
// moving to is unchanged. When the callback puts the object into a third
// scene, the move gives up: the object stays where the callback put it,
// wholly in that one scene.

new k2dSceneGraph(SceneA);
new k2dSceneGraph(SceneB);
new k2dSceneGraph(SceneC);

function k2dSceneObject::onRemoveFromScene(%this, %scene)
{
   if (%this != $leaver)
      return;
   echo("  leaves" SPC %scene.getName());
   if ($mode $= "delete")
      %this.delete();
   else if ($mode $= "third")
   {
      $mode = "";
      %this.addToScene(SceneC);
   }
}

function sceneName(%o)
{
   %s = %o.getSceneGraph();
   return isObject(%s) ? %s.getName() : "none";
}

function counts()
{
   return "A" SPC SceneA.getSceneObjectCount() SPC "B" SPC SceneB.getSceneObjectCount() SPC "C" SPC
          SceneC.getSceneObjectCount();
}

echo("deleted while it leaves");
$leaver = new k2dSceneObject();
SceneA.addToScene($leaver);
$mode = "delete";
SceneB.addToScene($leaver);
$mode = "";
echo("  object" SPC isObject($leaver) SPC counts());

echo("deleted while it leaves, through the scenegraph field");
$leaver = new k2dSceneObject() { scenegraph = SceneA; };
$mode = "delete";
$leaver.scenegraph = SceneB;
$mode = "";
echo("  object" SPC isObject($leaver) SPC counts());

echo("put into a third scene while it leaves");
$leaver = new k2dSceneObject();
SceneA.addToScene($leaver);
$mode = "third";
SceneB.addToScene($leaver);
$mode = "";
echo("  object" SPC isObject($leaver) SPC "in" SPC sceneName($leaver) SPC "members A" SPC SceneA.isMember($leaver) SPC
     "B" SPC SceneB.isMember($leaver) SPC "C" SPC SceneC.isMember($leaver) SPC counts());
// The object is binned in the scene it is in: it moves there and is found.
$leaver.setPosition(40, 40);
echo("  picked in C" SPC (SceneC.pickPoint("40 40") == $leaver) SPC "in B [" @ SceneB.pickPoint("40 40") @ "]");
$leaver.delete();
echo("  " @ counts());

SceneA.delete();
SceneB.delete();
SceneC.delete();
