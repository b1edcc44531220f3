// A 10M-iteration numeric loop over locals.
function run()
{
   %sum = 0;
   for (%i = 0; %i < 10000000; %i++)
      %sum = (%sum + %i) % 997;
   return %sum;
}
