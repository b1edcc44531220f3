#ifndef _KORVANE_GAMEEVENT_H_
#define _KORVANE_GAMEEVENT_H_

// The mini-game's tree of game events. Containers (composites and
// listeners) hold events; a composite runs each child once the child's
// trigger condition has been met, and finishes when all its children have
// finished and its own finishing condition has been met. Times are
// milliseconds of the music track.

#include "console/simObjectPtr.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/types.h"

class GameEvent;
class Listener;
class SimObject;
class TapEvent;
class TimedEvent;
class k2dSceneObject;

/// Anything game events can be added to.
class AbstractGameEventContainer
{
public:
   virtual ~AbstractGameEventContainer() = default;
   virtual void AddChild(GameEvent*) {}
   virtual void RemoveChild(GameEvent*) {}
   virtual void Exec(U32 time) = 0;
   /// True while the container wants further updates.
   virtual bool Update(U32 time) = 0;
   virtual void AddClone(const char*) {}
   virtual void SetParent(GameEvent*) {}
   virtual GameEvent* GetParent() { return nullptr; }
   virtual void SetListener(Listener*) {}
   virtual Listener* GetListener() { return nullptr; }
   virtual k2dSceneObject* GetClone(const char*) { return nullptr; }
   virtual SimObject* findObject(const char*) { return nullptr; }
};

/// Visits events; the base ignores every kind.
class GameEventVisitor
{
public:
   virtual ~GameEventVisitor() = default;
   virtual void Visit(TapEvent*) {}
   virtual void Visit(TimedEvent*) {}
};

class GameEvent : public AbstractGameEventContainer
{
public:
   enum EventState : S32
   {
      STATE_RESET = 0,
      STATE_ACTIVE = 1,
      STATE_FINISHED = 2
   };

   enum Condition : S32
   {
      CONDITION_NONE = 0,
      CONDITION_START = 1,
      CONDITION_FINISHED = 2,
      CONDITION_TAPPED = 3,
      CONDITION_TAP_MISSED = 4,
      CONDITION_VALUE_CHANGED = 5,
      CONDITION_VALUE_SET = 6,
      CONDITION_VALUE_UPDATED = 7
   };

   enum ValueType : S32
   {
      VALUE_NONE = 0,
      VALUE_TEXT = 1,
      VALUE_INTEGER = 2
   };

   GameEvent() = default;
   GameEvent(const GameEvent&) = delete;
   GameEvent& operator=(const GameEvent&) = delete;

   S32 getState() const { return mState; }
   /// Runs the hook of the new state (even when unchanged), then stores it.
   void setState(S32 state);
   S32 getCondition() const { return mCondition; }
   void setCondition(S32 condition) { mCondition = condition; }

   S32 getValueType() const { return mValueType; }
   void setValue(S32 value);
   /// A text that reads as an integer becomes that integer; any other text
   /// is interned and kept as a text.
   void setValue(const char* text);
   bool getValue(S32& out) const;
   bool getValue(StringTableEntry& out) const;

   void setFrameDelay(U32 delay) { mFrameDelay = delay; }
   U32 getFrameDelay() const { return mFrameDelay; }

   static bool IsValueCondition(S32 condition);
   /// Maps a script condition name (exact letter case) to its condition.
   static bool ConvertToCondition(const char* text, S32& condition);

   void SetParent(GameEvent* parent) override { mParent = parent; }
   GameEvent* GetParent() override { return mParent; }
   void SetListener(Listener* listener) override { mListener = listener; }
   Listener* GetListener() override { return mListener; }
   /// The named object, else the clone of that alias; kept until the object
   /// is deleted, then looked up again.
   SimObject* findObject(const char* name) override;

   virtual void reset() {}
   virtual void onActivate() {}
   virtual void onFinished() {}
   virtual void Accept(GameEventVisitor*) {}
   virtual bool WasConsumed() { return mState == STATE_FINISHED; }
   virtual bool IsTapEvent() { return false; }

protected:
   Listener* mListener = nullptr;
   S32 mValueType = VALUE_NONE;
   S32 mState = STATE_RESET;
   S32 mCondition = CONDITION_NONE;
   S32 mIntValue = 0;
   StringTableEntry mTextValue = nullptr;
   GameEvent* mParent = nullptr;
   SimObjectPtr<SimObject> mFoundObject;
   U32 mFrameDelay = 0;
};

class CompositeGameEvent : public GameEvent
{
public:
   /// How long past its finish time an active composite runs before the
   /// first overdue warning.
   static constexpr U32 OverdueWarnTime = 3000;

   CompositeGameEvent() = default;
   ~CompositeGameEvent() override;

   void AddChild(GameEvent* event) override;
   void RemoveChild(GameEvent* event) override;
   void Exec(U32 time) override;
   bool Update(U32 time) override;
   void AddClone(const char* alias) override;
   k2dSceneObject* GetClone(const char* name) override;
   void onFinished() override { releaseClones(); }
   bool WasConsumed() override;

   virtual bool isConditionMet(GameEvent* child);
   virtual bool hasClones() { return true; }
   virtual void updateConditionsMet(S32 condition, const char* value);
   virtual void updateConditionsMet(S32 condition, S32 value);
   /// Finishes every child waiting on `condition`.
   virtual void invalidateCondition(S32 condition);

   bool hasCondition(S32 condition) const;
   S32 GetNumChildrenInState(S32 state) const;
   void ResetFinishedChildren();
   void releaseClones();
   void PerformSanityCheck(U32 now, U32 finishTime);

   const Vector<GameEvent*>& getChildren() const { return mChildren; }
   const Vector<StringTableEntry>& getCloneAliases() const { return mCloneAliases; }
   const Vector<S32>& getConditionsMet() const { return mConditionsMet; }
   U32 getOverdueWarnTime() const { return mOverdueWarnTime; }

protected:
   void addConditionMet(S32 condition);

   Vector<StringTableEntry> mCloneAliases;
   Vector<GameEvent*> mChildren;
   Vector<S32> mConditionsMet;
   U32 mOverdueWarnTime = OverdueWarnTime;
};

#endif
