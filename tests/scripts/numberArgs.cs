// Whole numbers passed as arguments (an integer local, or a whole float
// result) reach a script callee as numbers; every other reader of the
// arguments sees the same texts as ever: natives, parameters named with "$",
// tracing, object look-ups that fail, object creation and components.
function numArgShow(%a, %b, %c)
{
   return "<" @ %a @ "|" @ %b @ "|" @ %c @ ">";
}

function numArgGlobal($numArgG, %b)
{
   return $numArgG + %b;
}

function numArgInside()
{
   %i = 42;
   %n = -16777215;
   %big = 16777216;
   %f = 2.5;
   // Natives read every argument's text.
   echo("native " @ strlen(%n) SPC strlen(%i * 1000) SPC strlen(%big) SPC strlen(%f * 4));
   echo("words", %i, " ", %n, " ", %i - 50, " ", %f * 2, " ", -0 * 1);
   // A native's arguments around a script call whose own arguments are numbers.
   echo("nested ", %i, " ", numArgShow(%i + 1, %n, %f * 4), " ", %i * 2);
   // Script callees see the same texts.
   echo("script " @ numArgShow(%i, %n - 1, %big));
   // A parameter named with "$" reads its argument's text.
   echo("global " @ numArgGlobal(%i, 1) SPC $numArgG);
   // Object look-ups that find nothing name the number's text.
   %neg = -5;
   %neg.numArgNoSuchMethod(%i);
   %gone = 999999;
   %gone.numArgNoSuchMethod(%i);
   // More arguments than parameters.
   echo("extra " @ numArgShow(1, 2, 3, %i, %n));
   // Object creation reads its arguments' texts.
   %o = new ScriptObject("NumArgObject" @ %i);
   echo("created " @ %o.getName());
   %o.delete();
   %p = new ScriptObject(%i);
   echo("numbered " @ isObject(%p) SPC %p.getName());
   if (isObject(%p))
      %p.delete();
}
numArgInside();

// Tracing prints the argument texts.
function numArgTraced(%x)
{
   return numArgShow(%x, %x * 2, -%x);
}
trace(true);
%t = numArgTraced(7);
trace(false);
echo("traced " @ %t);
