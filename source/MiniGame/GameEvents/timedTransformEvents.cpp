/*
 * Changes an object's position, size or alpha step by step until an arrival time. Exec records the
 * start; each Update turns the time since the last one into a percentage of what is left, and
 * transform applies it and returns the next state. Move, scale and fade start each step from the
 * object's current value, so later steps absorb outside changes. The bubble move instead advances
 * a path of its own.
 */
#include "MiniGame/GameEvents/timedTransformEvents.h"

#include <cmath>

#include "K2D/k2dSceneObject.h"
#include "MiniGame/GameEvents/leafEventSupport.h"
#include "console/console.h"
#include "math/mRandom.h"

TimedTransformEvent::TimedTransformEvent(const char* name, U32 arrivalTime)
   : mName(StringTable->insert(name ? name : "")), mArrivalTime(arrivalTime)
{
   LeafEvents::lookup(this, mName, mObject);
}

void TimedTransformEvent::reset()
{
   mObject = nullptr;
   mFoundObject = nullptr;
}

k2dSceneObject* TimedTransformEvent::getSceneObject()
{
   return LeafEvents::lookup(this, mName, mObject);
}

void TimedTransformEvent::Exec(U32 time)
{
   if (mState == STATE_FINISHED)
      return;
   mLastUpdate = (S32)time;
   setState(STATE_ACTIVE);
}

bool TimedTransformEvent::Update(U32 time)
{
   if (mState == STATE_FINISHED)
      return false;
   // Before the first Exec mLastUpdate is -1, so Update only records the time.
   if (mLastUpdate >= 0)
      setState(transform(getStepPercentage(time), time - (U32)mLastUpdate));
   if (mState == STATE_FINISHED)
      return false;
   // Stored after the step, because getStepPercentage measures from the old value.
   mLastUpdate = (S32)time;
   return true;
}

F32 TimedTransformEvent::getStepPercentage(U32 time) const
{
   // Last update 100, time 200 and arrival 1000 give 100 / 800, or 12.5. A step at least as long
   // as the time left gives exactly 100, the value the transforms test for to finish.
   const S64 elapsed = (S64)time - mLastUpdate;
   const S64 remaining = (S64)mArrivalTime - time;
   if (remaining <= 0 || elapsed >= remaining)
      return 100.0f;
   return (F32)elapsed / (F32)remaining * 100.0f;
}

S32 TimedMoveEvent::transform(F32 percentage, U32)
{
   k2dSceneObject* object = getSceneObject();
   if (!object)
      return STATE_FINISHED;
   if (percentage == 100.0f)
   {
      // Sets the exact target, so no rounding error remains.
      object->setPosition(mTarget);
      return STATE_FINISHED;
   }
   const k2dVector position = object->getParentPhysics().getPosition();
   const k2dVector distance = mTarget - position;
   object->setPosition(position + distance.getUnitDirection() * (distance.len() / 100.0f * percentage));
   return STATE_ACTIVE;
}

S32 TimedScaleEvent::transform(F32 percentage, U32)
{
   k2dSceneObject* object = getSceneObject();
   if (!object)
      return STATE_FINISHED;
   if (percentage == 100.0f)
   {
      object->setSize(mTargetSize);
      return STATE_FINISHED;
   }
   const k2dVector size = object->getParentPhysics().getSize();
   // A size of 10 going to 50 at 25 percent becomes 20.
   object->setSize(size + (mTargetSize - size) / 100.0f * percentage);
   return STATE_ACTIVE;
}

void TimedBubbleMoveEvent::Exec(U32 time)
{
   TimedTransformEvent::Exec(time);
   mSpeed *= Platform::getRandom();
   if (k2dSceneObject* object = getSceneObject())
      mBase = object->getParentPhysics().getPosition();
}

S32 TimedBubbleMoveEvent::transform(F32 percentage, U32 elapsed)
{
   k2dSceneObject* object = getSceneObject();
   if (!object || percentage == 100.0f)
      return STATE_FINISHED;
   const k2dVector distance = mTarget - mBase;
   const k2dVector step = distance.getUnitDirection() * (distance.len() / 100.0f * percentage);
   // mBase follows the straight path without the wobble; adding the wobble to it would carry each
   // swing into the next step.
   mBase += step;
   // Speed 2 and 50 ms advance the phase by 1 radian. One sine drives both axes, so the swing runs
   // along a fixed direction.
   mPhase += mSpeed / 100.0f * (F32)elapsed;
   const F32 wobble = std::sin(mPhase);
   // Read before the move, for the message below.
   const k2dVector before = object->getParentPhysics().getPosition();
   object->setPosition(
      k2dVector(mBase.x + wobble * (F32)mXVariance, mBase.y + wobble * (F32)mYVariance));
   Con::printf("==TimedBubbleMoveEvent - transform - speed %f, percentage %f,  currentPos: %f %f, targetPos: %f %f, "
               "speedVector %f %f====",
               step.len(), percentage, before.x, before.y, mTarget.x, mTarget.y, step.x, step.y);
   return STATE_ACTIVE;
}

S32 TimedFadeEvent::transform(F32 percentage, U32)
{
   k2dSceneObject* object = getSceneObject();
   if (!object)
      return STATE_FINISHED;
   const F32 target = mVisible ? 1.0f : 0.0f;
   if (percentage == 100.0f)
   {
      Con::printf("==TimedFadeEvent - transform - percentage set to 100 percent - setting object to final alpha %f==",
                  target);
      object->setBlendAlpha(target);
      return STATE_FINISHED;
   }
   const F32 alpha = object->mBlendColour.alpha;
   // An alpha of 0.2 fading to 1 at 25 percent becomes 0.4.
   object->setBlendAlpha(alpha + (target - alpha) / 100.0f * percentage);
   return STATE_ACTIVE;
}
