// Clones of scene objects and the script classes they carry. A clone made
// with the fields is given its source's class and superclass before it
// registers, so registration links it into them: the class's onAdd runs for
// it (and sees the copied fields) and its methods answer. A clone without
// the fields has neither. No script of the clone runs before it is
// registered; it is already in its source's scene when its onAdd runs, and
// hears that it joined once, after that.

new k2dSceneGraph(CloneScene);
new k2dSceneGraph(OtherScene);

function sceneName(%o)
{
   %s = %o.getSceneGraph();
   return isObject(%s) ? %s.getName() : "none";
}

function Shell::onAdd(%this)
{
   echo("  Shell::onAdd" SPC $making SPC "health [" @ %this.health @ "] scene" SPC sceneName(%this));
}
function Shell::onAddToScene(%this, %scene)
{
   echo("  Shell::onAddToScene" SPC $making SPC %scene.getName());
}
function Shell::ping(%this) { return "pong"; }

function CloneOuter::onAdd(%this) { echo("  CloneOuter::onAdd" SPC $making SPC "class" SPC %this.class); }
function CloneOuter::kind(%this) { return "outer"; }
function CloneInner::ping(%this) { return "inner pong"; }

function show(%label, %c)
{
   echo("  " @ %label SPC "made" SPC isObject(%c) SPC "class [" @ %c.class @ "] superclass [" @ %c.superclass @
        "] health [" @ %c.health @ "] scene" SPC sceneName(%c) SPC "ping [" @
        (%c.isMethod("ping") ? %c.ping() : "none") @ "]");
}

echo("sources");
$making = "source";
$source = new k2dSceneObject() { scenegraph = CloneScene; class = Shell; health = 42; };
$layered = new k2dSceneObject() { scenegraph = CloneScene; class = CloneInner; superclass = CloneOuter; };

echo("clone(true)");
$making = "clone";
$c1 = $source.clone(true);
show("clone(true)", $c1);

echo("clone(true) of a class and superclass");
$c2 = $layered.clone(true);
show("layered", $c2);
echo("  kind [" @ $c2.kind() @ "]");

echo("clone(false), clone() and cloneWithBehaviors()");
$c3 = $source.clone(false);
show("clone(false)", $c3);
$c4 = $source.clone();
show("clone()", $c4);
$c5 = $source.cloneWithBehaviors();
show("cloneWithBehaviors()", $c5);

echo("clone(true) while another scene is the default");
$plain = new k2dSceneObject() { scenegraph = CloneScene; health = 7; };
k2dBeginScene(OtherScene);
$c6 = $plain.clone(true);
k2dEndScene();
show("clone(true)", $c6);
echo("  in the other scene" SPC OtherScene.isMember($c6));

echo("the clones gone, the classes still serve their sources");
$c1.delete();
$c2.delete();
$c3.delete();
$c4.delete();
$c5.delete();
$c6.delete();
echo("  source ping [" @ $source.ping() @ "]");
echo("  layered kind [" @ $layered.kind() @ "] ping [" @ $layered.ping() @ "]");
$c7 = $source.clone(true);
show("again", $c7);

CloneScene.delete();
OtherScene.delete();
