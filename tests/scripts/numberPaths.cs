// Numbers met by the interpreter's fused paths: a constant against a
// variable in comparisons and arithmetic, numbers made into arguments and
// results, and call results read as numbers. Every text stays what the
// plain instructions make.
function numPathsShow(%a, %b)
{
   return "<" @ %a @ "|" @ %b @ ">";
}

function numPathsHalf(%x)
{
   return %x / 2;
}

function numPathsText(%x)
{
   return "t" @ %x;
}

function numPathsNothing(%x)
{
   // No return: the call's result is the last text made.
   %unused = numPathsText(%x) + 1;
}

function numPathsCompare(%v)
{
   %r = "";
   if (%v < 2) %r = %r @ "lt ";
   if (%v <= 2) %r = %r @ "le ";
   if (%v > 2) %r = %r @ "gt ";
   if (%v >= 2) %r = %r @ "ge ";
   if (%v == 2) %r = %r @ "eq ";
   if (%v != 2) %r = %r @ "ne ";
   if (!(%v < 2)) %r = %r @ "!lt ";
   if (!(%v == 2)) %r = %r @ "!eq ";
   %r = %r @ (%v - 1) SPC (%v + 0.5) SPC (%v * 3) SPC (%v / 4);
   return %r;
}

function numPathsLoop(%n)
{
   %s = 0;
   for (%i = 0; %i < %n; %i++)
      %s = %s + numPathsHalf(%i) * 2;
   while (%n > 0.5)
      %n = %n - 1;
   return %s SPC %n;
}

// Constants against variables of every kind.
%list = "1 2 3 -7 2.0 abc 1e3";
for (%k = 0; %k < getWordCount(%list); %k++)
   echo(numPathsCompare(getWord(%list, %k)));
echo(numPathsCompare(%undefinedHere));

// Numbers made into arguments and results keep their texts.
echo(numPathsShow(1 / 4, 10 - 0.5) @ numPathsShow(3 * 2, -0.0) @ numPathsShow(1e7, 1 / 3));
echo(numPathsHalf(5) SPC numPathsHalf(4) SPC numPathsHalf(1000001) SPC numPathsHalf("x"));

// Results read as numbers, integers and texts; a function without a
// return gives the last text it made, here a result it read as a number.
echo((numPathsHalf(7) + 1) SPC (numPathsHalf(7) | 0) SPC (numPathsHalf(9) % 3));
echo((numPathsText(4) + 1) SPC (numPathsText(4) @ 1) SPC numPathsNothing(6));
echo(numPathsLoop(10));

// The same inside a function body, whose constants live in its own tables.
function numPathsInside()
{
   %x = 5;
   if (%x > 4.5)
      echo("inside " @ (%x - 0.25) SPC numPathsHalf(%x - 1) SPC (numPathsHalf(%x) * 2));
}
numPathsInside();

// An argument slot once given a number and then a text from elsewhere holds
// the text; ids handed over as numbers or texts find the same object.
function NumPathsThing::who(%this, %n)
{
   return %this.getName() @ ":" @ %n @ ":" @ (%n + 1);
}
%thing = new ScriptObject(NumPathsObj) { class = NumPathsThing; };
%id = %thing.getId();
for (%k = 0; %k < 3; %k++)
{
   echo(numPathsShow(%k, %k * 2) @ numPathsShow("00" @ %k, "-" @ %k) @ numPathsShow(%k @ "", %k - 0.5));
   echo(%id.who(%k) SPC ("" @ %id).who("0" @ %k) SPC %thing.who(-%k));
}
%thing.delete();
