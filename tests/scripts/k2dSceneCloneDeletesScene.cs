// A clone joins its source's scene as it registers; its scripts there may
// delete the scene, and the source and the half-registered clone with it.
// The clone is then refused (0) and nothing more of either is touched.

function k2dSceneObject::onAddToScene(%this, %scene)
{
   if ($kill && %this != $source)
   {
      $kill = 0;
      echo("  the clone joins; the scene goes");
      %scene.delete();
   }
}

%hows = "clone cloneTrue";
for (%i = 0; %i < getWordCount(%hows); %i++)
{
   %how = getWord(%hows, %i);
   echo(%how);
   new k2dSceneGraph(SceneA);
   $source = new k2dStaticSprite();
   SceneA.addToScene($source);
   $kill = 1;
   %c = %how $= "clone" ? $source.clone() : $source.clone(true);
   echo("  gives" SPC %c SPC "source" SPC isObject($source) SPC "scene" SPC isObject(SceneA));
}
