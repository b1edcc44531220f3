/*
 * Wraps one owned file player so that a sound can be played, paused and queried whether or not its
 * file loaded. loadFileFromPath builds the object and makes it the player's listener; control then
 * comes back through the player callbacks, where a first decode error restarts playback and an
 * interruption stops it and pauses the mini game. The audio session functions are static, so they
 * act on no particular sound. Of the playback calls, resume activates the session before it plays,
 * while play leaves the session alone.
 */
#include "platformLinux/linuxSoundObject.h"

#include <cstdarg>
#include <cstdio>
#include "MiniGame/miniGameFacade.h"
#include "platform/platform.h"
#include "platformLinux/linuxAudioSession.h"
#include "platformLinux/linuxDisplay.h"

namespace
{
/// One line of the system log.
void systemLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void systemLog(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   std::vfprintf(stderr, format, args);
   va_end(args);
   std::fputc('\n', stderr);
   std::fflush(stderr);
}
}

AVSoundObject::AVSoundObject() : mPlayer(nullptr), mRestartedAfterDecodeError(false) {}

AVSoundObject::~AVSoundObject()
{
   delete mPlayer;
}

// The result is never null, even when loading fails, so callers tell the two cases apart with
// hasPlayer. The caller owns the object and must delete it.
AVSoundObject* AVSoundObject::loadFileFromPath(const char* path)
{
   AVSoundObject* object = new AVSoundObject;
   plat::FilePlayer* player = new plat::FilePlayer;
   if (player->load(path))
   {
      player->setLoops(0);
      player->setVolume(1.0f);
      object->mPlayer = player;
      systemLog("audioplayer created with path %s", path);
      object->activateCallbacks();
   }
   else
   {
      // mPlayer stays null on this path, so later playback calls do nothing and the getters answer
      // zero.
      delete player;
      systemLog("ERROR creating audioplayer with path %s", path);
   }
   return object;
}

void AVSoundObject::activateCallbacks()
{
   // The player is given this object's own address, while the object owns the player and deletes
   // it in its destructor.
   if (mPlayer)
      mPlayer->setListener(this);
}

void AVSoundObject::play()
{
   systemLog("Play Was called");
   if (mPlayer)
      mPlayer->play();
}

void AVSoundObject::resume()
{
   systemLog("Play Was called");
   setAudioSessionActive(true);
   if (mPlayer)
      mPlayer->play();
}

void AVSoundObject::pause()
{
   systemLog("Pause Was called");
   // A loaded sound that is not playing takes the log branch too, so the player never sees a pause
   // in that state.
   if (mPlayer && mPlayer->isPlaying())
      mPlayer->pause();
   else
      systemLog("no audioplayer or not playing - pause ignored");
}

void AVSoundObject::stop()
{
   systemLog("stop Was called");
   if (mPlayer && mPlayer->isPlaying())
      mPlayer->stop();
   else
      systemLog("no audioplayer or not playing - stop ignored");
}

void AVSoundObject::prepare()
{
   systemLog(" AVSOUNDOBJECT prepare Was called");
   if (mPlayer)
      mPlayer->prepare();
}

F64 AVSoundObject::getDuration() const
{
   return mPlayer ? mPlayer->getDuration() : 0.0;
}

F64 AVSoundObject::getCurrentTime()
{
   return mPlayer ? mPlayer->getCurrentTime() : 0.0;
}

F32 AVSoundObject::getVolume() const
{
   return mPlayer ? mPlayer->getVolume() : 0.0f;
}

void AVSoundObject::setVolume(F32 volume)
{
   if (mPlayer)
      mPlayer->setVolume(volume);
}

void AVSoundObject::setLoops(S32 loops)
{
   systemLog("- AVSoundObject setRepeat %d", loops);
   if (mPlayer)
      mPlayer->setLoops(loops);
}

void AVSoundObject::setCurrentTime(F64 seconds)
{
   // The cast shortens only the logged value: 12.75 is logged as 12, while the player receives
   // 12.75.
   systemLog("- AVSoundObject setCurrentTime %d", (S32)seconds);
   if (mPlayer)
      mPlayer->setCurrentTime(seconds);
}

bool AVSoundObject::isPlaying() const
{
   systemLog("- AVSoundObject isPlaying");
   return mPlayer && mPlayer->isPlaying();
}

void AVSoundObject::vibrate()
{
   systemLog("- AVSoundObject VIBRATE");
   plat::Haptics::vibrate();
}

//------------------------------------------------------------------ player callbacks

void AVSoundObject::playerDidFinish(plat::FilePlayer*, bool) {}

void AVSoundObject::playerDecodeError(plat::FilePlayer* player)
{
   // Stopping comes before the flag is checked, so the player is stopped on a second error as
   // well.
   player->stop();
   if (mRestartedAfterDecodeError)
   {
      // A file that fails again is damaged: restarting it would never end.
      systemLog("- AVSoundObject decode error again, playback stopped");
      return;
   }
   // Set before prepare and play, so an error raised during the restart already counts as the
   // second one. Nothing clears it afterwards.
   mRestartedAfterDecodeError = true;
   if (player->prepare())
      player->play();
}

void AVSoundObject::playerBeginInterruption(plat::FilePlayer* player)
{
   systemLog("- AVSoundObject BEGININTERRUPTION CALLED!!!!!!! ");
   if (player->isPlaying())
      player->stop();
   // Runs even when this sound was not playing. The end of the interruption is only logged, so
   // neither the sound nor the game is resumed from there.
   MiniGameFacade::Instance()->GetController().Pause();
}

void AVSoundObject::playerEndInterruption(plat::FilePlayer*)
{
   systemLog("- AVSoundObject ENDINTERRUPTION CALLED!!!!!!! ");
}

//------------------------------------------------------------------ the session

void AVSoundObject::setupAudioSession()
{
   systemLog("setupAudioSession CALLED");
   plat::AudioSession::setCategorySoloAmbient();
}

void AVSoundObject::setAudioSessionActive(bool active)
{
   systemLog("setAudioSessionActive CALLED");
   // A session the system keeps refusing is given up after a few tries
   // rather than holding the main thread.
   for (U32 attempt = 0; attempt < MaxSessionTries; attempt++)
   {
      systemLog("setAudioSessionActive trying to set audiosession to %i", active ? 1 : 0);
      if (plat::AudioSession::setActive(active))
      {
         systemLog("setAudioSessionActive successfully set audiosession to %i", active ? 1 : 0);
         return;
      }
   }
   // Reached after 8 refusals in a row, with no wait between them. The failure is only logged, so
   // resume goes on to play regardless.
   systemLog("setAudioSessionActive failed to set audiosession to %i", active ? 1 : 0);
}

bool AVSoundObject::isVibrationAvailable()
{
   // A case-sensitive substring test: a model of "iPhone3,1" answers true, "iPod4,1" false.
   return dStrstr(plat::DeviceInfo::getModel(), "iPhone") != nullptr;
}

void AVSessionDelegate::beginInterruption()
{
   systemLog("AVSessionDelegate::beginInterruption CALLED");
}

void AVSessionDelegate::endInterruption()
{
   systemLog("AVSessionDelegate::endInterruption CALLED");
}

AVSessionDelegate* AVSessionDelegate::getInstance()
{
   systemLog("AVSessionDelegate getInstance called");
   return nullptr;
}
