#ifndef _KORVANE_CONSOLESEAMS_H_
#define _KORVANE_CONSOLESEAMS_H_

// Interim seams of the console onto services other parts of the engine are
// still building: the text file behind "console.log" and variable export, the
// escape writer and the main script's directory. Each is one narrow function or
// class; when the real service lands its body becomes a call to it.

#include "platform/types.h"

/// A text file written by the console (log file, exported variables).
/// SEAM: becomes a FileStream once byte streams land.
class ConsoleFile
{
public:
   enum Mode
   {
      Write,    ///< created or emptied
      Append    ///< opened read-write (created when missing), positioned at its end
   };

   ConsoleFile() : mHandle(nullptr) {}
   ~ConsoleFile() { close(); }
   ConsoleFile(const ConsoleFile&) = delete;
   ConsoleFile& operator=(const ConsoleFile&) = delete;

   bool open(const char* path, Mode mode);
   bool isOpen() const { return mHandle != nullptr; }
   bool write(const void* data, U32 size);
   void close();

private:
   void* mHandle;
};

namespace Con
{
/// Writes text with its escapes into dest (room for 4 x length + 1) and
/// returns the length written.
/// SEAM: expandEscape of the script scanner once it lands.
U32 expandEscapes(char* dest, const char* text);
/// The main script's directory, or null when none is known.
/// SEAM: Platform::getMainDotCsDir once the path functions land.
const char* getMainScriptDirectory();
}

#endif
