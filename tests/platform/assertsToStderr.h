#ifndef _KORVANE_TESTS_ASSERTSTOSTDERR_H_
#define _KORVANE_TESTS_ASSERTSTOSTDERR_H_

// For death tests, which read standard error: while it lives, asserts print
// their line there and any but a Warning ends the process with status 1.

#include <cstdio>
#include "platform/platformAssert.h"
#include "platform/platformProcess.h"

class AssertsToStderr
{
   class Handler : public PlatformAssert
   {
   public:
      bool process(Type type, const char* fileName, U32 lineNumber, const char* message) override
      {
         std::fprintf(stderr, "%s: (%s @ %ld) %s\n", typeName(type), fileName, (long)lineNumber, message);
         if (type != Warning)
            Platform::forceShutdown(1);
         return false;
      }
   };

public:
   AssertsToStderr() { PlatformAssert::create(new Handler); }
   ~AssertsToStderr() { PlatformAssert::destroy(); }
   AssertsToStderr(const AssertsToStderr&) = delete;
   AssertsToStderr& operator=(const AssertsToStderr&) = delete;
};

#endif
