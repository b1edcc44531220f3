/*
 * Reads the system's wall time once, when the clock is constructed.
 */
#include "platformLinux/linuxSteppedClock.h"

#include <ctime>

namespace plat
{
SteppedClock::SteppedClock() : mMicros(0), mWallStart((S64)std::time(nullptr)) {}
}
