// Scene objects' state and placement from script: both point forms, the
// refusals outside each method's forms and argument counts, which methods
// bring the area up to date, world limits and the point queries.

$scene = new k2dSceneGraph();
$obj = new k2dSceneObject();
$scene.add($obj);

// Visibility, pause, enabling, layer and graph group with their ranges.
$obj.setVisible(false);
$obj.setPaused(true);
echo("visible" SPC $obj.getVisible() SPC "paused" SPC $obj.getPaused());
$obj.setVisible(1);
$obj.setPaused(0);
echo("visible" SPC $obj.getVisible() SPC "paused" SPC $obj.getPaused());
$obj.setEnabled(false);
echo("enabled" SPC $obj.enabled);
$obj.setEnabled(true);
$obj.setLayer(31);
$obj.setLayer(32);
$obj.setLayer(-1);
$obj.setGraphGroup(7);
$obj.setGraphGroup(40);
echo("layer" SPC $obj.getLayer() SPC "group" SPC $obj.getGraphGroup());
$obj.setLayer();

// Position: one "x y" argument or two numbers; anything else refused.
$obj.setPosition("1 2");
echo("position" SPC $obj.getPosition());
$obj.setPosition(3, 4);
echo("position" SPC $obj.getPosition() SPC $obj.getPositionX() SPC $obj.getPositionY());
$obj.setPosition("1");
$obj.setPosition("1 2", 3);
$obj.setPosition("1 2 3");
echo("position" SPC $obj.getPosition());
$obj.setPosition(1, 2, 3);
$obj.setPositionX(-5);
$obj.setPositionY(6.5);
echo("position" SPC $obj.getPosition());

// Size: a square from one number, a pair, two numbers.
$obj.setPosition(0, 0);
$obj.setSize(4);
echo("size" SPC $obj.getSize());
$obj.setSize("4 2");
echo("size" SPC $obj.getSize());
$obj.setSize(6, 8);
echo("size" SPC $obj.getSize() SPC $obj.getSizeX() SPC $obj.getSizeY() SPC $obj.getWidth() SPC $obj.getHeight());
$obj.setSize("4 2", 1);
$obj.setSize("1 2 3");
echo("size" SPC $obj.getSize());

// Refresh: setSizeX/Y leave the area as it was, setWidth/Height and the
// moving methods bring it up to date.
$obj.setSize(10, 10);
echo("area" SPC $obj.getArea());
$obj.setSizeX(20);
echo("after setSizeX" SPC $obj.getArea() SPC "size" SPC $obj.getSize());
$obj.setWidth(20);
echo("after setWidth" SPC $obj.getArea());
$obj.setSizeY(20);
echo("after setSizeY" SPC $obj.getArea());
$obj.setHeight(20);
echo("after setHeight" SPC $obj.getArea());
$obj.setPositionX(10);
echo("after setPositionX" SPC $obj.getAreaMin() SPC "/" SPC $obj.getAreaMax());
$obj.setRotation(45);
echo("rotation" SPC $obj.getRotation() SPC "area" SPC $obj.getArea());
$obj.setRotation(0);

// setArea in its three forms; it does not refresh the area.
$obj.setArea("0 0 10 4");
echo("setArea 1" SPC $obj.getPosition() SPC $obj.getSize() SPC $obj.getRotation());
$obj.setPosition(50, 50);
$obj.setRotation(30);
$obj.setArea("0 0", "10 4");
echo("setArea 2" SPC $obj.getPosition() SPC $obj.getSize() SPC $obj.getRotation());
$obj.setPosition(50, 50);
$obj.setArea(0, 0, 10, 4);
echo("setArea 3" SPC $obj.getPosition() SPC $obj.getSize() SPC "area" SPC $obj.getArea());
$obj.setArea(0, 0, 10, 4, 5);
$obj.setArea("0 0 10");
$obj.setArea("0 0", "10");
echo("setArea refused" SPC $obj.getPosition() SPC $obj.getSize());

