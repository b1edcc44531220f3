/*
 * Turns a failed check into a log line, a message box and, unless the box is answered with Retry,
 * the end of the process. processAssert passes the report to the installed handler's process only
 * on the thread that called create; elsewhere it prints one line and shuts down for anything but a
 * Warning. process logs, then calls displayMessageBox and askToEnterDebugger, except that a
 * Warning stops after the log. The returned bool tells the caller whether to break.
 */
#include "platform/platformAssert.h"

#include <cstdarg>
#include <cstdio>
#include "console/console.h"
#include "platform/platform.h"
#include "platform/platformApp.h"
#include "platform/platformProcess.h"
#include "platform/platformThread.h"

PlatformAssert* PlatformAssert::platformAssert = nullptr;

namespace
{
/// The thread that installed the handler; asserts elsewhere never show a box.
U32 sgHandlerThread = 0;

bool onHandlerThread()
{
   // The id means something only after create has stored it, which is why processAssert tests
   // platformAssert first.
   return ThreadManager::compare(ThreadManager::getCurrentThreadId(), sgHandlerThread);
}
}

PlatformAssert::PlatformAssert() : mProcessing(false), mDebuggerAnswer(-1)
{
}

PlatformAssert::~PlatformAssert()
{
}

const char* PlatformAssert::typeName(Type type)
{
   static const char* const names[] = {"Unknown", "Fatal-ISV", "Fatal", "Warning"};
   // The cast turns a negative value into a huge one, so one comparison guards both ends: 7 and -1
   // both give "Unknown" instead of reading outside the array.
   return (U32)type <= Warning ? names[type] : names[Unknown];
}

void PlatformAssert::create(PlatformAssert* handler)
{
   if (platformAssert)
      return;
   // The handler is owned from here on and destroy deletes it, so it must come from new.
   platformAssert = handler ? handler : new PlatformAssert;
   sgHandlerThread = ThreadManager::getCurrentThreadId();
}

void PlatformAssert::destroy()
{
   delete platformAssert;
   platformAssert = nullptr;
}

bool PlatformAssert::processingAssert()
{
   return platformAssert && platformAssert->mProcessing;
}

bool PlatformAssert::processAssert(Type type, const char* fileName, U32 lineNumber, const char* message)
{
   fileName = fileName ? fileName : "";
   message = message ? message : "";
   if (platformAssert && onHandlerThread())
      return platformAssert->process(type, fileName, lineNumber, message);

   // No handler, or a thread that must not show a box: the line alone. What
   // the assert guards is not safe to run into, so only a Warning goes on.
   FILE* out = platformAssert ? stderr : stdout;
   std::fprintf(out, "\n%s: (%s @ %ld) %s\n", typeName(type), fileName, (long)lineNumber, message);
   std::fflush(out);
   if (type != Warning)
      Platform::forceShutdown(1);
   return !platformAssert;
}

bool PlatformAssert::displayMessageBox(const char* title, const char* message, bool retry)
{
   if (retry)
      return Platform::AlertRetry(title, message);
   Platform::AlertOK(title, message);
   return false;
}

bool PlatformAssert::askToEnterDebugger(const char* message)
{
   if (mDebuggerAnswer < 0)
   {
      char text[1024];
      dSprintf(text, sizeof(text),
               "Korvane has encountered an assertion with message\n\n%s\n\nWould you like to use the debugger? If "
               "you cancel, you won't be asked again until you restart Korvane.",
               message);
      mDebuggerAnswer = Platform::AlertOKCancel("Use debugger?", text) ? 1 : 0;
   }
   return mDebuggerAnswer == 1;
}

bool PlatformAssert::process(Type type, const char* fileName, U32 lineNumber, const char* message)
{
   // The flag is still set if logging or the box raises another assert on this thread, so a nested
   // one breaks here before it reports anything.
   if (mProcessing)
      Platform::debugBreak();
   mProcessing = true;

   const bool consoleActive = Con::isActive();
   if (type == Warning)
   {
      if (consoleActive)
         Con::warnf(ConsoleLogEntry::Assert, "%s: (%s @ %ld) %s", typeName(type), fileName, (long)lineNumber,
                    message);
      mProcessing = false;
      return true;
   }
   if (consoleActive)
   {
      Con::errorf(ConsoleLogEntry::Assert, "%s: (%s @ %ld) %s", typeName(type), fileName, (long)lineNumber,
                  message);
      // The console's variables exist only while it runs.
      if (Con::getBoolVariable("$FP::DisableAsserts"))
         Platform::forceShutdown(1);
   }

   char title[2048];
   dSprintf(title, sizeof(title), "%s: (%s @ %ld)", typeName(type), fileName, (long)lineNumber);
   // Only Fatal asks for Retry. For FatalISV the default box returns false, so the process is
   // ended here with status 1.
   if (!displayMessageBox(title, message, type == Fatal))
      Platform::forceShutdown(1);

   const bool answer = askToEnterDebugger(message);
   // Lowered only now, so the debugger question still counts as part of this assert.
   mProcessing = false;
   return answer;
}

const char* avar(const char* format, ...)
{
   static thread_local char buffer[4096];
   va_list args;
   va_start(args, format);
   dVsprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   return buffer;
}
