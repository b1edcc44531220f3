// A scene with its update callback on hears "onUpdateSceneTick" once for
// every 32 ms tick boundary the engine's clock crosses; on the stepped clock
// each main-loop pass is 20 ms after the one before. A box moving at 10
// units a second goes 0.32 units a tick.
function k2dSceneGraph::onUpdateSceneTick(%this)
{
   $ticks++;
   echo("tick" SPC $ticks SPC "at" SPC getSimTime() SPC "ms, box x" SPC getWord($box.Position, 0));
   if ($ticks == 5)
   {
      $scene.delete();
      quit();
   }
}

$scene = new k2dSceneGraph() { UseUpdateCallback = true; };
$box = new k2dSceneObject() { Position = "0 0"; UsesPhysics = true; LinearVelocity = "10 0"; };
$scene.add($box);
echo("scene holds" SPC $scene.getCount() SPC "objects");
