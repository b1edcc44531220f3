// 100k objects created, a field read from each, and deleted again.
function run()
{
   %sum = 0;
   for (%i = 0; %i < 100000; %i++)
   {
      %o = new ScriptObject() { value = %i; };
      %sum = (%sum + %o.value) % 997;
      %o.delete();
   }
   return %sum;
}
