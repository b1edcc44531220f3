// A stream clone is put together before it registers: it joins its source's
// scene, reads the source's stream and takes the fields (its class among
// them), and only then registers. So what the class's onAdd sets stays, the
// fields win over the stream's rounded values, and the clone hears that it
// joined its scene once, after its onAdd. While another scene is the
// default, a clone still lands in its source's scene and never in the
// default one.

new k2dSceneGraph(SG);
new k2dSceneGraph(SG2);

function sceneName(%o)
{
   %s = %o.getSceneGraph();
   return isObject(%s) ? %s.getName() : "none";
}

function Shell::onAdd(%this)
{
   if (!$making)
      return;
   echo("  Shell::onAdd layer" SPC %this.getLayer() SPC "position" SPC %this.getPosition() SPC "scene" SPC
        sceneName(%this));
   %this.setLayer(3);
   %this.setPosition(9, 9);
}

function k2dSceneObject::onAddToScene(%this, %scene)
{
   if ($making)
      echo("  onAddToScene class [" @ %this.class @ "]" SPC %scene.getName());
}

new k2dSceneObject(A) { scenegraph = SG; class = Shell; };
A.setLayer(7);
A.setPosition(1, 1);
A.setBlendColour("0.5 0.25 0.75 1");

echo("clone(true)");
$making = 1;
%c = A.clone(true);
$making = 0;
echo("  " @ %c.getLayer() SPC %c.getPosition() SPC %c.BlendColor SPC "scene" SPC sceneName(%c));

echo("clone(false)");
$making = 1;
%p = A.clone(false);
$making = 0;
echo("  " @ %p.getLayer() SPC %p.getPosition() SPC %p.BlendColor SPC "class [" @ %p.class @ "] scene" SPC
     sceneName(%p));

echo("clones while SG2 is the default scene");
k2dBeginScene(SG2);
$making = 1;
%f = A.clone(false);
%t = A.clone(true);
$making = 0;
k2dEndScene();
echo("  clone(false) scene" SPC sceneName(%f) SPC "in SG2" SPC SG2.isMember(%f));
echo("  clone(true) scene" SPC sceneName(%t) SPC "in SG2" SPC SG2.isMember(%t) SPC "layer" SPC %t.getLayer());
%list = SG2.getSceneObjectList();
%inList = 0;
for (%i = 0; %i < getWordCount(%list); %i++)
   if (getWord(%list, %i) == %f || getWord(%list, %i) == %t)
      %inList++;
echo("  SG2 objects" SPC SG2.getSceneObjectCount() SPC "clones among them" SPC %inList);
echo("  SG objects" SPC SG.getSceneObjectCount());

SG.delete();
SG2.delete();
