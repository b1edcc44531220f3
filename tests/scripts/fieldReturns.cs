// Functions that return a field's value, read as a text or a number, by a
// script and by native callers; the value stays what it was when the field
// changes afterwards.
function FrHolder::value(%this)
{
   return %this.v;
}
function FrHolder::other(%this)
{
   return %this.w;
}
function frPlain(%o)
{
   return %o.v;
}
%o = new ScriptObject() { class = FrHolder; };
%o.v = 41;
%o.v = %o.v + 1;
%o.w = "text";
%r = %o.value();
%o.v = "changed";
echo(%r SPC %o.value());
%o.v = 5;
%o.v += 2;
echo(%o.value() + 1 SPC %o.value() @ "!" SPC (%o.value() | 0) SPC frPlain(%o) * 2);
%n = %o.value();
echo(%n + %n SPC %o.other() SPC %o.other() + 1);
%o.v = 3.5;
echo(%o.value() * 2 SPC frPlain(%o));
%o.v = "12abc";
echo(%o.value() + 0 SPC %o.value());
%o.v = "";
echo("[" @ %o.value() @ "][" @ frPlain(%o) @ "]" SPC %o.value() + 1);
%o.v = 9;
%o.v -= 1;
echo(%o.call("value") SPC call("frPlain", %o) + 1 SPC eval("return " @ %o @ ".value();"));
for (%i = 0; %i < 3; %i++)
{
   %o.v = %i * 4;
   %sum = %sum + %o.value();
   %text = %text @ %o.value();
}
echo(%sum SPC %text);
%o.delete();
