#ifndef _KORVANE_BENCH_BENCHSIM_H_
#define _KORVANE_BENCH_BENCHSIM_H_

// The console and the object system, brought up once for the whole run.

#include "console/console.h"
#include "console/simBase.h"

inline void ensureBenchSim()
{
   static bool up = false;
   if (up)
      return;
   up = true;
   if (!Con::isActive())
      Con::init();
   Sim::init();
}

#endif
