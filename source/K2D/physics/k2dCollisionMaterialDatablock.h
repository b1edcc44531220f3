#ifndef _KORVANE_K2DCOLLISIONMATERIALDATABLOCK_H_
#define _KORVANE_K2DCOLLISIONMATERIALDATABLOCK_H_

// The physical material of a scene object: friction, restitution, mass
// properties, force scale and damping, applied as one named set.

#include "K2D/k2dBaseDatablock.h"

class k2dCollisionMaterialDatablock : public k2dBaseDatablock
{
   typedef k2dBaseDatablock Parent;

public:
   F32 mFriction;
   F32 mRestitution;
   F32 mDensity;
   F32 mMass;
   F32 mInertialMoment;
   F32 mForceScale;
   F32 mDamping;
   bool mAutoMassInertia;
   bool mImmovable;

   k2dCollisionMaterialDatablock();
   DECLARE_CONOBJECT(k2dCollisionMaterialDatablock);
   static void initPersistFields();
};

#endif
