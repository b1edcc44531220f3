// Scene objects driven through their collision, physics, mount, link-point,
// blending and copy methods, with the refusals scripts see.

$scene = new k2dSceneGraph();
$a = new k2dSceneObject(MethodsA);
$b = new k2dSceneObject(MethodsB);
$scene.add($a);
$scene.add($b);

// Collision switches read as they take effect.
$a.setCollisionActive(true, true);
$a.setCollisionSuppress(true);
echo("active" SPC $a.getCollisionActive() SPC $a.getCollisionSuppress());
$a.setCollisionSuppress(false);
echo("active" SPC $a.getCollisionActive());
echo("masks" SPC $a.getCollisionMasks());
$a.setCollisionGroups("0 3 31");
echo("groups" SPC $a.getCollisionGroups());
$a.setCollisionGroups(0, 3, 40);
echo("groups" SPC $a.getCollisionGroups());
$a.setCollisionMasks(5);
echo("masks" SPC $a.getCollisionMasks());
echo("modes" SPC $a.getCollisionDetection() SPC $a.getCollisionResponse() SPC $a.getCollisionMaxIterations());
$a.setCollisionDetection("circle");
$a.setCollisionDetection("sphere");
echo("detection" SPC $a.getCollisionDetection());
$a.setCollisionPolyCustom(3, "0 -1 1 1 -1 1");
echo("poly" SPC $a.getCollisionPolyCount() SPC $a.getCollisionPoly());
$a.setCollisionPolyCustom(65, "0 -1 1 1 -1 1");
$a.setCollisionPolyCustom(3, "0 -1", "1");
$a.setCollisionPolyCustom();

// Physics: polar velocities, targets, forces and the body.
$a.setCollisionPolyPrimitive(4);
$a.setSize(20, 10);
echo("mass" SPC $a.getMass() SPC $a.getInertialMoment());
$a.setLinearVelocityPolar(0, 10);
echo("velocity" SPC $a.getLinearVelocity());
$a.setLinearVelocity(10, 0);
echo("polar" SPC $a.getLinearVelocityPolar());
$a.setAtRest();
$a.setImpulseForce("1 2", true);
echo("impulse" SPC $a.getLinearVelocity());
$a.setImpulseForce("1 2", true, false);
$a.setAtRest();
$a.moveTo("10 20");
$a.moveTo(0, 0, 5);
echo("moveTo self" SPC $a.getLinearVelocity());
$a.rotateTo(90, -30);
echo("rotateTo" SPC $a.getAngularVelocity());
$a.setForwardSpeed(-5);
$a.setImmovable();
echo("immovable" SPC $a.getImmovable());
$a.setLinearVelocity("1");
$a.setDensity(-1);
$a.setRestitution(2);
$a.setDamping(-1);

// Mounts and link points.
$a.setImmovable(false);
$a.setSize(10, 10);
$a.setPosition(0, 0);
echo("mount" SPC $b.mount(MethodsA, "2 3") SPC $b.getPosition());
echo("mount" SPC $b.mount(MethodsA, "2"));
echo("mount" SPC $b.mount(NoSuchParent));
$b.dismount();
$b.setMountForce(5);
echo("unmounted force" SPC $b.getMountForce());
echo("link" SPC $a.addLinkPoint("1 1") SPC $a.addLinkPoint(1, 1) SPC $a.addLinkPoint("1 2 3"));
echo("link" SPC $b.mountToLinkpoint(MethodsA, 1) SPC $b.mountToLinkpoint(MethodsA, 1));
$b.mountToLinkpoint(MethodsA, 9);
echo("children" SPC ($a.getAllMountedChildren() $= ($b.getId() @ " ")) SPC $a.getAllLinkpointIDs());
echo("missing link" SPC $a.getLinkPoint(9));

// Blending and debug overlays.
echo("blending" SPC $a.getBlending());
$a.setBlending(true, "ONE", "BOGUS");
echo("blending" SPC $a.getBlending());
$a.setSrcBlendFactor("nope");
echo("src [" @ $a.getSrcBlendFactor() @ "]");
$a.setBlendColour(1, 0, 0);
echo("colour" SPC $a.getBlendColour());
$a.setBlendColor(1, 0);
$a.setBlendColour("1 0");
$a.setDebugOn("0 1 9");
$a.setDebugOn("0 1 2 3 4 5 6 7 0");

// Copies and configuration.
$c = $a.clone();
echo("clone" SPC ($c.getSceneGraph() == $scene.getId()) SPC $c.getSize() SPC $c.getLayer());
$loose = new k2dSceneObject();
echo("loose clone" SPC $loose.clone());
echo("copy" SPC $loose.copy(NoSuchObject));
datablock k2dSceneObjectDatablock(MethodsConfig) { Layer = 3; };
$loose.setConfigDatablock(MethodsConfig);
echo("config" SPC $loose.getConfigDatablock() SPC $loose.getLayer());
$loose.setConfigDatablock("none");
echo("config [" @ $loose.getConfigDatablock() @ "]");
setDefaultSceneObjectDatablock(new ScriptObject());
echo("behavior" SPC $a.behavior("nothing"));
$a.attachGui(NoSuchControl, NoSuchWindow);

// Iteration counts are stored as given (the stepping loop bounds its own rounds).
$a.setCollisionMaxIterations(0);
echo("iterations" SPC $a.getCollisionMaxIterations());
$a.setCollisionMaxIterations(-1);
echo("iterations" SPC $a.getCollisionMaxIterations());

$loose.delete();
$scene.delete();
