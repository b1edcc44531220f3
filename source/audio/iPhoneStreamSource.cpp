#include "audio/iPhoneStreamSource.h"

#include "console/simBase.h"
#include "platform/platform.h"
#include "platformLinux/linuxSoundEngine.h"

iPhoneStreamSource::iPhoneStreamSource(const char* path) : mPath(dStrdup(path ? path : ""))
{
   // In the root group, so the object system's shutdown deletes it (and
   // the music stops) like any other object.
   if (registerObject() && Sim::getRootGroup())
      Sim::getRootGroup()->addObject(this);
}

iPhoneStreamSource::~iPhoneStreamSource()
{
   // A source that was removed stopped the music then: the music playing now
   // may be another source's.
   if (!isRemoved())
      stop();
   dFree(mPath);
}

void iPhoneStreamSource::onRemove()
{
   Parent::onRemove();
   stop();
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
