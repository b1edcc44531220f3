// Fields given numbers and read back as numbers and texts, also after the
// value was changed by other means; every read gives what the text gives.
function showField(%o, %name)
{
   echo(%name @ ": [" @ %o.getFieldValue(%name) @ "] int " @ (%o.getFieldValue(%name) | 0) @ " float " @
      (%o.getFieldValue(%name) + 0));
}
function fieldNumbers()
{
   %o = new ScriptObject();
   %i = 0;
   %i++;
   %f = 2.5;
   %big = 16777217;
   %neg = -5;
   %o.a = %i;             // a variable's text
   %o.b = %i + 41;        // a sum's text
   %o.c = %big | 0;       // an integer operation's text
   %o.d = %f;             // not a whole number
   %o.e = %neg;
   %o.f = %big;
   %o.g = 1000000 + %i;   // "%g" of it is not its integer
   %o.h = $fieldNumbersText;
   echo(%o.a + 1 SPC %o.b + 1 SPC %o.c + 1 SPC %o.d + 1 SPC %o.e + 1 SPC %o.f + 1 SPC %o.g + 1 SPC %o.h + 1);
   echo((%o.a | 0) SPC (%o.b | 0) SPC (%o.c | 0) SPC (%o.d | 0) SPC (%o.e | 0) SPC (%o.f | 0) SPC (%o.g | 0) SPC
      (%o.h | 0));
   echo(%o.a @ "," @ %o.b @ "," @ %o.c @ "," @ %o.d @ "," @ %o.e @ "," @ %o.f @ "," @ %o.g @ "," @ %o.h);
   %o.a += 2;
   %o.b *= 2;
   %o.c -= 0.5;
   echo(%o.a + 0 SPC %o.b + 0 SPC %o.c + 0 SPC (%o.c | 0));

   // The same fields changed through other means.
   %o.setFieldValue(a, "7.75");
   %o.b = "12abc";
   %o.c = "";
   %o.e = %f;
   %o.f = %o.f @ "";
   showField(%o, "a");
   showField(%o, "b");
   showField(%o, "c");
   showField(%o, "e");
   showField(%o, "f");
   echo(%o.a + 1 SPC %o.b + 1 SPC %o.c + 1 SPC %o.e + 1 SPC %o.f + 1);
   echo((%o.a | 0) SPC (%o.b | 0) SPC (%o.c | 0) SPC (%o.e | 0) SPC (%o.f | 0));

   // Numbers again, then a text, read in a loop.
   for (%k = 0; %k < 3; %k++)
   {
      %o.n = %k * 3;
      %sum = %sum + %o.n;
      %o.n = %o.n @ "x";
      %sum = %sum + %o.n;
   }
   echo("sum " @ %sum SPC %o.n);

   // A field of another object set from this one's.
   %c = new ScriptObject();
   %c.b = %o.a + 1;
   echo(%c.b + 1 SPC %c.b);
   %c.delete();
   %o.delete();
}
$fieldNumbersText = "007";
fieldNumbers();
fieldNumbers();
