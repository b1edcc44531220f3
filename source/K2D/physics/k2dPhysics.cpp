// The physics body: construction, modes, pose, mass, velocities and forces,
// the per-tick integration helpers and tick interpolation. Shapes, targets
// and the stream live beside this file.

#include "K2D/physics/k2dPhysics.h"

#include <cmath>

#include "K2D/physics/k2dPhysicsOwner.h"
#include "K2D/k2dStreamFrame.h"
#include "console/console.h"
#include "console/simObject.h"
#include "core/stringTable.h"

namespace
{
// Zero, or a value within the epsilon, gives 0 instead of an infinity. An inverse mass of 0 then
// makes updateNetVelocity add nothing to the velocity, with no separate test.
inline F32 inverseOf(F32 value)
{
   return k2dIsZero(value) ? 0.0f : 1.0f / value;
}

/// Remainder by 360 computed in double; negative angles stay negative.
inline F32 wrapDegrees(F32 angle)
{
   return (F32)std::fmod((F64)angle, 360.0);
}

// One set of rows serves both the console table and the label lookups below.
// INVALID_COLLISION_DETECTION has no row on purpose: a failed lookup returns it, and no label can
// select it.
const EnumTable::Enums gDetectionRows[] = {
   {k2dPhysics::FULL, "FULL"},
   {k2dPhysics::CIRCLE, "CIRCLE"},
   {k2dPhysics::POLYGON, "POLYGON"},
   {k2dPhysics::CUSTOM_DETECTION, "CUSTOM"},
};

// NO_RESPONSE and INVALID_COLLISION_RESPONSE have no row, so neither can be chosen by label and
// both are described as "".
const EnumTable::Enums gResponseRows[] = {
   {k2dPhysics::RIGID, "RIGID"},     {k2dPhysics::BOUNCE, "BOUNCE"}, {k2dPhysics::CLAMP, "CLAMP"},
   {k2dPhysics::STICKY, "STICKY"},   {k2dPhysics::KILL, "KILL"},     {k2dPhysics::CUSTOM_RESPONSE, "CUSTOM"},
};
}

// The row count is taken from the array, so a row added above reaches the console table and the
// lookups together.
const EnumTable collisionDetectionTable(sizeof(gDetectionRows) / sizeof(gDetectionRows[0]), gDetectionRows);
const EnumTable collisionResponseTable(sizeof(gResponseRows) / sizeof(gResponseRows[0]), gResponseRows);

const U32 k2dPhysics::StreamTag = k2dMakeStreamTag("2DPM");

//------------------------------------------------------------------ life cycle

k2dPhysics::k2dPhysics()
   : mInitialised(false), mSpatialsDirty(true), mOwner(nullptr), mOwnerShape(nullptr),
     mName(nullptr), mShortName(""), mCollisionPolyReach(0.0f), mCollisionMaxIterations(3), mCollisionDetectionMode(POLYGON),
     mCollisionResponseMode(CLAMP), mCollisionCircleSuperscribed(true), mPhysicsSuppress(false),
     mSize(10.0f, 10.0f), mCollisionCircleScale(1.0f), mCollisionPolyScale(1.0f, 1.0f), mConstantForceActive(false),
     mGraviticConstantForce(false), mForwardMovementOnly(false), mRotation(0.0f), mAutoRotation(0.0f),
     mAutoRotationActive(false), mDensity(0.01f), mMass(1.0f), mInertialMoment(16.6f), mDynamicFriction(0.3f),
     mRestitution(1.0f), mForceScale(1.0f), mDamping(0.0f), mDampingActive(false), mAutoMassInertia(true),
     mImmovable(false), mPreTickRotation(0.0f), mPostTickRotation(0.0f), mRenderTickRotation(0.0f),
     // Targets start off and zero: the stream always writes them.
     mPositionTargetActive(false), mPositionTargetAutoStop(false), mPositionTargetCallback(false),
     mPositionTargetSnap(false), mPositionTargetMargin(0.0f), mRotationTargetActive(false), mRotationTarget(0.0f),
     mRotationTargetAutoStop(false), mRotationTargetCallback(false), mRotationTargetSnap(false),
     mRotationTargetMargin(0.0f), mGrossAngularVelocity(0.0f), mMinLinearVelocity(0.0f),
     mMinAngularVelocity(0.0f), mMaxLinearVelocity(10000.0f), mMaxAngularVelocity(10000.0f),
     mNetLinearActive(false), mGrossLinearActive(false), mGrossAngularActive(false), mPositionTargetBusy(false),
     mRotationTargetBusy(false), mInverseMass(1.0f), mInverseInertialMoment(1.0f / 16.6f),
     mCollisionCircleRadius(0.0f), mCollisionHistoryActive(false), mLastSerialiseId(NewBodySerialiseId), mStreamHeader(StreamTag)
{
   // The initialiser list sets mSize alone; this call derives the half size and the collision
   // shapes from it.
   setSize(k2dVector(10.0f, 10.0f));
}

