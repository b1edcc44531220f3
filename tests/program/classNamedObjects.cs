// Objects named after a class. A name whose namespace the object's class
// chain already holds (its own class, or a class below it) cannot be linked
// under that chain: the link is refused with the class-link error, the
// object keeps its class's namespace, and method look-ups and the shutdown
// end (they used to circle for ever).
function ScriptObject::hello(%this)
{
   return "hello from" SPC %this.getName() SPC "(" @ %this.getClassName() @ ")";
}

// Named after its own class: the name error, then the refused link.
%a = new SimObject(SimObject);
%o = new ScriptObject();
echo(%o.getId() == %o);
echo(%a.getName() SPC %a.getClassName() SPC %a.isMethod("getId"));

// Named after a class below its own: SimObject would become ScriptObject's
// parent and child at once.
%b = new ScriptObject(SimObject);
echo(%b.hello());
%c = new ScriptObject(ScriptObject);
echo(%c.hello());

// A script class that is a class below the object's own is dropped.
%d = new ScriptObject() { class = "SimObject"; };
echo("class:" SPC %d.class SPC %d.isMethod("hello"));

// A package layer of the name's own namespace is no loop.
package ClassNamedPackage
{
   function Plain::hello(%this)
   {
      return "packaged" SPC Parent::hello(%this);
   }
};
activatePackage(ClassNamedPackage);
%e = new ScriptObject(Plain);
echo(%e.hello());

%a.delete();
%b.delete();
%c.delete();
%d.delete();
%e.delete();
%f = new ScriptObject(SimObject);
echo(%f.hello());
%f.delete();
quit();
