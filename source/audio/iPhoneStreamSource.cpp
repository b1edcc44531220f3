#include "audio/iPhoneStreamSource.h"

#include "platform/platform.h"
#include "platformLinux/linuxSoundEngine.h"

iPhoneStreamSource::iPhoneStreamSource(const char* path) : mPath(dStrdup(path ? path : ""))
{
   registerObject();
}

iPhoneStreamSource::~iPhoneStreamSource()
{
   stop();
   dFree(mPath);
}

bool iPhoneStreamSource::start(bool loop)
{
   SoundEngine_LoadBackgroundMusicTrack(mPath, true, false);
   SoundEngine_StartBackgroundMusic();
   if (!loop)
      SoundEngine_StopBackgroundMusic(true);
   return true;
}

void iPhoneStreamSource::stopMusic()
{
   SoundEngine_StopBackgroundMusic(false);
   SoundEngine_UnloadBackgroundMusicTrack();
}

bool iPhoneStreamSource::stop()
{
   stopMusic();
   return true;
}
