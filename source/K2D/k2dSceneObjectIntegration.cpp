// Scene objects: the per-tick integration, interpolation, driven movement
// and world limits.

#include "K2D/k2dSceneObject.h"
#include "K2D/k2dSceneWindow.h"

#include "console/simObjectPtr.h"

#include <cmath>

#include "console/console.h"

//------------------------------------------------------------------ integration

void k2dSceneObject::preIntegrate(F32, F32)
{
   // updateConstantForce returns early for a rigidly mounted object, so the net velocity is never
   // worked out there; it is cleared here before the tick instead.
   if (getIsRigidlyMounted())
      mPhysics.resetNetVelocity();
   // The tick starts from the tick's pose, never from the one drawn last.
   if (mClipInterpolated)
      updateWorldClip(mPhysics.getPosition());
}

void k2dSceneObject::integrateObject(F32, F32 elapsedTime)
{
   // An object's first pass with mIntegrated false skips the physics and only gets its pose,
   // limits and lifetime handled; the flag is set further down, so physics starts with the next
   // call. applyTickForces tests the same flag.
   if (mIntegrated)
   {
      // Collision callbacks may delete the object: nothing of it is touched
      // after that.
      if (getSceneDeletionHeld())
      {
         // While the scene holds deletions the memory stays valid, so isDeleted() can be asked
         // directly and no SimObjectPtr is needed.
         updateLocalPhysics(elapsedTime);
         if (isDeleted())
            return;
      }
      else if (mUsesPhysics && mCollisionActiveSend)
      {
         SimObjectPtr<k2dSceneObject> alive(this);
         updateLocalPhysics(elapsedTime);
         if (!alive || alive->isDeleted())
            return;
      }
      else
         updateLocalPhysics(elapsedTime);
   }

   // Runs before updateMount so that the mount step already has this tick's angle. A rate of 90
   // over an elapsedTime of 0.5 adds 45.
   if (mAutoMountRotationActive)
      setMountRotation(mMountRotation + elapsedTime * mAutoMountRotation);

   if (mMountedTo)
      updateMount(elapsedTime);
   else
   {
      mPhysics.updateTickPosition();
      mPhysics.updateTickRotation();
   }

   if (mWorldLimitMode != WORLD_LIMIT_OFF || mLifetimeActive)
   {
      // A world-limit callback or an ended lifetime may delete the object
      // (a script's delete, or a kill outside any scene): nothing of it is
      // touched after that.
      // An object the scene holds stays in memory until the hold ends.
      const bool held = getSceneDeletionHeld();
      SimObjectPtr<k2dSceneObject> alive(held ? nullptr : this);
      // Without a hold, this may already be freed memory, so the pointer is tested before any
      // member is read.
      auto gone = [&]() { return held ? isDeleted() : (!alive || alive->isDeleted()); };
      if (mWorldLimitMode != WORLD_LIMIT_OFF)
      {
         updateWorldLimit(elapsedTime);
         if (gone())
            return;
      }
      // Set ahead of updateLifetime, but only once the world limit has left the object alive. The
      // assignment after this block serves objects that skip it.
      mIntegrated = true;
      if (mLifetimeActive)
      {
         updateLifetime(elapsedTime);
         if (gone())
            return;
      }
   }
   mIntegrated = true;

   updateAttachedGui();
   updateSpatialConfig(true);
   // A camera mounted on the object follows it.
   if (k2dSceneWindow* window = dynamic_cast<k2dSceneWindow*>(mCameraMountWindow))
      window->calculateCameraMount(elapsedTime);
}

void k2dSceneObject::postIntegrate(F32, F32)
{
   // An object outside a scene gets neither component updates nor the script callback.
   if (!getSceneGraph())
      return;
   if (!mComponentList.empty())
   {
      // A component's update may delete the object.
      SimObjectPtr<k2dSceneObject> alive(this);
      onUpdate();
      if (!alive || alive->isDeleted())
         return;
   }
   // The callback comes last: nothing of the object is used after it, so a script deleting the
   // object here needs no check.
   if (mUpdateCallback)
      Con::executef(this, 1, "onUpdate");
}

