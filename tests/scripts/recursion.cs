// Deep recursion works; runaway recursion stops the run with an error and
// unwinds every level, the top-level code included.
function down(%n)
{
   if (%n <= 0)
      return 0;
   return 1 + down(%n - 1);
}
echo(down(250));

function forever(%n)
{
   return forever(%n + 1) @ "never";
}
echo("before");
echo("[" @ forever(0) @ "]");
echo("not reached");
