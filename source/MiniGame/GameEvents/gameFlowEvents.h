#ifndef _KORVANE_GAMEFLOWEVENTS_H_
#define _KORVANE_GAMEFLOWEVENTS_H_

// Leaf events that act on the game rather than on a scene object: play a
// sound effect, block or allow tapping, pause the running game.

#include "MiniGame/GameEvents/gameEvent.h"

class AudioPlayer;

class PlaySoundEvent : public GameEvent
{
public:
   /// The player belongs to the sound cache.
   explicit PlaySoundEvent(AudioPlayer* player) : mPlayer(player) {}

   void Exec(U32 time) override;
   bool Update(U32 time) override;
   /// The play step.
   void Exec2(U32 time);
   void setVolume(F32 gain);
   AudioPlayer* getPlayer() const { return mPlayer; }

private:
   AudioPlayer* mPlayer;
   U32 mFramesLeft = 0;
};

class BlockInputEvent : public GameEvent
{
public:
   explicit BlockInputEvent(bool blockInput) : mBlockInput(blockInput) {}

   void Exec(U32 time) override;
   bool Update(U32) override { return false; }

private:
   bool mBlockInput;
};

class PauseGameEvent : public GameEvent
{
public:
   void Exec(U32 time) override;
   bool Update(U32) override { return mState != STATE_FINISHED; }
};

#endif
