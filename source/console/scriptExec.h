#ifndef _KORVANE_SCRIPTEXEC_H_
#define _KORVANE_SCRIPTEXEC_H_

// Running and compiling script files (the engine side of exec, compile,
// compilePath and getDSOPath).

#include "platform/types.h"

namespace ScriptExec
{
/// Runs a script file, from its compiled file when that is current. True
/// when a script ran. journalScript records (or plays back) this run and
/// every run it makes.
bool exec(const char* fileName, bool noCalls = false, bool journalScript = false);
/// Compiles a script into its compiled file; false when it cannot be read
/// or does not compile.
bool compile(const char* fileName);
/// Compiles every known file matching the pattern: the number of failures
/// and of files. False when the pattern cannot be expanded.
bool compilePath(const char* pattern, S32& failures, S32& count);
/// The directory a script's compiled file goes to (its own, as a full
/// path); "" when the name cannot be expanded.
StringTableEntry getDSOPath(const char* fileName);
}

#endif
