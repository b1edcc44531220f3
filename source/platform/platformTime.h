#ifndef _KORVANE_PLATFORMTIME_H_
#define _KORVANE_PLATFORMTIME_H_

// The clock seam: real milliseconds and local time come from one replaceable
// clock source, so the console's log header, timers and the time functions
// can be driven by a stepped clock in tests.

#include "platform/types.h"

namespace Platform
{
struct LocalTime
{
   U8 sec;       ///< seconds after the minute (0-59)
   U8 min;       ///< minutes after the hour (0-59)
   U8 hour;      ///< hours after midnight (0-23)
   U8 month;     ///< month (0-11)
   U8 monthday;  ///< day of the month (1-31)
   U8 weekday;   ///< days since Sunday (0-6)
   U16 year;     ///< years since 1900
   U16 yearday;  ///< days since January 1 (0-365)
   bool isdst;   ///< daylight saving time in effect
};

/// Where time comes from. The default reads the system's monotonic clock and
/// wall clock; tests install their own.
class ClockSource
{
public:
   virtual ~ClockSource() {}
   /// Monotonic time in microseconds from an arbitrary origin.
   virtual U64 getMonotonicMicroseconds() = 0;
   /// Seconds since 1970-01-01 UTC.
   virtual S64 getWallSeconds() = 0;
   /// Breaks wall seconds into local time (the default uses localtime_r).
   virtual void toLocalTime(S64 wallSeconds, LocalTime& out);
};

/// Installs a clock source (null restores the system clock). Not owned.
void setClockSource(ClockSource* source);
ClockSource* getClockSource();

/// Real milliseconds: a 32-bit count of the monotonic clock that wraps
/// modulo 2^32; elapsed times are differences modulo 2^32.
U32 getRealMilliseconds();
/// Seconds since 1970 of the wall clock.
S64 getWallSeconds();
void getLocalTime(LocalTime& lt);
}

#endif
