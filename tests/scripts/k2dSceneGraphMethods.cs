// Scene graphs driven from script: object counts and lists, the four picks
// with their options and refusals, the scene force, debug modes, clearing,
// initialising, draw order, membership refusals and scene files.

// The names of the objects of an id list.
function names(%list)
{
   %text = "";
   for (%i = 0; %i < getWordCount(%list); %i++)
      %text = %text @ getWord(%list, %i).getName() @ " ";
   return "[" @ %text @ "]";
}

function box(%name, %group)
{
   %object = new k2dSceneObject(%name);
   %object.setSize(10, 10);
   %object.setPosition(0, 0);
   %object.setGraphGroup(%group);
   $scene.addToScene(%object);
   return %object;
}

$scene = new k2dSceneGraph(TheScene);
%base = $scene.getSceneObjectCount();
box(PickA, 0);
box(PickB, 1);
echo("count grows by" SPC $scene.getSceneObjectCount() - %base);
echo("list" SPC names($scene.getSceneObjectList()));
echo("first is the tile map:" SPC ($scene.getSceneObject(0) == $scene.getGlobalTileMap()));
echo("past the end:" SPC $scene.getSceneObject($scene.getSceneObjectCount()));
echo("negative:" SPC $scene.getSceneObject(-1));

echo("-- picks");
echo(names($scene.pickPoint("1 2")));
echo(names($scene.pickPoint(1, 2)));
echo(names($scene.pickPoint(1, 2, 1)));
echo(names($scene.pickPoint("1 2", 2)));
echo(names($scene.pickPoint("1 2", -1, -1, false, PickA)));
echo(names($scene.pickPoint("1 2", -1, -1, false, noGraphObject)));
echo(names($scene.pickPoint("1 2", -1, -1, false, TheScene)));
echo(names($scene.pickPoint("1 2 3")));
echo(names($scene.pickLine(0, 0, 10, 10)));
echo(names($scene.pickLine("0 0", "10 10")));
echo(names($scene.pickLine("0 0 10 10")));
echo(names($scene.pickLine("0 0 10 10", 2)));
echo(names($scene.pickLine("0 0", "10")));
echo(names($scene.pickRect("-1 -1", "1 1")));
echo(names($scene.pickRect("1 1", "-1 -1")));
echo(names($scene.pickRect(1, 1, -1, -1, 1)));
echo(names($scene.pickRect("1 1 -1")));
echo(names($scene.pickRadius("1 2", 8)));
echo(names($scene.pickRadius(1, 2, 8, 2)));
echo(names($scene.pickRadius("1 2", 0)));
echo(names($scene.pickRadius("1 2 3", 1)));
echo(names($scene.pickRadius("30 30", 1)));
echo(names($scene.pickRadius("1 2", 1, -1, -1, 0, noGraphObject)));

echo("-- force");
$scene.setConstantForcePolar(0, 5);
echo($scene.getConstantForce());
$scene.setConstantForcePolar(360, 5);
echo($scene.getConstantForce());
$scene.setConstantForcePolar(90, 5);
%force = $scene.getConstantForce();
echo(getWord(%force, 0) SPC (mAbs(getWord(%force, 1)) < 0.00001));
$scene.setConstantForcePolar(450, 5);
%force = $scene.getConstantForce();
echo(getWord(%force, 0) SPC (mAbs(getWord(%force, 1)) < 0.00001));
$scene.setConstantForce("3 4");
echo($scene.getConstantForce());
$scene.setConstantForce(5);
echo($scene.getConstantForce());
$scene.stopConstantForce();
echo($scene.getConstantForce());

echo("-- debug modes");
$scene.setDebugOn("0 8 2");
echo($scene.getDebugOn(0) SPC $scene.getDebugOn(1) SPC $scene.getDebugOn(2) SPC $scene.getDebugOn(32) SPC
     $scene.getDebugOn(-1) SPC $scene.DebugRendering);
$scene.setDebugOn(1, 7, -1);
echo($scene.DebugRendering);
$scene.setDebugOff("0 1 9");
echo($scene.DebugRendering);
$scene.setDebugOff(2, 7);
echo($scene.DebugRendering);
$scene.setDebugOn("");
$scene.setDebugOff("");

echo("-- draw order");
echo($scene.setLayerDrawOrder(PickA, "SIDEWAYS"));
echo($scene.setLayerDrawOrder(noGraphObject, "FRONT"));
echo($scene.setSceneDrawOrder(PickA, "SIDEWAYS"));
echo($scene.setSceneDrawOrder(noGraphObject, "back"));
echo($scene.setLayerDrawOrder(PickA, "front") SPC names($scene.pickPoint("1 2")));
echo($scene.setSceneDrawOrder(PickA, "Back") SPC names($scene.pickPoint("1 2")));

echo("-- membership");
$scene.addToScene(noGraphObject);
$scene.removeFromScene(noGraphObject);
$pref::K2D::warnSceneOccupancy = true;
$scene.removeFromScene(noGraphObject);
$scene.removeFromScene(TheScene);
$pref::K2D::warnSceneOccupancy = false;
$scene.removeFromScene(PickB);
echo("removed:" SPC $scene.getSceneObjectCount() - %base SPC isObject(PickB));
$scene.addToScene(PickB);

echo("-- pause and time");
$scene.setScenePause(1);
echo($scene.getScenePause() SPC $scene.getSceneTime());
$scene.setScenePause(0);
echo($scene.getScenePause());

echo("-- clearing");
$scene.clearScene(false);
echo($scene.getSceneObjectCount() SPC isObject(PickA) SPC isObject(PickB) SPC $scene.getGlobalTileMap());
$scene.addToScene(PickA);
$scene.addToScene(PickB);
$scene.clearScene();
echo($scene.getSceneObjectCount() SPC isObject(PickA) SPC isObject(PickB));
echo("empty list [" @ $scene.getSceneObjectList() @ "]");

echo("-- initialising");
$fresh = new k2dSceneGraph();
%tileMap = $fresh.getGlobalTileMap();
$fresh.addToScene(new k2dSceneObject(InitA));
$fresh.initialise(0, 0, 1, 1);
echo($fresh.getSceneObjectCount() SPC isObject(InitA) SPC isObject(%tileMap));
$fresh.initialise(32, 16, false, false);
echo($fresh.getSceneObjectCount() SPC isObject(InitA) SPC isObject(%tileMap) SPC $fresh.getGlobalTileMap());
$fresh.delete();

echo("-- files");
box(FileA, 0).setPosition(3, 4);
box(FileB, 3);
%first = $Test::ScratchDir @ "/first.scene";
%second = $Test::ScratchDir @ "/second.scene";
echo($scene.saveScene(%first));
$loaded = new k2dSceneGraph();
echo($loaded.loadScene(%first) SPC $loaded.getSceneObjectCount());
echo($loaded.saveScene(%second));
echo("same bytes:" SPC (getFileCRC(%first) == getFileCRC(%second) && fileSize(%first) == fileSize(%second)) SPC
     (fileSize(%first) > 0));
echo($scene.saveScene("/nowhere/at/all.scene"));
$loaded.delete();
$scene.delete();
