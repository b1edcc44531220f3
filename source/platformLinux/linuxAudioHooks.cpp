// The platform's OpenAL hooks and the vibration console function.

#include <AL/alc.h>
#include "console/console.h"
#include "platform/platformAudio.h"
#include "platformLinux/linuxAudioSession.h"
#include "platformLinux/linuxDisplay.h"

namespace Audio
{
bool OpenALDLLInit()
{
   return true;
}

void OpenALDLLShutdown() {}
}

// The entry point is looked up on the first call only and the result kept, null included, so where
// OpenAL lacks it each call does nothing.
void alcMacOSXMixerOutputRateProc(F64 rate)
{
   typedef void (*MixerOutputRateFn)(const double value);
   static bool looked = false;
   static MixerOutputRateFn function = nullptr;
   if (!looked)
   {
      looked = true;
      function = (MixerOutputRateFn)alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate");
   }
   if (function)
      function(rate);
}

ConsoleFunction(doDeviceVibrate, void, 1, 1,
                "Makes the device do a quick vibration. Only works on the iPhone line of devices - the iPod Touch line "
                "does not have vibration functionality.")
{
   // dStrcmp gives nonzero for differing names, so each model except "iPod Touch" vibrates.
   if (dStrcmp(plat::DeviceInfo::getModel(), "iPod Touch") != 0)
      plat::Haptics::vibrate();
}
