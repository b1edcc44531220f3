// Scripts that run while an object is cloned may delete the source or the
// clone. A clone either comes out whole, made before its source went, or
// not at all (0, the half-made clone deleted): never the id of a deleted
// object.

new k2dSceneGraph(SceneA);

function k2dSceneObject::onAddToScene(%this, %scene)
{
   if ($kill && isObject($source) && %this != $source)
   {
      $kill = 0;
      echo("  a clone joins; its source goes");
      $source.delete();
   }
}

function result(%c)
{
   if (%c $= "" || %c == 0)
      return "0";
   if (!isObject(%c))
      return "a dead id";
   return "a clone at" SPC %c.getPosition() SPC "layer" SPC %c.getLayer();
}

echo("the source deleted by its clone's onAddToScene");
k2dBeginScene(SceneA);
%hows = "cloneWithBehaviors clone cloneTrue";
for (%i = 0; %i < getWordCount(%hows); %i++)
{
   %how = getWord(%hows, %i);
   $source = new k2dSceneObject();
   $source.setPosition(4, 5);
   $source.setLayer(6);
   $kill = 1;
   if (%how $= "cloneWithBehaviors")
      %c = $source.cloneWithBehaviors();
   else if (%how $= "clone")
      %c = $source.clone();
   else
      %c = $source.clone(true);
   $kill = 0;
   echo("  " @ %how SPC "gives" SPC result(%c) SPC "source" SPC isObject($source));
}
k2dEndScene();

echo("a copied behaviour deletes its new owner");
// The sources are bare: copying their fields warns of what they lack.
new BehaviorTemplate(OwnerKiller);
function OwnerKiller::onBehaviorAdd(%this)
{
   if (isObject(%this.owner) && %this.owner != $source)
   {
      echo("  the copy of the behaviour deletes its new owner");
      %this.owner.delete();
   }
}
%classes = "k2dSceneObject k2dStaticSprite k2dAnimatedSprite k2dScroller k2dTextObject k2dShapeVector k2dTrigger " @
           "k2dParticleEffect k2dTileLayer";
for (%i = 0; %i < getWordCount(%classes); %i++)
{
   %class = getWord(%classes, %i);
   eval("$source = new " @ %class @ "() { scenegraph = SceneA; };");
   $source.setPosition(4, 5);
   $source.addBehavior(OwnerKiller.createInstance());
   %c = $source.cloneWithBehaviors();
   echo("  " @ %class SPC "cloneWithBehaviors gives" SPC result(%c) SPC "source" SPC isObject($source));
   $source.delete();
}

SceneA.delete();
