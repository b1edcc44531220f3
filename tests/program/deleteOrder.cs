// What a deletion runs, in order, and what the objects read during it and
// after it: a plain object, a group whose members were made and added in
// different orders, awake controls holding controls, and an object deleting
// itself from a callback its scene runs during a tick.
$pref::Video::allowOpenGL = true;
createCanvas("t");
new GuiControlProfile(P) { modal = true; canKeyFocus = 1; fontType = "DejaVu Sans"; fontSize = 12; };
new GuiControl(Screen) { profile = P; extent = "480 480"; };
Canvas.setContent(Screen);

function Probe::onRemove(%this)
{
   echo("  onRemove" SPC %this.getName() SPC "isObject" SPC isObject(%this) SPC "field" SPC %this.tag
        SPC "group" SPC (isObject(%this.getGroup()) ? %this.getGroup().getName() : "none")
        SPC "holder" SPC isObject(Holder));
}

// A plain object.
echo("plain");
new ScriptObject(Plain) { class = Probe; tag = "p"; };
Plain.delete();
echo("  after" SPC isObject(Plain));

// A group whose members' ids and places differ.
echo("group");
new ScriptObject(M1) { class = Probe; tag = "m1"; };
new ScriptObject(M2) { class = Probe; tag = "m2"; };
new ScriptObject(M3) { class = Probe; tag = "m3"; };
new SimGroup(Holder) { class = Probe; tag = "g"; };
Holder.add(M3);
Holder.add(M1);
Holder.add(M2);
Holder.delete();
echo("  after" SPC isObject(Holder) SPC isObject(M1) SPC isObject(M2) SPC isObject(M3));

// Awake controls holding controls.
function Ctl::onRemove(%this)
{
   echo("  onRemove" SPC %this.getName() SPC "isObject" SPC isObject(%this) SPC "awake" SPC %this.isAwake()
        SPC "children" SPC %this.getCount() SPC "parent" SPC isObject(%this.getParent()));
}
function Ctl::onSleep(%this)
{
   echo("  onSleep" SPC %this.getName());
}
function Ctl::onChildRemoved(%this, %child)
{
   echo("  onChildRemoved" SPC %this.getName());
}
echo("controls");
new GuiControl(Outer) { profile = P; class = Ctl; };
new GuiControl(InnerB) { profile = P; class = Ctl; };
new GuiControl(InnerA) { profile = P; class = Ctl; };
new GuiControl(Leaf) { profile = P; class = Ctl; };
Screen.add(Outer);
Outer.add(InnerA);
Outer.add(InnerB);
InnerA.add(Leaf);
Outer.delete();
echo("  after" SPC isObject(Outer) SPC isObject(InnerA) SPC isObject(InnerB) SPC isObject(Leaf));

// A scene deleting itself from the callback of its own tick: one of the two
// rows whose result the object system's rule changes (the scene was held
// until its tick returned, still registered after delete()).
new k2dSceneGraph(Scene) { UseUpdateCallback = true; };
new k2dSceneWindow(View) { profile = P; extent = "480 480"; };
Screen.add(View);
View.setSceneGraph(Scene);
// The same for an object of the scene deleting itself from its update
// callback, which the scene runs while it ticks the object.
$s = new k2dStaticSprite(Updater) { scenegraph = Scene; };
Updater.enableUpdateCallback();
function Updater::onUpdate(%this)
{
   echo("object update");
   %this.delete();
   echo("  after delete in the update" SPC isObject(%this) SPC isObject(Updater));
}
function Scene::onUpdateSceneTick(%this)
{
   echo("scene tick" SPC isObject(Updater));
   %this.delete();
   echo("  after delete in the tick" SPC isObject(%this) SPC isObject(Scene));
   schedule(100, 0, finish);
}
function finish()
{
   echo("  next pass" SPC isObject(Scene) SPC View.getSceneGraph());
   quit();
}
