// Literal arguments that are whole numbers reach functions, methods and
// native functions as their own texts; other literals unchanged.
function litShow(%a, %b, %c)
{
   echo("[" @ %a @ "][" @ %b @ "][" @ %c @ "] " @ (%a + 1) SPC (%b | 0) SPC strlen(%c));
}
litShow(1, 22, 333);
litShow("1", "01", "-0");
litShow(-5, 16777215, 16777216);
litShow(" 1", "1 ", "1.0");
litShow(0, -16777215, 99999999);
litShow(7);
echo(7, 8, "09");
echo(strlen(12345) SPC getWord("5 6 7", 1) SPC getSubStr("abcdef", 2, 3));
function LitCounter::add(%this, %n, %m)
{
   %this.total = %this.total + %n - %m;
   return %this.total;
}
%o = new ScriptObject() { class = LitCounter; total = 0; };
for (%i = 0; %i < 3; %i++)
   echo(%o.add(5, 1) SPC %o.add(-2, 0) SPC %o.add("3", "x"));
echo(%o.call("add", 10, 20) SPC %o.total);
%o.delete();
function litRecurse(%n, %text)
{
   if (%n <= 0)
      return %text;
   return litRecurse(%n - 1, %text @ %n);
}
echo(litRecurse(4, 0) SPC litRecurse(2, "x"));
