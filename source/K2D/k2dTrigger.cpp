/*
 * Turns the collisions of a tick into script calls for objects that enter, stay in or leave an
 * area. preIntegrate empties the current id set, onCollision fills it, and postIntegrate has
 * updateTrigger compare it with the set of the tick before, swap the two and call the scripts. The
 * three callback flags steer this path: with all of them off nothing is gathered and both sets are
 * emptied. Copies and streams carry the flags but not the sets. A script may delete the trigger,
 * so the code that follows a call tests a self-clearing pointer first.
 */
#include "K2D/k2dTrigger.h"

#include "K2D/k2dSceneObjectDatablock.h"
#include "K2D/k2dStreamFrame.h"
#include "console/console.h"
#include "console/consoleTypes.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(k2dTrigger);

namespace
{
const k2dStreamFrame::Version gVersions[] = {{3, false}};
const k2dStreamFrame gFrame("k2dTrigger", k2dMakeStreamTag("2DTR"), 3, gVersions, 1);

// A linear search: the sets are plain lists in the order met, so comparing two of them costs the
// product of their lengths.
bool contains(const Vector<SimObjectId>& set, SimObjectId id)
{
   return std::find(set.begin(), set.end(), id) != set.end();
}

// The setter has already stored the value, and returning false keeps the console from writing the
// field itself. The two functions below work the same way.
bool setEnterField(void* obj, const char* data)
{
   static_cast<k2dTrigger*>(obj)->setEnterCallback(dAtob(data));
   return false;
}
bool setStayField(void* obj, const char* data)
{
   static_cast<k2dTrigger*>(obj)->setStayCallback(dAtob(data));
   return false;
}
bool setLeaveField(void* obj, const char* data)
{
   static_cast<k2dTrigger*>(obj)->setLeaveCallback(dAtob(data));
   return false;
}

/// Calls the script method on the trigger with each id of the list.
void report(const SimObjectPtr<k2dTrigger>& trigger, const char* method, const Vector<SimObjectId>& ids)
{
   char text[16];
   for (SimObjectId id : ids)
   {
      // Tested before each call, because the call before it may have deleted the trigger. The ids
      // still left in the list are then dropped.
      if (!trigger || trigger->isDeleted())
         return;
      dSprintf(text, sizeof(text), "%u", (U32)id);
      Con::executef(trigger, 2, method, text);
   }
}
}

k2dTrigger::k2dTrigger()
   : mTriggerSerialiseID(1), mEnterCallback(true), mStayCallback(false), mLeaveCallback(true), mCurrentSet(0)
{
   // These texts repeat the member defaults set above (1, 0, 1), so a changed default has to be
   // changed in both places.
   if (k2dSceneObjectDatablock* defaults = mDefaultConfig)
   {
      defaults->setDataField(StringTable->insert("EnterCallback"), nullptr, "1");
      defaults->setDataField(StringTable->insert("StayCallback"), nullptr, "0");
      defaults->setDataField(StringTable->insert("LeaveCallback"), nullptr, "1");
   }
}

void k2dTrigger::initPersistFields()
{
   Parent::initPersistFields();
   addProtectedField("EnterCallback", TypeBool, Offset(mEnterCallback, k2dTrigger), &setEnterField);
   addProtectedField("StayCallback", TypeBool, Offset(mStayCallback, k2dTrigger), &setStayField);
   addProtectedField("LeaveCallback", TypeBool, Offset(mLeaveCallback, k2dTrigger), &setLeaveField);
}

bool k2dTrigger::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Collision is switched on at each registration, whatever was set before, because the sets are
   // filled from onCollision alone.
   setCollisionActive(true, true);
   mIsTrigger = true;
   return true;
}

void k2dTrigger::copyTo(SimObject* destination)
{
   Parent::copyTo(destination);
   // The parent's copy can rule out going on. A destination that is no k2dTrigger keeps just what
   // the parent copied.
   if (!copyGoesOn(destination))
      return;
   if (k2dTrigger* trigger = dynamic_cast<k2dTrigger*>(destination))
   {
      trigger->mEnterCallback = mEnterCallback;
      trigger->mStayCallback = mStayCallback;
      trigger->mLeaveCallback = mLeaveCallback;
   }
}

void k2dTrigger::onCollision(const k2dPhysics::cCollisionStatus& status)
{
   // With every report off nothing is tracked, so switching one on again
   // reports what then collides as entering.
   if (!mEnterCallback && !mStayCallback && !mLeaveCallback)
      return;
   // The trigger can be on either side of the collision, so the other object is whichever side is
   // not this one.
   k2dPhysicsOwner* otherOwner = status.mSrcObject == this ? status.mDstObject : status.mSrcObject;
   k2dSceneObject* other = dynamic_cast<k2dSceneObject*>(otherOwner);
   if (!other || other == this)
      return;
   Vector<SimObjectId>& current = mCollisionSets[mCurrentSet];
   // An object can be reported several times in one tick. Its id is kept once, which gives one
   // script call per object and tick.
   if (!contains(current, other->getId()))
      current.push_back(other->getId());
}

