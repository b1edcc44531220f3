// Three nested calls for the debugger.
function inner(%x)
{

   %y = %x * 2;
   echo("inner " @ %y);
   return %y;
}
function NestNs::middle(%x)
{
   %z = inner(%x + 1);
   return %z;
}
package Pkg
{
   function outer(%x)
   {
      %r = NestNs::middle(%x);
      echo("outer " @ %r);
      return %r;
   }
};
activatePackage(Pkg);
