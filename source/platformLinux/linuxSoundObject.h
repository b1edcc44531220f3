#ifndef _KORVANE_LINUXSOUNDOBJECT_H_
#define _KORVANE_LINUXSOUNDOBJECT_H_

// The platform object behind AudioPlayer: one sound-file player and its
// delegate behaviour, the audio session switches and vibration. Its logs go
// to standard error, this platform's stand-in for the device's system log.

#include "platformLinux/linuxFilePlayer.h"

class AVSoundObject : public plat::FilePlayer::Listener
{
public:
   /// An object whose player plays the file at `path` (loop count 0,
   /// volume 1); the player is null when the file cannot be played.
   static AVSoundObject* loadFileFromPath(const char* path);

   AVSoundObject();
   ~AVSoundObject() override;
   AVSoundObject(const AVSoundObject&) = delete;
   AVSoundObject& operator=(const AVSoundObject&) = delete;

   bool hasPlayer() const { return mPlayer != nullptr; }
   plat::FilePlayer* getPlayer() const { return mPlayer; }

   void play();
   /// Activates the audio session, then plays.
   void resume();
   void pause();
   void stop();
   void prepare();
   F64 getDuration() const;
   F64 getCurrentTime();
   F32 getVolume() const;
   void setVolume(F32 volume);
   void setLoops(S32 loops);
   void setCurrentTime(F64 seconds);
   bool isPlaying() const;
   void vibrate();
   /// Makes this object its player's listener again.
   void activateCallbacks();

   static void setupAudioSession();
   static void setAudioSessionActive(bool active);
   static bool isVibrationAvailable();

   /// Tries setAudioSessionActive makes before it gives up.
   static constexpr U32 MaxSessionTries = 8;

   // Player callbacks.
   void playerDidFinish(plat::FilePlayer* player, bool successfully) override;
   void playerDecodeError(plat::FilePlayer* player) override;
   void playerBeginInterruption(plat::FilePlayer* player) override;
   void playerEndInterruption(plat::FilePlayer* player) override;

private:
   plat::FilePlayer* mPlayer;
   /// A decode error restarts the file once a load; a second one stops it.
   bool mRestartedAfterDecodeError;
};

/// The audio session's own delegate, of which there is no instance.
class AVSessionDelegate
{
public:
   void beginInterruption();
   void endInterruption();
   void categoryChanged() {}
   void channelCountChanged() {}
   void sampleRateChanged() {}
   void inputAvailabilityChanged() {}
   /// Logs the call and answers the shared instance, which is null.
   static AVSessionDelegate* getInstance();
};

#endif
