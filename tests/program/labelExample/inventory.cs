// A purse of coins kept in global script arrays.

$Purse::count = 0;

function purseAdd(%value)
{
   $Purse::coin[$Purse::count] = %value;
   $Purse::count++;
}

function purseTotal()
{
   %sum = 0;
   for (%i = 0; %i < $Purse::count; %i++)
      %sum += $Purse::coin[%i];
   return %sum;
}

function purseList()
{
   %list = "";
   for (%i = 0; %i < $Purse::count; %i++)
      %list = %list @ (%i ? ", " : "") @ $Purse::coin[%i];
   return %list;
}
