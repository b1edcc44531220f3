echo("hello" SPC "world");
%a = 3;
%b = 4;
echo(%a + %b);
function add(%x, %y) { return %x + %y; }
echo(add(2, 5));
function fib(%n) { if (%n < 2) return %n; return fib(%n - 1) + fib(%n - 2); }
echo(fib(15));
