// Objects selected through variables that hold numbers: the number is the
// object's id when an object has it, and a plain text of words otherwise.
%o = new ScriptObject() { value = 4; };
%n = %o.getId() | 0;       // the id as an integer, not a text
%n.value = %n.value + 1;
echo(%o.value SPC %n.value);
%f = %o.getId() + 0;       // the id as a float
%f.value = %f.value * 2;
echo(%o.value SPC %f.value);

function ObjectIdVariables::bump(%this, %by)
{
   %this.count = %this.count + %by;
   return %this.count;
}
function ObjectIdVariables::vanish(%this)
{
   %this.delete();
   return "[" @ %this.count @ "] " @ (%this.x $= %this) SPC isObject(%this);
}
%c = new ScriptObject() { class = ObjectIdVariables; count = 10; };
%c.bump(1);
echo(%c.bump(2) SPC %c.count);

// No object with that id: components of the number's own text.
%none = 987654 | 0;
echo("[" @ %none.value @ "] [" @ %none.x @ "] [" @ %none.y @ "]");
%none.y = 3;
echo(%none);
%none.z = 8;
echo(%none SPC %none.z);

// The id of a deleted object, outside and inside its own method.
%gone = %o.getId() | 0;
%o.delete();
echo("[" @ %gone.value @ "] " @ (%gone.x $= %gone));
echo(%c.vanish());

// Numbers no id can be: negative, fractional and very large.
%neg = -5 | 0;
echo("[" @ %neg.x @ "] [" @ %neg.value @ "]");
%frac = 2.5;
echo("[" @ %frac.x @ "]");
%big = 1234567890 | 0;
echo("[" @ %big.x @ "] [" @ %big.value @ "]");

// One selection reached from two branches: an object's number from one, a
// text of words from the other.
%holder = new ScriptObject() { x = "from object"; };
%hid = %holder.getId() | 0;
for (%i = 0; %i < 3; %i++)
{
   %flag = %i & 1;
   echo((%flag ? "7 8" : %hid).x);
}
%holder.delete();

// A component written through a selection reached from two branches goes
// to the variable, or the field, only when the text came from it (the
// branch before may have read one in an earlier round).
for (%i = 0; %i < 2; %i++)
{
   %flag = %i & 1;
   %w = "5 6";
   (%flag ? "7 8" : %w).y = 9;
}
echo(%w SPC "/" SPC %flag);
%pos = new ScriptObject() { at = "1 2"; };
for (%i = 0; %i < 2; %i++)
{
   %flag = %i & 1;
   (%flag ? "7 8" : %pos.at).y = %i + 5;
}
echo(%pos.at);
%pos.delete();

// A child looked up through a group held by its number.
%g = new SimGroup() { new ScriptObject() { internalName = "kid"; mark = "found"; }; };
%gn = %g.getId() | 0;
echo((%gn->kid).mark);
%g.delete();
