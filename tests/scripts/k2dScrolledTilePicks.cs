// Picking on a scrolled tile layer: a point inside the drawn box picks the
// cell drawn there, up to the box's last strip, and a point outside picks
// nothing; the path grid's picks and a path's start and end follow the
// same rule. The layer is 4 x 4 tiles of 10 units, 40 x 40 about (0, 0).

$scene = new k2dSceneGraph();
$layer = $scene.getGlobalTileMap().createTileLayer(4, 4, 10, 10);
$layer.setSize(40, 40);
for (%y = 0; %y < 4; %y++)
   for (%x = 0; %x < 4; %x++)
      $layer.setActiveTile(%x, %y, "k2dTestTile");
echo("size" SPC $layer.getSize());

function picks(%label)
{
   echo(%label @ ": [" @ $layer.pickTile(-20, 0) @ "] [" @ $layer.pickTile(-16, 0) @ "] [" @
        $layer.pickTile(17, 0) @ "] [" @ $layer.pickTile(19.9, 0) @ "] [" @ $layer.pickTile(20, 0) @ "] [" @
        $layer.pickTile(-20.1, 0) @ "]");
}

picks("unscrolled");
$layer.setPanPosition(-5, 0);
picks("pan -5");
$layer.setPanPosition(5, 0);
picks("pan 5");
$layer.setWrapX(true);
picks("pan 5 wrapped");
$layer.setPanPosition(40, 0);
picks("pan 40 wrapped");

// A path from the last strip to the first, on the layer scrolled by half a
// tile the other way.
$layer.setWrapX(false);
$layer.setPanPosition(-5, 0);
$grid = new pathGrid2d();
$grid.addToScene($scene);
$grid.setTileLayer($layer);
%path = $grid.createPath("17 5", "-12 5", 0, 0);
echo("path" SPC (%path != 0) SPC %path.getSteps());
echo("ends" SPC %path.getNodeWorldCoords(0) SPC "|" SPC %path.getNodeWorldCoords(%path.getSteps()));
$scene.delete();
