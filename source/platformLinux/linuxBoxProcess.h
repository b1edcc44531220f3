#ifndef _KORVANE_LINUXBOXPROCESS_H_
#define _KORVANE_LINUXBOXPROCESS_H_

// SDL shows a system message box from a forked copy of the engine and waits
// for it. That copy holds everything the engine held (its terminal, its
// exit handlers, which join threads that exist only in the engine), so
// every process forked while a box is shown is made a box process:
//  - it dies with the engine (SIGKILL when its parent goes; it leaves at
//    once when the parent has gone already);
//  - whatever ends it (Xlib ends a process whose display is lost with
//    exit) ends it by _exit with the same status: no exit handler and no
//    static destructor of the engine runs in it;
//  - SIGINT and SIGTERM take their default action in it;
//  - its standard input, output and error are /dev/null, so it never keeps
//    the engine's terminal or output pipe open.
// The engine also kills and reaps it on the exit paths that do not wait for
// the box (a second SIGINT or SIGTERM, a forced shutdown).

namespace plat
{
namespace BoxProcess
{
/// Around the call that shows a box (on the thread that shows it).
void begin();
/// Ends (kills and reaps) a box process of this box still running.
void end();

/// Kills and reaps the box's process, if a box is up. Async-signal-safe.
void endAtOnce();
}
}

#endif