void k2dSceneObject::interpolateTick(F32 timeDelta)
{
   // Done before the physics test, so a camera mounted on an object without physics is still
   // interpolated.
   if (k2dSceneWindow* window = dynamic_cast<k2dSceneWindow*>(mCameraMountWindow))
      window->interpolateCameraMount(timeDelta);
   if (!mUsesPhysics)
      return;
   mPhysics.interpolateTickPosition(timeDelta);
   mPhysics.interpolateTickRotation(timeDelta);
   updateWorldClip(mPhysics.getRenderTickPosition(), mPhysics.getRenderRotationMatrix());
   // The clip now holds the drawn pose. The flag makes preIntegrate rebuild it from the tick
   // position, since updateWorldLimit compares this clip with the limits.
   mClipInterpolated = true;
   updateAttachedGui();
}

void k2dSceneObject::applyTickForces(F32 elapsedTime)
{
   // Only a body whose update will move it this tick (see integrateObject);
   // a sleeping one takes none.
   if (!mIntegrated || !mUsesPhysics || mPhysics.getAsleep())
      return;
   mTickForcesApplied = true;
   takeTickForces(elapsedTime);
}

void k2dSceneObject::takeTickForces(F32 elapsedTime)
{
   // The order matters: updateConstantForce ends by updating the net velocity, and damping follows
   // with this tick's force already taken in.
   updateConstantForce(elapsedTime);
   mPhysics.dampGrossVelocity(elapsedTime);
}

void k2dSceneObject::updateConstantForce(F32 elapsedTime)
{
   if (getIsRigidlyMounted())
      return;

   k2dSceneGraphBase* scene = getSceneGraph();
   const k2dVector sceneForce = scene ? scene->getConstantForce() : k2dVector(0.0f, 0.0f);
   const bool sceneForceActive = !k2dIsZero(sceneForce.x) || !k2dIsZero(sceneForce.y);
   // Immovable, suppressed or nearly massless bodies get no constant force, but updateNetVelocity
   // below still runs for them.
   if ((mPhysics.getConstantForceActive() || sceneForceActive) && !mPhysics.getImmovable() &&
       mFabs(mPhysics.getMass()) >= 0.0001f && !mPhysics.getPhysicsSuppress())
   {
      const F32 mass = mPhysics.getMass();
      k2dVector force = sceneForce;
      if (scene && scene->getGraviticConstantForce())
         force *= mass;
      // A gravitic force is scaled by mass, so it accelerates every mass alike. With mass 2, a
      // gravitic scene force (0, 10) and a plain own force (3, 0), the sum is (3, 20); were the
      // own force gravitic too, it would be (6, 20).
      force += mPhysics.getGraviticConstantForce() ? mPhysics.getConstantForce() * mass : mPhysics.getConstantForce();
      mPhysics.addNetLinearForce(force);
   }
   mPhysics.updateNetVelocity(elapsedTime);
}

//------------------------------------------------------------------ movement

void k2dSceneObject::moveTo(const k2dVector& target, F32 speed, bool autoStop, bool callback, bool snap, F32 margin)
{
   // The target is set and the old velocity cleared even when the object is already there and no
   // new velocity follows.
   mPhysics.setPositionTarget(target, autoStop, callback, snap, margin);
   mPhysics.resetLinearVelocity();
   k2dVector direction = target - mPhysics.getPosition();
   const F32 length = direction.len();
   // Already there: no direction to move in.
   if (!(length > 0.0f))
      return;
   // Scales the direction to the wanted speed: from (0, 0) to (30, 40) at speed 10 the length is
   // 50 and the velocity (6, 8).
   setLinearVelocity(direction * (speed / length));
}

