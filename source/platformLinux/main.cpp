// Program entry. Until the application shell lands this only brings up the
// core libraries and reports what it has.

#include "console/console.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

// Headless output: every console line goes to standard output.
static void stdoutConsumer(ConsoleLogEntry::Level, const char* line)
{
   std::fputs(line, stdout);
   std::fputc('\n', stdout);
}

int main(int argc, const char** argv)
{
   dForceCNumericLocale();
   FrameAllocator::init();
   _StringTable::create();
   Con::addConsumer(stdoutConsumer);
   Con::init();
   Con::printf("Korvane engine (core services only)");
   for (int i = 0; i < argc; i++)
      Con::printf("%i : %s", i, argv[i]);
   for (int i = 1; i < argc; i++)
      if (!std::strcmp(argv[i], "--script-test"))
      {
         Con::errorf("script tests need the script interpreter, which is not built yet");
         return 1;
      }
   Con::shutdown();
   _StringTable::destroy();
   FrameAllocator::destroy();
   return 0;
}
