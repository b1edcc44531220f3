// Tile collision settings and picking, and node paths, from script: the
// collision text of a tile, its scale and polygon setters with a warning,
// picking off the layer, path labels, nodes (weight before rotation), attaching
// with defaults and detaching.

$scene = new k2dSceneGraph();
$layer = $scene.getGlobalTileMap().createTileLayer(4, 3, 10, 10);
echo($layer.pickTile(41, 5) @ "|" @ $layer.pickTile(1, 2, 3));

echo($layer.setActiveTile(1, 1, "k2dTestTile") > 0);
echo($layer.getTileCollision(1, 1));
echo($layer.setTileCollisionScale("1 1", 0.5) SPC $layer.setTileCollisionActive("1 1", true));
echo($layer.getTileCollision(1, 1));
echo($layer.setTileCollisionPolyCustom(1, 1, 3, "-1 -1", "1 -1", "0 1"));
echo(getWords($layer.getTileCollision("1 1"), 0, 3));
echo($layer.setTileCollisionActive(0, 0, true));

$path = new k2dPath();
$scene.add($path);
$path.setPathType("catmull");
echo($path.getPathType() SPC $path.pathType);
echo($path.addNode("0 0", -1, 5, 45) SPC $path.addNode("20 0") SPC $path.addNode("20 20", 0));
echo($path.getNode(0) @ "|" @ $path.getNode(1) @ "|" @ $path.getNodeCount());
$rider = new k2dSceneObject();
$scene.add($rider);
$path.attachObject($rider, 10, -1, 1, 2, "reverse", 2, true);
echo($path.getStartNode($rider) SPC $path.getEndNode($rider) SPC $path.getSpeed($rider) SPC
     $path.getMoveForward($rider) SPC $path.getFollowMode($rider) SPC $path.getLoops($rider));
echo($rider.Position SPC ($rider.getAttachedToPath() == $path.getId()) SPC $path.getAttachedObjectCount());
$path.detachObject($rider);
echo($path.getAttachedObjectCount() SPC $rider.getAttachedToPath() SPC $path.getFollowMode($rider));
$scene.delete();
