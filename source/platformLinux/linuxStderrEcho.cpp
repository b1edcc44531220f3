/*
 * Copies console lines above the normal level to standard error while the console itself is not
 * showing them. installStderrEcho registers echoConsoleLine as a consumer, which checks the level
 * and consoleReachesStdout for each line before writing it. stderrLine formats its own text and
 * skips both checks.
 */
#include "platform/platformStderrEcho.h"

#include <cstdarg>
#include <cstdio>
#include "console/console.h"
#include "platform/platform.h"
#include "platformLinux/linuxConsole.h"

namespace
{
bool sgInstalled = false;

void writeLine(const char* text)
{
   // One write of the whole line, so lines of other writers never split it.
   std::fprintf(stderr, "%s\n", text);
   std::fflush(stderr);
}

void echoConsoleLine(ConsoleLogEntry::Level level, const char* line)
{
   if (level == ConsoleLogEntry::Normal || Platform::consoleReachesStdout())
      return;
   writeLine(line);
}
}

namespace Platform
{
void installStderrEcho()
{
   // Keeps the consumer registered once, however often this is called.
   if (sgInstalled)
      return;
   sgInstalled = true;
   Con::addConsumer(&echoConsoleLine);
}

void removeStderrEcho()
{
   if (!sgInstalled)
      return;
   sgInstalled = false;
   Con::removeConsumer(&echoConsoleLine);
}

bool consoleReachesStdout()
{
   return gConsole && (gConsole->isEnabled() || gConsole->isDebugOutputEnabled());
}

void stderrLine(const char* format, ...)
{
   char buffer[2048];
   va_list args;
   va_start(args, format);
   dVsprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   writeLine(buffer);
}
}
