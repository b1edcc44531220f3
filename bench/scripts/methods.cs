// 1M method calls on an object.
$counter = new SimObject(Counter);

function Counter::bump(%this, %x)
{
   return %x + 1;
}

function run()
{
   %obj = $counter;
   %v = 0;
   for (%i = 0; %i < 1000000; %i++)
      %v = %obj.bump(%v);
   return %v;
}
