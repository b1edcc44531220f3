#ifndef _KORVANE_PLATFORMASSERT_H_
#define _KORVANE_PLATFORMASSERT_H_

// Checked conditions. Every assert reports through PlatformAssert::processAssert
// with its type, source file, line and message; the installed handler logs
// it, shows a box and decides whether the process goes on. The check costs
// one predictable branch; everything else is out of line.

#include "platform/types.h"

namespace Platform
{
void debugBreak();
}

class PlatformAssert
{
public:
   enum Type
   {
      Unknown = 0,
      FatalISV = 1,   ///< ends the process after an alert
      Fatal = 2,      ///< offers Retry
      Warning = 3     ///< only logs
   };

   PlatformAssert();
   virtual ~PlatformAssert();
   PlatformAssert(const PlatformAssert&) = delete;
   PlatformAssert& operator=(const PlatformAssert&) = delete;

   /// Shows the assert: Retry or Cancel for a Fatal (true for Retry), OK for
   /// the others (false).
   virtual bool displayMessageBox(const char* title, const char* message, bool retry);
   /// Logs the assert, shows it and ends the process unless it is retried;
   /// true when the caller should break into the debugger.
   virtual bool process(Type type, const char* fileName, U32 lineNumber, const char* message);

   /// Installs handler, or a new default handler when it is null; nothing
   /// changes while one is installed. The calling thread is taken as the
   /// main thread: asserts on other threads never show a box.
   static void create(PlatformAssert* handler = nullptr);
   /// Deletes the installed handler.
   static void destroy();
   static bool processingAssert();
   /// The entry of every checked condition. Without a handler the line goes
   /// to standard output: a Warning then returns true, anything else ends the
   /// process with status 1.
   [[gnu::cold]] [[gnu::noinline]] static bool processAssert(Type type, const char* fileName, U32 lineNumber,
                                                             const char* message);
   static const char* typeName(Type type);

protected:
   /// Asks once per handler (and so once per run) whether to use the
   /// debugger; later asserts reuse the answer.
   bool askToEnterDebugger(const char* message);

   bool mProcessing;
   S32 mDebuggerAnswer;   ///< -1 until asked

   static PlatformAssert* platformAssert;
};

#define KORVANE_ASSERT_(type, x, y)                                                                            \
   do                                                                                                          \
   {                                                                                                           \
      if (__builtin_expect(!(x), 0) && ::PlatformAssert::processAssert(type, __FILE__, __LINE__, y))          \
         ::Platform::debugBreak();                                                                             \
   } while (0)

#define AssertWarn(x, y) KORVANE_ASSERT_(::PlatformAssert::Warning, x, y)
#define AssertFatal(x, y) KORVANE_ASSERT_(::PlatformAssert::Fatal, x, y)
#define AssertISV(x, y) KORVANE_ASSERT_(::PlatformAssert::FatalISV, x, y)

/// Formats a message into a per-thread 4096-byte buffer; each call on a
/// thread overwrites that thread's previous result.
const char* avar(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
