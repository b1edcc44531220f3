/*
 * Runs a tree of game events by polling. updateConditionsMet records that a condition has
 * occurred, with its value where one matters, and starts nothing itself. The next Update of the
 * composite matches its reset children against those records, starts and updates them and counts
 * the finished ones. Once all are finished and the finishing condition is recorded, the composite
 * finishes too and releases its clones. State changes go through setState, so that the hooks run.
 */
#include "MiniGame/GameEvents/gameEvent.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "K2D/k2dSceneObject.h"
#include "MiniGame/resourceManagerMG.h"
#include "console/console.h"
#include "console/simBase.h"

namespace
{
struct ConditionName
{
   const char* text;
   S32 condition;
};

const ConditionName gConditionNames[] = {
   {"OnEventStart", GameEvent::CONDITION_START},
   {"OnTimeStart", GameEvent::CONDITION_START},
   {"OnTapStart", GameEvent::CONDITION_START},
   {"OnEventFinished", GameEvent::CONDITION_FINISHED},
   {"OnTimeFinished", GameEvent::CONDITION_FINISHED},
   {"OnTapFinished", GameEvent::CONDITION_FINISHED},
   {"OnTap", GameEvent::CONDITION_TAPPED},
   {"OnTapMissed", GameEvent::CONDITION_TAP_MISSED},
   {"OnValueChanged", GameEvent::CONDITION_VALUE_CHANGED},
   {"OnValueSet", GameEvent::CONDITION_VALUE_SET},
   {"OnValueUpdated", GameEvent::CONDITION_VALUE_UPDATED},
};

/// The leading integer of a text, saturated at the S32 range (as a 32-bit
/// strtol reads it).
S32 readSaturatedInt(const char* text)
{
   // A long may have 64 bits, so the text is read as a long long and clamped by hand: "3000000000"
   // gives 2147483647 on every platform. Text with no leading number gives 0.
   long long value = std::strtoll(text, nullptr, 10);
   if (value > INT32_MAX)
      return INT32_MAX;
   if (value < INT32_MIN)
      return INT32_MIN;
   return (S32)value;
}
}

//------------------------------------------------------------------ GameEvent

void GameEvent::setState(S32 state)
{
   // The hook runs before the new state is stored, so getState still returns the old state inside
   // it, and a state set by the hook itself is overwritten below. An unknown state is stored
   // without a hook.
   switch (state)
   {
   case STATE_RESET:
      reset();
      break;
   case STATE_ACTIVE:
      onActivate();
      break;
   case STATE_FINISHED:
      onFinished();
      break;
   default:
      break;
   }
   mState = state;
}

void GameEvent::setValue(S32 value)
{
   mIntValue = value;
   mValueType = VALUE_INTEGER;
}

void GameEvent::setValue(const char* text)
{
   if (!text)
      text = "";
   const S32 value = readSaturatedInt(text);
   // Zero can also mean "no number" and the two limits can also mean overflow, so of these only
   // the exact text "0" counts as an integer. "12" and "12abc" both become 12, while "abc", "00"
   // and "2147483647" stay texts.
   if ((value != 0 && value != INT32_MAX && value != INT32_MIN) || dStrcmp(text, "0") == 0)
   {
      setValue(value);
      return;
   }
   mTextValue = StringTable->insert(text);
   mValueType = VALUE_TEXT;
}

bool GameEvent::getValue(S32& out) const
{
   if (mValueType != VALUE_INTEGER)
      return false;
   out = mIntValue;
   return true;
}

bool GameEvent::getValue(StringTableEntry& out) const
{
   if (mValueType != VALUE_TEXT)
      return false;
   out = mTextValue;
   return true;
}

bool GameEvent::IsValueCondition(S32 condition)
{
   // CONDITION_VALUE_UPDATED is not among them: its value is not stored, and a child waiting on it
   // starts whatever the value was.
   return condition == CONDITION_VALUE_CHANGED || condition == CONDITION_VALUE_SET;
}

bool GameEvent::ConvertToCondition(const char* text, S32& condition)
{
   if (!text)
      return false;
   for (const ConditionName& row : gConditionNames)
   {
      if (dStrcmp(text, row.text) == 0)
      {
         condition = row.condition;
         return true;
      }
   }
   return false;
}

SimObject* GameEvent::findObject(const char* name)
{
   // The kept object is returned without looking at the name, so an event should ask for one name
   // only.
   if (!mFoundObject.isNull())
      return mFoundObject;
   if (!name)
      return nullptr;
   SimObject* found = Sim::findObject(name);
   if (!found)
   {
      // A top-level window has no parent: its alias is its own to look up.
      found = mParent ? mParent->GetClone(name) : GetClone(name);
   }
   mFoundObject = found;
   return found;
}

//------------------------------------------------------------------ CompositeGameEvent

CompositeGameEvent::~CompositeGameEvent()
{
   releaseClones();
}

void CompositeGameEvent::AddChild(GameEvent* event)
{
   if (!event)
      return;
   mChildren.push_back(event);
   event->SetParent(this);
}

void CompositeGameEvent::RemoveChild(GameEvent* event)
{
   for (U32 i = 0; i < mChildren.size(); i++)
   {
      if (mChildren[i] == event)
      {
         mChildren.erase(i);
         event->SetParent(nullptr);
         return;
      }
   }
}

