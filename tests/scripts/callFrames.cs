// Every call starts with fresh locals, also when it runs in the frame an
// earlier call left (of the same function or another): parameters get this
// call's arguments and nothing else of the earlier call is seen.
$Con::warnUndefinedVariables = true;
function frameFirstOnly(%a, %first)
{
   if (%first)
      %kept = "from the first call";
   echo(%a @ "/" @ %kept);
}
frameFirstOnly("one", 1);
frameFirstOnly("two", 0);

// Another function with other names, and one whose parameter has the name
// of the earlier call's local.
function frameOtherNames(%b)
{
   echo(%b @ "|" @ %a @ "|" @ %first);
}
frameOtherNames("b");
function frameSetsLocal()
{
   %p = "stale";
   %q = "also stale";
}
function frameTakesP(%p, %q)
{
   echo("[" @ %p @ "][" @ %q @ "]");
}
frameSetsLocal();
frameTakesP();
frameSetsLocal();
frameTakesP("given");

// A text parameter, then none; a number, then a text.
function frameText(%t)
{
   echo("<" @ %t @ ">");
   %t = %t @ "!";
}
frameText("a long text parameter that needs a buffer of its own");
frameText();
frameText(42);
frameText("x");

// More parameters than the call before, and fewer.
function frameMany(%a, %b, %c, %d, %e, %f, %g, %h, %i, %j)
{
   echo(%a @ %b @ %c @ %d @ %e @ %f @ %g @ %h @ %i @ %j);
}
frameMany(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
frameFirstOnly("three", 0);
frameMany(1);
$Con::warnUndefinedVariables = false;
