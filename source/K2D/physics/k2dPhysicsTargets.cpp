// A body's one-shot position and rotation targets. Reaching a target turns
// it off and, as asked, stops the body, snaps it onto the target and calls
// the owner's "onPositionTarget" or "onRotationTarget". The tests use the
// tolerant comparisons (equal within 0.0001 counts as equal), except the
// plain checks that tell on which side of the 0/360 seam a step ended.

#include "K2D/physics/k2dPhysics.h"

#include "console/console.h"
#include "console/simObject.h"

namespace
{
/// Scoped re-entry guard of a target update.
class BusyGuard
{
   U8& mFlag;

public:
   explicit BusyGuard(U8& flag) : mFlag(flag) { mFlag = true; }
   ~BusyGuard() { mFlag = false; }
};

/// Where along the step from `start` by `step` the point closest to the
/// target lies, as a fraction of the step; false for a step of no length.
bool closestFraction(const k2dVector& start, const k2dVector& step, const k2dVector& target, F32& fraction)
{
   const F32 lengthSquared = step.lenSquared();
   if (!(lengthSquared > 0.0f))
      return false;
   fraction = k2dDot(target - start, step) / lengthSquared;
   return true;
}

/// The step reaches the target: the closest point lies on the step and
/// within the margin of the target.
bool stepReaches(const k2dVector& start, const k2dVector& step, const k2dVector& target, F32 margin,
                 F32& fraction)
{
   if (!closestFraction(start, step, target, fraction))
      return false;
   if (!mGreaterThanOrEqual(fraction, 0.0f) || !mLessThanOrEqual(fraction, 1.0f))
      return false;
   return mLessThanOrEqual((start + step * fraction - target).len(), margin);
}
}

void k2dPhysics::setPositionTarget(const k2dVector& target, bool autoStop, bool callback, bool snap, F32 margin)
{
   mPositionTargetActive = true;
   mPositionTarget = target;
   mPositionTargetAutoStop = autoStop;
   mPositionTargetCallback = callback;
   mPositionTargetSnap = snap;
   const F32 magnitude = mFabs(margin);
   mPositionTargetMargin = magnitude > 0.001f ? magnitude : 0.001f;
}

void k2dPhysics::setRotationTarget(F32 rotation, bool autoStop, bool callback, bool snap, F32 margin)
{
   mRotationTargetActive = true;
   F32 target = (F32)std::fmod((F64)rotation, 360.0);
   if (target < 0.0f)
      target += 360.0f;
   mRotationTarget = target;
   mRotationTargetAutoStop = autoStop;
   mRotationTargetCallback = callback;
   mRotationTargetSnap = snap;
   mRotationTargetMargin = margin;
}

F32 k2dPhysics::checkPositionTarget(F32 dt) const
{
   if (!mPositionTargetActive || mPositionTargetBusy || k2dIsZero(dt))
      return dt;
   F32 fraction;
   if (stepReaches(mPosition, mGrossLinearVelocity * dt, mPositionTarget, mPositionTargetMargin, fraction))
      return dt * fraction;
   return dt;
}

void k2dPhysics::updatePositionTarget(F32 dt)
{
   if (!mPositionTargetActive || mPositionTargetBusy)
      return;
   bool reached;
   {
      BusyGuard guard(mPositionTargetBusy);
      if (k2dIsZero(dt))
         reached = mLessThanOrEqual((mPositionTarget - mPosition).len(), mPositionTargetMargin);
      else
      {
         const k2dVector start = mPosition;
         const k2dVector step = mGrossLinearVelocity * dt;
         setPosition(start + step);
         F32 fraction;
         reached = stepReaches(start, step, mPositionTarget, mPositionTargetMargin, fraction);
      }
   }
   // The guard is released before the owner's callback runs: the target is
   // off by then, and nothing of the body is touched after the callback.
   if (reached)
      processPositionTarget();
}

void k2dPhysics::processPositionTarget()
{
   mPositionTargetActive = false;
   if (mPositionTargetAutoStop)
      setGrossLinearVelocity(k2dVector::getZero());
   if (mPositionTargetSnap)
      setPosition(mPositionTarget);
   if (mPositionTargetCallback && mOwner)
      Con::executef(mOwner, 1, "onPositionTarget");
}

void k2dPhysics::updateRotationTarget(F32 angularVelocity, F32 dt)
{
   if (!mRotationTargetActive || mRotationTargetBusy)
      return;
   const F32 target = mRotationTarget;
   const F32 margin = mRotationTargetMargin;
   bool reached;
   if (k2dIsZero(dt) || k2dIsZero(angularVelocity))
      reached = mLessThanOrEqual(mFabs(mRotation - target), margin);
   else
   {
      const F32 from = mRotation;
      const F32 to = from + angularVelocity * dt;
      {
         BusyGuard guard(mRotationTargetBusy);
         setRotation(to);
      }
      if (mGreaterThanOrEqual(mFabs(angularVelocity * dt + margin), 360.0f))
         reached = true;   // a full turn within the step
      else if (to < 0.0f)
         reached = mLessThanOrEqual(target, from + margin) || mGreaterThanOrEqual(target, to - margin + 360.0f);
      else if (to > 360.0f)
         reached = mGreaterThanOrEqual(target, from - margin) || mLessThanOrEqual(target, to + margin - 360.0f);
      else
      {
         const F32 low = from < to ? from : to;
         const F32 high = from < to ? to : from;
         reached = mLessThanOrEqual(low - margin, target) && mLessThanOrEqual(target, high + margin);
      }
   }
   if (reached)
      processRotationTarget();
}

void k2dPhysics::processRotationTarget()
{
   mRotationTargetActive = false;
   if (mRotationTargetAutoStop)
   {
      setGrossAngularVelocity(0.0f);
      setAutoRotation(0.0f);
   }
   if (mRotationTargetSnap)
      setRotation(mRotationTarget);
   if (mRotationTargetCallback && mOwner)
      Con::executef(mOwner, 1, "onRotationTarget");
}
