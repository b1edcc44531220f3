#ifndef _KORVANE_AUDIOPLAYER_H_
#define _KORVANE_AUDIOPLAYER_H_

// A music track or long sound file played by the platform's file player
// rather than the OpenAL sound layer. The mini-game keeps one per sound file
// and one for its music, whose current time is its timeline clock; scripts
// use it through AVMusicTrack. The application-wide audio switches (the
// audio session, vibration, ignoring touches) live here too.
//
// Every operation traces a line to standard output ("AudioPlayer----..."),
// flushed, so a run's order of events can be read next to the system log.

#include "platform/types.h"

class AVSoundObject;

class AudioPlayer
{
public:
   AudioPlayer();
   ~AudioPlayer();
   AudioPlayer(const AudioPlayer&) = delete;
   AudioPlayer& operator=(const AudioPlayer&) = delete;

   /// Stores the path (interned); does not load.
   void setPath(const char* path);
   const char* getPath() const { return mPath; }

   /// Loads the file at the path unless loaded; true when loaded.
   bool load();
   bool isLoaded() const { return mIsLoaded; }
   void prepare();
   void play();
   void resume();
   void pause();
   void stop();

   void setGain(F32 gain);
   F32 getGain();
   /// -1 loops forever, 0 plays once, n plays n + 1 times.
   void setLoops(S32 loops);
   F64 getDuration();
   F64 getCurrentTime();
   void vibrate();

   static void setupAudioSession();
   static void setAudioSessionActive(bool active);
   static bool isVibrationAvailable();
   static bool isIgnoringInteractionEvents();
   static void beginIgnoringInteractionEvents();
   static void endIgnoringInteractionEvents();

   /// The platform object (null until loaded), for tests.
   AVSoundObject* getSoundObject() const { return mSound; }

private:
   AVSoundObject* mSound;
   const char* mPath;
   bool mIsLoaded;
};

#endif
