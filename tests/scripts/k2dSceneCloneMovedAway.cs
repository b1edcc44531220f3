// A copy made by cloneWithBehaviors leaves the scene its copied fields put
// it in before it joins its source's scene; a script that hears it leave
// may put it into another scene. It then stays wholly in that one, as an
// object moved by such a script does, and each scene holds what it says.

new k2dSceneGraph(SceneA);
new k2dSceneGraph(SceneB);
$source = new k2dSceneObject() { position = "1 2"; size = "2 2"; };
SceneA.addToScene($source);

function k2dSceneObject::onRemoveFromScene(%this, %scene)
{
   if ($move && %this != $source)
   {
      $move = 0;
      echo("  the copy leaves" SPC %scene.getName() SPC "and is put into SceneB");
      SceneB.addToScene(%this);
   }
}

$move = 1;
%c = $source.cloneWithBehaviors();
$move = 0;
echo("clone" SPC isObject(%c) SPC "in" SPC %c.getSceneGraph().getName() SPC "at" SPC %c.getPosition());
echo("SceneA holds" SPC SceneA.getSceneObjectCount() SPC "SceneB holds" SPC SceneB.getSceneObjectCount());
echo("picked in SceneA" SPC getWordCount(SceneA.pickPoint("1 2")) SPC "in SceneB" SPC getWordCount(SceneB.pickPoint("1 2")));
SceneA.delete();
SceneB.delete();
echo("clone after both scenes went" SPC isObject(%c));
