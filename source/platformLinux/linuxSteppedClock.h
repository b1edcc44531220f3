#ifndef _KORVANE_LINUXSTEPPEDCLOCK_H_
#define _KORVANE_LINUXSTEPPEDCLOCK_H_

// The launcher's deterministic clock: real time that moves only when the
// run loop waits. Installed as the clock source, it is what every reading of
// real milliseconds sees (time events, frame-rate figures, timers).

#include "platform/platformTime.h"

namespace plat
{
class SteppedClock : public Platform::ClockSource
{
public:
   /// Starts at 0 ms; the wall clock starts at the system's wall time and
   /// follows the stepped time from there.
   SteppedClock();

   U64 getMonotonicMicroseconds() override { return mMicros; }
   S64 getWallSeconds() override { return mWallStart + (S64)(mMicros / 1000000ull); }

   void advanceMs(U32 ms) { mMicros += (U64)ms * 1000ull; }

private:
   U64 mMicros;
   S64 mWallStart;
};
}

#endif
