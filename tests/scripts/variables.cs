// Local and global variables, arguments, recursion and arrays.
$global = "g";
%top = "top";
function readBoth()
{
   // A local of the same name as a top-level local is the function's own.
   echo("global=" @ $global @ " top=" @ %top);
   %top = "inner";
   $global = "changed";
}
readBoth();
echo("after: global=" @ $global @ " top=" @ %top);

// Missing arguments are empty; extra ones are ignored.
function three(%a, %b, %c)
{
   echo("a=" @ %a @ " b=" @ %b @ " c=" @ %c);
}
three(1, 2, 3);
three(1);
three();
three(1, 2, 3, 4, 5);

// A local starts empty on every call.
function counter()
{
   %count++;
   return %count;
}
echo(counter() SPC counter() SPC counter());

// Each call has its own locals.
function depth(%n)
{
   %mine = "level" @ %n;
   if (%n > 0)
      depth(%n - 1);
   echo(%mine SPC %n);
}
depth(3);

function fact(%n)
{
   if (%n <= 1)
      return 1;
   return %n * fact(%n - 1);
}
echo(fact(10));

function sumTo(%n)
{
   return %n == 0 ? 0 : %n + sumTo(%n - 1);
}
echo(sumTo(100));

// A bare return yields the last text computed at that level.
function bare(%x)
{
   %y = %x @ "!";
   return;
}
echo("[" @ bare("hi") @ "]");
function nothing() {}
echo("[" @ nothing() @ "]");

// Arrays are variables whose names carry the index.
for (%i = 0; %i < 3; %i++)
   $arr[%i] = %i * %i;
echo($arr0 SPC $arr1 SPC $arr[2]);
$grid[1, 2] = "cell";
echo($grid1_2);
%loc["k"] = "v";
echo(%lock);

// Globals are the same everywhere, case-insensitively.
$MixedCase = 5;
echo($mixedcase);
function readGlobal() { return $MIXEDCASE; }
echo(readGlobal());

// A negative number in a variable keeps its sign as an integer.
%x = -5;
echo(%x % 3);
echo(%x | 0);
echo(%x >> 1);
%y = -7.9;
echo(%y | 0);
%hex = 0xFFFFFFFF;
echo(%hex);
echo(%hex + 0);
