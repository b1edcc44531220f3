/*
 * Wraps one platform sound object, which is created on demand and owned until destruction.
 * Playing, resuming and preparing first try to load the file, while pausing, stopping and the
 * gain, loop and time calls act only on a sound already loaded. A gain or loop count set before
 * loading is therefore dropped, not kept for later, so load() has to come first. The session,
 * vibration and touch switches are static and touch no player's state.
 */
#include "audio/audioPlayer.h"

#include <cstdarg>
#include <cstdio>
#include "core/stringTable.h"
#include "platformLinux/linuxSoundObject.h"
#include "platformLinux/platformState.h"

namespace
{
// The attribute lets the compiler check arguments against the format. It sits on a separate
// declaration because GCC does not accept it in this position on a definition.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trace(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   std::vprintf(format, args);
   va_end(args);
   std::putchar('\n');
   // Without the flush, redirected output would sit in a buffer and its lines could be lost in a
   // crash.
   std::fflush(stdout);
}
}

AudioPlayer::AudioPlayer() : mSound(nullptr), mPath(StringTable->insert("")), mIsLoaded(false)
{
   trace("AudioPlayer----------------constructed");
}

AudioPlayer::~AudioPlayer()
{
   // The path is not freed here, since the interned string belongs to the string table.
   delete mSound;
   mSound = nullptr;
   trace("AudioPlayer----------------destroyed");
}

void AudioPlayer::setPath(const char* path)
{
   mPath = StringTable->insert(path ? path : "");
}

bool AudioPlayer::load()
{
   trace("AudioPlayer----------------load was called with path %s, isLoaded %i", mPath, mIsLoaded ? 1 : 0);
   if (!mPath[0])
   {
      trace("AudioPlayer----------------no path is set");
      return false;
   }
   // Nothing sets mIsLoaded back to false, so a player keeps the first file it loads, and later
   // calls skip the disk.
   if (!mIsLoaded)
   {
      trace("AudioPlayer----------------load file with path %s", mPath);
      AVSoundObject* sound = AVSoundObject::loadFileFromPath(mPath);
      if (!sound->hasPlayer())
      {
         // An object without a player plays nothing: the file is not loaded.
         delete sound;
         trace("AudioPlayer----------------error loading file!!!");
         return false;
      }
      delete mSound;
      // The pointer and the flag are set together and only on success, which is why the other
      // methods can test mIsLoaded and then use mSound.
      mSound = sound;
      mIsLoaded = true;
   }
   return mIsLoaded;
}

void AudioPlayer::play()
{
   if (!mIsLoaded)
      load();
   // Tested again because load() may have failed; mSound would still be null then.
   if (!mIsLoaded)
   {
      trace("AudioPlayer---------------- ERROR - play called but track could not be loaded");
      return;
   }
   trace("AudioPlayer----------------play");
   mSound->play();
}

void AudioPlayer::resume()
{
   if (!mIsLoaded)
      load();
   if (!mIsLoaded)
   {
      trace("AudioPlayer---------------- ERROR - play called but track could not be loaded");
      return;
   }
   trace("AudioPlayer----------------resume");
   mSound->resume();
}

void AudioPlayer::prepare()
{
   if (!mIsLoaded)
      load();
   if (mIsLoaded)
      mSound->prepare();
}

void AudioPlayer::pause()
{
   if (!mIsLoaded)
   {
      trace("AudioPlayer----------------not loaded");
      return;
   }
   mSound->pause();
   trace("AudioPlayer----------------pause");
}

void AudioPlayer::stop()
{
   if (!mIsLoaded)
   {
      trace("AudioPlayer----------------not loaded");
      return;
   }
   mSound->stop();
   trace("AudioPlayer----------------stopped");
}

void AudioPlayer::setGain(F32 gain)
{
   trace("AudioPlayer----------------setGain");
   if (mIsLoaded)
      mSound->setVolume(gain);
   else
      trace("AudioPlayer----------------not loaded");
}

F32 AudioPlayer::getGain()
{
   trace("AudioPlayer----------------getGain");
   if (mIsLoaded)
      return mSound->getVolume();
   trace("AudioPlayer----------------not loaded");
   return 0.0f;
}

void AudioPlayer::setLoops(S32 loops)
{
   trace("AudioPlayer----------------setLoops");
   if (mIsLoaded)
      mSound->setLoops(loops);
   else
      trace("AudioPlayer----------------not loaded");
}

F64 AudioPlayer::getDuration()
{
   // Returns 0.0 when nothing is loaded, so a caller cannot tell that from a length of zero
   // without isLoaded().
   return mIsLoaded ? mSound->getDuration() : 0.0;
}

F64 AudioPlayer::getCurrentTime()
{
   if (mIsLoaded)
      return mSound->getCurrentTime();
   trace("AudioPlayer----------------not loaded");
   return 0.0;
}

void AudioPlayer::vibrate()
{
   trace("AudioObject----------------vibrate");
   // Like a message to the device's nil object, an unloaded player's
   // vibrate ends at the trace.
   if (mSound)
      mSound->vibrate();
}

void AudioPlayer::setupAudioSession()
{
   AVSoundObject::setupAudioSession();
}

void AudioPlayer::setAudioSessionActive(bool active)
{
   AVSoundObject::setAudioSessionActive(active);
}

bool AudioPlayer::isVibrationAvailable()
{
   return AVSoundObject::isVibrationAvailable();
}

bool AudioPlayer::isIgnoringInteractionEvents()
{
   return platState.ignoringInteraction;
}

// A plain flag rather than a counter: one end call cancels any number of begin calls.
void AudioPlayer::beginIgnoringInteractionEvents()
{
   platState.ignoringInteraction = true;
}

void AudioPlayer::endIgnoringInteractionEvents()
{
   platState.ignoringInteraction = false;
}