void k2dSceneObject::rotateTo(F32 target, F32 speed, bool autoStop, bool callback, bool snap, F32 margin)
{
   if (speed <= 0.0f)
      Con::warnf("k2dSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!");

   mPhysics.setRotationTarget(target, autoStop, callback, snap, margin);
   // Automatic rotation is switched off so that it does not compete with the turn towards the
   // target.
   setAutoRotation(0.0f);
   mPhysics.resetAngularVelocity();

   // fmod keeps the sign of its input, so both angles are brought into 0-360 before comparing: -90
   // becomes 270.
   F32 c = std::fmod(mPhysics.getRotation(), 360.0f);
   F32 t = std::fmod(target, 360.0f);
   if (c < 0.0f)
      c += 360.0f;
   if (t < 0.0f)
      t += 360.0f;
   if (c == t)
      return;
   // Picks the shorter way round. From 350 to 10, the way down is 340 and the way up 360 - 350 +
   // 10 = 20, so the direction is +1. On an exact half turn the comparison fails: 0 to 180 turns
   // down, 180 to 0 turns up.
   F32 direction;
   if (c < t)
      direction = (t - c < 360.0f - t + c) ? 1.0f : -1.0f;
   else
      direction = (c - t < 360.0f - c + t) ? -1.0f : 1.0f;
   setAngularVelocity(direction * mFabs(speed));
}

void k2dSceneObject::setForwardSpeed(F32 speed)
{
   if (speed < 0.0f)
   {
      Con::warnf("k2dSceneObject::setForwardSpeed() - Negative speed is not allowed!");
      return;
   }
   // Without forward-only movement the call changes nothing and gives no warning.
   if (mPhysics.getForwardMovementOnly())
      setLinearVelocity(k2dVector(0.0f, speed));
}

//------------------------------------------------------------------ world limits

void k2dSceneObject::setWorldLimit(eWorldLimit mode, const k2dVector& min, const k2dVector& max, bool callback)
{
   if (mode < WORLD_LIMIT_OFF || mode >= WORLD_LIMIT_INVALID)
   {
      Con::warnf("k2dSceneObject::setWorldLimit - Invalid World Limit!");
      return;
   }
   // Equals the side length of the walls made in readyWorldLimitWalls: each wall is centred on its
   // edge, so a longer edge would stick out past its ends.
   const F32 maximum = 10000.0f;
   if (mode != WORLD_LIMIT_OFF && (mFabs(max.x - min.x) > maximum || mFabs(max.y - min.y) > maximum))
   {
      Con::warnf("k2dSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is %f!",
                 maximum);
      return;
   }
   mWorldLimitMode = mode;
   mWorldLimitMin = min;
   mWorldLimitMax = max;
   mWorldLimitCallback = callback;
   placeWorldLimitWalls();
}

void k2dSceneObject::setWorldLimitMin(const k2dVector& v)
{
   mWorldLimitMin = v;
   placeWorldLimitWalls();
}

void k2dSceneObject::setWorldLimitMax(const k2dVector& v)
{
   mWorldLimitMax = v;
   placeWorldLimitWalls();
}

void k2dSceneObject::setDefaultWorldLimit()
{
   // Makes a box 25 times the object's size around it: size (4, 2) at the origin gives limits
   // (-50, -25) to (50, 25). The mode is left alone.
   const k2dVector reach = mPhysics.getSize() * (25.0f * 0.5f);
   mWorldLimitMin = mPhysics.getPosition() - reach;
   mWorldLimitMax = mPhysics.getPosition() + reach;
   placeWorldLimitWalls();
}

