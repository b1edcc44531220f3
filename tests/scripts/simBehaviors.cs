// Behaviour templates, instances and the components that carry them.
new BehaviorTemplate(Mover)
{
   friendlyName = "Moves Things";
   behaviorType = "Movement";
   description = "Moves the owner";
};
Mover.addBehaviorField(speed, "How fast", float, 10);
Mover.addBehaviorField(Speed, "Ignored", int, 99);
Mover.addBehaviorField(label, "A label", "default");
Mover.addBehaviorField(style, "Style", enum, "fast", "fast\tslow");
echo(Mover.getBehaviorFieldCount());
echo(strreplace(Mover.getBehaviorField(0), "\t", "|"));
echo("[" @ Mover.getBehaviorField(3) @ "]");
echo("[" @ strreplace(Mover.getBehaviorField(1), "\t", "|") @ "][" @ Mover.getBehaviorFieldUserData(1) @ "]");
echo(strreplace(Mover.getBehaviorFieldUserData(2), "\t", "|") SPC Mover.getBehaviorFieldDescription(0));
echo("[" @ Mover.getBehaviorFieldDescription(7) @ "]");
echo(Mover.friendlyName SPC Mover.behaviorType SPC Mover.description);
echo(BehaviorSet.isMember(Mover));

%inst = Mover.createInstance();
echo(isObject(%inst) SPC %inst.speed SPC "[" @ %inst.label @ "]" SPC %inst.style SPC %inst.getGroup());
echo(%inst.template SPC "[" @ %inst.Owner @ "]");
// The instance's chain is its template's: getTemplateName is not on it.
echo("[" @ %inst.getTemplateName() @ "]");

function Mover::onBehaviorAdd(%this) { echo("onBehaviorAdd" SPC %this.template SPC (%this.Owner $= "" ? "-" : %this.Owner.getName())); }
function Mover::onBehaviorRemove(%this) { echo("onBehaviorRemove" SPC %this.template); }
new BehaviorComponent(Carrier);
echo(Carrier.addBehavior(%inst) SPC Carrier.getBehaviorCount() SPC (%inst.Owner $= "Carrier"));
echo(Carrier.addBehavior(%inst) SPC Carrier.getBehaviorCount());
echo(Carrier.addBehavior(0) SPC Carrier.addBehavior(Carrier));

new BehaviorTemplate(Jumper);
Jumper.addBehaviorField(height, "How high", float, 2);
%jump = Jumper.createInstance();
Carrier.addBehavior(%jump);
echo((Carrier.getBehaviorByIndex(0) == %inst) SPC (Carrier.getBehaviorByIndex(1) == %jump) SPC Carrier.getBehaviorByIndex(2));
echo((Carrier.getBehavior("MOVER") == %inst) SPC (Carrier.getBehavior("jumper") == %jump) SPC Carrier.getBehavior("None"));
// Reordering: to the front, to the end, past the end.
echo(Carrier.reOrder(%jump, 0) SPC (Carrier.getBehaviorByIndex(0) == %jump));
echo(Carrier.reOrder(%jump, 2) SPC (Carrier.getBehaviorByIndex(1) == %jump));
echo(Carrier.reOrder(%jump, 3) SPC Carrier.reOrder(%jump, -1) SPC Carrier.reOrder(0, 0));
echo(Carrier.reOrder(%jump) SPC (Carrier.getBehaviorByIndex(0) == %jump));

// "delete" is never offered to behaviours.
function Mover::DELETE(%this) { echo("never"); }
new BehaviorComponent(DoomedHolder);
%doomedInst = Mover.createInstance();
DoomedHolder.addBehavior(%doomedInst);
DoomedHolder.Delete();
echo(isObject(DoomedHolder) SPC isObject(%doomedInst));

// Calls on the owner run on the behaviours that define them first.
function Mover::greet(%this, %who) { echo("Mover greets" SPC %who SPC "as" SPC %this.template); return "behaviour"; }
function Carrier::greet(%this, %who) { echo("Carrier greets" SPC %who); return "owner"; }
echo(Carrier.greet("you"));
function Jumper::onlyHere(%this) { echo("onlyHere on" SPC %this.template); return "x"; }
echo("[" @ Carrier.onlyHere() @ "]");
// A behaviour calling its owner does not run the behaviours again.
function Mover::poke(%this) { echo("Mover poke"); %this.Owner.poke(); }
function Carrier::poke(%this) { echo("Carrier poke"); }
Carrier.poke();
Carrier.call("poke");
// An engine call on the owner from inside a behaviour runs the owner's method once.
function Mover::relay(%this) { %this.Owner.call("ping"); }
function Carrier::ping(%this) { echo("Carrier ping"); }
Carrier.relay();
// A native method reached through the behaviour's chain runs there too.
Carrier.setFieldValue("x", 7);
echo(%inst.x SPC %jump.x SPC Carrier.x);
// A template method reached on an instance is refused.
echo(%inst.getBehaviorFieldCount());

// Removing without deleting keeps the instance, its owner still set.
echo(Carrier.removeBehavior(%jump, false) SPC isObject(%jump) SPC %jump.Owner SPC Carrier.getBehaviorCount());
echo(Carrier.removeBehavior(%jump) SPC Carrier.addBehavior(%jump) SPC Carrier.getBehaviorCount());

// Copying the values onto another object.
%inst.speed = 12;
new ScriptObject(Target);
echo(copyBehaviorToComponent(%inst, Target.getId()) SPC Target.speed SPC "[" @ Target.label @ "]" SPC Target.style);
echo(copyBehaviorToComponent(%inst, 999999));
echo(copyBehaviorToComponent(Target.getId(), Target.getId()));
Target.delete();

// Deleting the owner removes and deletes every behaviour.
Carrier.delete();
echo(isObject(%inst) SPC isObject(%jump));

// Delayed adds call "onBehaviorAdd" again later on the sim clock.
new BehaviorComponent(LaterHolder);
%late = Mover.createInstance();
LaterHolder.addBehavior(%late);
LaterHolder.clearBehaviors();
echo(isObject(%late) SPC LaterHolder.getBehaviorCount());
LaterHolder.delete();

// An instance without a template does not route the owner's calls into
// global functions.
function kvGlobalOnly(%a) { echo("global function ran with" SPC %a); }
new BehaviorComponent(BareHolder);
%bare = new BehaviorInstance();
echo(BareHolder.addBehavior(%bare) SPC "[" @ %bare.getTemplateName() @ "]");
BareHolder.kvGlobalOnly(1);
BareHolder.delete();
echo(isObject(%bare));