k2dPhysics::~k2dPhysics()
{
   recycleVertexList(mCollisionPolyBasis);
   recycleVertexList(mCollisionPolyLocal);
}

void k2dPhysics::initialise(SimObject* owner, const char* name)
{
   // Cross-cast once: the body asks its owner for flips while building shapes.
   initialiseOwned(owner, dynamic_cast<k2dPhysicsOwner*>(owner), name);
}

// Keeps exactly one of the two stores in use, because getName prefers mName whenever it is set.
// The short buffer has 16 bytes including the terminator: 15 characters fit, 16 are interned.
void k2dPhysics::setName(const char* name)
{
   const U32 length = name ? dStrlen(name) : 0;
   if (length < sizeof(mShortName))
   {
      mName = nullptr;
      // A null name has length 0, so only the terminator of "" is copied and the name reads back
      // as empty.
      dMemcpy(mShortName, name ? name : "", length + 1);
   }
   else
   {
      mName = StringTable->insert(name);
      mShortName[0] = 0;
   }
}

// Brings the body to its starting state through the setters, so the active flags and inverse
// values follow. The order matters in several places, noted below.
void k2dPhysics::initialiseOwned(SimObject* owner, k2dPhysicsOwner* ownerShape, const char* name)
{
   mOwner = owner;
   mOwnerShape = ownerShape;
   setName(name);
   setPhysicsSuppress(false);
   // The maxima go first: each minimum setter caps its value at the maximum in force at that
   // moment.
   setMaxLinearVelocity(10000.0f);
   setMaxAngularVelocity(10000.0f);
   setMinLinearVelocity(0.0f);
   setMinAngularVelocity(0.0f);
   // Targets are switched off before the pose is set, since setPosition and setRotation would
   // otherwise check the new pose against an old target.
   setPositionTargetOff();
   setRotationTargetOff();
   resetGrossVelocity();
   resetNetVelocity();
   setDynamicFriction(0.3f);
   setRestitution(1.0f);
   setForceScale(1.0f);
   setDamping(0.0f);
   setPosition(k2dVector(0.0f, 0.0f));
   setAutoRotation(0.0f);
   setRotation(0.0f);
   // The tick poses copy the current pose, so this has to follow setPosition and setRotation;
   // otherwise the body would be drawn gliding in from its earlier place.
   resetTickPosition();
   resetTickRotation();
   setConstantForce(k2dVector(0.0f, 0.0f), false);
   setInitialCollisionPoly();
   mInitialised = true;
}

//------------------------------------------------------------------ enumerations

k2dPhysics::eCollisionDetection k2dPhysics::getCollisionDetectionEnum(const char* label)
{
   // The comparison ignores case. A null label matches no row and ends as the invalid mode, which
   // setCollisionDetectionMode refuses with a warning.
   for (const EnumTable::Enums& row : gDetectionRows)
      if (label && !dStricmp(row.label, label))
         return (eCollisionDetection)row.index;
   return INVALID_COLLISION_DETECTION;
}

k2dPhysics::eCollisionResponse k2dPhysics::getCollisionResponseEnum(const char* label)
{
   for (const EnumTable::Enums& row : gResponseRows)
      if (label && !dStricmp(row.label, label))
         return (eCollisionResponse)row.index;
   return INVALID_COLLISION_RESPONSE;
}

const char* k2dPhysics::getCollisionDetectionDescription(eCollisionDetection mode)
{
   for (const EnumTable::Enums& row : gDetectionRows)
      if (row.index == mode)
         return row.label;
   return "";
}

const char* k2dPhysics::getCollisionResponseDescription(eCollisionResponse mode)
{
   for (const EnumTable::Enums& row : gResponseRows)
      if (row.index == mode)
         return row.label;
   return "";
}

//------------------------------------------------------------------ pose and modes

