// Sampling a path at its own distance as scripts read it back: the text of
// getDistance gives the last node (the destination tile's centre); a
// distance beyond it by more than float rounding is refused. The layer is
// 5 x 5 tiles of 10 units about (0, 0).

$scene = new k2dSceneGraph();
$layer = $scene.getGlobalTileMap().createTileLayer(5, 5, 10, 10);
$layer.setSize(50, 50);
$grid = new pathGrid2d();
$grid.addToScene($scene);
$grid.setTileLayer($layer);
%path = $grid.createPath("-20 0", "20 0", 0, 0);
%d = %path.getDistance();
echo("distance" SPC %d SPC "steps" SPC %path.getSteps());
echo("linear" SPC %path.getLinearWorld(%d));
echo("spline" SPC %path.getSplineWorld(%d));
echo("angles" SPC %path.getLinearAngle(%d) SPC %path.getSplineAngle(%d));
echo("half" SPC %path.getLinearWorld(%d / 2));
echo("beyond" SPC %path.getLinearWorld(%d * 1.001));
echo("before" SPC %path.getLinearWorld(-0.001));
$scene.delete();
