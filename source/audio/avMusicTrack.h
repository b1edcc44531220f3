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

   AudioPlayer* getPlayer() { return mPlayer; }

   DECLARE_CONOBJECT(AVMusicTrack);

private:
   AudioPlayer* mPlayer;
};

#endif
