#ifndef _KORVANE_PLATFORMPROCESS_H_
#define _KORVANE_PLATFORMPROCESS_H_

// The virtual clock, the main loop's time source, process control, the
// debug-output channel and the processor information printed at start-up.
// Real milliseconds and local time come from platform/platformTime.h.

#include "platform/types.h"

namespace Platform
{
/// The virtual clock: grows only through advanceTime.
U32 getVirtualMilliseconds();
void advanceTime(U32 delta);
/// Seconds since 1970 of the wall clock.
U32 getTime();
/// Suspends the calling thread for ms milliseconds of real time.
void sleep(U32 ms);

/// Binds "Pref::backgroundSleepTime" (25) and
/// "Pref::timeManagerProcessInterval" (0) as S32 console variables.
void initConsole();
S32 getBackgroundSleepTime();
S32 getTimeManagerProcessInterval();

/// Sets the quit flag and posts a quit event to the application; the code is
/// not used.
void postQuitMessage(U32 code);
/// A request to end the program (SIGINT or SIGTERM) has come and the run
/// loop is to act on it: long work inside a pass (the ticks of a pass that
/// runs a lot of simulated time) stops at its next safe point, so the pass
/// ends and the terminate path runs.
bool isTerminationRequested();
/// Ends the process at once with code as its exit status.
[[noreturn]] void forceShutdown(S32 code);
/// Starts the program again in the background, once the application has
/// stopped running. The executable is started directly, never through a shell.
void restartInstance();
/// Replaces the executable restartInstance starts (null: this program).
void setRestartExecutable(const char* path);

/// Writes the text and a newline to standard error.
void outputDebugString(const char* string);
/// Reports a debug break on the debug output; the process goes on.
void debugBreak();

struct SystemInfoStruct
{
   StringTableEntry processorName;
   U32 processorMhz;
   U32 processorProperties;
};

enum ProcessorProperties
{
   CPU_PROP_FPU = 1,
   CPU_PROP_ALTIVEC = 2
};

extern SystemInfoStruct SystemInfo;
}

/// The main loop's time source.
namespace TimeManager
{
/// The most one time event moves the virtual clock on: a longer stall (a
/// debugger break, a stopped process) counts as this long.
const U32 MaxVirtualStepMs = 1024;
/// The most simulated time one time event runs, however large timeScale or
/// timeAdvance is: 100 of the longest real steps, so a pass always ends.
const U32 MaxSimulationStepMs = 100 * MaxVirtualStepMs;
/// Posts one time event with the real milliseconds since the previous one.
void process();
/// The virtual time the time event of the coming pass brings the clock to:
/// what has happened by now happens in that pass.
U32 nextVirtualMilliseconds();
}

namespace Processor
{
/// Fills Platform::SystemInfo and prints the system lines.
void init();
}

#endif