void k2dTrigger::preIntegrate(F32 sceneTime, F32 elapsedTime)
{
   Parent::preIntegrate(sceneTime, elapsedTime);
   if (!mEnterCallback && !mStayCallback && !mLeaveCallback)
   {
      mCollisionSets[0].clear();
      mCollisionSets[1].clear();
      mCurrentSet = 0;
      return;
   }
   // updateTrigger has swapped the index since the last tick, so this is the set from two ticks
   // ago. The other one holds the last tick's ids and must stay as it is for the comparison.
   mCollisionSets[mCurrentSet].clear();
   mEnterList.clear();
   mStayList.clear();
   mLeaveList.clear();
}

void k2dTrigger::postIntegrate(F32 sceneTime, F32 elapsedTime)
{
   SimObjectPtr<k2dTrigger> alive(this);
   updateTrigger();
   if (alive && !isDeleted())
      Parent::postIntegrate(sceneTime, elapsedTime);
}

void k2dTrigger::updateTrigger()
{
   Vector<SimObjectId>& current = mCollisionSets[mCurrentSet];
   const Vector<SimObjectId>& previous = mCollisionSets[1 - mCurrentSet];
   // A sleeping body takes no steps, so it meets nothing: one that was in
   // the trigger and still lies over it stays in.
   for (SimObjectId id : previous)
   {
      const k2dSceneObject* other = dynamic_cast<const k2dSceneObject*>(Sim::findObject(id));
      // A deleted object is not found and so stays out of the current set, which makes it count as
      // leaving. The same goes for one that moved to another scene, woke up or no longer overlaps.
      // Adding to current is possible inside this loop because the loop walks the other list.
      if (other && other->getSceneGraph() == getSceneGraph() && other->getParentPhysics().getAsleep() &&
          other->getCollisionArea().overlaps(getCollisionArea()) && !contains(current, id))
         current.push_back(id);
   }
   mEnterList.clear();
   mStayList.clear();
   mLeaveList.clear();
   // With previous {7, 9} and current {9, 12}, 9 goes to the stay list, 7 to the leave list and 12
   // to the enter list. With current empty, the whole previous set leaves.
   if (!current.empty())
   {
      for (SimObjectId id : previous)
      {
         if (contains(current, id))
         {
            if (mStayCallback)
               mStayList.push_back(id);
         }
         else if (mLeaveCallback)
            mLeaveList.push_back(id);
      }
      if (mEnterCallback)
         for (SimObjectId id : current)
            if (!contains(previous, id))
               mEnterList.push_back(id);
   }
   else if (mLeaveCallback)
      mLeaveList = previous;

   // Swapped before any script runs, since the trigger may not exist afterwards.
   mCurrentSet = 1 - mCurrentSet;

   // Scripts may change the flags, the sets or delete the trigger: each
   // list is reported from a copy, and nothing of the trigger is touched
   // once it is gone.
   SimObjectPtr<k2dTrigger> alive(this);
   const Vector<SimObjectId> enter = mEnterList, stay = mStayList, leave = mLeaveList;
   // The flags are read again here. An onEnter that switches leave reports off silences them in
   // this same tick; one that switches them on finds an empty list, as it was built while the flag
   // was off.
   if (mEnterCallback)
      report(alive, "onEnter", enter);
   if (alive && mStayCallback)
      report(alive, "onStay", stay);
   if (alive && mLeaveCallback)
      report(alive, "onLeave", leave);
}

bool k2dTrigger::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   if (!k2dStreamFrame::claimSerialiseId(mTriggerSerialiseID, serialiseId))
      return true;
   if (!Parent::saveStream(stream, serialiseId, serialiseKey) || !gFrame.writeHeader(stream))
      return false;
   // loadStream reads the three flags in this same order, and the first failed write stops the
   // rest.
   return stream.write(mEnterCallback) && stream.write(mStayCallback) && stream.write(mLeaveCallback);
}

bool k2dTrigger::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder)
{
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;
   // Read into locals first, so a stream that ends early leaves the three flags unchanged.
   bool enter, stay, leave;
   if (!stream.read(&enter) || !stream.read(&stay) || !stream.read(&leave))
      return gFrame.reportShortRead();
   mEnterCallback = enter;
   mStayCallback = stay;
   mLeaveCallback = leave;
   return true;
}

//------------------------------------------------------------------ script

#define TRIGGER_FLAG_METHODS(Name, Event)                                                                        \
   ConsoleMethod(k2dTrigger, set##Name##Callback, void, 2, 3,                                                    \
                 "([setting]) Set whether trigger checks on" Event " events\n"                                   \
                 "@param setting Default is true.\n"                                                             \
                 "@return No return value.")                                                                     \
   {                                                                                                             \
      object->set##Name##Callback(argc < 3 ? true : dAtob(argv[2]));                                            \
   }                                                                                                             \
   ConsoleMethod(k2dTrigger, get##Name##Callback, bool, 2, 2, "Returns whether trigger checks on" Event " events") \
   {                                                                                                             \
      return object->get##Name##Callback();                                                                      \
   }

// Each use defines a setter and a getter, here setEnterCallback and getEnterCallback. The setter
// called without an argument has an argc of 2 and switches the report on.
TRIGGER_FLAG_METHODS(Enter, "Enter")
TRIGGER_FLAG_METHODS(Stay, "Stay")
TRIGGER_FLAG_METHODS(Leave, "Leave")
