/*
 * Binds child events to one field of a console object and tracks that field's value in mEvent.
 * Notified values come in through SetValue, which records conditions on mEvent; Exec makes the
 * composite active, and Update drives its children until none is active. The first successful
 * field read only stores a starting value and activates nothing.
 */
#include "MiniGame/GameEvents/listener.h"

#include "console/console.h"
#include "console/simBase.h"
#include "console/simFieldDictionary.h"

// Splits at the first dot: "score.value" gives object "score" and field "value". Without a dot the
// whole text is the field name and the object name stays null; a null spec leaves both null.
Listener::Listener(const char* spec)
{
   if (!spec)
      return;
   const char* dot = dStrchr(spec, '.');
   if (!dot)
   {
      mFieldName = StringTable->insert(spec);
      return;
   }
   mObjectName = StringTable->insertn(spec, (S32)(dot - spec));
   mFieldName = StringTable->insert(dot + 1);
}

Listener::~Listener() = default;

void Listener::AddChild(GameEvent* event)
{
   if (!event)
      return;
   // Children such as RangeEvent read the watched value through this pointer, so it is set before
   // the composite holds them.
   event->SetListener(this);
   mEvent.AddChild(event);
}

void Listener::RemoveChild(GameEvent* event)
{
   if (!event)
      return;
   mEvent.RemoveChild(event);
   event->SetListener(nullptr);
}

void Listener::UpdateSceneObject()
{
   // SimObjectPtr becomes null when its object is deleted, so a deleted object is looked up again
   // by name.
   if (!mObject.isNull())
      return;
   mObject = mObjectName ? Sim::findObject(mObjectName) : nullptr;
   if (mObject.isNull() && !mObjectErrorReported)
   {
      mObjectErrorReported = true;
      Con::errorf("Listener could not find %s\n", mObjectName ? mObjectName : "");
   }
}

bool Listener::UsingSameObjectField(SimObject* object, const char* field)
{
   UpdateSceneObject();
   // Field names are interned, so comparing the pointers compares the names.
   return object && mObject == object && field && StringTable->insert(field) == mFieldName;
}

bool Listener::UpdateFieldValue()
{
   // Reads only while no value is held, which is why a later Exec falls through to activation.
   if (mEvent.getValueType() != GameEvent::VALUE_NONE)
      return false;
   UpdateSceneObject();
   if (mObject.isNull())
      return false;
   const char* text = nullptr;
   if (SimFieldDictionary* fields = mObject->getFieldDictionary())
   {
      SimFieldDictionaryIterator it(fields);
      for (SimFieldDictionary::Entry* entry = *it; entry; entry = ++it)
      {
         if (mFieldName && dStrcmp(entry->slotName, mFieldName) == 0)
         {
            text = entry->value;
            break;
         }
      }
   }
   if (!text && mFieldName)
      text = mObject->getDataField(mFieldName, nullptr);
   if (text && *text)
   {
      mEvent.setValue(text);
      return true;
   }
   if (!mFieldErrorReported)
   {
      mFieldErrorReported = true;
      Con::errorf("Listener could not find %s.%s\n", mObjectName ? mObjectName : "", mFieldName ? mFieldName : "");
   }
   return false;
}

void Listener::Exec(U32)
{
   if (UpdateFieldValue())
      return;
   mEvent.ResetFinishedChildren();
   mEvent.setState(GameEvent::STATE_ACTIVE);
}

bool Listener::Update(U32 time)
{
   if (mEvent.getState() != GameEvent::STATE_ACTIVE)
      return false;
   mEvent.Update(time);
   if (mEvent.GetNumChildrenInState(GameEvent::STATE_ACTIVE) == 0)
      mEvent.setState(GameEvent::STATE_RESET);
   return true;
}

// An unchanged value meets only the set condition; a changed one also meets changed and updated.
// Holding 3, SetValue(3) returns false and SetValue(4) returns true.
bool Listener::SetValue(S32 value)
{
   S32 held = 0;
   if (mEvent.getValue(held))
   {
      if (held == value)
      {
         mEvent.updateConditionsMet(GameEvent::CONDITION_VALUE_SET, value);
         return false;
      }
      mEvent.updateConditionsMet(GameEvent::CONDITION_VALUE_CHANGED, value);
      mEvent.updateConditionsMet(GameEvent::CONDITION_VALUE_UPDATED, value);
      mEvent.updateConditionsMet(GameEvent::CONDITION_VALUE_SET, value);
      return true;
   }
   // The held value is text, so the number is converted and compared as text.
   if (mEvent.getValueType() == GameEvent::VALUE_TEXT)
      return SetValue(Con::getIntArg(value));
   mEvent.updateConditionsMet(GameEvent::CONDITION_VALUE_SET, value);
   return false;
}

bool Listener::SetValue(const char* value)
{
   StringTableEntry held = nullptr;
   if (mEvent.getValue(held))
   {
      if (value && dStrcmp(held, value) == 0)
      {
         mEvent.updateConditionsMet(GameEvent::CONDITION_VALUE_SET, value);
         return false;
      }
      mEvent.updateConditionsMet(GameEvent::CONDITION_VALUE_CHANGED, value);
      mEvent.updateConditionsMet(GameEvent::CONDITION_VALUE_UPDATED, value);
      mEvent.updateConditionsMet(GameEvent::CONDITION_VALUE_SET, value);
      return true;
   }
   // Text offered while an integer is held is dropped without meeting a condition.
   if (mEvent.getValueType() == GameEvent::VALUE_INTEGER)
      return false;
   mEvent.updateConditionsMet(GameEvent::CONDITION_VALUE_SET, value);
   return false;
}
