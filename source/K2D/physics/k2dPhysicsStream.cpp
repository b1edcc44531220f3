// The body's "2DPM" block. Version 5 is written; versions 2 to 4 are still
// read. Every value is read before any is applied, so a stream cut short or
// refused leaves the body exactly as it was. A float that is not a finite
// number is refused alone, with a warning: its field keeps the body's value
// and the rest of the block is applied.

#include "K2D/physics/k2dPhysics.h"

#include "K2D/k2dStreamFrame.h"
#include "console/console.h"
#include "core/stringTable.h"

namespace
{
const S32 CurrentVersion = 5;
const k2dStreamFrame::Version gVersions[] = {{2, true}, {3, true}, {4, true}, {5, false}};
const k2dStreamFrame gFrame("k2dPhysics", k2dPhysics::StreamTag, CurrentVersion, gVersions,
                            sizeof(gVersions) / sizeof(gVersions[0]));

/// Bytes of one basis vertex in the stream.
const U32 StreamVertexSize = 8;

typedef k2dStreamReader StreamReader;
}

/// Everything a "2DPM" block holds, read before any of it is applied.
struct k2dPhysics::StreamValues
{
   U32 vertexCount = 0;
   k2dVector polyScale;
   F32 circleScale = 1.0f;
   k2dVector constantForce;
   F32 forceScale = 1.0f;
   bool gravitic = false;
   bool physicsSuppress = false;
   k2dVector position;
   k2dVector size;
   F32 rotation = 0.0f;
   F32 autoRotation = 0.0f;
   bool positionTargetActive = false;
   k2dVector positionTarget;
   bool positionTargetAutoStop = false, positionTargetCallback = false, positionTargetSnap = false;
   F32 positionTargetMargin = 0.0f;
   bool rotationTargetActive = false;
   F32 rotationTarget = 0.0f;
   bool rotationTargetAutoStop = false, rotationTargetCallback = false, rotationTargetSnap = false;
   F32 rotationTargetMargin = 0.0f;
   bool immovable = false;
   bool autoMassInertia = true;
   F32 mass = 0.0f, inertialMoment = 0.0f, density = 0.0f;
   F32 friction = 0.0f, restitution = 0.0f;
   k2dVector grossLinearVelocity;
   F32 grossAngularVelocity = 0.0f;
   F32 minLinear = 0.0f, minAngular = 0.0f, maxLinear = 0.0f, maxAngular = 0.0f;
   U32 maxIterations = 0;
   S32 responseMode = 0, detectionMode = 0;
   bool circleSuperscribed = true;
   k2dVector vertices[MaxCollisionPolyVertices];
   char name[256];

   /// Each value read that is not a finite number is refused with a warning
   /// naming its field and takes the body's own value instead, so that
   /// applying the block leaves that field as it was (a new body's default).
   void keepFiniteValues(const k2dPhysics& body, S32 version);
};

