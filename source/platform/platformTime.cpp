/*
 * Sends every time query through one replaceable clock pointer, which starts at a built-in system
 * clock, so installing another source changes milliseconds, wall seconds and local time together.
 */
#include "platform/platformTime.h"

#include <ctime>

namespace Platform
{
namespace
{
class SystemClock : public ClockSource
{
public:
   U64 getMonotonicMicroseconds() override
   {
      timespec ts;
      clock_gettime(CLOCK_MONOTONIC, &ts);
      // 2 s and 500000 ns give 2000500.
      return (U64)ts.tv_sec * 1000000ull + (U64)ts.tv_nsec / 1000ull;
   }
   S64 getWallSeconds() override { return (S64)std::time(nullptr); }
};

SystemClock gSystemClock;
ClockSource* gClock = &gSystemClock;
}

void ClockSource::toLocalTime(S64 wallSeconds, LocalTime& out)
{
   time_t t = (time_t)wallSeconds;
   struct tm tm;
   localtime_r(&t, &tm);
   out.sec = (U8)tm.tm_sec;
   out.min = (U8)tm.tm_min;
   out.hour = (U8)tm.tm_hour;
   out.month = (U8)tm.tm_mon;
   out.monthday = (U8)tm.tm_mday;
   out.weekday = (U8)tm.tm_wday;
   out.year = (U16)tm.tm_year;
   out.yearday = (U16)tm.tm_yday;
   // A negative tm_isdst means unknown and reads as false.
   out.isdst = tm.tm_isdst > 0;
}

void setClockSource(ClockSource* source)
{
   gClock = source ? source : &gSystemClock;
}

ClockSource* getClockSource()
{
   return gClock;
}

U32 getRealMilliseconds()
{
   // The cast keeps the low 32 bits, which wrap after about 49.7 days.
   return (U32)(gClock->getMonotonicMicroseconds() / 1000ull);
}

S64 getWallSeconds()
{
   return gClock->getWallSeconds();
}

void getLocalTime(LocalTime& lt)
{
   gClock->toLocalTime(gClock->getWallSeconds(), lt);
}
}
