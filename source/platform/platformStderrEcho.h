#ifndef _KORVANE_PLATFORMSTDERRECHO_H_
#define _KORVANE_PLATFORMSTDERRECHO_H_

// What the person at the terminal must see, whatever the console shows.
//
// The echo: the launcher installs it where console output does not reach
// standard output (a windowed run without --debug-output). Then, while no
// script has turned the standard-output echo on, every console error and
// warning line is also written to standard error. Headless it is never
// installed.
//
// stderrLine: one line of the program's own to standard error, written
// whole and flushed at once.

#include "platform/types.h"

namespace Platform
{
/// Registers the echo as a console consumer (once; a second call does nothing).
void installStderrEcho();
void removeStderrEcho();
/// True while console output is echoed to standard output.
bool consoleReachesStdout();

/// Writes the formatted text and a newline to standard error.
void stderrLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
}

#endif
