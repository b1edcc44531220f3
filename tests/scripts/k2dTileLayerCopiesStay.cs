// Copies of a tile layer stay in their source's scene, whichever scene was
// made last. A layer that came from no file has an empty "LayerFile": copied
// with the fields (clone(true), cloneWithBehaviors) or set by a script, it
// loads nothing, moves the layer nowhere and leaves no cells behind. A
// layer that came from a file makes its copy load that file.

function sceneOf(%object)
{
   %scene = %object.getSceneGraph();
   return isObject(%scene) ? %scene.getName() : "none";
}
function k2dTileLayer::onAdd(%this)
{
   echo("  onAdd in" SPC sceneOf(%this));
}
function k2dTileLayer::onAddToScene(%this, %scene)
{
   echo("  onAddToScene" SPC %scene.getName());
}
function report(%what, %layer)
{
   echo(%what @ ": in" SPC sceneOf(%layer) SPC "cells" SPC %layer.getTileCount() SPC "LayerFile [" @ %layer.LayerFile @
        "]; Source holds" SPC Source.getSceneObjectCount() SPC "Latest holds" SPC Latest.getSceneObjectCount() SPC
        "layers of Latest's map" SPC Latest.getGlobalTileMap().getTileLayerCount());
}

new k2dSceneGraph(Source);
new k2dSceneGraph(Latest);
%layer = new k2dTileLayer() { scenegraph = Source; };
report("source", %layer);
report("clone(true)", %layer.clone(true));
report("clone(false)", %layer.clone(false));
report("cloneWithBehaviors", %layer.cloneWithBehaviors());
%layer.LayerFile = "";
report("LayerFile set empty", %layer);

// A layer saved to a file, its copy made by copying fields.
%filed = Source.getGlobalTileMap().createTileLayer(1, 1, 4, 3);
%filed.setActiveTile(0, 0, "k2dTestTile");
$file = $Test::ScratchDir @ "/filed.lyr";
echo("saved" SPC %filed.saveTileLayer($file) SPC (%filed.LayerFile $= $file));
%copy = %filed.cloneWithBehaviors();
echo("copy of the filed layer: in" SPC sceneOf(%copy) SPC "cells" SPC %copy.getTileCount() SPC "of" SPC
     %copy.getTileSize() SPC "tile" SPC %copy.getTileType(0, 0) SPC "file" SPC (%copy.LayerFile $= $file) SPC
     "layers of Latest's map" SPC Latest.getGlobalTileMap().getTileLayerCount());
Source.delete();
Latest.delete();
