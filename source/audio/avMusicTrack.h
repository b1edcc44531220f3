#ifndef _KORVANE_AVMUSICTRACK_H_
#define _KORVANE_AVMUSICTRACK_H_

// A music track for scripts: one AudioPlayer behind a console object.

#include "audio/audioPlayer.h"
#include "console/simBase.h"

class AVMusicTrack : public SimObject
{
   typedef SimObject Parent;

public:
   AVMusicTrack();
   ~AVMusicTrack() override;

   /// The player (and its sound) goes when the object is removed, even
   /// while the object's memory is kept for engine code still using it.
   void onRemove() override;

   /// Null once the object is removed.
   AudioPlayer* getPlayer() { return mPlayer; }

   DECLARE_CONOBJECT(AVMusicTrack);

private:
   AudioPlayer* mPlayer;
};

#endif