void k2dPhysics::setPosition(const k2dVector& position)
{
   // The position is stored before the target check, which runs with zero time: a body placed by
   // hand is tested against its target at once, without advancing. The busy flag suppresses that
   // check.
   mPosition = position;
   mSpatialsDirty = true;
   if (mPositionTargetActive && !mPositionTargetBusy)
      updatePositionTarget(0.0f);
}

void k2dPhysics::setRotation(F32 rotation)
{
   // The stored rotation stays within one turn either way, with its sign: 370 becomes 10 and -370
   // becomes -10. The matrices are rebuilt before the target check, so they already match the new
   // angle.
   mRotation = wrapDegrees(rotation);
   mSpatialsDirty = true;
   updateRotationMatrix(mRotation);
   if (mRotationTargetActive && !mRotationTargetBusy)
      updateRotationTarget(0.0f, 0.0f);
}

// Rebuilds both matrices together so they cannot disagree. Angles near zero get an exact identity
// rather than one with rounding errors.
void k2dPhysics::updateRotationMatrix(F32 rotation)
{
   if (k2dIsZero(rotation))
   {
      mRotationMatrix.identity();
      mInverseRotationMatrix.identity();
      return;
   }
   // One added turn is enough for a wrapped angle: -10 becomes 350.
   if (rotation < 0.0f)
      rotation += 360.0f;
   mRotationMatrix.orientate(rotation);
   // The transpose of a pure rotation is its inverse, so no general inversion is needed.
   mInverseRotationMatrix = mRotationMatrix.transpose();
}

// Builds the matrix anew on each call from the drawn rotation and leaves mRotationMatrix, which
// the physics uses, untouched.
k2dMatrix k2dPhysics::getRenderRotationMatrix() const
{
   k2dMatrix matrix;
   F32 rotation = mRenderTickRotation;
   if (k2dIsZero(rotation))
      matrix.identity();
   else
      matrix.orientate(rotation < 0.0f ? rotation + 360.0f : rotation);
   return matrix;
}

// Keeps both extents positive. A zero or negative extent becomes 0.0002, so -5 gives 0.0002 and
// not 5. The half size is taken after this correction and must stay in step with mSize.
void k2dPhysics::storeSize(const k2dVector& size)
{
   mSize = size;
   if (mSize.x < 0.0f || k2dIsZero(mSize.x))
      mSize.x = 0.0002f;
   if (mSize.y < 0.0f || k2dIsZero(mSize.y))
      mSize.y = 0.0002f;
   mHalfSize = mSize * 0.5f;
   mSpatialsDirty = true;
}

// The size is stored first because the shapes are scaled from it. Rebuilding the polygon also
// recomputes mass and inertia, so resizing an automatic body changes its mass.
void k2dPhysics::setSize(const k2dVector& size)
{
   storeSize(size);
   generateCollisionCircle();
   generateCollisionPoly();
}

void k2dPhysics::setCollisionDetectionMode(eCollisionDetection mode)
{
   if (mode == INVALID_COLLISION_DETECTION)
   {
      Con::warnf("k2dPhysics::setCollisionDetection() - Invalid collision-detection mode!");
      return;
   }
   mCollisionDetectionMode = mode;
   // A new detection mode marks the spatials dirty; a new response mode does not, as it only
   // affects what follows a contact.
   mSpatialsDirty = true;
}

void k2dPhysics::setCollisionResponseMode(eCollisionResponse mode)
{
   if (mode == INVALID_COLLISION_RESPONSE)
   {
      Con::warnf("k2dPhysics::setCollisionResponse() - Invalid collision-response mode!");
      return;
   }
   mCollisionResponseMode = mode;
}

//------------------------------------------------------------------ mass

void k2dPhysics::setMass(F32 mass)
{
   // Mass and inverse are always written together. A mass set by hand lasts until the next
   // calculateMassInertia unless automatic mass is switched off.
   mMass = mass;
   mInverseMass = inverseOf(mass);
}

void k2dPhysics::setInertialMoment(F32 inertia)
{
   mInertialMoment = inertia;
   mInverseInertialMoment = inverseOf(inertia);
}

void k2dPhysics::setDensity(F32 density)
{
   // With automatic mass off, the density is only stored and the mass stays as it was.
   mDensity = density;
   calculateMassInertia();
}

void k2dPhysics::setImmovable(bool flag)
{
   // Immovability leaves the mass alone; the force adders and updateSpatials test the flag
   // themselves. Clearing it does not bring the old velocities back.
   mImmovable = flag;
   if (flag)
      setAtRest();
}