void CompositeGameEvent::Exec(U32)
{
   setState(STATE_ACTIVE);
}

bool CompositeGameEvent::Update(U32 time)
{
   if (mState == STATE_FINISHED)
      return false;
   U32 done = 0;
   for (U32 i = 0; i < mChildren.size(); i++)
   {
      GameEvent* child = mChildren[i];
      // The state is read afresh for each check, so a child can start, update and finish in a
      // single pass. The result of the child's Update is ignored; its state alone decides.
      if (child->getState() == STATE_RESET && isConditionMet(child))
         child->Exec(time);
      if (child->getState() == STATE_ACTIVE)
         child->Update(time);
      if (child->getState() == STATE_FINISHED)
         done++;
   }
   if (done < mChildren.size())
      return true;
   // An empty composite gets here on its first Update, as 0 < 0 is false. Without the finishing
   // condition the state stays as it is, and a later Update can still finish the composite.
   if (hasCondition(CONDITION_FINISHED))
      setState(STATE_FINISHED);
   return false;
}

void CompositeGameEvent::AddClone(const char* alias)
{
   if (!alias)
      return;
   StringTableEntry name = StringTable->insert(alias);
   for (StringTableEntry held : mCloneAliases)
   {
      // Both names are interned, so comparing pointers is enough. Each alias is held once because
      // releaseClones releases one reference per entry.
      if (held == name)
      {
         Con::errorf("CompositeGameEvent - tried to add alias %s more than once!\n", name);
         return;
      }
   }
   mCloneAliases.push_back(name);
}

k2dSceneObject* CompositeGameEvent::GetClone(const char* name)
{
   if (!name)
      return nullptr;
   return ResourceManagerMG::Instance()->getClone(StringTable->insert(name));
}

bool CompositeGameEvent::WasConsumed()
{
   // An active child already counts as consumed, and a composite without children does too.
   for (GameEvent* child : mChildren)
      if (child->getState() == STATE_RESET)
         return false;
   return true;
}

bool CompositeGameEvent::isConditionMet(GameEvent* child)
{
   const S32 condition = child->getCondition();
   if (!hasCondition(condition))
      return false;
   if (!IsValueCondition(condition))
      return true;
   // Both sides must hold the same kind of value: integer 5 matches integer 5 but not a text. Only
   // the composite's latest value is compared.
   S32 mine = 0, theirs = 0;
   if (getValue(mine) && child->getValue(theirs))
      return mine == theirs;
   StringTableEntry myText = nullptr, theirText = nullptr;
   if (getValue(myText) && child->getValue(theirText))
      return dStrcmp(myText, theirText) == 0;
   return false;
}

void CompositeGameEvent::addConditionMet(S32 condition)
{
   if (!hasCondition(condition))
      mConditionsMet.push_back(condition);
}

void CompositeGameEvent::updateConditionsMet(S32 condition, const char* value)
{
   // A null value still marks the condition as met but leaves the earlier value in place.
   if (IsValueCondition(condition) && value)
      setValue(value);
   addConditionMet(condition);
}

void CompositeGameEvent::updateConditionsMet(S32 condition, S32 value)
{
   if (IsValueCondition(condition))
      setValue(value);
   addConditionMet(condition);
}

void CompositeGameEvent::invalidateCondition(S32 condition)
{
   // The child's state is not checked, so one that is already finished runs its onFinished hook
   // again.
   for (GameEvent* child : mChildren)
      if (child->getCondition() == condition)
         child->setState(STATE_FINISHED);
}

bool CompositeGameEvent::hasCondition(S32 condition) const
{
   for (S32 met : mConditionsMet)
      if (met == condition)
         return true;
   return false;
}

S32 CompositeGameEvent::GetNumChildrenInState(S32 state) const
{
   S32 count = 0;
   for (GameEvent* child : mChildren)
      if (child->getState() == state)
         count++;
   return count;
}

void CompositeGameEvent::ResetFinishedChildren()
{
   // The recorded conditions are kept, so a child reset here can start again on the next Update.
   for (GameEvent* child : mChildren)
      if (child->getState() == STATE_FINISHED)
         child->setState(STATE_RESET);
}

void CompositeGameEvent::releaseClones()
{
   if (mCloneAliases.empty())
      return;
   ResourceManagerMG* cache = ResourceManagerMG::Instance();
   for (StringTableEntry alias : mCloneAliases)
      cache->releaseReference(alias);
   // Emptying the list keeps the destructor from releasing the same references again after
   // onFinished has done so.
   mCloneAliases.clear();
}

void CompositeGameEvent::PerformSanityCheck(U32 now, U32 finishTime)
{
   // The first test also keeps the unsigned subtraction from wrapping when the finish time is
   // still ahead.
   if (now < finishTime || !hasCondition(CONDITION_FINISHED) || now - finishTime <= mOverdueWarnTime)
      return;
   Con::warnf("CompositeGameEvent::PerformSanityCheck %llx is still ACTIVE although it has finishTime %i, and is now %i "
              "milliseonds overdue!",
              (unsigned long long)(uintptr_t)this, (S32)finishTime, (S32)(now - finishTime));
   // Spaces out the warnings: with a finish time of 10000 the first comes after 13000, the next
   // after 14000.
   mOverdueWarnTime += 1000;
}
