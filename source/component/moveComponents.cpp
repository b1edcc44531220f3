// The stock movement components.

#include "component/moveComponents.h"

#include "console/consoleTypes.h"
#include "math/mMathFn.h"

#include <cmath>
#include <cstring>

// Moves or turns the scene object that each component was added to. onComponentAdd checks the
// owner through acceptOwner and onAddToScene turns its physics on. onUpdate then re-reads
// positions, rotations and fields and gives the owner a new move, velocity or rotation. Owners and
// followed objects are weak references, so updates test them before use. The wave movers also
// share gStartOffset, which spreads their starting phases.
IMPLEMENT_CONOBJECT(MoveTowardComponent);
IMPLEMENT_CONOBJECT(MoveForwardComponent);
IMPLEMENT_CONOBJECT(FaceObjectComponent);
IMPLEMENT_CONOBJECT(MoveWaveComponent);

using StockComponent::setOwnerField;

namespace
{
/// Physics integration on: the movement operations need it.
void usePhysics(k2dSceneObject* owner)
{
   if (owner)
      owner->mUsesPhysics = true;
}

/// The followed object of a chaser or a turner, or null after
/// "<className> invalid object (<name>)".
k2dSceneObject* followed(SimObjectPtr<k2dSceneObject>& object, StringTableEntry name, const char* className)
{
   k2dSceneObject* found = StockComponent::findNamed(object, name);
   if (!found)
      Con::errorf("%s invalid object (%s)", className, name);
   return found;
}
}

//---------------------------------------------------------------- MoveTowardComponent

MoveTowardComponent::MoveTowardComponent() : mObjectName(nullptr), mSpeed(0.0f)
{
}

void MoveTowardComponent::initPersistFields()
{
   // Writes to Owner go through setOwnerField instead of straight into the weak pointer, and the
   // other fields are plain values.
   addProtectedField("Owner", TypeSimObjectPtr, Offset(mOwner, MoveTowardComponent),
                     &setOwnerField<MoveTowardComponent>);
   addField("object", TypeString, Offset(mObjectName, MoveTowardComponent));
   addField("speed", TypeF32, Offset(mSpeed, MoveTowardComponent));
   Parent::initPersistFields();
}

bool MoveTowardComponent::onComponentAdd(SimComponent* owner)
{
   if (!Parent::onComponentAdd(owner) || !StockComponent::acceptOwner(owner, mOwner, getClassName()))
      return false;
   // A missing name is only logged and the add still succeeds. onUpdate stays idle until the field
   // is filled in.
   if (!mObjectName || !mObjectName[0])
      Con::errorf("MoveTowardComponent has no object to follow");
   return true;
}

void MoveTowardComponent::onAddToScene()
{
   usePhysics(mOwner);
}

void MoveTowardComponent::onUpdate()
{
   k2dSceneObject* owner = mOwner;
   // An empty name returns here without a message, while a name that finds nothing makes
   // followed() log an error on each update.
   if (!owner || !mObjectName || !mObjectName[0])
      return;
   // The target's position is read afresh on each update, so a moving target is chased rather than
   // the place where it was first seen.
   if (k2dSceneObject* target = followed(mObject, mObjectName, "MoveTowardComponent"))
      owner->moveTo(target->getParentPhysics().getPosition(), mSpeed, false, false, false, 0.1f);
}

//---------------------------------------------------------------- MoveForwardComponent

MoveForwardComponent::MoveForwardComponent()
   : mSpeed(0.0f), mAngleOffset(0.0f), mUpdateRate(0.0f), mNextUpdateTime(0)
{
}

void MoveForwardComponent::initPersistFields()
{
   addProtectedField("Owner", TypeSimObjectPtr, Offset(mOwner, MoveForwardComponent),
                     &setOwnerField<MoveForwardComponent>);
   addField("speed", TypeF32, Offset(mSpeed, MoveForwardComponent));
   addField("angleOffset", TypeF32, Offset(mAngleOffset, MoveForwardComponent));
   addField("updateRate", TypeF32, Offset(mUpdateRate, MoveForwardComponent));
   Parent::initPersistFields();
}

bool MoveForwardComponent::onComponentAdd(SimComponent* owner)
{
   return Parent::onComponentAdd(owner) && StockComponent::acceptOwner(owner, mOwner, getClassName());
}

void MoveForwardComponent::onAddToScene()
{
   usePhysics(mOwner);
   // Zero lets the first update after joining a scene set the velocity at once, whatever an
   // earlier scene left here.
   mNextUpdateTime = 0;
}

void MoveForwardComponent::onUpdate()
{
   k2dSceneObject* owner = mOwner;
   if (!owner)
      return;
   const U32 now = Sim::getCurrentTime();
   // Between refreshes the velocity is left alone, so a turn of the owner changes its course only
   // at the next refresh.
   if (now < mNextUpdateTime)
      return;
   owner->setLinearVelocity(
      StockComponent::headingVelocity((F64)owner->getParentPhysics().getRotation() + mAngleOffset, mSpeed));
   // A negative (or NaN) rate refreshes every tick; a huge one saturates.
   const F64 interval = (F64)(mUpdateRate * 1000.0f);
   // The test is false for NaN as well as for negatives, so both add nothing. A rate of 0.5 at
   // time 2000 gives 2500.
   const F64 next = (F64)now + (interval > 0.0 ? interval : 0.0);
   // Converting a double beyond the U32 range is undefined in C++, so the limit is tested before
   // the cast.
   mNextUpdateTime = next >= 4294967295.0 ? 0xFFFFFFFFu : (U32)next;
}

//---------------------------------------------------------------- FaceObjectComponent

