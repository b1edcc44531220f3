// Each level of a recursion reads its own locals after the calls below it
// return, whether its newest local is a parameter, one made after the call,
// one made through eval, or the second of two parameters of the same name.
function recursiveFib(%n)
{
   if (%n < 2)
      return %n;
   return recursiveFib(%n - 1) + recursiveFib(%n - 2);
}
echo(recursiveFib(15) SPC recursiveFib(1) SPC recursiveFib(0));

function recursivePair(%n, %k)
{
   %before = %n * 10 + %k;
   if (%n > 0)
      %inner = recursivePair(%n - 1, %k + 1);
   return %n @ ":" @ %k @ ":" @ %before @ (%n > 0 ? "(" @ %inner @ ")" : "");
}
echo(recursivePair(3, 0));

function recursiveAfter(%x)
{
   if (%x > 0)
      %below = recursiveAfter(%x - 1);
   %mine = %x * 2;
   return %x @ "/" @ %mine @ "/" @ %below;
}
echo(recursiveAfter(3));

function recursiveEval(%x)
{
   if (%x > 0)
      eval("%made = recursiveEval(" @ %x - 1 @ ");");
   eval("%seen = %x;");
   return %x @ "<" @ %seen @ ">" @ %made;
}
echo(recursiveEval(3));

function recursiveTwice(%a, %a)
{
   if (%a > 0)
      return %a @ "," @ recursiveTwice(%a - 1, %a - 2);
   return %a;
}
echo(recursiveTwice(9, 3));
