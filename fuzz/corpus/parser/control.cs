$count = 0;
for (%i = 0; %i < 10; %i++)
{
   if (%i % 2 == 1)
      continue;
   $count += %i << 1;
}
while ($count > 0) { $count -= 3; if ($count == 4) break; }
do { $count++; } while ($count < 2)
switch ($count)
{
   case 1 or 2:
      echo("small");
   case 3:
      echo("three");
   default:
      echo("other");
}
switch$ (%name)
{
   case "a" or "b": %x = 0x1F ^ ~5 | 3 & 7;
}
%y = %a ? %b : %c ? 1.5e3 : -2.25;
%arr[%i, %j] = %arr[%i - 1, %j] @ "\c0\x41\n";
