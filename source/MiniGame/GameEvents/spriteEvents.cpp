/*
 * Plays animations, swaps image maps, toggles visibility and writes text on objects found by name.
 * Exec makes the change or arms it; Update counts the delay or duration, undoes a timed change and
 * finishes the event. If something else has already put the object back, the event just finishes.
 * Image map and animation names are interned, so they are compared as pointers.
 */
#include "MiniGame/GameEvents/spriteEvents.h"

#include "K2D/k2dAnimatedSprite.h"
#include "K2D/k2dStaticSprite.h"
#include "K2D/k2dTextObject.h"
#include "MiniGame/GameEvents/leafEventSupport.h"
#include "MiniGame/GameEvents/listener.h"
#include "console/console.h"

namespace
{
// Null and empty text both become null, so a missing name has one form that a pointer comparison
// can test.
StringTableEntry internOrNull(const char* text)
{
   return text && *text ? StringTable->insert(text) : nullptr;
}

StringTableEntry internName(const char* text)
{
   return StringTable->insert(text ? text : "");
}
}

//------------------------------------------------------------------ PlayAnimationEvent

PlayAnimationEvent::PlayAnimationEvent(const char* spriteName, const char* animationName,
                                       const char* resetAnimationName, bool waitForEnd, S32 frameIndex,
                                       bool mergeTime)
   : mSpriteName(internName(spriteName)), mAnimationName(internName(animationName)),
     mResetAnimationName(internOrNull(resetAnimationName)), mWaitForEnd(waitForEnd), mFrameIndex(frameIndex),
     mMergeTime(mergeTime)
{
   LeafEvents::lookup(this, mSpriteName, mSprite);
}

void PlayAnimationEvent::Exec(U32 time)
{
   if (mState != STATE_RESET)
      return;
   // The delay counts Updates: with mFrameDelay 3 the animation starts in the third Update, with 0
   // it starts here.
   mFramesLeft = mFrameDelay;
   if (mFramesLeft == 0)
      Exec2(time);
   else
      setState(STATE_ACTIVE);
}

void PlayAnimationEvent::Exec2(U32)
{
   k2dAnimatedSprite* sprite = LeafEvents::lookup(this, mSpriteName, mSprite);
   if (!sprite)
   {
      setState(STATE_FINISHED);
      return;
   }
   sprite->playAnimation(mAnimationName, false, mFrameIndex, mMergeTime);
   // Without mWaitForEnd the event is over once the animation has started, so the reset animation
   // is not played.
   setState(mWaitForEnd ? STATE_ACTIVE : STATE_FINISHED);
}

bool PlayAnimationEvent::Update(U32 time)
{
   if (mState != STATE_ACTIVE)
      return false;
   // Takes the cached pointer without a new lookup; a null one ends the event even during the
   // delay.
   k2dAnimatedSprite* sprite = mSprite;
   if (!sprite)
   {
      setState(STATE_FINISHED);
      return false;
   }
   if (mFramesLeft > 0)
   {
      if (--mFramesLeft == 0)
         Exec2(time);
   }
   else
   {
      // Waits until mAnimationName has finished, then starts the reset animation with the same
      // frame and merge settings. While a different animation shows, the event stays active.
      const k2dAnimationController& animation = sprite->mAnimationController;
      const StringTableEntry current = animation.getCurrentAnimationName();
      if (current == mResetAnimationName)
         setState(STATE_FINISHED);
      else if (animation.getIsFinished() && current == mAnimationName)
      {
         sprite->playAnimation(mResetAnimationName, false, mFrameIndex, mMergeTime);
         setState(STATE_FINISHED);
      }
   }
   return mState != STATE_FINISHED;
}

//------------------------------------------------------------------ SetImageMapEvent

SetImageMapEvent::SetImageMapEvent(const char* spriteName, const char* imageMapName, U32 frame, U32 duration,
                                   const char* resetImageMapName)
   : mSpriteName(internName(spriteName)), mImageMapName(internName(imageMapName)),
     mResetImageMapName(internOrNull(resetImageMapName)), mFrame(frame), mDuration(duration)
{
   LeafEvents::lookup(this, mSpriteName, mSprite);
}

