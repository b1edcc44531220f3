// Path grids from script: a grid over an 8 x 8 layer of 1 x 1 tiles whose
// top-left corner is at (0, 0); blocked and weighted cells are test tiles
// with custom data.

$scene = new k2dSceneGraph();
$map = $scene.getGlobalTileMap();
$layer = $map.createTileLayer(8, 8, 1, 1);
$layer.setArea("0 0", "8 8");
$grid = new pathGrid2d();
$grid.addToScene($scene);

function setData(%x, %y, %text)
{
   $layer.setActiveTile(%x, %y, "k2dTestTile");
   $layer.setTileCustomData(%x, %y, %text);
}

function clearData()
{
   for (%y = 0; %y < 8; %y++)
      for (%x = 0; %x < 8; %x++)
         $layer.clearTile(%x, %y);
}

function show(%label, %start, %dest, %cut, %optimise)
{
   %id = $grid.createPath(%start, %dest, %cut, %optimise);
   if (%id == 0)
   {
      echo(%label SPC "none");
      return 0;
   }
   echo(%label @ ":" SPC %id.getSteps() SPC "[" @ %id.getPathCoordsList() @ "]" SPC %id.getDistance());
   return %id;
}

// Before a layer: no layer, no path.
echo("layer" SPC $grid.getTileLayer());
echo("create" SPC $grid.createPath("0.5 0.5", "3.5 0.5", 0, 0));
echo("bind unknown" SPC $grid.setTileLayer("noSuchLayer"));
echo("bind" SPC $grid.setTileLayer($layer) SPC ($grid.getTileLayer() == $layer.getId()));

// The reviewers' rows.
%straight = show("free", "0.5 0.5", "3.5 0.5", 0, 0);
show("free optimised", "0.5 0.5", "3.5 0.5", 0, 1);
show("one tile", "3.2 3.7", "3.5 3.5", 0, 0);
setData(1, 1, "10");
show("block", "0.5 0.5", "2.5 2.5", 0, 0);
show("block cut", "0.5 0.5", "2.5 2.5", 1, 0);
show("block optimised", "0.5 0.5", "2.5 2.5", 0, 1);
clearData();
setData(2, 4, "5");
show("weight 5", "0.5 4.5", "3.5 4.5", 0, 0);
clearData();

// A script weight lasts until the next search reads the layer again.
$grid.setWeight(2, 2, 10);
show("after setWeight", "0.5 2.5", "4.5 2.5", 0, 0);

// Four-way movement round a wall, for new paths only.
setData(2, 1, "10");
setData(2, 2, "10");
setData(2, 3, "10");
%eight = show("eight-way", "0.5 2.5", "4.5 2.5", 0, 0);
$grid.setDiagonalMovement(false);
show("four-way", "0.5 2.5", "4.5 2.5", 0, 0);
echo("recalculated" SPC %eight.calculate("0.5 2.5", "4.5 2.5") SPC %eight.getSteps());
$grid.setDiagonalMovement(true);
clearData();

// Failures.
echo("off grid" SPC %straight.calculate("-1 0.5", "3.5 0.5"));
echo("kept steps" SPC %straight.getSteps() SPC %straight.getDistance());
setData(3, 0, "10");
echo("blocked" SPC %straight.calculate("0.5 0.5", "3.5 0.5"));
clearData();
echo("one word" SPC $grid.createPath("0.5", "3.5 0.5", 0, 0));

// Sampling along the straight run.
%straight.calculate("0.5 0.5", "3.5 0.5");
echo("linear" SPC %straight.getLinearWorld(0) SPC "|" SPC %straight.getLinearWorld(1.5) SPC "|"
     SPC %straight.getLinearWorld(3));
echo("beyond" SPC %straight.getLinearWorld(4));
echo("below" SPC %straight.getSplineWorld(-1));
echo("angle" SPC %straight.getLinearAngle(1));
echo("node" SPC %straight.getNodeWorldCoords(3));
echo("no node" SPC %straight.getNodeWorldCoords(4));

// The list of paths.
$grid.deleteAllPaths();
%a = $grid.createPath("0.5 0.5", "1.5 3.5", 0, 0);
%b = $grid.createPath("0.5 0.5", "2.5 3.5", 0, 0);
%c = $grid.createPath("0.5 0.5", "3.5 3.5", 0, 0);
echo("count" SPC $grid.getPathCount());
echo("delete 1" SPC $grid.deletePath(1) SPC ($grid.getPath(1) == %c) SPC isObject(%b));
echo("bad index" SPC $grid.getPath(3));
$grid.deletePathId(-5);
$grid.deleteAllPaths();
echo("all gone" SPC $grid.getPathCount() SPC isObject(%a) SPC isObject(%c));

$grid.delete();
$scene.delete();
