/*
 * Moves or resizes scene objects found by name. MoveToEvent steps by elapsed time toward a target,
 * while RangeEvent turns its listener's integer value into a point between two corners and hands
 * it to apply, which the subclasses use as a position or a size. Exec must come before Update: it
 * sets the time base of a move and, for a range event, looks up the object.
 */
#include "MiniGame/GameEvents/moveEvents.h"

#include "K2D/k2dSceneObject.h"
#include "MiniGame/GameEvents/leafEventSupport.h"
#include "MiniGame/GameEvents/listener.h"
#include "MiniGame/miniGameNumbers.h"
#include "console/console.h"

//------------------------------------------------------------------ MoveToEvent

MoveToEvent::MoveToEvent(const char* name, const k2dVector& target, F32 speed)
   : mName(StringTable->insert(name ? name : "")), mTarget(target), mSpeed(speed)
{
   LeafEvents::lookup(this, mName, mObject);
}

bool MoveToEvent::isEqual(const k2dVector& a, const k2dVector& b)
{
   return (a - b).len() <= 0.0001f;
}

void MoveToEvent::reset()
{
   mObject = nullptr;
   mFoundObject = nullptr;
}

void MoveToEvent::Exec(U32 time)
{
   setState(STATE_ACTIVE);
   // The first step then covers only the time since Exec.
   mLastUpdate = time;
}

bool MoveToEvent::Update(U32 time)
{
   const U32 elapsed = time - mLastUpdate;
   mLastUpdate = time;
   k2dSceneObject* object = LeafEvents::lookup(this, mName, mObject);
   if (!object)
   {
      Con::printf("====MoveToEvent - object could not be retrieved, cancelling event====");
      setState(STATE_FINISHED);
      return false;
   }
   const k2dVector position = object->getParentPhysics().getPosition();
   // Checked before the direction is taken, since a zero distance has none.
   if (isEqual(position, mTarget))
   {
      setState(STATE_FINISHED);
      return false;
   }
   const k2dVector distance = mTarget - position;
   // Milliseconds become seconds: 50 ms at speed 20 gives a step of 1. A step longer than the
   // distance left is cut to it, so the object lands on the target and the next Update finishes
   // the event.
   k2dVector step = distance.getUnitDirection() * ((F32)elapsed * 0.001f * mSpeed);
   if (step.len() > distance.len())
      step = distance;
   object->setPosition(position + step);
   return true;
}

//------------------------------------------------------------------ range events

RangeEvent::RangeEvent(const char* name, S32 minValue, S32 maxValue, Point2F minCorner, Point2F maxCorner,
                       bool waitWhenMissing)
   : mName(StringTable->insert(name ? name : "")), mMinValue(minValue), mMaxValue(maxValue),
     mValueRange(MiniGameNumbers::toS32((F64)maxValue - minValue)),
     mSpanX(MiniGameNumbers::toS32((F64)maxCorner.x - minCorner.x)),
     mSpanY(MiniGameNumbers::toS32((F64)maxCorner.y - minCorner.y)), mMinCorner(minCorner), mMaxCorner(maxCorner),
     mWaitWhenMissing(waitWhenMissing)
{
   LeafEvents::lookup(this, mName, mObject);
}

void RangeEvent::Exec(U32)
{
   if (mState == STATE_FINISHED)
      return;
   if (!LeafEvents::lookup(this, mName, mObject))
   {
      if (!mErrorPrinted)
      {
         mErrorPrinted = true;
         if (mWaitWhenMissing)
            Con::printf("MoveInRangeEvent - sceneobject not found! %s\n", mName);
         else
            Con::printf("SizeInRangeEvent - sceneobject not found! %s\n", mName);
      }
      // A waiting event keeps its state, so a later Exec can look again.
      if (!mWaitWhenMissing)
         setState(STATE_FINISHED);
      return;
   }
   setState(STATE_ACTIVE);
}

bool RangeEvent::Update(U32)
{
   S32 value = 0;
   k2dSceneObject* object = mObject;
   // A listener that holds text or no value also ends the event.
   if (!object || !mListener || !mListener->GetValue(value))
   {
      setState(STATE_FINISHED);
      return false;
   }
   // With values 0 to 10 and x corners 100 to 200, a value of 4 gives share 0.4 and x = 140.
   // Values outside the bounds are clamped to the nearer one.
   const S32 clamped = value < mMinValue ? mMinValue : value > mMaxValue ? mMaxValue : value;
   // Equal bounds leave no range to divide: the event goes to its far end.
   const F32 share = mValueRange == 0 ? 1.0f : (F32)((F64)clamped - mMinValue) / (F32)mValueRange;
   apply(object, k2dVector(mMinCorner.x + (F32)mSpanX * share, mMinCorner.y + (F32)mSpanY * share));
   // Stays active until the value reaches the maximum, so until then the object follows the
   // listener up and down.
   if (mValueRange != 0 && clamped < mMaxValue)
      return true;
   setState(STATE_FINISHED);
   return false;
}

// The true argument also selects this class's wording in the message for a missing object.
MoveInRangeEvent::MoveInRangeEvent(const char* name, S32 minValue, S32 maxValue, Point2F minPosition,
                                   Point2F maxPosition)
   : RangeEvent(name, minValue, maxValue, minPosition, maxPosition, true)
{
}

void MoveInRangeEvent::apply(k2dSceneObject* object, const k2dVector& value)
{
   object->setPosition(value);
}

SizeInRangeEvent::SizeInRangeEvent(const char* name, S32 minValue, S32 maxValue, Point2F minSize, Point2F maxSize)
   : RangeEvent(name, minValue, maxValue, minSize, maxSize, false)
{
}

void SizeInRangeEvent::apply(k2dSceneObject* object, const k2dVector& value)
{
   object->setSize(value);
}