void k2dPhysics::StreamValues::keepFiniteValues(const k2dPhysics& body, S32 version)
{
   const bool hasMass = version >= 3;
   const bool hasExtras = version >= 4;
   auto keep = [](const char* field, auto& value, const auto& bodyValue) {
      if (!gFrame.checkFinite(field, value))
         value = bodyValue;
   };
   keep("collision polygon scale", polyScale, body.mCollisionPolyScale);
   if (hasExtras)
      keep("collision circle scale", circleScale, body.mCollisionCircleScale);
   if (!gFrame.checkFinite("constant force", constantForce))
   {
      constantForce = body.mConstantForce;
      gravitic = body.mGraviticConstantForce;
   }
   keep("force scale", forceScale, body.mForceScale);
   keep("position", position, body.mPosition);
   keep("size", size, body.mSize);
   keep("rotation", rotation, body.mRotation);
   keep("auto rotation", autoRotation, body.mAutoRotation);
   if (hasExtras && positionTargetActive &&
       (!gFrame.checkFinite("position target", positionTarget) ||
        !gFrame.checkFinite("position target margin", positionTargetMargin)))
   {
      positionTargetActive = body.mPositionTargetActive;
      positionTarget = body.mPositionTarget;
      positionTargetAutoStop = body.mPositionTargetAutoStop;
      positionTargetCallback = body.mPositionTargetCallback;
      positionTargetSnap = body.mPositionTargetSnap;
      positionTargetMargin = body.mPositionTargetMargin;
   }
   if (hasExtras && rotationTargetActive &&
       (!gFrame.checkFinite("rotation target", rotationTarget) ||
        !gFrame.checkFinite("rotation target margin", rotationTargetMargin)))
   {
      rotationTargetActive = body.mRotationTargetActive;
      rotationTarget = body.mRotationTarget;
      rotationTargetAutoStop = body.mRotationTargetAutoStop;
      rotationTargetCallback = body.mRotationTargetCallback;
      rotationTargetSnap = body.mRotationTargetSnap;
      rotationTargetMargin = body.mRotationTargetMargin;
   }
   if (hasMass)
   {
      keep("mass", mass, body.mMass);
      keep("inertial moment", inertialMoment, body.mInertialMoment);
   }
   keep("density", density, body.mDensity);
   keep("friction", friction, body.mDynamicFriction);
   keep("restitution", restitution, body.mRestitution);
   keep("linear velocity", grossLinearVelocity, body.mGrossLinearVelocity);
   keep("angular velocity", grossAngularVelocity, body.mGrossAngularVelocity);
   keep("minimum linear velocity", minLinear, body.mMinLinearVelocity);
   keep("minimum angular velocity", minAngular, body.mMinAngularVelocity);
   keep("maximum linear velocity", maxLinear, body.mMaxLinearVelocity);
   keep("maximum angular velocity", maxAngular, body.mMaxAngularVelocity);
   // The polygon is one setting: a single bad vertex keeps the body's polygon.
   for (U32 i = 0; i < vertexCount; i++)
      if (!gFrame.checkFinite("collision polygon vertex", vertices[i]))
      {
         vertexCount = body.mCollisionPolyBasis.size();
         for (U32 k = 0; k < vertexCount; k++)
            vertices[k] = body.mCollisionPolyBasis[k];
         break;
      }
}

bool k2dPhysics::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   KORVANE_UNUSED(serialiseKey);
   bool skip;
   if (!gFrame.beginSave(stream, mLastSerialiseId, serialiseId, skip))
      return false;
   if (skip)
      return true;

   // The vertex count is the local polygon's, which is the basis scaled;
   // the two differ only after an empty primitive left the last local
   // polygon in place, and then only the basis can be written.
   const U32 count = mCollisionPolyBasis.size();
   bool ok = stream.write(count);
   ok = ok && stream.write(mCollisionPolyScale.x) && stream.write(mCollisionPolyScale.y);
   ok = ok && stream.write(mCollisionCircleScale);
   ok = ok && stream.write(mConstantForce.x) && stream.write(mConstantForce.y);
   ok = ok && stream.write(mForceScale);
   ok = ok && stream.write((bool)mGraviticConstantForce) && stream.write((bool)mPhysicsSuppress);
   ok = ok && stream.write(mPosition.x) && stream.write(mPosition.y);
   ok = ok && stream.write(mSize.x) && stream.write(mSize.y);
   ok = ok && stream.write(mRotation) && stream.write(mAutoRotation);
   ok = ok && stream.write((bool)mPositionTargetActive) && stream.write(mPositionTarget.x) &&
        stream.write(mPositionTarget.y) && stream.write((bool)mPositionTargetAutoStop) &&
        stream.write((bool)mPositionTargetCallback) && stream.write((bool)mPositionTargetSnap) &&
        stream.write(mPositionTargetMargin);
   ok = ok && stream.write((bool)mRotationTargetActive) && stream.write(mRotationTarget) &&
        stream.write((bool)mRotationTargetAutoStop) && stream.write((bool)mRotationTargetCallback) &&
        stream.write((bool)mRotationTargetSnap) && stream.write(mRotationTargetMargin);
   ok = ok && stream.write((bool)(mImmovable || k2dIsZero(mMass)));
   ok = ok && stream.write((bool)mAutoMassInertia);
   ok = ok && stream.write(mMass) && stream.write(mInertialMoment) && stream.write(mDensity);
   ok = ok && stream.write(mDynamicFriction) && stream.write(mRestitution);
   ok = ok && stream.write(mGrossLinearVelocity.x) && stream.write(mGrossLinearVelocity.y) &&
        stream.write(mGrossAngularVelocity);
   ok = ok && stream.write(mMinLinearVelocity) && stream.write(mMinAngularVelocity) &&
        stream.write(mMaxLinearVelocity) && stream.write(mMaxAngularVelocity);
   ok = ok && stream.write(mCollisionMaxIterations);
   ok = ok && stream.write((S32)mCollisionResponseMode) && stream.write((S32)mCollisionDetectionMode);
   ok = ok && stream.write((bool)mCollisionCircleSuperscribed);
   for (U32 i = 0; i < count && ok; i++)
      ok = stream.write(mCollisionPolyBasis[i].x) && stream.write(mCollisionPolyBasis[i].y);
   if (ok)
      stream.writeString(getName());
   return ok && stream.getStatus() == Stream::Ok;
}

