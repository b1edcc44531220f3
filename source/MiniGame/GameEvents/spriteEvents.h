#ifndef _KORVANE_SPRITEEVENTS_H_
#define _KORVANE_SPRITEEVENTS_H_

// Leaf events that change what an object shows: an animation on an animated
// sprite, an image map on a static sprite (for a while or for good), the
// visibility of a scene object, and a value on a text object.

#include "MiniGame/GameEvents/gameEvent.h"

class k2dAnimatedSprite;
class k2dSceneObject;
class k2dStaticSprite;
class k2dTextObject;

class PlayAnimationEvent : public GameEvent
{
public:
   PlayAnimationEvent(const char* spriteName, const char* animationName, const char* resetAnimationName,
                      bool waitForEnd, S32 frameIndex, bool mergeTime);

   void Exec(U32 time) override;
   bool Update(U32 time) override;
   /// The play step.
   void Exec2(U32 time);

private:
   StringTableEntry mSpriteName;
   StringTableEntry mAnimationName;
   StringTableEntry mResetAnimationName;
   bool mWaitForEnd;
   S32 mFrameIndex;
   bool mMergeTime;
   SimObjectPtr<k2dAnimatedSprite> mSprite;
   U32 mFramesLeft = 0;
};

class SetImageMapEvent : public GameEvent
{
public:
   SetImageMapEvent(const char* spriteName, const char* imageMapName, U32 frame, U32 duration,
                    const char* resetImageMapName);

   void Exec(U32 time) override;
   bool Update(U32 time) override;
   void reset() override { mStartTime = -1; }

private:
   StringTableEntry mSpriteName;
   StringTableEntry mImageMapName;
   StringTableEntry mResetImageMapName;
   U32 mFrame;
   U32 mDuration;
   S32 mStartTime = -1;
   SimObjectPtr<k2dStaticSprite> mSprite;
};

class SetVisibleEvent : public GameEvent
{
public:
   SetVisibleEvent(const char* name, bool visible, U32 duration);

   void Exec(U32 time) override;
   bool Update(U32 time) override;
   void reset() override { mStartTime = -1; }

private:
   StringTableEntry mName;
   bool mVisible;
   U32 mDuration;
   S32 mStartTime = -1;
   SimObjectPtr<k2dSceneObject> mObject;
};

class SetTextEvent : public GameEvent
{
public:
   explicit SetTextEvent(const char* name);

   void Exec(U32 time) override;
   bool Update(U32 time) override;
   void reset() override;

private:
   StringTableEntry mName;
   SimObjectPtr<k2dTextObject> mTextObject;
   bool mErrorPrinted = false;
};

#endif
