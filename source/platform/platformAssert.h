#ifndef _KORVANE_PLATFORMASSERT_H_
#define _KORVANE_PLATFORMASSERT_H_

// Checked conditions. Every assert reports through PlatformAssert::processAssert
// with its type, source file, line and message.

#include "platform/types.h"

namespace PlatformAssert
{
   enum Type
   {
      Unknown = 0,
      FatalISV = 1,   ///< ends the process after an alert
      Fatal = 2,      ///< offers Retry
      Warning = 3     ///< only logs
   };

   /// Reports an assert. Returns true when the caller should break into a
   /// debugger; fatal asserts that are not retried end the process.
   bool processAssert(Type type, const char* fileName, U32 lineNumber, const char* message);

   /// True while an assert is being reported.
   bool processingAssert();
}

#define AssertWarn(x, y) \
   do { if (!(x)) ::PlatformAssert::processAssert(::PlatformAssert::Warning, __FILE__, __LINE__, y); } while (0)
#define AssertFatal(x, y) \
   do { if (!(x)) ::PlatformAssert::processAssert(::PlatformAssert::Fatal, __FILE__, __LINE__, y); } while (0)
#define AssertISV(x, y) \
   do { if (!(x)) ::PlatformAssert::processAssert(::PlatformAssert::FatalISV, __FILE__, __LINE__, y); } while (0)

/// Formats an assert message into a per-thread buffer.
const char* avar(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
