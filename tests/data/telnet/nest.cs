// Three nested calls for the debugger.
function inner(%x)
{

   %y = %x * 2;
   echo("inner " @ %y);
   return %y;
}
function Ns::middle(%x)
{
   %z = inner(%x + 1);
   return %z;
}
package Pkg
{
   function outer(%x)
   {
      %r = Ns::middle(%x);
      echo("outer " @ %r);
      return %r;
   }
};
activatePackage(Pkg);
