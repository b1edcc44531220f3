// One call site meeting changed definitions, packages, classes and objects
// must reach what is current at each call.
function callSiteTarget(%x)
{
   return "first " @ %x;
}

function callSiteRun(%x)
{
   return callSiteTarget(%x);   // the same site every time
}

echo(callSiteRun(1));
eval("function callSiteTarget(%x) { return \"second \" @ %x; }");
echo(callSiteRun(2));

package CallSitePackage
{
   function callSiteTarget(%x)
   {
      return "packaged " @ %x @ " / " @ Parent::callSiteTarget(%x);
   }
};
activatePackage(CallSitePackage);
echo(callSiteRun(3));
deactivatePackage(CallSitePackage);
echo(callSiteRun(4));
activatePackage(CallSitePackage);
echo(callSiteRun(5));
deactivatePackage(CallSitePackage);

// A method call site that sees objects of two classes in turn.
function CallSiteA::describe(%this, %n)
{
   return "A" @ %n;
}

function CallSiteB::describe(%this, %n)
{
   return "B" @ %n;
}

%a = new ScriptObject(CallSiteAObject) { class = CallSiteA; };
%b = new ScriptObject(CallSiteBObject) { class = CallSiteB; };
%list = %a SPC %b SPC %a SPC %b;
%text = "";
for (%i = 0; %i < 4; %i++)
   %text = %text @ getWord(%list, %i).describe(%i) @ " ";
echo(%text);

// The method redefined between two calls from one site.
for (%i = 0; %i < 2; %i++)
{
   echo(%a.describe(%i));
   eval("function CallSiteA::describe(%this, %n) { return \"A again \" @ %n; }");
}

// A callee that deletes its own object, then goes on and returns.
function CallSiteA::selfDestruct(%this, %tag)
{
   %id = %this.getId();
   %this.delete();
   return %tag @ " " @ isObject(%id) @ " " @ (%this $= %id);
}
%id = %a.getId();
echo(%a.selfDestruct("gone"));
echo(isObject(%id));
echo("[" @ %a.describe(9) @ "]");
%b.delete();

// eval inside a function sees and changes that function's locals.
function callSiteEval(%x)
{
   %local = %x * 2;
   eval("%local = %local + 1; %made = \"new\" @ %local;");
   return %local SPC %made SPC %x;
}
echo(callSiteEval(5));
echo(callSiteEval(7));

// A native sees the texts it always saw for numbers handed over.
function callSiteNative(%i, %f, %t)
{
   return strlen(%i) SPC %i SPC %f SPC %t SPC getWordCount(%i SPC %f SPC %t);
}
echo(callSiteNative(1 + 2, 1 / 4, "x" @ 3));
echo(callSiteNative(7 / 7, 2.5 * 2, 1e7));
echo(callSiteNative(-0, 1000000 * 3, 1 / 3));
echo(strlen(10 / 4) SPC strlen(6 / 3) SPC mFloor(2.75) SPC (3 @ 4) + 1);

// Recursion keeps each level's locals apart.
function callSiteCount(%n)
{
   %mine = %n;
   if (%n <= 0)
      return 0;
   %below = callSiteCount(%n - 1);
   return %below + 1 + (%mine - %n);
}
echo(callSiteCount(50));
echo(callSiteRun("after"));

// A method found through a class link, then defined nearer: the same site
// finds the nearer one; with the link gone it finds none.
function CallSiteBase::hello(%this)
{
   return "base";
}
%linked = new ScriptObject() { class = CallSiteLeaf; superClass = CallSiteBase; };
for (%i = 0; %i < 3; %i++)
{
   echo(%linked.hello());
   if (%i == 0)
      eval("function CallSiteLeaf::hello(%this) { return \"leaf \" @ Parent::hello(%this); }");
   if (%i == 1)
      eval("function CallSiteLeaf::hello(%this) { return \"leaf again\"; }");
}
%linked.delete();

// A function that only a package defines, from one site as the package
// comes and goes.
package CallSiteOnlyPackage
{
   function callSiteInPackage()
   {
      return "in package";
   }
};
function callSiteTry()
{
   return "[" @ callSiteInPackage() @ "]";
}
echo(callSiteTry());
activatePackage(CallSiteOnlyPackage);
echo(callSiteTry());
deactivatePackage(CallSiteOnlyPackage);
echo(callSiteTry());

// Recursion on and on ends the run with one error.
function callSiteDeep(%n)
{
   return callSiteDeep(%n + 1) + 1;
}
echo("[" @ callSiteDeep(0) @ "]");
echo("not reached");
