// Loops, break and continue, if/else chains and switch.
for (%i = 0; %i < 10; %i++)
{
   if (%i == 2)
      continue;
   if (%i == 5)
      break;
   %line = %line SPC %i;
}
echo("for:" @ %line);

%n = 0;
while (%n < 3)
{
   echo("while " @ %n);
   %n++;
}
%n = 10;
do
{
   echo("do " @ %n);
   %n++;
} while (%n < 10)

for (%i = 0; %i < 3; %i++)
   for (%j = 0; %j < 3; %j++)
   {
      if (%j > %i)
         break;
      %pairs = %pairs @ %i @ %j @ " ";
   }
echo(%pairs);

function classify(%v)
{
   if (%v < 0)
      return "negative";
   else if (%v == 0)
      return "zero";
   else if (%v < 10)
      return "small";
   else
      return "large";
}
echo(classify(-3) SPC classify(0) SPC classify(4) SPC classify(40));

// switch compares numbers; case values may be joined with "or".
function pick(%v)
{
   switch (%v)
   {
      case 1:
         return "one";
      case 2 or 3:
         return "two or three";
      case 4.5:
         return "four and a half";
      default:
         return "other";
   }
}
echo(pick(1) SPC "|" SPC pick(2) SPC "|" SPC pick(3) SPC "|" SPC pick(4.5) SPC "|" SPC pick(7));

// switch$ compares texts without case.
function kindOfFood(%v)
{
   switch$ (%v)
   {
      case "apple" or "pear":
         return "fruit";
      case "carrot":
         return "vegetable";
      default:
         return "unknown";
   }
}
echo(kindOfFood("APPLE") SPC kindOfFood("pear") SPC kindOfFood("Carrot") SPC kindOfFood("stone"));

// The switch value is evaluated again for each case value compared.
function value()
{
   $evaluations++;
   return 3;
}
$evaluations = 0;
switch (value())
{
   case 1 or 2:
      echo("wrong");
   case 3:
      echo("three after " @ $evaluations @ " evaluations");
}

// break leaves a switch inside a loop and the loop with it.
for (%i = 0; %i < 5; %i++)
{
   switch (%i)
   {
      case 2:
         echo("break at " @ %i);
         break;
   }
   echo("loop " @ %i);
}

// A switch without a matching case or default does nothing.
switch$ ("zzz")
{
   case "a":
      echo("wrong");
}
echo("done");