// Sums the triangles between the origin and each edge. For a 10 by 10 square at density 0.01, each
// of the four cross products is 50, so weights is 200 and mass is 200 * 0.01 * 0.5 = 1. Each edge
// adds 50 * 100 to moments, giving 20000, and the inertia is 1 / 6 * 100, about 16.67.
void k2dPhysics::calculateMassInertia()
{
   if (!mAutoMassInertia)
      return;
   const U32 count = mCollisionPolyLocal.size();
   // A mass of 0 also pins the body: forces are refused and updateSpatials returns early.
   if (mDensity <= 0.0f || count == 0)
   {
      setMass(0.0f);
      setInertialMoment(0.0f);
      return;
   }
   // A point has no area, so it gets a fixed mass of 5 times the density and no inertia.
   if (count == 1)
   {
      setMass(5.0f * mDensity);
      setInertialMoment(0.0f);
      return;
   }

   const k2dVector* p = mCollisionPolyLocal.address();
   F32 weights = 0.0f;
   F32 moments = 0.0f;
   F32 extent = 0.0f;
   for (U32 i = 0; i < count; i++)
   {
      // Vertex 0 is paired with the last one, which closes the polygon.
      const k2dVector& a = p[i == 0 ? count - 1 : i - 1];
      const k2dVector& b = p[i];
      // The absolute value makes the result independent of winding, which a mirrored polygon
      // reverses.
      const F32 w = mFabs(k2dCross(a, b));
      weights += w;
      moments += w * (k2dDot(b, b) + k2dDot(b, a) + k2dDot(a, a));
      extent += k2dDot(b, b);
   }
   // Two vertices enclose no area either, so they weigh the same as a point.
   const F32 mass = count == 2 ? 5.0f * mDensity : weights * mDensity * 0.5f;
   setMass(mass);
   // Collinear points (the two-vertex primitive, whose vertices are only
   // collinear up to rounding, among them) weigh nothing: their inertia is 0,
   // never 0/0 or the ratio of two rounding errors.
   const bool weightless = !(weights > extent * 1e-6f);
   setInertialMoment(weightless ? 0.0f : (mass / 6.0f) * (moments / weights));
}

//------------------------------------------------------------------ velocities and forces

void k2dPhysics::setGrossLinearVelocity(const k2dVector& velocity)
{
   // The length is taken once: scaling by maximum / speed is what
   // normalising to the maximum computes.
   k2dVector v = velocity;
   F32 speed = v.len();
   if (!std::isfinite(speed))
   {
      // Not a finite velocity: kept out (the old one stays). A finite one
      // whose square is too large for a float has its length taken in double.
      if (!std::isfinite(v.x) || !std::isfinite(v.y))
         return;
      // Components near 1e20 are finite, but their squares pass the float limit of about 3.4e38.
      speed = (F32)std::sqrt((F64)v.x * (F64)v.x + (F64)v.y * (F64)v.y);
   }
   // Too fast is scaled down with the direction kept: (30, 40) under a maximum of 10 becomes (6,
   // 8). Too slow is stopped entirely, not raised to the minimum.
   if (speed > mMaxLinearVelocity)
   {
      v *= mMaxLinearVelocity / speed;
      speed = mMaxLinearVelocity;
   }
   else if (speed < mMinLinearVelocity)
      speed = 0.0f;
   mGrossLinearActive = speed > K2D_EPSILON;
   if (!mGrossLinearActive)
      v.zero();
   mGrossLinearVelocity = v;
}

void k2dPhysics::setGrossAngularVelocity(F32 velocity)
{
   if (std::isnan(velocity))
      return;
   // Limits act on the magnitude and the sign is kept, so -120 under a maximum of 90 becomes -90.
   // An infinite spin is also cut to the maximum; only NaN is ignored.
   const F32 magnitude = mFabs(velocity);
   if (magnitude > mMaxAngularVelocity)
      velocity = velocity < 0.0f ? -mMaxAngularVelocity : mMaxAngularVelocity;
   else if (magnitude < mMinAngularVelocity)
      velocity = 0.0f;
   mGrossAngularActive = !k2dIsZero(velocity);
   mGrossAngularVelocity = mGrossAngularActive ? velocity : 0.0f;
}

