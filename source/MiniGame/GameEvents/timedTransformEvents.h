#ifndef _KORVANE_TIMEDTRANSFORMEVENTS_H_
#define _KORVANE_TIMEDTRANSFORMEVENTS_H_

// Leaf events that change a scene object over track time until an arrival
// time: each update moves the object by the elapsed share of the remaining
// way (straight, wobbling, resizing or fading).

#include "K2D/k2dVector.h"
#include "MiniGame/GameEvents/gameEvent.h"

class k2dSceneObject;

class TimedTransformEvent : public GameEvent
{
public:
   TimedTransformEvent(const char* name, U32 arrivalTime);

   void Exec(U32 time) override;
   bool Update(U32 time) override;
   void reset() override;

   /// The share (0 to 100) of the remaining way that `time` covers.
   F32 getStepPercentage(U32 time) const;
   k2dSceneObject* getSceneObject();
   /// One step: returns the new state (active to continue, finished).
   virtual S32 transform(F32 percentage, U32 elapsed) = 0;

protected:
   StringTableEntry mName;
   U32 mArrivalTime;
   S32 mLastUpdate = -1;
   SimObjectPtr<k2dSceneObject> mObject;
};

class TimedMoveEvent : public TimedTransformEvent
{
public:
   TimedMoveEvent(const char* name, const k2dVector& target, U32 arrivalTime)
      : TimedTransformEvent(name, arrivalTime), mTarget(target)
   {
   }
   S32 transform(F32 percentage, U32 elapsed) override;

private:
   k2dVector mTarget;
};

class TimedScaleEvent : public TimedTransformEvent
{
public:
   TimedScaleEvent(const char* name, const k2dVector& targetSize, U32 arrivalTime)
      : TimedTransformEvent(name, arrivalTime), mTargetSize(targetSize)
   {
   }
   S32 transform(F32 percentage, U32 elapsed) override;

private:
   k2dVector mTargetSize;
};

/// A move that wobbles sideways on a sine; it ends where its last wobble
/// put it. Each run scales its speed by a new random factor.
class TimedBubbleMoveEvent : public TimedTransformEvent
{
public:
   TimedBubbleMoveEvent(const char* name, const k2dVector& target, U32 arrivalTime, U32 xVariance, U32 yVariance,
                        F32 speed)
      : TimedTransformEvent(name, arrivalTime), mTarget(target), mXVariance(xVariance), mYVariance(yVariance),
        mSpeed(speed)
   {
   }
   void Exec(U32 time) override;
   S32 transform(F32 percentage, U32 elapsed) override;
   F32 getSpeed() const { return mSpeed; }

private:
   k2dVector mTarget;
   U32 mXVariance;
   U32 mYVariance;
   F32 mSpeed;
   F32 mPhase = 0.0f;
   k2dVector mBase;
};

class TimedFadeEvent : public TimedTransformEvent
{
public:
   TimedFadeEvent(const char* name, U32 arrivalTime, bool visible)
      : TimedTransformEvent(name, arrivalTime), mVisible(visible)
   {
   }
   S32 transform(F32 percentage, U32 elapsed) override;

private:
   bool mVisible;
};

#endif
