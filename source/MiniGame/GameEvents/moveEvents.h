#ifndef _KORVANE_MOVEEVENTS_H_
#define _KORVANE_MOVEEVENTS_H_

// Leaf events that place a scene object: a move toward a target at a speed,
// and a position or size between two corners driven by a listener's value.

#include "K2D/k2dVector.h"
#include "MiniGame/GameEvents/gameEvent.h"
#include "math/mPoint.h"

class k2dSceneObject;

class MoveToEvent : public GameEvent
{
public:
   MoveToEvent(const char* name, const k2dVector& target, F32 speed);

   void Exec(U32 time) override;
   bool Update(U32 time) override;
   void reset() override;
   /// The two positions lie within 0.0001 of each other.
   static bool isEqual(const k2dVector& a, const k2dVector& b);

private:
   StringTableEntry mName;
   k2dVector mTarget;
   F32 mSpeed;
   U32 mLastUpdate = 0;
   SimObjectPtr<k2dSceneObject> mObject;
};

/// Puts the object at min + span * f, f the listener's value's share of the
/// value range; moves (position; a missing object is waited for) or
/// resizes (size; a missing object finishes the event).
class RangeEvent : public GameEvent
{
public:
   RangeEvent(const char* name, S32 minValue, S32 maxValue, Point2F minCorner, Point2F maxCorner,
              bool waitWhenMissing);

   void Exec(U32 time) override;
   bool Update(U32 time) override;

protected:
   virtual void apply(k2dSceneObject* object, const k2dVector& value) = 0;

private:
   StringTableEntry mName;
   S32 mMinValue;
   S32 mMaxValue;
   S32 mValueRange;
   S32 mSpanX;
   S32 mSpanY;
   Point2F mMinCorner;
   Point2F mMaxCorner;
   SimObjectPtr<k2dSceneObject> mObject;
   bool mErrorPrinted = false;
   bool mWaitWhenMissing;
};

class MoveInRangeEvent : public RangeEvent
{
public:
   MoveInRangeEvent(const char* name, S32 minValue, S32 maxValue, Point2F minPosition, Point2F maxPosition);

protected:
   void apply(k2dSceneObject* object, const k2dVector& value) override;
};

class SizeInRangeEvent : public RangeEvent
{
public:
   SizeInRangeEvent(const char* name, S32 minValue, S32 maxValue, Point2F minSize, Point2F maxSize);

protected:
   void apply(k2dSceneObject* object, const k2dVector& value) override;
};

#endif
