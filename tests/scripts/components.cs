// The x, y and z components of texts: the first, second and third words.
%p = "1 2 3";
echo(%p.x SPC "|" SPC %p.y SPC "|" SPC %p.z);
echo("[" @ %p.w @ "]");
%one = "solo";
echo("[" @ %one.x @ "][" @ %one.y @ "]");
%w = "a";
%w.z = "c";
echo("[" @ %w @ "]");
%w.x = "A";
echo("[" @ %w @ "]");
%v = "1 2 3";
%v.y = "two";
echo(%v);
%v.y += 5;
echo(%v);
%v.z++;
echo(%v);
echo("4 5 6".y);
function vector() { return "7 8 9"; }
echo(vector().z);
echo(vector().x + vector().y);
$gv = "10 20";
$gv.y = 30;
echo($gv);
%arr[2] = "x y";
%arr[2].x = "first";
echo(%arr2);
// A component read on a literal or a call result uses that text, whatever
// the statement before selected.
%q = "5 6 7";
echo(%q.z);
echo("8 9 10".z);
%r = "p q";
%r.y = "s";
"11 12".x = "nothing to change";
echo(%r);
