// 1M method calls on a ScriptObject, each reading and writing a field.
$fieldsBench = new ScriptObject(FieldCounter) { count = 0; };

function FieldCounter::bump(%this, %x)
{
   %this.count = %this.count + %x;
   return %this.count;
}

function run()
{
   %o = $fieldsBench;
   %o.count = 0;
   for (%i = 0; %i < 1000000; %i++)
      %o.bump(1);
   return %o.count;
}
