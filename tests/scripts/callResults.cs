// Script call results that the call site reads as a number, or stores into a
// variable and drops: whole numbers are handed back as numbers, and every
// value and text stays what the result's text gives, including the text a
// later bare return or a function without a return gives back.
function callResSame(%x)
{
   return %x;
}

function callResSum(%a, %b)
{
   return %a + %b;
}

function callResMod(%a)
{
   return %a % 7;
}

function callResScaled(%a, %by)
{
   return %a * %by;
}

function callResNegZero()
{
   return -1 * 0;
}

function callResNoReturn(%a)
{
   %unused = callResSum(%a, 1) + 1;
}

function callResStoreNoReturn(%a)
{
   %unused = callResSum(%a, 1);
}

function callResBareReturn(%a)
{
   %unused = callResSame(%a);
   return;
}

function CallResThing::plus(%this, %n)
{
   return %n + 1;
}

function callResInside()
{
   // Stored into locals and then dropped.
   %v = callResSum(2, 3);
   echo("local " @ %v SPC (%v + 1) SPC (%v @ "x") SPC (%v $= "5"));
   %m = callResMod(-23);
   echo("mod " @ %m SPC callResMod(23) + 0 SPC (callResMod(24) | 8));
   %h = callResScaled(5, 0.5);
   %b = callResScaled(2000, 1000);
   %z = callResNegZero();
   echo("scaled " @ %h SPC %b SPC (%b + 1) SPC %z SPC (%z + 0));
   %e = callResSame(16777215);
   %f = callResSame(16777216);
   %g = callResSame("007");
   echo("same " @ %e SPC %f SPC %g SPC (callResSame(16777215) + 1) SPC (callResSame(-16777215) - 1));
   // One result stored twice, and into an array element.
   %a = %c = callResSum(1, 1);
   %arr[1] = callResSum(2, 2);
   echo("chained " @ %a SPC %c SPC %arr[1]);
   // Method results stored over and over.
   %thing = new ScriptObject() { class = CallResThing; };
   %n = 0;
   for (%i = 0; %i < 5; %i++)
      %n = %thing.plus(%n);
   %thing.delete();
   echo("methods " @ %n);
   // Globals take the text.
   $callResGlobal = callResSum(4, 5);
   echo("global " @ $callResGlobal);
}
callResInside();

// Texts a later read of the current text gives.
echo("no return <" @ callResNoReturn(4) @ "> <" @ callResStoreNoReturn(4) @ "> <" @ callResBareReturn(7) @ ">");

// Tracing shows the result's text.
function callResTraced()
{
   %t = callResSum(1, 2) + 0;
   %s = callResSum(3, 4);
   return %t SPC %s;
}
trace(true);
%traced = callResTraced();
trace(false);
echo("traced " @ %traced);