bool k2dPhysics::loadStream(Stream& stream, SimObject* sceneGraph, void* objectList, bool flag)
{
   KORVANE_UNUSED(sceneGraph);
   KORVANE_UNUSED(objectList);
   KORVANE_UNUSED(flag);
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;
   StreamValues values;
   if (!readStreamVersion(stream, version, values))
      return false;
   applyStreamValues(values, version);
   return true;
}

bool k2dPhysics::readStreamVersion(Stream& stream, S32 version, StreamValues& v)
{
   StreamReader read(stream);
   read(v.vertexCount);
   if (!read.ok())
      return gFrame.reportShortRead();
   // The count comes from outside data: refuse what no polygon can have or
   // the stream cannot hold before reading further. Bytes already in the
   // read window are certainly there; only a longer polygon asks the stream
   // for its size (a file's size is a system call).
   bool fits = v.vertexCount <= MaxCollisionPolyVertices;
   U32 windowBytes;
   stream.peekReadWindow(windowBytes);
   if (fits && v.vertexCount * StreamVertexSize > windowBytes && stream.hasCapability(Stream::StreamPosition))
      fits = v.vertexCount <= (stream.getStreamSize() - stream.getPosition()) / StreamVertexSize;
   if (!fits)
   {
      Con::warnf("k2dPhysics::loadStream() - Invalid collision polygon vertex count %u!", v.vertexCount);
      return false;
   }

   read(v.polyScale);
   if (version >= 4)
   {
      read(v.circleScale);
      if (version == 4)
      {
         F32 second = 0.0f;
         read(second);
         if (second > v.circleScale)
            v.circleScale = second;
      }
   }
   read(v.constantForce);
   read(v.forceScale);
   read(v.gravitic);
   read(v.physicsSuppress);
   read(v.position);
   read(v.size);
   read(v.rotation);
   read(v.autoRotation);
   if (version >= 4)
   {
      read(v.positionTargetActive);
      read(v.positionTarget);
      read(v.positionTargetAutoStop);
      read(v.positionTargetCallback);
      read(v.positionTargetSnap);
      read(v.positionTargetMargin);
      read(v.rotationTargetActive);
      read(v.rotationTarget);
      read(v.rotationTargetAutoStop);
      read(v.rotationTargetCallback);
      read(v.rotationTargetSnap);
      read(v.rotationTargetMargin);
      if (version >= 5)
         read(v.immovable);
   }
   if (version >= 3)
   {
      read(v.autoMassInertia);
      read(v.mass);
      read(v.inertialMoment);
   }
   read(v.density);
   read(v.friction);
   read(v.restitution);
   if (version <= 4)
   {
      F32 ignored;
      read(ignored);
   }
   read(v.grossLinearVelocity);
   read(v.grossAngularVelocity);
   // Version 3 kept the angular velocity in radians per second.
   if (version == 3)
      v.grossAngularVelocity = mRadToDeg(v.grossAngularVelocity);
   read(v.minLinear);
   read(v.minAngular);
   read(v.maxLinear);
   read(v.maxAngular);
   if (version >= 4)
      read(v.maxIterations);
   if (version >= 3)
      read(v.responseMode);
   if (version >= 4)
   {
      read(v.detectionMode);
      read(v.circleSuperscribed);
   }
   for (U32 i = 0; i < v.vertexCount; i++)
      read(v.vertices[i]);
   read.string(v.name);
   if (!read.ok())
      return gFrame.reportShortRead();
   v.keepFiniteValues(*this, version);
   return true;
}

