// Calls that cannot be made report why and yield "".
echo("[" @ nope() @ "]");
echo("[" @ Nowhere::nope(1, 2) @ "]");
echo("[" @ %missing.method() @ "]");
echo("[" @ "no object".method() @ "]");
echo("[" @ Parent::orphan() @ "]");
echo("[" @ isPackage(a, b) @ "]");
%v = activatePackage(NoSuchPackage);
echo("[" @ %v @ "]");
activatePackage(NoSuchPackage);
// Native results go straight to numbers when the caller wants one.
echo(isPackage(NoSuchPackage) + 1);
echo(!isPackage(NoSuchPackage));
echo("[" @ isPackage(NoSuchPackage) @ "]");
echo("still running");