FaceObjectComponent::FaceObjectComponent() : mObjectName(nullptr), mTurnSpeed(0.0f), mRotationOffset(0.0f)
{
}

void FaceObjectComponent::initPersistFields()
{
   addProtectedField("Owner", TypeSimObjectPtr, Offset(mOwner, FaceObjectComponent),
                     &setOwnerField<FaceObjectComponent>);
   addField("object", TypeString, Offset(mObjectName, FaceObjectComponent));
   addField("turnspeed", TypeF32, Offset(mTurnSpeed, FaceObjectComponent));
   addField("rotationOffset", TypeF32, Offset(mRotationOffset, FaceObjectComponent));
   Parent::initPersistFields();
}

bool FaceObjectComponent::onComponentAdd(SimComponent* owner)
{
   if (!Parent::onComponentAdd(owner) || !StockComponent::acceptOwner(owner, mOwner, getClassName()))
      return false;
   if (!mObjectName || !mObjectName[0])
      Con::errorf("FaceObjectComponent has no object to follow");
   return true;
}

void FaceObjectComponent::onAddToScene()
{
   usePhysics(mOwner);
}

void FaceObjectComponent::onUpdate()
{
   k2dSceneObject* owner = mOwner;
   if (!owner || !mObjectName || !mObjectName[0])
      return;
   k2dSceneObject* target = followed(mObject, mObjectName, "FaceObjectComponent");
   if (!target)
      return;
   // Target minus owner points from the owner to the target; swapped, the owner would face away.
   const k2dVector delta = target->getParentPhysics().getPosition() - owner->getParentPhysics().getPosition();
   const F32 radians = (F32)std::atan2((F64)delta.y, (F64)delta.x);
   // The added 90 shifts atan2's zero, which lies along +x. A delta of (10, 0) gives 0 + 90 = 90,
   // and (0, 10) gives 90 + 90 = 180, before the offset. Two objects at the same point also give
   // 90, as atan2(0, 0) is 0.
   const F32 angle = mRadToDeg(radians) + 90.0f + mRotationOffset;
   // A turn speed of zero means no gradual turn: the rotation is set at once.
   if (mTurnSpeed != 0.0f)
      owner->rotateTo(angle, mTurnSpeed, true, false, true, 0.1f);
   else
      owner->setRotation(angle);
}

//---------------------------------------------------------------- MoveWaveComponent

S32 MoveWaveComponent::gStartOffset = 0;

MoveWaveComponent::MoveWaveComponent()
   : mDirection(nullptr), mDirectionSign(0), mSpeed(0.0f), mUseWaveOffset(false), mWaveOffset(0),
     mWavePhase(0.0f), mWaveStep(0.05f)
{
}

void MoveWaveComponent::initPersistFields()
{
   addProtectedField("Owner", TypeSimObjectPtr, Offset(mOwner, MoveWaveComponent),
                     &setOwnerField<MoveWaveComponent>);
   addField("direction", TypeCaseString, Offset(mDirection, MoveWaveComponent));
   addField("speed", TypeF32, Offset(mSpeed, MoveWaveComponent));
   addField("useWaveOffset", TypeBool, Offset(mUseWaveOffset, MoveWaveComponent));
   addField("waveOffset", TypeS32, Offset(mWaveOffset, MoveWaveComponent));
   Parent::initPersistFields();
}

bool MoveWaveComponent::onComponentAdd(SimComponent* owner)
{
   if (!Parent::onComponentAdd(owner) || !StockComponent::acceptOwner(owner, mOwner, getClassName()))
      return false;
   // The offset runs 3, 6, 9, 12, 15, 0 and then repeats, so six movers added in a row get
   // different phases.
   gStartOffset += 3;
   if (gStartOffset > 15)
      gStartOffset = 0;
   // With the initial step of 0.05, the offsets give phases from 0.15 up to 0.75, then 0. The loop
   // below matters only for a larger step.
   F64 phase = (F64)gStartOffset * (F64)mWaveStep;
   while (phase > 0.99)
      phase -= 0.99;
   mWavePhase = (F32)phase;
   return true;
}

void MoveWaveComponent::onAddToScene()
{
   usePhysics(mOwner);
}

void MoveWaveComponent::onUpdate()
{
   updateMove();
}

void MoveWaveComponent::updateMove()
{
   k2dSceneObject* owner = mOwner;
   if (!owner)
      return;
   // The sign is resolved on the first step and then kept, so later changes to the direction are
   // not read. The comparison is case-sensitive, and a null or any text but "right" means -1.
   if (mDirectionSign != 1 && mDirectionSign != -1)
      mDirectionSign = (mDirection && std::strcmp(mDirection, "right") == 0) ? 1 : -1;
   // The step is reversed before it is applied, so a phase of 1.0 goes back to 0.95 and is inside
   // the limits on the next call. The phase thus swings back and forth instead of growing, which
   // keeps the sine within about 0.84 either way.
   if ((F64)mWavePhase > 0.99 || (F64)mWavePhase < -0.99)
      mWaveStep = -mWaveStep;
   mWavePhase += mWaveStep;
   const k2dVector& position = owner->getParentPhysics().getPosition();
   // The target is set from the current position, so it stays ahead of the owner. mSpeed serves as
   // sideways distance, wave height and move speed: at 10, going right with phase 0.5, the target
   // is 10 further in x and about 4.8 in y.
   const k2dVector target(position.x + mSpeed * (F32)mDirectionSign, position.y + std::sin(mWavePhase) * mSpeed);
   owner->moveTo(target, mSpeed, false, false, false, 0.1f);
}

// A script call is a full extra step: it advances the phase as a tick does.
ConsoleMethod(MoveWaveComponent, updateMove, void, 2, 2, "")
{
   object->updateMove();
}