// Flips.
$obj.setFlipX(true);
echo("flip" SPC $obj.getFlip() SPC $obj.getFlipX() SPC $obj.getFlipY());
$obj.setFlipY(true);
$obj.setFlipX(false);
echo("flip" SPC $obj.getFlip());
$obj.setFlip(1, 0);
echo("flip" SPC $obj.getFlip());
$obj.setFlip(1);

// Sort point.
$obj.setSortPoint("0.5 -0.5");
echo("sort" SPC $obj.getSortPoint());
$obj.setSortPoint(-1, 1);
$obj.setSortPointX(0.25);
echo("sort" SPC $obj.getSortPoint() SPC $obj.getSortPointX() SPC $obj.getSortPointY());
$obj.setSortPoint("3");
echo("sort" SPC $obj.getSortPoint());

// Automatic rotation.
$obj.setAutoRotation(90);
echo("auto" SPC $obj.getAutoRotation());
$obj.setAutoRotation(0);

// World limits.
$fresh = new k2dSceneObject();
echo($fresh.getWorldLimit());
$fresh.setWorldLimit("BOUNCE");
echo($fresh.getWorldLimit());
$fresh.setWorldLimit("clamp", "-10 -10 10 10", true);
echo($fresh.getWorldLimit());
$fresh.setWorldLimit("rigid", "-1 -2", "3 4", true);
echo($fresh.getWorldLimit());
$fresh.setWorldLimit("sticky", -5, -6, 7, 8);
echo($fresh.getWorldLimit());
$fresh.setWorldLimit("kill", -5, -6, 7, 8, 1);
echo($fresh.getWorldLimit());
$fresh.setWorldLimit("null", "-1 -2", 3);
$fresh.setWorldLimit("null", -1, -2, 3);
echo($fresh.getWorldLimit());
$fresh.setWorldLimit("off");
echo($fresh.getWorldLimit());
$fresh.setWorldLimit("bogus");
echo($fresh.getWorldLimit());
$fresh.setSize(2, 2);
$fresh.setPosition(1, 1);
$fresh.setWorldLimit("clamp", "0 0 1 1", true);
$fresh.setDefaultWorldLimit();
echo($fresh.getWorldLimit());
$fresh.delete();

// Point queries in both forms.
$obj.setArea(0, 0, 10, 4);
$obj.setRotation(90);
echo("local" SPC $obj.getLocalPoint("5 3") SPC "/" SPC $obj.getLocalPoint(5, 3));
echo("world" SPC $obj.getWorldPoint("1 0") SPC "/" SPC $obj.getWorldPoint(1, 0));
echo("inside" SPC $obj.getIsPointInObject("5 2") SPC $obj.getIsPointInObject(5, 6) SPC $obj.getIsPointInObject(9, 2));
echo("refused [" @ $obj.getLocalPoint("5") @ "] [" @ $obj.getWorldPoint("1 0", 2) @ "] [" @ $obj.getIsPointInObject("5 2 1") @ "]");
$obj.getWorldPoint();

$scene.delete();

// Scene membership.
$scene = new k2dSceneGraph();
$loose = new k2dSceneObject();
echo("scene" SPC $loose.getSceneGraph());
$loose.addToScene("NoSuchScene");
$loose.addToScene($scene);
echo("in scene" SPC ($loose.getSceneGraph() == $scene.getId()) SPC $scene.getCount());
$loose.removeFromScene();
echo("scene" SPC $loose.getSceneGraph() SPC $scene.getCount());

// Flags, lifetime and the path.
$loose.setUseMouseEvents(true);
$loose.enableUpdateCallback();
echo("mouse" SPC $loose.getUseMouseEvents() SPC "locked" SPC $loose.getMouseLocked() SPC "child" SPC $loose.getIsChild() SPC "path" SPC $loose.getAttachedToPath());
$loose.disableUpdateCallback();
$loose.setLifetime(2.5);
echo("lifetime" SPC $loose.getLifetime());
$loose.setLifetime(-1);
echo("lifetime" SPC $loose.getLifetime());

// Outside a scene, safeDelete deletes at once.
$id = $loose.getId();
$loose.safeDelete();
echo("deleted" SPC !isObject($id));
$scene.delete();
