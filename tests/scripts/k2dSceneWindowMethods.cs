// Scene windows driven from script: the defaults, current and target
// areas and positions in every form, moves and their undo, the camera
// mount, view limits, shakes, render lists and masks, the mouse switches
// and filters, the hidden object and the attached scene.

$scene = new k2dSceneGraph(SG);
$window = new k2dSceneWindow();
$window.resize(10, 20, 300, 200);

echo("-- defaults");
echo($window.getCurrentCameraArea());
echo($window.getCurrentCameraSize() SPC "/" SPC $window.getCurrentCameraPosition() SPC "/" SPC
     $window.getCurrentCameraZoom());
echo($window.getWindowExtents());
echo($window.getUseWindowMouseEvents() SPC $window.getUseObjectMouseEvents() SPC $window.getRenderGroupMask() SPC
     $window.getRenderLayerMask() SPC $window.getLockMouse() SPC $window.getIsCameraMoving() SPC
     $window.getIsCameraMounted() SPC $window.getDontRenderObject() SPC "[" @ $window.getSceneGraph() @ "]");

echo("-- scene");
$window.setSceneGraph(SG);
echo($window.getSceneGraph() == $scene.getId());
$window.setSceneGraph(noWindowObject);
echo($window.getSceneGraph() == $scene.getId());
$window.setSceneGraph();
echo("[" @ $window.getSceneGraph() @ "]");
$window.setSceneGraph($scene);
$window.resetSceneGraph();
echo("[" @ $window.getSceneGraph() @ "]");
$window.setSceneGraph($scene);

echo("-- areas");
$window.setCurrentCameraArea("0 0", "10 10");
echo($window.getCurrentCameraSize());
$window.setCurrentCameraArea("10 10 0 0");
echo($window.getCurrentCameraArea());
$window.setCurrentCameraArea(10, 0, 0, 10);
echo($window.getCurrentCameraArea());
$window.setTargetCameraArea("0 0", "10 10");
$window.startCameraMove(0);
echo($window.getCurrentCameraSize());
$window.setTargetCameraArea("10 10 0 0");
$window.startCameraMove(0);
echo($window.getCurrentCameraArea());
$window.setTargetCameraArea(0, 0, 10, 10);
$window.startCameraMove(0);
echo($window.getCurrentCameraArea());
$window.setCurrentCameraArea(1, 2, 3, 4, 5);
$window.setTargetCameraArea("1 2 3");
$window.setCurrentCameraArea("1 2", 3);
$window.setViewLimitOn(1, 2, 3);
echo($window.getCurrentCameraArea());

echo("-- positions");
$window.setCurrentCameraArea("0 0 10 10");
$window.setCurrentCameraPosition("20 5");
echo($window.getCurrentCameraArea());
$window.setCurrentCameraPosition(0, 0);
echo($window.getCurrentCameraArea());
$window.setCurrentCameraPosition("0 0 4 2");
echo($window.getCurrentCameraArea());
$window.setCurrentCameraPosition("1 1", "2 4");
echo($window.getCurrentCameraArea());
$window.setCurrentCameraPosition(0, 0, 10, 10);
echo($window.getCurrentCameraArea());
$window.setCurrentCameraPosition("1 2 3");
$window.setCurrentCameraPosition(1, 2, 3);
$window.setTargetCameraPosition(1, 2, 3, 4, 5);
$window.setTargetCameraPosition("30 40");
$window.startCameraMove(0);
echo($window.getCurrentCameraArea());
$window.setCurrentCameraZoom(2);
echo($window.getCurrentCameraZoom());
$window.setTargetCameraZoom(4);
$window.completeCameraMove();
echo($window.getCurrentCameraZoom());
$window.startCameraMove(0);
echo($window.getCurrentCameraZoom());
$window.setCurrentCameraZoom(1);

echo("-- moves and undo");
$window.setCurrentCameraArea("0 0 10 10");
$window.setTargetCameraPosition("100 100");
$window.startCameraMove(0);
$window.undoCameraMove(0);
echo($window.getCurrentCameraArea());
$window.setCameraInterpolationTime(1);
$window.setTargetCameraPosition("200 200");
$window.startCameraMove();
echo($window.getIsCameraMoving());
$window.completeCameraMove();
echo($window.getIsCameraMoving() SPC $window.getCurrentCameraPosition());
$window.undoCameraMove(0);
echo($window.getIsCameraMoving() SPC $window.getCurrentCameraPosition());
$window.undoCameraMove(0.5);
echo($window.getIsCameraMoving());
$window.stopCameraMove();
echo($window.getIsCameraMoving());

echo("-- mount");
$target = new k2dSceneObject(Target);
$scene.addToScene($target);
$target.setPosition(40, 30);
$window.setCurrentCameraArea("0 0 10 10");
$window.mount(Target);
echo($window.getIsCameraMounted() SPC $window.getCurrentCameraPosition());
$window.setCurrentCameraArea("0 0 10 10");
$window.setTargetCameraArea("0 0 10 10");
$window.setCurrentCameraPosition("1 1");
$window.setTargetCameraPosition("1 1");
$window.dismount();
echo($window.getIsCameraMounted());
$window.mount(noWindowObject);
$window.mount(Target, "2");
$window.mount(Target, "1 2 3");
echo($window.getIsCameraMounted());
$window.mount(Target, 0, 0, 0, false);
echo($window.getIsCameraMounted() SPC $window.getCurrentCameraPosition());
$window.dismount();

echo("-- limits and shake");
$window.setCurrentCameraArea("0 0 100 10");
$window.setViewLimitOn("40 0", "0 40");
// A view wider than the limit is centred on it (the view is calculated when
// the pointer is read).
$window.getMousePosition();
echo($window.getWorldPoint("0 0"));
$window.setViewLimitOff();
$window.startCameraShake(5, 1);
$window.startCameraShake(0, 0);
$window.stopCameraShake();

echo("-- lists and masks");
$window.setRenderLayers("0 1 40");
echo($window.getRenderLayerMask());
$window.setRenderGroups(0, 31);
echo($window.getRenderGroupMask());
$window.setRenderGroups("");
$window.setRenderLayers("");
echo($window.getRenderGroupMask() SPC $window.getRenderLayerMask());
$window.setRenderGroups(-1, 2);
echo($window.getRenderGroupMask());
$window.setRenderMasks(5);
echo($window.getRenderLayerMask() SPC $window.getRenderGroupMask());
$window.setRenderMasks(6, 9);
echo($window.getRenderLayerMask() SPC $window.getRenderGroupMask());
$window.setObjectMouseEventGroupFilter("1 32");
$window.setObjectMouseEventLayerFilter(2, 3, 99);
$window.setObjectMouseEventGroupFilter("");
$window.setObjectMouseEventLayerFilter("");
$window.setObjectMouseEventInvisibleFilter(true);
$window.setObjectMouseEventFilter(3, 4);

echo("-- switches");
echo($window.setDontRenderObject(Target) SPC ($window.getDontRenderObject() == $target.getId()));
echo($window.setDontRenderObject(noWindowObject) SPC $window.getDontRenderObject());
$window.setUseWindowMouseEvents(false);
$window.setUseObjectMouseEvents(true);
$window.setLockMouse(true);
echo($window.getUseWindowMouseEvents() SPC $window.getUseObjectMouseEvents() SPC $window.getLockMouse());
$window.setCameraInterpolationMode("linear");
$window.setCameraInterpolationMode("Linear2");
echo("[" @ $window.getMousePosition() @ "]");

$window.delete();
$scene.delete();
