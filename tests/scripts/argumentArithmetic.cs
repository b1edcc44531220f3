// A local and a constant added, subtracted, multiplied or divided as a call
// argument: the callee sees the text the value makes (whole numbers without
// a point, fractions, large values, negative zero), to a script function
// and to a native, on every round of a loop.
function argumentEcho(%a, %b)
{
   return "[" @ %a @ "|" @ %b @ "]";
}

function argumentRows()
{
   %out = "";
   for (%i = 0; %i < 3; %i++)
   {
      %x = %i * 2.5;
      %out = %out SPC argumentEcho(%x + 1, %x - 1) @ argumentEcho(%x * 3, %x / 4);
      %out = %out SPC strlen(%x + 0.25) @ "/" @ getSubStr("abcdefgh", %x + 1, 3);
   }
   %out = %out NL "";
   %big = 999999;
   %out = %out SPC argumentEcho(%big + 1, %big - 1999999) @ argumentEcho(%big * 1000, %big / 7);
   %zero = 0;
   %out = %out SPC argumentEcho(%zero * -1, %zero - 0) @ argumentEcho(%zero / -5, %zero + 0);
   %text = "12abc";
   %out = %out SPC argumentEcho(%text + 1, %text * 2);
   %nothing = "";
   %out = %out SPC argumentEcho(%nothing - 3, %undefinedHere + 2);
   return %out;
}
echo(argumentRows());
echo(argumentRows() $= argumentRows());
