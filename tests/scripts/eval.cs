// eval runs text and yields its result; inside a function it sees that
// function's locals.
echo(eval("return 1 + 2;"));
eval("$fromEval = \"set by eval\";");
echo($fromEval);
eval("function evalDefined(%x) { return \"defined \" @ %x; }");
echo(evalDefined(7));

function helper()
{
   %secret = "helper's";
   return "helped";
}
function outer(%arg)
{
   %local = "outer's";
   helper();
   echo(eval("return %local;"));
   echo(eval("return %secret;"));
   echo(eval("return %arg;"));
   eval("%local = \"changed by eval\";");
   echo(%local);
   eval("%created = \"created by eval\";");
   echo(%created);
}
outer("argument");

function nested(%n)
{
   %mine = "nested" @ %n;
   if (%n > 0)
      nested(%n - 1);
   echo(eval("return %mine;"));
}
nested(2);

// Text that does not compile reports its error and yields "".
echo("[" @ eval("return (;") @ "]");
echo("after the failed eval");