void k2dSceneObject::readyWorldLimitWalls()
{
   if (mWorldLimitWalls)
      return;
   mWorldLimitWalls.reset(new tWorldLimitWalls);
   for (U32 i = 0; i < 4; ++i)
   {
      k2dPhysics& wall = mWorldLimitWalls->mPhysics[i];
      k2dPhysics::cCollisionStatus& status = mWorldLimitWalls->mStatus[i];
      // The object is always the source and the wall the destination, and only the source is
      // solved, so a response moves the object and never the wall.
      status.mSrcPhysics = &mPhysics;
      status.mDstPhysics = &wall;
      status.mSrcSolve = true;
      status.mDstSolve = false;
      // Shaped unflipped, as at construction, whatever the object's flips are
      // by now: initialising gives the body its four-edged primitive polygon.
      wall.initialiseOwned(this, nullptr);
      wall.setDensity(0.0f);
      wall.setDynamicFriction(0.0f);
      wall.setSize(k2dVector(10000.0f, 10000.0f));
      wall.setCollisionDetectionMode(k2dPhysics::POLYGON);
      wall.setCollisionResponseMode(k2dPhysics::NO_RESPONSE);
   }
   placeWorldLimitWalls();
}

void k2dSceneObject::placeWorldLimitWalls()
{
   // Walls not made yet are placed when they are made: an object whose
   // limits are only set (a loaded one sets them off) makes none.
   if (!mWorldLimitWalls)
      return;
   // Half the wall size set in readyWorldLimitWalls; the two must change together. With limits -50
   // to 50 in x, the left wall is centred at -5050 and its inner face lies exactly at -50. The
   // order left, right, top, bottom must match sides and crossed in updateWorldLimit.
   const F32 h = 5000.0f;
   const F32 midX = (mWorldLimitMin.x + mWorldLimitMax.x) * 0.5f;
   const F32 midY = (mWorldLimitMin.y + mWorldLimitMax.y) * 0.5f;
   k2dPhysics* walls = mWorldLimitWalls->mPhysics;
   walls[0].setPosition(k2dVector(mWorldLimitMin.x - h, midY));
   walls[1].setPosition(k2dVector(mWorldLimitMax.x + h, midY));
   walls[2].setPosition(k2dVector(midX, mWorldLimitMin.y - h));
   walls[3].setPosition(k2dVector(midX, mWorldLimitMax.y + h));
}

const char* k2dSceneObject::getWorldLimit() const
{
   char* buffer = Con::getReturnBuffer(256);
   dSprintf(buffer, 256, "%s %f %f %f %f %s", getWorldLimitDescription(mWorldLimitMode), mWorldLimitMin.x,
            mWorldLimitMin.y, mWorldLimitMax.x, mWorldLimitMax.y, mWorldLimitCallback ? "true" : "false");
   return buffer;
}

void k2dSceneObject::updateWorldLimit(F32 elapsedTime)
{
   if (mWorldLimitMode == WORLD_LIMIT_OFF)
      return;
   readyWorldLimitWalls();
   // Plain texts: interning them would fix the spelling of every later name
   // that differs only in case.
   static const char* const sides[4] = {"left", "right", "top", "bottom"};
   // A cheap box test that spares the full collision for sides not reached. It is taken once,
   // before any response moves the object; in a corner two sides can be handled in one tick.
   const bool crossed[4] = {mWorldClipLeft < mWorldLimitMin.x, mWorldClipRight > mWorldLimitMax.x,
                            mWorldClipTop < mWorldLimitMin.y, mWorldClipBottom > mWorldLimitMax.y};
   bool collided = false;
   for (U32 i = 0; i < 4; ++i)
   {
      if (!crossed[i])
         continue;
      k2dPhysics::cCollisionStatus& status = mWorldLimitWalls->mStatus[i];
      if (k2dPhysics::calculateCollision(elapsedTime, status))
      {
         collided = true;
         // False means the object is gone, so the loop must leave without touching members,
         // including the spatial update below.
         if (!processWorldLimitCollision(status, sides[i]))
            return;
      }
   }
   if (collided)
      updateSpatialConfig(false);
}

