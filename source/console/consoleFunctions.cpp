// Console functions of the console core.

#include "console/console.h"
#include "console/consoleInternal.h"

ConsoleFunctionGroupBegin(Packages, "Functions relating to the control of packages.");

ConsoleFunction(isPackage, bool, 2, 2,
                "( packageName ) Use the isPackage function to check if the name or ID specified in packageName is a "
                "valid package.\n@param packagename The name or ID of an existing package.\n@return Returns true if "
                "packageName is a valid package, false otherwise.\n@sa activatePackage, deactivatePackage")
{
   return Namespace::isPackage(StringTable->insert(argv[1]));
}

ConsoleFunction(activatePackage, void, 2, 2,
                "( packageName ) Use the activatePackage function to activate a package definition and to re-define "
                "all functions named within this package with the definitions provided in the package body.\nThis "
                "pushes the newly activated package onto the top of the package stack.\n@param packagename The name "
                "or ID of an existing package.\n@return No return value.\n@sa deactivatePackage, isPackage")
{
   Namespace::activatePackage(StringTable->insert(argv[1]));
}

ConsoleFunction(deactivatePackage, void, 2, 2,
                "( packageName ) Use the deactivatePackage function to deactivate a package definition and to pop "
                "any definitions from this package off the package stack.\nThis also causes any subsequently stacked "
                "packages to be popped. i.e. If any packages were activated after the one specified in packageName, "
                "they too will be deactivated and popped.\n@param packagename The name or ID of an existing "
                "package.\n@return No return value.\n@sa activatePackage, isPackage")
{
   Namespace::deactivatePackage(StringTable->insert(argv[1]));
}

ConsoleFunctionGroupEnd(Packages);
