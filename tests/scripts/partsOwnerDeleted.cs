// Scene objects that build something from parts made one at a time, each
// row with one part's script deleting the object the parts are made for
// (the owner): a scene loading its objects (an object's "onAdd"), a tile
// map making a layer (the layer's "onAddToScene"), a path grid showing a
// found path's markers (a marker's "onAdd") and an object making its
// behaviours as it registers (a behaviour's "onBehaviorAdd"). The part made
// for the owner goes with it, the build stops (no later part's callback
// runs, nor the owner's for a missing behaviour) and no object the row made
// is left.

new k2dSceneGraph(Saved);
Saved.addToScene(new k2dStaticSprite());
Saved.addToScene(new k2dStaticSprite());
$file = $Test::ScratchDir @ "/parts.scn";
echo("saved" SPC Saved.saveScene($file));
Saved.delete();

new BehaviorTemplate(OwnerDeleter);
new BehaviorTemplate(Later);

// Each callback of a part: the first one whose name is $deleteIn deletes
// the owner and remembers the part; later ones named in $counted are
// counted.
function partCallback(%this, %name)
{
   if ($deleted && strstr(" " @ $counted @ " ", " " @ %name @ " ") >= 0)
      $callsAfter++;
   if ($deleteIn !$= %name || !isObject($owner))
      return;
   $deleteIn = "";
   $deleted = true;
   $part = %this;
   $owner.delete();
}
// In a package, so that the callbacks leave with this script.
package PartsOwnerDeleted
{
   function k2dStaticSprite::onAdd(%this) { partCallback(%this, "spriteOnAdd"); }
   function k2dTileLayer::onAddToScene(%this, %scene) { partCallback(%this, "layerOnAddToScene"); }
   function k2dShapeVector::onAdd(%this) { partCallback(%this, "markerOnAdd"); }
   function OwnerDeleter::onBehaviorAdd(%this) { partCallback(%this, "onBehaviorAdd"); }
   function Later::onBehaviorAdd(%this) { partCallback(%this, "laterOnBehaviorAdd"); }
   function k2dStaticSprite::onBehaviorMissing(%this, %name) { partCallback(%this, "onBehaviorMissing"); }
};

function firstId()
{
   %object = new ScriptObject();
   %id = %object.getId();
   %object.delete();
   return %id;
}

function arm(%callback, %counted)
{
   $deleteIn = %callback;
   $counted = %counted;
   $deleted = false;
   $callsAfter = 0;
   $part = "";
}

// %scene, when given, goes after the owner and the part are looked at:
// what was made for the owner must be gone already.
function report(%label, %first, %result, %scene)
{
   %line = %label @ ": answer " @ %result @ ", owner " @ isObject($owner) @ ", part " @ isObject($part) @
           ", calls after " @ $callsAfter;
   if (isObject(%scene))
      %scene.delete();
   %last = firstId();
   %left = 0;
   for (%id = %first + 1; %id < %last; %id++)
      %left += isObject(%id);
   echo(%line @ ", objects left " @ %left);
}

function loadRow()
{
   %first = firstId();
   $owner = new k2dSceneGraph();
   arm("spriteOnAdd", "spriteOnAdd");
   %result = $owner.loadScene($file);
   report("scene load, an object's onAdd", %first, %result);
}

function layerRow()
{
   %first = firstId();
   %scene = new k2dSceneGraph();
   $owner = %scene.getGlobalTileMap();
   arm("layerOnAddToScene", "layerOnAddToScene");
   %result = $owner.createTileLayer(2, 2, 1, 1);
   report("tile map layer, the layer's onAddToScene", %first, %result, %scene);
}

function markerRow()
{
   %first = firstId();
   %scene = new k2dSceneGraph();
   %layer = %scene.getGlobalTileMap().createTileLayer(8, 8, 1, 1);
   %layer.setArea("0 0", "8 8");
   $owner = new pathGrid2d();
   $owner.addToScene(%scene);
   $owner.setTileLayer(%layer);
   $owner.setDebugDraw(true);
   arm("markerOnAdd", "markerOnAdd");
   %result = $owner.createPath("0.5 0.5", "3.5 0.5", 0, 0);
   report("path grid, a marker's onAdd", %first, %result, %scene);
}

function behaviourRow()
{
   %first = firstId();
   arm("onBehaviorAdd", "onBehaviorMissing laterOnBehaviorAdd");
   $owner = "Owner";
   %made = new k2dStaticSprite(Owner) { _behavior0 = "OwnerDeleter"; _behavior1 = "NoSuchBehaviour"; _behavior2 = "Later"; };
   report("behaviours, a behaviour's onBehaviorAdd", %first, %made);
}

activatePackage(PartsOwnerDeleted);
loadRow();
layerRow();
markerRow();
behaviourRow();
deactivatePackage(PartsOwnerDeleted);
