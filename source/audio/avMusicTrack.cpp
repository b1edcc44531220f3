/*
 * Lets scripts drive one audio player through a console object that owns it from construction
 * until removal. Each console method fetches the player through the object and forwards to it, so
 * path, gain and loop setting live in the player rather than here.
 */
#include "audio/avMusicTrack.h"

#include "console/console.h"

IMPLEMENT_CONOBJECT(AVMusicTrack);

AVMusicTrack::AVMusicTrack() : mPlayer(new AudioPlayer)
{
   Con::printf("AVMusicTrack CONSOLEOBJECT----------------constructed");
}

AVMusicTrack::~AVMusicTrack()
{
   // After onRemove the pointer is null and this delete does nothing; it frees the player only for
   // a track that was never removed.
   delete mPlayer;
}

void AVMusicTrack::onRemove()
{
   delete mPlayer;
   // Cleared so that the destructor, which runs later, cannot delete the player a second time.
   mPlayer = nullptr;
   Parent::onRemove();
}

ConsoleMethod(AVMusicTrack, load, void, 3, 3, "loads the file")
{
   Con::printf("AVMusicTrack CONSOLEOBJECT----------------LOAD CALLED");
   AudioPlayer* player = object->getPlayer();
   player->setPath(argv[2]);
   player->load();
   // Every load turns repeating on, so a script that wants a single pass calls setRepeat(false)
   // after load, not before.
   player->setLoops(-1);
   AudioPlayer::setupAudioSession();
   AudioPlayer::setAudioSessionActive(true);
}

ConsoleMethod(AVMusicTrack, play, void, 2, 2, "plays the loaded file")
{
   Con::printf("AVMusicTrack CONSOLEOBJECT----------------PLAY CALLED");
   object->getPlayer()->play();
}

ConsoleMethod(AVMusicTrack, resume, void, 2, 2, "resumes the playback")
{
   // Through play, as the track has always done.
   object->getPlayer()->play();
}

ConsoleMethod(AVMusicTrack, pause, void, 2, 2, "pauses the loaded file")
{
   Con::printf("AVMusicTrack CONSOLEOBJECT----------------PAUSE CALLED");
   object->getPlayer()->pause();
}

ConsoleMethod(AVMusicTrack, stop, void, 2, 2, "stops the loaded file")
{
   Con::printf("AVMusicTrack CONSOLEOBJECT----------------STOP CALLED");
   object->getPlayer()->stop();
}

ConsoleMethod(AVMusicTrack, setGain, void, 3, 3, "sets the gain")
{
   object->getPlayer()->setGain(dAtof(argv[2]));
}

ConsoleMethod(AVMusicTrack, getGain, F32, 2, 2, "returns the gain")
{
   return object->getPlayer()->getGain();
}

ConsoleMethod(AVMusicTrack, setRepeat, void, 3, 3, "sets the gain")
{
   // A true argument gives -1, the same repeat value load sets; false gives 0.
   object->getPlayer()->setLoops(dAtob(argv[2]) ? -1 : 0);
}

ConsoleMethod(AVMusicTrack, getPath, const char*, 2, 2, "returns the path")
{
   return object->getPlayer()->getPath();
}
