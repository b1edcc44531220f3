// Objects: creation with fields, methods through the object's namespaces,
// field access with x/y/z components, groups and internal names.
new SimObject(Thing)
{
   color = "red";
   size = 3;
   pos = "1 2 3";
   list[0] = "zero";
   list[1] = "one";
};
echo(Thing.color SPC Thing.size SPC Thing.list[0] SPC Thing.list[1]);
echo(Thing.pos.x SPC Thing.pos.y SPC Thing.pos.z);
echo("[" @ Thing.missing @ "]");
Thing.pos.z = 9;
echo(Thing.pos);
// A component of a literal or a call result is that text's, whatever object
// and field an earlier statement selected.
echo("7 8 9".y);
function triple() { return "4 5 6"; }
echo(triple().z);
Thing.pos.y += 0.5;
echo(Thing.pos);
Thing.size++;
Thing.size *= 2;
echo(Thing.size);
Thing.list[2] = "two";
echo(Thing.list2);
%name = "Thing";
echo(%name.color);
%name.color = "blue";
echo(Thing.color);

function Thing::describe(%this, %prefix)
{
   return %prefix @ %this.color @ " thing of size " @ %this.size;
}
echo(Thing.describe("a "));
%id = new SimObject() { kind = "anonymous"; };
echo(%id > 0);
echo(%id.kind);
%id.kind = "changed";
echo(%id.kind);

// Methods of the native class are found along the chain.
function SimObject::kindOf(%this) { return "simobject " @ %this.kind; }
function Thing::kindOf(%this) { return "thing, then " @ Parent::kindOf(%this); }
echo(%id.kindOf());
echo(Thing.kindOf());

// Sub-objects join the group they are declared in.
new SimGroup(Box)
{
   new SimObject([first]) { n = 1; };
   new SimGroup(Inner)
   {
      new SimObject([deep]) { n = 2; };
   };
};
echo(Box->first.n);
echo("[" @ Box->deep.n @ "]");
echo(Box-->deep.n);
echo(Inner.deep SPC "|" SPC Box-->nothing SPC "|" SPC (Box->first > 0));
%missing = Nobody.color;
echo("[" @ %missing @ "]");

// A failed creation yields 0 and skips the body.
%bad = new NoSuchClass(Failed) { x = echo("body ran"); };
echo("bad: " @ %bad);
%parent = new SimGroup(Keep)
{
   new NoSuchClass(Child) {};
   new SimObject(Kept) { v = "kept"; };
};
echo((%parent > 0) SPC Kept.v);

// A call on an object that does not exist.
KvNobodyHere.describe();