bool k2dSceneObject::processWorldLimitCollision(k2dPhysics::cCollisionStatus& status, const char* side)
{
   // A contact that is predicted but not yet overlapping is answered by the rigid mode alone; the
   // others wait for an overlap and skip the callback too.
   if (!status.mOverlapped && mWorldLimitMode != WORLD_LIMIT_RIGID)
      return true;
   SimObjectPtr<k2dSceneObject> alive(this);
   if (mWorldLimitCallback)
   {
      Con::executef(this, 3, "onWorldLimit", getWorldLimitDescription(mWorldLimitMode), side);
      if (!alive || alive->isDeleted())
         return false;
   }
   k2dPhysics::averageContactPoints(status);

   // Read after the callback, so a script that changes the limit mode there decides the response
   // used now.
   switch (mWorldLimitMode)
   {
   case WORLD_LIMIT_RIGID:
   case WORLD_LIMIT_BOUNCE:
   case WORLD_LIMIT_CLAMP:
   {
      const k2dPhysics::eCollisionResponse previous = mPhysics.getCollisionResponseMode();
      const k2dPhysics::eCollisionResponse response = mWorldLimitMode == WORLD_LIMIT_RIGID    ? k2dPhysics::RIGID
                                                      : mWorldLimitMode == WORLD_LIMIT_BOUNCE ? k2dPhysics::BOUNCE
                                                                                              : k2dPhysics::CLAMP;
      // The resolvers work with the object's own response mode, so the limit's mode is lent to it
      // and put back afterwards; otherwise later collisions with other objects would keep it.
      mPhysics.setCollisionResponseMode(response);
      k2dPhysics::resolveOverlap(status);
      k2dPhysics::resolveForwardCollision(status);
      mPhysics.setCollisionResponseMode(previous);
      break;
   }
   case WORLD_LIMIT_STICKY:
      k2dPhysics::resolveOverlap(status);
      mPhysics.setAtRest();
      break;
   case WORLD_LIMIT_KILL:
      safeDelete();
      // Outside a scene safeDelete may free the object at once, hence the guarded pointer instead
      // of a plain member call.
      return alive && !alive->isDeleted();
   default:
      break;
   }
   return true;
}

bool k2dSceneObject::lineRectangleIntersect(const k2dVector& start, const k2dVector& end, const k2dVector& boxMin,
                                            const k2dVector& boxMax, F32* fraction)
{
   // The part of the segment inside the box, as fractions of its length, narrowed axis by axis.
   // For x from 0 to 10 and a box from 2 to 6 it is 0.2 to 0.6; if y then gives 0.5 to 1, the
   // result is 0.5 to 0.6, a hit at 0.5. A y range from 0.7 would leave nothing.
   F32 entry = 0.0f, exit = 1.0f;
   const F32 s[2] = {start.x, start.y};
   const F32 e[2] = {end.x, end.y};
   const F32 lo[2] = {boxMin.x, boxMin.y};
   const F32 hi[2] = {boxMax.x, boxMax.y};
   for (U32 axis = 0; axis < 2; ++axis)
   {
      const F32 d = e[axis] - s[axis];
      F32 axisEntry, axisExit;
      if (e[axis] > s[axis])
      {
         if (s[axis] > hi[axis] || e[axis] < lo[axis])
            return false;
         axisEntry = s[axis] < lo[axis] ? (lo[axis] - s[axis]) / d : 0.0f;
         axisExit = e[axis] > hi[axis] ? (hi[axis] - s[axis]) / d : 1.0f;
      }
      else
      {
         // d may be 0 here only when start and end lie inside the slab, and
         // then no division happens.
         if (e[axis] > hi[axis] || s[axis] < lo[axis])
            return false;
         axisEntry = s[axis] > hi[axis] ? (hi[axis] - s[axis]) / d : 0.0f;
         axisExit = e[axis] < lo[axis] ? (lo[axis] - s[axis]) / d : 1.0f;
      }
      entry = getMax(entry, axisEntry);
      exit = getMin(exit, axisExit);
      // Strictly greater, so a segment that just touches a corner still counts as a hit.
      if (entry > exit)
         return false;
   }
   // Optional, and left unwritten on a miss. A segment starting inside the box gives 0.
   if (fraction)
      *fraction = entry;
   return true;
}
