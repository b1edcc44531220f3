// 1M reads of a global variable inside a function.
$step = 7;

function run()
{
   %sum = 0;
   for (%i = 0; %i < 1000000; %i++)
      %sum = (%sum + $step) % 997;
   return %sum;
}