void k2dPhysics::setNetLinearVelocity(const k2dVector& velocity)
{
   if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y))
      return;
   // No speed limits apply here, since this holds gathered force; they act when updateNetVelocity
   // passes the sum through setGrossLinearVelocity.
   mNetLinearVelocity = velocity;
   mNetLinearActive = velocity.len() > K2D_EPSILON;
   if (!mNetLinearActive)
      mNetLinearVelocity.zero();
}

void k2dPhysics::addGrossLinearForce(const k2dVector& force)
{
   if (mImmovable || k2dIsZero(mMass))
      return;
   // Acts as an impulse on the velocity itself: neither mass nor time step enters, only the force
   // scale.
   setGrossLinearVelocity(mGrossLinearVelocity + force * mForceScale);
}

void k2dPhysics::addNetLinearForce(const k2dVector& force)
{
   if (mImmovable || k2dIsZero(mMass))
      return;
   // Only gathered here; time step and inverse mass are applied later, in updateNetVelocity.
   setNetLinearVelocity(mNetLinearVelocity + force * mForceScale);
}

void k2dPhysics::setMinLinearVelocity(F32 velocity)
{
   mMinLinearVelocity = velocity < mMaxLinearVelocity ? velocity : mMaxLinearVelocity;
}

void k2dPhysics::setMaxLinearVelocity(F32 velocity)
{
   // A new maximum leaves the stored velocity and the minimum as they are. The velocity meets it
   // the next time it is set.
   mMaxLinearVelocity = velocity < 0.0f ? 0.0f : velocity;
}

void k2dPhysics::setMinAngularVelocity(F32 velocity)
{
   mMinAngularVelocity = velocity < mMaxAngularVelocity ? velocity : mMaxAngularVelocity;
}

void k2dPhysics::setMaxAngularVelocity(F32 velocity)
{
   mMaxAngularVelocity = velocity < 0.0f ? 0.0f : velocity;
}

void k2dPhysics::resetGrossVelocity()
{
   mGrossLinearVelocity.zero();
   mGrossAngularVelocity = 0.0f;
   mGrossLinearActive = false;
   mGrossAngularActive = false;
}

void k2dPhysics::resetNetVelocity()
{
   mNetLinearVelocity.zero();
   mNetLinearActive = false;
}

void k2dPhysics::resetLinearVelocity()
{
   // Drops the gathered force as well, so the next updateNetVelocity cannot set the body moving
   // again; the spin is kept.
   mGrossLinearVelocity.zero();
   mGrossLinearActive = false;
   resetNetVelocity();
}

void k2dPhysics::resetAngularVelocity()
{
   mGrossAngularVelocity = 0.0f;
   mGrossAngularActive = false;
}

void k2dPhysics::setAtRest()
{
   resetGrossVelocity();
   resetNetVelocity();
}

void k2dPhysics::setConstantForce(const k2dVector& force, bool gravitic)
{
   mConstantForce = force;
   mGraviticConstantForce = gravitic;
   // Compared with exact zero, not the epsilon, so even a very weak force stays active.
   mConstantForceActive = force.lenSquared() != 0.0f;
}

void k2dPhysics::setAutoRotation(F32 velocity)
{
   mAutoRotation = velocity;
   mAutoRotationActive = velocity != 0.0f;
}

void k2dPhysics::setDamping(F32 damping)
{
   mDamping = damping;
   mDampingActive = damping != 0.0f;
}

void k2dPhysics::setPhysicsSuppress(bool flag)
{
   mPhysicsSuppress = flag;
   if (flag)
      setAtRest();
}

//------------------------------------------------------------------ integration

void k2dPhysics::updateNetVelocity(F32 dt)
{
   if (!mNetLinearActive)
      return;
   // A force of 10 on a mass of 2 over 0.032 s adds 0.16 to the velocity. A suppressed body gains
   // nothing, yet its force is still cleared below, so it does not pile up for later.
   if (!mPhysicsSuppress)
      setGrossLinearVelocity(mGrossLinearVelocity + mNetLinearVelocity * (dt * mInverseMass));
   resetNetVelocity();
}

