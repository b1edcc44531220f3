// Console functions of the console core.

#include "console/console.h"
#include "console/consoleInternal.h"

// Lets scripts ask about and switch function packages, print a line of text, and run script text
// given as a string. The package functions turn the name into a string table entry and pass it to
// Namespace, which does the work. In argv the function's own name sits at index 0, so the first
// real argument is argv[1], and the argument counts given to ConsoleFunction include that name. No
// state is kept here between calls.
ConsoleFunctionGroupBegin(Packages, "Functions relating to the control of packages.");

ConsoleFunction(isPackage, bool, 2, 2,
                "( packageName ) Use the isPackage function to check if the name or ID specified in packageName is a "
                "valid package.\n@param packagename The name or ID of an existing package.\n@return Returns true if "
                "packageName is a valid package, false otherwise.\n@sa activatePackage, deactivatePackage")
{
   // Namespace takes package names as string table entries, so the text goes through insert first,
   // which adds the name to the table when it is new.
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
   // With packages A, B and C activated in that order, deactivating B also pops C and leaves only
   // A active.
   Namespace::deactivatePackage(StringTable->insert(argv[1]));
}

ConsoleFunctionGroupEnd(Packages);

// Output and evaluation, which the interpreter's own tests rely on. Their
// groups (Output, MetaScripting) are marked where the rest of those
// functions live.
#include "core/frameAllocator.h"

// Works in two passes: the first adds up the lengths so that the buffer can be sized once, the
// second copies the pieces one after another with nothing between them. For the arguments "a" and
// "bc" len is 3, the buffer holds 4 bytes, and out ends at index 3, where the terminator goes.
ConsoleFunction(echo, void, 2, 0,
                "( text [ , ... ] ) Use the echo function to print messages to the console.\n@param text Any valid "
                "text string.\n@param ... Any additional valid text string(s).\n@return No return value.\n@sa warn, "
                "error")
{
   U64 len = 0;
   for (S32 i = 1; i < argc; i++)
      len += dStrlen(argv[i]);
   FrameScratch<char> text(len + 1);
   char* out = text;
   for (S32 i = 1; i < argc; i++)
   {
      U32 n = dStrlen(argv[i]);
      dMemcpy(out, argv[i], n);
      out += n;
   }
   *out = 0;
   // The joined text is passed as an argument to "%s" and not as the format, so a percent sign in
   // it prints as it is.
   Con::printf("%s", text.address());
}

ConsoleFunction(eval, const char*, 2, 2,
                "( script ) Use the eval function to execute any valid script statement.\nIf you choose to eval a "
                "multi-line statement, be sure that there are no comments or comment blocks embedded in the script "
                "string.\n@param script A string containing a valid script statement. This may be a single line "
                "statement or multiple lines concatenated together with new-line characters.\n@return Returns the "
                "result of executing the script statement.\n@sa call")
{
   return Con::evaluate(argv[1], false, nullptr);
}
