// A tile map being loaded makes its layers one at a time, and a layer's
// scripts may delete the map as the layer registers: by deleting the scene,
// or by loading the scene again (which clears it first) and deleting it
// then. Each load answers 0 and touches the map no more, and nothing it
// made is left behind.

new k2dSceneGraph(Saved);
%map = Saved.getGlobalTileMap();
%map.createTileLayer(2, 2, 1, 1);
%map.createTileLayer(3, 3, 1, 1);
$file = $Test::ScratchDir @ "/layers.scn";
echo("saved" SPC Saved.saveScene($file));
Saved.delete();

// Each registering layer takes the next deed of $deeds.
function k2dTileLayer::onAdd(%this)
{
   %deed = getWord($deeds, 0);
   $deeds = removeWord($deeds, 0);
   if (%deed $= "delete")
   {
      echo("  a layer registers and deletes the scene");
      SceneA.delete();
   }
   else if (%deed $= "load")
   {
      echo("  a layer registers and loads the scene again");
      echo("  the inner loadScene" SPC SceneA.loadScene($file));
   }
}

function loadWhile(%deeds)
{
   echo("layers' deeds:" SPC %deeds);
   %first = new ScriptObject();
   %first.delete();
   new k2dSceneGraph(SceneA);
   $deeds = %deeds;
   echo("  loadScene" SPC SceneA.loadScene($file));
   echo("  scene" SPC isObject(SceneA));
   %last = new ScriptObject();
   %last.delete();
   %left = 0;
   for (%id = %first + 1; %id < %last; %id++)
      %left += isObject(%id);
   echo("  objects left" SPC %left);
}

loadWhile("delete");
loadWhile("load delete");
