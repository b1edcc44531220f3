// Tile maps and tile layers from script: the scene's map, layers made in the
// three argument forms, the layer list, active tiles in cells with their
// settings, resizing, the pan on the scene's clock and the tile size.

%scene = new k2dSceneGraph();
// A new scene holds one object, its tile map.
%map = %scene.getObject(0);
echo(%map.getClassName() SPC %map.getTileLayerCount());
echo(%map.getTileLayer(0));

%a = %map.createTileLayer("10 8 16 16");
%b = %map.createTileLayer("10 8", "16 16");
%c = %map.createTileLayer(10, 8, 16, 16);
echo(%a.getTileCount() SPC %b.getTileSize() SPC %c.getClassName());
echo(%map.createTileLayer(10, 8, 16));
echo(%map.createTileLayer(0, 8, 16, 16));
echo(%map.createTileLayer(10, 8, 16, 0));
echo(%map.createTileLayer(100000, 100000, 1, 1));
echo(%map.getTileLayerCount());

// Deleting keeps the order; removing moves the last layer into the gap.
%map.deleteTileLayer(1);
echo((%map.getTileLayer(0) == %a) SPC (%map.getTileLayer(1) == %c));
%d = %map.createTileLayer(4, 4, 8, 8);
%map.removeTileLayer(%a);
echo(%map.getTileLayerCount() SPC (%map.getTileLayer(0) == %d) SPC (%map.getTileLayer(1) == %c));
%map.addTileLayer(%a);
%map.addTileLayer(%a);
echo(%map.getTileLayerCount() SPC (%map.getTileLayer(2) == %a));
%c.delete();
echo(%map.getTileLayerCount() SPC (%map.getTileLayer(0) == %d));
%map.deleteTileLayer(7);
%map.deleteTileLayerId(999999);

// Cells: active tiles, flips, scripts and custom data.
%tile = %d.setActiveTile(1, 2, "k2dActiveTile");
echo(%tile.getClassName() SPC %d.getTileType("1 2"));
echo(%d.setActiveTile(1, 2, "noSuchTile"));
echo("[" @ %d.getTileType(1, 2) @ "]" SPC isObject(%tile));
echo(%d.setActiveTile(3, 3, "k2dSceneObject"));
%d.setActiveTile("0 0", "k2dActiveTile");
echo(%d.setTileFlip(0, 0, 1, 0) SPC %d.getTileFlip("0 0"));
echo(%d.setTileFlip(0, 0, 1));
echo(%d.setTileScript(0, 0, "onDoor();") SPC %d.getTileScript(0, 0) SPC %d.getTileScriptActioned(0, 0));
echo(%d.setTileCustomData("0 0", "Door") SPC %d.getTileCustomData(0, 0));
echo(%d.setTileCustomData(1, 1, "x") SPC %d.setTileScript(5, 0, "x"));
%d.setActiveTile(0, 0, "k2dActiveTile");
echo(%d.getTileFlip(0, 0) SPC %d.getTileScript(0, 0) SPC %d.getTileCustomData(0, 0));
echo(%d.setStaticTile(4, 0, "nothing") SPC %d.setStaticTile(0, 0, "nothing"));
echo("[" @ %d.getTileType(0, 0) @ "]");

// Resizing keeps the top-left tiles.
%d.setActiveTile(0, 0, "k2dActiveTile");
%d.setActiveTile(3, 3, "k2dActiveTile");
%d.resizeLayer(2, 2);
echo(%d.getTileCount() SPC %d.getTileType(0, 0) SPC "[" @ %d.getTileType(3, 3) @ "]");
%d.resizeLayer(0, 5);
%d.setTileCountY(3);
echo(%d.getTileCount());

// Pan, auto pan and tile size.
%d.setPanPosition("1 2");
%d.setPanPosition("7 8", 3);
echo(%d.getPanPositionX() SPC %d.getPanPositionY());
%d.setAutoPanPolar(90, 2);
echo(%d.getAutoPanX() SPC (%d.getAutoPanY() < 0.000001 && %d.getAutoPanY() > -0.000001));
%d.setTileSize(8);
echo(%d.getTileSize());
%d.setTileSize(8, 4);
echo(%d.getTileSize());
%d.setTileSize("6 3");
echo(%d.getTileSize());
%d.setTileSize("8 4", 1);
%d.setTileSize(0);
%d.setTileSizeY(2);
echo(%d.getTileSizeX() SPC %d.getTileSizeY());
%d.setTileIcons("nothing");

// The pulsing sample tile and a class that is no active tile.
%pulse = %d.setActiveTile(1, 1, "k2dTestTile");
echo(%pulse.getClassName() SPC %d.getTileType(1, 1));
echo(%d.setActiveTile(1, 1, "k2dTileLayer") SPC isObject(%pulse));

%map.deleteAllLayers();
echo(%map.getTileLayerCount() SPC isObject(%d) SPC isObject(%a));
%scene.delete();
