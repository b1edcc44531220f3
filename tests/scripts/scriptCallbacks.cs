// Script objects call onAdd and onRemove when their namespace chain has
// them: defined after earlier objects were made without them, in packages
// switched on and off, and for another class in between. (Definitions
// outlive a run, so the first is made for a class no run has used yet.)
function cbMake(%class, %tag)
{
   %o = new ScriptObject() { class = %class; tag = %tag; };
   %o.delete();
}
for (%n = 0; isMethod("CbFresh" @ %n, "onAdd"); %n++)
{
}
%fresh = "CbFresh" @ %n;
cbMake(%fresh, "before");
eval("function " @ %fresh @ "::onAdd(%this) { echo(\"fresh onAdd \" @ %this.tag); }");
cbMake(%fresh, "defined");
cbMake(CbClassB, "other class");
cbMake(%fresh, "again");
package CbAdd
{
   function CbClassA::onAdd(%this)
   {
      echo("A onAdd " @ %this.tag);
   }
};
package CbRemove
{
   function CbClassA::onRemove(%this)
   {
      echo("A onRemove " @ %this.tag);
   }
   function CbClassB::onAdd(%this)
   {
      echo("B onAdd " @ %this.tag);
   }
};
package CbNative
{
   function ScriptObject::onRemove(%this)
   {
      echo("ScriptObject onRemove " @ %this.tag);
   }
};
cbMake(CbClassA, "packages defined, none active");
activatePackage(CbAdd);
cbMake(CbClassA, "add active");
cbMake(CbClassB, "add active");
activatePackage(CbRemove);
cbMake(CbClassA, "both active");
cbMake(CbClassB, "both active");
deactivatePackage(CbRemove);
cbMake(CbClassA, "remove gone");
cbMake(CbClassB, "remove gone");
deactivatePackage(CbAdd);
cbMake(CbClassA, "all gone");
activatePackage(CbNative);
cbMake(CbClassB, "native class");
cbMake("", "no class");
deactivatePackage(CbNative);
cbMake("", "native gone");
