// Namespaced functions and packages that override them, with Parent:: calls.
function greet(%who) { return "hello " @ %who; }
function Animal::speak(%what) { return "animal says " @ %what; }
function Animal::name() { return "animal"; }
echo(greet("you"));
echo(Animal::speak("hi"));
echo(Animal::name());

package Loud
{
   function greet(%who)
   {
      return "LOUD(" @ Parent::greet(%who) @ ")";
   }
   function Animal::speak(%what)
   {
      return "loud " @ Parent::speak(%what);
   }
};

package Polite
{
   function greet(%who)
   {
      return "please, " @ Parent::greet(%who);
   }
};

echo(isPackage(Loud) SPC isPackage(Polite) SPC isPackage(Nothing));
echo(greet("you"));
activatePackage(Loud);
echo(greet("you"));
echo(Animal::speak("hi"));
echo(Animal::name());
activatePackage(Polite);
echo(greet("you"));
deactivatePackage(Polite);
echo(greet("you"));
activatePackage(Polite);
// Deactivating a package also deactivates those activated after it.
deactivatePackage(Loud);
echo(greet("you"));
echo(Animal::speak("hi"));

// A function declared while a package is active still goes to the plain
// namespace, under the package's layer.
activatePackage(Loud);
function greet(%who) { return "hi " @ %who; }
echo(greet("you"));
deactivatePackage(Loud);
echo(greet("you"));

// Redefining a function replaces it, also for calls compiled before.
function caller() { return redefined(); }
function redefined() { return "first"; }
echo(caller());
function redefined() { return "second"; }
echo(caller());
