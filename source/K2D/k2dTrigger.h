#ifndef _KORVANE_K2DTRIGGER_H_
#define _KORVANE_K2DTRIGGER_H_

// A scene object that only senses: it collides like any other object but
// never pushes or is pushed, and tells its script which objects entered it
// ("onEnter"), are still in it ("onStay") and left it ("onLeave"). It keeps
// the ids of what it collided with in this tick and in the last one and
// compares the two each tick. Ids, not references: an object deleted
// between two ticks is still reported as leaving, by its id.

#include "K2D/k2dSceneObject.h"

class k2dTrigger : public k2dSceneObject
{
   typedef k2dSceneObject Parent;

public:
   U32 mTriggerSerialiseID;
   bool mEnterCallback;
   bool mStayCallback;
   bool mLeaveCallback;
   /// The ids collided with in the current and in the previous tick, in
   /// the order first met.
   Vector<SimObjectId> mCollisionSets[2];
   Vector<SimObjectId> mEnterList, mStayList, mLeaveList;
   U32 mCurrentSet;

   k2dTrigger();
   DECLARE_CONOBJECT(k2dTrigger);
   static void initPersistFields();

   bool onAdd() override;
   void copyTo(SimObject* destination) override;
   void onCollision(const k2dPhysics::cCollisionStatus& status) override;
   void preIntegrate(F32 sceneTime, F32 elapsedTime) override;
   void postIntegrate(F32 sceneTime, F32 elapsedTime) override;
   /// Fills the report lists from the two sets, calls the scripts and
   /// swaps the sets.
   void updateTrigger();

   bool saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey) override;
   bool loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects, bool keepDrawOrder) override;

   void setEnterCallback(bool flag) { mEnterCallback = flag; }
   void setStayCallback(bool flag) { mStayCallback = flag; }
   void setLeaveCallback(bool flag) { mLeaveCallback = flag; }
   bool getEnterCallback() const { return mEnterCallback; }
   bool getStayCallback() const { return mStayCallback; }
   bool getLeaveCallback() const { return mLeaveCallback; }
};

#endif
