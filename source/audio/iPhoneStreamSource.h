#ifndef _KORVANE_IPHONESTREAMSOURCE_H_
#define _KORVANE_IPHONESTREAMSOURCE_H_

// The music object behind startiPhoneAudioStream: it plays one file through
// the sound engine's background music. There is one music manager for the
// program, so a second object appends its file to the same track list.
//
// Scripts see it as a plain SimObject and only ever use its id. start, stop
// and isPlaying report true whatever the sound engine answers.

#include "console/simObject.h"

class iPhoneStreamSource : public SimObject
{
   typedef SimObject Parent;

public:
   /// Registers itself (it has an id at once) into the root group and keeps
   /// a copy of the path.
   explicit iPhoneStreamSource(const char* path);
   /// Stops the music when the source was never removed.
   ~iPhoneStreamSource() override;

   /// Stops the music when the source is removed, even while its memory is
   /// kept for engine code still using it.
   void onRemove() override;

   const char* getPath() const { return mPath; }

   /// Adds the file to the music, starts it and, unless looping, lets it
   /// stop at the end of the last track.
   bool start(bool loop);
   /// Stops the music now and unloads it.
   bool stop();
   bool isPlaying() const { return true; }

   /// What stop does, for objects of any class.
   static void stopMusic();

private:
   char* mPath;
};

#endif