void k2dPhysics::applyStreamValues(const StreamValues& v, S32 version)
{
   const bool hasMass = version >= 3;
   const bool hasExtras = version >= 4;   // circle, detection, iterations, targets

   sizeVertexList(mCollisionPolyBasis, v.vertexCount);
   for (U32 i = 0; i < v.vertexCount; i++)
      mCollisionPolyBasis[i] = v.vertices[i];
   if (version >= 5)
      setImmovable(v.immovable);
   if (hasMass)
   {
      mAutoMassInertia = v.autoMassInertia;
      setMass(v.mass);
      setInertialMoment(v.inertialMoment);
   }
   // The shapes and the mass are worked out once, from the final scales,
   // size and density: the setters would each redo them from values still
   // to be replaced. A body without a polygon keeps its last local polygon
   // (the rebuild leaves it alone), and its mass follows the density as
   // setting the density makes it.
   if (hasExtras)
   {
      mCollisionCircleSuperscribed = v.circleSuperscribed;
      mCollisionCircleScale = v.circleScale;
   }
   mCollisionPolyScale = v.polyScale;
   storeSize(v.size);
   mDensity = v.density;
   if (mCollisionPolyBasis.empty())
      calculateMassInertia();
   generateCollisionCircle();
   generateCollisionPoly();
   if (hasExtras)
   {
      mCollisionMaxIterations = v.maxIterations;
      setCollisionDetectionMode((eCollisionDetection)v.detectionMode);
   }
   if (hasMass)
      setCollisionResponseMode((eCollisionResponse)v.responseMode);
   setName(v.name);
   setPhysicsSuppress(v.physicsSuppress);
   // Still limited by the speed limits in force before the load.
   setGrossLinearVelocity(v.grossLinearVelocity);
   setGrossAngularVelocity(v.grossAngularVelocity);
   mMinLinearVelocity = v.minLinear;
   mMinAngularVelocity = v.minAngular;
   mMaxLinearVelocity = v.maxLinear;
   mMaxAngularVelocity = v.maxAngular;
   setConstantForce(v.constantForce, v.gravitic);
   mDynamicFriction = v.friction;
   mRestitution = v.restitution;
   mForceScale = v.forceScale;
   setPosition(v.position);
   setRotation(v.rotation);
   setAutoRotation(v.autoRotation);
   if (hasExtras)
   {
      if (v.positionTargetActive)
         setPositionTarget(v.positionTarget, v.positionTargetAutoStop, v.positionTargetCallback,
                           v.positionTargetSnap, v.positionTargetMargin);
      else
         setPositionTargetOff();
      if (v.rotationTargetActive)
         setRotationTarget(v.rotationTarget, v.rotationTargetAutoStop, v.rotationTargetCallback,
                           v.rotationTargetSnap, v.rotationTargetMargin);
      else
         setRotationTargetOff();
   }
   resetNetVelocity();
}
