// Math start-up: installs the routine table and offers it to scripts as
// "MathInit".

#include "console/console.h"
#include "math/mMathFn.h"

void Math::init(U32 properties)
{
   KORVANE_UNUSED(properties);
   Con::printf("Math Init:");
   Con::printf("   Installing Standard C extensions");
   mInstallLibrary_C();
   Con::printf(" ");
}

// The extension names are checked for the caller's benefit only: the
// portable routines are installed whatever they say.
ConsoleFunction(MathInit, void, 1, 10, "(DETECT|C|VEC)")
{
   for (S32 i = 1; i < argc; i++)
   {
      if (!dStricmp(argv[i], "DETECT"))
         break;
      if (!dStricmp(argv[i], "C") || !dStricmp(argv[i], "VEC"))
         continue;
      Con::printf("Error: MathInit(): ignoring unknown math extension '%s'", argv[i]);
   }
   Math::init(0);
}
