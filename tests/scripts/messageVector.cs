// The message vector from script: pushes, inserts, deletes and pops with
// their bounds, lookups by index and by tag, underflow and out-of-range
// errors, and the usage text of every method.

function show(%v)
{
   %s = "";
   for (%i = 0; %i < %v.getNumLines(); %i++)
      %s = %s @ "[" @ %v.getLineTag(%i) @ ":" @ %v.getLineText(%i) @ "]";
   echo("  lines" SPC %v.getNumLines() SPC %s);
}

%v = new MessageVector(Log);
echo("class" SPC %v.getClassName() SPC "parent SimObject" SPC %v.isMemberOfClass("SimObject"));
show(%v);

echo("pushing");
%v.pushBackLine("no tag");
show(%v);
%v.pushBackLine("two", 2);
%v.pushFrontLine("front");
%v.pushFrontLine("first", 1);
show(%v);

echo("inserting");
echo("  at the count ->" SPC %v.insertLine(3, "end", 3));
echo("  past the count ->" SPC %v.insertLine(5, "past", 5));
echo("  at -1 ->" SPC %v.insertLine(-1, "neg", 6));
echo("  at 1 without a tag ->" SPC %v.insertLine(1, "second"));
show(%v);

echo("deleting");
echo("  out of range ->" SPC %v.deleteLine(5));
echo("  at -1 ->" SPC %v.deleteLine(-1));
echo("  line 1 ->" SPC %v.deleteLine(1));
show(%v);

echo("tags");
%v.pushBackLine("three again", 3);
echo("  text of 3 [" @ %v.getLineTextByTag(3) @ "] index" SPC %v.getLineIndexByTag(3));
echo("  text of 0 [" @ %v.getLineTextByTag(0) @ "] index" SPC %v.getLineIndexByTag(0));
echo("  text of 9 [" @ %v.getLineTextByTag(9) @ "] index" SPC %v.getLineIndexByTag(9));

echo("out of bounds");
echo("  text [" @ %v.getLineText(%v.getNumLines()) @ "]");
echo("  tag" SPC %v.getLineTag(-1));

echo("popping");
echo("  back ->" SPC %v.popBackLine());
echo("  front ->" SPC %v.popFrontLine());
show(%v);
%v.clear();
show(%v);
echo("  back on empty ->" SPC %v.popBackLine());
echo("  front on empty ->" SPC %v.popFrontLine());

echo("usage texts");
%v.clear(1);
%v.pushBackLine();
%v.popBackLine(1);
%v.pushFrontLine();
%v.popFrontLine(1);
%v.insertLine(1);
%v.deleteLine();
%v.dump();
%v.getNumLines(1);
%v.getLineTextByTag();
%v.getLineIndexByTag();
%v.getLineText();
%v.getLineTag();
%v.delete();
