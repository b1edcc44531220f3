/*
 * Carries out the leaf events that play a sound, switch tapping on or off and pause the game.
 * Blocking and pausing finish within Exec, while a sound with a frame delay stays active and
 * counts down in Update.
 */
#include "MiniGame/GameEvents/gameFlowEvents.h"

#include "MiniGame/miniGameFacade.h"
#include "audio/audioPlayer.h"
#include "console/console.h"

void PlaySoundEvent::Exec(U32 time)
{
   if (mState != STATE_RESET)
      return;
   mFramesLeft = mFrameDelay;
   if (mFramesLeft == 0)
      Exec2(time);
   else
      setState(STATE_ACTIVE);
}

void PlaySoundEvent::Exec2(U32)
{
   if (mState == STATE_FINISHED)
      return;
   if (mPlayer)
      mPlayer->play();
   setState(STATE_FINISHED);
}

bool PlaySoundEvent::Update(U32 time)
{
   if (mState == STATE_FINISHED)
      return false;
   // A parent composite updates a child in the same pass that starts it, so a delay of 3 plays the
   // sound two passes after the start.
   if (mFramesLeft > 0 && --mFramesLeft == 0)
      Exec2(time);
   return mState != STATE_FINISHED;
}

void PlaySoundEvent::setVolume(F32 gain)
{
   // Without a player there is nothing to adjust.
   if (mPlayer)
      mPlayer->setGain(gain);
}

void BlockInputEvent::Exec(U32)
{
   if (mState == STATE_FINISHED)
      return;
   setState(STATE_FINISHED);
   Con::printf("BlockInputEvent - blockInput set to %i", mBlockInput ? 1 : 0);
   MiniGameFacade::Instance()->GetController().setInputActive(!mBlockInput);
}

void PauseGameEvent::Exec(U32)
{
   if (mState == STATE_FINISHED)
      return;
   // The pause may run scripts that reset the game; this event stays alive
   // until the controller's walk has returned.
   MiniGameFacade::Instance()->GetController().Pause();
   setState(STATE_FINISHED);
}
