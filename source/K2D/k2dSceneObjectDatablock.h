/*
 * Carries scene object settings as public data that code may read or change directly, while the
 * set of configured objects stays private. That set is changed through the two reference calls and
 * handed out only as a const reference. As a console object the class also takes part in
 * registration and removal.
 */
#ifndef _KORVANE_K2DSCENEOBJECTDATABLOCK_H_
#define _KORVANE_K2DSCENEOBJECTDATABLOCK_H_

// A configuration for scene objects: one plain field per persistent field of
// a scene object, applied by k2dSceneObject::setConfigDatablock. It keeps the
// set of objects it has configured.

#include "K2D/k2dBaseDatablock.h"
#include "K2D/k2dSceneObject.h"
#include "math/mPoint.h"

class k2dSceneObjectDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

   // A SimSet refers to its members without owning them, so taking an object out does not delete
   // it.
   SimSet mSceneObjects;

public:
   StringTableEntry mSuperClass;
   StringTableEntry mClass;
   bool mUseMouseEvents;
   bool mEnabled;
   bool mPaused;
   bool mVisible;
   F32 mLifetime;
   Point2F mPosition;
   Point2F mSize;
   F32 mRotation;
   F32 mAutoRotation;
   bool mFlipX, mFlipY;
   Point2F mSortPoint;
   S32 mLayer, mGraphGroup;
   F32 mMountRotation, mAutoMountRotation;
   S32 mWorldLimitMode;
   Point2F mWorldLimitMin, mWorldLimitMax;
   bool mWorldLimitCallback;
   bool mCollisionActiveSend, mCollisionActiveReceive;
   bool mCollisionPhysicsSend, mCollisionPhysicsReceive;
   S32 mCollisionGroups, mCollisionLayers;
   bool mCollisionCallback;
   Point2F mCollisionPolyScale;
   F32 mCollisionCircleScale;
   S32 mCollisionMaxIterations;
   S32 mCollisionDetectionMode, mCollisionResponseMode;
   bool mCollisionCircleSuperscribed;
   Vector<Point2F> mCollisionPolyList;
   bool mBlendingEnabled;
   S32 mSrcBlendFactor, mDstBlendFactor;
   ColorF mBlendColor;
   bool mUsesPhysics;
   Point2F mConstantForce;
   bool mConstantForceGravitic;
   F32 mForceScale;
   bool mImmovable, mForwardOnly;
   bool mAutoMassInertia;
   // Mass and inertia are kept even while the automatic flag above is set; the flag does not
   // replace them.
   F32 mMass, mInertia, mDensity, mFriction;
   F32 mRestitution, mDamping;
   Point2F mLinearVelocity;
   F32 mAngularVelocity;
   F32 mMinLinearVelocity, mMaxLinearVelocity, mMinAngularVelocity, mMaxAngularVelocity;
   // Plain offsets only. On a scene object the link points are mount nodes, which its LinkPoints
   // field rebuilds from such a list.
   Vector<Point2F> mLinkPoints;
   Point2F mMountOffset;
   F32 mMountForce;
   bool mMountTrackRotation, mMountOwned, mMountInheritAttributes;

   k2dSceneObjectDatablock();
   DECLARE_CONOBJECT(k2dSceneObjectDatablock);
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   void addSceneObjectReference(k2dSceneObject* object);
   void removeSceneObjectReference(k2dSceneObject* object);
   // This is the live set, not a copy, so a caller walking it sees changes made during the walk.
   const SimSet& getSceneObjects() const { return mSceneObjects; }
};

#endif
