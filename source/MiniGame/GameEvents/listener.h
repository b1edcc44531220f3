#ifndef _KORVANE_LISTENER_H_
#define _KORVANE_LISTENER_H_

// Watches one field of one named object ("object.field") and runs its child
// events when the controller reports that the field's value changed. The
// watched value and the met conditions live in an embedded composite, so
// children match exactly like the children of a tap window.

#include "MiniGame/GameEvents/gameEvent.h"

class Listener : public AbstractGameEventContainer
{
public:
   explicit Listener(const char* spec);
   ~Listener() override;
   Listener(const Listener&) = delete;
   Listener& operator=(const Listener&) = delete;

   void AddChild(GameEvent* event) override;
   void RemoveChild(GameEvent* event) override;
   /// The first call reads the starting value; later calls activate.
   void Exec(U32 time) override;
   bool Update(U32 time) override;

   bool UsingSameObjectField(SimObject* object, const char* field);
   /// A notified value; true when it differs from the one held.
   bool SetValue(S32 value);
   bool SetValue(const char* value);
   bool GetValue(S32& out) const { return mEvent.getValue(out); }
   bool GetValue(StringTableEntry& out) const { return mEvent.getValue(out); }

   void UpdateSceneObject();
   bool UpdateFieldValue();

   StringTableEntry getObjectName() const { return mObjectName; }
   StringTableEntry getFieldName() const { return mFieldName; }
   CompositeGameEvent& getEvent() { return mEvent; }

private:
   CompositeGameEvent mEvent;
   StringTableEntry mObjectName = nullptr;
   StringTableEntry mFieldName = nullptr;
   SimObjectPtr<SimObject> mObject;
   bool mFieldErrorReported = false;
   bool mObjectErrorReported = false;
};

#endif
