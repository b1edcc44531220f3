#include "platform/platformAssert.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Minimal handler: warnings are printed, fatal asserts print and abort.
// The full handler (alerts, retry, "$FP::DisableAsserts") replaces this.

namespace PlatformAssert
{
static thread_local bool sProcessing = false;

bool processingAssert()
{
   return sProcessing;
}

bool processAssert(Type type, const char* fileName, U32 lineNumber, const char* message)
{
   sProcessing = true;
   static const char* const names[] = {"Unknown", "Fatal-ISV", "Fatal", "Warning"};
   std::fprintf(stderr, "%s: (%s @ %u) %s\n", names[type <= Warning ? type : 0], fileName ? fileName : "?",
                lineNumber, message ? message : "");
   std::fflush(stderr);
   sProcessing = false;
   if (type != Warning)
      std::abort();
   return false;
}
}

const char* avar(const char* format, ...)
{
   static thread_local char buffer[4096];
   va_list args;
   va_start(args, format);
   std::vsnprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   return buffer;
}

