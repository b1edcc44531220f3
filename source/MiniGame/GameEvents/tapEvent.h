#ifndef _KORVANE_TAPEVENT_H_
#define _KORVANE_TAPEVENT_H_

// The timeline's top-level events: a tap window on one scene object around a
// beat of the track, and a span of track time; and the visitor with which a
// press on an object is offered to the open windows.

#include "MiniGame/GameEvents/gameEvent.h"

class TapEvent : public CompositeGameEvent
{
public:
   /// How long before and after its beat a window accepts a press (ms).
   static U32 preTapTol;
   static U32 postTapTol;
   static constexpr U32 DefaultTapTolerance = 150;

   TapEvent(U32 startTime, U32 finishTime, const char* spriteName);

   static void SetPreTapEpsilon(U32 tolerance) { preTapTol = tolerance; }
   static void SetPostTapEpsilon(U32 tolerance) { postTapTol = tolerance; }

   /// When the window opens: the beat less the pre-tap tolerance, or 0.
   U32 GetKeyTime() const { return mKeyTime; }
   U32 getStartTime() const { return mStartTime; }
   U32 getFinishTime() const { return mFinishTime; }
   StringTableEntry getSpriteName() const { return mSpriteName; }

   /// The window's object (or the clone of its alias) is `object`.
   bool UsingSameObject(SimObject* object);
   /// A press at `time`: true, and the window counts as tapped, when the
   /// time lies strictly inside the window.
   bool Tap(U32 time);

   void Exec(U32 time) override;
   bool Update(U32 time) override;
   void Accept(GameEventVisitor* visitor) override;
   bool WasConsumed() override;
   bool IsTapEvent() override { return true; }
   using CompositeGameEvent::updateConditionsMet;
   void updateConditionsMet(S32 condition, const char* value) override;

private:
   StringTableEntry mSpriteName;
   U32 mStartTime;
   U32 mFinishTime;
   U32 mKeyTime;   ///< fixed with the tolerance in force when the window was made
};

class TimedEvent : public CompositeGameEvent
{
public:
   explicit TimedEvent(U32 finishTime) : mFinishTime(finishTime) {}

   U32 getFinishTime() const { return mFinishTime; }
   void Exec(U32 time) override;
   bool Update(U32 time) override;
   void Accept(GameEventVisitor* visitor) override;

private:
   U32 mFinishTime;
};

/// Offers a press on an object to the active windows: only the first
/// unconsumed window on that object is tried.
class ObjectTapVisitor : public GameEventVisitor
{
public:
   ObjectTapVisitor(SimObject* object, U32 time) : mObject(object), mTime(time) {}

   using GameEventVisitor::Visit;
   void Visit(TapEvent* event) override;
   bool IsInSequence() const { return mInSequence; }
   S32 getNumMatches() const { return mNumMatches; }

private:
   SimObject* mObject;
   U32 mTime;
   S32 mNumMatches = 0;
   bool mInSequence = false;
};

#endif
