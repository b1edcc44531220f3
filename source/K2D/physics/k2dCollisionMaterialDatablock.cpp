// The collision material datablock.

#include "K2D/physics/k2dCollisionMaterialDatablock.h"

// Registers the material datablock with the console, gives a new material its default values and
// exposes its members as script fields. The constructor's values stand for each field a script
// leaves unset.
IMPLEMENT_CO_DATABLOCK_V1(k2dCollisionMaterialDatablock);

k2dCollisionMaterialDatablock::k2dCollisionMaterialDatablock()
   : mFriction(0.3f), mRestitution(1.0f), mDensity(0.01f), mMass(1.0f), mInertialMoment(16.6f), mForceScale(1.0f),
     mDamping(0.0f), mAutoMassInertia(true), mImmovable(false)
{
}

void k2dCollisionMaterialDatablock::initPersistFields()
{
   Parent::initPersistFields();
   // Each entry ties a script name to a member by its offset, so the type given must match the
   // member's. The names are what scripts write: "inertialmoment" reaches mInertialMoment.
   addField("friction", TypeF32, Offset(mFriction, k2dCollisionMaterialDatablock));
   addField("restitution", TypeF32, Offset(mRestitution, k2dCollisionMaterialDatablock));
   addField("density", TypeF32, Offset(mDensity, k2dCollisionMaterialDatablock));
   addField("mass", TypeF32, Offset(mMass, k2dCollisionMaterialDatablock));
   addField("inertialmoment", TypeF32, Offset(mInertialMoment, k2dCollisionMaterialDatablock));
   addField("forceScale", TypeF32, Offset(mForceScale, k2dCollisionMaterialDatablock));
   addField("damping", TypeF32, Offset(mDamping, k2dCollisionMaterialDatablock));
   addField("automassinertia", TypeBool, Offset(mAutoMassInertia, k2dCollisionMaterialDatablock));
   addField("immovable", TypeBool, Offset(mImmovable, k2dCollisionMaterialDatablock));
}
