/*
 * Keeps the session state and test counters in file-level variables: setActive consults the
 * pending refusals before it changes anything, and vibrate only logs and counts.
 */
#include "platformLinux/linuxAudioSession.h"

#include <cstdio>

namespace plat
{
namespace
{
bool sgSoloAmbient = false;
bool sgActive = false;
U32 sgRefusals = 0;
U32 sgRequests = 0;
U32 sgVibrations = 0;
}

namespace AudioSession
{
void setCategorySoloAmbient()
{
   sgSoloAmbient = true;
}

bool isCategorySoloAmbient()
{
   return sgSoloAmbient;
}

bool setActive(bool active)
{
   sgRequests++;
   // A refused call still counts as a request and leaves sgActive as it was; after
   // refuseNextRequests(2) the third call is granted.
   if (sgRefusals)
   {
      sgRefusals--;
      return false;
   }
   sgActive = active;
   return true;
}

bool isActive()
{
   return sgActive;
}

void refuseNextRequests(U32 count)
{
   sgRefusals = count;
}

U32 getRequestCount()
{
   return sgRequests;
}

void reset()
{
   sgSoloAmbient = sgActive = false;
   sgRefusals = sgRequests = 0;
}
}

namespace Haptics
{
void vibrate()
{
   sgVibrations++;
   std::fprintf(stderr, "vibrate (no vibration motor on this platform)\n");
   std::fflush(stderr);
}

U32 getVibrationCount()
{
   return sgVibrations;
}

void resetVibrationCount()
{
   sgVibrations = 0;
}
}
}
