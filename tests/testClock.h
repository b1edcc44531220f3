#ifndef _KORVANE_TESTS_TESTCLOCK_H_
#define _KORVANE_TESTS_TESTCLOCK_H_

// A stepped clock for tests: installs itself for its lifetime.

#include <ctime>
#include "platform/platformTime.h"

class SteppedClock : public Platform::ClockSource
{
public:
   U64 micros = 0;
   S64 wall = 0;
   bool utc = true;   ///< break wall time as UTC so results do not depend on TZ

   SteppedClock() { Platform::setClockSource(this); }
   ~SteppedClock() override { Platform::setClockSource(nullptr); }

   void advanceMs(U64 ms) { micros += ms * 1000; }
   /// Sets the wall clock from a calendar date (UTC).
   void setWall(int year, int month, int day, int hour, int min, int sec)
   {
      struct tm tm = {};
      tm.tm_year = year - 1900;
      tm.tm_mon = month - 1;
      tm.tm_mday = day;
      tm.tm_hour = hour;
      tm.tm_min = min;
      tm.tm_sec = sec;
      wall = (S64)timegm(&tm);
   }

   U64 getMonotonicMicroseconds() override { return micros; }
   S64 getWallSeconds() override { return wall; }
   void toLocalTime(S64 wallSeconds, Platform::LocalTime& out) override
   {
      if (!utc)
         return Platform::ClockSource::toLocalTime(wallSeconds, out);
      time_t t = (time_t)wallSeconds;
      struct tm tm;
      gmtime_r(&t, &tm);
      out.sec = (U8)tm.tm_sec;
      out.min = (U8)tm.tm_min;
      out.hour = (U8)tm.tm_hour;
      out.month = (U8)tm.tm_mon;
      out.monthday = (U8)tm.tm_mday;
      out.weekday = (U8)tm.tm_wday;
      out.year = (U16)tm.tm_year;
      out.yearday = (U16)tm.tm_yday;
      out.isdst = false;
   }
};

#endif
