#ifndef _KORVANE_LINUXPROCESSENTRY_H_
#define _KORVANE_LINUXPROCESSENTRY_H_

// The program's entry: launcher options, the logged and merged command line,
// then the run loop until the engine has finished.

#include "platform/types.h"
#include "core/stringTable.h"

namespace plat
{
enum
{
   /// Entries of the merged command line.
   MaxCommandLineArgs = 32,
   /// The buffer the command-line file's tokens live in.
   CommandLineFileBufferSize = 2048
};

/// Exit statuses of the launcher's own besides 0 (a quit or terminate) and
/// 1 (a failed start-up); a second signal ends the process with 128 + it.
enum ExitStatus
{
   /// A launcher option with a bad or missing value.
   ExitBadOption = 2,
   /// A run that otherwise ended well, in which frames --dump-frames was to
   /// write could not be written.
   ExitFramesLost = 3
};

/// The merged command line: the first min(argc, 32) process arguments, then
/// the space-separated tokens of the first line of fileName (at most 2047
/// bytes are read; the line ends at the first CR or LF) while fewer than 32
/// entries are held. The tokens point into buffer. Returns the entry count;
/// a file that cannot be opened or read adds nothing.
S32 mergeCommandLine(S32 argc, const char** argv, const char* fileName, char* buffer, const char** merged);

/// Where the game's scripts are (the main-script directory): the directory
/// of the entry script when the first argument names a script file; else
/// the directory given by "-project DIR" (whether or not it exists) or as
/// the first argument; else the
/// launch directory when it holds "main.cs"; else the bundle's folder that
/// holds it (`Platform::getExecutablePath`). Paths are relative to the
/// launch directory. The result is interned.
StringTableEntry chooseMainScriptDirectory(S32 argc, const char* const* argv, const char* launchDirectory);

/// The script argument of a command line (argv[1], or argv[3] after
/// "-project DIR") when it does not begin with '-' and names nothing, as a
/// file or a folder, from the launch directory or from the game's folder;
/// else null. The engine then runs the game folder's "main.cs".
const char* missingScriptArgument(S32 argc, const char* const* argv, const char* launchDirectory,
                                  const char* gameDirectory);

/// The whole program; returns the process exit status.
int runProcess(int argc, char** argv);
}

#endif