void SetImageMapEvent::Exec(U32 time)
{
   if (mState != STATE_RESET)
      return;
   k2dStaticSprite* sprite = LeafEvents::lookup(this, mSpriteName, mSprite);
   if (!sprite)
   {
      setState(STATE_FINISHED);
      return;
   }
   // Read before setImageMap changes it: without a reset name, the map shown now becomes the one
   // to restore, and it is kept for later runs.
   const StringTableEntry current = internOrNull(sprite->getImageMapName());
   if (!mResetImageMapName)
      mResetImageMapName = current;
   if (mDuration > 0)
   {
      setState(STATE_ACTIVE);
      mStartTime = (S32)time;
   }
   else
      setState(STATE_FINISHED);
   // The wanted map already shows. This overrides the active state set above, so no restore is
   // timed.
   if (current == mImageMapName)
   {
      setState(STATE_FINISHED);
      return;
   }
   sprite->setImageMap(mImageMapName, mFrame);
}

bool SetImageMapEvent::Update(U32 time)
{
   if (mState != STATE_ACTIVE)
      return false;
   k2dStaticSprite* sprite = LeafEvents::lookup(this, mSpriteName, mSprite);
   if (!sprite || internOrNull(sprite->getImageMapName()) == mResetImageMapName)
   {
      setState(STATE_FINISHED);
      return false;
   }
   // The cast back to U32 recovers the start time. Started at 1000 with duration 500, the event
   // restores the reset map at the first Update from 1500 on, with frame 0.
   if (time - (U32)mStartTime >= mDuration)
   {
      sprite->setImageMap(mResetImageMapName, 0);
      setState(STATE_FINISHED);
      return false;
   }
   return true;
}

//------------------------------------------------------------------ SetVisibleEvent

SetVisibleEvent::SetVisibleEvent(const char* name, bool visible, U32 duration)
   : mName(internName(name)), mVisible(visible), mDuration(duration)
{
   LeafEvents::lookup(this, mName, mObject);
}

void SetVisibleEvent::Exec(U32 time)
{
   if (mState != STATE_RESET)
      return;
   k2dSceneObject* object = LeafEvents::lookup(this, mName, mObject);
   if (!object)
   {
      // The state stays reset, so a later Exec tries again.
      Con::printf("SetVisibleEvent - sceneobject not found! %s", mName);
      return;
   }
   if (mDuration == 0)
      setState(STATE_FINISHED);
   else
   {
      setState(STATE_ACTIVE);
      mStartTime = (S32)time;
   }
   // The timer runs even when the object already has this visibility: a visible object shown for
   // 500 ms is hidden afterwards.
   if (object->getVisible() != mVisible)
      object->setVisible(mVisible);
}

bool SetVisibleEvent::Update(U32 time)
{
   if (mState != STATE_ACTIVE)
      return false;
   k2dSceneObject* object = LeafEvents::lookup(this, mName, mObject);
   if (!object || object->getVisible() != mVisible)
   {
      setState(STATE_FINISHED);
      return false;
   }
   if (time - (U32)mStartTime >= mDuration)
   {
      object->setVisible(!mVisible);
      setState(STATE_FINISHED);
      return false;
   }
   return true;
}

//------------------------------------------------------------------ SetTextEvent

SetTextEvent::SetTextEvent(const char* name) : mName(internName(name))
{
   LeafEvents::lookup(this, mName, mTextObject);
}

void SetTextEvent::reset()
{
   // mErrorPrinted is kept, so the message for a missing object appears once in the event's
   // lifetime.
   mTextObject = nullptr;
   mFoundObject = nullptr;
}

void SetTextEvent::Exec(U32)
{
   if (mState == STATE_FINISHED)
      return;
   if (!LeafEvents::lookup(this, mName, mTextObject))
   {
      if (!mErrorPrinted)
      {
         mErrorPrinted = true;
         Con::printf("SetTextEvent - textobject not found! %s\n", mName);
      }
      setState(STATE_FINISHED);
      return;
   }
   setState(STATE_ACTIVE);
}

bool SetTextEvent::Update(U32)
{
   k2dTextObject* text = mTextObject;
   if (text)
   {
      const char* shown = nullptr;
      S32 number = 0;
      StringTableEntry word = nullptr;
      // For these conditions the listener's value is shown, for others the event's own. The range
      // test relies on the order of the condition constants.
      if (mCondition >= CONDITION_VALUE_CHANGED && mCondition <= CONDITION_VALUE_UPDATED)
      {
         if (!mListener)
         {
            setState(STATE_FINISHED);
            return false;
         }
         if (mListener->GetValue(number))
            shown = Con::getIntArg(number);
         else if (mListener->GetValue(word))
            shown = word;
      }
      else if (getValue(number))
         shown = Con::getIntArg(number);
      else if (getValue(word))
         shown = word;
      // With neither an integer nor text to show, the object keeps its text. The event still
      // finishes, as it writes at most once per run.
      if (shown)
         text->setText(shown);
   }
   setState(STATE_FINISHED);
   return false;
}