void k2dPhysics::dampGrossVelocity(F32 dt)
{
   if (!mDampingActive)
      return;
   if (mGrossLinearActive)
   {
      // The direction is kept; a speed damped below zero becomes zero.
      const F32 speed = mGrossLinearVelocity.len();
      // The loss is proportional to speed: at speed 100 with damping 2 and 0.032 s, 6.4 is lost
      // and 93.6 remains. Once dt times damping reaches 1 the body stops.
      const F32 damped = speed - dt * mDamping * speed;
      setGrossLinearVelocity(damped > 0.0f ? mGrossLinearVelocity * (damped / speed) : k2dVector::getZero());
   }
   if (mGrossAngularActive)
   {
      const F32 w = mGrossAngularVelocity;
      F32 damped = w - dt * mDamping * w;
      // Damping slows a spin down; it never turns it round.
      if ((w > 0.0f && damped < 0.0f) || (w < 0.0f && damped > 0.0f))
         damped = 0.0f;
      setGrossAngularVelocity(damped);
   }
}

// Rotation comes before translation, so forward-only movement follows the facing reached in this
// step.
void k2dPhysics::updateSpatials(F32 dt, bool skipLinear)
{
   if (mImmovable || k2dIsZero(mMass))
      return;

   if (mGrossAngularActive || mAutoRotationActive)
   {
      // Auto rotation replaces the body's own spin for the step; the two are not added.
      const F32 w = mAutoRotationActive ? mAutoRotation : mGrossAngularVelocity;
      if (mRotationTargetActive)
         updateRotationTarget(w, dt);
      else
         setRotation(mRotation + w * dt);
   }

   if (skipLinear || !mGrossLinearActive)
      return;
   // Unrotated, a velocity of (3, 4) turns into (0, -5). This branch comes before the target
   // branch, so an active position target is checked only through setPosition, after the full
   // move.
   if (mForwardMovementOnly)
   {
      // Along the body's facing (its local -y axis) at its current speed.
      mGrossLinearVelocity = k2dVector(0.0f, -mGrossLinearVelocity.len()) * mRotationMatrix;
      setPosition(mPosition + mGrossLinearVelocity * dt);
   }
   else if (mPositionTargetActive)
      updatePositionTarget(dt);
   else
      setPosition(mPosition + mGrossLinearVelocity * dt);
}

//------------------------------------------------------------------ tick interpolation

void k2dPhysics::resetTickPosition()
{
   // With all three poses equal there is nothing to interpolate, so a body that was teleported
   // does not slide across the view.
   mPreTickPosition = mPostTickPosition = mRenderTickPosition = mPosition;
}

void k2dPhysics::resetTickRotation()
{
   mPreTickRotation = mPostTickRotation = mRenderTickRotation = mRotation;
}

void k2dPhysics::advanceTickPosition(const k2dVector& position)
{
   mPreTickPosition = mPostTickPosition;
   mPostTickPosition = position;
   // Drawing restarts from the older pose, the same one interpolateTickPosition gives at t = 1.
   mRenderTickPosition = mPreTickPosition;
}

void k2dPhysics::updateTickPosition()
{
   advanceTickPosition(mPosition);
}

void k2dPhysics::updateTickPosition(const k2dVector& position)
{
   // The tick pose is stored before setPosition runs, so it holds the given position whatever a
   // target check then does.
   advanceTickPosition(position);
   setPosition(position);
}

// Shifts only the older angle by a turn. From 350 to 10 the difference is 340, so the older one
// becomes -10 and the midpoint is 0 instead of 180.
void k2dPhysics::advanceTickRotation(F32 rotation)
{
   const F32 previous = mPostTickRotation;
   mPreTickRotation = previous;
   mPostTickRotation = rotation;
   mRenderTickRotation = previous;
   // Unwrap so the interpolation takes the short way across 0/360.
   if (previous - rotation > 180.0f)
      mPreTickRotation = previous - 360.0f;
   else if (rotation - previous > 180.0f)
      mPreTickRotation = previous + 360.0f;
}

void k2dPhysics::updateTickRotation()
{
   advanceTickRotation(mRotation);
}

void k2dPhysics::updateTickRotation(F32 rotation)
{
   advanceTickRotation(rotation);
   setRotation(rotation);
}

void k2dPhysics::interpolateTickPosition(F32 t)
{
   // t runs backwards: 1 gives the previous tick's pose, 0 the latest, and 0.25 lies three
   // quarters of the way to the latest.
   mRenderTickPosition = mPostTickPosition * (1.0f - t) + mPreTickPosition * t;
}

void k2dPhysics::interpolateTickRotation(F32 t)
{
   // Drawn only: the rotation matrices keep the tick's rotation, which
   // detection and every physical step use, whatever the frame rate.
   mRenderTickRotation = wrapDegrees((1.0f - t) * mPostTickRotation + t * mPreTickRotation);
}
