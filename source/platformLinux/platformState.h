#ifndef _KORVANE_PLATFORMSTATE_H_
#define _KORVANE_PLATFORMSTATE_H_

// The platform state record shared by the whole Linux platform layer. One
// global instance, `platState`, zero-filled before any engine code runs; the
// application shell adds its window, timer and command-line fields here.

#include "platform/types.h"

struct LinuxPlatState
{
   /// Set by Platform::postQuitMessage and never cleared in a run; while it
   /// is set Net::closeSocket closes nothing.
   bool quit;
   /// The virtual clock, advanced by Platform::advanceTime.
   U32 virtualMilliseconds;
   /// Real milliseconds of the previous time event; the application shell
   /// sets it just before engine start-up, then TimeManager::process.
   U32 lastTimeTick;
   /// Integer part of the system version, printed by Processor::init.
   U32 osMajorVersion;
};

extern LinuxPlatState platState;

#endif
