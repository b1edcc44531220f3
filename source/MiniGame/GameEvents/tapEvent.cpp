/*
 * Judges presses against windows around beats and drives the children of those windows.
 * ObjectTapVisitor finds the first open window on the pressed object and calls Tap, which records
 * a tap; Update records a miss once the window has closed untapped. Both go through
 * updateConditionsMet, which keeps the two outcomes exclusive. TimedEvent follows the same flow
 * with only start and finish conditions.
 */
#include "MiniGame/GameEvents/tapEvent.h"

#include "MiniGame/miniGameControllerLink.h"

// mKeyTime is computed from preTapTol once, at construction, while postTapTol is read on each Tap
// and Update. A change to postTapTol therefore moves the end of existing windows too.
U32 TapEvent::preTapTol = TapEvent::DefaultTapTolerance;
U32 TapEvent::postTapTol = TapEvent::DefaultTapTolerance;

//------------------------------------------------------------------ TapEvent

TapEvent::TapEvent(U32 startTime, U32 finishTime, const char* spriteName)
   : mSpriteName(spriteName ? StringTable->insert(spriteName) : nullptr), mStartTime(startTime),
     mFinishTime(finishTime), mKeyTime(startTime > preTapTol ? startTime - preTapTol : 0)
{
}

bool TapEvent::UsingSameObject(SimObject* object)
{
   SimObject* mine = findObject(mSpriteName);
   // An object that cannot be found matches nothing, not even null.
   return mine && mine == object;
}

bool TapEvent::Tap(U32 time)
{
   // With beat 1000 and tolerances of 150, presses from 851 to 1149 count. The U64 sum cannot wrap
   // for late beats.
   const U64 closes = (U64)mStartTime + postTapTol;
   if (mKeyTime < time && (U64)time < closes)
   {
      updateConditionsMet(CONDITION_TAPPED, (const char*)nullptr);
      return true;
   }
   return false;
}

void TapEvent::Exec(U32)
{
   if (mState == STATE_FINISHED)
      return;
   updateConditionsMet(CONDITION_START, (const char*)nullptr);
   setState(STATE_ACTIVE);
}

bool TapEvent::Update(U32 time)
{
   if ((U64)time >= (U64)mStartTime + postTapTol)
   {
      if (!hasCondition(CONDITION_TAPPED))
         updateConditionsMet(CONDITION_TAP_MISSED, (const char*)nullptr);
      updateConditionsMet(CONDITION_FINISHED, (const char*)nullptr);
   }
   // Runs after the conditions are set, so it already sees them. Children still running keep the
   // window updating after it closes.
   if (CompositeGameEvent::Update(time))
      return true;
   return !hasCondition(CONDITION_FINISHED);
}

void TapEvent::Accept(GameEventVisitor* visitor)
{
   if (visitor)
      visitor->Visit(this);
}

bool TapEvent::WasConsumed()
{
   return hasCondition(CONDITION_TAPPED) || hasCondition(CONDITION_TAP_MISSED);
}

void TapEvent::updateConditionsMet(S32 condition, const char* value)
{
   if (condition == CONDITION_TAPPED)
      invalidateCondition(CONDITION_TAP_MISSED);
   else if (condition == CONDITION_TAP_MISSED)
   {
      invalidateCondition(CONDITION_TAPPED);
      // Update records the miss again on each pass after closing, so the controller is told only
      // while the condition is not yet held.
      if (!hasCondition(CONDITION_TAP_MISSED))
         MiniGameControllerLink::tapMissed(this);
   }
   CompositeGameEvent::updateConditionsMet(condition, value);
}

//------------------------------------------------------------------ TimedEvent

void TimedEvent::Exec(U32)
{
   if (mState == STATE_FINISHED)
      return;
   updateConditionsMet(CONDITION_START, (const char*)nullptr);
   setState(STATE_ACTIVE);
}

bool TimedEvent::Update(U32 time)
{
   PerformSanityCheck(time, mFinishTime);
   if (time >= mFinishTime)
      updateConditionsMet(CONDITION_FINISHED, (const char*)nullptr);
   if (CompositeGameEvent::Update(time))
      return true;
   return !hasCondition(CONDITION_FINISHED);
}

void TimedEvent::Accept(GameEventVisitor* visitor)
{
   if (visitor)
      visitor->Visit(this);
}

//------------------------------------------------------------------ ObjectTapVisitor

void ObjectTapVisitor::Visit(TapEvent* event)
{
   if (!mObject || event->getState() != GameEvent::STATE_ACTIVE || event->WasConsumed() ||
       !event->UsingSameObject(mObject))
      return;
   // Counting before the tap means that a failed first match still blocks later ones, so one press
   // taps at most one window.
   mNumMatches++;
   if (mNumMatches == 1 && event->Tap(mTime))
      mInSequence = true;
}
