// Console functions that script tests use to drive the object system the
// way the application's main loop does.

#include "console/console.h"
#include "console/simBase.h"

ConsoleFunction(kvTestAdvanceTime, void, 2, 2, "(ms) Advances the simulation clock, running the events that come due.")
{
   Sim::advanceTime((U32)dAtoi(argv[1]));
}
