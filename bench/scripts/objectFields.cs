// 100k script objects made with two fields, a field read from each, and
// deleted again.
function run()
{
   %sum = 0;
   for (%i = 0; %i < 100000; %i++)
   {
      %o = new ScriptObject() { a = %i; b = "x"; };
      %sum = (%sum + %o.a) % 997;
      %o.delete();
   }
   return %sum;
}
